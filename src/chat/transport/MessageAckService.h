#pragma once
// Watches the messages this user sent until their receipt arrives. For now it keeps the pending
// table and clears entries on "messageAck"; failing overdue messages comes with the tracker.

#include <cstdint>
#include <map>
#include <mutex>
#include <string>

#include "base/Json.h"

class MessageAckService {
 public:
  static MessageAckService& singleton();

  MessageAckService(const MessageAckService&) = delete;
  MessageAckService& operator=(const MessageAckService&) = delete;

  // Registers a local message dictionary (shared, not copied) under the current time.
  void addMessage(base::JsonRef message);
  // Removes every entry whose "messageuuid" equals the "src_id" of the receipt.
  void messageAck(const base::Json& userInfo);

  size_t pendingCount() const;

 private:
  MessageAckService();

  mutable std::mutex mutex_;
  std::map<std::string, base::JsonRef> cacheMessages_;
};
