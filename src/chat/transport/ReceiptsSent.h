#pragma once
// The delivery receipts this program sent lately, by the id of the message each one answers. The
// server acknowledges a receipt as it does a message, with the id it names; such an
// acknowledgement concerns no message of ours and is recognised here. Safe from any thread.

#include <cstddef>
#include <string>

class ReceiptsSent {
 public:
  // At most this many are remembered; the oldest go first (their acknowledgements come within
  // moments of the receipt).
  static constexpr size_t kRemembered = 4096;

  static void note(const std::string& msgId);
  // Whether a receipt for this id was sent and not yet acknowledged; forgets it.
  static bool take(const std::string& msgId);
  static void resetForTesting();
};
