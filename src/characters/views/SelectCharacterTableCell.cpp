/*
 * Builds the fixed layout of one row in its constructor: every frame is set once here and nothing
 * is moved later, so a caller only puts the picture and the texts into the public views. The text
 * labels and the arrow are placed for a row of kMadeHeight.
 */
#include "characters/views/SelectCharacterTableCell.h"

#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

SelectCharacterTableCell::SelectCharacterTableCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
  const double h = kMadeHeight;
  headerImageView = std::make_shared<ui::ImageView>(ui::Rect::make(10, 10, 30, 30));
  contentView()->addSubview(headerImageView);

  titleLabel = std::make_shared<ui::Label>(ui::Rect::make(50, 7, 90, 16));
  titleLabel->setTextColor(ui::Color::black());
  titleLabel->setFont(ui::Font::systemFont(12));
  titleLabel->setBackgroundColor(ui::Color::clear());
  contentView()->addSubview(titleLabel);

  // With h = 44 the label spans 30 to 42, two points above the made height; the arrow below is
  // centred at (44 - 12) / 2 = 16.
  serverLabel = std::make_shared<ui::Label>(ui::Rect::make(50, h - 14, 75, 12));
  serverLabel->setTextColor(ui::Color::gray());
  serverLabel->setFont(ui::Font::systemFont(10));
  serverLabel->setBackgroundColor(ui::Color::clear());
  contentView()->addSubview(serverLabel);

  jtImageView = std::make_shared<ui::ImageView>(ui::Rect::make(147, (h - 12) / 2, 8, 12));
  jtImageView->setImage(ui::Image::named("right_arrow"));
  contentView()->addSubview(jtImageView);

  gameTitleImage = std::make_shared<ui::ImageView>(ui::Rect{});

  // Ends at 49.5 + 0.5 = 50, the bottom of the menu's 50-point row rather than of the 44-point
  // made height.
  auto line = std::make_shared<ui::View>(ui::Rect::make(0, 49.5, 165, 0.5));
  line->setBackgroundColor(ui::Color::rgb255(232, 232, 232));
  contentView()->addSubview(line);
}
