#pragma once
// A row of dots, one per page, with the current page marked; a tap left or right of the middle
// steps the page and sends ValueChanged.

#include <memory>
#include <vector>

#include "ui/Control.h"

namespace ui {

class PageControl : public Control {
 public:
  static constexpr double kHeight = 37;

  using Control::Control;

  int64_t numberOfPages() const { return numberOfPages_; }
  void setNumberOfPages(int64_t pages);
  // Clamped to the pages.
  int64_t currentPage() const { return currentPage_; }
  void setCurrentPage(int64_t page);
  // With one page (or none) no dot shows.
  bool hidesForSinglePage() const { return hidesForSinglePage_; }
  void setHidesForSinglePage(bool hides);
  // A tap changes currentPage but the dots wait for updateCurrentPageDisplay().
  bool defersCurrentPageDisplay() const { return defersCurrentPageDisplay_; }
  void setDefersCurrentPageDisplay(bool defers) { defersCurrentPageDisplay_ = defers; }
  void updateCurrentPageDisplay();

  Color pageIndicatorTintColor() const { return pageIndicatorTintColor_; }
  void setPageIndicatorTintColor(Color color);
  Color currentPageIndicatorTintColor() const { return currentPageIndicatorTintColor_; }
  void setCurrentPageIndicatorTintColor(Color color);
  double indicatorDiameter() const { return indicatorDiameter_; }
  void setIndicatorDiameter(double diameter);
  // Points between two dots.
  double indicatorSpacing() const { return indicatorSpacing_; }
  void setIndicatorSpacing(double spacing);
  // A ring around every dot (none while the width is 0), so that the dots show on pictures of
  // their own colours.
  Color indicatorBorderColor() const { return indicatorBorderColor_; }
  double indicatorBorderWidth() const { return indicatorBorderWidth_; }
  void setIndicatorBorder(Color color, double width);
  // A second ring just outside that one (none while the width is 0): a dark outline around a
  // light ring keeps the dots in sight on light and dark pictures alike.
  Color indicatorOutlineColor() const { return indicatorOutlineColor_; }
  double indicatorOutlineWidth() const { return indicatorOutlineWidth_; }
  void setIndicatorOutline(Color color, double width);

  Size sizeForNumberOfPages(int64_t pages) const;
  Size sizeThatFits(Size size) const override { return sizeForNumberOfPages(numberOfPages_); }
  // The dots, in page order (for tests and custom looks).
  const std::vector<std::shared_ptr<View>>& indicators() const { return dots_; }

 protected:
  bool keepsTapsFromSuperviews() const override { return true; }
  void endTracking(const Touch* touch, const Event* event) override;
  void layoutSubviews() override;

 private:
  void rebuildDots();
  void colorDots();

  int64_t numberOfPages_ = 0;
  int64_t currentPage_ = 0;
  int64_t displayedPage_ = 0;
  bool hidesForSinglePage_ = false;
  bool defersCurrentPageDisplay_ = false;
  Color pageIndicatorTintColor_ = Color::white(1, 0.3);
  Color currentPageIndicatorTintColor_ = Color::whiteColor();
  double indicatorDiameter_ = 7;
  double indicatorSpacing_ = 9;
  Color indicatorBorderColor_ = Color::clear();
  double indicatorBorderWidth_ = 0;
  Color indicatorOutlineColor_ = Color::clear();
  double indicatorOutlineWidth_ = 0;
  std::vector<std::shared_ptr<View>> dots_;
  // Behind each dot while there is an outline, in page order.
  std::vector<std::shared_ptr<View>> outlines_;
};

}  // namespace ui
