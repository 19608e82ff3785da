#include "chat/dispatch/TeamInviteHandler.h"

#include "app/GameCommon.h"
#include "store/DataStoreManager.h"

std::shared_ptr<TeamInviteHandler> TeamInviteHandler::sharedTeamInviteHandler() {
  static const std::shared_ptr<TeamInviteHandler> instance(new TeamInviteHandler());
  return instance;
}

void TeamInviteHandler::onMessage(const MessageStanza&, base::Json& dict) {
  // Like his chat, a black-listed sender's invitation is acknowledged and dropped.
  if (DataStoreManager::isBlack(GameCommon::fieldText(dict, "sender"))) {
    acknowledge(dict);
    return;
  }
  // An ordinary one-to-one message of the main list, also from a stranger.
  dict["sayHiType"] = "1";
  dict["msgType"] = "normalchat";
  auto self = sharedTeamInviteHandler();
  DataStoreManager::storeNewNormalChatMsgs(dict, [self](const base::Json& stored, bool repeat) {
    self->acknowledge(stored);
    // Delivered again (its receipt was lost): stored and counted the first time.
    if (repeat) return;
    announce("newMessageReceived", stored, /*signal=*/true);
  });
}
