#include "chat/dispatch/GroupMsgNumberHandler.h"

#include "app/GameCommon.h"
#include "store/DataStoreManager.h"

std::shared_ptr<GroupMsgNumberHandler> GroupMsgNumberHandler::sharedGroupMsgNumberHandler() {
  static const std::shared_ptr<GroupMsgNumberHandler> instance(new GroupMsgNumberHandler());
  return instance;
}

void GroupMsgNumberHandler::onMessage(const MessageStanza&, base::Json& dict) {
  const std::string groupId = GameCommon::fieldText(dict, "groupid");
  const std::string number = GameCommon::fieldText(dict, "number");
  if (groupId.empty()) return;
  // The save completes on the main queue; the post follows in a later turn of it.
  DataStoreManager::updateGroupMsgNum(number, groupId, [groupId, number](bool, std::string) {
    announce("my_groupchatmsgnum", {{"groupId", groupId}, {"number", number}});
  });
}
