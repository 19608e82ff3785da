#pragma once
// The bubble kind of a chat row: which cell shows it, how big its bubble is, how high its row
// and what a tap on it does.

#include <cstdint>

#include "base/Json.h"

class MessagetTypeFactory {
 public:
  enum Kind : int64_t {
    kText = 0,
    kShareCard = 1,
    kPicture = 2,
    kSystemLine = 3,
    kHistoryMarker = 4,
    kTeamInvite = 5,
    kVoice = 7,
    kTeamJoined = 8,
    kGroupJoined = 9,
    kNewTeamInvite = 10,
    kTeammateCard = 11,
    kGroupNoticeCard = 12,
  };

  // From the row's "payload" (its "type") and "msgType"; an empty or unreadable payload, or a
  // type not known here, is a text (0).
  static int64_t msgType(const base::Json& message);
};
