#pragma once
// Turns the payload of a stored or received message into the small numbers the conversation
// list and the unread counter branch on.

#include <cstdint>

#include "base/Json.h"

class MsgTypeManager {
 public:
  // The payload kind of a payload "type" value: "3" 1, "img" 2, "historyMsg" 3,
  // "inGroupSystemMsg" 4, "teamAddType" 6, "teamKickType" 7, "teamQuitType" 8,
  // "inTeamSystemMsg" 9, "teamInvite" 10, "teamInviteInGroup" 11, "teamRecommend" 21,
  // "newTeamInviteInGroup" 22; anything else 100. Numbers match by their text.
  static int64_t getTPayloadType(const base::Json& value);

  // The class of a message or conversation row: 0 ordinary, 1 team system notice, 2 team message.
  static int64_t payloadType(const base::Json& dict);
  // The same of a row's "payload" value (JSON text, or a dictionary taken as it is).
  static int64_t payloadTypeOf(const base::Json& payloadValue);
};
