#pragma once
// The messages the chat server keeps for their recipients, and the counters of the server's
// message ids and of each group's serial numbers. A message is kept until the recipient's
// delivery receipt for it arrives (a receipt itself only until it has been handed over once).
// All live in the state folder and survive a restart.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "serving/ChatWire.h"
#include "serving/StateFile.h"

namespace serving {

class MessageKeeper {
 public:
  explicit MessageKeeper(const std::filesystem::path& stateFolder);

  // Keeps the message for the user, until the user's receipt for it or, without
  // `untilReceipt`, until it is handed over; false when it could not be written.
  bool keep(const std::string& userId, const WireTexts& message, bool untilReceipt = true);
  // The user's kept messages, oldest first, without removing them.
  std::vector<WireTexts> kept(const std::string& userId);
  // The user's kept messages, oldest first, for a sign-in: those kept until handed over leave.
  std::vector<WireTexts> handOver(const std::string& userId);
  // The user's receipt for the message of that id: it leaves. The number removed.
  size_t acknowledge(const std::string& userId, const std::string& msgId);
  // Removes the user's first `count` kept messages.
  void remove(const std::string& userId, size_t count);
  // A server id not given before: "s" followed by a number that only grows.
  std::string nextServerId();
  // The group's next serial number: 1, 2, 3, ... per group, never given twice.
  int64_t nextGroupSerial(const std::string& groupId);

 private:
  StateFile file_;
};

}  // namespace serving
