#include "chat/dispatch/TeamInviteInGroupHandler.h"

#include "app/GameCommon.h"
#include "base/Log.h"
#include "store/DataStoreManager.h"

std::shared_ptr<TeamInviteInGroupHandler>
TeamInviteInGroupHandler::sharedTeamInviteInGroupHandler() {
  static const std::shared_ptr<TeamInviteInGroupHandler> instance(new TeamInviteInGroupHandler());
  return instance;
}

void TeamInviteInGroupHandler::onMessage(const MessageStanza&, base::Json& dict) {
  const std::string groupId = deliveredGroup(dict);
  if (groupId.empty()) {
    // Not delivered in the group it names: answered so that the server keeps it no longer, and
    // otherwise dropped.
    base::log::warn("chat: a team invitation outside the group it names was dropped");
    const std::string server = GameCommon::fieldText(dict, "groupid");
    if (GameCommon::isEmtity(server)) {
      acknowledge(dict);
    } else {
      feedBackMessage(server, GameCommon::fieldText(dict, "msgId"), "group");
    }
    return;
  }
  dict["sayHiType"] = "1";
  dict["msgType"] = "groupchat";
  dict["groupId"] = groupId;
  auto self = sharedTeamInviteInGroupHandler();
  DataStoreManager::storeNewGroupMsgs(dict, [self](const base::Json& stored, bool repeat) {
    // To the group's address, without the groupid attribute.
    self->feedBackMessage(GameCommon::fieldText(stored, "groupId"),
                          GameCommon::fieldText(stored, "msgId"), "group");
    if (repeat) return;
    announce("my_groupchatmsg", stored, /*signal=*/true);
  });
}
