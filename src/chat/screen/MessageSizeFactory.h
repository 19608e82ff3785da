#pragma once
// The size of a chat row's bubble content by its kind, measured once when the row is prepared
// and kept in the row as "msgHight" and "msgWidth".

#include <string>

#include "base/Json.h"
#include "ui/Geometry.h"

class MessageSizeFactory {
 public:
  static ui::Size cacuMsgSize(const base::Json& message);
  // The size a text needs in a text bubble (screen width − 130 wide at most).
  static ui::Size sizeForEmojiText(const std::string& text);
  // The width of a voice bubble for a length in whole seconds.
  static double voiceWidth(int64_t seconds);
  // The width of a new-style team invitation card on the main screen.
  static double newTeamInviteCardWidth();
};
