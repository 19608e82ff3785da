/*
 * Builds a fixed row layout once, with the right-hand parts placed from the screen width; the host
 * then fills the icon and title and shows or hides the badge through the public members.
 */
#include "boards/gagwall/GagMenuCell.h"

#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/Screen.h"
#include "widgets/MsgNotifityView.h"

GagMenuCell::GagMenuCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
  const double W = ui::Screen::main().size().width;

  headImageView = std::make_shared<ui::ImageView>(ui::Rect::make(10, 10, 36, 36));
  headImageView->setBackgroundColor(ui::Color::whiteColor());
  headImageView->layer()->setCornerRadius(5);
  headImageView->setClipsToBounds(true);
  contentView()->addSubview(headImageView);

  // The icon ends at 46, so the title starts 10 points after it.
  titleLabel = std::make_shared<ui::Label>(ui::Rect::make(56, 0, 150, 60));
  titleLabel->setTextAlignment(ui::TextAlignment::Left);
  titleLabel->setFont(ui::Font::boldSystemFont(14));
  titleLabel->setBackgroundColor(ui::Color::clear());
  contentView()->addSubview(titleLabel);

  // The half-point line takes the last part of the row, from 69.5 to 70.
  lineLabel1 = std::make_shared<ui::View>(ui::Rect::make(0, kRowHeight - 0.5, W, 0.5));
  lineLabel1->setBackgroundColor(ui::Color::rgb255(232, 232, 232));
  contentView()->addSubview(lineLabel1);

  // The right edge stays 10 points from the screen's edge: at a width of 320 the badge runs from
  // 288 to 310.
  dotView = std::make_shared<MsgNotifityView>(ui::Rect::make(W - 22 - 10, 20, 22, 18));
  dotView->setHidden(true);
  contentView()->addSubview(dotView);

  rightImage = std::make_shared<ui::ImageView>(ui::Rect::make(W - 18 - 8, 22, 8, 12));
  rightImage->setBackgroundColor(ui::Color::whiteColor());
  rightImage->setImage(ui::Image::named("right_arrow"));
  contentView()->addSubview(rightImage);
}
