/*
 * Shows a fixed caption between two thin rules as a row of the chat table. The constructor places
 * the label and rules once from the screen width, and setInfoDict then stores the message and
 * hides the parts inherited from KKChatCell. It does not run the base setInfoDict, so the usual
 * filling of a message row is skipped.
 */
#include "chat/screen/KKHistoryMsgCell.h"

#include "ui/ActivityIndicatorView.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"

KKHistoryMsgCell::KKHistoryMsgCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : KKChatCell(style, std::move(reuseIdentifier)) {
  const double width = ui::Screen::main().bounds().width();
  // On a 320 wide screen each rule is 105 long: the left one spans 5 to 110, the label 110 to 210
  // and the right one 215 to 320.
  const double side = (width - 100) / 2 - 5;
  msgLable_ = std::make_shared<ui::Label>(ui::Rect::make((width - 100) / 2, 2, 100, 20));
  msgLable_->setBackgroundColor(ui::Color::clear());
  msgLable_->setTextColor(ui::Color::gray());
  msgLable_->setFont(ui::Font::systemFont(10));
  msgLable_->setTextAlignment(ui::TextAlignment::Center);
  contentView()->addSubview(msgLable_);
  lineImage1_ = std::make_shared<ui::ImageView>(ui::Image::named("chat_line_left"));
  lineImage1_->setFrame(ui::Rect::make(5, 10, side, 1));
  contentView()->addSubview(lineImage1_);
  lineImage2_ = std::make_shared<ui::ImageView>(ui::Image::named("chat_line_right"));
  lineImage2_->setFrame(ui::Rect::make(width - side, 10, side, 1));
  contentView()->addSubview(lineImage2_);
  setBackgroundColor(ui::Color::clear());
}

KKHistoryMsgCell::~KKHistoryMsgCell() = default;

void KKHistoryMsgCell::setInfoDict(const base::JsonRef& message) {
  setMessageDictionary(message);
  senderAndTimeLabel()->setHidden(true);
  headImgV()->setHidden(true);
  failImage()->setHidden(true);
  statusLabel()->setHidden(true);
  senderNickName()->setHidden(true);
  groupShipTypeIcon()->setHidden(true);
  bgImageView()->setHidden(true);
  activityView()->stopAnimating();
  msgLable_->setText("以上是历史消息");
}
