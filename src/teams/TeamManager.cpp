/*
 * Serves team records from memory, then the data store, then the server, and carries member
 * changes into the store before telling the screens. A count change drops the cached team once it
 * is saved, so the next read goes back to the store. mutex_ guards the cache, the list of running
 * fetches and a generation number; a user change empties the first two and raises the third, which
 * makes answers to older fetches void.
 */
#include "teams/TeamManager.h"

#include <algorithm>

#include "app/GameCommon.h"
#include "base/NotificationCenter.h"
#include "base/Queue.h"
#include "chat/transport/MessageService.h"
#include "groups/GroupManager.h"
#include "net/RequestCode.h"
#include "net/RequestForResultManager.h"
#include "store/DataStoreManager.h"
#include "store/StoreListeners.h"
#include "teams/PreferencesMsgManager.h"

namespace {

constexpr const char* kTeamManagerFullText = "队伍人数已满，在右上角队员列表中发起就位确认吧";
constexpr double kTeamManagerFullDelay = 0.07;

// A store save's completion that goes on only when the store reported no error: a failed save
// is not announced as done.
DataStoreManager::Completion teamManagerWhenSaved(std::function<void()> next) {
  // The error text alone decides and the saved flag is ignored: "" runs next, any other text ends
  // the chain silently, so a caller's completion inside next is not called either.
  return [next = std::move(next)](bool, const std::string& error) {
    if (!error.empty()) return;
    next();
  };
}

int64_t teamManagerInteger(const base::Json& team, const char* key) {
  return static_cast<int64_t>(GameCommon::fieldNumber(team, key));
}

}  // namespace

TeamManager& TeamManager::singleton() {
  // Function-local statics are initialised once even when threads race here, so both store hooks
  // are registered a single time, on the first call.
  static TeamManager manager;
  // The store hands over the members a fresh team list no longer holds.
  static const bool listening = [] {
    StoreListeners::setDepartedMemberHandler(
        [](const base::Json& member, const std::string& groupId) {
          TeamManager::singleton().deleteMenberUserInfo(member, groupId);
        });
    // The teams in memory carry the signed-in user's role in them, and the running fetches
    // answer for him.
    StoreListeners::addUserChangeStep([] { manager.clearForUserChange(); });
    return true;
  }();
  (void)listening;
  return manager;
}

std::string TeamManager::cacheKey(const std::string& gameId, const std::string& roomId) {
  return gameId + roomId;
}

base::Json TeamManager::teamCache() const {
  std::lock_guard lock(mutex_);
  return teamCache_;
}

std::vector<std::string> TeamManager::cacheids() const {
  std::lock_guard lock(mutex_);
  return cacheids_;
}

void TeamManager::dropCached(const std::string& key) {
  std::lock_guard lock(mutex_);
  teamCache_.erase(key);
}

// One lock covers all three steps, so no thread sees the new generation beside the old user's
// teams. A fetch begun at generation 4 finds 5 when its answer comes and is ignored.
void TeamManager::clearForUserChange() {
  std::lock_guard lock(mutex_);
  teamCache_ = base::Json::object();
  cacheids_.clear();
  ++generation_;
}

void TeamManager::resetForTesting() { clearForUserChange(); }

bool TeamManager::isCurrent(uint64_t generation) const {
  std::lock_guard lock(mutex_);
  return generation == generation_;
}

void TeamManager::clearTeamCache(const std::string& gameId, const std::string& roomId) {
  dropCached(cacheKey(gameId, roomId));
}

// Returns at once with the cached team, else the stored one, else null. With null it starts a
// fetch whose callbacks do nothing; a caller that wants the result listens for
// "teamInfoUpdatedSuccess".
base::Json TeamManager::getTeamInfo(const std::string& gameId, const std::string& roomId) {
  const std::string key = cacheKey(gameId, roomId);
  {
    // Held for the lookup alone and released before GETInfoWithNet, which takes mutex_ itself.
    std::lock_guard lock(mutex_);
    if (auto cached = teamCache_.find(key); cached != teamCache_.end()) return *cached;
  }
  base::Json stored = DataStoreManager::queryDSTeamInfo(GameCommon::getNewStringWithId(gameId),
                                                        GameCommon::getNewStringWithId(roomId));
  if (stored.is_object()) {
    std::lock_guard lock(mutex_);
    teamCache_[key] = stored;
    return stored;
  }
  GETInfoWithNet(gameId, roomId, [](const base::Json&) {}, [](const base::Json&) {});
  return nullptr;
}

