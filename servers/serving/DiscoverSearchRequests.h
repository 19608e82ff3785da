#pragma once
// The searches of the add-friends screens on the application stand-in: users whose id, nickname
// or phone number is the typed text ("214", at most kUserSearches a user in ten minutes, however
// many sessions he opens, so that numbers cannot be tried at pace), characters of a game by realm
// and part of the name ("215") and the members of a game guild ("219"), each with the user who
// bound it, the address book's contacts who are users ("162", at most kMostContactsPerRequest
// numbers a request and kMostContactsPerDay different numbers a user in a day), following
// recommended users ("292"). A signed-in demo
// user is recommended, once per
// state folder, the demo players he does not follow (a "recommendfriend" chat message).

#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>

#include "base/Json.h"
#include "serving/RequestBudget.h"
#include "serving/RequestTable.h"

namespace serving {

class AccountBook;
class ChannelRequests;
class ProfileRequests;
class ServingStore;
class StandInChatServer;
struct AppRequest;

class DiscoverSearchRequests {
 public:
  // User searches one user may make in kUserSearchWindowSeconds.
  static constexpr int kUserSearches = 30;
  static constexpr double kUserSearchWindowSeconds = 10 * 60;
  // Users of one page of the user search.
  static constexpr int64_t kUserPageSize = 20;
  // The numbers of one address-book request, and the different numbers one user may have looked
  // up in a day.
  static constexpr size_t kMostContactsPerRequest = 2000;
  static constexpr size_t kMostContactsPerDay = 5000;
  static constexpr double kContactDaySeconds = 24 * 3600;
  // The most people one recommendation names.
  static constexpr size_t kMostRecommended = 5;

  // Characters one character search lists at most (the total counts them all).
  static constexpr size_t kMostCharacters = 50;

  // `characters`: the games' characters and guilds (characters.json).
  DiscoverSearchRequests(ServingStore& store, AccountBook& accounts, ProfileRequests& profile,
                         ChannelRequests& channels, StandInChatServer& chat, base::Json characters);
  void addTo(RequestTable& table);
  // Sends the user the recommendation of the players he does not follow, unless he had it.
  void recommendOnce(const std::string& userId);
  // Where and when the user was, as the asker sees it: "distance" in metres from the asker's
  // position and "updateUserLocationDate", the time of the user's last position, or now while
  // he is signed in to chat. Leaves the entry's values where a position is missing.
  void putWhereAndWhen(base::Json& entry, const std::string& asker, const std::string& userId);

 private:
  base::Json searchUsers(const AppRequest& request, const std::string& asker);
  base::Json searchCharacters(const AppRequest& request, const std::string& asker);
  base::Json guildMembers(const AppRequest& request, const std::string& asker);
  // Every known character (the catalogue's, then those only accounts hold), each with "user" for
  // the account that holds it.
  base::Json allCharacters();
  base::Json matchContacts(const AppRequest& request, const std::string& asker);
  base::Json followRecommended(const AppRequest& request, const std::string& asker);
  // The user as the search lists him to the asker.
  base::Json userEntry(const std::string& asker, const std::string& userId);

  ServingStore& store_;
  AccountBook& accounts_;
  ProfileRequests& profile_;
  ChannelRequests& channels_;
  StandInChatServer& chat_;
  base::Json characters_;
  // Takes the user's look-up of the numbers; false when it passes his day's numbers.
  bool takeContacts(const std::string& userId, const std::set<std::string>& numbers);

  RequestBudget userSearches_{kUserSearches, kUserSearchWindowSeconds};
  struct ContactDay {
    double start = 0;
    std::set<std::string> numbers;
  };
  std::mutex contactsMutex_;
  std::map<std::string, ContactDay> contactDays_;
};

}  // namespace serving
