#pragma once
// A row of the conversation list as the messages tab holds it: each field a text of its own,
// read from the stored row by position, so a list of thousands of rows builds no dictionary.
// The keys are those of the row's dictionary form (the one the store's other readers and the
// unread counters take); `senderId` is the stored `sender`, `payload` the stored `payLoad`.

#include <string>
#include <string_view>

#include "base/Json.h"

class ConversationRow {
 public:
  std::string groupId;
  std::string messageuuid;
  std::string msgContent;
  std::string msgType;
  std::string payload;
  std::string receiveTime;
  std::string sayHiType;
  std::string sendTime;
  std::string senderId;
  std::string senderNickname;
  std::string senderType;
  std::string status;
  std::string unRead;
  // The time text the list made for the row once, kept with it while it is listed.
  std::string haseTime;

  // A member by its dictionary key (not the time text), or nullptr for a key the row has not.
  using Member = std::string ConversationRow::*;
  static Member memberOf(std::string_view key);

  // The row from its dictionary form; keys it lacks stay empty (numbers read as their text).
  static ConversationRow fromDictionary(const base::Json& row);
  // The dictionary form: the thirteen stored fields (not the time text made for display).
  base::Json dictionary() const;
  // A field by its dictionary key ("haseTime" too), or nullptr for a key the row has not.
  const std::string* field(std::string_view key) const;
  std::string* field(std::string_view key);
  // A field's text by its dictionary key, "" for a key the row has not.
  std::string text(std::string_view key) const;
};
