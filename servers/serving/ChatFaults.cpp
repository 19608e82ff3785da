/*
 * Holds one armed fault for one user at a time, and draws kinds and cut points from one generator,
 * so the order of the draws shapes the results. A fault set by arm stays until take matches both
 * user and kind, which clears and counts it. One mutex guards all the changing state.
 */
#include "serving/ChatFaults.h"

namespace serving {

std::string_view chatFaultName(ChatFault fault) {
  switch (fault) {
    case ChatFault::CloseBeforeFrame: return "close before a frame";
    case ChatFault::CutInsideFrame: return "cut inside a frame";
    case ChatFault::CloseAfterFrame: return "close after a frame";
    case ChatFault::StallReads: return "stall reads";
    case ChatFault::StallWrites: return "stall writes";
    case ChatFault::RefuseSignIn: return "refuse a sign-in";
    case ChatFault::AnswerTwice: return "answer twice";
    case ChatFault::DropServerReceipt: return "drop a server receipt";
    case ChatFault::ReorderDeliveries: return "reorder two deliveries";
  }
  return "?";
}

ChatFault ChatFaults::draw() {
  std::lock_guard lock(mutex_);
  // The cast below needs the enumerators to run from 0 to 8 without gaps.
  std::uniform_int_distribution<int> kind(0, kChatFaultKinds - 1);
  return static_cast<ChatFault>(kind(random_));
}

size_t ChatFaults::cutPoint(size_t frameSize) {
  std::lock_guard lock(mutex_);
  // A shorter frame has no inner cut point, and nothing is drawn for it; 10 bytes give 1 to 9.
  if (frameSize < 2) return 0;
  std::uniform_int_distribution<size_t> at(1, frameSize - 1);
  return at(random_);
}

void ChatFaults::arm(const std::string& userId, ChatFault fault) {
  std::lock_guard lock(mutex_);
  user_ = userId;
  armed_ = fault;
}

std::optional<ChatFault> ChatFaults::armed(const std::string& userId) const {
  std::lock_guard lock(mutex_);
  if (userId != user_) return std::nullopt;
  return armed_;
}

bool ChatFaults::take(const std::string& userId, ChatFault fault) {
  std::lock_guard lock(mutex_);
  // An empty armed_ equals no kind, so a second take returns false.
  if (userId != user_ || armed_ != fault) return false;
  armed_.reset();
  ++struck_;
  return true;
}

int ChatFaults::struck() const {
  std::lock_guard lock(mutex_);
  return struck_;
}

bool ChatFaults::pending() const {
  std::lock_guard lock(mutex_);
  return armed_.has_value();
}

}  // namespace serving
