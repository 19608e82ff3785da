/*
 * Builds a list row once, at construction, from fixed frames and the main screen's width, and
 * leaves its texts and picture to be filled from outside. Taps on the head image go to myDelegate,
 * and the unread count goes to the badge.
 */
#include "accounts/RSSChannelCell.h"

#include "ui/Font.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/Screen.h"
#include "widgets/MsgNotifityView.h"

RSSChannelCell::RSSChannelCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
  setupSubViewAndAddToSuperView();
}

void RSSChannelCell::setupSubViewAndAddToSuperView() {
  const double w = ui::Screen::main().size().width;
  headImageV = std::make_shared<ui::ImageView>(ui::Rect::make(10, 12.5, 45, 45));
  headImageV->layer()->setCornerRadius(5);
  headImageV->setClipsToBounds(true);
  headImageV->setUserInteractionEnabled(true);
  headImageV->addGestureRecognizer(
      std::make_shared<ui::TapGestureRecognizer>([this](ui::GestureRecognizer&) { didHeadImage(); }));
  contentView()->addSubview(headImageV);

  // Added after the head image so that it lies over its upper right corner: the image ends at x
  // 55, the badge covers 42 to 64.
  dotV = std::make_shared<MsgNotifityView>(ui::Rect::make(42, 8, 22, 18));
  contentView()->addSubview(dotV);

  nameLabel = std::make_shared<ui::Label>(ui::Rect::make(65, 11, 170, 20));
  nameLabel->setFont(ui::Font::named("Helvetica-Bold", 15));
  contentView()->addSubview(nameLabel);

  // Leaves 10 free at the right: on a width of 320 the label is 245 wide and ends at 310.
  contentLabel = std::make_shared<ui::Label>(ui::Rect::make(65, 29, w - 75, 40));
  contentLabel->setFont(ui::Font::systemFont(14));
  contentLabel->setTextColor(ui::Color::gray());
  contentView()->addSubview(contentLabel);

  timeLabel = std::make_shared<ui::Label>(ui::Rect::make(w - 110, 8, 100, 20));
  timeLabel->setTextAlignment(ui::TextAlignment::Right);
  timeLabel->setFont(ui::Font::systemFont(13));
  timeLabel->setTextColor(ui::Color::gray());
  timeLabel->setAdjustsFontSizeToFitWidth(true);
  contentView()->addSubview(timeLabel);

  // Assumes a row about 70 high, which also centres the image: 12.5 + 45 + 12.5.
  lineLabel1 = std::make_shared<ui::View>(ui::Rect::make(0, 70, w, 0.5));
  lineLabel1->setBackgroundColor(ui::Color::rgb255(232, 232, 232));
  contentView()->addSubview(lineLabel1);
}

void RSSChannelCell::setMsgUnreadCount(int64_t count, bool isSimple) {
  if (isSimple)
    dotV->setMsgCount(count, true);
  else
    dotV->setMsgCount(count);
}

void RSSChannelCell::didHeadImage() {
  // Passes the cell itself so that the delegate can tell which row was tapped; without a delegate
  // the tap does nothing.
  if (myDelegate) myDelegate->clickHeadImage(*this);
}
