/*
 * Lays pages from a block side by side in a paging scroll view and moves between them by swipe or
 * timer. Setting the page count rebuilds the pages and then starts the waiting timer, so the page
 * block must be set before the count. Scroll events come back through the delegate: dragging holds
 * the timer, and offsets are turned into page numbers for the owner's blocks. Timer and tap
 * handlers share a token that ends with the view.
 */
#include "widgets/CycleScrollView.h"

#include "base/Timer.h"
#include "ui/Screen.h"
#include "ui/TapGestureRecognizer.h"

namespace {

}  // namespace

CycleScrollView::CycleScrollView(const ui::Rect& frame) : ui::View(frame) {
  setAutoresizesSubviews(true);
  scrollView_ = std::make_shared<ui::ScrollView>(bounds());
  scrollView_->setAutoresizingMask(static_cast<ui::AutoresizingMask>(255));
  scrollView_->setShowsHorizontalScrollIndicator(false);
  scrollView_->setContentMode(ui::ContentMode::Center);
  scrollView_->setContentSize({kContentPages * scrollView_->frame().width(), scrollView_->frame().height()});
  scrollView_->setDelegate(this);
  scrollView_->setContentOffset({0, 0});
  scrollView_->setPagingEnabled(true);
  scrollView_->setBounces(false);
  addSubview(scrollView_);
}

CycleScrollView::CycleScrollView(const ui::Rect& frame, double animationDuration) : CycleScrollView(frame) {
  // Zero or less leaves the timer null, which is why its later uses check the pointer first.
  if (animationDuration <= 0) return;
  animationDuration_ = animationDuration;
  // The handler holds a plain this, so it tests the token before touching the view; the weak
  // pointer expires when the view's members are destroyed.
  std::weak_ptr<int> alive = alive_;
  animationTimer_ = base::Timer::scheduled(animationDuration, true, [this, alive](base::Timer& timer) {
    if (alive.expired()) {
      timer.invalidate();
      return;
    }
    animationTimerDidFired();
  });
  animationTimer_->pauseTimer();
}

CycleScrollView::~CycleScrollView() {
  // The timer ends with the view.
  if (animationTimer_) animationTimer_->invalidate();
  // The scroll view is shared and may outlive this object, so its pointer back is cleared, unless
  // another delegate has been set since.
  if (scrollView_ && scrollView_->delegate() == this) scrollView_->setDelegate(nullptr);
}

void CycleScrollView::setTotalPagesCount(const std::function<int64_t()>& totalPagesCount) {
  if (!totalPagesCount) return;
  totalPageCount_ = totalPagesCount();
  if (totalPageCount_ <= 0) return;
  configContentViews();
  if (animationTimer_) animationTimer_->resumeTimerAfterTimeInterval(animationDuration_);
}

void CycleScrollView::setScrollViewContentDataSource() {
  contentViews_.clear();
  if (!fetchContentViewAtIndex_) return;
  for (int64_t i = 0; i < totalPageCount_; ++i) {
    // A null page is skipped and later ones move up: if page 1 of 0 to 2 is null, page 2 lands at
    // one width.
    if (auto page = fetchContentViewAtIndex_(i)) contentViews_.push_back(std::move(page));
  }
}

void CycleScrollView::configContentViews() {
  // Works on a copy of the list, since removing a subview changes the original.
  const auto old = scrollView_->subviews();
  for (const auto& subview : old) subview->removeFromSuperview();
  setScrollViewContentDataSource();
  const double width = scrollView_->frame().width();
  for (size_t i = 0; i < contentViews_.size(); ++i) {
    const auto& page = contentViews_[i];
    page->setUserInteractionEnabled(true);
    auto tap = std::make_shared<ui::TapGestureRecognizer>();
    std::weak_ptr<int> alive = alive_;
    tap->addTarget([this, alive](ui::GestureRecognizer&) {
      if (!alive.expired()) contentViewTapAction();
    });
    page->addGestureRecognizer(tap);
    ui::Rect frame = page->frame();
    frame.origin = {static_cast<double>(i) * width, 0};
    page->setFrame(frame);
    scrollView_->addSubview(page);
  }
  scrollView_->setContentOffset({0, 0});
}

void CycleScrollView::setPageIndex(int64_t index) {
  const float x = static_cast<float>(index) * static_cast<float>(ui::Screen::main().bounds().width());
  scrollView_->setContentOffset({x, 0});
}

void CycleScrollView::contentViewTapAction() {
  if (tapActionBlock_) tapActionBlock_(currentPageIndex_);
}

void CycleScrollView::animationTimerDidFired() {
  const ui::Point offset = scrollView_->contentOffset();
  scrollView_->setContentOffset({offset.x + scrollView_->frame().width(), offset.y}, true);
}

void CycleScrollView::scrollViewWillBeginDragging(ui::ScrollView&) {
  if (animationTimer_) animationTimer_->pauseTimer();
}

void CycleScrollView::scrollViewDidEndDragging(ui::ScrollView&, bool) {
  if (animationTimer_) animationTimer_->resumeTimerAfterTimeInterval(animationDuration_);
}

void CycleScrollView::scrollViewDidScroll(ui::ScrollView& scrollView) {
  const auto x = static_cast<float>(scrollView.contentOffset().x);
  const auto W = static_cast<float>(ui::Screen::main().bounds().width());
  if (W <= 0) return;
  // Fires in the second half of the fifth page's span: with W at 320, for x above 1440 and below
  // 1600, and again on each scroll event there.
  if (static_cast<int64_t>(x / W) == 4 && x > 4 * W + W / 2 && lastPageViewShowBlock_) lastPageViewShowBlock_(false);
}

void CycleScrollView::scrollViewDidEndDecelerating(ui::ScrollView& scrollView) {
  const auto x = static_cast<float>(scrollView.contentOffset().x);
  const auto W = static_cast<float>(ui::Screen::main().bounds().width());
  // The cast drops the fraction, so x = 640 with W at 320 gives page 2.
  if (W > 0 && scrollerCurrentBlock_) scrollerCurrentBlock_(static_cast<int64_t>(x / W));
}
