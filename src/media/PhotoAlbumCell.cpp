/*
 * Builds the row once, with two labels laid over each other, and leaves the colours that depend on
 * the choice to setChosen.
 */
#include "media/PhotoAlbumCell.h"

#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/TextLayout.h"

PhotoAlbumCell::PhotoAlbumCell() : ui::TableViewCell(ui::TableViewCellStyle::Default, kIdentifier) {
  const double width = ui::Screen::main().size().width;
  // The frames overlap: on a 320-point screen this label ends at 245, while the count label runs
  // from 5 to 315.
  lbAlbumName_ = std::make_shared<ui::Label>(ui::Rect::make(0, 0, width - 75, 50));
  lbAlbumName_->setFont(ui::Font::systemFont(18));
  lbAlbumName_->setBackgroundColor(ui::Color::clear());
  lbAlbumName_->setTextAlignment(ui::TextAlignment::Right);
  contentView()->addSubview(lbAlbumName_);
  lbCount_ = std::make_shared<ui::Label>(ui::Rect::make(5, 0, width - 10, 50));
  lbCount_->setFont(ui::Font::systemFont(18));
  lbCount_->setBackgroundColor(ui::Color::clear());
  lbCount_->setTextAlignment(ui::TextAlignment::Left);
  contentView()->addSubview(lbCount_);
  auto selected = std::make_shared<ui::View>();
  selected->setBackgroundColor(ui::Color::rgb255(40, 43, 50));
  setSelectedBackgroundView(selected);
  setBackgroundColor(ui::Color::clear());
  // Runs last because it colours both labels, which must exist by then.
  setChosen(false);
}

// Sets every colour in both cases, so a reused row keeps nothing of its former state.
void PhotoAlbumCell::setChosen(bool chosen) {
  const ui::Color text = chosen ? ui::Color::rgb255(57, 185, 238) : ui::Color::whiteColor();
  lbCount_->setTextColor(text);
  lbAlbumName_->setTextColor(text);
  contentView()->setBackgroundColor(chosen ? ui::Color::rgb255(40, 44, 50) : ui::Color::clear());
}
