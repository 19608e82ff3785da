/*
 * Serves a game's team option lists from a cache and sends the team commands to the server. Each
 * list getter fills a CachedList and passes it to readCachedList, which decides between the cached
 * copy, a request, or both, and stores a usable answer before handing it on. The lists and their
 * refresh stamps live in the user defaults; the singleton itself has no fields. Commands skip the
 * cache and go straight to RequestForResultManager, some of them posting a notification or
 * deleting a local record before the caller's success block runs.
 */
#include "net/ItemManager.h"

#include "app/GameCommon.h"
#include "base/Clock.h"
#include "base/NotificationCenter.h"
#include "base/UserDefaults.h"
#include "net/RequestCode.h"
#include "net/RequestForResultManager.h"
#include "store/DataStoreManager.h"

namespace {

using ItemManagerOp = io::HttpOperationRef;

// The value-only success and failure blocks of a request by code.
RequestForResultManager::SuccessBlock itemManagerSuccess(ItemManager::Success success) {
  // The adapter drops the operation and passes on only the value. The check lets callers give an
  // empty block, since calling an empty std::function throws.
  return [success = std::move(success)](const ItemManagerOp&, const base::Json& entity) {
    if (success) success(entity);
  };
}

RequestForResultManager::FailureBlock itemManagerFailure(ItemManager::Failure failure) {
  return [failure = std::move(failure)](const ItemManagerOp&, const base::Json& error) {
    if (failure) failure(error);
  };
}

std::string itemManagerText(const std::string& value) { return GameCommon::getNewStringWithId(value); }

}  // namespace

// One cached option list: its request, params, where it is kept and how its answer reads.
struct ItemManager::CachedList {
  // The getters fill these first four fields by position, so their order must not change; the
  // flags below are set by name afterwards.
  std::string requestCode;
  base::Json params;
  std::string cacheKey;
  std::string stampKey;
  // Chooses the store for both reading and writing the list. The stamp is kept in the standard
  // defaults either way.
  bool perUser = false;
  // Team types: the "全部" entry goes first in what the caller gets.
  bool withAllEntry = false;
  // Team sizes: the list is the answer's "maxVols".
  bool fromMaxVols = false;
  // Locations: a due refresh does not hand the cache over first.
  bool cacheFirstWhenDue = true;
};

ItemManager& ItemManager::singleton() {
  static ItemManager instance;
  return instance;
}

// One of the two keys is enough. An empty text is not an object, and a transport error carries
// "domain" instead, so both give false.
bool ItemManager::isAnswer(const base::Json& error) {
  return error.is_object() && (error.contains("failErrorCode") || error.contains("failMessage"));
}

base::Json ItemManager::createType() {
  return {{"constId", "0"}, {"mask", "5"}, {"type", "1"}, {"value", "全部"}};
}

base::Json ItemManager::createMaxVols() {
  return {{"constId", "0"}, {"mask", "5"}, {"type", "8"}, {"value", "5人"}};
}

base::Json ItemManager::createPosition(const std::string& value) {
  return {{"constId", ""}, {"mask", ""}, {"type", ""}, {"value", value}};
}

// Multiplying before the cast keeps the milliseconds: 12.3456 seconds gives 12345, where casting
// first would give 12000.
int64_t ItemManager::getCurrentTime() {
  return static_cast<int64_t>(base::Clock::current().now() * 1000);
}

// This is a check with a side effect: a true result uses up the due refresh, so call it only when
// a request will follow.
bool ItemManager::getUpdate(const std::string& stampKey) {
  auto& defaults = base::UserDefaults::standard();
  const int64_t last = defaults.integerForKey(stampKey);
  const int64_t now = getCurrentTime();
  // Exactly six hours is not yet due: with a stamp of 1000000, the time 22600000 gives false and
  // 22600001 gives true. A clock set back makes the difference negative, which also means not due.
  if (now - last <= kRefreshAfterMs) return false;
  // The stamp is written before the request goes out, so a second call while the first is still
  // running finds the list not due. It records the decision to refresh, not its success.
  defaults.setString(stampKey, std::to_string(now));
  defaults.synchronize();
  return true;
}

