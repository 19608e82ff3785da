#include "chat/dispatch/DisbandTeamHandler.h"

#include <algorithm>

#include "app/GameCommon.h"
#include "chat/dispatch/TeamLine.h"
#include "groups/GroupManager.h"
#include "teams/TeamManager.h"

std::shared_ptr<DisbandTeamHandler> DisbandTeamHandler::sharedDisbandTeamHandler() {
  static const std::shared_ptr<DisbandTeamHandler> instance(new DisbandTeamHandler());
  return instance;
}

void DisbandTeamHandler::onMessage(const MessageStanza&, base::Json& dict) {
  const base::Json payload = getPayloadDic(dict);
  const std::string groupId = GameCommon::fieldText(payload, "groupId");
  std::string role = GameCommon::fieldText(payload, "teamUsershipType");
  if (role.empty()) role = "1";
  const std::string gameId = GameCommon::fieldText(payload, "gameid");
  dict["groupId"] = groupId;
  dict["sayHiType"] = "1";

  // Only a number of value 0 is the creator's role; any other text, a non-number too, is a
  // member's.
  const bool creator = std::all_of(role.begin(), role.end(), [](char c) { return c == '0'; });
  if (creator) {
    if (!groupId.empty()) {
      GroupManager::singleton().changGroupState(groupId, "1", "3");
      TeamManager::singleton().clearTeamMessage(groupId);
    }
    acknowledge(dict);
    announce("disbandMyTeam", base::Json{{"groupId", groupId}});
    return;
  }

  // The team has no members left: its stored count says so, and the screens that show it (the
  // open team chat's title, the conversation row) hear of it as of any other count.
  const std::string roomId = GameCommon::fieldText(payload, "roomId");
  TeamLine::store(
      sharedDisbandTeamHandler(), dict, gameId,
      [groupId, gameId, roomId] {
        if (!groupId.empty()) GroupManager::singleton().changGroupState(groupId, "1", "3");
        if (!roomId.empty()) TeamManager::singleton().upDateTeamMemBerCount(gameId, roomId, "0");
      },
      [dict, groupId] {
        announce("disbandGroup", base::Json{{"groupId", groupId}}, /*signal=*/true);
        announce("newMessageReceived", dict);
      });
}
