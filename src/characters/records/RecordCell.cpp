/*
 * Builds the fixed frame of one battle row: the constructor creates the views, places them by
 * constant offsets and adds them to the content view. Pictures and texts stay unset until the
 * cell's owner fills the public members.
 */
#include "characters/records/RecordCell.h"

#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/Screen.h"

RecordCell::RecordCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
  // The width is read once here, so the frames measured from it keep that value for the cell's
  // life.
  const double W = ui::Screen::main().bounds().width();
  IconImageView = std::make_shared<ui::ImageView>(ui::Rect::make(10, 10, 40, 40));
  // Half the 40 point side, which makes the clipped picture a circle.
  IconImageView->layer()->setCornerRadius(20);
  IconImageView->setClipsToBounds(true);
  contentView()->addSubview(IconImageView);

  NumberLabel = std::make_shared<ui::Label>(ui::Rect::make(60, 10, 80, 15));
  NumberLabel->setFont(ui::Font::systemFont(15));
  NumberLabel->setTextColor(numberColor());
  contentView()->addSubview(NumberLabel);

  OutcomeTypeImageView = std::make_shared<ui::ImageView>(ui::Rect::make(60, 35, 30, 15));
  contentView()->addSubview(OutcomeTypeImageView);

  imagesview = std::make_shared<ui::View>(ui::Rect::make(95, 35, 115, 15));
  imagesview->setBackgroundColor(ui::Color::clear());
  contentView()->addSubview(imagesview);

  RoleTypeImageView = std::make_shared<ui::ImageView>(ui::Rect::make(W - 49, 10, 39, 15));
  contentView()->addSubview(RoleTypeImageView);

  // Ends at W - 10, as the role badge above does (W - 49 + 39), so both share one right margin.
  GameTypeLabel = std::make_shared<ui::Label>(ui::Rect::make(W - 160, 35, 150, 15));
  GameTypeLabel->setTextAlignment(ui::TextAlignment::Right);
  GameTypeLabel->setFont(ui::Font::systemFont(12));
  GameTypeLabel->setTextColor(ui::Color::white(178.0 / 255));
  contentView()->addSubview(GameTypeLabel);
}
