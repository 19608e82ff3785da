#pragma once
// The emoticon resources as models: a group of emoticons (named pictures or emoji) and its
// emoticons, read from the emoticon bundle's property lists and JSON.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/Json.h"

class WBEmoticonGroup;

class WBEmoticon {
 public:
  // Reads the emoticon's own keys; `group` is never read from data.
  static std::shared_ptr<WBEmoticon> fromJson(const base::Json& dict);

  std::string chs;   // the name in simplified Chinese: what a picture emoticon inserts
  std::string cht;
  std::string gif;
  std::string png;   // the still picture's file name
  std::string code;  // an emoji's code point, "0x..." hexadecimal or decimal
  uint64_t type = 0;  // 0 a picture emoticon, 1 an emoji
  std::weak_ptr<WBEmoticonGroup> group;

  // The character of an emoji's code; "" when the code is no valid code point (no NUL ever).
  std::string emojiText() const;
};

class WBEmoticonGroup : public std::enable_shared_from_this<WBEmoticonGroup> {
 public:
  // Reads the group's keys and its emoticons, each given this group.
  static std::shared_ptr<WBEmoticonGroup> fromJson(const base::Json& dict);
  // Reads the keys into this group (emoticons replace the present ones), giving them the group.
  void update(const base::Json& dict);

  std::string groupID;
  int64_t version = 0;
  std::string nameCN;
  std::string nameEN;
  std::string nameTW;
  int64_t displayOnly = 0;
  int64_t groupType = 0;
  std::vector<std::shared_ptr<WBEmoticon>> emoticons;
};
