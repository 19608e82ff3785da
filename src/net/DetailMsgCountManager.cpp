#include "net/DetailMsgCountManager.h"

#include <array>
#include <string_view>

#include "app/Custom_tabbar.h"
#include "app/GameCommon.h"
#include "app/GroupMsgSettingStore.h"
#include "base/Clock.h"
#include "base/Json.h"
#include "base/NotificationCenter.h"
#include "base/Queue.h"
#include "base/RunLoop.h"
#include "base/Timer.h"
#include "store/DataStoreManager.h"

namespace {

using DetailMsgCountHandler = void (DetailMsgCountManager::*)(const base::Notification&);

struct DetailMsgCountObserved {
  const char* name;
  DetailMsgCountHandler handler;
};

// In the order of subscription.
constexpr std::array<DetailMsgCountObserved, 20> kDetailMsgCountObserved{{
    {"newMessageReceived", &DetailMsgCountManager::newMesgReceived},
    {"deleteAttentionReceived", &DetailMsgCountManager::newMesgReceived},
    {"uploadSayHiType", &DetailMsgCountManager::newMesgReceived},
    {"otherMessage", &DetailMsgCountManager::newMesgReceived},
    {"recommend", &DetailMsgCountManager::newMesgReceived},
    {"newsMessage", &DetailMsgCountManager::dailynewsReceived},
    {"joinGroupMessage", &DetailMsgCountManager::newMesgReceived},
    {"joinGroupSuccessMessage", &DetailMsgCountManager::newMesgReceived},
    {"joinTeamMessage", &DetailMsgCountManager::newMesgReceived},
    {"groupInfoUpdatedSuccess", &DetailMsgCountManager::newMesgReceived},
    {"disbandGroup", &DetailMsgCountManager::newMesgReceived},
    {"teamMessage", &DetailMsgCountManager::newMesgReceived},
    {"teamRecommend", &DetailMsgCountManager::newMesgReceived},
    {"kickOffGroupGroup", &DetailMsgCountManager::newMesgReceived},
    {"disbandMyTeam", &DetailMsgCountManager::newMesgReceived},
    {"my_normalchatmsg", &DetailMsgCountManager::onNormalChatMessage},
    {"my_groupchatmsg", &DetailMsgCountManager::onGroupChatMessage},
    {"my_groupchatmsgnum", &DetailMsgCountManager::newMesgReceived},
    {"channelInfos", &DetailMsgCountManager::newMesgReceived},
    {"updatechannel", &DetailMsgCountManager::newMesgReceived},
}};

// The instance once made; it lives for the process.
DetailMsgCountManager*& detailMsgCountInstance() {
  static DetailMsgCountManager* instance = nullptr;
  return instance;
}

// A line of a game-2 team chat: the team bar shows it, the conversation list keeps no row for it.
bool isTeamChatOfGameTwo(const base::Json& message) {
  if (!message.is_object()) return false;
  const auto raw = message.find("payload");
  if (raw == message.end()) return false;
  auto teamChatOfGameTwo = [](const base::Json& payload) {
    return GameCommon::fieldText(payload, "team") == "teamchat" && GameCommon::fieldText(payload, "gameid") == "2";
  };
  if (!raw->is_string()) return teamChatOfGameTwo(*raw);
  // A payload text that never spells the team's kind, not even through an escape, names none:
  // most lines are no team chat, and they are not parsed for it.
  const std::string& text = raw->get_ref<const std::string&>();
  if (text.find("teamchat") == std::string::npos && text.find('\\') == std::string::npos) return false;
  return teamChatOfGameTwo(base::parseJson(text).value_or(base::Json()));
}

}  // namespace

DetailMsgCountManager& DetailMsgCountManager::singleton() {
  static DetailMsgCountManager* instance = detailMsgCountInstance() = new DetailMsgCountManager();
  return *instance;
}

void DetailMsgCountManager::resetForTesting() {
  DetailMsgCountManager* manager = detailMsgCountInstance();
  if (manager == nullptr) return;
  for (auto* timer : {&manager->cellTimer_, &manager->chatCellTimer_}) {
    if (*timer) (*timer)->invalidate();
    timer->reset();
  }
  manager->tempMsgCount_ = 0;
  // A recount still on its way from the case before shows nothing.
  ++manager->countsShownByScreens_;
  manager->markTime_ = 0;
  manager->markChatTime_ = 0;
  manager->clearNotification();
  manager->addNotification();
}

DetailMsgCountManager::DetailMsgCountManager() { addNotification(); }

void DetailMsgCountManager::addNotification() {
  auto& center = base::NotificationCenter::defaultCenter();
  for (const auto& observed : kDetailMsgCountObserved) {
    const DetailMsgCountHandler handler = observed.handler;
    center.addObserver(this, observed.name, nullptr,
                       [this, handler](const base::Notification& note) { (this->*handler)(note); });
  }
}

