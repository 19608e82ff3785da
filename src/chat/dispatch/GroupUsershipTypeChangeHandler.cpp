#include "chat/dispatch/GroupUsershipTypeChangeHandler.h"

#include "app/GameCommon.h"
#include "groups/GroupManager.h"

std::shared_ptr<GroupUsershipTypeChangeHandler> GroupUsershipTypeChangeHandler::sharedGroupUsershipTypeChangeHandler() {
  static const std::shared_ptr<GroupUsershipTypeChangeHandler> instance(new GroupUsershipTypeChangeHandler());
  return instance;
}

void GroupUsershipTypeChangeHandler::onMessage(const MessageStanza&, base::Json& dict) {
  const std::string groupId = prepareNotice(dict, "群成员身份变化");
  // Delivered again: the role may have changed since; only the receipt goes.
  if (acknowledgedAgain(dict)) return;
  if (!groupId.empty()) {
    // Kept as received, also when empty.
    GroupManager::singleton().updateGroupShipType(
        groupId, GameCommon::fieldText(getPayloadDic(dict), "groupUsershipType"));
  }
  storeNotice(dict, [](const base::Json& stored) {
    announce("joinGroupMessage", stored, /*signal=*/true);
  });
}
