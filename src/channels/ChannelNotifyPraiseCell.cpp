/*
 * Adds an icon and one line of attributed text to the shared row. Both have fixed places, so a new
 * notice changes only the text and the shared parts, and one row height serves every notice.
 */
#include "channels/ChannelNotifyPraiseCell.h"

#include "app/GameCommon.h"
#include "ui/AttributedString.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"

// The count goes in as text and isn't parsed, so an empty one leaves just the sign and the unit.
// It stands out by its size, 14 points between two runs of 9.
ui::AttributedString ChannelNotifyPraiseCell::popularityText(const std::string& addCount) {
  const ui::Color colour = ui::Color::rgb255(255, 151, 151);
  ui::TextAttributes small;
  small.font = ui::Font::systemFont(9);
  small.foregroundColor = colour;
  ui::TextAttributes large;
  large.font = ui::Font::systemFont(14);
  large.foregroundColor = colour;
  ui::AttributedString text("+", small);
  text.append(addCount, large);
  text.append("人气", small);
  return text;
}

ChannelNotifyPraiseCell::ChannelNotifyPraiseCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ChannelNotifyCell(style, std::move(reuseIdentifier), 120) {
  const double W = ui::Screen::main().bounds().width();
  praiseImageView_ = std::make_shared<ui::ImageView>(ui::Rect::make(65, 37, 16.5, 13));
  praiseImageView_->setImage(ui::Image::named("praise_notifity_icon"));
  contentView()->addSubview(praiseImageView_);
  // The width ends the line at W - 70, where the picture begins: 89 to 250 on a 320-point screen.
  contentLable_ = std::make_shared<ui::Label>(ui::Rect::make(89, 37, W - 159, 14));
  contentLable_->setFont(ui::Font::systemFont(14));
  contentLable_->setTextColor(ui::Color::rgb255(255, 151, 151));
  contentLable_->setBackgroundColor(ui::Color::clear());
  contentView()->addSubview(contentLable_);
}

void ChannelNotifyPraiseCell::setMessInfo(const base::Json& notice) {
  ChannelNotifyCell::setMessInfo(notice);
  contentLable_->setAttributedText(popularityText(GameCommon::fieldText(notice, "addCount")));
}
