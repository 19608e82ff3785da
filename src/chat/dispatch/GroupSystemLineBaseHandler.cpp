#include "chat/dispatch/GroupSystemLineBaseHandler.h"

#include "app/GameCommon.h"
#include "store/DataStoreManager.h"

void GroupSystemLineBaseHandler::onMessage(const MessageStanza&, base::Json& dict) {
  dict["sayHiType"] = "1";
  dict["groupId"] = GameCommon::fieldText(getPayloadDic(dict), "groupId");
  // The line first: a line not kept before always changes the file, so (false, "") says it was
  // delivered again and the row must not count it twice. Completes on the main queue.
  DataStoreManager::saveDSGroupMsg(dict, [this, dict](bool saved, const std::string& error) {
    // Not on the disk: not acknowledged, so it comes again.
    if (!error.empty()) return;
    if (saved) DataStoreManager::saveTeamThumbMsg(dict, nullptr);
    acknowledge(dict);
    if (saved) announce("newMessageReceived", dict);
  });
}
