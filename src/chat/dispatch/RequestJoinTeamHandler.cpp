#include "chat/dispatch/RequestJoinTeamHandler.h"

#include "app/GameCommon.h"
#include "store/DataStoreManager.h"

std::shared_ptr<RequestJoinTeamHandler> RequestJoinTeamHandler::sharedRequestJoinTeamHandler() {
  static const std::shared_ptr<RequestJoinTeamHandler> instance(new RequestJoinTeamHandler());
  return instance;
}

void RequestJoinTeamHandler::onMessage(const MessageStanza&, base::Json& dict) {
  base::Json payload = getPayloadDic(dict);
  const std::string groupId = GameCommon::fieldText(payload, "groupId");
  const std::string userId = GameCommon::fieldText(payload, "userid");
  // A request for no team is dropped: nothing stored, acknowledged or posted.
  if (GameCommon::isEmtity(groupId)) return;

  auto self = sharedRequestJoinTeamHandler();
  DataStoreManager::saveTeamNotifityMsg(
      dict, [self, dict, payload, groupId, userId](bool, const std::string& error,
                                                   bool noticeRepeat) mutable {
        // Not kept: no receipt, so the request comes again.
        if (!error.empty()) return;
        // The request as a system line of the team's chat, from the applicant.
        dict["sayHiType"] = "1";
        dict["groupId"] = groupId;
        dict["sender"] = userId;
        if (payload.is_object()) {
          payload["type"] = "inGroupSystemMsg";
          dict["payload"] = payload.dump();
        }
        DataStoreManager::saveDSGroupMsg(
            dict, [self, dict, noticeRepeat](bool saved, const std::string& error) {
              if (!error.empty()) return;
              self->acknowledge(dict);
              // Delivered again (its receipt was lost): kept and counted the first time.
              if (noticeRepeat && !saved) return;
              announce("joinTeamMessage", dict, /*signal=*/true);
              announce("newMessageReceived", dict);
            });
      });
}
