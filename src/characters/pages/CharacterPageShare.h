#pragma once
// The steps both hosts of a character's web page share when they share it: the texts, the
// character card, the friend's name, the screenshot file, and the event and outside service of
// each target of the share sheet.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "base/Json.h"

namespace ui {
class Image;
}

namespace CharacterPageShare {

constexpr const char* kFolder = "shareImage";

// "分享了R-N的M详情": the title for the outside services.
std::string title(const std::string& realm, const std::string& name, const std::string& noun);
// "分享R-N的M详情" with its escapes decoded: the in-app share text.
std::string text(const std::string& realm, const std::string& name, const std::string& noun);
// "分享R-N的M详情" as it stands: the friend-circle text.
std::string circleText(const std::string& realm, const std::string& name, const std::string& noun);
// The share address followed by "&toshare=share".
std::string link(const std::string& shareAddress);
// A field decoded from its escapes; an empty one, or one that is no valid escape, as it is.
std::string decoded(const std::string& field);
// The character card {thumb, title, shiptype "1", messageid "", msg "", type "3", isDyn "2",
// characterId, gameid, characterName, gamerealm} as JSON text.
std::string cardPayload(const std::string& imageKey, const std::string& shareText, const std::string& characterId,
                        const std::string& gameId, const std::string& characterName, const std::string& realm);
// The friend's alias, else the nickname; "" for a record that is no dictionary.
std::string friendName(const base::Json& record);
// The picture as JPEG (quality 0.7) in the documents folder "shareImage" under that name; the
// path, or "" when it was not written.
std::string writeImage(const std::shared_ptr<ui::Image>& picture, const std::string& name);

// Logs the target's event ("share_<word>_<target>") and shares to the outside services for the
// targets 2 to 6; 7 puts the escaped link on the pasteboard and runs `copied`. The QQ zone (5)
// logs its event only when `zoneEvent` is set. False, and nothing logged, for an index outside
// 0 to 7; 0 and 1 are the host's own to carry on.
bool shareTo(int64_t index, const std::string& word, const std::shared_ptr<ui::Image>& picture,
             const std::string& title, const std::string& link, bool zoneEvent,
             const std::function<void()>& copied);

}  // namespace CharacterPageShare
