#pragma once
// The records of the application stand-in's characters that the record screens ask for: the
// statistics of one League of Legends match ("803", both teams with the asked character among
// them and the demo users as users), a character's place among the friends, the realm and the
// country in one ranked quantity ("130"), the signed-in account's titles ("352") and the choice
// of the one it shows ("353"). The titles are kept in the characters' title table, one row per
// holding with its hide flag; the demo accounts get theirs once per state folder. Matches and
// rankings are made from the accounts' characters and the catalogue, the same for every ask; a
// match is one of the battles the character's records list, and agrees with its row.

#include <string>

#include "base/Json.h"
#include "serving/RequestTable.h"

namespace serving {

class AccountBook;
class ProfileRequests;
class ServingStore;

class CharacterRecordRequests {
 public:
  // "353" for a holding the account does not have.
  static constexpr const char* kNoSuchTitleCode = "100030";
  // "803" without a character or match the games know.
  static constexpr const char* kNoMatchCode = "200002";

  // `catalogue`: the characters' resource (its "characters" are the games' unbound characters).
  CharacterRecordRequests(AccountBook& accounts, ServingStore& store, ProfileRequests& profile,
                          base::Json catalogue);
  void addTo(RequestTable& table);

  // Gives the demo accounts their titles unless the store already had them.
  void seedTitlesOnce();
  // The user's titles by holding id, each with its "titleObj" and current "hide".
  base::Json titlesOf(const std::string& userId);

 private:
  base::Json match(const AppRequest& request, const std::string& userId);
  base::Json ranking(const AppRequest& request, const std::string& userId);
  base::Json titles(const AppRequest& request, const std::string& userId);
  base::Json showTitle(const AppRequest& request, const std::string& userId);

  AccountBook& accounts_;
  ServingStore& store_;
  ProfileRequests& profile_;
  base::Json catalogue_;
};

}  // namespace serving
