/*
 * Shows a row as one centred text under its time, and lays out a thin rule on each side of the
 * time. setInfoDict does not run the base class's version: it stores the message itself and hides
 * the head, name, bubble and status views that the other kinds use. It measures the time label as
 * it stands, so that label needs its text by then. setMsgTime passes the times to the base class
 * and then hides both rules.
 */
#include "chat/screen/KKSystemMsgCell.h"

#include <limits>

#include "app/GameCommon.h"
#include "app/UILabelStringFrame.h"
#include "ui/ActivityIndicatorView.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/Screen.h"

KKSystemMsgCell::KKSystemMsgCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : KKChatCell(style, std::move(reuseIdentifier)) {
  msgLable_ = std::make_shared<ui::Label>();
  msgLable_->setBackgroundColor(ui::Color::white(100.0 / 255.0, 0.3));
  msgLable_->setTextColor(ui::Color::whiteColor());
  msgLable_->setFont(ui::Font::systemFont(10));
  msgLable_->setTextAlignment(ui::TextAlignment::Center);
  msgLable_->layer()->setCornerRadius(3);
  msgLable_->setClipsToBounds(true);
  msgLable_->setNumberOfLines(0);
  contentView()->addSubview(msgLable_);
  lineImage1_ = std::make_shared<ui::ImageView>(ui::Image::named("chat_line_left"));
  // Both rules start out placed for a 320 point screen, 5 points from either edge; setInfoDict
  // replaces these frames with ones that follow the real width.
  lineImage1_->setFrame(ui::Rect::make(5, 10, 90, 1));
  contentView()->addSubview(lineImage1_);
  lineImage2_ = std::make_shared<ui::ImageView>(ui::Image::named("chat_line_right"));
  lineImage2_->setFrame(ui::Rect::make(225, 10, 90, 1));
  contentView()->addSubview(lineImage2_);
  setBackgroundColor(ui::Color::clear());
}

KKSystemMsgCell::~KKSystemMsgCell() = default;

void KKSystemMsgCell::setInfoDict(const base::JsonRef& message) {
  setMessageDictionary(message);
  headImgV()->setHidden(true);
  failImage()->setHidden(true);
  statusLabel()->setHidden(true);
  senderNickName()->setHidden(true);
  groupShipTypeIcon()->setHidden(true);
  bgImageView()->setHidden(true);
  activityView()->stopAnimating();
  msgLable_->setText(message ? GameCommon::fieldText(*message, "msg") : std::string());
  const double width = ui::Screen::main().bounds().width();
  // The text wraps at 200 points and may grow to any height. The measure reads the label itself,
  // so the new text has to be set first.
  const ui::Size text = UILabelStringFrame::boundingRectWithSize(
      *msgLable_, ui::Size{200, std::numeric_limits<double>::max()});
  const ui::Size time = UILabelStringFrame::boundingRectWithSize(*senderAndTimeLabel(), ui::Size{100, 20});
  senderAndTimeLabel()->setFrame(ui::Rect::make((width - time.width) / 2, 2, time.width, time.height));
  // On a 320 point screen a time 60 wide starts at 130 and the rules are 120 long: the left one
  // runs from 5 to 125, the right one from 195 to 315.
  const double rule = (width - time.width) / 2 - 10;
  lineImage1_->setFrame(ui::Rect::make(5, 10, rule, 1));
  lineImage2_->setFrame(ui::Rect::make(senderAndTimeLabel()->frame().origin.x + time.width + 5, 10, rule, 1));
  msgLable_->setFrame(ui::Rect::make((width - text.width) / 2, 22, text.width + 5, text.height + 2));
}

void KKSystemMsgCell::setMsgTime(const std::string& time, const std::string& previousTime) {
  KKChatCell::setMsgTime(time, previousTime);
  lineImage1_->setHidden(true);
  lineImage2_->setHidden(true);
}
