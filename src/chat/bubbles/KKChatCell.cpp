/*
 * Holds what chat rows have in common: the time line, the head picture, the nickname with its
 * badge, the bubble's background and the delivery marks. setInfoDict fills them from a message and
 * branches on isMyself(), while refreshStatusPoint places and switches the delivery marks
 * separately. Taps and long presses go to the delegate and are dropped without one. Cells are
 * refilled for other messages, so each filling has to undo what the previous one left; the row
 * number and `chatId_` must be set before setInfoDict, which uses both.
 */
#include "chat/bubbles/KKChatCell.h"

#include "app/DateTimeManager.h"
#include "app/GameCommon.h"
#include "base/NumberText.h"
#include "base/Text.h"
#include "base/UserDefaults.h"
#include "chat/bubbles/KKChatCellDelegate.h"
#include "groups/GroupMemberInfoManager.h"
#include "media/MImageDownloader.h"
#include "media/UIButtonNetImage.h"
#include "net/ImageService.h"
#include "net/UserManager.h"
#include "ui/ActivityIndicatorView.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/LongPressGestureRecognizer.h"
#include "ui/Screen.h"

namespace {

constexpr auto kChatCellTouchUpInside = ui::ControlEvents::TouchUpInside;

}  // namespace

// The bubble skin load in progress; a new configuration cancels the last one.
struct KKChatCell::BubbleLoad {
  // Null until a download is started, and it stays null when the skin yields no URL, so both
  // pointers are tested before cancelling.
  std::shared_ptr<MImageDownloader::Load> load;
};

KKChatCell::KKChatCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
  const double width = ui::Screen::main().bounds().width();
  setAccessoryType(ui::TableViewCellAccessoryType::None);
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  setBackgroundColor(ui::Color::clear());

  senderAndTimeLabel_ = std::make_shared<ui::Label>(ui::Rect::make(10, 5, width - 20, 20));
  senderAndTimeLabel_->setTextAlignment(ui::TextAlignment::Center);
  senderAndTimeLabel_->setFont(ui::Font::systemFont(11));
  senderAndTimeLabel_->setTextColor(ui::Color::lightGray());
  contentView()->addSubview(senderAndTimeLabel_);

  headImgV_ = std::make_shared<ui::Button>();
  headImgV_->layer()->setCornerRadius(5);
  // Without clipping the picture would show its square corners beyond the rounded layer.
  headImgV_->setClipsToBounds(true);
  headImgV_->setUserInteractionEnabled(true);
  auto headPress = std::make_shared<ui::LongPressGestureRecognizer>();
  // The handlers on the subviews hold the bare cell pointer, so these views must not go on
  // delivering events after the cell is gone.
  headPress->addTarget([this](ui::GestureRecognizer& press) { headOnLongClick(press); });
  headImgV_->addGestureRecognizer(headPress);
  contentView()->addSubview(headImgV_);

  senderNickName_ = std::make_shared<ui::Label>(ui::Rect::make(60, 24, 100, 20));
  senderNickName_->setFont(ui::Font::systemFont(11));
  senderNickName_->setTextColor(ui::Color::lightGray());
  senderNickName_->setBackgroundColor(ui::Color::clear());
  contentView()->addSubview(senderNickName_);

  groupShipTypeIcon_ = std::make_shared<ui::ImageView>(ui::Rect::make(60, 29, 23.5, 10.5));
  groupShipTypeIcon_->setBackgroundColor(ui::Color::whiteColor());
  groupShipTypeIcon_->setHidden(true);
  contentView()->addSubview(groupShipTypeIcon_);

  bgImageView_ = std::make_shared<ui::Button>(ui::ButtonType::Custom);
  bgImageView_->setExclusiveTouch(true);
  bgImageView_->addTarget(
      this, "onClick", [this](ui::Control& bubble) { onClick(static_cast<ui::Button&>(bubble)); },
      kChatCellTouchUpInside);
  auto press = std::make_shared<ui::LongPressGestureRecognizer>();
  press->addTarget([this](ui::GestureRecognizer& recognizer) { onLongClick(recognizer); });
  bgImageView_->addGestureRecognizer(press);
  contentView()->addSubview(bgImageView_);

  // Gets no action here; setInfoDict attaches the resending when the message is the user's own.
  failImage_ = std::make_shared<ui::Button>();
  failImage_->setBackgroundImage(ui::Image::named("fail_bg"), ui::ControlState::Normal);
  failImage_->setExclusiveTouch(true);
  failImage_->setHidden(true);
  contentView()->addSubview(failImage_);

  statusLabel_ = std::make_shared<ui::Label>();
  statusLabel_->setTextColor(ui::Color::white(151.0 / 255.0));
  statusLabel_->setBackgroundColor(ui::Color::clear());
  statusLabel_->setFont(ui::Font::boldSystemFont(12));
  statusLabel_->setHidden(true);
  contentView()->addSubview(statusLabel_);

  activityView_ = std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorViewStyle::Gray);
  contentView()->addSubview(activityView_);
}