// With a cached list that is not due, reSuccess runs once and nothing is sent. With a due one it
// can run twice, first with the cached list and then with the server's, so callers must accept a
// replacement. If the refresh fails, reError can follow a reSuccess that already delivered the
// cache.
void ItemManager::readCachedList(const CachedList& list, Success reSuccess, Failure reError) {
  auto& defaults = base::UserDefaults::standard();
  // Only the flag is captured, by value, so the helper can be copied into the answer block and
  // used after this method has returned.
  auto handOver = [withAll = list.withAllEntry](const Success& success, const base::Json& items) {
    if (!success) return;
    if (!withAll) {
      success(items);
      return;
    }
    // The extra entry goes into a new array and never into the stored one; otherwise it would be
    // added again at each read from the cache.
    base::Json all = base::Json::array({createType()});
    for (const auto& item : items) all.push_back(item);
    success(all);
  };

  const base::Json cached = list.perUser
                                ? GameCommon::getDefaultsInfo(list.cacheKey)
                                : defaults.objectForKey(list.cacheKey).value_or(base::Json());
  // An empty or non-array value counts as nothing cached. The stamp is then neither read nor
  // written, and the request goes out whatever its age.
  if (cached.is_array() && !cached.empty()) {
    const bool due = getUpdate(list.stampKey);
    if (!due) {
      handOver(reSuccess, cached);
      return;
    }
    if (list.cacheFirstWhenDue) handOver(reSuccess, cached);
  }

  // list is captured by copy because the getter's local object is gone by the time an answer comes
  // later.
  RequestForResultManager::singleton().requestResult(
      list.params, list.requestCode,
      [list, reSuccess, handOver](const ItemManagerOp&, const base::Json& entity) {
        base::Json items;
        if (list.fromMaxVols) {
          // An answer of another shape ends here: the cache keeps its old list and neither block
          // is called.
          if (!entity.is_object()) return;
          const auto found = entity.find("maxVols");
          if (found == entity.end() || !found->is_array() || found->empty()) return;
          items = *found;
        } else {
          // An empty array passes this check and is stored and handed over, but the next call
          // treats it as nothing cached and asks again.
          if (!entity.is_array()) return;
          items = entity;
        }
        // Storing comes before handing over, so a success block that asks for the same list again
        // already finds the new one.
        if (list.perUser) {
          GameCommon::saveDefaultsInfo(items, list.cacheKey);
        } else {
          base::UserDefaults::standard().setObject(list.cacheKey, items);
        }
        handOver(reSuccess, items);
      },
      itemManagerFailure(std::move(reError)));
}

// The "全部" entry is also added when the server's list is empty, so the caller then gets an array
// of one. Game "7" uses the keys "TeamType2222_7" and "TeamType_updateTime_7".
void ItemManager::getTeamType(const std::string& gameId, Success reSuccess, Failure reError) {
  CachedList list{RequestCode::kTeams277, base::Json{{"gameid", gameId}}, "TeamType2222_" + gameId,
                  "TeamType_updateTime_" + gameId};
  list.perUser = true;
  list.withAllEntry = true;
  readCachedList(list, std::move(reSuccess), std::move(reError));
}

void ItemManager::getTeamLable(const std::string& gameId, const std::string& typeId,
                               const std::string& characterId, Success reSuccess, Failure reError) {
  // Both keys end in the same joined ids: game "7", type "2" and character "31" give
  // "TeamLable_7231".
  const std::string ids = gameId + typeId + characterId;
  CachedList list{RequestCode::kTeams278,
                  base::Json{{"gameid", gameId}, {"characterId", characterId}, {"typeId", typeId}},
                  "TeamLable_" + ids, "TeamLable_updateTime_" + ids};
  readCachedList(list, std::move(reSuccess), std::move(reError));
}

// Sends the same parameters as getTeamLable under another code. The different key prefix keeps the
// two lists and their stamps apart.
void ItemManager::getTeamLableRoom(const std::string& gameId, const std::string& typeId,
                                   const std::string& characterId, Success reSuccess,
                                   Failure reError) {
  const std::string ids = gameId + typeId + characterId;
  CachedList list{RequestCode::kTeams279,
                  base::Json{{"gameid", gameId}, {"characterId", characterId}, {"typeId", typeId}},
                  "RoomTeamLables_" + ids, "RoomTeamLables_updateTime_" + ids};
  list.perUser = true;
  readCachedList(list, std::move(reSuccess), std::move(reError));
}

