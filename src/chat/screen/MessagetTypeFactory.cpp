/*
 * Maps the "type" text in a row's payload to a bubble kind by exact comparison, the first match
 * winning. MessageSizeFactory switches on the result, so a new kind needs a case there too, or its
 * bubble is 0 by 0.
 */
#include "chat/screen/MessagetTypeFactory.h"

#include "app/GameCommon.h"

int64_t MessagetTypeFactory::msgType(const base::Json& message) {
  const std::string payloadText = GameCommon::fieldText(message, "payload");
  if (GameCommon::isEmtity(payloadText)) return kText;
  const auto payload = base::parseJson(payloadText);
  if (!payload || !payload->is_object()) return kText;
  const std::string type = GameCommon::fieldText(*payload, "type");
  // This has to come before the kSystemLine test: both share the payload type "inGroupSystemMsg",
  // and only the row's "msgType" tells them apart.
  if (GameCommon::fieldText(message, "msgType") == "inGroupSystemMsgJoinGroup" &&
      type == "inGroupSystemMsg") {
    return kGroupJoined;
  }
  if (type == "3") return kShareCard;
  if (type == "audio") return kVoice;
  if (type == "img") return kPicture;
  if (type == "inGroupSystemMsg" || type == "teamKickType" || type == "teamQuitType" ||
      type == "inTeamSystemMsg" || type == "teamClaimAddType") {
    return kSystemLine;
  }
  if (type == "teamAddType") return kTeamJoined;
  if (type == "historyMsg") return kHistoryMarker;
  if (type == "teamInvite" || type == "teamInviteInGroup") return kTeamInvite;
  if (type == "newTeamInviteInGroup") return kNewTeamInvite;
  if (type == "passRequest") return kTeammateCard;
  if (type == "sendGroupNotice") return kGroupNoticeCard;
  return kText;
}
