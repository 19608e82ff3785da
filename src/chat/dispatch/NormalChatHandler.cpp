#include "chat/dispatch/NormalChatHandler.h"

#include "app/GameCommon.h"
#include "base/NotificationCenter.h"
#include "base/Queue.h"
#include "base/Text.h"
#include "base/UserDefaults.h"
#include "store/CacheIDataManagere.h"
#include "store/DataStoreManager.h"

namespace {

// The ids of the users this user has said hello to, as the server last listed them.
constexpr const char* kSayHelloKey = "sayHello_tq_info_id";

// Whether a list of user ids (texts or numbers) holds the id; anything but a list holds nothing.
bool listHolds(const base::Json& list, const std::string& userId) {
  if (!list.is_array()) return false;
  for (const auto& entry : list) {
    if (GameCommon::getNewStringWithId(entry) == userId) return true;
  }
  return false;
}

}  // namespace

std::shared_ptr<NormalChatHandler> NormalChatHandler::sharedNormalChatHandler() {
  static const auto instance = std::make_shared<NormalChatHandler>();
  return instance;
}

void NormalChatHandler::onMessage(const MessageStanza&, base::Json& dict) {
  const std::string sender = GameCommon::fieldText(dict, "sender");
  if (DataStoreManager::isBlack(sender)) {
    feedBackMessage(sender, GameCommon::fieldText(dict, "msgId"), "normal");
    return;
  }
  dict["sayHiType"] = getSayHiType(sender);
  // The receipt and the announcement follow the commit, on the chat queue; a repeated message
  // is acknowledged and announced again.
  auto self = sharedNormalChatHandler();
  DataStoreManager::storeNewNormalChatMsgs(dict, [self](const base::Json& stored) {
    self->feedBackMessage(GameCommon::fieldText(stored, "sender"),
                          GameCommon::fieldText(stored, "msgId"), "normal");
    base::Queue::main().async([stored] {
      base::NotificationCenter::defaultCenter().post("my_normalchatmsg", nullptr, stored);
    });
  });
}

std::string NormalChatHandler::getSayHiType(const std::string& sender) {
  if (!sender.empty() && base::utf16Length(sender) == 5) return "1";
  if (auto list = base::UserDefaults::standard().objectForKey(kSayHelloKey)) {
    return sender == "10001" || listHolds(*list, sender) ? "1" : "2";
  }
  auto self = sharedNormalChatHandler();
  CacheIDataManagere::singleton().getSayHiUserId([self, sender](const base::Json& answer) {
    self->uploadSayHiTypeState(sender, listHolds(answer, sender) ? "1" : "2");
  });
  return "2";
}

void NormalChatHandler::uploadSayHiTypeState(const std::string& sender,
                                             const std::string& sayHiType) {
  DataStoreManager::uploadMessageSayHiType(sender, sayHiType, [](bool, std::string) {
    base::NotificationCenter::defaultCenter().post("uploadSayHiType");
  });
}
