#pragma once
// The relation lists of the application stand-in: the asker's friends grouped under the index
// key of their nickname ("335"), pages of his fans or followed users ("336"), the six relation
// counters ("517"), his new and all fans ("337"), his new visitors ("720"), the visits to his page
// ("721", recorded when a "201" for another user carries
// a "trace"), and his black list ("228", with "226" stamped and "227" removing). Answered from the
// follows the user pages keep; reading the fans or the visitors clears their new count. The demo
// users around the two demo accounts (who follow them, whom they follow, who are their friends,
// who visited them, whom they blocked) are seeded once per state folder from the resource
// demo-relations.json.

#include <cstdint>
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
  base::Json relationPage(const AppRequest& request, const std::string& asker);
  base::Json counters(const std::string& asker);
  struct Counts {
    int64_t following = 0;
    int64_t followers = 0;
    int64_t newFans = 0;
    int64_t visitors = 0;
    int64_t newVisitors = 0;
  };
  Counts countsOf(const std::string& asker);
  base::Json visits(const AppRequest& request, const std::string& asker);
  base::Json blackList(const std::string& asker);
  base::Json unblock(const AppRequest& request, const std::string& asker);
  // Keeps a visit of `visitor` to `owner`'s page, from the page the trace names.
  void recordVisit(const std::string& owner, const std::string& visitor, const std::string& trace);
  // The user as a list row shows him to the asker ("userid", "nickname", "alias", "gender",
  // "img", "titleName" with its "rarenum": the title he shows, "gameids", "shiptype").
  base::Json listRecord(const std::string& asker, const std::string& userId);

  ServingStore& store_;
  AccountBook& accounts_;
  ProfileRequests& profile_;
};

}  // namespace serving
