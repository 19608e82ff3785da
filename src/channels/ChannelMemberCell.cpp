/*
 * Builds the row's fixed layout once on the content view; texts and picture are filled in from
 * outside through the getters.
 */
#include "channels/ChannelMemberCell.h"

#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"

ChannelMemberCell::ChannelMemberCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
  const double W = ui::Screen::main().bounds().width();
  headImageView_ = std::make_shared<ui::ImageView>(ui::Rect::make(10, 10, 30, 30));
  headImageView_->layer()->setCornerRadius(5);
  // Without clipping, the picture would cover the rounded corners.
  headImageView_->setClipsToBounds(true);
  contentView()->addSubview(headImageView_);
  // Text starts at 10 + 30 + 10 = 50 and keeps 10 free at the right: 50 + 260 = 310 on a width of
  // 320.
  nickNameLabel_ = std::make_shared<ui::Label>(ui::Rect::make(50, 12, W - 60, 14));
  nickNameLabel_->setFont(ui::Font::systemFont(14));
  nickNameLabel_->setTextColor(ui::Color::rgb255(78, 78, 78));
  nickNameLabel_->setBackgroundColor(ui::Color::clear());
  contentView()->addSubview(nickNameLabel_);
  // Follows the name directly, at 12 + 14 = 26.
  dynLabel_ = std::make_shared<ui::Label>(ui::Rect::make(50, 26, W - 60, 12));
  dynLabel_->setFont(ui::Font::systemFont(12));
  dynLabel_->setTextColor(ui::Color::rgb255(178, 178, 178));
  dynLabel_->setBackgroundColor(ui::Color::clear());
  contentView()->addSubview(dynLabel_);
  // Ends at 50.5, so a shorter row has no room for it.
  lineView_ = std::make_shared<ui::View>(ui::Rect::make(0, 50, W, 0.5));
  lineView_->setBackgroundColor(ui::Color::rgb255(232, 232, 232));
  contentView()->addSubview(lineView_);
}
