#pragma once
// New activity in a group of the user ("groupDynamicMsgChange"): counted per group under
// "groupDynamic_msg_count<groupId>" in the user defaults, each user's own count
// (GameCommon::perUserKey: "groupDynamic_msg_count500_10001"), and each save posts "groupDynamic_msg"
// with the payload. Acknowledged on arrival. Messages that follow the one before within 5 s are
// counted in memory and saved together 0.5 s after the last of them; one after a longer pause is
// saved at once with whatever is pending.

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "chat/dispatch/AckMessageBaseHandler.h"

namespace base {
class Timer;
}

class GroupDynamicMsgChangeHandler : public AckMessageBaseHandler {
 public:
  static std::shared_ptr<GroupDynamicMsgChangeHandler> sharedGroupDynamicMsgChangeHandler();

  void onMessage(const MessageStanza& message, base::Json& dict) override;

  // Counts one message (payload text) and saves at once or arranges the deferred save.
  void saveGroupDyMessage(const std::string& payload);
  // Adds every pending count to its own group's key and posts "groupDynamic_msg" with this
  // payload.
  void saveDyGroupMsg(const std::string& payload);

  const std::shared_ptr<base::Timer>& cellTimerDyGroup() const { return cellTimerDyGroup_; }
  void setCellTimerDyGroup(std::shared_ptr<base::Timer> timer);

  // Forgets the counts not saved yet, the pending save and the previous arrival (between test
  // cases).
  void resetForTesting();

 private:
  GroupDynamicMsgChangeHandler() = default;

  // The deferred save's callback, on the chat queue.
  void saveDyGroupMsgTimer(const std::string& payload);

  // All of it is touched on the chat queue only, one message at a time.
  int32_t dyGroupMsgCount_ = 0;                     // counted since the last save
  std::map<std::string, int32_t> pendingByKey_;     // the same, per key (group and user)
  double markTimeDyGroup_ = 0;                      // arrival of the previous message
  std::shared_ptr<base::Timer> cellTimerDyGroup_;   // the pending deferred save
};
