#pragma once
// The second form of the paged title scroller: the pages lie below the title strip, the strip
// pages and bounces and, after a tap or a swipe, scrolls so that a title stays in view. No head
// view and no theme colour. Built once, at its first display.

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

class TableXLScrollViewer;

class TableXLScrollViewerDelegate {
 public:
  virtual ~TableXLScrollViewerDelegate() = default;
  virtual void scrollerToIndex(TableXLScrollViewer& scroller, int64_t index) {}
};

class TableXLScrollViewer : public ui::View, private ui::ScrollViewDelegate {
 public:
  // The plain form, with its appearance defaults (50-point strip, 5-point blue slider 2 points
  // above the strip's bottom, three empty titles ...).
  explicit TableXLScrollViewer(const ui::Rect& frame);
  // The full form: no appearance defaults (the caller sets them); swiping is always on.
  TableXLScrollViewer(const ui::Rect& frame, std::vector<std::shared_ptr<ui::View>> views,
                      std::vector<std::string> names, int64_t threeAnimation);
  static std::shared_ptr<TableXLScrollViewer> scrollWithFrame(const ui::Rect& frame,
                                                              std::vector<std::shared_ptr<ui::View>> views,
                                                              std::vector<std::string> names, int64_t threeAnimation);
  ~TableXLScrollViewer() override;

  TableXLScrollViewerDelegate* delegate() const { return delegate_; }
  void setDelegate(TableXLScrollViewerDelegate* delegate) { delegate_ = delegate; }

  // ---- Configuration (before the first display; 0 and none are used as they are) ----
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
  void setXl_topBackImage(std::shared_ptr<ui::Image> image) { xl_topBackImage_ = std::move(image); }
  std::optional<ui::Color> xl_sliderColor() const { return xl_sliderColor_; }
  void setXl_sliderColor(std::optional<ui::Color> color) { xl_sliderColor_ = color; }
  double xl_sliderHeight() const { return xl_sliderHeight_; }
  void setXl_sliderHeight(double height) { xl_sliderHeight_ = height; }
  bool xl_isSliderCorner() const { return xl_isSliderCorner_; }
  void setXl_isSliderCorner(bool corner) { xl_isSliderCorner_ = corner; }
  double xl_sliderCorner() const { return xl_sliderCorner_; }
  void setXl_sliderCorner(double radius) { xl_sliderCorner_ = radius; }
  double xl_buttonToSlider() const { return xl_buttonToSlider_; }
  void setXl_buttonToSlider(double distance) { xl_buttonToSlider_ = distance; }
  bool xl_isMoveButton() const { return xl_isMoveButton_; }
  bool xl_isScaleButton() const { return xl_isScaleButton_; }
  bool xl_isMoveSlider() const { return xl_isMoveSlider_; }

  // ---- Built content ----
  int64_t currentIndex() const { return currentIndex_; }
  const std::shared_ptr<ui::ScrollView>& scroll1() const { return scroll1_; }
  const std::shared_ptr<ui::ScrollView>& scroll2() const { return scroll2_; }
  const std::shared_ptr<ui::View>& view2() const { return view2_; }
  const std::vector<std::shared_ptr<ui::Button>>& buttons() const { return buttons_; }
  bool isBuilt() const { return built_; }

  void addAll();
  void changed(ui::Button& title);
  // As a tap on the title at the index; an index outside the titles changes nothing.
  void changScrollerIndex(int64_t index);
  // Scrolls the strip (animated) so that title index is in view.
  void changeScrollOfSet(int64_t index);

 protected:
  void drawRect(ui::GraphicsContext& context, const ui::Rect& rect) override;

 private:
  void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;
  void scrollViewDidScroll(ui::ScrollView& scrollView) override;
  void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;

  void decode(int64_t code);
  void addScroll2();
  void addScroll1();
  size_t titleCount() const { return xl_buttonNames_ ? xl_buttonNames_->size() : 0; }
  double titleWidth() const;
  ui::Color normalColor() const { return xl_buttonColorNormal_.value_or(ui::Color::clear()); }
  ui::Color selectedColor() const { return xl_buttonColorSelected_.value_or(ui::Color::clear()); }
  ui::AffineTransform centring(const ui::Button& title) const;

  TableXLScrollViewerDelegate* delegate_ = nullptr;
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
  bool xl_isMoveButton_ = false;
  bool xl_isScaleButton_ = false;
  bool xl_isMoveSlider_ = false;

  int64_t currentIndex_ = 0;
  std::shared_ptr<ui::ScrollView> scroll1_;
  std::shared_ptr<ui::ScrollView> scroll2_;
  std::shared_ptr<ui::View> view2_;
  std::vector<std::shared_ptr<ui::Button>> buttons_;
  int dragStartPage_ = 0;
  bool built_ = false;
};
