#include "chat/dispatch/FrienddynamicmsgHandler.h"

#include "app/GameCommon.h"
#include "base/UserDefaults.h"
#include "store/DataStoreManager.h"

std::shared_ptr<FrienddynamicmsgHandler>
FrienddynamicmsgHandler::sharedFrienddynamicmsgHandler() {
  static const std::shared_ptr<FrienddynamicmsgHandler> instance(new FrienddynamicmsgHandler());
  return instance;
}

void FrienddynamicmsgHandler::onMessage(const MessageStanza&, base::Json& dict) {
  const base::Json payload = getPayloadDic(dict);
  const std::string myUserId = base::UserDefaults::standard().stringForKey("MyUserId").value_or("");
  auto self = sharedFrienddynamicmsgHandler();
  // Type 2: a post by a friend. The count completes on the main queue; a failed count is not
  // acknowledged, so the notice comes again.
  DataStoreManager::saveCricleCountWithType(
      2, GameCommon::fieldText(payload, "img"), myUserId,
      [self, dict, payload](bool, const std::string& error) {
        if (!error.empty()) return;
        self->acknowledge(dict);
        announce("refreshCircleCount", nullptr);
        announce("frienddunamicmsgChange_TQ", payload);
      });
}
