#pragma once
// The friend-circle timeline's shared resources: the emoticon bundle and its groups.

#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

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
};