// Keeps at most one request running per cache key. While one runs, a further call only drops the
// cached entry, and neither of its callbacks is called; an answer that arrives after a user change
// calls none either.
void TeamManager::GETInfoWithNet(const std::string& gameId, const std::string& roomId,
                                 Success reSuccess, Failure reError) {
  const std::string key = cacheKey(gameId, roomId);
  uint64_t generation = 0;
  {
    std::lock_guard lock(mutex_);
    teamCache_.erase(key);
    // Test and insertion share one lock, so two threads asking for the same team can't both pass.
    if (std::find(cacheids_.begin(), cacheids_.end(), key) != cacheids_.end()) return;
    cacheids_.push_back(key);
    generation = generation_;
  }
  // Until this removes the key, the team can't be fetched again, so each accepted answer, success
  // or error, must reach it.
  auto forget = [key] {
    auto& manager = TeamManager::singleton();
    std::lock_guard lock(manager.mutex_);
    std::erase(manager.cacheids_, key);
  };
  RequestForResultManager::singleton().requestResult(
      base::Json{{"roomId", GameCommon::getNewStringWithId(roomId)},
                 {"gameid", GameCommon::getNewStringWithId(gameId)}},
      RequestCode::kTeams266,
      [forget, generation, gameId, reSuccess](const io::HttpOperationRef&, const base::Json& entity) {
        // The team as the user before saw it goes into no store and reaches no screen; the new
        // user's fetch of it stays counted.
        if (!TeamManager::singleton().isCurrent(generation)) return;
        forget();
        // reSuccess gets the entity without waiting for the save, whereas the notification comes
        // from the save's completion and is not posted if the save fails.
        TeamManager::singleton().saveTeamInfo(entity, gameId, [entity] {
          base::NotificationCenter::defaultCenter().post("teamInfoUpdatedSuccess", nullptr, entity);
        });
        if (reSuccess) reSuccess(entity);
      },
      [forget, generation, reError](const io::HttpOperationRef&, const base::Json& error) {
        if (!TeamManager::singleton().isCurrent(generation)) return;
        if (reError) reError(error);
        forget();
      });
}

void TeamManager::saveTeamInfo(const base::Json& team, const std::string& gameId) {
  saveTeamInfo(team, gameId, nullptr);
}

// Writes the team first, then the counts of the stored recommendation for the same game and room.
// A team that isn't an object, or a failed first save, ends the chain without the completion.
void TeamManager::saveTeamInfo(const base::Json& team, const std::string& gameId,
                               Completion successcompletion) {
  if (!team.is_object()) return;
  DataStoreManager::saveTeamInfoWithDict(
      team, gameId,
      teamManagerWhenSaved([team, gameId, successcompletion = std::move(successcompletion)] {
        PreferencesMsgManager::singleton().updatePreferenceMsg(
            gameId, GameCommon::fieldText(team, "roomId"), GameCommon::fieldText(team, "memberCount"),
            GameCommon::fieldText(team, "maxVol"), [successcompletion](bool, const std::string&) {
              // Runs whatever the second update reported, since the team itself is already stored.
              if (successcompletion) successcompletion();
            });
      }));
}

void TeamManager::addMemberCount(const std::string& gameId, const std::string& roomId,
                                 const std::string& groupId, const std::string& userId) {
  DataStoreManager::addMemBerCount(gameId, roomId, teamManagerWhenSaved([=] {
    // Must precede the post: an observer that answers it with getTeamInfo then reads the new count
    // from the store, not the old one from memory.
    TeamManager::singleton().clearTeamCache(gameId, roomId);
    base::NotificationCenter::defaultCenter().post(
        "updateTeamMemberCount", nullptr,
        base::Json{{"gameId", gameId}, {"roomId", roomId}, {"groupId", groupId}, {"userid", userId},
                   {"type", "add"}});
  }));
}

void TeamManager::removeMemberCount(const std::string& gameId, const std::string& roomId,
                                    const std::string& groupId, const std::string& userId) {
  DataStoreManager::removeMemBerCount(gameId, roomId, teamManagerWhenSaved([=] {
    TeamManager::singleton().clearTeamCache(gameId, roomId);
    base::NotificationCenter::defaultCenter().post(
        "updateTeamMemberCount", nullptr,
        base::Json{{"gameId", gameId}, {"roomId", roomId}, {"groupId", groupId}, {"userid", userId},
                   {"type", "remove"}});
  }));
}

