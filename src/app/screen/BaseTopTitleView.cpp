/*
 * Builds the strip once in the constructor, then moves it between two looks: the large title, and
 * the page's name with its dots, which slide up from below the bar. The animated calls and the one
 * that follows the scroll all end in applyTransition, which sets the complete look from a single
 * fraction, so they may come in any order. selectIndex keeps the page index that the button taps
 * later hand to the delegate. After setTitles the index has to be selected again before a new name
 * shows.
 */
#include "app/screen/BaseTopTitleView.h"

#include <algorithm>

#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/PageControl.h"
#include "ui/Screen.h"
#include "ui/TapGestureRecognizer.h"
#include "characters/views/CharacterTopView.h"

namespace {

// How much of a list's scroll the title transition follows.
constexpr double kScrollFactor = 0.4;
// Scale of the title once the transition is complete. Its alpha is 0 by then, so the step from the
// blend's near-zero scale to this one is not seen.
constexpr double kPageNameScale = 0.1;

}  // namespace

BaseTopTitleView::BaseTopTitleView(const ui::Rect& frame, const std::vector<std::string>& titles)
    : BaseView(frame) {
  const double w = ui::Screen::main().size().width;
  const double height = frame.size.height;
  // The character, the title and the right buttons all start at this y: 20 from system version 7
  // on, 0 before.
  marginTop_ = ui::Application::shared().systemVersionNumber() >= 7 ? 20 : 0;
  const double m = marginTop_;
  // Room beside the centred title, less 5: a screen width of 320 gives (320 - 100) / 2 - 5 = 105.
  const double sideWidth = (w - kTitleWidth) / 2 - 5;

  topImageView_ = std::make_shared<ui::ImageView>(ui::Rect::make(0, 0, frame.size.width, height));
  // The character button and the title label are subviews of this image view, so their taps depend
  // on it taking touches.
  topImageView_->setUserInteractionEnabled(true);
  topImageView_->setBackgroundColor(getColor());
  addSubview(topImageView_);

  characterView_ = std::make_shared<CharacterTopView>(ui::Rect::make(10, m, sideWidth, kBarHeight));
  characterView_->setBackgroundColor(ui::Color::clear());
  topImageView_->addSubview(characterView_);

  // Transparent and added after the character view, so it lies over that view and takes the taps
  // meant for it.
  characterBtn_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect::make(5, m, sideWidth, kBarHeight));
  characterBtn_->setBackgroundColor(ui::Color::clear());
  characterBtn_->addTarget(
      this, "onCLickCharacter", [this](ui::Control& sender) { onCLickCharacter(sender); },
      ui::ControlEvents::TouchUpInside);
  topImageView_->addSubview(characterBtn_);

  titleLable_ = std::make_shared<ui::Label>(ui::Rect::make((w - kTitleWidth) / 2, m, kTitleWidth, kBarHeight));
  titleLable_->setText({});
  titleLable_->setTextAlignment(ui::TextAlignment::Center);
  titleLable_->setTransform(ui::AffineTransform::identity());
  titleLable_->setAlpha(1);
  titleLable_->setTextColor(ui::Color::whiteColor());
  titleLable_->setBackgroundColor(ui::Color::clear());
  titleLable_->setFont(ui::Font::boldSystemFont(20));
  topImageView_->addSubview(titleLable_);
  auto tap = std::make_shared<ui::TapGestureRecognizer>();
  tap->addTarget(this, "titleClick", [this](ui::GestureRecognizer&) { titleClick(); });
  titleLable_->addGestureRecognizer(tap);

  // Starts just below the bar, the same place applyTransition gives it for f = 0.
  tapView_ = std::make_shared<ui::View>(ui::Rect::make((w - kTitleWidth) / 2, height, kTitleWidth, kBarHeight));
  tapView_->setBackgroundColor(ui::Color::clear());
  topImageView_->addSubview(tapView_);

  changtitleLable_ = std::make_shared<ui::Label>(ui::Rect::make(0, 10, kTitleWidth, 22));
  changtitleLable_->setTextAlignment(ui::TextAlignment::Center);
  changtitleLable_->setAlpha(0);
  changtitleLable_->setTextColor(ui::Color::whiteColor());
  changtitleLable_->setBackgroundColor(ui::Color::clear());
  changtitleLable_->setFont(ui::Font::boldSystemFont(20));
  tapView_->addSubview(changtitleLable_);

  pageControl_ = std::make_shared<ui::PageControl>(ui::Rect::make(20, 32, 60, 10));
  pageControl_->setBackgroundColor(ui::Color::clear());
  pageControl_->setNumberOfPages(static_cast<int64_t>(titles.size()));
  pageControl_->setIndicatorSpacing(5);
  pageControl_->setAlpha(0);
  tapView_->addSubview(pageControl_);

  // Both right buttons start hidden, and setting their images does not show them: the owner
  // unhides them through the accessors.
  rightButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect::make(w - 65, m, 65, kBarHeight));
  rightButton_->setHidden(true);
  rightButton_->addTarget(
      this, "btnOnClick", [this](ui::Control& sender) { btnOnClick(sender); }, ui::ControlEvents::TouchUpInside);
  addSubview(rightButton_);

  rightTwoButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom,
                                                 ui::Rect::make(frame.size.width - 130, m, 65, kBarHeight));
  rightTwoButton_->setHidden(true);
  rightTwoButton_->addTarget(
      this, "btnOnClick2", [this](ui::Control& sender) { btnOnClick2(sender); }, ui::ControlEvents::TouchUpInside);
  addSubview(rightTwoButton_);

  // Comes last because it writes to the name label and the page control. titleNames_ is still
  // empty here, so the name stays blank until setTitles and another selectIndex.
  selectIndex(0);
}

