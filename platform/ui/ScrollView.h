#pragma once
// A view that shows a larger content area through its bounds: the bounds' origin is the
// content offset. Drags scroll it (with paging, bouncing and deceleration on the process
// clock), pinches zoom a content view, and a delegate follows every step.

#include <functional>
#include <memory>
#include <vector>

#include "ui/DelegatePtr.h"
#include "ui/View.h"

namespace base {
class Timer;
}

namespace ui {

class DelayedTouchesBeganGestureRecognizer;
class PanGestureRecognizer;
class PinchGestureRecognizer;
class ScrollView;

class ScrollViewDelegate : public virtual DelegateTarget {
 public:
  virtual ~ScrollViewDelegate() = default;
  virtual void scrollViewDidScroll(ScrollView& scrollView) {}
  virtual void scrollViewWillBeginDragging(ScrollView& scrollView) {}
  // Velocity in points per millisecond; the target may be changed.
  virtual void scrollViewWillEndDragging(ScrollView& scrollView, Point velocity, Point* targetContentOffset) {}
  virtual void scrollViewDidEndDragging(ScrollView& scrollView, bool willDecelerate) {}
  virtual void scrollViewWillBeginDecelerating(ScrollView& scrollView) {}
  virtual void scrollViewDidEndDecelerating(ScrollView& scrollView) {}
  // After setContentOffset(..., true) or scrollRectToVisible(..., true) arrived.
  virtual void scrollViewDidEndScrollingAnimation(ScrollView& scrollView) {}
  virtual View* viewForZoomingInScrollView(ScrollView& scrollView) { return nullptr; }
  virtual void scrollViewWillBeginZooming(ScrollView& scrollView, View* view) {}
  virtual void scrollViewDidZoom(ScrollView& scrollView) {}
  virtual void scrollViewDidEndZooming(ScrollView& scrollView, View* view, double scale) {}
  virtual bool scrollViewShouldScrollToTop(ScrollView& scrollView) { return true; }
  virtual void scrollViewDidScrollToTop(ScrollView& scrollView) {}
  // Observers only (addScrollObserver): the content size was set (a table's after each reload).
  virtual void scrollViewDidSetContentSize(ScrollView& scrollView) {}
  // Observers only: a pointer wheel turned up while the content already stood at its top (the
  // desktop shell's way to pull a header down past the top).
  virtual void scrollViewWheelPastTop(ScrollView& scrollView) {}
  // Observers only: the same at the bottom (the way to ask a load-more footer again when the
  // content already stands at its end).
  virtual void scrollViewWheelPastBottom(ScrollView& scrollView) {}
  // A pointer wheel's turn moved the content, after its scrollViewDidScroll; `from` is where the
  // content stood before the turn. A wheel has no release: who snaps after a drag snaps here.
  virtual void scrollViewDidWheel(ScrollView& scrollView, Point from) {}
};

class ScrollView : public View {
 public:
  // Speed of a scrolling animation and of a page settling.
  static constexpr double kScrollAnimationDuration = 0.3;
  // Fraction of speed kept per millisecond while decelerating.
  static constexpr double kDecelerationRate = 0.998;
  // Points per second above which a released drag turns the page.
  static constexpr double kPagingVelocity = 200;

  ScrollView();
  explicit ScrollView(const Rect& frame);
  ~ScrollView() override;

  ScrollViewDelegate* delegate() const { return delegate_.get(); }
  void setDelegate(ScrollViewDelegate* delegate) { delegate_ = delegate; }
  // Watchers besides the delegate (pull-to-refresh headers, load-more footers): after the
  // delegate they hear the movement calls (scroll, dragging, deceleration, scrolling animation)
  // and may move a drag's release target as the delegate may, but are asked nothing else.
  // Non-owning; an observer that goes is no longer told.
  void addScrollObserver(ScrollViewDelegate* observer);
  void removeScrollObserver(ScrollViewDelegate* observer);

