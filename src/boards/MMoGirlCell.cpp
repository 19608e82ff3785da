/*
 * Lays out one table row once, at construction, leaving picture, name and reminder text for the
 * code that fills it. The positions assume a row 40 high and the width of the main screen, not of
 * the cell.
 */
#include "boards/MMoGirlCell.h"

#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/TextLayout.h"

MMoGirlCell::MMoGirlCell(std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier)) {
  const double W = ui::Screen::main().size().width;
  setBackgroundColor(ui::Color::whiteColor());
  pictureView = std::make_shared<ui::ImageView>(ui::Rect::make(10, 6, 28, 28));
  contentView()->addSubview(pictureView);
  nameLable = std::make_shared<ui::Label>(ui::Rect::make(48, 10, 100, 20));
  nameLable->setFont(ui::Font::boldSystemFont(15));
  nameLable->setTextColor(ui::Color::black());
  contentView()->addSubview(nameLable);
  // Ends at W - 50, clear of the arrow that starts at W - 18; right alignment makes texts of
  // differing length finish at the same edge.
  reminderLable = std::make_shared<ui::Label>(ui::Rect::make(W - 190, 10, 140, 20));
  reminderLable->setFont(ui::Font::systemFont(12));
  reminderLable->setTextColor(ui::Color::rgb255(153, 153, 153));
  reminderLable->setTextAlignment(ui::TextAlignment::Right);
  contentView()->addSubview(reminderLable);
  rightImage = std::make_shared<ui::ImageView>(ui::Rect::make(W - 18, 14, 8, 12));
  rightImage->setImage(ui::Image::named("right_arrow"));
  contentView()->addSubview(rightImage);
  // Starting at 39.5 with a thickness of 0.5, the line closes the row exactly at 40.
  auto line = std::make_shared<ui::View>(ui::Rect::make(0, 39.5, W, 0.5));
  line->setBackgroundColor(ui::Color::rgb255(232, 232, 232));
  contentView()->addSubview(line);
}
