#include "characters/records/RecordCell.h"

#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/Screen.h"

RecordCell::RecordCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
  const double width = ui::Screen::main().bounds().width();
  IconImageView = std::make_shared<ui::ImageView>(ui::Rect::make(10, 8, 44, 44));
  IconImageView->layer()->setCornerRadius(4);
  IconImageView->setClipsToBounds(true);
  contentView()->addSubview(IconImageView);

  NumberLabel = std::make_shared<ui::Label>(ui::Rect::make(64, 9, 110, 20));
  NumberLabel->setBackgroundColor(ui::Color::clear());
  NumberLabel->setFont(ui::Font::boldSystemFont(16));
  NumberLabel->setTextColor(ui::Color::rgb255(51, 51, 51));
  contentView()->addSubview(NumberLabel);

  GameTypeLabel = std::make_shared<ui::Label>(ui::Rect::make(64, 34, 150, 15));
  GameTypeLabel->setBackgroundColor(ui::Color::clear());
  GameTypeLabel->setFont(ui::Font::systemFont(12));
  GameTypeLabel->setTextColor(ui::Color::white(153.0 / 255));
  contentView()->addSubview(GameTypeLabel);

  imagesview = std::make_shared<ui::View>(ui::Rect::make(150, 12, 120, 15));
  imagesview->setBackgroundColor(ui::Color::clear());
  contentView()->addSubview(imagesview);

  RoleTypeImageView = std::make_shared<ui::ImageView>(ui::Rect::make(width - 95, 15, 30, 30));
  contentView()->addSubview(RoleTypeImageView);

  OutcomeTypeImageView = std::make_shared<ui::ImageView>(ui::Rect::make(width - 55, 18, 45, 24));
  contentView()->addSubview(OutcomeTypeImageView);
}
