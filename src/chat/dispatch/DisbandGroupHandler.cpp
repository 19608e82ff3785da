#include "chat/dispatch/DisbandGroupHandler.h"

#include "groups/GroupManager.h"
#include "store/DataStoreManager.h"

std::shared_ptr<DisbandGroupHandler> DisbandGroupHandler::sharedDisbandGroupHandler() {
  static const std::shared_ptr<DisbandGroupHandler> instance(new DisbandGroupHandler());
  return instance;
}

void DisbandGroupHandler::onMessage(const MessageStanza&, base::Json& dict) {
  const std::string groupId = prepareNotice(dict, "解散群");
  // Delivered again: line and notice are kept; only the receipt goes.
  if (acknowledgedAgain(dict)) return;
  // The line is not waited for; the store keeps one per message id.
  DataStoreManager::saveDSGroupMsg(dict, nullptr);
  // An empty id names no group.
  if (!groupId.empty()) GroupManager::singleton().changGroupState(groupId, "1", "3");
  storeNotice(dict, [groupId](const base::Json& stored) {
    announce("disbandGroup", {{"groupId", groupId}}, /*signal=*/true);
    announce("newMessageReceived", stored);
  });
}
