#pragma once
// Team push on the application stand-in: each user's team-push preferences in the stand-ins'
// store (table "team_push_preferences"), with his list ("276", in the server's form with the
// character and the category), adding ("282") and changing ("283") one, one switched on or off
// ("284"), one deleted ("289"), the switch and the daily window of all of them ("312") and the
// keywords of a game's category for a character ("278"). Each demo user with a character of a
// game with teams has one preference, made once per state folder, and at his first chat sign-in
// the chat server brings him one team recommendation ("teamHelper") of a demo team of that game.
// A team made afterwards is recommended at once to every other user with a switched-on preference
// of its game and category whose daily window (China time) holds the hour it was made, and whose
// leader condition it meets (a preference for girls' teams hears only of teams a girl leads). The
// preferences of a character its user unbound are neither listed nor pushed to.

#include <string>

#include "base/Json.h"
#include "serving/RequestTable.h"

namespace serving {

class AccountBook;
class ServingStore;
class StandInChatServer;
class TeamRequests;

class TeamPushRequests {
 public:
  // A user holds at most this many preferences; one more is refused with kTooManyCode.
  static constexpr int64_t kMostPreferences = 10;
  static constexpr const char* kTooManyCode = "1000124";

  TeamPushRequests(ServingStore& store, AccountBook& accounts, TeamRequests& teams,
                   StandInChatServer& chat);

  void addTo(RequestTable& table);
  // The demo users' preferences, unless the store has them already.
  void seedOnce();
  // The team recommendation of a demo user's first chat sign-in (once per user and state folder).
  void welcomeOnce(const std::string& userId);
  // A new team of the leader: recommended to every other user whose switched-on preference asks
  // for teams of its game and category, when the hour of the day lies in his push window and
  // the leader is one the preference accepts.
  void recommendNewTeam(const std::string& gameId, const std::string& roomId, const std::string& typeId,
                        const std::string& leader);

  // The user's preferences in the server's form, newest first.
  base::Json preferencesOf(const std::string& userId);

 private:
  base::Json preferenceList(const AppRequest& request, const std::string& userId);
  base::Json addPreference(const AppRequest& request, const std::string& userId);
  base::Json updatePreference(const AppRequest& request, const std::string& userId);
  base::Json switchPreference(const AppRequest& request, const std::string& userId);
  base::Json deletePreference(const AppRequest& request, const std::string& userId);
  base::Json switchAll(const AppRequest& request, const std::string& userId);
  base::Json keywords(const AppRequest& request, const std::string& userId);

  // Tells the user of the team as a recommendation of his preference.
  void recommend(const std::string& userId, const std::string& gameId, const std::string& preferenceId,
                 const std::string& roomId);
  // The user's character of that game, or null.
  base::Json characterOf(const std::string& userId, const std::string& gameId,
                         const std::string& characterId);
  // One stored preference in the server's form; null when the user has no such preference.
  base::Json preferenceOf(const std::string& userId, const std::string& gameId,
                          const std::string& preferenceId);
  // Checks the fields of "282" and "283"; an error answer, or null when they are fine.
  base::Json checkFields(const AppRequest& request, const std::string& userId);
  // Makes a preference of the user; its id.
  std::string insertPreference(const std::string& userId, const std::string& gameId,
                               const std::string& characterId, const std::string& typeId,
                               const std::string& description, const std::string& forGirls,
                               const std::string& powerable);

  ServingStore& store_;
  AccountBook& accounts_;
  TeamRequests& teams_;
  StandInChatServer& chat_;
};

}  // namespace serving