void ItemManager::getFilterId(const std::string& gameId, Success reSuccess, Failure reError) {
  CachedList list{RequestCode::kTeams280, base::Json{{"gameid", gameId}}, "FilterId_" + gameId,
                  "FilterId_updateTime_" + gameId};
  readCachedList(list, std::move(reSuccess), std::move(reError));
}

void ItemManager::getMyGameLocation(const std::string& gameId, Success reSuccess, Failure reError) {
  // The request gets the id as itemManagerText returns it, while the keys use it as passed, so one
  // game must be given in one spelling to reach the same cache.
  CachedList list{RequestCode::kTeams281, base::Json{{"gameid", itemManagerText(gameId)}},
                  "MyGameLocation_" + gameId, "MyGameLocation_updateTime_" + gameId};
  // With this off, reSuccess runs at most once per call: with the cache when it is not due,
  // otherwise with the server's answer. A failed refresh gives the caller only reError.
  list.cacheFirstWhenDue = false;
  readCachedList(list, std::move(reSuccess), std::move(reError));
}

void ItemManager::getPersonCountFromNetWithGameId(const std::string& gameId,
                                                  const std::string& typeId, Success reSuccess,
                                                  Failure reError) {
  const std::string ids = gameId + typeId;
  CachedList list{RequestCode::kTeams298, base::Json{{"gameid", gameId}, {"typeId", typeId}},
                  "RoomTeamPersonNumbers_" + ids, "RoomTeamPersonNumbers_updateTime_" + ids};
  list.perUser = true;
  // The array is taken out of the answer before it is stored, so the cache holds the bare list and
  // reading it needs no "maxVols" lookup.
  list.fromMaxVols = true;
  readCachedList(list, std::move(reSuccess), std::move(reError));
}

void ItemManager::getSameRealmTag(const std::string& gameId, Success reSuccess, Failure reError) {
  CachedList list{RequestCode::kTeams385, base::Json{{"gameid", itemManagerText(gameId)}},
                  "SameRealmTag_" + gameId, "SameRealmTag_updateTime_" + gameId};
  readCachedList(list, std::move(reSuccess), std::move(reError));
}

// Nothing is cached or posted here; updating the screen is left to the caller's success block.
// disAgreeJoinTeam differs only in the request code.
void ItemManager::agreeJoinTeam(const std::string& gameId, const std::string& userId,
                                const std::string& roomId, Success reSuccess, Failure reError) {
  RequestForResultManager::singleton().requestResult(
      base::Json{{"gameid", itemManagerText(gameId)},
                 {"userid", itemManagerText(userId)},
                 {"roomId", itemManagerText(roomId)}},
      RequestCode::kTeams288, itemManagerSuccess(std::move(reSuccess)),
      itemManagerFailure(std::move(reError)));
}

void ItemManager::disAgreeJoinTeam(const std::string& gameId, const std::string& userId,
                                   const std::string& roomId, Success reSuccess, Failure reError) {
  RequestForResultManager::singleton().requestResult(
      base::Json{{"gameid", itemManagerText(gameId)},
                 {"userid", itemManagerText(userId)},
                 {"roomId", itemManagerText(roomId)}},
      RequestCode::kTeams273, itemManagerSuccess(std::move(reSuccess)),
      itemManagerFailure(std::move(reError)));
}

// The other overloads end up here, so a change to the parameters or the notification belongs in
// this one.
void ItemManager::dissoTeam(const std::string& roomId, const std::string& gameId, Prepare prepare,
                            Success reSuccess, Failure reError, const std::string& classObject,
                            const std::string& flag) {
  base::Json params{{"roomId", roomId}, {"gameid", gameId}};
  if (!GameCommon::isEmtity(flag)) params["flag"] = flag;
  RequestForResultManager::singleton().requestResult(
      params, std::move(prepare), RequestCode::kTeams270,
      [reSuccess = std::move(reSuccess)](const ItemManagerOp&, const base::Json& entity) {
        // The notification goes out even when no success block was given, and before the block
        // runs.
        base::NotificationCenter::defaultCenter().post("refreshTeamList_tq");
        if (reSuccess) reSuccess(entity);
      },
      itemManagerFailure(std::move(reError)), classObject);
}

