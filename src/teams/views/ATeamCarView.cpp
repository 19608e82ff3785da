/*
 * Builds a teammate card and refills it from a JSON message. The constructor creates every subview
 * once; setCarMsg then sets the texts, lets fillPictures load the images and set the medal frames,
 * and finishes with referLayout. That order matters, because placeStrip works out the strip's
 * width from the medal frames that fillPictures left behind. The medals' widths thus serve as
 * shared state: zero means unused.
 */
#include "teams/views/ATeamCarView.h"

#include <algorithm>

#include "app/GameCommon.h"
#include "app/NSStringStringFrame.h"
#include "base/NumberText.h"
#include "media/UIImageViewNetImage.h"
#include "net/ImageService.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Layer.h"

namespace {

std::shared_ptr<ui::Label> teamCarLabel(const ui::Rect& frame, const ui::Font& font, ui::Color color) {
  auto label = std::make_shared<ui::Label>(frame);
  label->setFont(font);
  label->setTextColor(color);
  label->setBackgroundColor(ui::Color::clear());
  label->setTextAlignment(ui::TextAlignment::Center);
  return label;
}

}  // namespace

ATeamCarView::ATeamCarView(const ui::Rect& frame) : ui::View(frame) {
  const double W = frame.width();
  const double H = frame.height();
  setBackgroundColor(ui::Color::whiteColor());
  layer()->setCornerRadius(8);
  characterNameLabel_ = teamCarLabel(ui::Rect::make(10, 10, W - 20, 18), ui::Font::boldSystemFont(15), ui::Color::black());
  addSubview(characterNameLabel_);
  headImage_ = std::make_shared<ui::ImageView>(ui::Rect::make((W - 62) / 2, 38, 62, 62));
  addSubview(headImage_);
  nickNameLabel_ = teamCarLabel(ui::Rect::make(10, 108, W - 20, 15), ui::Font::boldSystemFont(12), ui::Color::black());
  addSubview(nickNameLabel_);

  // The badge and the medals are children of this strip, so their frames count from its left edge,
  // and moving the strip moves them together. It starts 20 wide, just enough for the badge.
  tView_ = std::make_shared<ui::View>(ui::Rect::make((W - 20) / 2, 133, 20, kStripHeight));
  addSubview(tView_);
  gaView_ = std::make_shared<ui::View>(ui::Rect::make(0, 0, 20, 20));
  gaView_->layer()->setCornerRadius(3);
  gaView_->setClipsToBounds(true);
  tView_->addSubview(gaView_);
  genderImage_ = std::make_shared<ui::ImageView>(ui::Image::named("boy.png"));
  genderImage_->setFrame(ui::Rect::make(0, 0, 20, 20));
  gaView_->addSubview(genderImage_);
  ageLabel_ = teamCarLabel(ui::Rect::make(20, 0, 20, 20), ui::Font::boldSystemFont(10), ui::Color::whiteColor());
  ageLabel_->setHidden(true);
  tView_->addSubview(ageLabel_);
  // Medals start with zero width, which placeStrip reads as not shown.
  for (auto* medal : {&tagImage1_, &tagImage2_, &tagImage3_}) {
    *medal = std::make_shared<ui::ImageView>(ui::Rect::make(20, 0, 0, kStripHeight));
    tView_->addSubview(*medal);
  }

  infoLabel_ = teamCarLabel(ui::Rect::make(10, 160, W - 20, 15), ui::Font::boldSystemFont(12), ui::Color::gray());
  infoLabel_->setNumberOfLines(1);
  addSubview(infoLabel_);
  lineView_ = std::make_shared<ui::View>(ui::Rect::make(10, 184.5, W - 20, 0.5));
  lineView_->setBackgroundColor(ui::Color::white(232.0 / 255));
  addSubview(lineView_);
  // The lower bound keeps the height from going negative on a short card: H = 180 would give -25
  // and becomes 0. referLayout later replaces this height with the measured one.
  msgLabel_ = teamCarLabel(ui::Rect::make(12, 195, W - 24, std::max(0.0, H - 205)), ui::Font::systemFont(13),
                           ui::Color::black());
  msgLabel_->setNumberOfLines(0);
  addSubview(msgLabel_);
  pageNumLabel_ = teamCarLabel(ui::Rect::make(0, H - 10, W - 10, 10), ui::Font::systemFont(10), ui::Color::gray());
  pageNumLabel_->setTextAlignment(ui::TextAlignment::Right);
  addSubview(pageNumLabel_);
}

ATeamCarView::~ATeamCarView() = default;

std::string ATeamCarView::genderImage(const base::Json& gender) {
  // A gender that yields no text is treated as an empty string.
  const std::string text = GameCommon::getNewStringWithId(gender).value_or("");
  return base::integerValue(text) != 0 ? "girlgirl" : "boyboy";
}

