/*
 * Stores a news item and works from the stored form that the completion hands back, for both
 * receipt and post.
 */
#include "chat/dispatch/DailynewsHandler.h"

#include "app/GameCommon.h"
#include "chat/transport/MessageStanza.h"
#include "store/DataStoreManager.h"

std::shared_ptr<DailynewsHandler> DailynewsHandler::sharedDailynewsHandler() {
  static const std::shared_ptr<DailynewsHandler> instance(new DailynewsHandler());
  return instance;
}

void DailynewsHandler::onMessage(const MessageStanza& message, base::Json& dict) {
  // Without a payload the title is set to empty text, so the key is present in what is saved.
  dict["title"] = message.hasPayload() ? message.payload() : std::string();
  dict["sayHiType"] = "1";
  auto self = sharedDailynewsHandler();
  DataStoreManager::saveDSNewsMsgs(dict, [self](const base::Json& stored, bool repeat) {
    self->acknowledge(stored);
    // Delivered again (its receipt was lost): stored and counted the first time.
    if (repeat) return;
    announce("newsMessage", stored, /*signal=*/true);
  });
}
