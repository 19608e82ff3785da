/*
 * Splits a departure on whether the payload's "userid" equals the stored "MyUserId". On a match
 * the work is done in place and the message is acknowledged here; otherwise it goes to
 * TeamLine::store with two callbacks, one that removes the member and one that posts the
 * notifications. Both paths first put "groupId" and "sayHiType" into the caller's dict, so what is
 * passed on carries them.
 */
#include "chat/dispatch/teamQuitTypeHandler.h"

#include "app/GameCommon.h"
#include "app/Teamlimit.h"
#include "base/UserDefaults.h"
#include "chat/dispatch/TeamLine.h"
#include "groups/GroupManager.h"
#include "teams/TeamManager.h"

std::shared_ptr<teamQuitTypeHandler> teamQuitTypeHandler::sharedteamQuitTypeHandler() {
  static const std::shared_ptr<teamQuitTypeHandler> instance(new teamQuitTypeHandler());
  return instance;
}

void teamQuitTypeHandler::onMessage(const MessageStanza&, base::Json& dict) {
  const base::Json payload = getPayloadDic(dict);
  const std::string groupId = GameCommon::fieldText(payload, "groupId");
  const std::string memberId = GameCommon::fieldText(payload, "userid");
  const std::string gameId = GameCommon::fieldText(payload, "gameid");
  dict["groupId"] = groupId;
  dict["sayHiType"] = "1";
  // Exact text: without a signed-in user it is nobody.
  const auto myUserId = base::UserDefaults::standard().stringForKey("MyUserId");

  if (myUserId && *myUserId == memberId) {
    // His own departure leaves no line.
    TeamManager::singleton().deleteMenberUserInfo(payload, groupId);
    // With a current team of his stored, the team screens end his membership themselves.
    const bool noTeam = Teamlimit::sharedTeamlimit().teamLimit() == Teamlimit::kNoTeam;
    // noTeam is read once, before the group state changes, so this cleanup and the later
    // "kickOffMyTeam" go by the same answer.
    if (noTeam && !groupId.empty()) {
      GroupManager::singleton().changGroupState(groupId, "2", "3");
      TeamManager::singleton().clearTeamMessage(groupId);
    }
    acknowledge(dict);
    if (noTeam) announce("kickOffMyTeam", base::Json{{"groupId", groupId}, {"state", "2"}});
    return;
  }

  TeamLine::store(
      sharedteamQuitTypeHandler(), dict, gameId,
      [payload, groupId] { TeamManager::singleton().deleteMenberUserInfo(payload, groupId); },
      [dict] {
        announce("teamMessage", dict, /*signal=*/true);
        announce("newMessageReceived", dict);
      });
}
