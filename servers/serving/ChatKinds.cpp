#include "serving/ChatKinds.h"

#include <algorithm>

namespace serving {

const std::vector<std::string_view>& ChatKinds::serverOnlyKinds() {
  static const std::vector<std::string_view> kinds = {
      // Relations, recommendations, characters and the friend circle.
      "sayHello", "deletePerson", "recommendfriend", "character", "pveScore", "title",
      "frienddynamicmsg", "mydynamicmsg",
      // Group notices.
      "joinGroupApplication", "groupApplicationUnderReview", "groupApplicationAccept",
      "groupApplicationReject", "joinGroupApplicationReject", "groupLevelUp", "groupRecommend",
      "friendJoinGroup", "groupUsershipTypeChange", "groupBillboard", "groupInfoChange",
      // Group membership, dissolution and the system lines inside a group's chat.
      "kickOffGroup", "disbandGroup", "joinGroupApplicationAccept", "inGroupSystemMsgJoinGroup",
      "inGroupSystemMsgQuitGroup", "joinGroupApplicationStateChange",
      // A group's activity and unread counts.
      "groupDynamicMsgChange", "newGroupMsgNumber",
      // Teams: the team-push service's recommendations and the join requests the server makes.
      "teamTopTip", "teamMemberChange", "disbandTeam", "teamHelper", "requestJoinTeam",
      // Public-account articles, the daily news and the channels' notices.
      "channelMsg", "dailynews", "ravezivodAboutMe",
      // Chat-room event lines and the mini-game rounds the server runs.
      "joinChatRoom", "quitChatRoom", "chatRoomOnlineStateChange", "kickFromChatRoom",
      "chatRoomUsershipTypeChange", "teamInviteInChatRoom", "startMiniGame", "playMiniGameRoll",
      "closeMiniGame", "miniGameResult",
      // The server's receipts.
      "serverAck"};
  return kinds;
}

bool ChatKinds::isServerOnly(std::string_view kind) {
  const auto& kinds = serverOnlyKinds();
  return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

bool ChatKinds::isGroupKind(std::string_view kind) {
  return kind == "groupchat" || kind == "chatroom" || kind == "teamInviteInGroup" ||
         kind == "newTeamInviteInGroup";
}

}  // namespace serving