// The empty flag keeps "flag" out of the parameters altogether.
void ItemManager::dissoTeam(const std::string& roomId, const std::string& gameId, Prepare prepare,
                            Success reSuccess, Failure reError, const std::string& classObject) {
  dissoTeam(roomId, gameId, std::move(prepare), std::move(reSuccess), std::move(reError),
            classObject, "");
}

void ItemManager::dissoTeam(const std::string& roomId, const std::string& gameId, Prepare prepare,
                            Success reSuccess, Failure reError) {
  dissoTeam(roomId, gameId, std::move(prepare), std::move(reSuccess), std::move(reError), "", "");
}

// Follows the same order as dissoTeam: the notification first, then the caller's block, and
// neither when the request fails.
void ItemManager::exitTeam(const std::string& roomId, const std::string& gameId,
                           const std::string& memberId, Prepare prepare, Success reSuccess,
                           Failure reError, const std::string& classObject) {
  RequestForResultManager::singleton().requestResult(
      base::Json{{"roomId", roomId}, {"gameid", gameId}, {"memberId", memberId}},
      std::move(prepare), RequestCode::kTeams269,
      [reSuccess = std::move(reSuccess)](const ItemManagerOp&, const base::Json& entity) {
        base::NotificationCenter::defaultCenter().post("refreshTeamList_tq");
        if (reSuccess) reSuccess(entity);
      },
      itemManagerFailure(std::move(reError)), classObject);
}

void ItemManager::exitTeam(const std::string& roomId, const std::string& gameId,
                           const std::string& memberId, Prepare prepare, Success reSuccess,
                           Failure reError) {
  exitTeam(roomId, gameId, memberId, std::move(prepare), std::move(reSuccess), std::move(reError),
           "");
}

void ItemManager::removeFromTeam(const std::string& roomId, const std::string& gameId,
                                 const std::string& memberId, const std::string& memberTeamUserId,
                                 Success reSuccess, Failure reError) {
  RequestForResultManager::singleton().requestResult(
      base::Json{{"gameid", gameId}, {"roomId", roomId}, {"memberId", memberId}},
      RequestCode::kTeams268,
      [gameId, memberTeamUserId, reSuccess = std::move(reSuccess)](const ItemManagerOp&,
                                                                   const base::Json& entity) {
        // Without a team character id there is no local record to look up, so success is reported
        // straight away.
        if (GameCommon::isEmtity(memberTeamUserId)) {
          if (reSuccess) reSuccess(entity);
          return;
        }
        // The block captures its own copies of reSuccess and entity because the deletion may
        // finish after this answer block has ended. The deletion's result is ignored: the server
        // has already removed the member, so the caller gets its success either way.
        DataStoreManager::deleteMenberUserInfoByTeamUser(
            memberTeamUserId, gameId, [reSuccess, entity](bool, const std::string&) {
              if (reSuccess) reSuccess(entity);
            });
      },
      itemManagerFailure(std::move(reError)));
}

// The three ids are sent in every case, while the optional fields are left out rather than sent
// empty. The description goes as typed, without passing through itemManagerText as the ids do.
void ItemManager::collectionItem(const std::string& gameId, const std::string& characterId,
                                 const std::string& typeId, const std::string& description,
                                 const std::string& filterId, Success reSuccess, Failure reError) {
  base::Json params{{"characterId", itemManagerText(characterId)},
                    {"gameid", itemManagerText(gameId)},
                    {"typeId", itemManagerText(typeId)}};
  if (!GameCommon::isEmtity(description)) params["description"] = description;
  if (!GameCommon::isEmtity(filterId)) params["filterId"] = itemManagerText(filterId);
  RequestForResultManager::singleton().requestResult(
      params, RequestCode::kAddTeamPushPreference, itemManagerSuccess(std::move(reSuccess)),
      itemManagerFailure(std::move(reError)));
}
