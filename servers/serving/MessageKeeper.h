#pragma once
// The messages the chat server keeps for users who are away, until their next sign-in, and the
// counter of the server's message ids. Both live in the state folder and survive a restart.

#include <filesystem>
#include <string>
#include <vector>

#include "serving/ChatWire.h"
#include "serving/StateFile.h"

namespace serving {

class MessageKeeper {
 public:
  explicit MessageKeeper(const std::filesystem::path& stateFolder);

  // Keeps the message for the user; false when it could not be written.
  bool keep(const std::string& userId, const WireTexts& message);
  // The user's kept messages, oldest first, without removing them.
  std::vector<WireTexts> kept(const std::string& userId);
  // Removes the user's first `count` kept messages (those handed over).
  void remove(const std::string& userId, size_t count);
  // A server id not given before: "s" followed by a number that only grows.
  std::string nextServerId();

 private:
  StateFile file_;
};

}  // namespace serving
