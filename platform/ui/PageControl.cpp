/*
 * Keeps a row of round dot views in step with a page count and a current page, and steps the page
 * when a tap ends inside the control. Changes of count, diameter or rings go through
 * rebuildDots(), which makes new views; page and colour changes only repaint through colorDots(),
 * and layoutSubviews() places the row. currentPage_ is the real page and displayedPage_ the one
 * the dots mark. They part only after a tap with deferred display, until
 * updateCurrentPageDisplay() or a new page or count joins them again.
 */
#include "ui/PageControl.h"

#include <algorithm>
#include <cmath>

namespace ui {

void PageControl::setNumberOfPages(int64_t pages) {
  numberOfPages_ = std::max<int64_t>(pages, 0);
  // With no pages the upper bound stays 0, because std::clamp needs it no lower than the lower
  // bound. Going from 5 pages to 3 while on page 4 lands on page 2.
  currentPage_ = std::clamp<int64_t>(currentPage_, 0, std::max<int64_t>(numberOfPages_ - 1, 0));
  displayedPage_ = currentPage_;
  rebuildDots();
}

void PageControl::setCurrentPage(int64_t page) {
  currentPage_ = std::clamp<int64_t>(page, 0, std::max<int64_t>(numberOfPages_ - 1, 0));
  // A page set from code shows at once, even with deferred display, and sends no ValueChanged.
  displayedPage_ = currentPage_;
  colorDots();
}

void PageControl::setHidesForSinglePage(bool hides) {
  hidesForSinglePage_ = hides;
  rebuildDots();
}

void PageControl::updateCurrentPageDisplay() {
  displayedPage_ = currentPage_;
  colorDots();
}

void PageControl::setPageIndicatorTintColor(Color color) {
  pageIndicatorTintColor_ = color;
  colorDots();
}

void PageControl::setCurrentPageIndicatorTintColor(Color color) {
  currentPageIndicatorTintColor_ = color;
  colorDots();
}

void PageControl::setIndicatorDiameter(double diameter) {
  indicatorDiameter_ = diameter;
  rebuildDots();
}

void PageControl::setIndicatorBorder(Color color, double width) {
  indicatorBorderColor_ = color;
  indicatorBorderWidth_ = width;
  rebuildDots();
}

void PageControl::setIndicatorOutline(Color color, double width) {
  indicatorOutlineColor_ = color;
  indicatorOutlineWidth_ = width;
  rebuildDots();
}

void PageControl::setIndicatorSpacing(double spacing) {
  indicatorSpacing_ = spacing;
  setNeedsLayout();
}

Size PageControl::sizeForNumberOfPages(int64_t pages) const {
  if (pages <= 0) return {0, kHeight};
  // Gaps lie only between dots: 3 pages at diameter 7 and spacing 9 take 21 + 18 = 39 points.
  return Size{double(pages) * indicatorDiameter_ + double(pages - 1) * indicatorSpacing_, kHeight};
}

void PageControl::rebuildDots() {
  for (auto& dot : dots_) dot->removeFromSuperview();
  dots_.clear();
  for (auto& outline : outlines_) outline->removeFromSuperview();
  outlines_.clear();
  if (!(hidesForSinglePage_ && numberOfPages_ <= 1)) {
    for (int64_t i = 0; i < numberOfPages_; ++i) {
      // The outline is added before its dot so that it lies behind it. Diameter 7 with an outline
      // of 1 gives a side of 9.
      if (indicatorOutlineWidth_ > 0) {
        const double side = indicatorDiameter_ + 2 * indicatorOutlineWidth_;
        auto outline = std::make_shared<View>(Rect::make(0, 0, side, side));
        outline->setUserInteractionEnabled(false);
        outline->setBackgroundColor(Color::clear());
        outline->layer()->setCornerRadius(side / 2);
        outline->layer()->setBorderWidth(indicatorOutlineWidth_);
        outline->layer()->setBorderColor(indicatorOutlineColor_);
        addSubview(outline);
        outlines_.push_back(outline);
      }
      auto dot = std::make_shared<View>(Rect::make(0, 0, indicatorDiameter_, indicatorDiameter_));
      dot->setUserInteractionEnabled(false);
      dot->layer()->setCornerRadius(indicatorDiameter_ / 2);
      dot->layer()->setBorderWidth(indicatorBorderWidth_);
      dot->layer()->setBorderColor(indicatorBorderColor_);
      addSubview(dot);
      dots_.push_back(dot);
    }
  }
  colorDots();
  setNeedsLayout();
}

void PageControl::colorDots() {
  for (size_t i = 0; i < dots_.size(); ++i) {
    dots_[i]->setBackgroundColor(int64_t(i) == displayedPage_ ? currentPageIndicatorTintColor_
                                                               : pageIndicatorTintColor_);
  }
}

void PageControl::layoutSubviews() {
  // Counts the dots that exist, not the pages, since a hidden single page has none.
  const Size row = sizeForNumberOfPages(int64_t(dots_.size()));
  const Rect b = bounds();
  // Dots with rings sit on whole points, so that a ring one point wide falls on whole pixels
  // instead of being smeared across two at a scale of 1.
  const bool ringed = indicatorBorderWidth_ > 0 || indicatorOutlineWidth_ > 0;
  const auto place = [ringed](double value) { return ringed ? std::round(value) : value; };
  // In a width of 100, a row of 39 starts at 30.5, or at 31 with rings. Only the start is rounded,
  // so later dots stay on whole points while diameter plus spacing is whole.
  double x = place(b.x() + (b.width() - row.width) / 2);
  const double y = place(b.y() + (b.height() - indicatorDiameter_) / 2);
  const double w = indicatorOutlineWidth_;
  for (size_t i = 0; i < dots_.size(); ++i) {
    dots_[i]->setFrame(Rect::make(x, y, indicatorDiameter_, indicatorDiameter_));
    if (i < outlines_.size())
      outlines_[i]->setFrame(Rect::make(x - w, y - w, indicatorDiameter_ + 2 * w, indicatorDiameter_ + 2 * w));
    x += indicatorDiameter_ + indicatorSpacing_;
  }
}

void PageControl::endTracking(const Touch* touch, const Event*) {
  // Zero pages must leave here, or the clamp below would get an upper bound of -1.
  if (touch == nullptr || numberOfPages_ == 0) return;
  const Point p = touch->locationInView(this);
  if (!bounds().contains(p)) return;
  const int64_t page = std::clamp<int64_t>(currentPage_ + (p.x < bounds().midX() ? -1 : 1), 0, numberOfPages_ - 1);
  if (page == currentPage_) return;
  // The page is stored before the action goes out, so a handler that reads currentPage() gets the
  // new one.
  currentPage_ = page;
  if (!defersCurrentPageDisplay_) displayedPage_ = page;
  colorDots();
  sendActionsForControlEvents(ControlEvents::ValueChanged);
}

}  // namespace ui
