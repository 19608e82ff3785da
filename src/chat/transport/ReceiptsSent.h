#pragma once
// The delivery receipts this program sent lately, by the id of the message each one answers. The
// server acknowledges a receipt as it does a message, with the id it names; such an
// acknowledgement concerns no message of ours and is recognised here. Safe from any thread.

#include <cstddef>
#include <string>

class ReceiptsSent {
 public:
  // At most this many wait for their acknowledgement; past it the oldest are forgotten. A sign-in
  // backlog sends a receipt for each of its messages before the first acknowledgement comes back.
  static constexpr size_t kRemembered = 16384;
  // The sender (before "@") the chat server signs its own receipts with; the answers to those are
  // not acknowledged.
  static constexpr const char* kServerReceiptSender = "messageack";

  static void note(const std::string& msgId);
  // Whether a receipt for this id was sent and not yet acknowledged; forgets it.
  static bool take(const std::string& msgId);
  static void resetForTesting();
};
