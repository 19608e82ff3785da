/*
 * Builds the row's four subviews once, at fixed frames worked out from the screen width, and
 * leaves their content to the code that fills the public members.
 */
#include "messages/ZVRoleTrendCell.h"

#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"

ZVRoleTrendCell::ZVRoleTrendCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
  const double width = ui::Screen::main().bounds().width();
  headImageV = std::make_shared<ui::ImageView>(ui::Rect::make(10, 15, 37, 36));
  headImageV->setBackgroundColor(ui::Color::clear());
  // The radius rounds the picture's corners only together with the clipping set below.
  headImageV->layer()->setCornerRadius(5);
  headImageV->setClipsToBounds(true);
  contentView()->addSubview(headImageV);
  // On a 320 wide screen the heading is 163 wide and ends at 220, ten points before the time
  // label's left edge at 230.
  nameLabel = std::make_shared<ui::Label>(ui::Rect::make(57, 15, width - 157, 20));
  nameLabel->setBackgroundColor(ui::Color::clear());
  nameLabel->setTextAlignment(ui::TextAlignment::Left);
  nameLabel->setTextColor(ui::Color::rgb255(78, 78, 78));
  nameLabel->setFont(ui::Font::named("Helvetica-Bold", 15));
  contentView()->addSubview(nameLabel);
  // OtherMsgsViewController's one-line test is described with this same width, W − 92, and font
  // 12, so a change to either here has to be matched there.
  contentLabel = std::make_shared<ui::Label>(ui::Rect::make(57, 40, width - 92, 33));
  contentLabel->setBackgroundColor(ui::Color::clear());
  contentLabel->setTextAlignment(ui::TextAlignment::Left);
  contentLabel->setFont(ui::Font::systemFont(12));
  contentLabel->setTextColor(ui::Color::rgb255(178, 178, 178));
  contentLabel->setNumberOfLines(2);
  contentView()->addSubview(contentLabel);
  timeLabel = std::make_shared<ui::Label>(ui::Rect::make(width - 90, 8, 80, 10));
  timeLabel->setBackgroundColor(ui::Color::clear());
  timeLabel->setTextAlignment(ui::TextAlignment::Right);
  timeLabel->setFont(ui::Font::systemFont(10));
  timeLabel->setTextColor(ui::Color::rgb255(153, 153, 153));
  timeLabel->setAdjustsFontSizeToFitWidth(true);
  contentView()->addSubview(timeLabel);
}