void DetailMsgCountManager::clearNotification() {
  auto& center = base::NotificationCenter::defaultCenter();
  for (const auto& observed : kDetailMsgCountObserved) center.removeObserver(this, observed.name);
}

void DetailMsgCountManager::newMesgReceived(const base::Notification&) { resetMessageCount(); }

void DetailMsgCountManager::dailynewsReceived(const base::Notification& notification) {
  receiveNewMessageDetail(notification.userInfo);
}

void DetailMsgCountManager::onGroupChatMessage(const base::Notification& notification) {
  receiveNewMessageDetail(notification.userInfo);
}

void DetailMsgCountManager::onNormalChatMessage(const base::Notification& notification) {
  // The user's own message (a card shared to a friend) is no unread one: the total is counted
  // again from the store instead.
  if (GameCommon::fieldText(notification.userInfo, "sender") == "you") {
    resetMsgUnreadCountAfterReceiveNewMessage();
    return;
  }
  receiveNewMessageDetail(notification.userInfo);
}

void DetailMsgCountManager::receiveNewMessageDetail(const base::Json& message) {
  const std::string msgType = GameCommon::fieldText(message, "msgType");
  if (msgType == "groupchat" && isTeamChatOfGameTwo(message)) {
    // Kept without a conversation row, so the messages tab counts nothing for it either.
  } else if (msgType == "groupchat") {
    const int64_t setting = GroupMsgSettingStore::read(GameCommon::fieldText(message, "groupId"));
    if (setting == 0 || setting == 2) ++tempMsgCount_;
  } else if (msgType != "dailynews") {
    ++tempMsgCount_;
  }
  limit(markChatTime_, chatCellTimer_, &DetailMsgCountManager::stopChatMsgATime,
        &DetailMsgCountManager::detailMessageCountAfterNews);
}

void DetailMsgCountManager::resetMsgUnreadCountAfterReceiveNewMessage() {
  limit(markTime_, cellTimer_, &DetailMsgCountManager::stopATime,
        &DetailMsgCountManager::resetMessageCount);
}

void DetailMsgCountManager::resetMessageCount() {
  // A received message is committed on the chat queue and its notification reaches this counter
  // later, on the main queue. Read here in between, the total held the message and its
  // notification then added it once more.
  const uint64_t shownBefore = countsShownByScreens_;
  DataStoreManager::behindStoredMessages([this, shownBefore] {
    const int64_t total =
        GameCommon::getNoreadMsgCount(DataStoreManager::qAllThumbMessagesWithType("1"));
    auto showTotal = [this, shownBefore, total] {
      if (countsShownByScreens_ == shownBefore) show(total);
    };
    if (base::Queue::main().isCurrent()) {
      showTotal();
    } else {
      base::Queue::main().async(showTotal);
    }
  });
}

void DetailMsgCountManager::detailMessageCountAfterNews() {
  base::NotificationCenter::defaultCenter().post("reloadMessageCount");
  show(tempMsgCount_);
}

void DetailMsgCountManager::displayTabbarNotification(int64_t count) {
  ++countsShownByScreens_;
  show(count);
}

void DetailMsgCountManager::show(int64_t count) {
  tempMsgCount_ = count;
  auto& tabs = Custom_tabbar::showTabBar();
  if (count <= 0) {
    tabs.removeNotificatonOfIndex(kMessagesTab);
  } else {
    tabs.notificationWithNumber(true, count, false, kMessagesTab);
  }
}

void DetailMsgCountManager::stopChatMsgATime() {
  // Forget the timer before acting, so that a call made by the action starts a fresh one.
  if (auto timer = std::move(chatCellTimer_)) timer->invalidate();
  chatCellTimer_.reset();
  detailMessageCountAfterNews();
}

void DetailMsgCountManager::stopATime() {
  if (auto timer = std::move(cellTimer_)) timer->invalidate();
  cellTimer_.reset();
  resetMessageCount();
}

void DetailMsgCountManager::limit(double& mark, std::shared_ptr<base::Timer>& timer,
                                  Action fired, Action now) {
  const double current = base::now();
  if (current - mark < kCoalesceInterval) {
    // The action waits for a quiet interval after the last call. A burst keeps the one timer it
    // started, which looks again when it fires, instead of a new timer for every call.
    mark = current;
    if (!timer) scheduleQuiet(mark, timer, fired, kCoalesceInterval);
    return;
  }
  mark = current;
  (this->*now)();
}

void DetailMsgCountManager::scheduleQuiet(double& mark, std::shared_ptr<base::Timer>& timer,
                                          Action fired, double after) {
  timer = base::Timer::scheduled(
      after, false,
      [this, &mark, &timer, fired](base::Timer& self) {
        if (timer.get() != &self) return;
        const double left = mark + kCoalesceInterval - base::now();
        if (left > 0) {
          scheduleQuiet(mark, timer, fired, left);
          return;
        }
        (this->*fired)();
      },
      &base::RunLoop::main());
}
