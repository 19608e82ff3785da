#include "chat/dispatch/RavezivodAboutMeHandler.h"

#include "store/DataStoreManager.h"

std::shared_ptr<RavezivodAboutMeHandler>
RavezivodAboutMeHandler::sharedRavezivodAboutMeHandler() {
  static const std::shared_ptr<RavezivodAboutMeHandler> instance(new RavezivodAboutMeHandler());
  return instance;
}

void RavezivodAboutMeHandler::onMessage(const MessageStanza&, base::Json& dict) {
  dict["sayHiType"] = "1";
  auto self = sharedRavezivodAboutMeHandler();
  // The store calls back inside its save on this queue; a failed save is not acknowledged.
  DataStoreManager::saveChannelAboutMe(dict, [self, dict](bool, const std::string& error) {
    if (!error.empty()) return;
    self->acknowledge(dict);
    announce("newMessageReceived", dict, /*signal=*/true);
  });
}
