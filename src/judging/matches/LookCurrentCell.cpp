/*
 * Builds the fixed subviews of a player row once, in the constructor, with sample texts that stand
 * until the table's data source overwrites them. The data source also sets indexPath and delegate
 * and resizes the labels to their texts, so the frames here are starting positions; a tap on the
 * head button goes to whatever delegate is set at that moment.
 */
#include "judging/matches/LookCurrentCell.h"

#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/Screen.h"

LookCurrentCell::LookCurrentCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
  const double W = ui::Screen::main().bounds().width();
  const double h = frame().height();

  headImage = std::make_shared<ui::ImageView>(ui::Rect::make(10, 7, 36, 36));
  headImage->setBackgroundColor(ui::Color::clear());
  headImage->setImage(ui::Image::named("nofond.png"));
  headImage->layer()->setCornerRadius(3);
  headImage->setClipsToBounds(true);
  contentView()->addSubview(headImage);

  // A square as high as the cell is at construction, so the touch area is larger than the 36 point
  // picture. It is added after headImage and therefore lies over it and takes the touch.
  headBtn = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect::make(0, 0, h, h));
  headBtn->setBackgroundColor(ui::Color::clear());
  // The callback keeps a bare this, so the button must not outlive the cell. The delegate is read
  // at the tap, which lets it be set or changed after construction.
  headBtn->addTarget([this](ui::Control&) {
    if (delegate) delegate->headOnClick(*this);
  }, ui::ControlEvents::TouchUpInside);
  contentView()->addSubview(headBtn);

  nameView = std::make_shared<ui::Label>(ui::Rect::make(56, 10, 100, 12));
  nameView->setTextColor(ui::Color::black());
  nameView->setFont(ui::Font::boldSystemFont(12));
  nameView->setBackgroundColor(ui::Color::clear());
  nameView->setText("回回回击");
  contentView()->addSubview(nameView);

  weightView = std::make_shared<ui::Label>(ui::Rect::make(161, 10, 30, 12));
  weightView->setTextAlignment(ui::TextAlignment::Center);
  weightView->setTextColor(ui::Color::whiteColor());
  weightView->setFont(ui::Font::systemFont(11));
  weightView->setBackgroundColor(ui::Color::rgb255(0, 188, 251));
  weightView->layer()->setCornerRadius(3);
  weightView->setClipsToBounds(true);
  weightView->setText("562斤");
  contentView()->addSubview(weightView);

  infoView = std::make_shared<ui::Label>(ui::Rect::make(56, 29, 200, 11));
  infoView->setTextAlignment(ui::TextAlignment::Left);
  infoView->setTextColor(ui::Color::gray());
  infoView->setFont(ui::Font::systemFont(11));
  infoView->setBackgroundColor(ui::Color::clear());
  infoView->setText("场次:1234 胜率:%53 战力:78323");
  contentView()->addSubview(infoView);

  // The right edge is W - 23, ten points left of the arrow at W - 13. Code that resizes the label
  // has to keep that edge.
  comCountLable = std::make_shared<ui::Label>(ui::Rect::make(W - 103, 17, 80, 15));
  comCountLable->setTextAlignment(ui::TextAlignment::Right);
  comCountLable->setTextColor(ui::Color::black());
  comCountLable->setFont(ui::Font::systemFont(15));
  comCountLable->setBackgroundColor(ui::Color::clear());
  comCountLable->setText("215点评");
  contentView()->addSubview(comCountLable);

  iconImage = std::make_shared<ui::ImageView>(ui::Rect::make(W - 13, 19, 8, 12));
  iconImage->setBackgroundColor(ui::Color::clear());
  iconImage->setImage(ui::Image::named("right_arrow"));
  contentView()->addSubview(iconImage);

  // Flush with the right edge and centred in the 50 points above the line: (50 - 40.5) / 2 is
  // 4.75. Added after the count and the arrow, it is drawn over them.
  tagImage = std::make_shared<ui::ImageView>(ui::Rect::make(W - 71.5, 4.75, 71.5, 40.5));
  tagImage->setBackgroundColor(ui::Color::clear());
  contentView()->addSubview(tagImage);

  // The line ends at 50.5, the row height the table uses; a lower row would cut it off.
  auto line = std::make_shared<ui::View>(ui::Rect::make(0, 50, W, 0.5));
  line->setBackgroundColor(ui::Color::white(232.0 / 255));
  contentView()->addSubview(line);
}
