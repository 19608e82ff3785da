/*
 * Builds the row's fixed layout once, at construction, from the width of the main screen. Subviews
 * are added from back to front, so the background must stay first and the tier frame must follow
 * the picture it surrounds. Only the background picture, fonts and colours are set here; the texts
 * and the other pictures start empty.
 */
#include "characters/pages/HeadTableViewCell.h"

#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/Screen.h"

HeadTableViewCell::HeadTableViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
  const double w = ui::Screen::main().bounds().width();
  setUserInteractionEnabled(true);

  BgHead = std::make_shared<ui::ImageView>(ui::Rect::make(0, 0, w, 100));
  BgHead->setImage(ui::Image::named("BgHead.jpg"));
  BgHead->setUserInteractionEnabled(true);
  addSubview(BgHead);

  IconImageView = std::make_shared<ui::ImageView>(ui::Rect::make(15, 25, 50, 50));
  // Round, inside the round tier frame laid over it.
  IconImageView->layer()->setCornerRadius(25);
  // The corner radius alone does not cut the picture; masking clips it to the circle.
  IconImageView->layer()->setMasksToBounds(true);
  addSubview(IconImageView);
  // Shares its centre (40, 50) with the picture and is 5 points larger on each side; move both
  // together.
  IconBgImageView = std::make_shared<ui::ImageView>(ui::Rect::make(10, 20, 60, 60));
  addSubview(IconBgImageView);

  NameLabel = std::make_shared<ui::Label>(ui::Rect::make(70, 25, 150, 25));
  NameLabel->setBackgroundColor(ui::Color::clear());
  NameLabel->setFont(ui::Font::systemFont(15));
  NameLabel->setTextColor(ui::Color::rgb255(246, 251, 252));
  addSubview(NameLabel);

  LevelLabel = std::make_shared<ui::Label>(ui::Rect::make(70, 55, 150, 15));
  LevelLabel->setBackgroundColor(ui::Color::clear());
  LevelLabel->setFont(ui::Font::systemFont(12));
  LevelLabel->setTextColor(ui::Color::rgb255(167, 178, 179));
  LevelLabel->setUserInteractionEnabled(true);
  addSubview(LevelLabel);

  // Placed from the right edge: at a width of 320 the badge spans 244 to 303 and its text below
  // spans 229 to 317, so their centres nearly agree.
  MedalImageView = std::make_shared<ui::ImageView>(ui::Rect::make(w - 17 - 59, 10, 59, 59));
  addSubview(MedalImageView);

  MedalLabel = std::make_shared<ui::Label>(ui::Rect::make(w - 3 - 88, 74, 88, 20));
  MedalLabel->setBackgroundColor(ui::Color::clear());
  MedalLabel->setTextAlignment(ui::TextAlignment::Center);
  MedalLabel->setFont(ui::Font::boldSystemFont(12));
  MedalLabel->setTextColor(ui::Color::rgb255(106, 211, 196));
  addSubview(MedalLabel);
}