KKChatCell::~KKChatCell() {
  if (bubbleLoad_ && bubbleLoad_->load) bubbleLoad_->load->cancel();
}

// Shows the time line only if at least kTimeGap lies between this message and the one before; a
// message older than its predecessor gives a negative gap and no line.
void KKChatCell::setMsgTime(const std::string& time, const std::string& previousTime) {
  const int64_t now = base::integerValue(time);
  // The first ten digits of a 13-digit millisecond timestamp are its seconds: "1500000000123"
  // becomes 1500000000. `time` is not cut, so it has to be in seconds already.
  const int64_t before = base::integerValue(base::utf16SubstringTo(previousTime, 10));
  const bool shows = now - before >= kTimeGap;
  senderAndTimeLabel_->setHidden(!shows);
  if (shows) senderAndTimeLabel_->setText(getMessageTime(time));
}

std::string KKChatCell::getMessageTime(const std::string& time) {
  return DateTimeManager::singleton().compareMessageTime(base::Json(time), false);
}

// The payload is JSON text inside the message. Text that does not parse, or parses to something
// other than an object, yields an empty object, so callers can look up fields without a check of
// their own.
base::Json KKChatCell::payloadOf(const base::Json& message) const {
  if (auto parsed = base::parseJson(GameCommon::fieldText(message, "payload"));
      parsed && parsed->is_object()) {
    return std::move(*parsed);
  }
  return base::Json::object();
}

// Sets the bundled placeholder at once and replaces it when the skin arrives. The running load is
// cancelled first; otherwise the skin of the message shown before could land on a refilled cell.
// Both images are stretched with the same caps, which keep the corners undistorted while the
// bubble grows.
void KKChatCell::loadBubble(const std::string& skin, const char* placeholder, const char* suffix,
                            double leftCap, double topCap) {
  if (bubbleLoad_ && bubbleLoad_->load) bubbleLoad_->load->cancel();
  bubbleLoad_ = std::make_shared<BubbleLoad>();
  if (auto image = ui::Image::named(placeholder)) {
    bgImageView_->setBackgroundImage(image->stretchable(leftCap, topCap), ui::ControlState::Normal);
  }
  const ImageUrl url = ImageService::getImageUrl4(base::Json(skin + suffix));
  if (!url) return;
  // The download may finish after the cell is destroyed, so the callback holds the button weakly
  // instead of capturing the cell.
  std::weak_ptr<ui::Button> bubble = bgImageView_;
  bubbleLoad_->load = MImageDownloader::sharedDownloader().loadImage(
      *url, [bubble, leftCap, topCap](const std::shared_ptr<ui::Image>& image) {
        auto button = bubble.lock();
        if (!button || !image) return;  // a failed load leaves the placeholder
        button->setBackgroundImage(image->stretchable(leftCap, topCap), ui::ControlState::Normal);
      });
}

