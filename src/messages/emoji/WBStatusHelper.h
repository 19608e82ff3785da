#pragma once
// What the feed's text code shares: the emoticon bundle, its groups and the map from an
// emoticon's name to its picture, a cache of decoded pictures, the time text of a post and the
// patterns of mentions, topics and emoticon names.

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace base {
class Regex;
}
namespace ui {
class Image;
}

class WBEmoticonGroup;

class WBStatusHelper {
 public:
  // The "EmoticonWeibo.bundle" folder of the resources, looked up once; nullopt when missing.
  static const std::optional<std::filesystem::path>& emoticonBundle();
  // The emoticon groups, built once: the packages of "emoticons.plist" in order, each filled from
  // its folder's "emojiInfoX.plist" (groups without an id or emoticons are left out), with the
  // emoticons of "additional/<id>/info.json" put in front. Empty when the bundle is missing.
  static const std::vector<std::shared_ptr<WBEmoticonGroup>>& emoticonGroups();

  // Reads the groups from a bundle folder (what emoticonGroups() does with the resources').
  static std::vector<std::shared_ptr<WBEmoticonGroup>> readGroups(const std::filesystem::path& bundle);

  // Emoticon name ("[微笑]", simplified or traditional) to the full path of its picture, built
  // once from the bundle.
  static const std::map<std::string, std::filesystem::path>& emoticonDic();
  // The names under a folder and every folder below it (a deeper entry wins).
  static std::map<std::string, std::filesystem::path> emoticonDicFromPath(const std::filesystem::path& folder);

  // The decoded picture of a file, through the picture cache "WeiboImageCache" (kept for the
  // process's life); null for no path or no file. A path without a scale mark tries the screen's
  // scales ("@2x", then "@3x", then the plain file).
  static std::shared_ptr<ui::Image> imageWithPath(const std::filesystem::path& path);

  // The time text of a date (seconds since 1970): "刚刚" within ten minutes either way, minutes
  // and hours of today, "昨天 HH:mm", "M-d" this year, else "yy-M-dd" (also for dates more than
  // ten minutes ahead). Empty without a date.
  static std::string stringWithTimelineDate(std::optional<double> date);
  // A post's time as every feed and page tells it: the text above of its "createDate" (seconds
  // or milliseconds since 1970); a stamp that is empty or no number counts as now.
  static std::string stringWithPostTime(const std::string& createDate);

  // "@" with letters, digits, "-", "_" or CJK ideographs; a topic between two "#"; an emoticon
  // name between "[" and "]".
  static const base::Regex& regexAt();
  static const base::Regex& regexTopic();
  static const base::Regex& regexEmoticon();
};
