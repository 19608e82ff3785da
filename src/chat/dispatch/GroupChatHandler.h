#pragma once
// Group and team chat messages ("groupchat"): unwraps the text from the body, numbers the message
// in its group, stores it with its conversation row (League of Legends team chats without one),
// sends the group receipt once it is on the disk, and for a message not seen before marks a
// mention of this user, sounds the alert unless the group is muted and posts "my_groupchatmsg".
// A group line that names its sender otherwise than his kept member record fetches the record
// again.

#include <memory>
#include <string>

#include "chat/dispatch/AckMessageBaseHandler.h"

class GroupChatHandler : public AckMessageBaseHandler {
 public:
  static std::shared_ptr<GroupChatHandler> sharedGroupChatHandler();

  // As for one-to-one messages, a message it stores takes `dict` with it.
  void onMessage(const MessageStanza& message, base::Json& dict) override;

  // The serial number of a group message id ("mygroup_<group>_<serial>"): its third "_" part,
  // else "0".
  static std::string subMsgNumber(const std::string& msgId);
  // Keeps the message under "atterme_<group>" and sets "haveAiterme_<group>" (both per user)
  // when it mentions this user: "groupAtUser" lists his id among its comma-separated ids, or
  // "groupAtAll" is not empty.
  static void atDetail(const base::Json& dict);

 private:
  GroupChatHandler() = default;
};
