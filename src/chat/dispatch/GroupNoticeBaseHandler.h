#pragma once
// The base of the handlers that keep a group event as a group notice: the notice gets its title,
// "sayHiType" "1" and the payload's "groupId"; once it is in the store the sender gets his
// receipt, and a notice not seen before is announced on the main queue.

#include <functional>
#include <string>

#include "chat/dispatch/AckMessageBaseHandler.h"

class GroupNoticeBaseHandler : public AckMessageBaseHandler {
 protected:
  GroupNoticeBaseHandler() = default;

  // Sets "msgTitle", "sayHiType" "1" and "groupId" (the payload's, "" without one); returns
  // the group id.
  static std::string prepareNotice(base::Json& dict, const std::string& title);
  // Whether the notice was stored before (delivered again because its receipt was lost); then it
  // is acknowledged again and nothing else happens. For the handlers that change the stored
  // group before they store the notice.
  bool acknowledgedAgain(const base::Json& dict);
  // Stores the notice, acknowledges it once stored and, for a notice not stored before, calls
  // `announceNew` with it. A failed save is not acknowledged: the notice comes again.
  void storeNotice(const base::Json& dict, const std::function<void(const base::Json&)>& announceNew);
  // The notice steps: title and keys, store, receipt, then the sound and "joinGroupMessage".
  void noticeMessage(base::Json& dict, const std::string& title);
};
