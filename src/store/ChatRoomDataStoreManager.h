#pragma once
// The store of chat-room messages: room lines kept apart from one-to-one and group messages, in
// the signed-in user's database. Class operations only; nothing reads the lines back.

#include <functional>
#include <string>

#include "base/Json.h"

class ChatRoomDataStoreManager {
 public:
  // (saved, error) on the main queue: saved when the changes reached the file; (false, "") when
  // nothing changed; (false, error) when the save failed.
  using Completion = std::function<void(bool saved, std::string error)>;

  ChatRoomDataStoreManager() = delete;

  // Stores one room line later (status "4"); a line whose id is already stored is not stored
  // again and its completion gets (false, "").
  static void storeChatRoomMessage(const base::Json& message, Completion completion);
  // Deletes every line of the room; saves before returning. An empty id deletes nothing.
  static void deleteChatList(const std::string& roomId);
  // Applies the delivery-status rule to the line with that id; saves before returning (inside
  // the caller's save when called from one).
  static void refreshChatRoomMessageStatusWithId(const std::string& msgId,
                                                 const std::string& status);
  static void changeChatRoomPayloadMessage(const std::string& msgId, const std::string& payload);
  // Gives the line the server's id and the serial number inside it; saves before returning.
  static void updateChatRoomMessageIdWithId(const std::string& msgId,
                                            const std::string& serverId);
  // The third "_"-separated part of a server id, else "0".
  static std::string subMsgNumber(const std::string& msgId);
};

namespace store {

// The delivery-status rule of every message store: a stored status that is empty, or neither
// "3" (delivered) nor "4" (read), takes the new one; "3" only moves on to "4"; "4" never changes.
bool statusMayChange(const base::Json& storedStatus, const std::string& newStatus);

}  // namespace store
