/*
 * Wraps one save whose two results choose between three paths: an error ends without a receipt, a
 * repeat is only answered, and a new line runs the caller's callbacks around the receipt.
 */
#include "chat/dispatch/TeamLine.h"

#include "app/GameCommon.h"
#include "chat/dispatch/AckMessageBaseHandler.h"
#include "store/DataStoreManager.h"

void TeamLine::store(std::shared_ptr<AckMessageBaseHandler> handler, const base::Json& dict,
                     const std::string& gameId, std::function<void()> changes,
                     std::function<void()> announce) {
  DataStoreManager::saveDSGroupMsg(
      dict, [handler = std::move(handler), dict, gameId, changes = std::move(changes),
             announce = std::move(announce)](bool saved, const std::string& error) {
        // Tested before the saved flag: a failure taken for a repeat would be acknowledged and not
        // come again.
        if (!error.empty()) return;
        const std::string sender = GameCommon::fieldText(dict, "sender");
        const std::string msgId = GameCommon::fieldText(dict, "msgId");
        // (false, "") is a line stored before: a new line always changes the file.
        if (!saved) {
          handler->feedBackMessage(sender, msgId, "normal");
          return;
        }
        // Either callback may be left empty; calling an empty std::function would throw.
        if (changes) changes();
        if (gameId != "2") DataStoreManager::saveTeamThumbMsg(dict, nullptr);
        handler->feedBackMessage(sender, msgId, "normal");
        if (announce) announce();
      });
}
