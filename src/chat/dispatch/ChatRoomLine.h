#pragma once
// What the chat-room and mini-game handlers share: a received message made a chat-room line
// (annotated in place), stored once per id, and the end of the signed-in user's stay in a room.

#include <functional>
#include <memory>
#include <string>

#include "base/Json.h"

class AckMessageBaseHandler;

class ChatRoomLine {
 public:
  ChatRoomLine() = delete;

  // Sets "groupId", "audioType" "1", "status" "4" (read), "hideStatus" false, "receiveTime"
  // (now, milliseconds) and "messageuuid" (the "msgId").
  static void annotate(base::Json& dict, const std::string& groupId);

  // Stores the line; once that is on the disk (main queue) `acknowledge` sends the receipt and
  // `then` runs with whether the line is new. A line stored before (a message delivered again)
  // is acknowledged with `then(false)`; one that could not be stored is not acknowledged, so
  // that it comes again.
  static void store(const base::Json& dict, std::function<void()> acknowledge,
                    std::function<void(bool isNew)> then);

  // A line that ends mini games (a close or a result): stored as above; a new one then ends the
  // games it names and is posted under `notification` with the line as user info, on the main
  // queue.
  static void storeGameEnd(const base::Json& dict, std::function<void()> acknowledge,
                           const char* notification);

  // When `memberId` is the signed-in user (exact text): deletes the room's lines and, when the
  // payload names the cached room ("chatRoomId" and "chatRoomUsershipId" both equal), stops the
  // shared countdown and forgets the cached room.
  static void leaveIfMine(const base::Json& payload, const std::string& memberId,
                          const std::string& groupId);
};
