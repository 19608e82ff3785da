/*
 * Classifies the sender of a teammate card against the list of greeted users and acknowledges the
 * message whatever the outcome. The list work is left to SayHelloList.
 */
#include "chat/dispatch/LolTeammateItemCardHandler.h"

#include "app/GameCommon.h"
#include "chat/dispatch/SayHelloList.h"
#include "store/DataStoreManager.h"

std::shared_ptr<LolTeammateItemCardHandler>
LolTeammateItemCardHandler::sharedLolTeammateItemCardHandler() {
  static const std::shared_ptr<LolTeammateItemCardHandler> instance(
      new LolTeammateItemCardHandler());
  return instance;
}

void LolTeammateItemCardHandler::onMessage(const MessageStanza&, base::Json& dict) {
  const std::string sender = GameCommon::fieldText(dict, "sender");
  if (!DataStoreManager::isBlack(sender)) dict["sayHiType"] = getSayHiType(sender);
  acknowledge(dict);
}

std::string LolTeammateItemCardHandler::getSayHiType(const std::string& sender) {
  // With a cached list holding only "10001", that sender gives "1" and "10002" gives "2".
  if (auto list = SayHelloList::cached()) return SayHelloList::holds(*list, sender) ? "1" : "2";
  // This message keeps "2" even if the fetched list turns out to hold the sender.
  SayHelloList::fetchAndCorrect(sender);
  return "2";
}

void LolTeammateItemCardHandler::uploadSayHiTypeState(const std::string& sender,
                                                  const std::string& sayHiType) {
  SayHelloList::uploadSayHiTypeState(sender, sayHiType);
}
