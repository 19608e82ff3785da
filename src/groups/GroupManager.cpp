/*
 * Answers reads of a group from memory first, then from the local store, and asks the server when
 * the store has no named record. Writes go to the store and then drop the cached entry, so the
 * next read picks up the new row. One mutex guards the cache, the list of running asks and a
 * generation number. A user change empties the first two and raises the number, which lets a late
 * group answer be recognised and dropped. Message settings take a separate path and are kept in
 * GroupMsgSettingStore.
 */
#include "groups/GroupManager.h"

#include <algorithm>
#include <cstdint>

#include "app/GameCommon.h"
#include "app/GroupMsgSettingStore.h"
#include "base/Log.h"
#include "base/NotificationCenter.h"
#include "base/NumberText.h"
#include "net/NetManager.h"
#include "net/RequestCode.h"
#include "net/RequestForResultManager.h"
#include "store/DataStoreManager.h"
#include "store/StoreListeners.h"

namespace {

// The server's answer for a group the user may not see: the stored group stays as it is.
constexpr const char* kGroupManagerGroupHidden = "100067";
// This refusal concerns the login, not the group, so it must not mark the user as a non-member.
constexpr const char* kGroupManagerSessionEnded = "100001";

// The mutex and the clearer are built on first use, so connecting a clearer does not depend on the
// order in which static objects are initialised.
std::mutex& teamMessageClearerMutex() {
  static std::mutex mutex;
  return mutex;
}

GroupManager::TeamMessageClearer& connectedTeamMessageClearer() {
  static GroupManager::TeamMessageClearer clearer;
  return clearer;
}

}  // namespace

void GroupManager::setTeamMessageClearer(TeamMessageClearer clearer) {
  std::lock_guard lock(teamMessageClearerMutex());
  connectedTeamMessageClearer() = std::move(clearer);
}

void GroupManager::clearTeamMessage(const std::string& groupId) {
  TeamMessageClearer clearer;
  {
    std::lock_guard lock(teamMessageClearerMutex());
    // The clearer is copied and then run without the lock. Under the lock, a clearer that called
    // setTeamMessageClearer would block itself, and a slow one would hold up other threads.
    clearer = connectedTeamMessageClearer();
  }
  if (clearer) clearer(groupId);
}

GroupManager& GroupManager::singleton() {
  static GroupManager instance;
  // The kept groups carry the signed-in user's role and state in them, and the asks on their
  // way answer for him.
  static const bool listening = [] {
    // The static flag makes this registration happen once, however often singleton() is called. A
    // second registration would raise the generation twice for one user change.
    StoreListeners::addUserChangeStep([] { instance.clearForUserChange(); });
    return true;
  }();
  (void)listening;
  return instance;
}

int64_t GroupManager::getGroupMsgSettingState(const std::string& groupId) {
  return GroupMsgSettingStore::read(groupId);
}

void GroupManager::changGroupState(const std::string& groupId, const std::string& GroupState,
                                   const std::string& GroupShipType) {
  if (groupId.empty()) return;
  DataStoreManager::updateGroupState(groupId, GroupState, GroupShipType);
  // The store is written first. If the cache were dropped before that, a read in between could put
  // the old row back into memory, where it would stay.
  clearGroupCache(groupId);
}

void GroupManager::updateGroupShipType(const std::string& groupId,
                                       const std::string& UserGroupType) {
  DataStoreManager::updateGroupShipType(groupId, UserGroupType);
  clearGroupCache(groupId);
}

void GroupManager::updateGroupShipType(
    const std::string& groupId, const std::string& UserGroupType,
    std::function<void(bool saved, std::string error)> Successcompletion) {
  // The save is still running when this returns, so dropping the cache here could be too early. A
  // caller that needs the new role calls clearGroupCache from the completion; until then
  // getGroupInfo may return the old one.
  DataStoreManager::updateGroupShipType(groupId, UserGroupType, std::move(Successcompletion));
}

void GroupManager::deleteGrpuoInfo(const std::string& groupId) {
  DataStoreManager::deleteGroupInfoByGoupId(groupId);
  clearGroupCache(groupId);
}

