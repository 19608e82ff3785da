#pragma once
// What the shared helpers (GameCommon) ask of the services above them, which they cannot include:
// the stored user of an id and a group's team notices (the store), and what a sign-out ends
// beyond the defaults (the signed-out user's drafts and the chat connection). The launch connects
// them (wiring/ServiceConnections); until then no user is stored, a group has no team notices and
// a sign-out ends nothing more. Safe from any thread.

#include <cstdint>
#include <functional>
#include <string>

#include "base/Json.h"

class GameCommonServices {
 public:
  struct Connections {
    // The stored user record of an id; null when none is stored.
    std::function<base::Json(const std::string& userId)> storedUser;
    // How many team notices of the group the store keeps.
    std::function<int64_t(const std::string& groupId)> teamNoticeCount;
    // Ends what a signed-out user leaves behind outside the defaults.
    std::function<void()> endSession;
  };
  // Replaces every connection; an empty one is disconnected.
  static void connect(Connections connections);

  static base::Json storedUser(const std::string& userId);
  static int64_t teamNoticeCount(const std::string& groupId);
  static void endSession();
};