void TeamManager::upDateTeamMemBerCount(const std::string& gameId, const std::string& roomId,
                                        const std::string& memberCount) {
  DataStoreManager::updateMemBerCount(gameId, roomId, memberCount, teamManagerWhenSaved([=] {
    TeamManager::singleton().clearTeamCache(gameId, roomId);
    // Under the keys the other two posts and every observer use, so that the open team chat
    // and the team assistant hear of the new count.
    base::NotificationCenter::defaultCenter().post(
        "updateTeamMemberCount", nullptr, base::Json{{"gameId", gameId}, {"roomId", roomId}});
  }));
}

// Sends the full-team message when the count equals the places: 5 of 5 does, 4 of 5 doesn't. A
// team found in neither memory nor store is not waited for.
void TeamManager::roomFull(const std::string& gameId, const std::string& roomId,
                           const std::string& groupId, const std::string& userId) {
  const base::Json team = getTeamInfo(GameCommon::getNewStringWithId(gameId),
                                      GameCommon::getNewStringWithId(roomId));
  const int64_t count = teamManagerInteger(team, "memberCount");
  // Without this, a count and a maxVol of 0 would compare equal and pass for a full team.
  if (count < 1) return;
  if (count != teamManagerInteger(team, "maxVol")) return;
  base::Queue::main().after(kTeamManagerFullDelay, [=] {
    MessageService::groupNotAvailable("inTeamSystemMsg", kTeamManagerFullText, groupId, gameId,
                                      roomId, "teamchat", userId);
  });
}

void TeamManager::saveMemberUserInfo(const base::Json& member, const std::string& groupId) {
  // The team's own answer, asked for as the member was taken in, may have stored him and its
  // count with him before his joining comes over the chat: he is counted once.
  DataStoreManager::saveJoinedMemberUserInfo(member, groupId, [member, groupId](bool storedBefore, bool,
                                                                              const std::string& error) {
    if (!error.empty()) return;
    const std::string userId = GameCommon::fieldText(member, "userid");
    const std::string memberGroup = GameCommon::fieldText(member, "groupId");
    // Written even for a member stored before; only the count depends on storedBefore. Otherwise a
    // stored count of 4 that already includes him would become 5.
    DataStoreManager::saveTeamUser(userId, memberGroup,
                                   GameCommon::fieldText(member, "teamUsershipType"), "0");
    if (!storedBefore)
      TeamManager::singleton().addMemberCount(GameCommon::fieldText(member, "gameid"),
                                              GameCommon::fieldText(member, "roomId"), memberGroup,
                                              userId);
    auto& center = base::NotificationCenter::defaultCenter();
    if (userId == GameCommon::myUserId()) {
      GroupManager::singleton().changGroupState(groupId, "0", "3");
      center.post("refreshTeamList_tq", nullptr, member);
      center.post("myJoin", nullptr, member);
    }
    center.post("changMemberList", nullptr, member);
  });
}

// The group comes from the member record, not from the parameter. The count is lowered only after
// the delete reports no error, so it keeps including a member who is still stored.
void TeamManager::deleteMenberUserInfo(const base::Json& member, const std::string& /*groupId*/) {
  const std::string memberGroup = GameCommon::fieldText(member, "groupId");
  const std::string userId = GameCommon::fieldText(member, "userid");
  DataStoreManager::deleteMenberUserInfo(memberGroup, userId, teamManagerWhenSaved([=] {
    DataStoreManager::deleteTeamUser(userId, memberGroup);
    TeamManager::singleton().removeMemberCount(GameCommon::fieldText(member, "gameid"),
                                               GameCommon::fieldText(member, "roomId"),
                                               memberGroup, userId);
    base::NotificationCenter::defaultCenter().post("changMemberList", nullptr, member);
  }));
}

// Starts five deletions and offers no completion, so a caller can't tell from here when they are
// done. teamCache_ is not touched.
void TeamManager::clearTeamMessage(const std::string& groupId) {
  // An empty id names no team: the records of no group must stay.
  if (GameCommon::isEmtity(groupId)) return;
  const std::string group = GameCommon::getNewStringWithId(groupId);
  DataStoreManager::deleteJoinGroupApplicationByGroupId(groupId);
  DataStoreManager::deleteThumbMsgWithGroupId(group);
  DataStoreManager::deleteGroupMsgWithSenderAndSayType(group);
  DataStoreManager::deleteTeamNotifityMsgStateByGroupId(group);
  DataStoreManager::deleteDSPreparedByGroupId(group);
}
