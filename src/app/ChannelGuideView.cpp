/*
 * Shows a guide picture, chosen by the screen's exact display mode, that fades in as soon as the
 * view is built. The constructor nests the button in the picture and the picture in the dimmed
 * view, then enters the view in a static list shared by all guides. The button and the back key
 * both go through ooooo, which uses that list to fade out every open guide. The list holds raw
 * pointers, so each guide takes itself off when it starts closing or is destroyed.
 */
#include "app/ChannelGuideView.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "app/GameCommon.h"
#include "base/UserDefaults.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/Screen.h"

namespace {

enum class Family { Small, Medium, Large };

// Modes are compared for equality, not by range: 1125 x 2436 matches nothing and counts as Small,
// as does a screen that reports no mode.
Family family() {
  const std::optional<ui::Size> mode = ui::Screen::main().currentMode();
  if (mode && *mode == ui::Size{750, 1334}) return Family::Medium;
  if (mode && (*mode == ui::Size{1125, 2001} || *mode == ui::Size{1242, 2208})) return Family::Large;
  return Family::Small;
}

}  // namespace

std::string ChannelGuideView::pictureName() {
  switch (family()) {
    case Family::Medium: return "guide_channel_002";
    case Family::Large: return "guide_channel_003";
    case Family::Small: break;
  }
  return "guide_channel_001";
}

ui::Size ChannelGuideView::pictureSize() {
  switch (family()) {
    case Family::Medium: return {334, 482};
    case Family::Large: return {357, 519};
    case Family::Small: break;
  }
  return {240, 300};
}

ChannelGuideView::ChannelGuideView(const ui::Rect& frame) : ui::View(frame) {
  // The width comes from the screen but the height from the frame. With a width of 375 and a
  // height of 667, the 334 x 482 picture lands at (20.5, 92.5).
  const double width = ui::Screen::main().size().width;
  const double height = frame.size.height;
  setBackgroundColor(ui::Color::rgb(0, 0, 0, 0.5));
  setAlpha(0);

  const ui::Size size = pictureSize();
  picture_ = std::make_shared<ui::ImageView>(
      ui::Rect::make((width - size.width) / 2, (height - size.height) / 2, size.width, size.height));
  picture_->setImage(ui::Image::named(pictureName()));
  picture_->setUserInteractionEnabled(true);
  addSubview(picture_);

  // Placed in the picture's coordinates: in the 334 x 482 picture it sits at (117, 422) and leaves
  // 20 points below it.
  okButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom,
                                           ui::Rect::make((size.width - 100) / 2, size.height - 60, 100, 40));
  okButton_->layer()->setCornerRadius(3);
  okButton_->setClipsToBounds(true);
  okButton_->setBackgroundImage(GameCommon::imageWithColor(ui::Color::whiteColor(), {100, 40}),
                                ui::ControlState::Normal);
  okButton_->setTitle("确定", ui::ControlState::Normal);
  okButton_->titleLabel()->setFont(ui::Font::systemFont(16));
  okButton_->setTitleColor(ui::Color::rgb255(33, 159, 255), ui::ControlState::Normal);
  // The handler takes a plain this: a shared pointer would let the view's own button keep the view
  // alive.
  okButton_->addTarget([this](ui::Control& sender) { ooooo(&sender); }, ui::ControlEvents::TouchUpInside);
  picture_->addSubview(okButton_);

  ui::View::animate(kFadeDuration, [this] { setAlpha(1.0); });
  openGuides().push_back(this);
}

std::vector<ChannelGuideView*>& ChannelGuideView::openGuides() {
  static std::vector<ChannelGuideView*> guides;
  return guides;
}

ChannelGuideView::~ChannelGuideView() { std::erase(openGuides(), this); }

void ChannelGuideView::ooooo(ui::Control*) {
  base::UserDefaults::standard().setBool(kGuideChannelKey, true);
  // Every channel list laid its own guide over itself when it was made: once one is closed, the
  // others, under screens not shown now, go too.
  const std::vector<ChannelGuideView*> open = openGuides();
  // Runs over a copy, because fadeOut erases from the shared list and would invalidate the
  // iterators of a loop over it.
  for (ChannelGuideView* guide : open)
    if (guide != this) guide->fadeOut();
  fadeOut();
}

void ChannelGuideView::fadeOut() {
  // Off the list from the start of the fade, so that closing another guide meanwhile does not fade
  // this one again.
  std::erase(openGuides(), this);
  // The weak pointer lets the view go away during the fade; the completion then does nothing.
  // shared_from_this needs the view to be owned by a shared pointer already.
  std::weak_ptr<ui::View> weak = shared_from_this();
  ui::View::animate(
      kFadeDuration, [this] { setAlpha(0); },
      [weak](bool) {
        if (auto self = weak.lock()) self->removeFromSuperview();
      });
}

bool ChannelGuideView::dismissForBackKey() {
  ooooo(okButton_.get());
  return true;
}
