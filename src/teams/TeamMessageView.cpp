/*
 * Draws the current team's bar from the dictionary given to setTeamInfo, and redraws its first
 * line when a notification brings a chat line or a member change for that team's group. That
 * dictionary decides the role, the group that messages are matched against and the keys of the
 * stored flags, so chat and member messages that come before it are ignored. Countdown ticks and
 * request answers reach the bar through weak pointers, which needs the bar to be owned by a
 * shared_ptr. The go-online button and the offline alert end in the same request.
 */
#include "teams/TeamMessageView.h"

#include "app/Custom_tabbar.h"
#include "app/GameCommon.h"
#include "app/Teamlimit.h"
#include "base/NotificationCenter.h"
#include "base/NumberText.h"
#include "base/Queue.h"
#include "base/UserDefaults.h"
#include "app/ChatRoomTimer.h"
#include "net/RequestCode.h"
#include "net/RequestForResultManager.h"
#include "net/UserManager.h"
#include "store/DataStoreManager.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/Screen.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

namespace {

constexpr double kTeamBarAlpha = 0.87;

ui::Color teamBarReadColor() { return ui::Color::rgb255(0, 185, 248, kTeamBarAlpha); }
ui::Color teamBarUnreadColor() { return ui::Color::rgb255(138, 227, 149, kTeamBarAlpha); }

std::string teamBarUid() { return GameCommon::myUserId(); }

// Room and user both go into the key: room "12" for user "7" gives "teamAvailable_12_7", so a
// second account on the same device does not inherit the first one's dissolved or removed mark.
std::string teamBarAvailableKey(const std::string& roomId) {
  return "teamAvailable_" + roomId + "_" + teamBarUid();
}

// Keyed by the chat group, not by the room as the key above is. True means the newest line counts
// as read; this class itself only ever writes false.
std::string teamBarReadKey(const std::string& groupId) {
  return "readAllTeamMessage_" + groupId + "_" + teamBarUid();
}

// The name a team line goes under: the user cache's, else the one kept of him as a member of the
// team, else the one the line carries of the member it is about (a member change names him before
// the user cache has met him).
std::string teamBarNickname(const std::string& userId, const std::string& groupId,
                            const base::Json& member) {
  std::string name = GameCommon::fieldText(UserManager::singleton().getUser(userId), "nickname");
  if (name.empty() && !GameCommon::isEmtity(userId) && !GameCommon::isEmtity(groupId))
    name = GameCommon::fieldText(DataStoreManager::getMemberInfo(groupId, userId), "nickname");
  if (name.empty() && GameCommon::fieldText(member, "userid") == userId)
    name = GameCommon::fieldText(member, "nickname");
  return name;
}

// Member changes and a dissolved team come from the server; the member they are about is in the
// payload.
bool isTeamChange(const std::string& msgType) {
  return msgType == "teamMemberChange" || msgType == "disbandTeam";
}

// The payload is JSON text inside the message. Text that does not parse, or parses to something
// other than a dictionary, becomes an empty dictionary, so callers read fields without checking
// first.
base::Json teamBarPayload(const base::Json& message) {
  const auto parsed = base::parseJson(GameCommon::fieldText(message, "payload"));
  return parsed && parsed->is_object() ? *parsed : base::Json::object();
}

}  // namespace