void KKChatCell::setInfoDict(const base::JsonRef& message) {
  message_ = message;
  // A null message reads as an empty object; the reference keeps the temporary alive to the end of
  // the function.
  const base::Json& row = message ? *message : base::Json::object();
  const std::string sender = GameCommon::fieldText(row, "sender");
  const std::string skin = GameCommon::fieldText(payloadOf(row), "bubble");
  if (isMyself()) {
    // The user's own bubble takes the "_r" skin with a left cap of 10, another user's the "_l"
    // skin with 15.
    loadBubble(skin, "bubble_norla_you.png", "_r@2x.png", 10, 22);
    const std::string me = base::UserDefaults::standard().stringForKey("MyUserId").value_or("");
    const base::Json user = UserManager::singleton().getUser(me);
    setHeadImgByMe(user.is_object() && user.contains("img") ? user["img"] : base::Json());
    senderNickName_->setHidden(true);
    groupShipTypeIcon_->setHidden(true);
    // Tags count from one: row 0 gets tag 1. moveToRow relies on this offset.
    failImage_->setTag(rowNumber() + 1);
    failImage_->addTarget(
        this, "resendMsgClick",
        [this](ui::Control& button) { resendMsgClick(static_cast<ui::Button&>(button)); },
        kChatCellTouchUpInside);
    // The delivery marks are left alone here; setViewState decides on them from the message's
    // status.
    return;
  }
  loadBubble(skin, "bubble_norla_sender.png", "_l@2x.png", 15, 22);
  const base::Json info = getUserInfo(sender);
  // getUserInfo sets `img` on both of its paths, so this lookup always finds the key.
  setHeadImgByChatUser(info["img"]);
  if (isChatType() == "normal") {
    senderNickName_->setHidden(true);
    groupShipTypeIcon_->setHidden(true);
  } else if (isChatType() == "group") {
    senderNickName_->setHidden(false);
    senderNickName_->setText(GameCommon::fieldText(info, "nickname"));
    // The badge follows the member record the group keeps, never what the sender wrote into
    // his own payload.
    const std::string role = GameCommon::fieldText(info, "type");
    // The badge spans 60 to 83.5, so a name beside it starts at 87; without a badge the name moves
    // back to 60. The frame is set on each filling because the last message may have had the other
    // layout.
    double x = 60;
    if (role == "0" || role == "1") {
      groupShipTypeIcon_->setHidden(false);
      groupShipTypeIcon_->setImage(ui::Image::named(role == "0" ? "ImQUNZhu" : "ImGuanLI"));
      x = 87;
    } else {
      groupShipTypeIcon_->setHidden(true);
    }
    senderNickName_->setFrame(ui::Rect::make(x, 24, 100, 20));
  }
  // A reused cell may still carry the failed mark or spinner of one of the user's own messages.
  hideDeliveryState();
}

void KKChatCell::hideDeliveryState() {
  statusLabel_->setHidden(true);
  failImage_->setHidden(true);
  activityView_->stopAnimating();
}

// Gathers picture and name from the user record in one-to-one and team chats, and otherwise from
// the member record of the group `chatId_`. Only the group path adds `type`, which the badge in
// setInfoDict depends on.
base::Json KKChatCell::getUserInfo(const std::string& userId) const {
  base::Json info = base::Json::object();
  if (isChatType() == "normal" || isTeamChat()) {
    const base::Json user = UserManager::singleton().getUser(userId);
    info["img"] = GameCommon::fieldText(user, "img");
    info["nickname"] = GameCommon::fieldText(user, "nickname");
    return info;
  }
  const base::Json member = GroupMemberInfoManager::singleton().getGroupMemberInfo(userId, chatId_);
  // The first non-empty name wins: an empty alias with a groupNickName of "Tank" gives "Tank",
  // whatever the nickname says.
  std::string name = GameCommon::fieldText(member, "alias");
  if (name.empty()) name = GameCommon::fieldText(member, "groupNickName");
  if (name.empty()) name = GameCommon::fieldText(member, "nickname");
  info["img"] = GameCommon::fieldText(member, "img");
  info["nickname"] = name;
  info["type"] = GameCommon::fieldText(member, "type");
  return info;
}

void KKChatCell::refreshStatusPoint(const std::string& status, double x, double y) {
  setViewPoint(x, y);
  setViewState(status);
}

// Centres all three marks on one point: x = 100, y = 50 gives a 24-point square from 88, 38. They
// can share the spot because setViewState shows at most one of them.
void KKChatCell::setViewPoint(double x, double y) {
  const ui::Rect frame = ui::Rect::make(x - 12, y - 12, 24, 24);
  failImage_->setFrame(frame);
  statusLabel_->setFrame(frame);
  activityView_->setCenter(ui::Point{x, y});
}

