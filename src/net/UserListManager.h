#pragma once
// The signed-in user's friend list: from the store at once, then from the server ("335"),
// storing the friends the store did not have yet.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/Json.h"

namespace io {
class HttpOperation;
}

class UserListManager {
 public:
  using Prepare = std::function<void()>;
  // (friends by name key, the name keys in order, source: "0" the store, "1" the server)
  using Success = std::function<void(const base::Json& friends,
                                     const std::vector<std::string>& nameKeys,
                                     const std::string& source)>;
  using Failure = std::function<void(const std::shared_ptr<io::HttpOperation>&, const base::Json&)>;

  static UserListManager& singleton();

  UserListManager(const UserListManager&) = delete;
  UserListManager& operator=(const UserListManager&) = delete;

  // Delivers the stored list at once (source "0"), then asks "335" and delivers the server's
  // list (source "1") before storing the friends not stored yet. Main thread only.
  void getFriendListFromNet(Prepare prepare, Success success, Failure failure);
  // The stored friends; the preparation block is not called.
  void getFriendDateFromDataSore(Prepare prepare, Success success);
  // Stores, in key order, each friend whose id is not in userIdsArray yet.
  void saveFriendsList(const base::Json& contacts);
  // "未知" (names without a letter) is shown as "★"; the dictionaries keep "未知".
  static void detailNameKey(std::vector<std::string>& nameKeys);

  const std::vector<std::string>& userIdsArray() const { return userIdsArray_; }
  void setUserIdsArray(std::vector<std::string> ids) { userIdsArray_ = std::move(ids); }

 private:
  UserListManager() = default;

  std::vector<std::string> userIdsArray_;  // the stored friends' ids
};
