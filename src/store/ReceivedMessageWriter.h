#pragma once
// A received chat message's own rows: its message record and its conversation row, read and
// written through prepared statements of their own inside the save that commits them, beside the
// record layer, which keeps every other entity. The rows are the record layer's: every column it
// writes (the folded copies of case-blind attributes too), so that its reads find them the same.
// One writer serves the messages of one save: the conversation rows they change are kept in
// memory and each is written once, before the save's next look-up of rows and at its end.
// The user's own one-to-one message on its way out is written the same way (saveOwnOneToOne).

#include <memory>
#include <string_view>

#include "base/Json.h"

namespace db {
class Context;
}

struct IncomingChatMessage;

class ReceivedMessageWriter {
 public:
  explicit ReceivedMessageWriter(db::Context& context);
  ~ReceivedMessageWriter();
  ReceivedMessageWriter(const ReceivedMessageWriter&) = delete;
  ReceivedMessageWriter& operator=(const ReceivedMessageWriter&) = delete;

  // Stores a one-to-one message: its conversation row (found by sender and kind, ignoring case,
  // the first made when there are several), the greetings row of the main list for a greeting
  // from a stranger, and the message record. False, with nothing written, when a message of the
  // same id (ignoring case) is stored already, or when a write failed (the save then fails).
  bool saveOneToOne(const IncomingChatMessage& message);

  // Stores a group message: the group's conversation row when `withRow` (found by group, kind
  // and list, ignoring case), with `nickname` (the sender's, or null) on it, and the message
  // record. False as for saveOneToOne.
  bool saveGroup(const IncomingChatMessage& message, bool withRow, const base::Json& nickname);

  // The fields of an own one-to-one message as the chat screen stores it.
  struct OwnMessage {
    std::string_view msg;
    std::string_view sender;
    std::string_view receiver;
    std::string_view msgType;
    std::string_view payload;
    std::string_view messageuuid;
    std::string_view status;
    std::string_view groupId;
    double sendTime = 0;
  };

  // Stores an own one-to-one message: the partner's conversation row (found by partner and the
  // one-to-one kind, ignoring case, the first made when there are several; made when none),
  // which becomes the message's newest line in the main list with nothing unread, written at
  // once, and the message record. False when a write failed (the save then fails).
  bool saveOwnOneToOne(const OwnMessage& message);

  // Writes the rows kept in memory: the last step of the save. False when a write failed (the
  // save then fails).
  bool finish();

 private:
  struct Rows;
  db::Context& context_;
  std::unique_ptr<Rows> rows_;
};
