#pragma once
// The faults the chat server can be told to make on one user's connection, drawn from a seeded
// generator so that a run can be made again from its seed. The server asks for the armed fault
// at each point where one could strike; a fault strikes once and is then counted.

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <string_view>

namespace serving {

enum class ChatFault {
  // The next frame to the user: not sent, and the connection closed instead.
  CloseBeforeFrame,
  // The next frame to the user: cut at a byte of its header or body, then the connection closed.
  CutInsideFrame,
  // The next frame to the user goes out whole, then the connection is closed.
  CloseAfterFrame,
  // The server stops reading the user's connection (heartbeats go unanswered).
  StallReads,
  // The server stops writing to the user's connection.
  StallWrites,
  // The user's next sign-in is refused (a signed-in user is first disconnected).
  RefuseSignIn,
  // The next message relayed to the user goes out twice.
  AnswerTwice,
  // The server's next receipt to the user is not sent.
  DropServerReceipt,
  // The next message relayed to the user is held and sent after the one that follows it.
  ReorderDeliveries,
};

inline constexpr int kChatFaultKinds = 9;

std::string_view chatFaultName(ChatFault fault);

class ChatFaults {
 public:
  explicit ChatFaults(uint64_t seed) : seed_(seed), random_(seed) {}

  uint64_t seed() const { return seed_; }

  // A kind drawn evenly from all of them.
  ChatFault draw();
  // Where to cut a frame of that many bytes: 1 to size - 1 (inside the header or the body).
  size_t cutPoint(size_t frameSize);

  // Arms the fault for the user, replacing one not yet struck.
  void arm(const std::string& userId, ChatFault fault);
  // The fault armed for the user, if any.
  std::optional<ChatFault> armed(const std::string& userId) const;
  // Takes the user's armed fault when it is that kind: true once, and then counts it.
  bool take(const std::string& userId, ChatFault fault);
  // Faults that struck so far, and whether one is still waiting.
  int struck() const;
  bool pending() const;

 private:
  const uint64_t seed_;
  mutable std::mutex mutex_;
  std::mt19937_64 random_;
  std::string user_;
  std::optional<ChatFault> armed_;
  int struck_ = 0;
};

}  // namespace serving
