#pragma once
// A received chat message as the store writes it: what its save reads of the incoming message
// dictionary, read once when the message is handed to the store. The save may run more than once
// (in its group's commit, then alone when that commit failed): it only reads these.

#include <cstdint>
#include <string>

#include "base/Json.h"

struct IncomingChatMessage {
  // The sender exactly as the chat layer delivered it (a text as it is, a number as its decimal
  // text; null when the key is missing or holds no id), and trimmed (its conversation row's key).
  base::Json deliveredSender;
  std::string sender;
  std::string msgId;
  std::string msg;
  std::string msgType;
  std::string payload;
  std::string sayHiType;
  // "time" as a date field keeps it.
  double sendTime = 0;
  // Group messages: the group, the sender's place in a team chat, and the message's place in the
  // group as the row keeps it (trimmed text) and as the record does (its number).
  std::string groupId;
  std::string teamPosition;
  std::string serialText;
  int64_t serialNumber = 0;

  // The null-safe reads of the dictionary's keys (store::text; trimmed where noted).
  static IncomingChatMessage read(const base::Json& message);
  // The same without the group fields, which a one-to-one message's save does not read.
  static IncomingChatMessage readOneToOne(const base::Json& message);
};
