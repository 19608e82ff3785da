/*
 * Builds a title card in one pass from text fields that the owner fills beforehand, then loads the
 * large picture while a spinner runs. The layout takes the portrait screen size with its sides
 * swapped, so H is the card's long side and W its short one. The rarity line is made of two labels
 * laid over each other, the number sitting in a run of blanks within the sentence. The info button
 * puts a panel on the card, kept in showDetailView until its close button or a further tap on the
 * info button removes it.
 */
#include "characters/TitleObjUpView.h"

#include <fmt/format.h>

#include "base/NumberText.h"
#include "media/UIImageViewNetImage.h"
#include "net/ImageService.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/Screen.h"
#include "ui/TextLayout.h"
#include "ui/TextView.h"

namespace {

std::shared_ptr<ui::Label> cardLabel(const ui::Rect& frame, const std::string& text, const ui::Font& font,
                                     ui::Color color, ui::TextAlignment alignment) {
  auto label = std::make_shared<ui::Label>(frame);
  label->setText(text);
  label->setFont(font);
  label->setTextColor(color);
  label->setTextAlignment(alignment);
  label->setBackgroundColor(ui::Color::clear());
  return label;
}

// The empty test has to come first, since back() on an empty string is undefined.
bool endsWithPercent(const std::string& text) { return !text.empty() && text.back() == '%'; }

// The rarity sentence: its words before and after a gap of at least thirteen blanks, the gap wide
// enough in the font to reach past the end of the number written over it (at `gapEnd` from the
// sentence's start), however wide a blank of the font is.
std::string gappedSentence(const std::string& before, const std::string& after, const ui::Font& font, double gapEnd) {
  // The leading words are measured together with the blanks, because the gap's end is counted from
  // the start of the sentence. The limit of 200 blanks ends the loop even if a blank measures as
  // having no width.
  std::string gap(13, ' ');
  while (ui::TextLayout::measure(before + gap, font).width < gapEnd && gap.size() < 200) gap += ' ';
  return before + gap + after;
}

}  // namespace

TitleObjUpView::TitleObjUpView(const ui::Rect& frame) : ui::View(frame) {}

// Only adds subviews and clears none, so it is meant to run once per card; a second call would lay
// another set over the first.
void TitleObjUpView::setMainView() {
  const ui::Size screen = ui::Screen::main().size();
  const double H = screen.height;
  const double W = screen.width;
  // The width of the left panel: with H = 480 it is 340, which leaves 140 points of the picture
  // uncovered.
  const double L = H * 0.5 + 100;
  const ui::Rect own = bounds();

  rightBgImage = std::make_shared<ui::ImageView>(ui::Rect::make(0, 0, own.width(), own.height()));
  rightBgImage->setBackgroundColor(ui::Color::clear());
  // Centres the spinner in the part right of the panel: with H = 480 and W = 320 its corner is at
  // 340 + 47.5 = 387.5 across and 137.5 down.
  waitImageView = std::make_shared<ui::ImageView>(ui::Rect::make(L + (H - L - 45) * 0.5, (W - 45) * 0.5, 45, 45));
  std::vector<std::shared_ptr<ui::Image>> frames;
  for (int i = 1; i <= 7; ++i) frames.push_back(ui::Image::named(fmt::format("load_{}", i)));
  waitImageView->setAnimationImages(std::move(frames));
  waitImageView->setAnimationDuration(0.8);
  // A repeat count of 0 runs without end, as in UIKit, so the spinner turns until the load's
  // callback stops it.
  waitImageView->setAnimationRepeatCount(0);
  // The order sets what covers what: the picture spans the whole card, the spinner lies over it,
  // and the panel added next hides the picture's left part.
  addSubview(rightBgImage);
  addSubview(waitImageView);

  auto left = std::make_shared<ui::ImageView>(ui::Rect::make(0, 0, L, W));
  left->setImage(ui::Image::named("left_bg"));
  addSubview(left);
  auto game = std::make_shared<ui::ImageView>(ui::Rect::make(100, 10, 140, 70));
  // Only game "1" has a mark here; for another game the image view stays empty.
  if (gameId == "1") game->setImage(ui::Image::named("game_icon"));
  addSubview(game);
  auto rarity = std::make_shared<ui::ImageView>(ui::Rect::make(10, 115, 60, 60));
  rarity->setImage(ui::Image::named("rarenum_" + rarenum));
  addSubview(rarity);

  const ui::Color white = ui::Color::whiteColor();
  // Heights written as W * n / 320 scale with the screen's short side: 110 stays 110 when W is 320
  // and becomes about 129 when W is 375.
  addSubview(cardLabel(ui::Rect::make(70, W * 110 / 320, 200, 40), characterName, ui::Font::boldSystemFont(28), white,
                       ui::TextAlignment::Center));
  addSubview(cardLabel(ui::Rect::make(70, W * 155 / 320, 200, 20), titleName, ui::Font::boldSystemFont(18), white,
                       ui::TextAlignment::Center));
  // The height is measured at the label's own width of 250, and the info button's position below
  // depends on it.
  const double h = ui::TextLayout::measure(remark, ui::Font::boldSystemFont(13), ui::Size{250, 100}).height;
  auto description = cardLabel(ui::Rect::make(10, W * 195 / 320, 250, h), remark, ui::Font::boldSystemFont(13),
                                ui::Color::rgb255(197, 197, 197), ui::TextAlignment::Left);
  description->setNumberOfLines(4);
  addSubview(description);

  // Moves down with the length of the description: with W = 320 and a text 32 points high the
  // button starts at 222.
  infoButton = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect::make(10, h + W * 190 / 320, 120, 40));
  infoButton->setTitle("如何获得此头衔", ui::ControlState::Normal);
  infoButton->titleLabel()->setFont(ui::Font::boldSystemFont(13));
  infoButton->setTitleColor(ui::Color::rgb255(35, 193, 238), ui::ControlState::Normal);
  infoButton->addTarget([this](ui::Control& sender) { infoButtonClick(static_cast<ui::Button&>(sender)); },
                        ui::ControlEvents::TouchUpInside);
  addSubview(infoButton);

  const double y = own.height() - 30;
  const ui::Color gold = ui::Color::rgb255(250, 211, 49);
  const ui::Font rareFont = ui::Font::boldSystemFont(13);
  // A percentage is turned round into the share of players beaten, so "35.5%" shows as "64.50%".
  // Any other note is shown unchanged, in a sentence that counts the title's holders.
  if (endsWithPercent(rarememo)) {
    const float share = static_cast<float>(base::doubleValue(rarememo.substr(0, rarememo.size() - 1)));
    rareNumber = cardLabel(ui::Rect::make(63, y, 50, 30), fmt::format("{:.2f}%", 100.0f - share), rareFont, gold,
                           ui::TextAlignment::Center);
    // The sentence starts at x = 10 and the number's frame ends at 63 + 50 = 113, so the blanks
    // must reach 103 points from the sentence's start. The other branch gets 100 in the same way.
    rareSentence = cardLabel(ui::Rect::make(10, y, 150, 30),
                             gappedSentence("击败全国", "的玩家", rareFont, rareNumber->frame().maxX() - 10), rareFont,
                             white, ui::TextAlignment::Left);
  } else {
    rareNumber = cardLabel(ui::Rect::make(60, y, 50, 30), rarememo, rareFont, gold, ui::TextAlignment::Center);
    rareSentence = cardLabel(ui::Rect::make(10, y, 250, 30),
                             gappedSentence("全国仅有", "位玩家拥有此头衔", rareFont, rareNumber->frame().maxX() - 10),
                             rareFont, white, ui::TextAlignment::Left);
  }
  // The number is added after the sentence so that it is drawn over the gap.
  addSubview(rareSentence);
  addSubview(rareNumber);
  getRightImageFromNet();
}

