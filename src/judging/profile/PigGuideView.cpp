/*
 * Lays out a static guide page whose positions come from a small table keyed by the screen's pixel
 * mode, then lets the owner feed it a count and spin its button. The count answer also leaves a
 * serial number in the user defaults, which PigAnimation reads for its first text. The page does
 * not load the count or start the spin by itself: the owner calls setPigCount() and startSpin()
 * after construction. Presses are passed on to a delegate that the view does not own.
 */
#include "judging/profile/PigGuideView.h"

#include <optional>

#include "app/GameCommon.h"
#include "base/UserDefaults.h"
#include "ui/BasicAnimation.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"

namespace {

// Where the guide's parts lie on one kind of screen.
struct GuideLayout {
  const char* picture;
  ui::Rect count;
  ui::Rect countCaption;
  // Top of the slogan line, which spans the screen's width.
  double sloganY;
  // Space between the button's lower edge and the bottom of the view; the hint under the button
  // has to fit into it.
  double buttonGap;
};

// Modes are compared exactly, in portrait pixels. An absent or unlisted mode fails every test and
// takes the last row, which shares its picture with 640 x 1136 but sets the count higher and the
// button lower.
GuideLayout guideLayoutFor(std::optional<ui::Size> mode) {
  auto is = [&](double w, double h) { return mode && mode->width == w && mode->height == h; };
  if (is(750, 1334)) return {"Aguidebg_6.jpg", ui::Rect::make(0, 60, 175, 22), ui::Rect::make(177, 65, 50, 18), 90, 65};
  if (is(1125, 2001) || is(1242, 2208))
    return {"Aguidebg_6p.jpg", ui::Rect::make(0, 50, 195, 22), ui::Rect::make(197, 55, 50, 18), 80, 65};
  if (is(640, 1136)) return {"Aguidebg_5.jpg", ui::Rect::make(0, 35, 160, 22), ui::Rect::make(162, 40, 50, 18), 65, 47};
  if (is(640, 960)) return {"Aguidebg_4.jpg", ui::Rect::make(0, 25, 160, 22), ui::Rect::make(162, 30, 50, 18), 55, 42};
  return {"Aguidebg_5.jpg", ui::Rect::make(0, 25, 160, 22), ui::Rect::make(162, 40, 50, 18), 65, 38};
}

std::shared_ptr<ui::Label> guideLabel(const ui::Rect& frame, const std::string& text, const ui::Font& font,
                                      ui::Color color, ui::TextAlignment alignment) {
  auto label = std::make_shared<ui::Label>(frame);
  label->setBackgroundColor(ui::Color::clear());
  label->setText(text);
  label->setFont(font);
  label->setTextColor(color);
  label->setTextAlignment(alignment);
  return label;
}

}  // namespace

PigGuideView::PigGuideView(const ui::Rect& frame) : BaseView(frame) {
  const double w = frame.width();
  const double h = frame.height();
  const double screenWidth = ui::Screen::main().size().width;
  setBackgroundColor(ui::Color::whiteColor());

  const GuideLayout layout = guideLayoutFor(ui::Screen::main().currentMode());
  backgroundImageName_ = layout.picture;
  backgroundView_ = std::make_shared<ui::ImageView>(ui::Rect::make(0, 0, w, h));
  backgroundView_->setImage(ui::Image::named(backgroundImageName_));
  backgroundView_->setUserInteractionEnabled(true);
  addSubview(backgroundView_);

  pigNumLable_ = guideLabel(layout.count, "0", ui::Font::boldSystemFont(25), ui::Color::rgb255(238, 220, 77),
                            ui::TextAlignment::Right);
  backgroundView_->addSubview(pigNumLable_);
  backgroundView_->addSubview(guideLabel(layout.countCaption, "个猪队友", ui::Font::systemFont(12),
                                         ui::Color::whiteColor(), ui::TextAlignment::Left));
  backgroundView_->addSubview(guideLabel(ui::Rect::make(0, layout.sloganY, screenWidth, 18),
                                         "在Zorvi“照猪镜”下显现原形，无处遁形！", ui::Font::systemFont(12),
                                         ui::Color::whiteColor(), ui::TextAlignment::Center));

  // The button is placed from the bottom up. With a height of 667 and a gap of 65, its top is 667
  // - 65 - 65.5 = 536.5 and its lower edge 602, where the hint begins.
  const ui::Rect buttonFrame =
      ui::Rect::make((w - kButtonSide) / 2, h - layout.buttonGap - kButtonSide, kButtonSide, kButtonSide);
  takePigBtn_ = buildButton("takepig_btn3.png", "", "", [this](ui::View* sender) { takePictureBtnPressed(sender); },
                            buttonFrame);
  takePigBtn_->setUserInteractionEnabled(false);
  backgroundView_->addSubview(takePigBtn_);
  backgroundView_->addSubview(guideLabel(ui::Rect::make(0, buttonFrame.maxY(), w, 30), "检测一下自己是不是别人眼中的猪队友",
                                         ui::Font::boldSystemFont(12), ui::Color::whiteColor(),
                                         ui::TextAlignment::Center));
}

PigGuideView::~PigGuideView() = default;

std::shared_ptr<ui::Button> PigGuideView::buildButton(const std::string& normalImgStr,
                                                      const std::string& highlightImgStr,
                                                      const std::string& selectedImgStr,
                                                      std::function<void(ui::View* sender)> action,
                                                      const ui::Rect& frame) {
  auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom, frame);
  if (!normalImgStr.empty()) button->setImage(ui::Image::named(normalImgStr), ui::ControlState::Normal);
  if (!highlightImgStr.empty()) button->setImage(ui::Image::named(highlightImgStr), ui::ControlState::Highlighted);
  if (!selectedImgStr.empty()) button->setImage(ui::Image::named(selectedImgStr), ui::ControlState::Selected);
  // An empty action adds no target, because calling an empty std::function on a tap would throw.
  if (action)
    button->addTarget([action = std::move(action)](ui::Control& control) { action(&control); },
                      ui::ControlEvents::TouchUpInside);
  return button;
}

void PigGuideView::takePictureBtnPressed(ui::View*) {
  // The delegate is a plain pointer: its owner must clear it before going away. With none set, the
  // press is dropped.
  if (delegate_) delegate_->takePigPhoto(*this);
}

void PigGuideView::setPigCount(const base::Json& info) {
  // Returning here leaves a serial number stored by an earlier answer untouched, so only the shown
  // count is reset.
  if (!info.is_object() || info.empty()) {
    pigNumLable_->setText("0");
    return;
  }
  base::UserDefaults::standard().setString("serialNum", GameCommon::fieldText(info, "num"));
  pigNumLable_->setText(GameCommon::fieldText(info, "count"));
}

void PigGuideView::startSpin() {
  auto spin = ui::BasicAnimation::create("transform.rotation.z");
  spin->setFromValue(0.0);
  // 69.115 is 11 x 2π in radians. Being whole turns, the spin ends at the angle it began with, so
  // the button does not jump when it is over. At linear speed one turn takes about 4.5 s.
  spin->setToValue(69.115);
  spin->setDuration(50);
  spin->setTimingFunction(ui::TimingFunction::linear());
  takePigBtn_->layer()->addAnimation(spin, kSpinKey);
}

void PigGuideView::stopSpin() { takePigBtn_->layer()->removeAllAnimations(); }

// This only detaches the view; a running spin is not taken off the button, which is left to
// stopSpin().
void PigGuideView::hide() { removeFromSuperview(); }
