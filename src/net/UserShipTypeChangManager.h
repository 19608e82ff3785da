#pragma once
// Follows users and adds fans as friends ("109"), records the new relation everywhere it is
// kept, greets each user once ("153") and remembers whom the signed-in user has greeted.

#include <functional>
#include <memory>
#include <string>

#include "base/Json.h"

namespace io {
class HttpOperation;
}

class UserShipTypeChangManager {
 public:
  using Complete = std::function<void(const std::shared_ptr<io::HttpOperation>&, const base::Json&)>;
  using Failure = Complete;

  static UserShipTypeChangManager& sharedUserShipTypeChangManager();

  UserShipTypeChangManager(const UserShipTypeChangManager&) = delete;
  UserShipTypeChangManager& operator=(const UserShipTypeChangManager&) = delete;

  // type "1" follows the user, "2" makes a fan a friend. On success the relation is stored,
  // then "friendState", "reloadContactList" and "reloadContent" are posted and the completion
  // gets the answer; a failure changes nothing.
  void addFriend(const std::string& userId, const std::string& type, Complete complete,
                 Failure failure);

  // The greeted users ("sayHello_tq_info_id"; null when none is stored).
  base::Json sayHelloUsers() const;
  void setSayHelloUsers(const base::Json& users);
  void removeSayHelloUsers();
  // Appends to the stored list; stores nothing when no list is stored.
  void addSayHelloUser(const std::string& userId);
  bool havedSayHello(const std::string& userId) const;
  // Greets the user ("153"); on success remembers it and marks the conversation a plain chat.
  void getSayHello(const std::string& userId);

  // The profile page kept for a user, for the signed-in user only; null when none.
  base::Json getUserInfo(const std::string& userId) const;
  void saveUserInfo(const std::string& userId, const base::Json& userInfo);

 private:
  UserShipTypeChangManager() = default;
};
