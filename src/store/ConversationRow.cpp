/*
 * Converts a conversation row between its typed members and its dictionary form, and finds members
 * by key. One table pairs each dictionary key with a member pointer, and both conversions and the
 * lookup walk it, so a new stored field needs an entry there. The haseTime text stays outside the
 * table: it is read from a dictionary and reachable by key, but dictionary() leaves it out.
 */
#include "store/ConversationRow.h"

#include <iterator>

#include "app/GameCommon.h"

namespace {

// The dictionary keys in their order and the member each names.
struct RowKey {
  const char* key;
  std::string ConversationRow::*member;
};
// Keep the keys in ascending byte order, capitals before small letters ("sendTime" before
// "senderId"), because dictionary() inserts each one at the end.
constexpr RowKey kRowKeys[] = {
    {"groupId", &ConversationRow::groupId},
    {"messageuuid", &ConversationRow::messageuuid},
    {"msgContent", &ConversationRow::msgContent},
    {"msgType", &ConversationRow::msgType},
    {"payload", &ConversationRow::payload},
    {"receiveTime", &ConversationRow::receiveTime},
    {"sayHiType", &ConversationRow::sayHiType},
    {"sendTime", &ConversationRow::sendTime},
    {"senderId", &ConversationRow::senderId},
    {"senderNickname", &ConversationRow::senderNickname},
    {"senderType", &ConversationRow::senderType},
    {"status", &ConversationRow::status},
    {"unRead", &ConversationRow::unRead},
};

}  // namespace

ConversationRow ConversationRow::fromDictionary(const base::Json& row) {
  ConversationRow made;
  for (const RowKey& key : kRowKeys) made.*key.member = GameCommon::fieldText(row, key.key);
  made.haseTime = GameCommon::fieldText(row, "haseTime");
  return made;
}

base::Json ConversationRow::dictionary() const {
  // Keys in ascending order: each goes in at the end without a search.
  base::Json::object_t fields;
  for (const RowKey& key : kRowKeys) fields.emplace_hint(fields.end(), key.key, this->*key.member);
  return base::Json(std::move(fields));
}

ConversationRow::Member ConversationRow::memberOf(std::string_view key) {
  for (const RowKey& one : kRowKeys)
    if (key == one.key) return one.member;
  return nullptr;
}

const std::string* ConversationRow::field(std::string_view key) const {
  // memberOf knows only the table's keys, so the time text is matched first.
  if (key == "haseTime") return &haseTime;
  const Member member = memberOf(key);
  return member ? &(this->*member) : nullptr;
}

std::string* ConversationRow::field(std::string_view key) {
  return const_cast<std::string*>(std::as_const(*this).field(key));
}

std::string ConversationRow::text(std::string_view key) const {
  const std::string* value = field(key);
  return value ? *value : std::string();
}
