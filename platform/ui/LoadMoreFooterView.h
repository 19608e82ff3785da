#pragma once
// The load-more footer: placed after a list's last row (a table's footer view, or below a scroll
// view's content), it asks for the next page once the list is scrolled near its end or when
// tapped, and says so while loading or when there is nothing more. Under a table that shows no
// rows it hides: there is nothing to load more of.

#include <functional>
#include <memory>

#include "ui/DelegatePtr.h"
#include "ui/Control.h"
#include "ui/ScrollView.h"

namespace ui {

class ActivityIndicatorView;
class Label;
class LoadMoreFooterView;

enum class LoadMoreState { Normal, Loading, NoMoreData };

class LoadMoreFooterViewDelegate : public virtual DelegateTarget {
 public:
  virtual ~LoadMoreFooterViewDelegate() = default;
  // Load the next page, then call endLoading() (or setNoMoreData(true)).
  virtual void loadMoreFooterDidTriggerLoad(LoadMoreFooterView& footer) {}
};

class LoadMoreFooterView : public Control, private ScrollViewDelegate {
 public:
  static constexpr double kHeight = 44;
  // Seconds after a load ended before a wheel turned on at the end loads again.
  static constexpr double kWheelLoadPause = 1;

  LoadMoreFooterView();
  explicit LoadMoreFooterView(const Rect& frame);
  ~LoadMoreFooterView() override;

  // Follows the scroll view's movements (the footer is placed by its owner). Stops following
  // when the footer goes or when another scroll view is observed.
  void observe(const std::shared_ptr<ScrollView>& scrollView);
  std::shared_ptr<ScrollView> scrollView() const { return scrollView_.lock(); }

  LoadMoreState state() const { return state_; }
  bool isLoading() const { return state_ == LoadMoreState::Loading; }
  // Loads now, as a tap does (only from the normal state).
  void beginLoading();
  // Back to normal after a page arrived; the next approach of the end loads again.
  void endLoading();
  // No more pages: neither scrolling nor taps load until it is cleared.
  bool hasNoMoreData() const { return state_ == LoadMoreState::NoMoreData; }
  void setNoMoreData(bool noMoreData);

  // Loads when the visible bottom comes within this distance of the content's end.
  double triggerDistance() const { return triggerDistance_; }
  void setTriggerDistance(double distance) { triggerDistance_ = distance; }

  LoadMoreFooterViewDelegate* delegate() const { return delegate_.get(); }
  void setDelegate(LoadMoreFooterViewDelegate* delegate) { delegate_ = delegate; }
  // Runs on each trigger, after the delegate.
  const std::function<void()>& loadAction() const { return loadAction_; }
  void setLoadAction(std::function<void()> action) { loadAction_ = std::move(action); }

  const std::shared_ptr<Label>& statusLabel() const { return statusLabel_; }
  const std::shared_ptr<ActivityIndicatorView>& activityView() const { return activityView_; }

 protected:
  void layoutSubviews() override;
  // After the state changed (the label is already updated).
  virtual void stateDidChange(LoadMoreState previous) {}

 private:
  void scrollViewDidScroll(ScrollView& scrollView) override;
  void scrollViewDidSetContentSize(ScrollView& scrollView) override;
  void scrollViewWheelPastEnd(ScrollView& scrollView) override;
  void setState(LoadMoreState state);

  std::weak_ptr<ScrollView> scrollView_;
  LoadMoreState state_ = LoadMoreState::Normal;
  // When the last load ended: a wheel still spinning at the end does not load again at once.
  double loadEndedAt_ = -1;
  double triggerDistance_ = kHeight;
  DelegatePtr<LoadMoreFooterViewDelegate> delegate_;
  std::function<void()> loadAction_;
  std::shared_ptr<Label> statusLabel_;
  std::shared_ptr<ActivityIndicatorView> activityView_;
};

}  // namespace ui
