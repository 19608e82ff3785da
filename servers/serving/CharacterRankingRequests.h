#pragma once
// The requests behind an account's list of characters and a character's hero-list rankings:
// a character leaves the account ("119"), the account's order of characters ("354"), a
// character's details with its header, categories, rankings and tab names ("224"), asking the
// hero list to update ("159": in turn queued, updated, and the fresh rankings at once) and the
// fresh rankings after an update ("160"). The update turns are kept per character in a table of
// this file's own.

#include <string>

#include "base/Json.h"
#include "serving/RequestTable.h"

namespace serving {

class AccountBook;
class ProfileRequests;
class ServingStore;

class CharacterRankingRequests {
 public:
  // "119" for a character the account does not hold.
  static constexpr const char* kNotHeldCode = "100020";
  // The categories of the hero list, as "224" lists them.
  static constexpr int kCategoryCount = 4;

  // `catalogue`: the characters' resource (the games' unbound characters rank too).
  CharacterRankingRequests(AccountBook& accounts, ServingStore& store, ProfileRequests& profile,
                           base::Json catalogue);
  void addTo(RequestTable& table);

 private:
  base::Json leave(const AppRequest& request, const std::string& userId);
  base::Json order(const AppRequest& request, const std::string& userId);
  base::Json details(const AppRequest& request, const std::string& userId);
  base::Json askUpdate(const AppRequest& request, const std::string& userId);
  base::Json freshRankings(const AppRequest& request, const std::string& userId);

  // The character of that id held by any account; null when nobody holds it.
  base::Json heldCharacter(const std::string& characterId);
  // The character's last update time (its first one when never updated).
  int64_t rankingTimeOf(const std::string& characterId);
  // The rankings of a character as the user sees them at that time {"1", "2", "3",
  // "rankingtime"}: each category's value and place as the ranking lists give them.
  base::Json rankingsOf(const std::string& characterId, const std::string& userId, int64_t rankingTime);

  AccountBook& accounts_;
  ServingStore& store_;
  ProfileRequests& profile_;
  base::Json catalogue_;
};

}  // namespace serving
