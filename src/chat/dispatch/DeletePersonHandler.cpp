#include "chat/dispatch/DeletePersonHandler.h"

#include "app/GameCommon.h"
#include "db/Record.h"
#include "store/DataStoreManager.h"

std::shared_ptr<DeletePersonHandler> DeletePersonHandler::sharedDeletePersonHandler() {
  static const std::shared_ptr<DeletePersonHandler> instance(new DeletePersonHandler());
  return instance;
}

void DeletePersonHandler::onMessage(const MessageStanza&, base::Json& dict) {
  dict["shiptype"] = GameCommon::fieldText(getPayloadDic(dict), "shiptype");
  const std::string sender = GameCommon::fieldText(dict, "sender");
  auto self = sharedDeletePersonHandler();
  // The letter is looked at only once the relation is written (main queue): before, the sender
  // still counts as a friend and would keep it.
  DataStoreManager::changshiptypeWithUserId(
      sender, GameCommon::fieldText(dict, "shiptype"),
      [self, dict, sender](bool, const std::string& error) {
        if (!error.empty()) return;
        if (const db::RecordPtr user = DataStoreManager::getInfoWithUserId(sender))
          DataStoreManager::cleanIndexWithNameIndex(user->text("nameIndex"), "1");
        self->acknowledge(dict);
        announce("deleteAttentionReceived", dict);
      });
}
