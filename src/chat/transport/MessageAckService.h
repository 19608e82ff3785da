#pragma once
// Watches every message this user sent until its receipt ("messageAck") arrives; a message
// still without one 60 s after it was sent is marked failed ("0") and announced as such.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "base/Json.h"

namespace base {
class Timer;
}

class MessageAckService {
 public:
  // A message is failed once it has waited longer than this.
  static constexpr int64_t kReceiptTimeoutMs = 60000;

  // The one tracker of the process, created on first use.
  static MessageAckService& singleton();

  // Observes "messageAck" and ticks every second on the main run loop, from whichever thread
  // it is made. Tests make their own; the app uses singleton().
  MessageAckService();
  ~MessageAckService();
  MessageAckService(const MessageAckService&) = delete;
  MessageAckService& operator=(const MessageAckService&) = delete;

  // Registers a local message dictionary (shared, not copied) under the current time. Each
  // registration is watched on its own, also two in the same millisecond.
  void addMessage(base::JsonRef message);
  // Once the user's store is open at launch: his own messages the last run left sending ("2") are
  // registered again under the current time, so that a receipt still moves them on and
  // otherwise they fail after 60 s like any other (the table itself lives in memory only).
  void addMessagesStillSending();
  // Another user's store has opened: forgets what was watched for the one before and watches the
  // new user's own messages still sending. The process's tracker does this at every such opening.
  void watchTheUsersStillSending();
  // Removes every registration whose "messageuuid" equals the receipt's "src_id". Any thread.
  void messageAck(const base::Json& userInfo);
  // One tick: fails every registration older than 60 s.
  void task();

  static void referMsgDbState(const std::string& msgId, const std::string& state);
  static void referChatRoomMsgDbState(const std::string& msgId, const std::string& state);
  static int64_t getCurrentTime();

  size_t pendingCount() const;
  // Forgets every registration (between test cases).
  void resetForTesting();

 private:
  struct Pending {
    int64_t registeredAt = 0;
    // Read once at registration: the dictionary is shared with the main thread, and receipts
    // are matched on the chat queue.
    std::string messageuuid;
    std::string msgType;
    base::JsonRef message;
  };

  mutable std::mutex mutex_;
  // Keyed by registration order, so equal registration times never collide.
  std::map<uint64_t, Pending> cacheMessages_;
  uint64_t nextSequence_ = 0;
  std::shared_ptr<base::Timer> timer_;
};
