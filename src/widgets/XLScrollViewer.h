#pragma once
// The paged title scroller: a strip of titles (the head view) over horizontally paged contents,
// with a slider under the selected title. A tap on a title jumps to its page; a swipe moves the
// slider along and selects the title of the page it rests on. The strip can slide up out of
// sight by 31 points while a page's contents scroll. Built once, at its first display, from the
// configuration set after creation.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/Color.h"
#include "ui/ScrollView.h"

namespace ui {
class Button;
class Image;
}  // namespace ui

class XLScrollViewer;

// What the scroller tells its owner; every operation is optional.
class XLScrollViewerDelegate {
 public:
  virtual ~XLScrollViewerDelegate() = default;
  // Asked through hideTitle() / showTitle().
  virtual void hideHeadView(XLScrollViewer& scroller) {}
  virtual void showHeadView(XLScrollViewer& scroller) {}
  // Asked through changTitle().
  virtual void chaneHeadView(XLScrollViewer& scroller, double y) {}
  // The head view became shown (state 1) or hidden (0) while page currentIndex was selected.
  virtual void headViewState(XLScrollViewer& scroller, int64_t state, int64_t currentIndex) {}
  // Page index is now selected.
  virtual void scrollerToIndex(XLScrollViewer& scroller, int64_t index) {}
};

class XLScrollViewer : public ui::View, private ui::ScrollViewDelegate {
 public:
  // How far the head view travels up, whatever the strip's height.
  static constexpr double kHeadHideDistance = 31;
  static constexpr double kHideDuration = 0.4;
  static constexpr double kShowDuration = 0.3;
  static constexpr const char* kCountAlertTitle = "XLScroll友情提醒！";
  static constexpr const char* kCountAlertMessage = "您填写的按钮数与视图数不一致，请仔细检查代码";
  static constexpr const char* kCountAlertButton = "好的";

  static std::shared_ptr<XLScrollViewer> scrollWithFrame(const ui::Rect& frame,
                                                         std::vector<std::shared_ptr<ui::View>> views,
                                                         std::vector<std::string> names, int64_t threeAnimation,
                                                         bool allowScroll = true);

  // Stores pages, titles (an empty list counts as none given) and the swipe flag, and decodes
  // the animation code: of 111 … 222, a 1 in the first digit moves the title being left, in the
  // second bounces a tapped title, in the third glides the slider; any other code, no effects.
  XLScrollViewer(const ui::Rect& frame, std::vector<std::shared_ptr<ui::View>> views,
                 std::vector<std::string> names, int64_t threeAnimation, bool allowScroll = true);
  ~XLScrollViewer() override;

  XLScrollViewerDelegate* delegate() const { return delegate_; }
  void setDelegate(XLScrollViewerDelegate* delegate) { delegate_ = delegate; }

  // ---- Configuration (before the first display) ----
  const std::optional<std::vector<std::shared_ptr<ui::View>>>& xl_views() const { return xl_views_; }
  void setXl_views(std::optional<std::vector<std::shared_ptr<ui::View>>> views) { xl_views_ = std::move(views); }
  const std::optional<std::vector<std::string>>& xl_buttonNames() const { return xl_buttonNames_; }
  void setXl_buttonNames(std::optional<std::vector<std::string>> names) { xl_buttonNames_ = std::move(names); }
  double xl_topHeight() const { return xl_topHeight_; }
  void setXl_topHeight(double height) { xl_topHeight_ = height; }
  double xl_buttonFont() const { return xl_buttonFont_; }
  void setXl_buttonFont(double pointSize) { xl_buttonFont_ = pointSize; }
  std::optional<ui::Color> xl_buttonColorNormal() const { return xl_buttonColorNormal_; }
  void setXl_buttonColorNormal(std::optional<ui::Color> color) { xl_buttonColorNormal_ = color; }
  std::optional<ui::Color> xl_buttonColorSelected() const { return xl_buttonColorSelected_; }
  void setXl_buttonColorSelected(std::optional<ui::Color> color) { xl_buttonColorSelected_ = color; }
  std::optional<ui::Color> xl_topBackColor() const { return xl_topBackColor_; }
  void setXl_topBackColor(std::optional<ui::Color> color) { xl_topBackColor_ = color; }
  const std::shared_ptr<ui::Image>& xl_topBackImage() const { return xl_topBackImage_; }
  void setXl_topBackImage(std::shared_ptr<ui::Image> image) { xl_topBackImage_ = std::move(image); }
  std::optional<ui::Color> xl_sliderColor() const { return xl_sliderColor_; }
  void setXl_sliderColor(std::optional<ui::Color> color) { xl_sliderColor_ = color; }
  double xl_sliderHeight() const { return xl_sliderHeight_; }
  void setXl_sliderHeight(double height) { xl_sliderHeight_ = height; }
  bool xl_isSliderCorner() const { return xl_isSliderCorner_; }
  void setXl_isSliderCorner(bool corner) { xl_isSliderCorner_ = corner; }
  double xl_sliderCorner() const { return xl_sliderCorner_; }
  void setXl_sliderCorner(double radius) { xl_sliderCorner_ = radius; }
  // Kept; the layout does not depend on it.
  double xl_buttonToSlider() const { return xl_buttonToSlider_; }
  void setXl_buttonToSlider(double distance) { xl_buttonToSlider_ = distance; }
  bool xl_allowScroll() const { return xl_allowScroll_; }
  bool xl_isMoveButton() const { return xl_isMoveButton_; }
  bool xl_isScaleButton() const { return xl_isScaleButton_; }
  bool xl_isMoveSlider() const { return xl_isMoveSlider_; }

