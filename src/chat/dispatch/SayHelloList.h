#pragma once
// The users this user has said hello to ("sayHello_tq_info_id"), as the server last listed them:
// a message from one of them belongs to an ordinary conversation, from anybody else it is a
// greeting. The one-to-one and teammate-card handlers decide with it and correct a sender's
// conversation row once a missing list has arrived.

#include <functional>
#include <optional>
#include <string>

#include "base/Json.h"

class SayHelloList {
 public:
  SayHelloList() = delete;

  // The cached list; nullopt when it was never fetched (an empty list is a list).
  static std::optional<base::Json> cached();
  // Whether a list of ids (texts or numbers) holds the user; anything but a list holds nobody.
  static bool holds(const base::Json& list, const std::string& userId);
  // Fetches the list (request "154"), which the cache keeps when it is a list; then, on the main
  // queue, the sender's one-to-one row takes "1" when the answer holds him, else "2", and
  // "uploadSayHiType" is posted. A failed request changes nothing.
  static void fetchAndCorrect(const std::string& sender);
  // Writes the state into the sender's one-to-one row; when the save completes (main queue),
  // posts "uploadSayHiType" so that the conversation list reloads.
  static void uploadSayHiTypeState(const std::string& sender, const std::string& sayHiType);
};
