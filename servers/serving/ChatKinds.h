#pragma once
// Which message kinds a user may send through the chat server. The notices that change a user's
// groups, teams, rooms, relations and subscriptions come only from the servers: the program
// cannot tell a forged one from a real one, so the chat server never relays one from a user.
// Group and room kinds (the team invitations posted into a group among them) travel only to a
// group's address, from a member.

#include <string_view>
#include <vector>

namespace serving {

class ChatKinds {
 public:
  // Kinds the servers send and a user's message of which is never relayed.
  static bool isServerOnly(std::string_view kind);
  // Kinds that belong in a group's or a room's chat: never addressed to a single user.
  static bool isGroupKind(std::string_view kind);
  // Every server-only kind, for the tests and the logs.
  static const std::vector<std::string_view>& serverOnlyKinds();
};

}  // namespace serving
