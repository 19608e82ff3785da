/*
 * Builds the emoticon groups from the resource bundle and keeps them for the life of the process.
 * readGroups works in two passes: property lists create the groups in package order, then JSON
 * files add emoticons to groups already made, matched by folder name. Bundle path and groups sit
 * in function-local statics, so files changed after the first call go unnoticed.
 */
#include "feed/WBStatusHelper.h"

#include <fstream>
#include <map>
#include <sstream>

#include "app/GameCommon.h"
#include "base/Folders.h"
#include "base/NumberText.h"
#include "base/PropertyList.h"
#include "messages/emoji/WBEmoticonGroup.h"

namespace fs = std::filesystem;

const std::optional<fs::path>& WBStatusHelper::emoticonBundle() {
  static const std::optional<fs::path> bundle = []() -> std::optional<fs::path> {
    const fs::path path = base::Folders::resources() / "EmoticonWeibo.bundle";
    std::error_code error;
    // With an error code, a failed lookup counts as a missing bundle instead of throwing.
    if (!fs::is_directory(path, error)) return std::nullopt;
    return path;
  }();
  return bundle;
}

const std::vector<std::shared_ptr<WBEmoticonGroup>>& WBStatusHelper::emoticonGroups() {
  static const std::vector<std::shared_ptr<WBEmoticonGroup>> groups = [] {
    const auto& bundle = emoticonBundle();
    return bundle ? readGroups(*bundle) : std::vector<std::shared_ptr<WBEmoticonGroup>>{};
  }();
  return groups;
}

std::vector<std::shared_ptr<WBEmoticonGroup>> WBStatusHelper::readGroups(const fs::path& bundle) {
  std::vector<std::shared_ptr<WBEmoticonGroup>> groups;
  const std::optional<base::Json> packages = base::plist::readFile(bundle / "emoticons.plist");
  if (!packages || !packages->is_object() || !(*packages).contains("packages") ||
      !(*packages)["packages"].is_array()) {
    return groups;
  }
  // Shares its pointers with the result, so what the second pass changes shows there. When two
  // packages have one id, both stay in the result but the later one gets the extras.
  std::map<std::string, std::shared_ptr<WBEmoticonGroup>> byId;
  for (const auto& package : (*packages)["packages"]) {
    auto group = std::make_shared<WBEmoticonGroup>();
    group->groupID = GameCommon::fieldText(package, "id");
    group->version = base::integerValue(GameCommon::fieldText(package, "version"));
    group->displayOnly = base::integerValue(GameCommon::fieldText(package, "display_only"));
    // Ids name folders: nothing that would leave the bundle.
    const std::string& id = group->groupID;
    if (id.empty() || id.find('/') != std::string::npos || id.find('\0') != std::string::npos || id == "." ||
        id == "..") {
      continue;
    }
    // An unreadable list leaves the group without emoticons, and the next check drops it.
    if (auto info = base::plist::readFile(bundle / id / "emojiInfoX.plist")) group->update(*info);
    if (group->emoticons.empty()) continue;
    byId[id] = group;
    groups.push_back(group);
  }
  std::error_code error;
  // A missing folder gives the end iterator, so the loop is skipped.
  for (const auto& entry : fs::directory_iterator(bundle / "additional", error)) {
    const auto found = byId.find(entry.path().filename().string());
    if (found == byId.end()) continue;
    std::ifstream in(entry.path() / "info.json", std::ios::binary);
    if (!in) continue;
    std::stringstream bytes;
    bytes << in.rdbuf();
    // Text that does not parse becomes a null value and fails the object check below.
    const base::Json info = base::parseJson(bytes.str()).value_or(base::Json());
    if (!info.is_object() || !info.contains("emoticons") || !info["emoticons"].is_array()) continue;
    auto& group = *found->second;
    std::vector<std::shared_ptr<WBEmoticon>> front;
    for (const auto& item : info["emoticons"]) {
      auto emoticon = WBEmoticon::fromJson(item);
      emoticon->group = found->second;
      front.push_back(std::move(emoticon));
    }
    // Inserted as one block to keep the file's order: a, b before x, y gives a, b, x, y.
    group.emoticons.insert(group.emoticons.begin(), front.begin(), front.end());
  }
  return groups;
}
