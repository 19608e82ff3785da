/*
 * Builds a row from a fixed caption and a name label that can be replaced. The constructor
 * installs the first name label through setNameLabel, the same path a caller uses to swap it.
 */
#include "groups/GroupNameCell.h"

#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Label.h"

GroupNameCell::GroupNameCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier) {
  captionLabel_ = std::make_shared<ui::Label>(ui::Rect::make(10, 10, 50, 20));
  captionLabel_->setText("群名称");
  captionLabel_->setFont(ui::Font::systemFont(14));
  captionLabel_->setTextColor(ui::Color::white(0.6));
  captionLabel_->setTextAlignment(ui::TextAlignment::Center);
  captionLabel_->setBackgroundColor(ui::Color::clear());
  contentView()->addSubview(captionLabel_);

  auto name = std::make_shared<ui::Label>(ui::Rect::make(80, 0, 200, 40));
  name->setFont(ui::Font::boldSystemFont(14));
  name->setTextColor(ui::Color::black());
  name->setBackgroundColor(ui::Color::clear());
  setNameLabel(std::move(name));
}

void GroupNameCell::setNameLabel(std::shared_ptr<ui::Label> label) {
  // The old label leaves the view before its pointer is overwritten, so two names never overlap.
  // Passing null just removes the name.
  if (nameLabel_) nameLabel_->removeFromSuperview();
  nameLabel_ = std::move(label);
  if (nameLabel_) contentView()->addSubview(nameLabel_);
}
