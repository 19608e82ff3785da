/*
 * Builds a post row with its caption on the left, text and time in the middle, and a picture and
 * arrow on the right. Positions are worked out once from the screen's width, so they do not follow
 * a later change. The text, time and picture start empty and are filled from outside;
 * NewUserInfoController also renews the time when its page appears.
 */
#include "profile/page/MyStateTableCell.h"

#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"

MyStateTableCell::MyStateTableCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
  const double width = ui::Screen::main().bounds().width();
  const ui::Color grey = ui::Color::rgb255(164, 164, 163);
  headImageV = std::make_shared<ui::ImageView>(ui::Rect::make(width - 70, 14, 40, 40));
  headImageV->setBackgroundColor(ui::Color::clear());
  headImageV->layer()->setCornerRadius(5);
  // The rounded corners cut the picture only while clipping is on.
  headImageV->setClipsToBounds(true);
  addSubview(headImageV);
  titleLabel = std::make_shared<ui::Label>(ui::Rect::make(65, 10, width - 133, 40));
  titleLabel->setNumberOfLines(2);
  titleLabel->setTextAlignment(ui::TextAlignment::Left);
  titleLabel->setFont(ui::Font::systemFont(14));
  titleLabel->setTextColor(ui::Color::black());
  titleLabel->setBackgroundColor(ui::Color::clear());
  addSubview(titleLabel);
  timeLabel = std::make_shared<ui::Label>(ui::Rect::make(65, 46, 100, 20));
  timeLabel->setTextAlignment(ui::TextAlignment::Left);
  timeLabel->setFont(ui::Font::systemFont(10));
  timeLabel->setTextColor(grey);
  // This frame starts at 46, 4 above the end of the title's, so clear backgrounds keep either
  // label from covering the other.
  timeLabel->setBackgroundColor(ui::Color::clear());
  addSubview(timeLabel);
  // At 320 wide the picture ends at 290 and the arrow starts at 292.
  auto arrow = std::make_shared<ui::ImageView>(ui::Rect::make(width - 28, 29, 8, 12));
  arrow->setImage(ui::Image::named("right_arrow"));
  arrow->setBackgroundColor(ui::Color::clear());
  addSubview(arrow);
  auto line = std::make_shared<ui::View>(ui::Rect::make(0, 67, width, 0.5));
  line->setBackgroundColor(ui::Color::rgb255(232, 232, 232));
  addSubview(line);
  auto caption = std::make_shared<ui::Label>(ui::Rect::make(10, 10, 50, 20));
  caption->setText("动态");
  caption->setFont(ui::Font::systemFont(14));
  caption->setTextColor(grey);
  caption->setBackgroundColor(ui::Color::clear());
  addSubview(caption);
}
