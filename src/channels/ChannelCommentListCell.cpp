/*
 * Draws one comment from its JSON record and passes taps on the head and long presses on the row
 * to the delegate. The constructor creates the views with fixed places, and setContentMessage then
 * fills them and moves the text and the separator to fit the text's height. That layout has to
 * agree with the row height the list screen computes from commentText, so the font, the width and
 * the offsets belong together.
 */
#include "channels/ChannelCommentListCell.h"

#include "app/DateTimeManager.h"
#include "app/GameCommon.h"
#include "media/UIButtonNetImage.h"
#include "messages/views/UILabelPBEmojiLabel.h"
#include "net/ImageService.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/LongPressGestureRecognizer.h"
#include "ui/Screen.h"
#include "ui/TextLayout.h"

namespace {

// Gives an empty object when the user is missing or not an object, so callers can read fields from
// the result without checking it.
base::Json commentCellUser(const base::Json& message, const char* key) {
  return message.is_object() && message.contains(key) && message[key].is_object() ? message[key] : base::Json::object();
}

// The alias wins over the nickname; the nickname is used only when the alias is empty.
std::string commentCellName(const base::Json& user) {
  const std::string alias = GameCommon::fieldText(user, "alias");
  return GameCommon::isEmtity(alias) ? GameCommon::fieldText(user, "nickname") : alias;
}

}  // namespace

ChannelCommentListCell::ChannelCommentListCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
  const double W = ui::Screen::main().bounds().width();
  headImageV_ = std::make_shared<ui::Button>(ui::Rect::make(10, 10, 40, 40));
  headImageV_->layer()->setCornerRadius(5);
  headImageV_->setClipsToBounds(true);
  headImageV_->addTarget([this](ui::Control&) { headButtonClick(); }, ui::ControlEvents::TouchUpInside);
  contentView()->addSubview(headImageV_);
  nickNameLabel_ = std::make_shared<ui::Label>(ui::Rect::make(60, 10, 100, 15));
  nickNameLabel_->setFont(ui::Font::boldSystemFont(13));
  nickNameLabel_->setTextColor(ui::Color::rgb255(69, 92, 168));
  contentView()->addSubview(nickNameLabel_);
  timeLabel_ = std::make_shared<ui::Label>(ui::Rect::make(W - 110, 10, 100, 15));
  timeLabel_->setFont(ui::Font::systemFont(11));
  timeLabel_->setTextColor(ui::Color::gray());
  timeLabel_->setTextAlignment(ui::TextAlignment::Right);
  contentView()->addSubview(timeLabel_);
  // The height stays 0 until setContentMessage measures the text. Zero lines means no limit, so a
  // long comment wraps instead of being cut.
  commentLabel_ = std::make_shared<ui::LinkTextLabel>(ui::Rect::make(60, 29, W - 80, 0));
  commentLabel_->setFont(ui::Font::systemFont(13));
  commentLabel_->setTextColor(ui::Color::darkGray());
  commentLabel_->setNumberOfLines(0);
  // The row takes none of its links' taps: they are drawn as links, and a tap on one is a tap on
  // the row, which answers the comment.
  contentView()->addSubview(commentLabel_);
  lineView_ = std::make_shared<ui::View>(ui::Rect::make(0, 60, W, 0.5));
  lineView_->setBackgroundColor(ui::Color::rgb255(232, 232, 232));
  contentView()->addSubview(lineView_);
  auto press = std::make_shared<ui::LongPressGestureRecognizer>([this](ui::GestureRecognizer& r) { longPress(r); });
  // Makes gestureRecognizerShouldRecognizeSimultaneously apply to this press.
  press->setDelegate(this);
  addGestureRecognizer(press);
}

// The mere presence of "destUser" makes a record a reply. The list screen measures this same
// string, so a change here changes the row heights with it.
std::string ChannelCommentListCell::commentText(const base::Json& message) {
  const std::string body = GameCommon::fieldText(message, "body");
  if (message.is_object() && message.contains("destUser"))
    return "回复 " + commentCellName(commentCellUser(message, "destUser")) + ":" + body;
  return body;
}

void ChannelCommentListCell::setContentMessage(const base::Json& message) {
  const base::Json user = commentCellUser(message, "commentUser");
  const std::string cTime = GameCommon::fieldText(message, "cTime");
  // A ready-made "cTime" is shown as it is; only without one is the time worked out from
  // "updateDate".
  timeLabel_->setText(!GameCommon::isEmtity(cTime)
                          ? cTime
                          : DateTimeManager::singleton().compareDynamicTime(GameCommon::fieldText(message, "updateDate")));
  const auto placeholder = GameCommon::headPlaceholderImage(GameCommon::fieldText(user, "gender"));
  // Set before the download starts, so a reused row doesn't go on showing the previous author's
  // head.
  headImageV_->setImage(placeholder, ui::ControlState::Normal);
  UIButtonNetImage::setImageWithURL(*headImageV_, ImageService::getImageStr(GameCommon::fieldText(user, "img"), 80),
                                    ui::ControlState::Normal, placeholder);
  nickNameLabel_->setText(commentCellName(user));
  commentLabel_->setText(UILabelPBEmojiLabel::getStr(commentText(message)));
  const double W = ui::Screen::main().bounds().width();
  const double height = commentLabel_->sizeThatFits(ui::Size{W - 80, ui::TextLayout::kUnlimited}).height;
  commentLabel_->setFrame(ui::Rect::make(60, 29, W - 80, height));
  const double bottom = 29 + height;
  // The line sits 10 points under the text but never above 60, which clears the head that ends at
  // 50. Text 16 high ends at 45, so the line is at 60; text 32 high ends at 61, so it is at 71.
  lineView_->setFrame(ui::Rect::make(0, bottom > 50 ? bottom + 10 : 60, W, 0.5));
}

void ChannelCommentListCell::headButtonClick() {
  if (delegate) delegate->userHeadOnClick(*this);
}

void ChannelCommentListCell::longPress(ui::GestureRecognizer& recognizer) {
  // A long press goes through several states; reacting to Began alone gives one call for each
  // press.
  if (recognizer.state() == ui::GestureRecognizerState::Began && delegate) delegate->commentOnLongClick(*this);
}
