#include "chat/dispatch/TeamHelperHandler.h"

#include "store/DataStoreManager.h"

std::shared_ptr<TeamHelperHandler> TeamHelperHandler::sharedTeamHelperHandler() {
  static const std::shared_ptr<TeamHelperHandler> instance(new TeamHelperHandler());
  return instance;
}

void TeamHelperHandler::onMessage(const MessageStanza&, base::Json& dict) {
  auto self = sharedTeamHelperHandler();
  DataStoreManager::savePreferenceMsg(dict, [self](const base::Json& stored, bool repeat) {
    self->acknowledge(stored);
    // Delivered again (its receipt was lost): kept and counted the first time.
    if (repeat) return;
    announce("teamRecommend", stored, /*signal=*/true);
  });
}
