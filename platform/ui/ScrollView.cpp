/*
 * Moves content by changing the origin of the view's bounds, in answer to drags, wheel turns,
 * pinches and calls from code. Offset changes meet in one private step that relayouts, lets the
 * subclass react and then tells the delegate and the observers. Movement over time uses one
 * animation at a time: a repeating timer samples the clock, and a new animation replaces the
 * running one. A drag or a paging wheel turn first picks a target, offers it to the delegate for
 * changes, and then animates to what comes back. The view must already be held by a shared_ptr
 * before it moves, since these paths take shared or weak references to it.
 */
#include "ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "base/Clock.h"
#include "base/Timer.h"
#include "ui/Control.h"
#include "ui/DelayedTouchesBeganGestureRecognizer.h"
#include "ui/PanGestureRecognizer.h"
#include "ui/PinchGestureRecognizer.h"

namespace ui {

namespace {

// Sets only how often the position is sampled: it is worked out from elapsed time, so a late tick
// skips ahead instead of slowing the movement.
constexpr double kFrameInterval = 1.0 / 60;

// Past an edge a drag moves the content half as far.
double rubberBand(double offset, double low, double high) {
  // With low 0, a drag to -40 shows -20; with high 300, a drag to 340 shows 320.
  if (offset < low) return low + (offset - low) / 2;
  if (offset > high) return high + (offset - high) / 2;
  return offset;
}

// Starts fast and settles: halfway through the time, 1 - 0.125 = 0.875 of the way is done. The
// slope at the start is 3, which handlePan relies on when it picks a duration.
double easeOut(double t) { return 1 - std::pow(1 - t, 3); }

}  // namespace

// Passes the question on to the owner's virtual holdsTouchBack, so a subclass changes which
// touches wait by overriding that. It keeps a plain reference, so it must not be used once the
// scroll view is gone.
class ScrollView::ContentTouchDelay : public GestureRecognizerDelegate {
 public:
  explicit ContentTouchDelay(ScrollView& owner) : owner_(owner) {}
  bool gestureRecognizerShouldReceiveTouch(GestureRecognizer&, const Touch& touch) override {
    return owner_.holdsTouchBack(touch);
  }
  // It never recognises, and nothing that recognises makes it fail: the touches it holds then go
  // where that recogniser leaves them.
  bool gestureRecognizerShouldRecognizeSimultaneously(GestureRecognizer&, GestureRecognizer&) override {
    return true;
  }

