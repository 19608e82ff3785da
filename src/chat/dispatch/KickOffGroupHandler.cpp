#include "chat/dispatch/KickOffGroupHandler.h"

#include "groups/GroupManager.h"
#include "store/DataStoreManager.h"

std::shared_ptr<KickOffGroupHandler> KickOffGroupHandler::sharedKickOffGroupHandler() {
  static const std::shared_ptr<KickOffGroupHandler> instance(new KickOffGroupHandler());
  return instance;
}

void KickOffGroupHandler::onMessage(const MessageStanza&, base::Json& dict) {
  const std::string groupId = prepareNotice(dict, "被踢出群");
  // Delivered again: he may have joined again since; only the receipt goes.
  if (acknowledgedAgain(dict)) return;
  // An empty id names no group.
  if (!groupId.empty()) {
    GroupManager::singleton().changGroupState(groupId, "2", "3");
    // As when he leaves it himself: the group's row and its messages go, and the notice stored
    // next tells him why in the group-notification row.
    DataStoreManager::deleteGroupChatThumbMsg(groupId);
    DataStoreManager::deleteGroupMsgWithSenderAndSayType(groupId);
  }
  storeNotice(dict, [groupId](const base::Json&) {
    announce("kickOffGroupGroup", {{"groupId", groupId}, {"state", "2"}}, /*signal=*/true);
  });
}