void GroupManager::setGroupMsgSettingState(const std::string& groupId, int64_t MsgState) {
  // The setting is sent and stored as decimal text, so 2 becomes "2".
  const std::string state = std::to_string(MsgState);
  SettingGroupMsgState(
      groupId, state,
      [groupId, state](const base::Json&) {
        GroupMsgSettingStore::store(groupId, state);
      },
      nullptr);
}

void GroupManager::SettingGroupMsgState(const std::string& groupId, const std::string& MsgState,
                                        SettingSuccess reSuccess, SettingError reError) {
  base::Json params = base::Json::object();
  params["groupId"] = GameCommon::getNewStringWithId(groupId);
  params["state"] = MsgState;
  RequestForResultManager::singleton().requestResult(
      params, RequestCode::kGroupInfo240,
      [groupId, MsgState, reSuccess](const io::HttpOperationRef&, const base::Json& entity) {
        // The block runs before the store below. A block that reads getGroupMsgSettingState still
        // gets the earlier value unless it stores the new one itself, as the block of
        // setGroupMsgSettingState does.
        if (reSuccess) reSuccess(entity);
        GroupMsgSettingStore::store(groupId, MsgState);
      },
      [reError](const io::HttpOperationRef&, const base::Json& error) {
        if (reError) reError(error);
      });
}

base::Json GroupManager::getGroupInfo(const std::string& groupId) {
  if (groupId.empty()) return nullptr;
  {
    std::lock_guard lock(mutex_);
    auto cached = groupCache_.find(groupId);
    // Returns a copy made under the lock, so the caller can keep it while another thread changes
    // the cache.
    if (cached != groupCache_.end()) return *cached;
  }
  base::Json stored = DataStoreManager::queryGroupInfoByGroupId(groupId);
  // A record without a name counts as incomplete. It is returned as it is but not cached, so later
  // reads reach the server again until a named record is stored.
  if (!GameCommon::fieldText(stored, "groupName").empty()) {
    std::lock_guard lock(mutex_);
    groupCache_[groupId] = stored;
    return stored;
  }
  // The answer comes later through "groupInfoUpdatedSuccess"; the caller gets what the store had,
  // possibly null. The mutex is free here, as it must be, because the call locks it again.
  getGroupInfoWithNet(groupId);
  return stored;
}

// Search and insertion share one lock, so of two threads asking for the same group just one gets
// true and sends the request.
bool GroupManager::markFetching(const std::string& groupId) {
  std::lock_guard lock(mutex_);
  if (std::find(cacheGroupIds_.begin(), cacheGroupIds_.end(), groupId) != cacheGroupIds_.end())
    return false;
  cacheGroupIds_.push_back(groupId);
  return true;
}

void GroupManager::releaseFetching(const std::string& groupId) {
  std::lock_guard lock(mutex_);
  cacheGroupIds_.erase(std::remove(cacheGroupIds_.begin(), cacheGroupIds_.end(), groupId),
                       cacheGroupIds_.end());
}

void GroupManager::getGroupInfoWithNet(const std::string& groupId) {
  if (groupId.empty()) return;
  // The cached entry goes also when an ask is already on its way.
  clearGroupCache(groupId);
  if (!markFetching(groupId)) return;
  // Remembers which user the ask belongs to. If the number is 4 now and a user change makes it 5,
  // both handlers below drop their result.
  const uint64_t asked = generation();
  RequestForResultManager::singleton().requestResult(
      base::Json{{"groupId", groupId}}, RequestCode::kGroupInfo231,
      [groupId, asked](const io::HttpOperationRef&, const base::Json& entity) {
        auto& manager = GroupManager::singleton();
        // The group as the user before was in it is nobody's now; the new user's ask of it
        // stays marked.
        if (!manager.isCurrent(asked)) return;
        // The mark goes before the answer is checked. If it stayed after an unusable answer, the
        // group could not be asked for again until the user changed.
        manager.releaseFetching(groupId);
        if (!entity.is_object()) return;
        base::Json group = entity;
        // The record is stored and announced by its own id, so an answer without one gets the id
        // that was asked for.
        if (GameCommon::fieldText(group, "groupId").empty()) group["groupId"] = groupId;
        {
          std::lock_guard lock(manager.mutex_);
          manager.groupCache_[groupId] = group;
        }
        DataStoreManager::saveDSGroupList(group);
        // Posted after the cache is filled and with the lock released, so an observer that calls
        // getGroupInfo finds the new record and does not block on the mutex.
        base::NotificationCenter::defaultCenter().post("groupInfoUpdatedSuccess", nullptr, group);
      },
      [groupId, asked](const io::HttpOperationRef&, const base::Json& error) {
        auto& manager = GroupManager::singleton();
        if (!manager.isCurrent(asked)) return;
        manager.releaseFetching(groupId);
        // Only a refusal by the server says something of the group; a lost connection or an
        // ended session does not.
        if (!NetManager::isErrorDictionary(error)) return;
        const std::string code = GameCommon::fieldText(error, "failErrorCode");
        if (code == kGroupManagerGroupHidden || code == kGroupManagerSessionEnded) return;
        DataStoreManager::updateGroupState(groupId, "0", "3");
      });
}