 private:
  ScrollView& owner_;
};

ScrollView::ScrollView() : ScrollView(Rect{}) {}

ScrollView::ScrollView(const Rect& frame)
    : View(frame),
      pan_(std::make_shared<PanGestureRecognizer>()),
      pinch_(std::make_shared<PinchGestureRecognizer>()),
      contentTouchDelay_(std::make_unique<ContentTouchDelay>(*this)),
      delayedTouches_(std::make_shared<DelayedTouchesBeganGestureRecognizer>(kContentTouchDelay)) {
  setClipsToBounds(true);
  pan_->addTarget(this, "handlePan", [this](GestureRecognizer&) { handlePan(); });
  pinch_->addTarget(this, "handlePinch", [this](GestureRecognizer&) { handlePinch(); });
  delayedTouches_->setDelegate(contentTouchDelay_.get());
  addGestureRecognizer(delayedTouches_);
  addGestureRecognizer(pan_);
  addGestureRecognizer(pinch_);
}

ScrollView::~ScrollView() {
  // The timer repeats and its callback holds only a weak reference, so with the view gone nothing
  // else here would end it.
  if (timer_) timer_->invalidate();
  // The recogniser is shared through delayedTouchesRecognizer() and may outlive the view, while
  // its delegate dies with the view.
  delayedTouches_->setDelegate(nullptr);
}

void ScrollView::setDelaysContentTouches(bool delays) {
  delaysContentTouches_ = delays;
  delayedTouches_->setEnabled(delays);
}

// A null view fails the cast too and so counts as one that gives its touch up.
bool ScrollView::touchesShouldCancelInContentView(View* view) { return dynamic_cast<Control*>(view) == nullptr; }

// A single touch that must stay with its view keeps the whole pan from starting. Touches still
// held back, and those on the scroll view itself, have no inner view to take them from and are
// passed over.
bool ScrollView::panMayTakeContentTouches() {
  for (const auto& touch : pan_->touches()) {
    if (!touch->isDeliveredToView() || touch->view() == this) continue;
    if (!canCancelContentTouches_ || !touchesShouldCancelInContentView(touch->view())) return false;
  }
  return true;
}

void ScrollView::addScrollObserver(ScrollViewDelegate* observer) {
  // Entries whose observer has gone read as null and are cleared out here. A null or already
  // registered observer adds nothing.
  std::erase_if(observers_, [](const auto& kept) { return !kept; });
  if (observer != nullptr && std::find(observers_.begin(), observers_.end(), observer) == observers_.end()) {
    observers_.push_back(observer);
  }
}

void ScrollView::removeScrollObserver(ScrollViewDelegate* observer) {
  std::erase_if(observers_, [observer](const auto& kept) { return !kept || kept == observer; });
}

// Walks a copy, because a call may add or remove observers. Each pointer is looked up in the live
// list again before use, so one removed or destroyed by an earlier call is skipped, and one added
// meanwhile waits for the next notification.
void ScrollView::notifyMovement(const std::function<void(ScrollViewDelegate&)>& call) {
  if (delegate_ != nullptr) call(*delegate_);
  if (observers_.empty()) return;
  const std::vector<ScrollViewDelegate*> observers(observers_.begin(), observers_.end());
  for (ScrollViewDelegate* observer : observers) {
    if (observer != nullptr && std::find(observers_.begin(), observers_.end(), observer) != observers_.end()) call(*observer);
  }
}

// Leaves the offset alone even if it now lies past the new end; setZoomScale brings it back
// itself. Only observers are told, not the delegate, with the same copy and second lookup as
// notifyMovement.
void ScrollView::setContentSize(Size size) {
  contentSize_ = size;
  setNeedsLayout();
  if (observers_.empty()) return;
  const std::vector<ScrollViewDelegate*> observers(observers_.begin(), observers_.end());
  for (ScrollViewDelegate* observer : observers) {
    if (observer != nullptr && std::find(observers_.begin(), observers_.end(), observer) != observers_.end()) {
      observer->scrollViewDidSetContentSize(*this);
    }
  }
}

// Changes the range of offsets but does not move the content: a top inset of 20 makes -20 the
// topmost offset, yet the current one stays until something scrolls.
void ScrollView::setContentInset(EdgeInsets insets) {
  contentInset_ = insets;
  setNeedsLayout();
}

// Turning the pan off stops drags only; the wheel methods check the flag themselves, and
// setContentOffset still moves the content.
void ScrollView::setScrollEnabled(bool enabled) {
  scrollEnabled_ = enabled;
  pan_->setEnabled(enabled);
}

Point ScrollView::minimumOffset() const { return Point{-contentInset_.left, -contentInset_.top}; }

// Content of height 1000 with a bottom inset of 50 in a view 400 high gives 650. Content of height
// 100 would give -250, so the result is raised to the minimum: low never exceeds high, which
// std::clamp requires.
Point ScrollView::maximumOffset() const {
  const Size size = bounds().size;
  const Point low = minimumOffset();
  return Point{std::max(low.x, contentSize_.width + contentInset_.right - size.width),
               std::max(low.y, contentSize_.height + contentInset_.bottom - size.height)};
}

Point ScrollView::clampedOffset(Point offset) const {
  const Point low = minimumOffset();
  const Point high = maximumOffset();
  return Point{std::clamp(offset.x, low.x, high.x), std::clamp(offset.y, low.y, high.y)};
}

bool ScrollView::scrollByWheel(double dx, double dy) {
  if (!scrollEnabled_) return false;
  const Point from = contentOffset();
  Point to = from;
  if (scrollsHorizontally()) to.x += dx;
  if (scrollsVertically()) to.y += dy;
  to = clampedOffset(to);
  // Checked before the animation is stopped, so a turn against an edge does not interrupt a
  // running one. An offset stretched past an edge does count as moved, because clamping pulls it
  // back.
  if (to == from) return false;
  stopAnimation();
  setContentOffset(to);
  return true;
}

// The answer says whether the turn was taken, not whether anything moved: at an edge it is still
// true, so the turn goes no further.
bool ScrollView::wheelTurned(double dx, double dy, Point) {
  if (!scrollEnabled_) return false;
  if (pagingEnabled_ && pageByWheel(dx, dy)) return true;
  // Equal amounts on both axes count as a vertical turn.
  const bool along = std::abs(dy) >= std::abs(dx) ? scrollsVertically() : scrollsHorizontally();
  if (!along) {
    // Gives the turn up only if some enabled scroll view is around, whichever way that one
    // scrolls; otherwise it is handled here.
    for (View* up = superview(); up != nullptr; up = up->superview()) {
      const auto* around = dynamic_cast<const ScrollView*>(up);
      if (around != nullptr && around->isScrollEnabled()) return false;
    }
  }
  const Point from = contentOffset();
  const bool moved = scrollByWheel(dx, dy);
  if (moved) notifyMovement([this, from](ScrollViewDelegate& d) { d.scrollViewDidWheel(*this, from); });
  // Reached at an edge only when this turn moved nothing, so the turn that arrives there is not
  // reported. Content that fits the view stands at both edges at once, and the sign of dy decides
  // which one is reported.
  if (!moved && dy != 0 && std::abs(dy) >= std::abs(dx)) {
    if (dy < 0 && contentOffset().y <= minimumOffset().y) {
      notifyMovement([this](ScrollViewDelegate& d) { d.scrollViewWheelPastTop(*this); });
    } else if (dy > 0 && contentOffset().y >= maximumOffset().y) {
      notifyMovement([this](ScrollViewDelegate& d) { d.scrollViewWheelPastBottom(*this); });
    }
  }
  return true;
}

// True means the turn is used up, even if no page moves; wheelTurned then skips plain scrolling
// and the past-the-edge calls.
bool ScrollView::pageByWheel(double dx, double dy) {
  bool vertical = std::abs(dy) >= std::abs(dx);
  double turn = vertical ? dy : dx;
  // A pager across with nothing scrolling around it takes the up-and-down wheel as its own.
  if (vertical && !scrollsVertically() && scrollsHorizontally()) {
    bool aroundScrolls = false;
    for (View* up = superview(); up != nullptr && !aroundScrolls; up = up->superview()) {
      const auto* around = dynamic_cast<const ScrollView*>(up);
      aroundScrolls = around != nullptr && around->isScrollEnabled();
    }
    if (!aroundScrolls) vertical = false;
  }
  if (turn == 0 || !(vertical ? scrollsVertically() : scrollsHorizontally())) return false;
  const double now = base::now();
  // The time is renewed by swallowed notches too, so notches 0.2 s apart stay one burst however
  // long they last. The animation test covers the rest of the page's 0.3 s: a second notch after
  // 0.28 s is past the pause but still belongs to the first.
  const bool sameBurst = (lastWheelNotchAt_ >= 0 && now - lastWheelNotchAt_ < kWheelBurstPause) ||
                         (animation_ && wheelPaging_);
  lastWheelNotchAt_ = now;
  if (sameBurst) return true;
  const Point offset = contentOffset();
  const Point low = minimumOffset();
  const Point high = maximumOffset();
  const double length = vertical ? bounds().size.height : bounds().size.width;
  if (length <= 0) return true;
  const double position = vertical ? offset.y : offset.x;
  const double start = vertical ? low.y : low.x;
  const double last = vertical ? high.y : high.x;
  // From a page, the next one; from between two, the one the turn goes towards.
  constexpr double kOnAPage = 1e-6;
  const double current = (position - start) / length;
  // With pages 320 wide, position 480 is page 1.5: forward gives 2, back gives 1. From 320,
  // exactly page 1, they give 2 and 0. The tolerance lets a position a rounding error short of a
  // page count as on it; otherwise a turn would only close that tiny gap.
  const double index = turn > 0 ? std::floor(current + kOnAPage) + 1 : std::ceil(current - kOnAPage) - 1;
  const double target = std::clamp(start + index * length, start, last);
  if (target == position) return true;
  // The delegate hears a flick: a drag that begins and ends at once, then the page settling.
  Point to = vertical ? Point{offset.x, target} : Point{target, offset.y};
  // Just over the paging threshold and in points per millisecond, as the delegate expects: 201 /
  // 1000 = 0.201.
  const double speed = (turn > 0 ? 1 : -1) * (kPagingVelocity + 1) / 1000;
  const Point velocity = vertical ? Point{0, speed} : Point{speed, 0};
  notifyMovement([this](ScrollViewDelegate& d) { d.scrollViewWillBeginDragging(*this); });
  notifyMovement([&](ScrollViewDelegate& d) { d.scrollViewWillEndDragging(*this, velocity, &to); });
  // The delegate or an observer may have set the target back to the current offset; then the drag
  // ends with no deceleration calls.
  const bool decelerate = to != offset;
  notifyMovement([&](ScrollViewDelegate& d) { d.scrollViewDidEndDragging(*this, decelerate); });
  if (!decelerate) return true;
  notifyMovement([this](ScrollViewDelegate& d) { d.scrollViewWillBeginDecelerating(*this); });
  startAnimation(to, kScrollAnimationDuration, true, [this] {
    notifyMovement([this](ScrollViewDelegate& d) { d.scrollViewDidEndDecelerating(*this); });
  });
  // Must follow startAnimation, which clears this flag when it stops the previous animation.
  wheelPaging_ = true;
  return true;
}

// Content exactly as wide as the view does not scroll unless it always bounces.
bool ScrollView::scrollsHorizontally() const {
  return alwaysBounceHorizontal_ ||
         contentSize_.width + contentInset_.left + contentInset_.right > bounds().size.width;
}

bool ScrollView::scrollsVertically() const {
  return alwaysBounceVertical_ ||
         contentSize_.height + contentInset_.top + contentInset_.bottom > bounds().size.height;
}

// An unchanged offset notifies nobody. The extra reference keeps the view alive if a callback
// drops the last outside one, and the bounds are set first so that callbacks read the new offset.
void ScrollView::applyOffset(Point offset) {
  const Rect b = bounds();
  if (b.origin == offset) return;
  auto self = shared_from_this();
  setBounds(Rect{offset, b.size});
  setNeedsLayout();
  contentOffsetDidChange();
  notifyMovement([this](ScrollViewDelegate& d) { d.scrollViewDidScroll(*this); });
}

// The offset is used as given, not clamped to the scrollable range. An animated call to the
// current offset still runs its time and reports its end.
void ScrollView::setContentOffset(Point offset, bool animated) {
  stopAnimation();
  if (!animated) {
    applyOffset(offset);
    return;
  }
  startAnimation(offset, kScrollAnimationDuration, false, [this] {
    notifyMovement([this](ScrollViewDelegate& d) { d.scrollViewDidEndScrollingAnimation(*this); });
  });
}

void ScrollView::scrollRectToVisible(const Rect& rect, bool animated) {
  const Rect visible = bounds();
  Point offset = visible.origin;
  // The far edge is handled first and the near edge last, so a rectangle larger than the view
  // shows its start: with 0 to 100 visible and a rectangle from 50 to 250, x becomes 150 and then
  // 50.
  if (rect.maxX() > visible.maxX()) offset.x = rect.maxX() - visible.width();
  if (rect.minX() < offset.x) offset.x = rect.minX();
  if (rect.maxY() > visible.maxY()) offset.y = rect.maxY() - visible.height();
  if (rect.minY() < offset.y) offset.y = rect.minY();
  offset = clampedOffset(offset);
  if (offset != visible.origin) setContentOffset(offset, animated);
}

// Keeps the horizontal offset. Only the delegate is asked and told of the arrival; observers just
// hear the scrolling on the way.
void ScrollView::scrollToTop() {
  if (!scrollsToTop_) return;
  if (delegate_ != nullptr && !delegate_->scrollViewShouldScrollToTop(*this)) return;
  stopAnimation();
  startAnimation(Point{contentOffset().x, minimumOffset().y}, kScrollAnimationDuration, false, [this] {
    if (delegate_ != nullptr) delegate_->scrollViewDidScrollToTop(*this);
  });
}

// ---- Animations on the clock ----

void ScrollView::startAnimation(Point to, double duration, bool deceleration, std::function<void()> done) {
  stopAnimation();
  animation_ = std::make_unique<Animation>(
      Animation{contentOffset(), to, base::now(), duration, deceleration, std::move(done)});
  // The timer must not keep the view alive, so each tick takes a strong reference only while it
  // steps.
  std::weak_ptr<View> weak = weak_from_this();
  timer_ = base::Timer::scheduled(kFrameInterval, true, [weak](base::Timer&) {
    if (auto view = weak.lock()) static_cast<ScrollView&>(*view).stepAnimation();
  });
}

void ScrollView::stepAnimation() {
  if (!animation_) return;
  auto self = shared_from_this();
  // A duration of zero finishes on the first tick instead of dividing by zero.
  const double t = animation_->duration > 0 ? (base::now() - animation_->start) / animation_->duration : 1;
  if (t >= 1) {
    const Point to = animation_->to;
    // Taken out before stopAnimation destroys it. Stopping comes before the callbacks, so
    // isDecelerating() is already false in them and an animation started by done is not wiped out.
    auto done = std::move(animation_->done);
    stopAnimation();
    applyOffset(to);
    if (done) done();
    return;
  }
  const double f = easeOut(t);
  const Point from = animation_->from;
  const Point to = animation_->to;
  applyOffset(Point{from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f});
}

// The completion is dropped without being called, so an interrupted animation sends no end
// message. Calling this with nothing running has no effect.
void ScrollView::stopAnimation() {
  wheelPaging_ = false;
  if (timer_) timer_->invalidate();
  timer_.reset();
  animation_.reset();
}

// Touches outside the view still miss. Only decelerating movement is caught; during an animated
// setContentOffset, touches reach the content as usual.
View* ScrollView::hitTest(Point point, const Event* event) {
  View* hit = View::hitTest(point, event);
  if (hit != nullptr && isDecelerating()) return this;
  return hit;
}

void ScrollView::touchesBegan(const TouchSet&, const Event&) {
  // A finger on a moving scroll view holds it where it is.
  if (isDecelerating()) stopAnimation();
}

bool ScrollView::gestureRecognizerShouldBegin(GestureRecognizer& recognizer) {
  if (&recognizer == pan_.get()) {
    if (!scrollEnabled_) return false;
    if (!panMayTakeContentTouches()) return false;
    // A drag along an axis the content cannot move on is left to the views around.
    const Point t = pan_->translationInView(this);
    // An exact diagonal passes both tests, so it begins even if only one axis, or neither, can
    // move.
    if (std::fabs(t.y) > std::fabs(t.x) && !scrollsVertically()) return false;
    if (std::fabs(t.x) > std::fabs(t.y) && !scrollsHorizontally()) return false;
    return true;
  }
  if (&recognizer == pinch_.get()) {
    // With both limits at their default of 1 the pinch is refused.
    return minimumZoomScale_ < maximumZoomScale_ && delegate_ != nullptr &&
           delegate_->viewForZoomingInScrollView(*this) != nullptr;
  }
  return true;
}

// ---- Dragging ----

void ScrollView::setDecelerationRate(double rate) { decelerationRate_ = std::clamp(rate, 0.0, 0.9999); }

Point ScrollView::releaseTarget(Point velocity) const {
  const Point offset = contentOffset();
  const Point low = minimumOffset();
  const Point high = maximumOffset();
  if (pagingEnabled_) {
    // With pages 320 wide, position 400 is page 1.25. A slow release rounds to page 1 (320), 500
    // points per second goes on to page 2 (640), and -500 goes back to page 1. The clamp keeps the
    // result between the first and last offsets, and a view without size stays where it is.
    auto page = [&](double position, double pageLength, double speed, double start, double last) {
      if (pageLength <= 0) return position;
      const double current = (position - start) / pageLength;
      double index = std::round(current);
      if (speed > kPagingVelocity) index = std::floor(current) + 1;
      if (speed < -kPagingVelocity) index = std::ceil(current) - 1;
      return std::clamp(start + index * pageLength, start, last);
    };
    const Size size = bounds().size;
    return Point{page(offset.x, size.width, velocity.x, low.x, high.x),
                 page(offset.y, size.height, velocity.y, low.y, high.y)};
  }
  // Where the speed runs out at the deceleration rate (per millisecond).
  const double reach = decelerationRate_ / (1 - decelerationRate_) / 1000;
  return clampedOffset(Point{offset.x + velocity.x * reach, offset.y + velocity.y * reach});
}

void ScrollView::handlePan() {
  auto self = shared_from_this();
  const auto state = pan_->state();
  if (state == GestureRecognizerState::Began) {
    stopAnimation();
    dragging_ = true;
    // Each change is worked out from this offset and the whole translation, not from the last
    // offset shown; otherwise the halving past an edge would be applied again on each move.
    dragStartOffset_ = contentOffset();
    notifyMovement([this](ScrollViewDelegate& d) { d.scrollViewWillBeginDragging(*this); });
  }
  if (state == GestureRecognizerState::Began || state == GestureRecognizerState::Changed) {
    const Point translation = pan_->translationInView(nullptr);
    const Point low = minimumOffset();
    const Point high = maximumOffset();
    Point offset = contentOffset();
    if (scrollsHorizontally()) {
      const double x = dragStartOffset_.x - translation.x;
      offset.x = bounces_ ? rubberBand(x, low.x, high.x) : std::clamp(x, low.x, high.x);
    }
    if (scrollsVertically()) {
      const double y = dragStartOffset_.y - translation.y;
      offset.y = bounces_ ? rubberBand(y, low.y, high.y) : std::clamp(y, low.y, high.y);
    }
    applyOffset(offset);
    return;
  }
  if (state != GestureRecognizerState::Ended && state != GestureRecognizerState::Cancelled) return;
  dragging_ = false;
  Point velocity = pan_->velocityInView(nullptr);
  // The content offset runs against the finger, hence the sign. An axis that cannot scroll gets no
  // speed, so it does not lengthen the glide.
  velocity = Point{scrollsHorizontally() ? -velocity.x : 0, scrollsVertically() ? -velocity.y : 0};
  // A cancelled drag still settles, on the nearest page or back inside the range, just without
  // momentum.
  if (state == GestureRecognizerState::Cancelled) velocity = {};
  Point target = releaseTarget(velocity);
  // The delegate and the observers share one target, so each sees what the ones before it chose.
  notifyMovement([&](ScrollViewDelegate& d) {
    d.scrollViewWillEndDragging(*this, Point{velocity.x / 1000, velocity.y / 1000}, &target);
  });
  const Point offset = contentOffset();
  const bool decelerate = target != offset;
  notifyMovement([&](ScrollViewDelegate& d) { d.scrollViewDidEndDragging(*this, decelerate); });
  if (!decelerate) return;
  notifyMovement([this](ScrollViewDelegate& d) { d.scrollViewWillBeginDecelerating(*this); });
  double duration = kScrollAnimationDuration;
  const double speed = std::hypot(velocity.x, velocity.y);
  const double distance = std::hypot(target.x - offset.x, target.y - offset.y);
  // An ease-out cubic starts at three times its mean speed: match the finger's speed.
  if (!pagingEnabled_ && speed > 0) duration = std::clamp(3 * distance / speed, kScrollAnimationDuration, 2.5);
  startAnimation(target, duration, true, [this] {
    notifyMovement([this](ScrollViewDelegate& d) { d.scrollViewDidEndDecelerating(*this); });
  });
}

// ---- Zooming ----

void ScrollView::setZoomScale(double scale, bool animated) {
  View* view = delegate_ != nullptr ? delegate_->viewForZoomingInScrollView(*this) : nullptr;
  // A maximum below the minimum is treated as equal to it, which keeps the clamp's bounds in
  // order. The scale is stored even when there is no view to zoom.
  scale = std::clamp(scale, minimumZoomScale_, std::max(minimumZoomScale_, maximumZoomScale_));
  zoomScale_ = scale;
  if (view == nullptr) return;
  auto self = shared_from_this();
  // The bounds do not change with the transform, so repeated zooms start from the unscaled size. A
  // 200 by 100 view at scale 2 is centred at (200, 100), which keeps its top left corner at the
  // content's origin.
  const Size size = view->bounds().size;
  auto apply = [view, scale, size] {
    view->setTransform(AffineTransform::scale(scale, scale));
    view->setCenter(Point{size.width * scale / 2, size.height * scale / 2});
  };
  if (animated) {
    View::animate(kScrollAnimationDuration, apply);
  } else {
    apply();
  }
  setContentSize(Size{size.width * scale, size.height * scale});
  // A smaller content keeps no offset past its end: zoomed out from a corner of the picture, the
  // view comes back over what is left of it instead of showing the empty space beyond.
  const Point kept = clampedOffset(contentOffset());
  if (kept != contentOffset()) {
    if (animated) {
      // No completion is given, so this correction does not report the end of a scrolling
      // animation.
      startAnimation(kept, kScrollAnimationDuration, false, {});
    } else {
      stopAnimation();
      applyOffset(kept);
    }
  }
  if (delegate_ != nullptr) delegate_->scrollViewDidZoom(*this);
}

void ScrollView::handlePinch() {
  View* view = delegate_ != nullptr ? delegate_->viewForZoomingInScrollView(*this) : nullptr;
  if (view == nullptr) return;
  auto self = shared_from_this();
  const auto state = pinch_->state();
  if (state == GestureRecognizerState::Began) {
    stopAnimation();
    zooming_ = true;
    // The pinch's factor multiplies the scale at the start of the gesture, so successive changes
    // do not compound.
    zoomStartScale_ = zoomScale_;
    if (delegate_ != nullptr) delegate_->scrollViewWillBeginZooming(*this, view);
  }
  if (state == GestureRecognizerState::Began || state == GestureRecognizerState::Changed) {
    // The content point under the fingers stays under them.
    const Point focus = pinch_->locationInView(this);
    // Must be read before the zoom changes the transform. Zooming from 1 to 2 around (100, 100) at
    // offset 0 moves that point to (200, 200), so the offset grows by (100, 100). Near an edge the
    // clamp wins and the point drifts.
    const Point inContent = view->convertPointFromView(focus, this);
    setZoomScale(zoomStartScale_ * pinch_->scale());
    const Point moved = view->convertPointToView(inContent, this);
    applyOffset(clampedOffset(Point{contentOffset().x + moved.x - focus.x, contentOffset().y + moved.y - focus.y}));
    return;
  }
  // States other than Began and Changed end the zoom here. The scale needs no settling, since
  // setZoomScale kept it within the limits throughout.
  zooming_ = false;
  if (delegate_ != nullptr) delegate_->scrollViewDidEndZooming(*this, view, zoomScale_);
}

}  // namespace ui
