/*
 * Lays out the subviews of a list row once, in fixed frames taken from the main screen's width,
 * and leaves texts and pictures to NearPersonViewController::cellForRow, which fills them again
 * for each row.
 */
#include "discover/nearby/NearPersonCell.h"

#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/Screen.h"

NearPersonCell::NearPersonCell(const std::string& reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier) {
  const double width = ui::Screen::main().size().width;
  setBackgroundColor(ui::Color::whiteColor());
  headBtn = std::make_shared<ui::Button>(ui::Rect::make(10, 10, 60, 60));
  headBtn->setBackgroundColor(ui::Color::clear());
  headBtn->layer()->setCornerRadius(5);
  headBtn->setClipsToBounds(true);
  // With interaction off the button merely shows the head picture, and a tap on it counts as a tap
  // on the row.
  headBtn->setUserInteractionEnabled(false);
  contentView()->addSubview(headBtn);
  genderImage = std::make_shared<ui::ImageView>(ui::Rect::make(80, 13, 14, 14));
  contentView()->addSubview(genderImage);
  titleLabel = std::make_shared<ui::Label>(ui::Rect::make(104, 10, width - 130, 20));
  titleLabel->setFont(ui::Font::systemFont(15));
  titleLabel->setTextColor(ui::Color::rgb255(78, 78, 78));
  titleLabel->setTextAlignment(ui::TextAlignment::Left);
  contentView()->addSubview(titleLabel);
  // At a width of 320 this runs from x = 80 to 243, exactly where the mood picture begins.
  gameIconView = std::make_shared<ui::View>(ui::Rect::make(80, 36.5, width - 157, 14));
  contentView()->addSubview(gameIconView);
  contentLabel = std::make_shared<ui::Label>(ui::Rect::make(80, 56.5, width - 152.5, 12));
  contentLabel->setFont(ui::Font::systemFont(12));
  contentLabel->setTextColor(ui::Color::rgb255(178, 178, 178));
  contentLabel->setTextAlignment(ui::TextAlignment::Left);
  contentView()->addSubview(contentLabel);
  // 10 points above, 60 of picture and 10 below make up the 80 of kRowHeight.
  TypeImage = std::make_shared<ui::ImageView>(ui::Rect::make(width - 77, 10, 60, 60));
  contentView()->addSubview(TypeImage);
}
