/*
 * Turns a change notice into a refetch of one group: the receipt goes first, then the group id
 * alone is carried to the main queue.
 */
#include "chat/dispatch/GroupInfoChangeHandler.h"

#include "app/GameCommon.h"
#include "base/Queue.h"
#include "groups/GroupManager.h"

std::shared_ptr<GroupInfoChangeHandler> GroupInfoChangeHandler::sharedGroupInfoChangeHandler() {
  static const std::shared_ptr<GroupInfoChangeHandler> instance(new GroupInfoChangeHandler());
  return instance;
}

void GroupInfoChangeHandler::onMessage(const MessageStanza&, base::Json& dict) {
  acknowledge(dict);
  const std::string groupId = GameCommon::fieldText(getPayloadDic(dict), "groupId");
  // Already acknowledged by now, so a message without a group id simply ends here.
  if (groupId.empty()) return;
  // The group cache and its requests live on the main thread.
  base::Queue::main().async([groupId] { GroupManager::singleton().getGroupInfoWithNet(groupId); });
}