TeamMessageView::TeamMessageView(const ui::Rect& frame) : BaseView(frame) {
  // Sizes are drawn for a screen 375 wide and scaled from there: at a width of 750, k is 2 and the
  // corner radius 6.
  const double k = ui::Screen::main().bounds().width() / 375;
  setBackgroundColor(teamBarReadColor());
  layer()->setCornerRadius(3 * k);
  setClipsToBounds(true);

  // Covers the whole bar and is added first, so the leave and go-online buttons added later lie
  // above it and take their own taps.
  inButton_ = std::make_shared<ui::Button>(bounds());
  inButton_->addTarget([this](ui::Control&) { inBtnAction(); }, ui::ControlEvents::TouchUpInside);
  addSubview(inButton_);

  const double W = frame.width();
  const double H = frame.height();
  nameLabel_ = std::make_shared<ui::Label>(ui::Rect::make(10 * k, 6 * k, W - 20 * k, H / 2 - 6 * k));
  nameLabel_->setFont(ui::Font::systemFont(16 * k));
  nameLabel_->setTextColor(ui::Color::whiteColor());
  nameLabel_->setNumberOfLines(1);
  addSubview(nameLabel_);
  timeLabel_ = std::make_shared<ui::Label>(ui::Rect::make(10 * k, H / 2, W * 0.55, H / 2 - 6 * k));
  timeLabel_->setFont(ui::Font::systemFont(14 * k));
  timeLabel_->setTextColor(ui::Color::whiteColor());
  addSubview(timeLabel_);

  // The two buttons are placed from the right edge. With k = 1 and W = 355 the leave button starts
  // at 305 and the go-online button at 255, ending at 299, while the time label ends near 205.
  const double buttonW = 44 * k;
  outButton_ = std::make_shared<ui::Button>(
      ui::Rect::make(W - buttonW - 6 * k, H / 2, buttonW, H / 2 - 6 * k));
  outButton_->titleLabel()->setFont(ui::Font::systemFont(14 * k));
  outButton_->setTitleColor(ui::Color::whiteColor(), ui::ControlState::Normal);
  outButton_->addTarget([this](ui::Control&) { okBtnAction(); }, ui::ControlEvents::TouchUpInside);
  addSubview(outButton_);
  shangxianButton_ = std::make_shared<ui::Button>(
      ui::Rect::make(W - 2 * buttonW - 12 * k, H / 2, buttonW, H / 2 - 6 * k));
  shangxianButton_->setTitle("上线", ui::ControlState::Normal);
  shangxianButton_->titleLabel()->setFont(ui::Font::systemFont(14 * k));
  shangxianButton_->setTitleColor(ui::Color::rgb255(255, 255, 23), ui::ControlState::Normal);
  shangxianButton_->addTarget([this](ui::Control&) { shangxianBtnAction(); },
                              ui::ControlEvents::TouchUpInside);
  shangxianButton_->setHidden(true);
  addSubview(shangxianButton_);

  timer_ = std::make_unique<ChatRoomTimer>();
  // Without a key window the bar hosts the overlay itself; the destructor tells the two cases
  // apart.
  ui::View* host = ui::Window::keyWindow();
  if (!host) host = this;
  auto overlay = std::make_shared<ui::ProgressHUD>(*host);
  overlay->setLabelText("请稍等");
  host->addSubview(overlay);
  setHud(overlay);

  auto& center = base::NotificationCenter::defaultCenter();
  // The observers capture a bare this, so the destructor has to remove them before the bar's
  // memory goes.
  center.addObserver(this, "newMessageReceived", nullptr,
                     [this](const base::Notification& note) { newMesgReceived(note.userInfo); });
  center.addObserver(this, "my_groupchatmsg", nullptr, [this](const base::Notification& note) {
    teamChatMessageNotification(note.userInfo);
  });
  center.removeObserver(this, "teamTopTipMessage");
  center.addObserver(this, "teamTopTipMessage", nullptr, [this](const base::Notification& note) {
    // This notification carries its message in the object pointer, not in userInfo like the two
    // above. The cast is unchecked, so the poster must pass a base::Json; a null pointer becomes a
    // null value, whose payload reads as empty.
    teamTopTipMessageNotification(note.object ? *static_cast<const base::Json*>(note.object)
                                              : base::Json());
  });
}

TeamMessageView::~TeamMessageView() {
  timer_->setDelegate(nullptr);
  base::NotificationCenter::defaultCenter().removeObserver(this);
  // An overlay placed in a window is held by that window and would stay on screen after the bar is
  // gone. One hosted by the bar itself needs no removal.
  if (hud() && hud()->superview() && hud()->superview() != this) hud()->removeFromSuperview();
}

