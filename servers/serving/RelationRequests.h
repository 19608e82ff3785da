#pragma once
// The relation lists of the application stand-in: the asker's friends grouped under the index
// key of their nickname ("335"). Answered from the follows the user pages keep; the demo users
// around the two demo accounts (who follow them, whom they follow, who are their friends) are
// seeded once per state folder from the resource demo-relations.json.

#include <string>

#include "base/Json.h"
#include "serving/RequestTable.h"

namespace serving {

class AccountBook;
class CloudStorage;
class ProfileRequests;
class ServingStore;
struct AppRequest;

class RelationRequests {
 public:
  RelationRequests(ServingStore& store, AccountBook& accounts, ProfileRequests& profile);
  void addTo(RequestTable& table);

  // Adds the seed's users, pictures, follows and remark names unless the store has them;
  // false when they could only be made in part.
  bool seedOnce(const base::Json& seed, CloudStorage& cloud);

  // The index key of a nickname: the first letter of its pinyin (or Latin spelling) in upper
  // case; "未知" when it does not start with a letter.
  static std::string nameIndexOf(const std::string& nickname);

 private:
  base::Json contacts(const std::string& asker);
  // The user as a list row shows him to the asker ("userid", "nickname", "alias", "gender",
  // "img", "titleName", "gameids", "shiptype").
  base::Json listRecord(const std::string& asker, const std::string& userId);

  ServingStore& store_;
  AccountBook& accounts_;
  ProfileRequests& profile_;
};

}  // namespace serving
