#include "chat/dispatch/teamKickTypeHandler.h"

#include "app/GameCommon.h"
#include "base/UserDefaults.h"
#include "chat/dispatch/TeamLine.h"
#include "groups/GroupManager.h"
#include "teams/TeamManager.h"

std::shared_ptr<teamKickTypeHandler> teamKickTypeHandler::sharedteamKickTypeHandler() {
  static const std::shared_ptr<teamKickTypeHandler> instance(new teamKickTypeHandler());
  return instance;
}

void teamKickTypeHandler::onMessage(const MessageStanza&, base::Json& dict) {
  const base::Json payload = getPayloadDic(dict);
  const std::string groupId = GameCommon::fieldText(payload, "groupId");
  const std::string memberId = GameCommon::fieldText(payload, "userid");
  const std::string gameId = GameCommon::fieldText(payload, "gameid");
  dict["groupId"] = groupId;
  dict["sayHiType"] = "1";
  // Exact text: without a signed-in user it is nobody.
  const auto myUserId = base::UserDefaults::standard().stringForKey("MyUserId");
  const bool mine = myUserId && *myUserId == memberId;

  TeamLine::store(
      sharedteamKickTypeHandler(), dict, gameId,
      [payload, groupId, mine] {
        // Also with a current team kept for him (his team bar's, which this removal may be of,
        // or another team's): an open chat of the team must stop taking his messages.
        if (mine) {
          if (!groupId.empty()) GroupManager::singleton().changGroupState(groupId, "2", "3");
          // Before the line's notifications.
          announce("kickOffMyTeam", base::Json{{"groupId", groupId}, {"state", "2"}});
        }
        TeamManager::singleton().deleteMenberUserInfo(payload, groupId);
      },
      [dict] { announce("newMessageReceived", dict, /*signal=*/true); });
}
