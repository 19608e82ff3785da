#pragma once
// Keeps the number on the messages tab's badge in step with incoming messages and the stored
// unread counts, redrawing at most once per half second during a burst.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "base/Json.h"

namespace base {
class Timer;
struct Notification;
}  // namespace base

class DetailMsgCountManager {
 public:
  // The tab whose badge this manager keeps (the messages tab).
  static constexpr int64_t kMessagesTab = 3;
  // Calls closer together than this are merged into one action this long after the last.
  static constexpr double kCoalesceInterval = 0.5;

  // The one instance; its creation starts the listening.
  static DetailMsgCountManager& singleton();
  // Puts the instance, if one was made, back as it was made: no count, no pending action, and
  // listening. Each test case starts from it.
  static void resetForTesting();

  DetailMsgCountManager(const DetailMsgCountManager&) = delete;
  DetailMsgCountManager& operator=(const DetailMsgCountManager&) = delete;

  // Observes the message and change notifications on the default centre.
  void addNotification();
  // Stops observing them; the conversation list takes over when it first loads.
  void clearNotification();

  // Recount now.
  void newMesgReceived(const base::Notification& notification);
  // Count the message of the notification's user info.
  void dailynewsReceived(const base::Notification& notification);
  void onGroupChatMessage(const base::Notification& notification);
  void onNormalChatMessage(const base::Notification& notification);

  // Counts one message (a blocked group's or daily news adds nothing) and shows the count,
  // coalesced.
  void receiveNewMessageDetail(const base::Json& message);
  // Recounts from the store, coalesced.
  void resetMsgUnreadCountAfterReceiveNewMessage();
  // Recounts from the store now and shows the total. The total is read behind the received
  // messages stored so far (DataStoreManager::behindStoredMessages), and shown on the main queue
  // after their notifications: a message counted one by one is then either in the total that
  // replaces the running count or not yet in it, never in both. It is dropped when a screen
  // showed a count of its own meanwhile.
  void resetMessageCount();
  // Posts "reloadMessageCount", then shows the running count.
  void detailMessageCountAfterNews();
  // Stores the count; the messages tab shows it as a number, or no badge at 0 or less. For the
  // screens that count on their own.
  void displayTabbarNotification(int64_t count);

  // The actions of the pending display and the pending recount.
  void stopChatMsgATime();
  void stopATime();

  int64_t tempMsgCount() const { return tempMsgCount_; }
  double markTime() const { return markTime_; }
  double markChatTime() const { return markChatTime_; }

  const std::shared_ptr<base::Timer>& cellTimer() const { return cellTimer_; }
  void setCellTimer(std::shared_ptr<base::Timer> timer) { cellTimer_ = std::move(timer); }
  const std::shared_ptr<base::Timer>& chatCellTimer() const { return chatCellTimer_; }
  void setChatCellTimer(std::shared_ptr<base::Timer> timer) { chatCellTimer_ = std::move(timer); }

 private:
  using Action = void (DetailMsgCountManager::*)();

  DetailMsgCountManager();

  // Acts at once unless the last call was less than kCoalesceInterval ago; then (re)starts the
  // timer so that one action follows the last call of the burst.
  void limit(double& mark, std::shared_ptr<base::Timer>& timer, Action fired, Action now);
  void scheduleQuiet(double& mark, std::shared_ptr<base::Timer>& timer, Action fired, double after);
  // Stores and shows the count.
  void show(int64_t count);

  int64_t tempMsgCount_ = 0;
  // How many counts the screens showed; a recount still on its way when one did is dropped.
  uint64_t countsShownByScreens_ = 0;
  double markTime_ = 0;
  double markChatTime_ = 0;
  std::shared_ptr<base::Timer> cellTimer_;
  std::shared_ptr<base::Timer> chatCellTimer_;
};
