/*
 * Builds a grey picture area over the whole cell and a centred caption on top of it. Both frames
 * are just starting values, with zero width for the default frame, and the grid sets them again
 * for each item.
 */
#include "channels/CollectionViewCell.h"

#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

CollectionViewCell::CollectionViewCell(const ui::Rect& frame) : ui::CollectionViewCell(frame) {
  setBackgroundColor(ui::Color::clear());
  imageview_ = std::make_shared<ui::ImageView>(ui::Rect::make(0, 0, frame.width(), frame.height()));
  imageview_->setBackgroundColor(ui::Color::rgb255(199, 199, 199));
  addSubview(imageview_);
  title_ = std::make_shared<ui::Label>(ui::Rect::make(0, 0, frame.width(), 20));
  title_->setFont(ui::Font::systemFont(12));
  title_->setTextColor(ui::Color::rgb255(78, 78, 78));
  title_->setTextAlignment(ui::TextAlignment::Center);
  addSubview(title_);
}
