#pragma once
// Shows a dot on the own-page tab while the friend circle has new posts by friends or new
// notices about the signed-in user.

#include <cstdint>

namespace base {
struct Notification;
}

class DetailDynamicMsgCountManager {
 public:
  // The tab whose badge this manager keeps (the user's own page).
  static constexpr int64_t kOwnPageTab = 4;

  // The one instance; its creation starts the listening, which never stops.
  static DetailDynamicMsgCountManager& singleton();

  DetailDynamicMsgCountManager(const DetailDynamicMsgCountManager&) = delete;
  DetailDynamicMsgCountManager& operator=(const DetailDynamicMsgCountManager&) = delete;

  // New posts by friends, new notices about the user: the dot, whatever the stored counts.
  void receivedFriendDynamicMsg(const base::Notification& notification);
  void receivedMyDynamicMsg(const base::Notification& notification);
  // The stored counts changed: setDynamicMsgDot.
  void refreshCircleCountNotification(const base::Notification& notification);

  // Shows or removes the dot from the signed-in user's stored circle counts.
  void setDynamicMsgDot();
  // Removes the dot when both counts are 0 or less, else shows it; never a number.
  void displayFindTabbarNotification(int64_t mineCount, int64_t friendCoutn);

 private:
  DetailDynamicMsgCountManager();
};
