/*
 * Follows a scroll view as its observer and runs a three-state cycle. Dragging past the header's
 * height arms it, and releasing while armed starts a refresh, as does a wheel turn at the top or a
 * direct call. Refreshing enlarges the top inset and posts the block to the main loop; returning
 * to idle restores the saved inset. State changes go through setState(), which moves insets only
 * while a scroll view is attached.
 */
#include "ui/PullToRefreshHeader.h"

#include "base/Clock.h"
#include "base/RunLoop.h"

namespace ui {

PullToRefreshHeader::PullToRefreshHeader() : View(Rect::make(0, -kDefaultHeight, 0, kDefaultHeight)) {
  setAutoresizingMask(AutoresizingMask::FlexibleWidth);
  setBackgroundColor(Color::clear());
}

PullToRefreshHeader::~PullToRefreshHeader() {
  // The raw pointer may be used only while the weak reference is unexpired, since the scroll view
  // can be destroyed first.
  if (scrollView_ != nullptr && !scrollViewAlive_.expired()) scrollView_->removeScrollObserver(this);
}

void PullToRefreshHeader::prepare() { setHeight(kDefaultHeight); }

void PullToRefreshHeader::setHeight(double height) {
  Rect frame = this->frame();
  frame.size.height = height;
  // The bottom edge stays at the content's top: a height of 54 puts the origin at -54.
  frame.origin.y = -height;
  setFrame(frame);
}

void PullToRefreshHeader::attachTo(ScrollView& scrollView) {
  setFrame(Rect::make(0, -height(), scrollView.bounds().width(), height()));
  scrollView.addSubview(shared_from_this());
  // Set after addSubview(), so moving from another scroll view first lets willMoveToSuperview()
  // unregister from the old one and clear the pointer.
  scrollView_ = &scrollView;
  scrollViewAlive_ = scrollView.weak_from_this();
  lastContentSize_ = scrollView.contentSize();
  scrollView.addScrollObserver(this);
}

void PullToRefreshHeader::willMoveToSuperview(View* newSuperview) {
  if (scrollView_ != nullptr && newSuperview != scrollView_) {
    if (!scrollViewAlive_.expired()) scrollView_->removeScrollObserver(this);
    scrollView_ = nullptr;
  }
}

void PullToRefreshHeader::layoutSubviews() { placeSubviews(); }

double PullToRefreshHeader::pulledDistance() const {
  if (scrollView_ == nullptr) return 0;
  // With a top inset of 20, an offset of -20 is rest and gives 0; an offset of -80 gives 60.
  // Content scrolled upwards gives a negative value.
  return -(scrollView_->contentOffset().y + scrollView_->contentInset().top);
}

void PullToRefreshHeader::setState(RefreshState state) {
  if (state == state_) return;
  const RefreshState previous = state_;
  state_ = state;
  setNeedsLayout();
  if (scrollView_ == nullptr) return;
  if (state == RefreshState::Refreshing) {
    EdgeInsets insets = scrollView_->contentInset();
    // Kept so that ending the refresh can put back exactly this inset.
    insetTopBeforeRefreshing_ = insets.top;
    insets.top += height();
    scrollView_->setContentInset(insets);
    // During a drag the offset is left to the finger; scrollViewWillEndDragging() redirects the
    // landing point instead.
    if (!scrollView_->isDragging()) {
      scrollView_->setContentOffset({scrollView_->contentOffset().x, -insets.top}, true);
    }
    std::weak_ptr<View> weak = weak_from_this();
    base::RunLoop::main().post([weak] {
      auto self = std::static_pointer_cast<PullToRefreshHeader>(weak.lock());
      // The header may have gone, or the refresh ended, before this turn comes; either way the
      // block is not run.
      if (!self || !self->isRefreshing() || !self->refreshingBlock_) return;
      auto block = self->refreshingBlock_;
      block();
    });
  } else if (previous == RefreshState::Refreshing) {
    refreshEndedAt_ = base::now();
    EdgeInsets insets = scrollView_->contentInset();
    insets.top = insetTopBeforeRefreshing_;
    scrollView_->setContentInset(insets);
    const Point offset = scrollView_->contentOffset();
    // Slides back only if the offset now lies above the restored top. With the inset going from 74
    // to 20, -74 slides to -20, but a list scrolled to 300 stays put.
    if (offset.y < -insets.top) scrollView_->setContentOffset({offset.x, -insets.top}, true);
  }
}

void PullToRefreshHeader::scrollViewContentOffsetDidChange() {
  if (state_ == RefreshState::Refreshing || scrollView_ == nullptr) return;
  const double pulled = pulledDistance();
  if (pulled < 0) return;
  const double percent = height() > 0 ? pulled / height() : 0;
  if (scrollView_->isDragging()) {
    setPullingPercent(percent);
    // The threshold is strict: at a height of 54, a pull of 54 stays idle and 55 arms.
    if (state_ == RefreshState::Idle && pulled > height()) {
      setState(RefreshState::Pulling);
    } else if (state_ == RefreshState::Pulling && pulled <= height()) {
      setState(RefreshState::Idle);
    }
  } else {
    setPullingPercent(percent);
  }
}

void PullToRefreshHeader::scrollViewPanStateDidChange() {}

void PullToRefreshHeader::scrollViewDidScroll(ScrollView& scrollView) {
  if (scrollView.contentSize() != lastContentSize_) {
    lastContentSize_ = scrollView.contentSize();
    scrollViewContentSizeDidChange();
  }
  scrollViewContentOffsetDidChange();
}

void PullToRefreshHeader::scrollViewWillEndDragging(ScrollView&, Point, Point* target) {
  scrollViewPanStateDidChange();
  if (state_ != RefreshState::Pulling) return;
  setState(RefreshState::Refreshing);
  // setState() has already enlarged the inset, so this target is the resting place with the header
  // in view: -74 for an inset of 20 and a height of 54.
  if (target != nullptr && scrollView_ != nullptr)
    *target = {scrollView_->contentOffset().x, -scrollView_->contentInset().top};
}

void PullToRefreshHeader::scrollViewDidEndDragging(ScrollView&, bool) {}

void PullToRefreshHeader::scrollViewWheelPastTop(ScrollView&) {
  if (state_ != RefreshState::Idle || isHidden() || scrollView_ == nullptr) return;
  if (refreshEndedAt_ >= 0 && base::now() - refreshEndedAt_ < kWheelRefreshPause) return;
  beginRefreshing();
}

}  // namespace ui
