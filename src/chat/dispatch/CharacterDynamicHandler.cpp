#include "chat/dispatch/CharacterDynamicHandler.h"

#include "app/GameCommon.h"
#include "base/Queue.h"
#include "base/UserDefaults.h"
#include "characters/CharacterAndTitleService.h"
#include "store/DataStoreManager.h"

std::shared_ptr<CharacterDynamicHandler>
CharacterDynamicHandler::sharedCharacterDynamicHandler() {
  static const std::shared_ptr<CharacterDynamicHandler> instance(new CharacterDynamicHandler());
  return instance;
}

void CharacterDynamicHandler::onMessage(const MessageStanza&, base::Json& dict) {
  dict["title"] = GameCommon::fieldText(getPayloadDic(dict), "title");
  auto self = sharedCharacterDynamicHandler();
  DataStoreManager::saveOtherMsgsWithData(dict, [self](const base::Json& stored, bool repeat) {
    self->acknowledge(stored);
    // Delivered again (its receipt was lost): stored and told the first time.
    if (repeat) return;
    // The title service runs on the main thread; its request goes before the announcement.
    base::Queue::main().async([] {
      CharacterAndTitleService::singleton().getTitleInfo(
          base::UserDefaults::standard().stringForKey("MyUserId").value_or(""), "");
    });
    announce("otherMessage", stored, /*signal=*/true);
  });
}
