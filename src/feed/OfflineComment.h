#pragma once
// The queue of comments and likes made while the network was away. Each entry is one request to
// the application server (its code and parameters), kept per user; when the network comes back
// and that user is signed in, the entries are sent in order and each leaves the queue once the
// server took it.

#include <string>

#include "base/Json.h"

namespace base {
struct Notification;
}

class OfflineComment {
 public:
  // The user-defaults key of a user's queue: this key, "_" and the user id.
  static constexpr const char* kQueueKey = "offlineComments";

  // The one queue; making it subscribes it to the network monitor's changes.
  static OfflineComment& singleton();

  // Keeps a request for later, for the signed-in user (nothing without one).
  void addRequest(const std::string& requestCode, const base::Json& params);
  // The signed-in user's waiting entries, oldest first: {"method", "params"}.
  base::Json pendingRequests() const;
  // Sends the signed-in user's entries when someone is signed in.
  void sendPending();

 private:
  OfflineComment();
  void reachabilityChanged(const base::Notification& notification);
  static std::string queueKey(const std::string& userId);
  // Drops the first entry equal to entry from the user's queue.
  static void removeEntry(const std::string& userId, const base::Json& entry);
};
