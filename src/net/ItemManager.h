#pragma once
// The team service: the option lists a team is described with (types, labels, filters,
// locations, sizes, same-server tags of a game), kept in the user defaults and refreshed at most
// every 6 hours; answers to join applications; dissolving, leaving and removing; adding a
// team-push preference. Called and answered on the main queue.

#include <cstdint>
#include <functional>
#include <string>

#include "base/Json.h"

class ItemManager {
 public:
  using Prepare = std::function<void()>;
  // The list, or the answer's entity.
  using Success = std::function<void(const base::Json& entity)>;
  // The error as the gateway gives it: {"failMessage", "failErrorCode"} for a refusing answer;
  // "" or a transport error ({"domain": "io.http", ...}) when no answer came.
  using Failure = std::function<void(const base::Json& error)>;

  // A list is refreshed when its last refresh decision lies more than this far back.
  static constexpr int64_t kRefreshAfterMs = 21600000;

  static ItemManager& singleton();

  ItemManager(const ItemManager&) = delete;
  ItemManager& operator=(const ItemManager&) = delete;

  // ---- Cached option lists: the cache at once when there is one, then the server's list when
  // a refresh is due (or nothing is cached) ----
  // "277": the game's team types, always with the "全部" entry first (per user).
  void getTeamType(const std::string& gameId, Success reSuccess, Failure reError);
  // "278": the labels of a team type for a character (shared by the device's users).
  void getTeamLable(const std::string& gameId, const std::string& typeId,
                    const std::string& characterId, Success reSuccess, Failure reError);
  // "279": the same, kept per user.
  void getTeamLableRoom(const std::string& gameId, const std::string& typeId,
                        const std::string& characterId, Success reSuccess, Failure reError);
  // "280": the game's filters (shared).
  void getFilterId(const std::string& gameId, Success reSuccess, Failure reError);
  // "281": the game's locations (shared); a due refresh does not hand the cache first.
  void getMyGameLocation(const std::string& gameId, Success reSuccess, Failure reError);
  // "298": the team sizes of a type, the answer's "maxVols" (per user).
  void getPersonCountFromNetWithGameId(const std::string& gameId, const std::string& typeId,
                                       Success reSuccess, Failure reError);
  // "385": the game's same-server tags (shared).
  void getSameRealmTag(const std::string& gameId, Success reSuccess, Failure reError);

  // ---- Requests ----
  // "288" / "273": the captain lets an applicant in, or not.
  void agreeJoinTeam(const std::string& gameId, const std::string& userId, const std::string& roomId,
                     Success reSuccess, Failure reError);
  void disAgreeJoinTeam(const std::string& gameId, const std::string& userId,
                        const std::string& roomId, Success reSuccess, Failure reError);
  // "270" {roomId, gameid, flag (only when not empty)}: dissolves the team. A success posts
  // "refreshTeamList_tq" and then calls the success block. With an owner, leaving the owner's
  // screen cancels the request.
  void dissoTeam(const std::string& roomId, const std::string& gameId, Prepare prepare,
                 Success reSuccess, Failure reError, const std::string& classObject,
                 const std::string& flag);
  void dissoTeam(const std::string& roomId, const std::string& gameId, Prepare prepare,
                 Success reSuccess, Failure reError, const std::string& classObject);
  void dissoTeam(const std::string& roomId, const std::string& gameId, Prepare prepare,
                 Success reSuccess, Failure reError);
  // "269" {roomId, gameid, memberId}: leaves the team; a success posts "refreshTeamList_tq" and
  // then calls the success block.
  void exitTeam(const std::string& roomId, const std::string& gameId, const std::string& memberId,
                Prepare prepare, Success reSuccess, Failure reError, const std::string& classObject);
  void exitTeam(const std::string& roomId, const std::string& gameId, const std::string& memberId,
                Prepare prepare, Success reSuccess, Failure reError);
  // "268" {gameid, roomId, memberId}: removes a member; with his team character id, the success
  // block waits until his stored member record is deleted.
  void removeFromTeam(const std::string& roomId, const std::string& gameId,
                      const std::string& memberId, const std::string& memberTeamUserId,
                      Success reSuccess, Failure reError);
  // "282": adds a team-push preference; description and filter id only when not empty.
  void collectionItem(const std::string& gameId, const std::string& characterId,
                      const std::string& typeId, const std::string& description,
                      const std::string& filterId, Success reSuccess, Failure reError);

  // ---- Entries and time ----
  // {constId "0", mask "5", type "1", value "全部"}
  static base::Json createType();
  // {constId "0", mask "5", type "8", value "5人"}
  static base::Json createMaxVols();
  // {constId "", mask "", type "", value}
  static base::Json createPosition(const std::string& value);
  // Now in whole milliseconds since 1970.
  static int64_t getCurrentTime();
  // Whether the list of this stamp key is due for a refresh; when it is, now is written as the
  // stamp at once.
  static bool getUpdate(const std::string& stampKey);

  // Whether an error of the blocks above is the server's answer (rather than no answer at all).
  static bool isAnswer(const base::Json& error);

 private:
  ItemManager() = default;

  struct CachedList;
  void readCachedList(const CachedList& list, Success reSuccess, Failure reError);
};