void KKChatCell::setViewState(const std::string& status) {
  // Only the user's own messages have a delivery state; another user's message never shows one,
  // whatever status its row comes to hold.
  if (!isMyself()) {
    hideDeliveryState();
    return;
  }
  // The three groups do not overlap, and a status outside them hides every mark, which also clears
  // what an earlier status left.
  const bool failed = status == "0" || status == "8";
  const bool running = status == "2" || status == "9";
  const bool shown = status == "3" || status == "4";
  failImage_->setHidden(!failed);
  statusLabel_->setHidden(!shown);
  if (shown) {
    const bool oneToOne = isChatType() == "normal";
    // Outside a one-to-one chat the label is unhidden with an empty text, so nothing is seen and
    // the wording of an earlier message is overwritten.
    statusLabel_->setText(!oneToOne ? "" : status == "3" ? "送达" : "已读");
  }
  if (running) {
    activityView_->startAnimating();
  } else {
    activityView_->stopAnimating();
  }
}

// Serves both sides: the 40-point picture keeps 10 points from its screen edge, so on a width of
// 320 the user's own starts at 270 and another's at 10.
void KKChatCell::placeHead(const base::Json& imgList, bool mine) {
  const double width = ui::Screen::main().bounds().width();
  headImgV_->setFrame(ui::Rect::make(mine ? width - 50 : 10, 25, 40, 40));
  UIButtonNetImage::setImageWithURL(*headImgV_, ImageService::getImageStr(imgList, 60),
                                    ui::ControlState::Normal, ui::Image::named("people_man.png"));
  // A reused cell may have changed sides. Without this removal a tap would also report the other
  // side's click. The action names are the keys, so they must match those given to addTarget.
  headImgV_->removeTarget(this, mine ? "chatUserHeadImgClicked" : "myHeadImgClicked",
                          kChatCellTouchUpInside);
  if (mine) {
    headImgV_->addTarget(
        this, "myHeadImgClicked",
        [this](ui::Control& head) { myHeadImgClicked(static_cast<ui::Button&>(head)); },
        kChatCellTouchUpInside);
  } else {
    headImgV_->addTarget(
        this, "chatUserHeadImgClicked",
        [this](ui::Control& head) { chatUserHeadImgClicked(static_cast<ui::Button&>(head)); },
        kChatCellTouchUpInside);
  }
}

void KKChatCell::setHeadImgByMe(const base::Json& imgList) { placeHead(imgList, true); }

void KKChatCell::setHeadImgByChatUser(const base::Json& imgList) { placeHead(imgList, false); }

void KKChatCell::onClick(ui::Button& bubble) {
  if (myChatCellDelegate_) myChatCellDelegate_->onCellBgClick(bubble);
}

void KKChatCell::onLongClick(ui::GestureRecognizer& press) {
  // The recogniser calls back on every change of state; taking only Began reports one press once,
  // not again when the finger moves or lifts.
  if (press.state() != ui::GestureRecognizerState::Began) return;
  if (myChatCellDelegate_) myChatCellDelegate_->onCellBgLongClick(*this);
}

void KKChatCell::headOnLongClick(ui::GestureRecognizer& press) {
  // A long press on the user's own picture does nothing. For another user's the message goes
  // along, as an empty object if the cell holds none.
  if (press.state() != ui::GestureRecognizerState::Began || isMyself()) return;
  if (myChatCellDelegate_) {
    myChatCellDelegate_->headOnLongClick(*this, message_ ? *message_ : base::Json::object());
  }
}

void KKChatCell::resendMsgClick(ui::Button&) {
  if (myChatCellDelegate_) myChatCellDelegate_->onResendMessage(*this);
}

void KKChatCell::myHeadImgClicked(ui::Button&) {
  if (myChatCellDelegate_) myChatCellDelegate_->myHeadImgClicked(*this);
}

void KKChatCell::chatUserHeadImgClicked(ui::Button&) {
  if (myChatCellDelegate_) myChatCellDelegate_->chatUserHeadImgClicked(*this);
}

// Renumbers a filled cell whose position in the list has changed, without filling it again. From
// row 4 to 6, tags of 5 become 7; a view with a different tag was not marked for the old row and
// keeps its own.
void KKChatCell::moveToRow(int64_t row) {
  const int64_t from = rowNumber_;
  if (row == from) return;
  rowNumber_ = row;
  // The bubble and the failed mark hold the row + 1, as the fillings set them.
  if (bgImageView_ && bgImageView_->tag() == from + 1) bgImageView_->setTag(row + 1);
  if (failImage_ && failImage_->tag() == from + 1) failImage_->setTag(row + 1);
  // Comes last, with the old row as argument, so that `rowNumber_` already holds the new one and
  // both are at hand.
  retagRow(from);
}
