/*
 * Builds what a share needs, from texts and card to the picture file, and hands it to the outside
 * service that the target's index selects. Nothing is kept between calls, so the caller holds the
 * picture and the names. shareTo() only logs and returns true for the in-app targets, which the
 * caller then carries on itself.
 */
#include "characters/pages/CharacterPageShare.h"

#include <filesystem>
#include <fstream>

#include "app/GameCommon.h"
#include "base/Folders.h"
#include "base/PercentEscape.h"
#include "chat/transport/MessageService.h"
#include "sdk/Analytics.h"
#include "ui/Image.h"
#include "ui/Pasteboard.h"
#include "web/ShareToOther.h"

namespace CharacterPageShare {

std::string title(const std::string& realm, const std::string& name, const std::string& noun) {
  return "分享了" + realm + "-" + name + "的" + noun + "详情";
}

std::string text(const std::string& realm, const std::string& name, const std::string& noun) {
  return decoded(circleText(realm, name, noun));
}

std::string circleText(const std::string& realm, const std::string& name, const std::string& noun) {
  return "分享" + realm + "-" + name + "的" + noun + "详情";
}

std::string link(const std::string& shareAddress) { return shareAddress + "&toshare=share"; }

std::string decoded(const std::string& field) {
  // Both ways out return the input unchanged, so a name that holds a bare "%" is shown as it is
  // instead of being lost.
  if (GameCommon::isEmtity(field)) return field;
  return base::percentUnescape(field).value_or(field);
}

std::string cardPayload(const std::string& imageKey, const std::string& shareText, const std::string& characterId,
                        const std::string& gameId, const std::string& characterName, const std::string& realm) {
  return MessageService::createPayLoadStr2(GameCommon::isEmtity(imageKey) ? "" : imageKey, shareText, "1", "", "",
                                           "3", "2", characterId, gameId, characterName, realm);
}

std::string friendName(const base::Json& record) {
  if (!record.is_object()) return {};
  const std::string alias = GameCommon::fieldText(record, "alias");
  return GameCommon::isEmtity(alias) ? GameCommon::fieldText(record, "nickname") : alias;
}

std::string writeImage(const std::shared_ptr<ui::Image>& picture, const std::string& name) {
  const std::filesystem::path folder = base::Folders::documents() / kFolder;
  // The picture is tested first, so a null one returns before the folder is created.
  if (!picture || !base::Folders::ensure(folder)) return {};
  const std::string path = folder.string() + "/" + name;
  const std::string data = picture->jpegData(0.7);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return {};
  out.write(data.data(), static_cast<std::streamsize>(data.size()));
  out.close();
  // The stream is closed before it is tested, since closing flushes the last bytes; a write that
  // fails only then also gives "".
  return out.good() ? path : std::string();
}

bool shareTo(int64_t index, const std::string& word, const std::shared_ptr<ui::Image>& picture,
             const std::string& title, const std::string& link, bool zoneEvent,
             const std::function<void()>& copied) {
  static const char* const kTargets[] = {"mychat", "mycircle", "wxchat", "wxcircle", "qqchat", "qqcircle", "sina", "copy"};
  // Must come before kTargets is indexed, as the table has eight entries, 0 to 7.
  if (index < 0 || index > 7) return false;
  // With the word "role", index 2 logs "share_role_wxchat". Index 5 is skipped unless zoneEvent is
  // set, but the share itself still goes out below.
  if (index != 5 || zoneEvent) sdk::Analytics::shared().event("share_" + word + "_" + kTargets[index]);
  auto& sharer = ShareToOther::singleton();
  switch (index) {
    case 2:
    case 3:
      sharer.changeScene(index == 2 ? 0 : 1);
      sharer.sendAppExtendContent_friend(picture, title, "", link);
      break;
    case 4:
    case 5:
      sharer.onShareToQQ(title, "", link, picture ? picture->jpegData(0.8) : std::string(), index == 5);
      break;
    case 6:
      sharer.shareTosinassWithImage(picture, title, "", link);
      break;
    case 7:
      // The link is escaped as a whole because the title texts and names may bring in characters
      // that an address cannot hold.
      ui::Pasteboard::general().setString(base::percentEscapeAddress(link));
      if (copied) copied();
      break;
    default:
      break;
  }
  return true;
}

}  // namespace CharacterPageShare
