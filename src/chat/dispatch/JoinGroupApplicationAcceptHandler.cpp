#include "chat/dispatch/JoinGroupApplicationAcceptHandler.h"

#include "groups/GroupManager.h"

std::shared_ptr<JoinGroupApplicationAcceptHandler> JoinGroupApplicationAcceptHandler::sharedJoinGroupApplicationAcceptHandler() {
  static const std::shared_ptr<JoinGroupApplicationAcceptHandler> instance(new JoinGroupApplicationAcceptHandler());
  return instance;
}

void JoinGroupApplicationAcceptHandler::onMessage(const MessageStanza&, base::Json& dict) {
  const std::string groupId = prepareNotice(dict, "入群申请被通过");
  // Delivered again: he may have left since; only the receipt goes.
  if (acknowledgedAgain(dict)) return;
  // An empty id names no group.
  if (!groupId.empty()) GroupManager::singleton().changGroupState(groupId, "0", "2");
  storeNotice(dict, [groupId](const base::Json&) {
    announce("joinGroupSuccessMessage", {{"groupId", groupId}, {"state", "0"}}, /*signal=*/true);
  });
}
