/*
 * Fills the emoticon models from JSON. A group reads its own keys, builds an emoticon from each
 * entry of its list and gives each a weak link back to itself, so that group and emoticons don't
 * keep each other alive. For emoji, emojiText later turns the stored code into the character.
 */
#include "messages/emoji/WBEmoticonGroup.h"

#include <cstdlib>

#include "app/GameCommon.h"
#include "base/NumberText.h"
#include "messages/views/Emojis.h"

namespace {
int64_t number(const base::Json& dict, std::string_view key) { return base::integerValue(GameCommon::fieldText(dict, key)); }
}  // namespace

std::shared_ptr<WBEmoticon> WBEmoticon::fromJson(const base::Json& dict) {
  auto emoticon = std::make_shared<WBEmoticon>();
  emoticon->chs = GameCommon::fieldText(dict, "chs");
  emoticon->cht = GameCommon::fieldText(dict, "cht");
  emoticon->gif = GameCommon::fieldText(dict, "gif");
  emoticon->png = GameCommon::fieldText(dict, "png");
  emoticon->code = GameCommon::fieldText(dict, "code");
  const int64_t type = number(dict, "type");
  // The field is unsigned, so a negative number is taken as 0 rather than wrapping to a huge type.
  emoticon->type = type < 0 ? 0 : static_cast<uint64_t>(type);
  return emoticon;
}

std::string WBEmoticon::emojiText() const {
  // "0x..." is hexadecimal, anything else decimal; no number reads as 0, which gives nothing.
  const bool hex = code.size() > 2 && code[0] == '0' && (code[1] == 'x' || code[1] == 'X');
  char* end = nullptr;
  // "0x1f600" is read from its third character in base 16 and gives 128512, as does the decimal
  // "128512".
  const unsigned long long value = std::strtoull(code.c_str() + (hex ? 2 : 0), &end, hex ? 16 : 10);
  // This must come before the cast: 0x100000041 would otherwise be cut to 0x41 and give "A".
  if (value > 0x10FFFF) return "";
  return Emojis::emojiWithCode(static_cast<uint32_t>(value));
}

std::shared_ptr<WBEmoticonGroup> WBEmoticonGroup::fromJson(const base::Json& dict) {
  auto group = std::make_shared<WBEmoticonGroup>();
  // The group must already be owned by a shared_ptr here, or weak_from_this in update would give
  // the emoticons an empty link.
  group->update(dict);
  return group;
}

// Changes only what the data names: a missing key keeps its present value, and data that is no
// object changes nothing. An "emoticons" key that holds no array still empties the list.
void WBEmoticonGroup::update(const base::Json& dict) {
  if (!dict.is_object()) return;
  if (dict.contains("id")) groupID = GameCommon::fieldText(dict, "id");
  if (dict.contains("version")) version = number(dict, "version");
  if (dict.contains("group_name_cn")) nameCN = GameCommon::fieldText(dict, "group_name_cn");
  if (dict.contains("group_name_en")) nameEN = GameCommon::fieldText(dict, "group_name_en");
  if (dict.contains("group_name_tw")) nameTW = GameCommon::fieldText(dict, "group_name_tw");
  if (dict.contains("display_only")) displayOnly = number(dict, "display_only");
  if (dict.contains("group_type")) groupType = number(dict, "group_type");
  if (dict.contains("emoticons")) {
    emoticons.clear();
    if (dict["emoticons"].is_array()) {
      for (const auto& entry : dict["emoticons"]) {
        auto emoticon = WBEmoticon::fromJson(entry);
        emoticon->group = weak_from_this();
        emoticons.push_back(std::move(emoticon));
      }
    }
  }
}
