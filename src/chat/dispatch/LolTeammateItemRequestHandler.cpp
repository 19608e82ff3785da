/*
 * Adds a "sayHiType" to the dictionary of a sender who is not black-listed, then acknowledges in
 * either case; the greeting state comes from SayHelloList, which also does the row update offered
 * here.
 */
#include "chat/dispatch/LolTeammateItemRequestHandler.h"

#include "app/GameCommon.h"
#include "chat/dispatch/SayHelloList.h"
#include "store/DataStoreManager.h"

std::shared_ptr<LolTeammateItemRequestHandler>
LolTeammateItemRequestHandler::sharedLolTeammateItemRequestHandler() {
  static const std::shared_ptr<LolTeammateItemRequestHandler> instance(
      new LolTeammateItemRequestHandler());
  return instance;
}

void LolTeammateItemRequestHandler::onMessage(const MessageStanza&, base::Json& dict) {
  const std::string sender = GameCommon::fieldText(dict, "sender");
  if (!DataStoreManager::isBlack(sender)) dict["sayHiType"] = getSayHiType(sender);
  acknowledge(dict);
}

std::string LolTeammateItemRequestHandler::getSayHiType(const std::string& sender) {
  if (auto list = SayHelloList::cached()) return SayHelloList::holds(*list, sender) ? "1" : "2";
  // With no list cached yet, "2" is a provisional answer: the fetch started here can correct it
  // later.
  SayHelloList::fetchAndCorrect(sender);
  return "2";
}

void LolTeammateItemRequestHandler::uploadSayHiTypeState(const std::string& sender,
                                                  const std::string& sayHiType) {
  SayHelloList::uploadSayHiTypeState(sender, sayHiType);
}
