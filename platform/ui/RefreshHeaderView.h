#pragma once
// The pull-to-refresh header: sits above a scroll view's content, turns to "release to refresh"
// once pulled past kTriggerHeight, and on release keeps itself in sight (through the top
// content inset) while its owner loads, until endRefreshing().

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "ui/DelegatePtr.h"
#include "ui/ScrollView.h"

namespace ui {

class ActivityIndicatorView;
class Label;
class RefreshHeaderView;

enum class RefreshHeaderState { Normal, Pulling, Loading };

class RefreshHeaderViewDelegate : public virtual DelegateTarget {
 public:
  virtual ~RefreshHeaderViewDelegate() = default;
  // The user let go past the threshold (or beginRefreshing() ran): load, then call endRefreshing().
  virtual void refreshHeaderDidTriggerRefresh(RefreshHeaderView& header) {}
};

class RefreshHeaderView : public View, private ScrollViewDelegate {
 public:
  static constexpr double kTriggerHeight = 65;
  static constexpr double kHeight = 60;
  // How long the content takes to slide back when loading ends.
  static constexpr double kEndAnimationDuration = 0.3;
  // Pattern of the last-updated time (base::formatDate).
  static constexpr const char* kDateFormat = "MM-dd HH:mm";
  // Seconds after a load ends before a wheel turned up at the top loads again: one burst of
  // wheel notches is one pull.
  static constexpr double kWheelRefreshPause = 1;

  RefreshHeaderView();
  ~RefreshHeaderView() override;

  // Adds the header above the scroll view's content (the width of the scroll view) and follows
  // the scroll view's movements while it stays there.
  void attachTo(ScrollView& scrollView);
  ScrollView* scrollView() const { return scrollView_; }

  RefreshHeaderState state() const { return state_; }
  bool isRefreshing() const { return state_ == RefreshHeaderState::Loading; }
  // Shows the header loading as if pulled and released (animated), and triggers.
  void beginRefreshing();
  // Back to normal: the inset returns and the content slides back to the top; the last-updated
  // time becomes now.
  void endRefreshing();

  RefreshHeaderViewDelegate* delegate() const { return delegate_.get(); }
  void setDelegate(RefreshHeaderViewDelegate* delegate) { delegate_ = delegate; }
  // Runs on each trigger, after the delegate.
  const std::function<void()>& refreshAction() const { return refreshAction_; }
  void setRefreshAction(std::function<void()> action) { refreshAction_ = std::move(action); }

  // When set, the header is as opaque as the share of its height the list is pulled down by
  // (clear at rest, fully shown from kHeight on, and while loading).
  bool alphaFollowsPull() const { return alphaFollowsPull_; }
  void setAlphaFollowsPull(bool follows);

  // Unset until the first load ended.
  std::optional<double> lastUpdatedDate() const { return lastUpdatedDate_; }
  void setLastUpdatedDate(std::optional<double> date);

  const std::shared_ptr<Label>& statusLabel() const { return statusLabel_; }
  const std::shared_ptr<Label>& lastUpdatedLabel() const { return lastUpdatedLabel_; }
  const std::shared_ptr<ActivityIndicatorView>& activityView() const { return activityView_; }

 protected:
  void layoutSubviews() override;
  void willMoveToSuperview(View* newSuperview) override;
  // After the state changed (the labels are already updated).
  virtual void stateDidChange(RefreshHeaderState previous) {}

 private:
  void scrollViewDidScroll(ScrollView& scrollView) override;
  void scrollViewWillEndDragging(ScrollView& scrollView, Point velocity, Point* targetContentOffset) override;
  void scrollViewWheelPastTop(ScrollView& scrollView) override;
  void scrollViewWillBeginDragging(ScrollView& scrollView) override;
  void scrollViewDidEndScrollingAnimation(ScrollView& scrollView) override;

  void setState(RefreshHeaderState state);
  void followPull();
  void startLoading(Point* target);
  void trigger();

  ScrollView* scrollView_ = nullptr;
  // Expires as soon as the scroll view starts going away, so the header never calls into a
  // half-destroyed scroll view from its own destructor.
  std::weak_ptr<View> scrollViewAlive_;
  RefreshHeaderState state_ = RefreshHeaderState::Normal;
  // The scroll view's top inset before the header took room for itself.
  double insetTopBeforeLoading_ = 0;
  // The slide down to the loading header that beginRefreshing() or the wheel started is still on
  // its way: a load that ends meanwhile sends the content back to the top all the same.
  bool slidingToLoading_ = false;
  bool alphaFollowsPull_ = false;
  DelegatePtr<RefreshHeaderViewDelegate> delegate_;
  std::function<void()> refreshAction_;
  std::optional<double> lastUpdatedDate_;
  // When the last load ended (the one clock), or below zero before the first.
  double loadEndedAt_ = -1;
  std::shared_ptr<Label> statusLabel_;
  std::shared_ptr<Label> lastUpdatedLabel_;
  std::shared_ptr<ActivityIndicatorView> activityView_;
};

}  // namespace ui