void GroupManager::clearGroupCache(const std::string& groupId) {
  std::lock_guard lock(mutex_);
  groupCache_.erase(groupId);
}

base::Json GroupManager::groupCache() const {
  std::lock_guard lock(mutex_);
  return groupCache_;
}

void GroupManager::setGroupCache(base::Json groupCache) {
  std::lock_guard lock(mutex_);
  // Lookups and insertions go by key and need an object; anything else, null included, becomes an
  // empty cache.
  groupCache_ = groupCache.is_object() ? std::move(groupCache) : base::Json::object();
}

void GroupManager::clearForUserChange() {
  std::lock_guard lock(mutex_);
  groupCache_ = base::Json::object();
  cacheGroupIds_.clear();
  // Raised under the same lock that empties the cache and the marks, so no thread sees the new
  // number together with the former user's entries.
  ++generation_;
}

void GroupManager::resetForTesting() { clearForUserChange(); }

uint64_t GroupManager::generation() const {
  std::lock_guard lock(mutex_);
  return generation_;
}

bool GroupManager::isCurrent(uint64_t asked) const {
  std::lock_guard lock(mutex_);
  return asked == generation_;
}

std::vector<std::string> GroupManager::cacheGroupIds() const {
  std::lock_guard lock(mutex_);
  return cacheGroupIds_;
}

void GroupManager::getGroupSettingState() {
  RequestForResultManager::singleton().requestResult(
      nullptr, RequestCode::kGroupInfo254,
      [](const io::HttpOperationRef&, const base::Json& entity) {
        // An answer that is not a list leaves the stored settings alone, and an entry without a
        // group id is skipped because it has no key to be kept under.
        if (!entity.is_array()) return;
        for (const base::Json& setting : entity) {
          const std::string groupId = GameCommon::fieldText(setting, "groupId");
          if (groupId.empty()) continue;
          GroupMsgSettingStore::store(groupId, GameCommon::fieldText(setting, "messageState"));
        }
      },
      [](const io::HttpOperationRef&, const base::Json&) {});
}

void GroupManager::getGroupListFromNet() {
  RequestForResultManager::singleton().requestResult(
      nullptr, RequestCode::kOwnGroups,
      [](const io::HttpOperationRef&, const base::Json& entity) {
        base::log::debug("success" + base::log::maskedJsonText(entity));
        // Only a list replaces the stored groups: anything else would empty the user's list.
        if (!entity.is_array()) return;
        // Deleting first removes groups the user is no longer in, which saving alone would leave
        // behind. An empty list passes the check too: it clears the stored groups and saves none.
        DataStoreManager::deleteDSGroupListBeforeRefresh();
        GroupManager::singleton().saveGroupList(entity);
      },
      [](const io::HttpOperationRef&, const base::Json&) {});
}

void GroupManager::saveGroupList(const base::Json& groups) {
  if (!groups.is_array()) return;
  for (const base::Json& group : groups) {
    // Entries that are not objects are skipped and the rest are still saved.
    if (group.is_object()) DataStoreManager::saveDSGroupList(group);
  }
}