  // ---- Built content ----
  int64_t currentIndex() const { return currentIndex_; }
  bool topViewHide() const { return topViewHide_; }
  const std::shared_ptr<ui::ScrollView>& scroll1() const { return scroll1_; }
  const std::shared_ptr<ui::ScrollView>& scroll2() const { return scroll2_; }
  const std::shared_ptr<ui::View>& view2() const { return view2_; }
  const std::vector<std::shared_ptr<ui::Button>>& buttons() const { return buttons_; }
  // Names the rest of the app uses for the same parts.
  const std::shared_ptr<ui::ScrollView>& scrollView() const { return scroll2_; }
  const std::shared_ptr<ui::ScrollView>& headView() const { return scroll1_; }
  const std::shared_ptr<ui::View>& slider() const { return view2_; }
  bool isBuilt() const { return built_; }

  // ---- Building (run by the first display; later displays add nothing) ----
  void addAll();

  // ---- Pages ----
  // The action of every title.
  void changed(ui::Button& title);
  // As a tap on the title at the index; an index outside the titles changes nothing.
  void changScrollerIndex(int64_t index);
  void selectPage(int64_t index, bool animated) { changScrollerIndex(index); }
  // Slider and selected titles take the colour (blue, and white titles, for none).
  void setTheamColor(std::optional<ui::Color> color);
  ui::Color theamColor() const { return xl_sliderColor_.value_or(ui::Color::blueColor()); }
  // Swiping of the pages on or off at once.
  void allowScroll(bool allow);

  // ---- Head view ----
  // Moves the strip up by y: 0 or less shows it (state 1), 31 or more hides it (state 0).
  void changHeadView(double y);
  void hideHeadView();
  void showHeadView();
  void headViewState(int64_t state);
  // ---- Asked of the delegate ----
  void changTitle(double y);
  void hideTitle();
  void showTitle();

  // An image of the size filled with the colour (not opaque, at the screen's scale).
  static std::shared_ptr<ui::Image> imageWithColor(ui::Color color, ui::Size size);

 protected:
  void drawRect(ui::GraphicsContext& context, const ui::Rect& rect) override;

 private:
  void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;
  void scrollViewDidScroll(ui::ScrollView& scrollView) override;
  void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;

  void addScroll2();
  void addScroll1();
  // The page at currentIndex_ is now the one shown: the others let go of the keyboard, then the
  // delegate hears of it.
  void pageSelected();
  size_t titleCount() const { return xl_buttonNames_ ? xl_buttonNames_->size() : 0; }
  double titleWidth() const;
  ui::Color normalColor() const { return xl_buttonColorNormal_.value_or(ui::Color::black()); }
  ui::Color selectedColor() const { return xl_buttonColorSelected_.value_or(ui::Color::whiteColor()); }
  void moveStrip(double x);

  XLScrollViewerDelegate* delegate_ = nullptr;
  std::optional<std::vector<std::shared_ptr<ui::View>>> xl_views_;
  std::optional<std::vector<std::string>> xl_buttonNames_;
  double xl_topHeight_ = 0;
  double xl_buttonFont_ = 0;
  std::optional<ui::Color> xl_buttonColorNormal_;
  std::optional<ui::Color> xl_buttonColorSelected_;
  std::optional<ui::Color> xl_topBackColor_;
  std::shared_ptr<ui::Image> xl_topBackImage_;
  std::optional<ui::Color> xl_sliderColor_;
  double xl_sliderHeight_ = 0;
  bool xl_isSliderCorner_ = false;
  double xl_sliderCorner_ = 0;
  double xl_buttonToSlider_ = 0;
  bool xl_allowScroll_ = false;
  bool xl_isMoveButton_ = false;
  bool xl_isScaleButton_ = false;
  bool xl_isMoveSlider_ = false;

  int64_t currentIndex_ = 0;
  bool topViewHide_ = false;
  std::shared_ptr<ui::ScrollView> scroll1_;
  std::shared_ptr<ui::ScrollView> scroll2_;
  std::shared_ptr<ui::View> view2_;
  std::vector<std::shared_ptr<ui::Button>> buttons_;
  // The page at which the current drag began.
  int dragStartPage_ = 0;
  bool built_ = false;
};