// The width limit of 1e7 is in effect unbounded, so the text is measured without wrapping for lack
// of room.
double ATeamCarView::widthForString(const std::string& text, const ui::Font& font, double height) {
  return NSStringStringFrame::boundingRectWithSize(text, {1e7, height}, font).width;
}

void ATeamCarView::setPageNum(const std::string& text) { pageNumLabel_->setText(text); }

// Clears the previous medals first and then adds the new ones, so each early return below leaves a
// valid card with no medals and a count of 0.
void ATeamCarView::fillPictures(const base::Json& message) {
  UIImageViewNetImage::setImageWithURL(
      *headImage_, ImageService::getImageUrl3(GameCommon::fieldText(message, "img"), 80),
      ui::Image::named("nofond.png"));
  const base::Json gender = message.is_object() && message.contains("gender") ? message["gender"] : base::Json();
  genderImage_->setImage(ui::Image::named(genderImage(gender)));
  const std::shared_ptr<ui::ImageView> medals[] = {tagImage1_, tagImage2_, tagImage3_};
  for (const auto& medal : medals) {
    UIImageViewNetImage::setImageWithURL(*medal, std::nullopt);
    // Back to zero width at the badge's right edge: a card refilled with one medal after three
    // must not keep the other two in its strip width.
    medal->setFrame(ui::Rect::make(gaView_->frame().maxX(), 0, 0, kStripHeight));
  }
  medalCount_ = 0;
  const std::string text = GameCommon::fieldText(message, "medals");
  if (GameCommon::isEmtity(text)) return;
  // The field holds JSON inside a text, so it needs a parse of its own; text that fails to parse
  // or is not an array means no medals.
  const auto parsed = base::parseJson(text);
  if (!parsed || !parsed->is_array()) return;
  const ui::View* previous = gaView_.get();
  for (const auto& entry : *parsed) {
    // Only three image views exist, so further entries are ignored and the index below stays
    // within the array.
    if (medalCount_ == 3) break;
    const auto& medal = medals[medalCount_++];
    UIImageViewNetImage::setImageWithURL(*medal, ImageService::getImageUrl4(entry));
    ui::Rect frame = medal->frame();
    // Each medal is placed from the right edge of the one before. With the badge ending at 20, the
    // medals start at 22.5, 55 and 87.5, and the third ends at 117.5.
    medal->setFrame(ui::Rect::make(previous->frame().maxX() + kMedalGap, frame.y(), kMedalWidth, frame.height()));
    previous = medal.get();
  }
}

void ATeamCarView::setCarMsg(const base::Json& message) {
  characterNameLabel_->setText(GameCommon::fieldText(message, "characterName"));
  nickNameLabel_->setText(GameCommon::fieldText(message, "nickName"));
  infoLabel_->setText(GameCommon::fieldText(message, "desc"));
  msgLabel_->setText(GameCommon::fieldText(message, "description"));
  msgLabel_->setHidden(false);
  ageLabel_->setHidden(true);
  fillPictures(message);
  // Runs last, once the new text and medal frames are in place. The call is virtual, so a subclass
  // that overrides the layout gets its own version here.
  referLayout();
}

// The strip is as wide as the right edge of its last visible item, which keeps the visible part
// centred. With two medals that edge is 85, so on a card 240 wide the strip starts at 77.5;
// without medals it is 20 wide and starts at 110.
void ATeamCarView::placeStrip(const ui::View& above, double gap) {
  const ui::View* last = gaView_.get();
  for (const auto* medal : {&tagImage1_, &tagImage2_, &tagImage3_}) {
    if ((*medal)->frame().width() > 0) last = medal->get();
  }
  const double width = last->frame().maxX();
  tView_->setFrame(ui::Rect::make((frame().width() - width) / 2, above.frame().maxY() + gap, width, kStripHeight));
}

// Moves only the strip and the description; the card's own frame keeps its height. With the
// constructor's frames the strip lands at y 133 (nickname bottom 123 plus 10) and the description
// at 195 (separator bottom 185 plus 10).
void ATeamCarView::referLayout() {
  const double W = frame().width();
  placeStrip(*nickNameLabel_, 10);
  // The font must match the one the constructor gave msgLabel_, or the measured height would not
  // fit the drawn text.
  const double height = NSStringStringFrame::boundingRectWithSize(msgLabel_->text(), {W - 20, 1e7},
                                                                  ui::Font::systemFont(13))
                            .height;
  ui::Rect msg = msgLabel_->frame();
  msgLabel_->setFrame(ui::Rect::make(msg.x(), lineView_->frame().maxY() + 10, msg.width(), height));
}
