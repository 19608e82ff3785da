/*
 * Lays out the fixed parts of a discover row once, at construction, and leaves filling and showing
 * them to the screen through the accessors.
 */
#include "discover/views/NewFindPageCell.h"

#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/Screen.h"

NewFindPageCell::NewFindPageCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
  const double width = ui::Screen::main().bounds().width();
  // Takes the size the cell has at construction; nothing here resizes it later.
  bgView_ = std::make_shared<ui::ImageView>(ui::Rect::make(0, 1, frame().width(), frame().height()));
  bgView_->setUserInteractionEnabled(true);
  contentView()->addSubview(bgView_);

  headImageV_ = std::make_shared<ui::ImageView>(ui::Rect::make(10, 11, 36, 36));
  headImageV_->setBackgroundColor(ui::Color::whiteColor());
  headImageV_->layer()->setCornerRadius(5);
  headImageV_->setClipsToBounds(true);
  bgView_->addSubview(headImageV_);

  // The text column starts at 55, 9 points right of the picture, which ends at 46.
  nameLabel_ = std::make_shared<ui::Label>(ui::Rect::make(55, 10, 90, 20));
  nameLabel_->setTextAlignment(ui::TextAlignment::Left);
  nameLabel_->setFont(ui::Font::boldSystemFont(15));
  nameLabel_->setBackgroundColor(ui::Color::clear());
  bgView_->addSubview(nameLabel_);

  distLabel_ = std::make_shared<ui::Label>(ui::Rect::make(55, 30, 200, 20));
  // Hidden only on a new cell. A reused cell keeps what the last row set, so the screen must set
  // the hidden parts each time it fills a row.
  distLabel_->setHidden(true);
  distLabel_->setFont(ui::Font::systemFont(12));
  distLabel_->setTextColor(ui::Color::white(0.6));
  distLabel_->setBackgroundColor(ui::Color::clear());
  bgView_->addSubview(distLabel_);

  iconView_ = std::make_shared<ui::ImageView>(ui::Rect::make(width - 59, 18, 24, 24));
  iconView_->setBackgroundColor(ui::Color::clear());
  iconView_->setHidden(true);
  bgView_->addSubview(iconView_);

  // On a 320-point screen the icon spans x 261 to 285 and the dot 281 to 291, so the dot sits over
  // the icon's top right corner. It is added later to be drawn above it.
  redView_ = std::make_shared<ui::ImageView>(ui::Rect::make(width - 39, 14, 10, 10));
  redView_->setImage(ui::Image::named("redpot.png"));
  redView_->setHidden(true);
  bgView_->addSubview(redView_);

  // On the cell itself, above the content view.
  lineImg_ = std::make_shared<ui::ImageView>(ui::Rect::make(0, 39.5, width, 0.5));
  lineImg_->setBackgroundColor(ui::Color::white(224.0 / 255));
  addSubview(lineImg_);

  // Covers part of the icon's area, so both shown together overlap.
  numLB_ = std::make_shared<ui::Label>(ui::Rect::make(width - 75, 12, 70, 15));
  numLB_->setTextAlignment(ui::TextAlignment::Right);
  numLB_->setHidden(true);
  numLB_->setTextColor(ui::Color::white(0.6));
  numLB_->setFont(ui::Font::systemFont(11));
  numLB_->setBackgroundColor(ui::Color::clear());
  bgView_->addSubview(numLB_);
}
