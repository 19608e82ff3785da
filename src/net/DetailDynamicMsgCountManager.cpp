#include "net/DetailDynamicMsgCountManager.h"

#include <string>

#include "app/Custom_tabbar.h"
#include "base/NotificationCenter.h"
#include "base/UserDefaults.h"
#include "store/DataStoreManager.h"

DetailDynamicMsgCountManager& DetailDynamicMsgCountManager::singleton() {
  static DetailDynamicMsgCountManager* instance =
      new DetailDynamicMsgCountManager();  // lives for the process
  return *instance;
}

DetailDynamicMsgCountManager::DetailDynamicMsgCountManager() {
  auto& center = base::NotificationCenter::defaultCenter();
  center.addObserver(this, "frienddunamicmsgChange_TQ", nullptr,
                     [this](const base::Notification& note) { receivedFriendDynamicMsg(note); });
  center.addObserver(this, "mydynamicmsg_tq", nullptr,
                     [this](const base::Notification& note) { receivedMyDynamicMsg(note); });
  center.addObserver(this, "refreshCircleCount", nullptr, [this](const base::Notification& note) {
    refreshCircleCountNotification(note);
  });
}

void DetailDynamicMsgCountManager::receivedFriendDynamicMsg(const base::Notification&) {
  Custom_tabbar::showTabBar().notificationWithNumber(false, 0, true, kOwnPageTab);
}

void DetailDynamicMsgCountManager::receivedMyDynamicMsg(const base::Notification&) {
  Custom_tabbar::showTabBar().notificationWithNumber(false, 0, true, kOwnPageTab);
}

void DetailDynamicMsgCountManager::refreshCircleCountNotification(const base::Notification&) {
  setDynamicMsgDot();
}

void DetailDynamicMsgCountManager::setDynamicMsgDot() {
  const std::string userId = base::UserDefaults::standard().stringForKey("MyUserId").value_or("");
  const auto counts = DataStoreManager::querymessageWithUserid(userId);
  displayFindTabbarNotification(counts ? counts->mineCount : 0, counts ? counts->friendsCount : 0);
}

void DetailDynamicMsgCountManager::displayFindTabbarNotification(int64_t mineCount,
                                                                 int64_t friendCoutn) {
  auto& tabs = Custom_tabbar::showTabBar();
  if (mineCount <= 0 && friendCoutn <= 0) {
    tabs.removeNotificatonOfIndex(kOwnPageTab);
  } else {
    tabs.notificationWithNumber(false, 0, true, kOwnPageTab);
  }
}
