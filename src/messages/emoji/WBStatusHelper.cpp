/*
 * Finds the emoticon bundle, reads its groups and name-to-picture map, loads pictures, words post
 * times and holds the text patterns. The bundle path, groups, map and patterns are function-local
 * statics, built on first use and then shared by reference. The groups and the map are read
 * separately from the same folder, and both come out empty when it is missing. Pictures go through
 * a cache guarded by a mutex, which is filled as paths are asked for.
 */
#include "messages/emoji/WBStatusHelper.h"

#include <algorithm>
#include <fstream>
#include <mutex>
#include <map>
#include <sstream>

#include "app/GameCommon.h"
#include "app/NSDateCategory.h"
#include "base/Folders.h"
#include "base/Text.h"
#include "base/NumberText.h"
#include "base/Clock.h"
#include "base/Date.h"
#include "base/PropertyList.h"
#include "base/Regex.h"
#include "ui/Image.h"
#include "messages/emoji/WBEmoticonGroup.h"

namespace fs = std::filesystem;

const std::optional<fs::path>& WBStatusHelper::emoticonBundle() {
  // A missing folder is remembered too: a bundle that appears later is not noticed until the
  // process restarts.
  static const std::optional<fs::path> bundle = []() -> std::optional<fs::path> {
    const fs::path path = base::Folders::resources() / "EmoticonWeibo.bundle";
    std::error_code error;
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

// Works in two passes. The first builds the groups in package order and indexes them by id; the
// second walks "additional" and uses that index to add emoticons to groups already accepted. An
// unreadable package list gives an empty result.
std::vector<std::shared_ptr<WBEmoticonGroup>> WBStatusHelper::readGroups(const fs::path& bundle) {
  std::vector<std::shared_ptr<WBEmoticonGroup>> groups;
  const std::optional<base::Json> packages = base::plist::readFile(bundle / "emoticons.plist");
  if (!packages || !packages->is_object() || !(*packages).contains("packages") ||
      !(*packages)["packages"].is_array()) {
    return groups;
  }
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
    if (auto info = base::plist::readFile(bundle / id / "emojiInfoX.plist")) group->update(*info);
    // This check runs before the additions are read, so a group whose emoticons exist only under
    // "additional" is still left out.
    if (group->emoticons.empty()) continue;
    // With a repeated id both groups stay in the list, but the index points to the later one,
    // which then receives the additions.
    byId[id] = group;
    groups.push_back(group);
  }
  std::error_code error;
  // With the error code given, a missing "additional" folder yields an empty loop instead of an
  // exception. Folder order does not affect the result, as each folder name matches one id.
  for (const auto& entry : fs::directory_iterator(bundle / "additional", error)) {
    const auto found = byId.find(entry.path().filename().string());
    if (found == byId.end()) continue;
    std::ifstream in(entry.path() / "info.json", std::ios::binary);
    if (!in) continue;
    std::stringstream bytes;
    bytes << in.rdbuf();
    const base::Json info = base::parseJson(bytes.str()).value_or(base::Json());
    if (!info.is_object() || !info.contains("emoticons") || !info["emoticons"].is_array()) continue;
    auto& group = *found->second;
    std::vector<std::shared_ptr<WBEmoticon>> front;
    for (const auto& item : info["emoticons"]) {
      auto emoticon = WBEmoticon::fromJson(item);
      emoticon->group = found->second;
      front.push_back(std::move(emoticon));
    }
    // Inserting the batch in one go keeps its own order: additions a, b before existing c, d give
    // a, b, c, d. Inserting them singly at the front would reverse them.
    group.emoticons.insert(group.emoticons.begin(), front.begin(), front.end());
  }
  return groups;
}

namespace {

// A non-empty "info.json" decides alone: if it does not parse, the result is a null value and the
// plist is not tried. The plist serves when the JSON file is missing or empty.
base::Json readGroupFile(const fs::path& folder) {
  std::error_code error;
  const fs::path json = folder / "info.json";
  if (fs::is_regular_file(json, error) && fs::file_size(json, error) > 0) {
    std::ifstream in(json, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return base::parseJson(bytes.str()).value_or(base::Json());
  }
  if (auto info = base::plist::readFile(folder / "emojiInfoX.plist"); info && info->is_object() && !info->empty())
    return *info;
  return base::Json();
}

}  // namespace

// Enters the folder's own names first, then merges each subfolder's map over them by recursion, so
// later entries replace earlier ones.
std::map<std::string, fs::path> WBStatusHelper::emoticonDicFromPath(const fs::path& folder) {
  std::map<std::string, fs::path> dic;
  const base::Json group = readGroupFile(folder);
  if (group.is_object() && group.contains("emoticons") && group["emoticons"].is_array()) {
    for (const auto& entry : group["emoticons"]) {
      const std::string png = GameCommon::fieldText(entry, "png");
      // A picture name stays inside its folder.
      if (png.empty() || png.find('/') != std::string::npos || png == "..") continue;
      // Both spellings lead to the same picture; an entry lacking one of them still gets the
      // other.
      for (const char* key : {"chs", "cht"})
        if (const std::string name = GameCommon::fieldText(entry, key); !name.empty()) dic[name] = folder / png;
    }
  }
  std::error_code error;
  std::vector<fs::path> entries;
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    // Links are not followed: the scan stays inside the bundle.
    if (entry.is_directory(error) && !entry.is_symlink(error)) entries.push_back(entry.path());
  }
  // Directory iteration has no fixed order. Sorting makes the winner of a duplicate name
  // repeatable: if folders "a" and "b" both define it, "b" wins.
  std::sort(entries.begin(), entries.end());
  for (const auto& entry : entries)
    for (auto& [name, path] : emoticonDicFromPath(entry)) dic[name] = path;
  return dic;
}

const std::map<std::string, fs::path>& WBStatusHelper::emoticonDic() {
  static const std::map<std::string, fs::path> dic = [] {
    const auto& bundle = emoticonBundle();
    return bundle ? emoticonDicFromPath(*bundle) : std::map<std::string, fs::path>{};
  }();
  return dic;
}

std::shared_ptr<ui::Image> WBStatusHelper::imageWithPath(const fs::path& path) {
  static std::mutex mutex;
  static std::map<std::string, std::shared_ptr<ui::Image>> weiboImageCache;
  if (path.empty()) return nullptr;
  {
    // The lock covers the lookup and later the store, not the file reading between them. Two
    // threads may therefore decode the same picture at once; the later store stays in the cache.
    std::lock_guard lock(mutex);
    if (auto it = weiboImageCache.find(path.string()); it != weiboImageCache.end()) return it->second;
  }
  const std::string stem = path.stem().string();
  std::vector<fs::path> tries;
  if (stem.find('@') != std::string::npos) {
    tries.push_back(path);
  } else {
    for (const char* mark : {"@2x", "@3x"})
      tries.push_back(path.parent_path() / (stem + mark + path.extension().string()));
    tries.push_back(path);
  }
  std::error_code error;
  for (const auto& candidate : tries) {
    if (!fs::is_regular_file(candidate, error)) continue;
    auto image = ui::Image::fromFile(candidate);
    if (!image || image->pixelWidth() == 0) continue;
    std::lock_guard lock(mutex);
    // Stored under the path asked for, not the file found, so the next call with the same path
    // hits. Failures are not stored, and a file added later can still be found.
    weiboImageCache[path.string()] = image;
    return image;
  }
  return nullptr;
}

std::string WBStatusHelper::stringWithTimelineDate(std::optional<double> date) {
  if (!date) return "";
  // The age in seconds, negative for a date ahead of the clock. The tests below depend on their
  // order: a post 20 minutes old at 00:10 reads "20分钟前", because minutes are tested before the
  // calendar day.
  const double d = base::now() - *date;
  if (d < -600) return base::formatDate(*date, "yy-M-dd");
  if (d < 600) return "刚刚";
  // Divisions are cut, not rounded: an age of 3599 gives 59 minutes, and 7250 on the same day
  // gives 2 hours.
  if (d < 3600) return std::to_string(static_cast<int>(d / 60)) + "分钟前";
  if (base::isToday(*date)) return std::to_string(static_cast<int>(d / 3600)) + "小时前";
  if (base::isYesterday(*date)) return base::formatDate(*date, "昨天 HH:mm");
  if (base::dateComponents(*date).year == base::dateComponents(base::now()).year) return base::formatDate(*date, "M-d");
  return base::formatDate(*date, "yy-M-dd");
}

std::string WBStatusHelper::stringWithPostTime(const std::string& createDate) {
  // Falling back to the current time makes the age practically zero, so an unreadable stamp shows
  // "刚刚".
  return stringWithTimelineDate(NSDateCategory::dateWithTimeText(base::trimWhitespace(createDate)).value_or(base::now()));
}

const base::Regex& WBStatusHelper::regexAt() {
  // The match stops at the first character outside the set: "@ab c" gives "@ab". A lone "@" does
  // not match.
  static const base::Regex regex("@[-_a-zA-Z0-9\u4E00-\u9FA5]+");
  return regex;
}

const base::Regex& WBStatusHelper::regexTopic() {
  // At least one character is needed between the marks and "@" is excluded, so neither "##" nor
  // "#a@b#" matches.
  static const base::Regex regex("#[^@#]+?#");
  return regex;
}

const base::Regex& WBStatusHelper::regexEmoticon() {
  // Blanks and inner brackets are excluded: "[a b]" does not match, and in "[[微笑]" the match
  // starts at the second bracket.
  static const base::Regex regex("\\[[^ \\[\\]]+?\\]");
  return regex;
}
