/*
 * Reads the new member from the payload and gives TeamLine the line to store with two callbacks.
 * The first updates the member records and the team notice before the receipt; the second signals
 * and posts after it.
 */
#include "chat/dispatch/teamAddTypeHandler.h"

#include "app/GameCommon.h"
#include "base/UserDefaults.h"
#include "chat/dispatch/TeamLine.h"
#include "store/DataStoreManager.h"
#include "teams/TeamManager.h"

std::shared_ptr<teamAddTypeHandler> teamAddTypeHandler::sharedteamAddTypeHandler() {
  static const std::shared_ptr<teamAddTypeHandler> instance(new teamAddTypeHandler());
  return instance;
}

void teamAddTypeHandler::onMessage(const MessageStanza&, base::Json& dict) {
  const base::Json payload = getPayloadDic(dict);
  const std::string groupId = GameCommon::fieldText(payload, "groupId");
  // A payload that is no object or lacks the key gives a null member instead of being indexed.
  const base::Json teamUser =
      payload.is_object() && payload.contains("teamUser") ? payload["teamUser"] : base::Json();
  const std::string memberId = GameCommon::fieldText(teamUser, "userid");
  const std::string gameId = GameCommon::fieldText(payload, "gameid");
  // Set before the store call, which copies the dictionary; later changes would miss both the line
  // and the posts.
  dict["groupId"] = groupId;
  dict["sayHiType"] = "1";
  const std::string myUserId = GameCommon::getNewStringWithId(
      base::UserDefaults::standard().stringForKey("MyUserId").value_or(""));

  TeamLine::store(
      sharedteamAddTypeHandler(), dict, gameId,
      [payload, groupId, memberId, myUserId] {
        // The user's own joining is stored by the screen he joined from.
        if (memberId != myUserId) TeamManager::singleton().saveMemberUserInfo(payload, groupId);
        // Runs for the user's own joining too: with both ids "7", only the member save above is
        // skipped.
        DataStoreManager::updateTeamNotifityMsgState(memberId, "1", groupId);
      },
      [dict] {
        announce("newMessageReceived", dict, /*signal=*/true);
        announce("teamMessage", dict);
      });
}