BaseTopTitleView::~BaseTopTitleView() = default;

void BaseTopTitleView::setTitles(const std::vector<std::string>& titles) {
  titleNames_ = titles;
  pageControl_->setNumberOfPages(static_cast<int64_t>(titles.size()));
}

void BaseTopTitleView::setTitleText(const std::string& text) { titleLable_->setText(text); }

void BaseTopTitleView::setTitleColor(const ui::Color& color) { topImageView_->setBackgroundColor(color); }

void BaseTopTitleView::selectIndex(int64_t index) {
  // Checked as a signed number before the cast, which would turn -1 into a huge position. The page
  // control and idx_ take the index even when no name matches it.
  const bool named = index >= 0 && index < static_cast<int64_t>(titleNames_.size());
  changtitleLable_->setText(named ? titleNames_[static_cast<size_t>(index)] : std::string());
  pageControl_->setCurrentPage(index);
  idx_ = index;
}

// The button is a separate view, so it has to be hidden too; left visible, it would still take
// taps over the empty place.
void BaseTopTitleView::setCharacterHideState(bool hidden) {
  characterView_->setHidden(hidden);
  characterBtn_->setHidden(hidden);
}

void BaseTopTitleView::changCharacter(const base::Json& character) { characterView_->setCharacterInfo(character); }

void BaseTopTitleView::setRightButtonBg(std::shared_ptr<ui::Image> normal, std::shared_ptr<ui::Image> highlighted) {
  rightButton_->setBackgroundImage(std::move(normal), ui::ControlState::Normal);
  rightButton_->setBackgroundImage(std::move(highlighted), ui::ControlState::Highlighted);
}

void BaseTopTitleView::setRightTWoRightButtonBg(std::shared_ptr<ui::Image> normal,
                                                std::shared_ptr<ui::Image> highlighted) {
  rightTwoButton_->setBackgroundImage(std::move(normal), ui::ControlState::Normal);
  rightTwoButton_->setBackgroundImage(std::move(highlighted), ui::ControlState::Highlighted);
}

// ---- The title and page-name transition ----

void BaseTopTitleView::applyTransition(double f) {
  // With a height of 64 and f = 0.5 the holder sits at 64 - 22 = 42, the title has half its size
  // and alpha, and the name and dots have alpha 0.5. At f = 1 the holder is at 20.
  const double rest = bounds().size.height;
  ui::Rect holder = tapView_->frame();
  double titleScale = 1;
  double titleAlpha = 1;
  // Values outside 0 to 1 end at the nearer limit. f itself is corrected as well, because it
  // becomes the alpha of the name and the dots.
  if (f <= 0) {
    holder.origin.y = rest;
    f = 0;
  } else if (f >= 1) {
    holder.origin.y = rest - kBarHeight;
    titleScale = kPageNameScale;
    titleAlpha = 0;
    f = 1;
  } else {
    holder.origin.y = rest - f * kBarHeight;
    titleScale = 1 - f;
    titleAlpha = 1 - f;
  }
  changtitleLable_->setAlpha(f);
  pageControl_->setAlpha(f);
  tapView_->setFrame(holder);
  titleLable_->setTransform(ui::AffineTransform::scale(titleScale, titleScale));
  titleLable_->setAlpha(titleAlpha);
}

// The title meant by this name is the page's name: f = 1 fades the large title out, and hideTitle
// brings it back.
void BaseTopTitleView::showTitle() {
  ui::View::animate(kTransitionDuration, [this] { applyTransition(1); });
}

void BaseTopTitleView::hideTitle() {
  ui::View::animate(kTransitionDuration, [this] { applyTransition(0); });
}

void BaseTopTitleView::changTitle(double offset) {
  // An offset of 55 gives 22, and 22 / 44 is half the transition; beyond 110 it is complete.
  // Negative offsets, as in a pull past the top, keep the title state.
  const double y = offset * kScrollFactor;
  if (y <= 0) {
    applyTransition(0);
  } else if (y > kBarHeight) {
    applyTransition(1);
  } else {
    // The cap keeps a y of exactly 44 in the blend branch; the end state is set only above it.
    applyTransition(std::min(y / kBarHeight, 0.999999));
  }
}

// ---- Taps ----

void BaseTopTitleView::titleClick() {
  if (delegate_) delegate_->titleClick();
}

void BaseTopTitleView::btnOnClick(ui::Control&) {
  // Passes the index last given to selectIndex, which may lie outside the names. Without a
  // delegate the tap does nothing, as in the other handlers.
  if (delegate_) delegate_->rightBtnOnClick(*this, idx_);
}

void BaseTopTitleView::btnOnClick2(ui::Control&) {
  if (delegate_) delegate_->rightBtnOnClick2222(*this, idx_);
}

void BaseTopTitleView::onCLickCharacter(ui::Control&) {
  if (delegate_) delegate_->teftBtnOnClick(*this, idx_);
}
