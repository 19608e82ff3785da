/*
 * Builds a row once, measured from the screen width rather than the cell's own, and leaves picture
 * and text to the list.
 */
#include "teams/ATeamGroupSelectCell.h"

#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"

ATeamGroupSelectCell::ATeamGroupSelectCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
  const double W = ui::Screen::main().bounds().width();
  // Centred in the 44-point row, (44 - 20) / 2 = 12, with 10 points free at the right.
  chooseImg_ = std::make_shared<ui::ImageView>(ui::Rect::make(W - 30, 12, 20, 20));
  contentView()->addSubview(chooseImg_);
  // Ends at W - 40, which keeps 10 points clear of the mark.
  nameLabel_ = std::make_shared<ui::Label>(ui::Rect::make(10, 0, W - 50, kRowHeight));
  nameLabel_->setFont(ui::Font::systemFont(15));
  nameLabel_->setTextColor(ui::Color::gray());
  contentView()->addSubview(nameLabel_);
  lineView_ = std::make_shared<ui::View>(ui::Rect::make(0, kRowHeight - 0.5, W, 0.5));
  lineView_->setBackgroundColor(ui::Color::rgb255(232, 232, 232));
  lineView_->setUserInteractionEnabled(false);
  contentView()->addSubview(lineView_);
}
