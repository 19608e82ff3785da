#include "chat/dispatch/NormalChatHandler.h"

#include "app/GameCommon.h"
#include "base/Text.h"
#include "chat/dispatch/SayHelloList.h"
#include "store/DataStoreManager.h"

std::shared_ptr<NormalChatHandler> NormalChatHandler::sharedNormalChatHandler() {
  static const std::shared_ptr<NormalChatHandler> instance(new NormalChatHandler());
  return instance;
}

void NormalChatHandler::onMessage(const MessageStanza&, base::Json& dict) {
  const std::string sender = GameCommon::fieldText(dict, "sender");
  if (DataStoreManager::isBlack(sender)) {
    feedBackMessage(sender, GameCommon::fieldText(dict, "msgId"), "normal");
    return;
  }
  dict["sayHiType"] = getSayHiType(sender);
  // Once the commit is on the disk the screens are told first, then the receipt is built and
  // sent, on the chat queue: the main thread shows the message while the receipt is on its way.
  // A message delivered again (its receipt was lost) is acknowledged again and nothing more: it
  // was stored and counted the first time.
  // The dictionary goes on into the notification; the receipt needs only its sender and id,
  // read here while the dictionary is at hand rather than from it after the group's commit.
  auto self = sharedNormalChatHandler();
  std::string msgId = GameCommon::fieldText(dict, "msgId");
  DataStoreManager::storeNewNormalChatMsgs(std::move(dict), [self, sender, msgId = std::move(msgId)](
                                                                base::Json& stored, bool repeat) {
    if (!repeat) announce("my_normalchatmsg", std::move(stored), /*signal=*/true);
    self->feedBackMessage(sender, msgId, "normal");
  });
}

std::string NormalChatHandler::getSayHiType(const std::string& sender) {
  if (!sender.empty() && base::utf16Length(sender) == 5) return "1";
  if (auto list = SayHelloList::cached()) {
    return sender == "10001" || SayHelloList::holds(*list, sender) ? "1" : "2";
  }
  SayHelloList::fetchAndCorrect(sender);
  return "2";
}

void NormalChatHandler::uploadSayHiTypeState(const std::string& sender,
                                             const std::string& sayHiType) {
  SayHelloList::uploadSayHiTypeState(sender, sayHiType);
}
