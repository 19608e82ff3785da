#pragma once
// The one service between the team-push screens and what lasts: it sends the preference
// requests to the application server and brings the stored preferences in step with their
// answers before it reports them, reads and changes the stored preferences and team
// recommendations, keeps each preference's open state in the user-defaults store and sums the
// unread recommendations of open preferences.

#include <cstdint>
#include <functional>
#include <string>

#include "base/Json.h"

class PreferencesMsgManager {
 public:
  // The answer's entity; for "276" the list of preferences.
  using Success = std::function<void(const base::Json& entity)>;
  // The error dictionary {failMessage, failErrorCode}.
  using Failure = std::function<void(const base::Json& error)>;
  // A store save's completion, on the main queue: its success flag and error.
  using Completion = std::function<void(bool saved, const std::string& error)>;

  // Recommendations that arrived longer ago than this are purged.
  static constexpr int64_t kKeptMilliseconds = 604800000;

  static PreferencesMsgManager& singleton();
  PreferencesMsgManager(const PreferencesMsgManager&) = delete;
  PreferencesMsgManager& operator=(const PreferencesMsgManager&) = delete;

  // ---- Requests ----
  // "276": a list answer replaces the stored preferences, then reSuccess with it; any other
  // answer calls reError with it and leaves the store as it was.
  void getPreferencesWithNet(const std::string& userId, Success reSuccess, Failure reError);
  // "312" {isOpen}: then every stored preference takes that isOpen.
  void preferenceMainSwitch(const std::string& isOpen, Success reSuccess, Failure refailure);
  // "312" {isOpen, from, to}: then every stored preference takes the switch and the window.
  void savePushTimeWithSwith(const std::string& isOpen, const std::string& fromTime,
                             const std::string& toTime, Success reSuccess, Failure refailure);
  // "284" {gameid, preferenceId, isOpen}: then the stored preference takes that isOpen.
  void preferenceBranchSwitch(const std::string& isOpen, const std::string& gameId,
                              const std::string& preferenceId, Success reSuccess,
                              Failure refailure);
  // "289" {gameid, preferenceId}: then the stored preference goes, then its open state.
  void deletePreference(const std::string& gameId, const std::string& preferenceId,
                        Success reSuccess, Failure refailure);

  // ---- Stored preferences (the store's form) ----
  // All of them, the highest preferenceId (as text) first.
  base::Json getPreferencesWithLoca() const;
  // Those whose isOpen is the given one, in store order.
  base::Json getPreferencesWithLoca(const std::string& isOpen) const;
  // The preference, or null.
  base::Json queryPreferenceInfo(const std::string& gameId, const std::string& preferenceId) const;
  // Stores one preference of the server's form (overwriting the one with its game and id).
  void savePreferences(const base::Json& preference, Completion successcompletion);
  // Deletes every stored preference, then stores the list.
  void savePreferencesArray(const base::Json& preferences, Completion successcompletion);
  void clearferenceInfo(Completion successcompletion);
  // Deletes the preference, then its open state, then the completion (which may be null).
  void deletePreferences(const std::string& gameId, const std::string& preferenceId,
                         Completion completion);
  // Deletes the preferences of the character; their open states stay.
  void deletePreferences(const std::string& characterId, Completion completion);
  void deletePreferences(const std::string& characterId);
  void changPreferenceInfo(const std::string& gameId, const std::string& preferenceId,
                           const std::string& isOpen, Completion successcompletion);
  // Every stored preference takes that isOpen.
  void changPreferenceInfo(const std::string& isOpen, Completion successcompletion);
  // Every stored preference takes that window.
  void changPreferenceInfo(const std::string& fromTime, const std::string& toTime,
                           Completion successcompletion);

  // ---- Team recommendations ----
  base::Json getPreferenceMsgs() const;
  // One page, the newest "createDate" (as text) first.
  base::Json getPreferenceMsgs(int64_t fetchOffset, int64_t pageSize) const;
  // The first recommendation of the preference, or null.
  base::Json getPreferenceMsg(const std::string& gameId, const std::string& preferenceId) const;
  void deletePreferenceMsg(const std::string& gameId, const std::string& preferenceId,
                           Completion successcompletion);
  void deletePreferenceMsgByGameIdRoomId(const std::string& gameId, const std::string& roomId,
                                         Completion successcompletion);
  void deletePreferenceMsg(const std::string& msgId, Completion successcompletion);
  // Marks the first recommendation of the preference read ("msgCount" "0").
  void updatePreferenceMsg(const std::string& gameId, const std::string& preferenceId,
                           Completion successcompletion);
  // Marks the recommendation read ("msgCount" "0").
  void updatePreferenceMsg(const std::string& msgId, Completion successcompletion);
  // Sets memberCount and maxVol of the first recommendation of that game and room.
  void updatePreferenceMsg(const std::string& gameId, const std::string& roomId,
                           const std::string& memberCount, const std::string& maxVol,
                           Completion successcompletion);
  void clearPreferenceMsgWithTime(Completion successcompletion);
  void clearPreferenceMsg(Completion successcompletion);

  // ---- Open states and unread totals ----
  // The preference's open state under "<preferenceId>_<gameId>"; one without an entry is 1,
  // and reading it writes that 1.
  int getPreferenceState(const std::string& gameId, const std::string& preferenceId);
  void setPreferenceState(const std::string& gameId, const std::string& preferenceId, int state);
  void removePreferenceState(const std::string& gameId, const std::string& preferenceId);
  // The "msgCount" sum of the recommendations whose preference is open (state 1 or 3); the game
  // id is read from each entry's "createTeamUser".
  int getNoreadMsgCount(const base::Json& recommendations);
  // The same over every stored recommendation, with the game id of the top level.
  int getNoreadMsgCount2();

 private:
  PreferencesMsgManager() = default;
  static std::string stateKey(const std::string& gameId, const std::string& preferenceId);
  int stateCounted(const std::string& gameId, const std::string& preferenceId,
                   const base::Json& recommendation);
};