void TeamMessageView::showWaitOverlay() {
  if (!hud()) return;
  // The overlay was put in the window that was key when the bar was made, which may have been an
  // alert's or a sheet's window that is gone since: it shows over the bar's own window.
  ui::Window* shown = window();
  // A bar that is in no window shows no overlay; the caller's request is sent all the same.
  if (!shown) return;
  if (hud()->window() != shown) {
    hud()->removeFromSuperview();
    shown->addSubview(hud());
  }
  hud()->show(true);
}

std::shared_ptr<TeamMessageView> TeamMessageView::self() {
  return std::static_pointer_cast<TeamMessageView>(shared_from_this());
}

// Read from the dictionary on each call, so the look and the countdown follow the latest
// setTeamInfo.
int64_t TeamMessageView::role() const {
  return base::integerValue(GameCommon::fieldText(teamInfo_, "teamUserShipType"));
}

void TeamMessageView::readLook(int64_t role, const std::string& roomName) {
  setBackgroundColor(teamBarReadColor());
  nameLabel_->setText((role == 0 ? std::string("已创建") : std::string("已加入")) + ":" + roomName);
}

void TeamMessageView::unreadLook(const std::string& sender, const std::string& line,
                                 const base::Json& member) {
  setBackgroundColor(teamBarUnreadColor());
  nameLabel_->setText(teamBarNickname(sender, GameCommon::fieldText(teamInfo_, "groupId"), member) + ":" +
                      line);
}

void TeamMessageView::setTeamInfo(const base::Json& teamInfo) {
  // Has to come first: role() and unreadLook() read the member, not the argument.
  teamInfo_ = teamInfo;
  const std::string roomName = GameCommon::fieldText(teamInfo_, "roomName");
  const std::string groupId = GameCommon::fieldText(teamInfo_, "groupId");
  const std::string roomId = GameCommon::fieldText(teamInfo_, "roomId");
  const int64_t myRole = role();
  auto& defaults = base::UserDefaults::standard();
  // Restores the mark that newMesgReceived stored, so a dissolved team or a removal is still known
  // to a bar made later.
  available_ = defaults.integerForKey(teamBarAvailableKey(roomId));

  const base::Json newest = DataStoreManager::qThumbMessagesWithGroupId(groupId);
  const std::string msg = GameCommon::fieldText(newest, "msg");
  // A stored member change goes under the member it is about, as it did when it came.
  const bool change = isTeamChange(GameCommon::fieldText(newest, "msgType"));
  const base::Json member = change ? teamBarPayload(newest) : base::Json::object();
  const std::string sender =
      change ? GameCommon::fieldText(member, "userid") : GameCommon::fieldText(newest, "sender");
  // The read look is also the fallback when the group has no stored line with text, whatever the
  // flag says.
  if (defaults.boolForKey(teamBarReadKey(groupId)) || GameCommon::isEmtity(msg)) {
    readLook(myRole, roomName);
  } else {
    unreadLook(sender, msg, member);
  }
  // Only a non-creator's time label is blanked; the creator's is left to the countdown's ticks.
  if (myRole != 0) {
    timeLabel_->setText(" ");
    outButton_->setTitle("退出", ui::ControlState::Normal);
  } else {
    outButton_->setTitle("解散", ui::ControlState::Normal);
  }
}

void TeamMessageView::startTiming() {
  if (role() == 0) timer_->startTimer(this);
}

void TeamMessageView::restartTiming() {
  if (role() == 0) timer_->reStartTimer(this);
}

void TeamMessageView::endTiming() { timer_->stopTimer(); }

