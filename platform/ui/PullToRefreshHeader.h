#pragma once
// The base of pull-to-refresh headers: it sits above a scroll view's content, follows the scroll
// view (as an observer), turns pulling once pulled past its own height, and on release keeps
// itself in sight (through the top content inset) and runs the refreshing block, until
// endRefreshing(). Subclasses only draw, through the hooks below; make them with create(), which
// runs prepare().

#include <functional>
#include <memory>

#include "ui/ScrollView.h"

namespace ui {

enum class RefreshState { Idle, Pulling, Refreshing };

class PullToRefreshHeader : public View, private ScrollViewDelegate {
 public:
  static constexpr double kDefaultHeight = 54;
  // Seconds after a refresh ends before a wheel turned up at the top refreshes again: one burst
  // of wheel notches is one pull.
  static constexpr double kWheelRefreshPause = 1;

  // A header of the class, prepared, with its refreshing block.
  template <typename T>
  static std::shared_ptr<T> create(std::function<void()> refreshingBlock = {}) {
    auto header = std::make_shared<T>();
    header->setRefreshingBlock(std::move(refreshingBlock));
    header->prepare();
    return header;
  }

  PullToRefreshHeader();
  ~PullToRefreshHeader() override;

  // Adds the header above the scroll view's content, as wide as the scroll view.
  void attachTo(ScrollView& scrollView);
  ScrollView* scrollView() const { return scrollView_; }

  double height() const { return frame().height(); }
  void setHeight(double height);

  RefreshState state() const { return state_; }
  // Records the state; refreshing takes room above the content and runs the block on the next
  // turn; idle again gives the room back.
  virtual void setState(RefreshState state);
  bool isRefreshing() const { return state_ == RefreshState::Refreshing; }
  void beginRefreshing() { setState(RefreshState::Refreshing); }
  void endRefreshing() { setState(RefreshState::Idle); }

  const std::function<void()>& refreshingBlock() const { return refreshingBlock_; }
  void setRefreshingBlock(std::function<void()> block) { refreshingBlock_ = std::move(block); }

  // How far it is pulled, in heights (0 at rest, 1 at the threshold).
  double pullingPercent() const { return pullingPercent_; }
  virtual void setPullingPercent(double percent) { pullingPercent_ = percent; }

  // ---- Hooks for subclasses (call the base first) ----
  // Builds the views; the base sets the default height.
  virtual void prepare();
  // Places the views; called at every layout pass.
  virtual void placeSubviews() {}
  // The scroll view's offset, content size or pan changed; the base works out the state.
  virtual void scrollViewContentOffsetDidChange();
  virtual void scrollViewContentSizeDidChange() {}
  virtual void scrollViewPanStateDidChange();

 protected:
  void layoutSubviews() final;
  void willMoveToSuperview(View* newSuperview) override;

 private:
  void scrollViewDidScroll(ScrollView& scrollView) override;
  void scrollViewWillEndDragging(ScrollView& scrollView, Point velocity, Point* targetContentOffset) override;
  void scrollViewDidEndDragging(ScrollView& scrollView, bool willDecelerate) override;
  void scrollViewWheelPastTop(ScrollView& scrollView) override;
  double pulledDistance() const;

  ScrollView* scrollView_ = nullptr;
  std::weak_ptr<View> scrollViewAlive_;
  RefreshState state_ = RefreshState::Idle;
  double pullingPercent_ = 0;
  double insetTopBeforeRefreshing_ = 0;
  std::function<void()> refreshingBlock_;
  Size lastContentSize_;
  // When the last refresh ended (the one clock), or below zero before the first.
  double refreshEndedAt_ = -1;
};

}  // namespace ui
