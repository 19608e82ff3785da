#pragma once
// Where the store asks who a user is when it names a message's sender: the users' service, which
// answers from its cache or the stored user and fetches a user it does not know. The launch
// connects it; until then no user is known.

#include <functional>
#include <string>

#include "base/Json.h"

class UserDirectory {
 public:
  // The short user dictionary of an id ({"img", "nickname", "gender", "userid", "title"}), or null.
  using Lookup = std::function<base::Json(const std::string& userId)>;
  static void setLookup(Lookup lookup);
  // The user of the id as the connected lookup gives it; null without one. Safe from any thread.
  static base::Json user(const std::string& userId);
};
