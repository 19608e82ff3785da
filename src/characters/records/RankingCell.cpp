/*
 * Builds the views of one ranking line at fixed places for a row 70 points high and leaves their
 * content to the table's data source. The background picture lies in the content view, its pressed
 * counterpart in the selected background view, and the rest directly on the cell. NumImageView and
 * NumLabel share the left edge, and the code that fills the cell shows one and hides the other.
 */
#include "characters/records/RankingCell.h"

#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/Screen.h"

RankingCell::RankingCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
  const double w = ui::Screen::main().bounds().width();
  const ui::Color grey = ui::Color::rgb255(153, 153, 153);
  NumImageView = std::make_shared<ui::ImageView>(ui::Rect::make(30, 26, 18, 18));
  NumImageView->setBackgroundColor(ui::Color::clear());
  NumImageView->setHidden(true);

  NumLabel = std::make_shared<ui::Label>(ui::Rect::make(15, 0, 50, 70));
  NumLabel->setBackgroundColor(ui::Color::clear());
  NumLabel->setTextColor(grey);
  NumLabel->setTextAlignment(ui::TextAlignment::Center);
  NumLabel->setFont(ui::Font::named(kPlaceFont, 18));

  // Both backgrounds use this one frame, so the line doesn't jump when it is selected. Five points
  // stay free above and below in the 70 point row.
  const ui::Rect background = ui::Rect::make(15, 5, w - 30, 60);
  bgImageView1 = std::make_shared<ui::ImageView>(background);
  bgImageView1->setImage(ui::Image::named("other_normal"));
  contentView()->addSubview(bgImageView1);
  auto selected = std::make_shared<ui::View>(bounds());
  bgImageView2 = std::make_shared<ui::ImageView>(background);
  bgImageView2->setImage(ui::Image::named("other_click"));
  selected->addSubview(bgImageView2);
  setSelectedBackgroundView(selected);

  titleImageView = std::make_shared<ui::ImageView>(ui::Rect::make(60, 15, 40, 40));
  // Half of the 40 point side makes the picture a circle, and the mask is what cuts the corners
  // off.
  titleImageView->layer()->setCornerRadius(20);
  titleImageView->layer()->setMasksToBounds(true);
  titleImageView->layer()->setBorderWidth(0.1);
  titleImageView->layer()->setBorderColor(ui::Color::black());

  titleLabel = std::make_shared<ui::Label>(ui::Rect::make(110, 14, 150, 18));
  titleLabel->setFont(ui::Font::boldSystemFont(16));
  titleLabel->setBackgroundColor(ui::Color::clear());

  // Starts at 130 to leave room for the 13 point gender picture at 110.
  serverLabel = std::make_shared<ui::Label>(ui::Rect::make(130, 37, 130, 18));
  serverLabel->setFont(ui::Font::boldSystemFont(14));
  serverLabel->setTextColor(grey);
  serverLabel->setBackgroundColor(ui::Color::clear());

  sexImageView = std::make_shared<ui::ImageView>(ui::Rect::make(110, 40, 13, 13));

  CountOfLabel = std::make_shared<ui::Label>(ui::Rect::make(w - 108, 5, 83, 60));
  CountOfLabel->setTextAlignment(ui::TextAlignment::Right);
  CountOfLabel->setFont(ui::Font::systemFont(17));
  CountOfLabel->setTextColor(ui::Color::rgb255(33, 159, 255));
  CountOfLabel->setBackgroundColor(ui::Color::clear());

  // The other views are siblings added after the content view, which must stay clear itself so
  // that only its background picture shows behind them.
  contentView()->setBackgroundColor(ui::Color::clear());
  for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>>{
           NumImageView, NumLabel, titleImageView, titleLabel, serverLabel, sexImageView, CountOfLabel})
    addSubview(view);
}
