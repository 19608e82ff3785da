#include "chat/dispatch/TeamInviteInGroupHandler.h"

#include "app/GameCommon.h"
#include "store/DataStoreManager.h"

std::shared_ptr<TeamInviteInGroupHandler>
TeamInviteInGroupHandler::sharedTeamInviteInGroupHandler() {
  static const std::shared_ptr<TeamInviteInGroupHandler> instance(new TeamInviteInGroupHandler());
  return instance;
}

void TeamInviteInGroupHandler::onMessage(const MessageStanza&, base::Json& dict) {
  dict["sayHiType"] = "1";
  dict["msgType"] = "groupchat";
  dict["groupId"] = GameCommon::fieldText(getPayloadDic(dict), "groupId");
  auto self = sharedTeamInviteInGroupHandler();
  DataStoreManager::storeNewGroupMsgs(dict, [self](const base::Json& stored, bool repeat) {
    // To the group's address, without the groupid attribute.
    self->feedBackMessage(GameCommon::fieldText(stored, "groupId"),
                          GameCommon::fieldText(stored, "msgId"), "group");
    if (repeat) return;
    announce("my_groupchatmsg", stored, /*signal=*/true);
  });
}