  Size contentSize() const { return contentSize_; }
  void setContentSize(Size size);
  Point contentOffset() const { return bounds().origin; }
  void setContentOffset(Point offset) { setContentOffset(offset, false); }
  // Animated: moves there over kScrollAnimationDuration, then tells the delegate.
  void setContentOffset(Point offset, bool animated);
  EdgeInsets contentInset() const { return contentInset_; }
  void setContentInset(EdgeInsets insets);
  // Scrolls the least needed to show the rectangle (content coordinates).
  void scrollRectToVisible(const Rect& rect, bool animated);

  bool isScrollEnabled() const { return scrollEnabled_; }
  void setScrollEnabled(bool enabled);
  bool isPagingEnabled() const { return pagingEnabled_; }
  void setPagingEnabled(bool enabled) { pagingEnabled_ = enabled; }
  bool bounces() const { return bounces_; }
  void setBounces(bool bounces) { bounces_ = bounces; }
  // The fraction of speed a released drag keeps per millisecond (kDecelerationRate unless set);
  // a lower rate stops the content sooner. Kept within [0, 0.9999].
  double decelerationRate() const { return decelerationRate_; }
  void setDecelerationRate(double rate);
  bool alwaysBounceVertical() const { return alwaysBounceVertical_; }
  void setAlwaysBounceVertical(bool bounce) { alwaysBounceVertical_ = bounce; }
  bool alwaysBounceHorizontal() const { return alwaysBounceHorizontal_; }
  void setAlwaysBounceHorizontal(bool bounce) { alwaysBounceHorizontal_ = bounce; }
  bool showsHorizontalScrollIndicator() const { return showsHorizontalScrollIndicator_; }
  void setShowsHorizontalScrollIndicator(bool shows) { showsHorizontalScrollIndicator_ = shows; }
  bool showsVerticalScrollIndicator() const { return showsVerticalScrollIndicator_; }
  void setShowsVerticalScrollIndicator(bool shows) { showsVerticalScrollIndicator_ = shows; }
  bool scrollsToTop() const { return scrollsToTop_; }
  void setScrollsToTop(bool scrolls) { scrollsToTop_ = scrolls; }
  // What a tap on the status bar does: back to the top, animated, when allowed.
  void scrollToTop();
  // A pointer wheel's step (the desktop shell): moves the content by the amount, within the
  // range it can scroll, as an unanimated offset change. Answers whether it moved; nothing moves
  // while scrolling is off or in a direction it does not scroll.
  bool scrollByWheel(double dx, double dy);
  // Takes a wheel turn while scrolling is on, moving as scrollByWheel does; a turn along an axis
  // its content does not scroll goes on to a scroll view around it (a horizontal pager in a list
  // lets the list turn). With paging on, a turn moves to the next page in its direction as a
  // flick does (animated, ending in scrollViewDidEndDecelerating): the notches of one burst (closer
  // together than kWheelBurstPause, or coming while that page is on its way) are one turn, and a
  // pager across with no scroll view around it takes the up-and-down wheel for its own axis.
  bool wheelTurned(double dx, double dy, Point location) override;
  // Notches closer together than this are one burst of the wheel.
  static constexpr double kWheelBurstPause = 0.25;

  // ---- Touches on the views inside ----
  // How long a touch on a view inside waits before that view sees it begin (unless the finger
  // lifts first): a drag that starts meanwhile scrolls and the view never sees the touch.
  static constexpr double kContentTouchDelay = 0.15;
  bool delaysContentTouches() const { return delaysContentTouches_; }
  void setDelaysContentTouches(bool delays);
  // Whether a drag may still start once a view inside got the touch (it then gets
  // touchesCancelled); when not, the view keeps the touch and nothing scrolls.
  bool canCancelContentTouches() const { return canCancelContentTouches_; }
  void setCanCancelContentTouches(bool can) { canCancelContentTouches_ = can; }
  // Asked for each view inside that got the touch a drag would take: controls keep theirs, every
  // other view gives it up.
  virtual bool touchesShouldCancelInContentView(View* view);
  const std::shared_ptr<DelayedTouchesBeganGestureRecognizer>& delayedTouchesRecognizer() const {
    return delayedTouches_;
  }

  bool isDragging() const { return dragging_; }
  bool isDecelerating() const { return animation_ && animation_->deceleration; }
  bool isZooming() const { return zooming_; }