// Ticks come on the countdown's thread, so the label is changed on the main queue. The weak
// pointer keeps a queued tick from prolonging the bar's life, and a tick that arrives after the
// bar is gone does nothing.
void TeamMessageView::timingTime(int64_t time) {
  std::weak_ptr<ui::View> weak = weak_from_this();
  base::Queue::main().async([weak, time] {
    auto view = std::static_pointer_cast<TeamMessageView>(weak.lock());
    if (!view) return;
    // The tick with 1 is treated as the last. The label shows 1 second at once through the line
    // below this block; a second later the block writes 0, reveals the go-online button and tells
    // the host. The bar is locked anew there because it may go within that second.
    if (time == 1) {
      base::Queue::main().after(1.0, [weak] {
        auto later = std::static_pointer_cast<TeamMessageView>(weak.lock());
        if (!later) return;
        later->shangxianButton_->setHidden(false);
        later->timeLabel_->setText("在线剩余时间0秒");
        if (later->delegate_) later->delegate_->countdownEnded(*later);
      });
    }
    view->timeLabel_->setText("在线剩余时间" + std::to_string(time) + "秒");
  });
}

void TeamMessageView::shangxian(const std::string& roomId, const std::string& gameId) {
  const base::Json params{{"roomId", roomId}, {"description", ""}, {"gameid", gameId}};
  showWaitOverlay();
  std::weak_ptr<ui::View> weak = weak_from_this();
  // Both answers lock the bar through this. If it is gone by then, the answer has no effect at
  // all: no notifications are posted and no tab is switched.
  auto bar = [weak] { return std::static_pointer_cast<TeamMessageView>(weak.lock()); };
  RequestForResultManager::singleton().requestResult(
      params, [] {}, RequestCode::kTeams274,
      [bar](const io::HttpOperationRef&, const base::Json&) {
        auto view = bar();
        if (!view) return;
        if (view->hud()) view->hud()->hide(true);
        view->shangxianButton_->setHidden(true);
        // The old countdown is stopped before a new one begins. Stopping applies to any role,
        // while startTiming starts one for the creator alone.
        view->endTiming();
        view->startTiming();
        view->showMessageWithContent(kGoneOnlineText);
        auto& center = base::NotificationCenter::defaultCenter();
        center.post("refreshTeamList_tq");
        center.post("teamTopTipNotification");
        auto& tabs = Custom_tabbar::showTabBar();
        // The tab is selected before the current controller is asked for, so that the stack popped
        // below belongs to the newly selected tab.
        tabs.when_tabbar_is_selected(0);
        // Each tab's screen is its own navigation stack; a plain screen pops the stack it is in.
        ui::ViewController* current = tabs.getCurrentController();
        auto* navigation = dynamic_cast<ui::NavigationController*>(current);
        if (navigation == nullptr && current != nullptr) navigation = current->navigationController();
        if (navigation) navigation->popToRootViewController(true);
      },
      [bar](const io::HttpOperationRef&, const base::Json&) {
        auto view = bar();
        if (!view) return;
        if (view->hud()) view->hud()->hide(true);
        // A failure leaves the countdown and the go-online button as they were, so a visible
        // button can be tapped again.
        view->showMessageWithContent(kGoOnlineFailedText);
      },
      "TeamMessageView");
}

void TeamMessageView::shangxianBtnAction() {
  // The team dictionary spells the key "gameId", whereas message payloads and the request use
  // "gameid".
  shangxian(GameCommon::fieldText(teamInfo_, "roomId"), GameCommon::fieldText(teamInfo_, "gameId"));
}

void TeamMessageView::inBtnAction() {
  if (delegate_) delegate_->onClickViewAction(*this);
}

void TeamMessageView::okBtnAction() {
  if (delegate_) delegate_->onClickOutAction(*this);
}

void TeamMessageView::newLine(const std::string& sender, const std::string& line,
                              const base::Json& member) {
  // Clearing the flag as well as redrawing keeps the line unread when setTeamInfo later draws the
  // bar from the store.
  base::UserDefaults::standard().setBool(
      teamBarReadKey(GameCommon::fieldText(teamInfo_, "groupId")), false);
  unreadLook(sender, line, member);
}

