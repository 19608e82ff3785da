/*
 * Lays out one ranking row in its constructor, in three parts: an icon at the left, a title above
 * a longer text, and a value above a smaller grey line, with a small mark at the right edge.
 * Everything goes into contentView, and the frames are fixed from the screen's width at that
 * moment, so a reused row keeps them. The subviews are public and are filled from outside.
 */
#include "characters/CharaDaCell.h"

#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/TextLayout.h"

CharaDaCell::CharaDaCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
  const double w = ui::Screen::main().size().width;
  setBackgroundColor(ui::Color::rgb255(247, 247, 247));
  titleImgView = std::make_shared<ui::ImageView>(ui::Rect::make(7, 6, 45, 45));
  contentView()->addSubview(titleImgView);

  // Starts at 58, which is 6 past the icon's right edge at 7 + 45 = 52.
  titleLabel = std::make_shared<ui::Label>(ui::Rect::make(58, 10, 100, 20));
  titleLabel->setTextColor(ui::Color::black());
  titleLabel->setFont(ui::Font::boldSystemFont(15));
  titleLabel->setBackgroundColor(ui::Color::clear());
  contentView()->addSubview(titleLabel);

  CountLabel = std::make_shared<ui::Label>(ui::Rect::make(58, 30, 150, 30));
  CountLabel->setTextColor(ui::Color::gray());
  CountLabel->setFont(ui::Font::systemFont(12));
  CountLabel->setTextAlignment(ui::TextAlignment::Left);
  // Zero sets no limit on the number of lines, so a longer text wraps within the 150 by 30 frame.
  CountLabel->setNumberOfLines(0);
  CountLabel->setBackgroundColor(ui::Color::clear());
  contentView()->addSubview(CountLabel);

  // Shares its left edge and width with rankingLabel, so the two right-aligned texts end in one
  // column. On a screen 320 wide that is 210 to 295, leaving the mark its place from 298 to 310.
  dataLabel = std::make_shared<ui::Label>(ui::Rect::make(w - 110, 5, 85, 30));
  dataLabel->setTextColor(ui::Color::rgb255(33, 159, 255));
  dataLabel->setFont(ui::Font::systemFont(15));
  dataLabel->setTextAlignment(ui::TextAlignment::Right);
  dataLabel->setBackgroundColor(ui::Color::clear());
  contentView()->addSubview(dataLabel);

  rankingLabel = std::make_shared<ui::Label>(ui::Rect::make(w - 110, 30, 85, 15));
  rankingLabel->setTextColor(ui::Color::rgb255(153, 153, 153));
  rankingLabel->setFont(ui::Font::systemFont(10));
  rankingLabel->setTextAlignment(ui::TextAlignment::Right);
  rankingLabel->setBackgroundColor(ui::Color::clear());
  contentView()->addSubview(rankingLabel);

  upDowmImgView = std::make_shared<ui::ImageView>(ui::Rect::make(w - 22, 22, 12, 12));
  contentView()->addSubview(upDowmImgView);

  // A plain view in spite of its name, half a point high over the full width.
  lineLabel1 = std::make_shared<ui::View>(ui::Rect::make(0, 35, w, 0.5));
  lineLabel1->setBackgroundColor(ui::Color::rgb255(232, 232, 232));
  contentView()->addSubview(lineLabel1);
}
