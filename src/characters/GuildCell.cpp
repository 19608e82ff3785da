/*
 * Builds the subviews of a guild row once, with fixed frames, and leaves the two texts for the
 * owner to set through the public labels.
 */
#include "characters/GuildCell.h"

#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"

GuildCell::GuildCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
  // The width comes from the screen, not from the cell. The count label starts at 60 (margin 10,
  // picture 40, gap 10) and keeps 10 free on the right, so a 320 wide screen gives it 250.
  const double w = ui::Screen::main().size().width;
  gameImageView = std::make_shared<ui::ImageView>(ui::Rect::make(10, 10, 40, 40));
  gameImageView->setImage(ui::Image::named("wow_ guild"));
  contentView()->addSubview(gameImageView);
  guildLabel = std::make_shared<ui::Label>(ui::Rect::make(60, 10, 200, 20));
  guildLabel->setFont(ui::Font::boldSystemFont(15));
  guildLabel->setTextAlignment(ui::TextAlignment::Left);
  guildLabel->setBackgroundColor(ui::Color::clear());
  contentView()->addSubview(guildLabel);
  guildsNumLabel = std::make_shared<ui::Label>(ui::Rect::make(60, 30, w - 70, 20));
  guildsNumLabel->setFont(ui::Font::systemFont(13));
  guildsNumLabel->setTextColor(ui::Color::gray());
  guildsNumLabel->setBackgroundColor(ui::Color::clear());
  contentView()->addSubview(guildsNumLabel);
}
