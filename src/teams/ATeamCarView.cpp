/*
 * Builds the card's subviews once in the constructor, fills them from a JSON message in setCarMsg
 * and places them in layoutSubviews. The separator and the message sit below the info text, whose
 * height is measured, so new texts need a new layout pass. The medal image views exist from the
 * start and are hidden; a message uncovers as many as it has pictures for, with medalCount_ as the
 * running index.
 */
#include "teams/ATeamCarView.h"

#include <algorithm>
#include <limits>

#include "app/GameCommon.h"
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

std::shared_ptr<ui::Label> makeLabel(double size, ui::Color color) {
  auto label = std::make_shared<ui::Label>();
  label->setFont(ui::Font::systemFont(size));
  label->setTextColor(color);
  label->setBackgroundColor(ui::Color::clear());
  return label;
}

}  // namespace

ATeamCarView::ATeamCarView(const ui::Rect& frame) : ui::View(frame) {
  setBackgroundColor(ui::Color::whiteColor());
  layer()->setCornerRadius(5);
  characterNameLabel_ = makeLabel(15, ui::Color::black());
  addSubview(characterNameLabel_);
  headImageView_ = std::make_shared<ui::ImageView>();
  headImageView_->layer()->setCornerRadius(5);
  headImageView_->setClipsToBounds(true);
  addSubview(headImageView_);
  nickNameLabel_ = makeLabel(13, ui::Color::darkGray());
  addSubview(nickNameLabel_);
  genderImageView_ = std::make_shared<ui::ImageView>(ui::Image::named("boy.png"));
  addSubview(genderImageView_);
  ageLabel_ = makeLabel(10, ui::Color::whiteColor());
  addSubview(ageLabel_);
  for (int i = 0; i < 3; ++i) {
    auto tag = std::make_shared<ui::ImageView>();
    tag->setHidden(true);
    addSubview(tag);
    tags_.push_back(tag);
  }
  infoLabel_ = makeLabel(12, ui::Color::gray());
  // No line limit, so the height measured in layoutSubviews can grow with the text.
  infoLabel_->setNumberOfLines(0);
  addSubview(infoLabel_);
  lineView_ = std::make_shared<ui::View>();
  lineView_->setBackgroundColor(ui::Color::white(0.85));
  addSubview(lineView_);
  msgLabel_ = makeLabel(13, ui::Color::darkGray());
  msgLabel_->setNumberOfLines(0);
  addSubview(msgLabel_);
  pageLabel_ = makeLabel(10, ui::Color::gray());
  addSubview(pageLabel_);
}

ATeamCarView::~ATeamCarView() = default;

void ATeamCarView::setCarMsg(const base::Json& message) {
  // Anything but an object is read as an empty one, so the card is cleared instead of keeping the
  // previous message's texts.
  const base::Json fields = message.is_object() ? message : base::Json::object();
  characterNameLabel_->setText(GameCommon::fieldText(fields, "characterName"));
  UIImageViewNetImage::setImageWithURL(
      *headImageView_, ImageService::getImageStr(GameCommon::fieldText(fields, "img"), 80),
      ui::Image::named("nofond.png"));
  nickNameLabel_->setText(GameCommon::fieldText(fields, "nickName"));
  infoLabel_->setText(GameCommon::fieldText(fields, "desc"));
  msgLabel_->setText(GameCommon::fieldText(fields, "description"));
  msgLabel_->setHidden(false);
  genderImageView_->setImage(ui::Image::named(
      base::integerValue(GameCommon::fieldText(fields, "gender")) != 0 ? "girlgirl" : "boyboy"));
  ageLabel_->setHidden(true);
  // The same image views serve every message: without this reset, a message with one medal after
  // one with three would still show two old pictures.
  medalCount_ = 0;
  for (const auto& tag : tags_) tag->setHidden(true);
  // The medals come as JSON text inside a field and need a parse of their own; text that does not
  // parse, or is not an array, leaves the medal views hidden.
  if (auto medals = base::parseJson(GameCommon::fieldText(fields, "medals"));
      medals && medals->is_array()) {
    for (const auto& medal : *medals) {
      // Tested before the index is used, so it stays inside tags_: of five medals the first three
      // are shown and the rest dropped.
      if (medalCount_ == tags_.size()) break;
      const auto& tag = tags_[medalCount_++];
      tag->setHidden(false);
      UIImageViewNetImage::setImageWithURL(*tag, ImageService::getImageStr(medal, 40));
    }
  }
  // Runs after all texts are set, because the positions depend on their heights.
  layoutSubviews();
}

void ATeamCarView::layoutSubviews() {
  const double width = bounds().size.width;
  characterNameLabel_->setFrame(ui::Rect::make(10, 10, width - 20, 20));
  headImageView_->setFrame(ui::Rect::make(10, 38, 50, 50));
  nickNameLabel_->setFrame(ui::Rect::make(68, 38, width - 100, 18));
  genderImageView_->setFrame(ui::Rect::make(68, 60, 12, 12));
  ageLabel_->setFrame(ui::Rect::make(82, 60, 30, 12));
  for (size_t i = 0; i < tags_.size(); ++i) {
    // Pictures 20 wide in steps of 22 leave a gap of 2: they start at x 68, 90 and 112.
    tags_[i]->setFrame(ui::Rect::make(68 + 22.0 * static_cast<double>(i), 76, 20, 20));
  }
  // A card narrower than its two margins of 10 would give a negative width, so the measuring
  // starts from 0 at the least.
  const double textWidth = std::max(0.0, width - 20);
  const double info =
      infoLabel_->sizeThatFits({textWidth, std::numeric_limits<double>::max()}).height;
  infoLabel_->setFrame(ui::Rect::make(10, 100, textWidth, info));
  // The line lies 8 below the info and the message 8 below the line. With an info height of 30 the
  // line is at 138, ends at 139, and the message starts at 147.
  lineView_->setFrame(ui::Rect::make(10, 100 + info + 8, textWidth, 1));
  const double text =
      msgLabel_->sizeThatFits({textWidth, std::numeric_limits<double>::max()}).height;
  msgLabel_->setFrame(ui::Rect::make(10, 100 + info + 17, textWidth, text));
  // Measured from the bottom right corner, not from the texts above: it ends 10 short of the right
  // edge and 6 short of the bottom.
  pageLabel_->setFrame(ui::Rect::make(width - 40, bounds().size.height - 20, 30, 14));
}
