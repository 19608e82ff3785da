#include "app/MsgTypeManager.h"

#include <array>
#include <string>
#include <utility>

#include "app/GameCommon.h"

namespace {

// The text a value is compared by: texts as they are, other values in their text form.
std::string comparisonText(const base::Json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_null()) return "<null>";
  return GameCommon::getNewStringWithId(value).value_or("");
}

// The value under key of an object payload, or "" when it is missing, null or not an object.
base::Json entryOf(const base::Json& object, const char* key) {
  if (!object.is_object()) return "";
  auto it = object.find(key);
  return it == object.end() || it->is_null() ? base::Json("") : *it;
}

}  // namespace

int64_t MsgTypeManager::getTPayloadType(const base::Json& value) {
  static const std::array<std::pair<const char*, int64_t>, 12> kKinds{{
      {"3", 1},
      {"img", 2},
      {"historyMsg", 3},
      {"inGroupSystemMsg", 4},
      {"teamAddType", 6},
      {"teamKickType", 7},
      {"teamQuitType", 8},
      {"inTeamSystemMsg", 9},
      {"teamInvite", 10},
      {"teamInviteInGroup", 11},
      {"teamRecommend", 21},
      {"newTeamInviteInGroup", 22},
  }};
  const std::string text = comparisonText(value);
  for (const auto& [name, kind] : kKinds)
    if (text == name) return kind;
  return 100;
}

int64_t MsgTypeManager::payloadType(const base::Json& dict) { return payloadTypeOf(entryOf(dict, "payload")); }

int64_t MsgTypeManager::payloadTypeOf(const base::Json& payloadValue) {
  if (GameCommon::isEmtity(payloadValue)) return 0;

  // A stored payload is JSON text; one that is already a dictionary is taken as it is.
  base::Json payload;
  if (payloadValue.is_string())
    payload = base::parseJson(payloadValue.get_ref<const std::string&>()).value_or(base::Json());
  else
    payload = payloadValue;

  const int64_t kind = getTPayloadType(entryOf(payload, "type"));
  if (kind >= 4 && kind <= 20 && !(kind >= 10 && kind <= 13)) {
    // Kind 4 (a group system message) is ordinary; the team notices 5 to 9 and 14 to 20 are 1.
    return kind == 4 ? 0 : 1;
  }
  return GameCommon::isEmtity(entryOf(payload, "team")) ? 0 : 2;
}
