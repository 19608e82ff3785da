/*
 * Builds an article card once, in the constructor, and leaves its texts and pictures, apart from
 * "阅读全文", to whoever fills the cell. All frames are fixed numbers combined with the screen width,
 * and useListLayout swaps them for a second set. A tap on the card runs through toViewNews to the
 * delegate.
 */
#include "accounts/RSSListCell.h"

#include "accounts/RSSListCellDetegate.h"
#include "app/GameCommon.h"
#include "ui/Font.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/Screen.h"

RSSListCell::RSSListCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
  const double w = ui::Screen::main().size().width;
  const ui::Color grey = ui::Color::rgb255(153, 153, 153);
  setBackgroundColor(ui::Color::rgb255(243, 243, 243));
  contentView()->setBackgroundColor(ui::Color::rgb255(243, 243, 243));

  topTimeLabel = std::make_shared<ui::Label>(ui::Rect::make(w / 2 - 75, 0, 150, 20));
  topTimeLabel->setTextAlignment(ui::TextAlignment::Center);
  topTimeLabel->setFont(ui::Font::boldSystemFont(12));
  topTimeLabel->setTextColor(grey);
  topTimeLabel->setBackgroundColor(ui::Color::clear());
  contentView()->addSubview(topTimeLabel);

  // Views added to the card use the card's own coordinates. At a screen width of 320 the card is
  // 290 wide and its contents 270, which leaves 10 on either side.
  topImageView = std::make_shared<ui::ImageView>(ui::Rect::make(15, 20, w - 30, 282.5));
  topImageView->setBackgroundColor(ui::Color::whiteColor());
  topImageView->layer()->setCornerRadius(8);
  topImageView->setClipsToBounds(true);
  topImageView->layer()->setBorderWidth(1);
  topImageView->layer()->setBorderColor(GameCommon::colorWithHexString("#E8E8E8"));
  topImageView->setUserInteractionEnabled(true);
  // The recognizer sits on the card alone, so touching the time line above does not open the
  // article. It holds the cell by bare pointer, so topImageView must not stay in use after the
  // cell.
  topImageView->addGestureRecognizer(
      std::make_shared<ui::TapGestureRecognizer>([this](ui::GestureRecognizer&) { toViewNews(); }));
  contentView()->addSubview(topImageView);

  titleLB = std::make_shared<ui::Label>(ui::Rect::make(10, 7, w - 50, 30));
  titleLB->setFont(ui::Font::boldSystemFont(17));
  topImageView->addSubview(titleLB);
  timeLB = std::make_shared<ui::Label>(ui::Rect::make(10, 34, w - 50, 20));
  timeLB->setFont(ui::Font::systemFont(13));
  timeLB->setTextColor(grey);
  topImageView->addSubview(timeLB);
  topImage = std::make_shared<ui::ImageView>(ui::Rect::make(10, 58, w - 50, 150));
  topImageView->addSubview(topImage);
  describLB = std::make_shared<ui::Label>(ui::Rect::make(10, 214, w - 50, 40));
  describLB->setFont(ui::Font::systemFont(13));
  describLB->setTextColor(grey);
  describLB->setNumberOfLines(0);
  topImageView->addSubview(describLB);
  readLB = std::make_shared<ui::Label>(ui::Rect::make(10, 254, 70, 20));
  readLB->setFont(ui::Font::boldSystemFont(13));
  readLB->setText("阅读全文");
  topImageView->addSubview(readLB);
}

// Hiding timeLB frees a line, so picture, summary and read label each move up by 20, the picture
// from 58 to 38. The card now ends at 30 + 259.5 = 289.5, just inside the 290 of
// RSSChannelListController::kCardHeight. Nothing here restores the first layout, so cells of both
// layouts must not share a reuse identifier.
void RSSListCell::useListLayout() {
  const double w = ui::Screen::main().size().width;
  topTimeLabel->setFrame(ui::Rect::make(w / 2 - 75, 5, 150, 20));
  topImageView->setFrame(ui::Rect::make(15, 30, w - 30, 259.5));
  timeLB->setHidden(true);
  topImage->setFrame(ui::Rect::make(10, 38, w - 50, 150));
  describLB->setFrame(ui::Rect::make(10, 194, w - 50, 40));
  readLB->setFrame(ui::Rect::make(10, 234, 70, 20));
}

// Without a delegate a tap does nothing. The delegate is a bare pointer, so whoever sets it must
// outlive the cell or clear it.
void RSSListCell::toViewNews() {
  if (delegate) delegate->didCellActionWith(*this);
}
