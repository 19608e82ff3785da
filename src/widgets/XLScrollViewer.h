#pragma once
// The pager of the paged screens: a row of page buttons with a slider (the head view) over
// horizontally paged views. The head view can slide up out of sight while a page's list scrolls.

#include <memory>
#include <string>
#include <vector>

#include "ui/Color.h"
#include "ui/ScrollView.h"

namespace ui {
class Button;
}

class XLScrollViewer;

// What a pager tells its owner; every operation is optional.
class XLScrollViewerDelegate {
 public:
  virtual ~XLScrollViewerDelegate() = default;
  // The page changed, by a swipe or a page button.
  virtual void scrollerToIndex(XLScrollViewer& scroller, int64_t index) {}
  // Asked through hideTitle() / showTitle().
  virtual void hideHeadView(XLScrollViewer& scroller) {}
  virtual void showHeadView(XLScrollViewer& scroller) {}
  // Asked through changTitle().
  virtual void chaneHeadView(XLScrollViewer& scroller, double y) {}
  // The button row came to rest: state 1 shown, 0 hidden.
  virtual void headViewState(XLScrollViewer& scroller, int64_t state, int64_t currentIndex) {}
};

class XLScrollViewer : public ui::View, private ui::ScrollViewDelegate {
 public:
  // How far the button row moves up to leave the pager's top.
  static constexpr double kHeadHideDistance = 31;
  static constexpr double kHideDuration = 0.4;
  static constexpr double kShowDuration = 0.3;

  // The pager with its page views and page names. The animation code's three digits switch on,
  // when 1, moving buttons, scaling buttons and moving the slider; allowScroll lets the user
  // swipe between pages.
  static std::shared_ptr<XLScrollViewer> scrollWithFrame(const ui::Rect& frame,
                                                         std::vector<std::shared_ptr<ui::View>> views,
                                                         std::vector<std::string> names,
                                                         int64_t threeAnimation, bool allowScroll);

  XLScrollViewer(const ui::Rect& frame, std::vector<std::shared_ptr<ui::View>> views,
                 std::vector<std::string> names, int64_t threeAnimation, bool allowScroll);
  ~XLScrollViewer() override;

  XLScrollViewerDelegate* delegate() const { return delegate_; }
  void setDelegate(XLScrollViewerDelegate* delegate) { delegate_ = delegate; }

  // ---- Head view ----
  // Moves the button row up by the offset: 0 or less shows it, kHeadHideDistance or more hides it.
  void changHeadView(double offset);
  void hideHeadView();
  void showHeadView();
  bool topViewHide() const { return topViewHide_; }

  // ---- Asked of the delegate ----
  void changTitle(double offset);
  void hideTitle();
  void showTitle();

  // ---- Pages ----
  int64_t currentIndex() const { return currentIndex_; }
  // Turns to the page (as a tap on its button does, reported to the delegate when it changed).
  void selectPage(int64_t index, bool animated);
  const std::vector<std::shared_ptr<ui::View>>& views() const { return views_; }
  const std::vector<std::string>& names() const { return names_; }
  const std::shared_ptr<ui::ScrollView>& scrollView() const { return scrollView_; }
  const std::shared_ptr<ui::View>& headView() const { return headView_; }
  const std::vector<std::shared_ptr<ui::Button>>& buttons() const { return buttons_; }
  const std::shared_ptr<ui::View>& slider() const { return slider_; }

  // ---- Appearance ----
  // The slider, the selected button and the strip colour.
  void setTheamColor(ui::Color color);
  ui::Color theamColor() const { return sliderColor_; }
  void setXl_topBackColor(ui::Color color);
  void setXl_sliderColor(ui::Color color);
  ui::Color xl_sliderColor() const { return sliderColor_; }
  void setXl_buttonColorNormal(ui::Color color);
  ui::Color xl_buttonColorNormal() const { return buttonColorNormal_; }
  void setXl_buttonColorSelected(ui::Color color);
  ui::Color xl_buttonColorSelected() const { return buttonColorSelected_; }
  void setXl_buttonFont(double pointSize);
  double xl_buttonFont() const { return buttonFont_; }
  void setXl_buttonToSlider(double distance);
  void setXl_sliderHeight(double height);
  void setXl_topHeight(double height);
  double xl_topHeight() const { return topHeight_; }
  void setXl_isSliderCorner(bool corner);
  bool xl_isSliderCorner() const { return sliderCorner_; }

 protected:
  void didChangeBoundsSize(ui::Size oldSize) override;

 private:
  void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;
  void scrollViewDidEndScrollingAnimation(ui::ScrollView& scrollView) override;

  void buildButtons();
  void layoutHead();
  void layoutPages();
  void refreshButtons(bool animated);
  void pageSettled();
  void setHeadOffset(double offset);
  void reportHeadState(int64_t state);

  XLScrollViewerDelegate* delegate_ = nullptr;
  std::vector<std::shared_ptr<ui::View>> views_;
  std::vector<std::string> names_;
  std::shared_ptr<ui::ScrollView> scrollView_;
  std::shared_ptr<ui::View> headView_;
  std::shared_ptr<ui::View> slider_;
  std::vector<std::shared_ptr<ui::Button>> buttons_;
  int64_t currentIndex_ = 0;
  double headOffset_ = 0;
  bool topViewHide_ = false;
  bool moveButtons_ = false;
  bool scaleButtons_ = false;
  bool moveSlider_ = false;
  ui::Color topBackColor_ = ui::Color::whiteColor();
  ui::Color sliderColor_ = ui::Color::rgb255(36, 39, 46);
  ui::Color buttonColorNormal_ = ui::Color::rgb255(146, 146, 148);
  ui::Color buttonColorSelected_ = ui::Color::rgb255(36, 39, 46);
  double buttonFont_ = 14;
  double buttonToSlider_ = 40;
  double sliderHeight_ = 2;
  double topHeight_ = 40;
  bool sliderCorner_ = true;
};
