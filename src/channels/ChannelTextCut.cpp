/*
 * Collects whole characters and stops at the first that does not fit: "ab😀c" cut to 3 units gives
 * "ab".
 */
#include "channels/ChannelTextCut.h"

#include "base/Text.h"

std::string channelCutToUnits(std::string_view text, size_t maxUnits) {
  std::u16string kept;
  for (const std::u16string& character : base::composedCharacterSequences(text)) {
    if (kept.size() + character.size() > maxUnits) break;
    kept += character;
  }
  return base::toUtf8(kept);
}