  // ---- Zooming (the delegate names the view) ----
  double minimumZoomScale() const { return minimumZoomScale_; }
  void setMinimumZoomScale(double scale) { minimumZoomScale_ = scale; }
  double maximumZoomScale() const { return maximumZoomScale_; }
  void setMaximumZoomScale(double scale) { maximumZoomScale_ = scale; }
  double zoomScale() const { return zoomScale_; }
  void setZoomScale(double scale, bool animated = false);

  const std::shared_ptr<PanGestureRecognizer>& panGestureRecognizer() const { return pan_; }
  const std::shared_ptr<PinchGestureRecognizer>& pinchGestureRecognizer() const { return pinch_; }

  // While it moves on its own, a touch stops the scroll view instead of reaching its content.
  View* hitTest(Point point, const Event* event) override;
  void touchesBegan(const TouchSet& touches, const Event& event) override;
  // The pan only when scrolling is on; the pinch only when there is something to zoom.
  bool gestureRecognizerShouldBegin(GestureRecognizer& recognizer) override;

 protected:
  // After the content offset changed (before the delegate hears of it).
  virtual void contentOffsetDidChange() {}
  // Whether the touch waits kContentTouchDelay before its view sees it (while content touches
  // are delayed): a touch on a view inside does, one on the scroll view itself does not.
  virtual bool holdsTouchBack(const Touch& touch) const { return touch.view() != this; }

 private:
  // Lets the delay hold only touches on the views inside, beside every other recogniser.
  class ContentTouchDelay;

  struct Animation {
    Point from;
    Point to;
    double start = 0;
    double duration = 0;
    bool deceleration = false;
    std::function<void()> done;
  };

  void handlePan();
  void handlePinch();
  // The delegate, then each observer still registered.
  void notifyMovement(const std::function<void(ScrollViewDelegate&)>& call);
  void applyOffset(Point offset);
  Point minimumOffset() const;
  Point maximumOffset() const;
  Point clampedOffset(Point offset) const;
  bool scrollsHorizontally() const;
  bool scrollsVertically() const;
  Point releaseTarget(Point velocity) const;
  // The paged form of a wheel turn (see wheelTurned); false when the turn is not along an axis
  // the content scrolls on.
  bool pageByWheel(double dx, double dy);
  void startAnimation(Point to, double duration, bool deceleration, std::function<void()> done);
  void stepAnimation();
  void stopAnimation();
  // Whether the pan may take the touches the views inside already got.
  bool panMayTakeContentTouches();

  DelegatePtr<ScrollViewDelegate> delegate_;
  std::vector<DelegatePtr<ScrollViewDelegate>> observers_;
  Size contentSize_;
  EdgeInsets contentInset_;
  bool scrollEnabled_ = true;
  bool pagingEnabled_ = false;
  bool bounces_ = true;
  double decelerationRate_ = kDecelerationRate;
  bool alwaysBounceVertical_ = false;
  bool alwaysBounceHorizontal_ = false;
  bool showsHorizontalScrollIndicator_ = true;
  bool showsVerticalScrollIndicator_ = true;
  bool scrollsToTop_ = true;
  bool delaysContentTouches_ = true;
  bool canCancelContentTouches_ = true;
  bool dragging_ = false;
  bool zooming_ = false;
  double minimumZoomScale_ = 1;
  double maximumZoomScale_ = 1;
  double zoomScale_ = 1;
  double zoomStartScale_ = 1;
  Point dragStartOffset_;
  std::shared_ptr<PanGestureRecognizer> pan_;
  std::shared_ptr<PinchGestureRecognizer> pinch_;
  std::unique_ptr<ContentTouchDelay> contentTouchDelay_;
  std::shared_ptr<DelayedTouchesBeganGestureRecognizer> delayedTouches_;
  std::unique_ptr<Animation> animation_;
  // The running animation takes the content to the page a wheel turn asked for.
  bool wheelPaging_ = false;
  std::shared_ptr<base::Timer> timer_;
  // When the wheel last turned a paging scroll view (on the process clock), or -1.
  double lastWheelNotchAt_ = -1;
};

}  // namespace ui
