/*
 * Lays out a member row once, at fixed places measured from the screen's width, and leaves the
 * contents to the table's data source. Only the gender mark is chosen here, by isGirlOrBoy.
 */
#include "channels/ChannelMembersTableViewCell.h"

#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"

ChannelMembersTableViewCell::ChannelMembersTableViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
  const double W = ui::Screen::main().bounds().width();
  userPhotoImageView_ = std::make_shared<ui::ImageView>(ui::Rect::make(10, 10, 60, 60));
  userPhotoImageView_->layer()->setCornerRadius(5);
  userPhotoImageView_->setClipsToBounds(true);
  contentView()->addSubview(userPhotoImageView_);
  // The width leaves room for the time at the right. On a 320-point screen the name runs from 80
  // to 190 and the time starts at 210.
  nameLable_ = std::make_shared<ui::Label>(ui::Rect::make(80, 10, W - 210, 20));
  nameLable_->setFont(ui::Font::systemFont(13));
  nameLable_->setBackgroundColor(ui::Color::clear());
  contentView()->addSubview(nameLable_);
  genderImage_ = std::make_shared<ui::ImageView>(ui::Rect::make(80, 35, 14, 14));
  contentView()->addSubview(genderImage_);
  // Ends at 70, level with the bottom of the picture.
  titleLable_ = std::make_shared<ui::Label>(ui::Rect::make(80, 58, W - 210, 12));
  titleLable_->setFont(ui::Font::systemFont(12));
  titleLable_->setTextColor(ui::Color::rgb255(153, 153, 153));
  titleLable_->setBackgroundColor(ui::Color::clear());
  contentView()->addSubview(titleLable_);
  timeLable_ = std::make_shared<ui::Label>(ui::Rect::make(W - 110, 15, 100, 15));
  timeLable_->setFont(ui::Font::systemFont(10));
  timeLable_->setTextColor(ui::Color::rgb255(153, 153, 153));
  timeLable_->setTextAlignment(ui::TextAlignment::Right);
  timeLable_->setBackgroundColor(ui::Color::clear());
  contentView()->addSubview(timeLable_);
  // A half-point separator at 79.5 closes the 80-point row, as the table draws none of its own.
  auto line = std::make_shared<ui::View>(ui::Rect::make(0, 79.5, W, 0.5));
  line->setBackgroundColor(ui::Color::rgb255(232, 232, 232));
  contentView()->addSubview(line);
}

void ChannelMembersTableViewCell::isGirlOrBoy(const std::string& gender) {
  if (gender == "1")
    genderImageName_ = "girlgirl";
  else if (gender == "0")
    genderImageName_ = "boyboy";
  else
    return;
  genderImage_->setImage(ui::Image::named(genderImageName_));
}