// Uses both image views, so setMainView must have created them. The callback holds the spinner
// weakly and does nothing if the card is gone by the time the load ends; it looks at none of its
// arguments, so whatever the result, being called stops the spinner.
void TitleObjUpView::getRightImageFromNet() {
  waitImageView->startAnimating();
  std::weak_ptr<ui::ImageView> wait = waitImageView;
  UIImageViewNetImage::setImageWithURL(
      *rightBgImage, ImageService::getImageUrl(rightImageId, 800, 451), ui::Image::named("title_bg_default.jpg"),
      [wait](const std::shared_ptr<ui::Image>&, std::optional<int64_t>, UIImageViewNetImage::CacheType,
             const std::string&) {
        if (auto view = wait.lock()) view->stopAnimating();
      });
}

void TitleObjUpView::infoButtonClick(ui::Button&) {
  // A tap while a panel is open replaces it, so panels do not pile up on the card.
  if (showDetailView) showDetailView->removeFromSuperview();
  const ui::Size screen = ui::Screen::main().size();
  showDetailView = std::make_shared<ui::View>(ui::Rect::make(screen.height * 0.5 - 150, screen.width * 0.5 - 90, 330, 210));
  showDetailView->layer()->setCornerRadius(5);
  showDetailView->setClipsToBounds(true);
  showDetailView->setBackgroundColor(ui::Color::clear());
  addSubview(showDetailView);
  // The background is inset by 15 points on each side of the 330 × 210 panel. The close mark can
  // thus overhang its corner without being cut off by the clipping set above.
  auto back = std::make_shared<ui::ImageView>(ui::Rect::make(15, 15, 300, 180));
  back->setImage(ui::Image::named("alter_bg"));
  showDetailView->addSubview(back);
  auto text = std::make_shared<ui::TextView>(ui::Rect::make(25, 25, 280, 160));
  text->setEditable(false);
  text->setBackgroundColor(ui::Color::clear());
  text->setTextColor(ui::Color::whiteColor());
  text->setText(detailDis);
  showDetailView->addSubview(text);
  auto close = std::make_shared<ui::ImageView>(ui::Rect::make(295, 0, 30, 30));
  close->setImage(ui::Image::named("close_normal"));
  showDetailView->addSubview(close);
  // A button without a title, larger than the 30-point mark and added after it, so taps on or
  // around the mark close the panel.
  auto closeButton = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect::make(285, 0, 50, 50));
  closeButton->setTitle("", ui::ControlState::Normal);
  closeButton->addTarget([this](ui::Control& sender) { buttonClick(static_cast<ui::Button&>(sender)); },
                         ui::ControlEvents::TouchUpInside);
  showDetailView->addSubview(closeButton);
}

// Drops the panel altogether; infoButtonClick builds a new one from detailDis at the next tap.
void TitleObjUpView::buttonClick(ui::Button&) {
  if (showDetailView) showDetailView->removeFromSuperview();
  showDetailView = nullptr;
}
