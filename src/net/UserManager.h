#pragma once
// The users the app knows: a memory cache of user dictionaries in front of the stored user
// records. Safe to use from any thread (the chat queue asks while storing group messages).

#include <mutex>
#include <string>

#include "base/Json.h"

class UserManager {
 public:
  static UserManager& singleton();

  UserManager(const UserManager&) = delete;
  UserManager& operator=(const UserManager&) = delete;

  // {"img", "nickname" (the remark name unless empty, else the nickname), "gender", "userid",
  // "title"} from the cache, else from the stored user (then cached); null when neither knows
  // the user. Ids beginning "sys" or "you" are never looked up.
  base::Json getUser(const std::string& userId);

  // Forgets every cached user (another user's database was opened: remark names differ).
  void clearCache();

 private:
  UserManager() = default;

  std::mutex mutex_;
  base::Json cache_ = base::Json::object();  // user id -> user dictionary
};