// Passes on a line only if its payload is marked "teamchat" for game "2" and its group is the
// shown team's. The group id stands in the message itself as "groupid". No member is passed, so
// the name comes from the user cache or the stored members.
void TeamMessageView::teamChatMessageNotification(const base::Json& message) {
  const std::string groupId = GameCommon::fieldText(message, "groupid");
  const base::Json payload = teamBarPayload(message);
  if (GameCommon::fieldText(payload, "team") != "teamchat") return;
  if (GameCommon::fieldText(payload, "gameid") != "2") return;
  if (!teamInfo_.is_object()) return;
  if (groupId != GameCommon::fieldText(teamInfo_, "groupId")) return;
  newLine(GameCommon::fieldText(message, "sender"), GameCommon::fieldText(message, "msg"), base::Json::object());
}

// Here the group id stands in the payload, and the line goes under the payload's "userid", not
// under the message's sender.
void TeamMessageView::newMesgReceived(const base::Json& message) {
  const std::string msgType = GameCommon::fieldText(message, "msgType");
  if (!isTeamChange(msgType)) return;
  const base::Json payload = teamBarPayload(message);
  const std::string userId = GameCommon::fieldText(payload, "userid");
  if (!teamInfo_.is_object()) return;
  if (GameCommon::fieldText(payload, "groupId") != GameCommon::fieldText(teamInfo_, "groupId")) return;
  if (GameCommon::fieldText(payload, "gameid") != "2") return;
  newLine(userId, GameCommon::fieldText(message, "msg"), payload);
  const std::string key = teamBarAvailableKey(GameCommon::fieldText(teamInfo_, "roomId"));
  // The mark is written to the field and to the defaults together, so both agree. A removal counts
  // only when it hits the signed-in user: if "7" is removed while "9" is signed in, the bar just
  // shows the line.
  if (msgType == "disbandTeam") {
    available_ = 1;
    base::UserDefaults::standard().setInteger(key, 1);
  } else if (GameCommon::fieldText(payload, "type") == "teamKickType" && userId == teamBarUid()) {
    base::UserDefaults::standard().setInteger(key, 2);
    available_ = 2;
  }
}

void TeamMessageView::teamTopTipMessageNotification(const base::Json& message) {
  // Kept because the alert's answer, which comes later, takes the room and game from it.
  teamTopTipMsg_ = message;
  const base::Json payload = teamBarPayload(message);
  const std::string roomId = GameCommon::fieldText(payload, "roomId");
  auto& limit = Teamlimit::sharedTeamlimit();
  if (limit.teamLimit() != 0) return;
  if (GameCommon::fieldText(GameCommon::getDefaultsInfo("newTeamInfo"), "roomId") != roomId) return;
  // The flag lives in the shared Teamlimit, so several bars receiving the same notification put up
  // one alert between them. It stays set until a button is clicked.
  if (limit.getIsShow()) return;
  limit.setIsShow(true);
  // Shares ownership of the bar but points at its AlertViewDelegate part. shared_from_this throws
  // if no shared_ptr owns the bar.
  std::shared_ptr<ui::AlertViewDelegate> delegate(shared_from_this(),
                                                  static_cast<ui::AlertViewDelegate*>(this));
  offlineAlert_ = std::make_shared<ui::AlertView>(
      "队伍已下线", "队伍在线倒计时已经结束请点击上线，否则组队信息的在线标志将取消", delegate,
      std::string("取消"), std::vector<std::string>{"上线"});
  offlineAlert_->setTag(kOfflineAlertTag);
  offlineAlert_->show();
}

void TeamMessageView::clickedButtonAtIndex(ui::AlertView& alert, int64_t buttonIndex) {
  // Cleared for every button, cancel included; otherwise later offline messages would show no
  // alert.
  Teamlimit::sharedTeamlimit().setIsShow(false);
  if (alert.tag() == kOfflineAlertTag && buttonIndex == 1) {
    // Room and game come from the kept message, not from teamInfo_, which may have been set to
    // another team while the alert was up.
    const base::Json payload = teamBarPayload(teamTopTipMsg_);
    shangxian(GameCommon::fieldText(payload, "roomId"), GameCommon::fieldText(payload, "gameid"));
  }
}
