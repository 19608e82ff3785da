#include "chat/dispatch/SayHelloHandler.h"

#include "app/GameCommon.h"
#include "store/DataStoreManager.h"

std::shared_ptr<SayHelloHandler> SayHelloHandler::sharedSayHelloHandler() {
  static const std::shared_ptr<SayHelloHandler> instance(new SayHelloHandler());
  return instance;
}

void SayHelloHandler::onMessage(const MessageStanza&, base::Json& dict) {
  dict["shiptype"] = GameCommon::fieldText(getPayloadDic(dict), "shiptype");
  auto self = sharedSayHelloHandler();
  // Acknowledged once the relation is written (main queue); a failed write is not, so the
  // notice comes again. A sender without a record changes nothing and is acknowledged.
  DataStoreManager::changshiptypeWithUserId(
      GameCommon::fieldText(dict, "sender"), GameCommon::fieldText(dict, "shiptype"),
      [self, dict](bool, const std::string& error) {
        if (!error.empty()) return;
        self->acknowledge(dict);
        // "0": everything changed.
        announceObject("reloadContent", "0");
      });
}
