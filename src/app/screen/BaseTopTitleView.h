#pragma once
// The top bar of the paged tab screens: the current character at the left, the title in the
// middle, up to two image buttons at the right; scrolling a page hands the title over to the
// page's name with page dots.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/screen/BaseView.h"

namespace ui {
class Button;
class Control;
class Image;
class ImageView;
class Label;
class PageControl;
}  // namespace ui

class BaseTopTitleView;
class CharacterTopView;

// What the strip reports; every operation is optional.
class BaseTopTitleViewDelegate {
 public:
  virtual ~BaseTopTitleViewDelegate() = default;
  // The title label was tapped (only when its owner lets it take taps).
  virtual void titleClick() {}
  // The character button, with the current page index.
  virtual void teftBtnOnClick(BaseTopTitleView& strip, int64_t index) {}
  virtual void rightBtnOnClick(BaseTopTitleView& strip, int64_t index) {}
  virtual void rightBtnOnClick2222(BaseTopTitleView& strip, int64_t index) {}
};

class BaseTopTitleView : public BaseView {
 public:
  static constexpr double kBarHeight = 44;
  static constexpr double kTitleWidth = 100;
  static constexpr double kTransitionDuration = 0.3;

  // The page names only set the number of dots here; setTitles stores them.
  BaseTopTitleView(const ui::Rect& frame, const std::vector<std::string>& titles);
  ~BaseTopTitleView() override;

  void setTitles(const std::vector<std::string>& titles);
  const std::vector<std::string>& titleNames() const { return titleNames_; }
  void setTitleText(const std::string& text);
  // The bar's background colour.
  void setTitleColor(const ui::Color& color);
  // Shows the page's name and marks its dot; an index outside the names leaves the name empty.
  void selectIndex(int64_t index);
  int64_t idx() const { return idx_; }
  void setCharacterHideState(bool hidden);
  void changCharacter(const base::Json& character);
  void setRightButtonBg(std::shared_ptr<ui::Image> normal, std::shared_ptr<ui::Image> highlighted);
  void setRightTWoRightButtonBg(std::shared_ptr<ui::Image> normal,
                                std::shared_ptr<ui::Image> highlighted);

  // Animate (0.3 s) to the page-name state / to the title state.
  void showTitle();
  void hideTitle();
  // Follows a page list's vertical offset without animation.
  void changTitle(double offset);

  // The taps of the title, the right buttons and the character button.
  void titleClick();
  void btnOnClick(ui::Control& sender);
  void btnOnClick2(ui::Control& sender);
  void onCLickCharacter(ui::Control& sender);

  BaseTopTitleViewDelegate* delegate() const { return delegate_; }
  // Not retained: the owner clears it before it goes.
  void setDelegate(BaseTopTitleViewDelegate* delegate) { delegate_ = delegate; }

  double marginTop() const { return marginTop_; }
  const std::shared_ptr<ui::ImageView>& topImageView() const { return topImageView_; }
  const std::shared_ptr<CharacterTopView>& characterView() const { return characterView_; }
  const std::shared_ptr<ui::Button>& characterBtn() const { return characterBtn_; }
  const std::shared_ptr<ui::Label>& titleLable() const { return titleLable_; }
  const std::shared_ptr<ui::View>& tapView() const { return tapView_; }
  const std::shared_ptr<ui::Label>& changtitleLable() const { return changtitleLable_; }
  const std::shared_ptr<ui::PageControl>& pageControl() const { return pageControl_; }
  const std::shared_ptr<ui::Button>& rightButton() const { return rightButton_; }
  const std::shared_ptr<ui::Button>& rightTwoButton() const { return rightTwoButton_; }

 private:
  // f = 0: the title state; f = 1: the page-name state; between: the blend.
  void applyTransition(double f);

  double marginTop_ = 20;
  std::shared_ptr<ui::ImageView> topImageView_;
  std::shared_ptr<CharacterTopView> characterView_;
  std::shared_ptr<ui::Button> characterBtn_;
  std::shared_ptr<ui::Label> titleLable_;
  std::shared_ptr<ui::View> tapView_;
  std::shared_ptr<ui::Label> changtitleLable_;
  std::shared_ptr<ui::PageControl> pageControl_;
  std::shared_ptr<ui::Button> rightButton_;
  std::shared_ptr<ui::Button> rightTwoButton_;
  std::vector<std::string> titleNames_;
  int64_t idx_ = 0;
  BaseTopTitleViewDelegate* delegate_ = nullptr;
};
