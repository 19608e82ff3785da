/*
 * Shows a row of pictures as pages of a paging scroll view, with dots, optional captions and a
 * timer that moves it on. currentIndex_ counts pictures while the scroll view counts pages; with
 * the infinite loop on, a copy of the last picture stands before the first and a copy of the first
 * after the last. Content changes rebuild the pages, and layout places them and the offset from
 * currentIndex_. Timer and finger just move the scroll view; settle() reads the offset back into
 * currentIndex_ once the movement ends.
 */
#include "ui/BannerScrollView.h"

#include <algorithm>

#include "base/Timer.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/PageControl.h"
#include "ui/TapGestureRecognizer.h"

namespace ui {

BannerScrollView::BannerScrollView(const Rect& frame) : View(frame) {
  setClipsToBounds(true);
  scrollView_ = std::make_shared<ScrollView>(bounds());
  scrollView_->setPagingEnabled(true);
  scrollView_->setBounces(false);
  scrollView_->setShowsHorizontalScrollIndicator(false);
  scrollView_->setShowsVerticalScrollIndicator(false);
  scrollView_->setDelegate(this);
  addSubview(scrollView_);
  auto tap = std::make_shared<TapGestureRecognizer>();
  std::weak_ptr<int> alive = alive_;
  // The recognizer may outlive the banner, so the weak pointer is tested before anything is
  // reached through `this`.
  tap->addTarget(this, "tap", [this, alive](GestureRecognizer& recognizer) {
    if (alive.expired() || recognizer.state() != GestureRecognizerState::Ended) return;
    tapCurrent();
  });
  scrollView_->addGestureRecognizer(tap);
  pageControl_ = std::make_shared<PageControl>(Rect::make(0, 0, frame.width(), 20));
  pageControl_->setHidesForSinglePage(true);
  pageControl_->setUserInteractionEnabled(false);
  pageControl_->setPageIndicatorTintColor(dotColor_);
  pageControl_->setCurrentPageIndicatorTintColor(currentDotColor_);
  // A white ring keeps a dot of the banner's own colour in sight, and a dark one around it keeps
  // the white ring in sight on a light picture.
  pageControl_->setIndicatorBorder(Color::whiteColor(), 1);
  pageControl_->setIndicatorOutline(Color::white(0, 0.45), 1);
  addSubview(pageControl_);
}

// The timer and the scroll view can be held elsewhere and outlive the banner; neither may keep
// calling it. Another delegate set meanwhile is left in place.
BannerScrollView::~BannerScrollView() {
  if (timer_) timer_->invalidate();
  if (scrollView_ && scrollView_->delegate() == this) scrollView_->setDelegate(nullptr);
}

void BannerScrollView::setImageURLStringsGroup(std::vector<std::string> addresses) {
  addresses_ = std::move(addresses);
  // Reset before the rebuild, which lays out from this index; the old one may lie beyond the new
  // list.
  currentIndex_ = 0;
  rebuildPages();
  restartTimer();
}

void BannerScrollView::setTitlesGroup(std::vector<std::string> titles) {
  titles_ = std::move(titles);
  rebuildPages();
}

void BannerScrollView::setShowsTitles(bool shows) {
  showsTitles_ = shows;
  rebuildPages();
}

void BannerScrollView::setInfiniteLoop(bool loop) {
  infiniteLoop_ = loop;
  rebuildPages();
}

void BannerScrollView::setAutoScroll(bool autoScroll) {
  autoScroll_ = autoScroll;
  restartTimer();
}

void BannerScrollView::setAutoScrollTimeInterval(double seconds) {
  interval_ = seconds;
  restartTimer();
}

void BannerScrollView::setPageDotColor(const Color& color) {
  dotColor_ = color;
  pageControl_->setPageIndicatorTintColor(color);
}

void BannerScrollView::setCurrentPageDotColor(const Color& color) {
  currentDotColor_ = color;
  pageControl_->setCurrentPageIndicatorTintColor(color);
}

// Turns a picture's index into its page: with the leading copy in place, picture 0 is page 1.
int64_t BannerScrollView::scrollPageOf(int64_t index) const {
  const bool looped = infiniteLoop_ && addresses_.size() > 1;
  return looped ? index + 1 : index;
}

void BannerScrollView::rebuildPages() {
  for (auto& page : pages_) page->removeFromSuperview();
  pages_.clear();
  captions_.clear();
  const int64_t count = static_cast<int64_t>(addresses_.size());
  pageControl_->setNumberOfPages(count);
  pageControl_->setCurrentPage(currentIndex_);
  if (count == 0) {
    scrollView_->setContentSize({0, 0});
    return;
  }
  const bool looped = infiniteLoop_ && count > 1;
  // With three pictures and the loop on, the pages show 2, 0, 1, 2, 0.
  std::vector<int64_t> order;
  if (looped) order.push_back(count - 1);
  for (int64_t i = 0; i < count; ++i) order.push_back(i);
  if (looped) order.push_back(0);
  for (const int64_t index : order) {
    auto page = std::make_shared<ImageView>(Rect::make(0, 0, 0, 0));
    page->setContentMode(ContentMode::ScaleToFill);
    page->setClipsToBounds(true);
    page->setImage(placeholder_);
    if (imageLoader_) imageLoader_(*page, addresses_[static_cast<size_t>(index)]);
    if (showsTitles_) {
      auto caption = std::make_shared<Label>(Rect::make(0, 0, 0, 0));
      caption->setBackgroundColor(Color::rgb(0, 0, 0, 0.5));
      caption->setTextColor(Color::whiteColor());
      caption->setFont(Font::systemFont(14));
      // A picture without a title still gets an empty caption, so that captions_ and pages_ keep
      // the same indices.
      caption->setText(static_cast<size_t>(index) < titles_.size() ? "  " + titles_[static_cast<size_t>(index)] : "");
      page->addSubview(caption);
      captions_.push_back(caption);
    }
    scrollView_->addSubview(page);
    pages_.push_back(page);
  }
  setNeedsLayout();
  layoutIfNeeded();
}

void BannerScrollView::layoutSubviews() {
  View::layoutSubviews();
  const double width = bounds().width();
  const double height = bounds().height();
  scrollView_->setFrame(bounds());
  for (size_t i = 0; i < pages_.size(); ++i) {
    pages_[i]->setFrame(Rect::make(width * static_cast<double>(i), 0, width, height));
    if (i < captions_.size())
      captions_[i]->setFrame(Rect::make(0, height - kCaptionHeight, width, kCaptionHeight));
  }
  scrollView_->setContentSize({width * static_cast<double>(pages_.size()), height});
  // Puts the current picture back in view without animation, since a new width or page count
  // shifts the page offsets.
  scrollView_->setContentOffset({width * static_cast<double>(scrollPageOf(currentIndex_)), 0}, false);
  const double dotsBottom = showsTitles_ ? kCaptionHeight : 0;
  pageControl_->setFrame(Rect::make(0, std::max(0.0, height - dotsBottom - 20), width, 20));
  bringSubviewToFront(pageControl_.get());
}

void BannerScrollView::restartTimer() {
  if (timer_) timer_->invalidate();
  timer_.reset();
  if (!autoScroll_ || addresses_.size() < 2 || interval_ <= 0) return;
  std::weak_ptr<int> alive = alive_;
  timer_ = base::Timer::scheduled(interval_, true, [this, alive](base::Timer& timer) {
    if (alive.expired()) {
      timer.invalidate();
      return;
    }
    scrollToNext();
  });
}

void BannerScrollView::scrollToNext() {
  const int64_t count = static_cast<int64_t>(addresses_.size());
  if (count < 2) return;
  const double width = bounds().width();
  if (width <= 0) return;
  // With three looped pictures, the last (page 3) moves to page 4, the copy of the first, and
  // settle() then jumps to page 1. Without the loop, page 3 does not exist and the banner goes
  // back to page 0.
  int64_t page = scrollPageOf(currentIndex_) + 1;
  if (!infiniteLoop_ && page >= count) page = 0;
  scrollView_->setContentOffset({width * static_cast<double>(page), 0}, true);
}

void BannerScrollView::tapCurrent() {
  if (addresses_.empty() || !tapAction_) return;
  tapAction_(currentIndex_);
}

void BannerScrollView::settle() {
  const int64_t count = static_cast<int64_t>(addresses_.size());
  const double width = bounds().width();
  if (count == 0 || width <= 0) return;
  // Rounds to the nearest page: at width 100, an offset of 240 gives 2 and 250 gives 3.
  int64_t page = static_cast<int64_t>(scrollView_->contentOffset().x / width + 0.5);
  if (infiniteLoop_ && count > 1) {
    // Page 0 is the copy of the last picture and page count + 1 the copy of the first; those
    // between lie one past their index.
    if (page <= 0) {
      currentIndex_ = count - 1;
    } else if (page >= count + 1) {
      currentIndex_ = 0;
    } else {
      currentIndex_ = page - 1;
    }
    // Off a copy at either end, onto the picture itself.
    scrollView_->setContentOffset({width * static_cast<double>(scrollPageOf(currentIndex_)), 0}, false);
  } else {
    currentIndex_ = std::clamp<int64_t>(page, 0, count - 1);
  }
  pageControl_->setCurrentPage(currentIndex_);
}

void BannerScrollView::scrollViewWillBeginDragging(ScrollView&) {
  if (timer_) timer_->pauseTimer();
}

// While the view still glides, the final page is not known yet, and scrollViewDidEndDecelerating
// settles it.
void BannerScrollView::scrollViewDidEndDragging(ScrollView&, bool willDecelerate) {
  if (!willDecelerate) settle();
  if (timer_) timer_->resumeTimerAfterTimeInterval(interval_);
}

void BannerScrollView::scrollViewDidEndDecelerating(ScrollView&) { settle(); }

// Ends the animated move of scrollToNext(); without settling here, currentIndex_ would stay behind
// and the next tick would aim at the same page.
void BannerScrollView::scrollViewDidEndScrollingAnimation(ScrollView&) { settle(); }

}  // namespace ui
