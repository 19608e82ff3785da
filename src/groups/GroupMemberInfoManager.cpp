/*
 * Looks up a user's record within a group in memory, then in the store, and otherwise starts a
 * request on the main queue. If the member request fails, the plain user record is requested and
 * saved as a non-member. Saved answers are announced by a notification, after which screens read
 * again. The cache, the keys of running requests and a generation number share one mutex. Each
 * request carries the generation it began in, so results that arrive after a user change are
 * ignored.
 */
#include "groups/GroupMemberInfoManager.h"

#include <algorithm>

#include "app/GameCommon.h"
#include "base/Log.h"
#include "base/NotificationCenter.h"
#include "base/Queue.h"
#include "base/UserDefaults.h"
#include "net/RequestCode.h"
#include "net/RequestForResultManager.h"
#include "store/DataStoreManager.h"
#include "store/StoreListeners.h"

namespace {

// Posted from three places with different contents: the member answer, the user record, or nothing
// after a nickname change. An observer has to cope with missing user info.
constexpr const char* kMemberSaved = "uploadFinishGroupMemberInfo";

// System senders and similar pseudo-users have no member record to ask for.
bool isSystemId(const std::string& userId) {
  // Only the start of the id counts, and case matters: "sys12" matches, while "Sys12" and "12sys"
  // do not.
  return userId.starts_with("sys") || userId.starts_with("you");
}

}  // namespace

GroupMemberInfoManager::GroupMemberInfoManager() {
  cacheUserids_.reserve(30);
  // Aliases and memberships are the signed-in user's, and so are the running requests.
  StoreListeners::addUserChangeStep([this] { clearForUserChange(); });
}

GroupMemberInfoManager& GroupMemberInfoManager::singleton() {
  static GroupMemberInfoManager instance;
  return instance;
}

std::string GroupMemberInfoManager::memberKey(const std::string& userId,
                                              const std::string& groupId) {
  // User 42 in group 7 gives "42_7". The same key serves the cache and the list of running
  // requests, so the order of the two ids must not differ between them.
  return userId + "_" + groupId;
}

// ---- Reading ----

base::Json GroupMemberInfoManager::getGroupMemberInfo(const std::string& userId,
                                                      const std::string& groupId) {
  const std::string key = memberKey(userId, groupId);
  {
    std::lock_guard lock(mutex_);
    if (auto found = userCache_.find(key); found != userCache_.end()) return *found;
  }
  base::Json stored = DataStoreManager::queryGroupUserInfoByUserId(userId, groupId);
  // Null and empty results are not cached. Keeping one would make later reads stop at the cache
  // and never reach the request below.
  if (stored.is_object() && !stored.empty()) {
    std::lock_guard lock(mutex_);
    userCache_[key] = stored;
    return stored;
  }
  // Called without the lock, because startRequest takes the same mutex, which is not recursive.
  requestGroupMemberInfo(userId, groupId);
  return stored;
}

void GroupMemberInfoManager::removeUserCacheInfo(const std::string& userId,
                                                 const std::string& groupId) {
  std::lock_guard lock(mutex_);
  userCache_.erase(memberKey(userId, groupId));
}

void GroupMemberInfoManager::clearUserCache() {
  std::lock_guard lock(mutex_);
  userCache_ = base::Json::object();
}

void GroupMemberInfoManager::clearForUserChange() {
  std::lock_guard lock(mutex_);
  userCache_ = base::Json::object();
  // Without this, a member the former user had asked for would count as running, and the new
  // user's request for it would be refused.
  cacheUserids_.clear();
  ++generation_;
}

base::Json GroupMemberInfoManager::userCache() const {
  std::lock_guard lock(mutex_);
  return userCache_;
}

std::vector<std::string> GroupMemberInfoManager::cacheUserids() const {
  std::lock_guard lock(mutex_);
  return cacheUserids_;
}

// ---- Asking the server ----

void GroupMemberInfoManager::requestGroupMemberInfo(const std::string& userId,
                                                    const std::string& groupId) {
  if (!base::Queue::main().isCurrent()) {
    // Requests start on the main queue, whoever reads the member.
    base::Queue::main().async([this, userId, groupId] { requestGroupMemberInfo(userId, groupId); });
    return;
  }
  if (GameCommon::isEmtity(userId)) return;
  // No token means nobody is signed in. The check runs after the move to the main queue, so it
  // sees the login as it is when the request would start.
  if (!base::UserDefaults::standard().stringForKey("MyToken")) return;
  if (isSystemId(userId)) return;
  startRequest(userId, groupId);
}

bool GroupMemberInfoManager::isCurrent(uint64_t generation) const {
  std::lock_guard lock(mutex_);
  return generation == generation_;
}

void GroupMemberInfoManager::release(const std::string& key, uint64_t generation) {
  std::lock_guard lock(mutex_);
  // The new user may have a request running under the same key, say "42_7". A late answer from
  // before the change must not remove that mark.
  if (generation != generation_) return;
  cacheUserids_.erase(std::remove(cacheUserids_.begin(), cacheUserids_.end(), key),
                      cacheUserids_.end());
}

void GroupMemberInfoManager::startRequest(const std::string& userId, const std::string& groupId) {
  const std::string key = memberKey(userId, groupId);
  uint64_t generation = 0;
  {
    std::lock_guard lock(mutex_);
    // The cached record goes even if a request is already running, so the next read comes from the
    // store.
    userCache_.erase(key);
    if (std::find(cacheUserids_.begin(), cacheUserids_.end(), key) != cacheUserids_.end()) return;
    cacheUserids_.push_back(key);
    // Read under the same lock that adds the key, so a user change cannot fall between the two and
    // leave a new mark with an old number.
    generation = generation_;
  }
  // Parameters in this order: the member, then the group.
  base::Json params = base::Json::object();
  params["memberUserId"] = userId;
  params["groupId"] = groupId;
  RequestForResultManager::singleton().requestResult(
      params, nullptr, RequestCode::kGroupInfo715,
      [this, userId, groupId, key, generation](const io::HttpOperationRef&,
                                               const base::Json& entity) {
        if (!isCurrent(generation)) return;
        base::log::debug("------>>" + base::log::maskedJsonText(entity));
        // Released before the record is checked or saved, so an empty answer does not block later
        // requests for this member.
        release(key, generation);
        // An answer that is no member dictionary has nothing to save: saving it would leave a
        // record without a user id.
        if (!entity.is_object() || entity.empty()) return;
        base::Json member = entity;
        if (GameCommon::isEmtity(GameCommon::fieldText(member, "userid"))) member["userid"] = userId;
        // The notification waits for the save, because screens that hear it read the member again.
        // A failed save posts nothing.
        DataStoreManager::saveDSGroupUser(
            member, groupId, [this, userId, groupId, entity, generation](bool saved, const std::string&) {
              if (!saved || !isCurrent(generation)) return;
              // A row drawn while the answer was on its way put the old record back into memory:
              // the rows that hear of the new one read it from the store.
              removeUserCacheInfo(userId, groupId);
              base::NotificationCenter::defaultCenter().post(kMemberSaved, nullptr, entity);
            });
      },
      [this, userId, groupId, generation](const io::HttpOperationRef&, const base::Json&) {
        if (!isCurrent(generation)) return;
        // The member key stays taken until the user's own request ends.
        askAsNonMember(userId, groupId, generation);
      });
}

void GroupMemberInfoManager::requestUserFromNet(const std::string& userId,
                                                const std::string& groupId) {
  uint64_t generation = 0;
  {
    std::lock_guard lock(mutex_);
    generation = generation_;
  }
  // No running mark is taken on this path, so two calls in a row send two requests.
  askAsNonMember(userId, groupId, generation);
}

void GroupMemberInfoManager::askAsNonMember(const std::string& userId, const std::string& groupId,
                                            uint64_t generation) {
  const std::string key = memberKey(userId, groupId);
  RequestForResultManager::singleton().requestResult(
      base::Json{{"userid", userId}}, nullptr, RequestCode::kUserRecord,
      [this, userId, groupId, key, generation](const io::HttpOperationRef&,
                                               const base::Json& entity) {
        if (!isCurrent(generation)) return;
        // Here the record sits under "user", whereas the member request returns it at the top
        // level. An answer without that object saves nothing but still reaches the release below.
        if (entity.is_object() && entity.contains("user") && entity["user"].is_object()) {
          base::Json user = entity["user"];
          // Overwrites whatever type the answer carries: this path is for users who are not
          // members of the group.
          user["type"] = "3";
          // The record is kept under the user asked for when the answer names none.
          if (GameCommon::isEmtity(GameCommon::fieldText(user, "userid"))) user["userid"] = userId;
          DataStoreManager::saveDSGroupUser(
              user, groupId, [this, user, generation](bool saved, const std::string&) {
                if (!saved || !isCurrent(generation)) return;
                base::NotificationCenter::defaultCenter().post(kMemberSaved, nullptr, user);
              });
        }
        // When this request follows a failed member request, the key taken in startRequest is
        // still held. It is given back here or in the failure handler, and a later read can then
        // ask again.
        release(key, generation);
      },
      [this, key, generation](const io::HttpOperationRef&, const base::Json&) {
        release(key, generation);
        if (isCurrent(generation)) base::log::debug("");
      });
}

// ---- Nickname ----

void GroupMemberInfoManager::updataUserGroupNickName(const std::string& groupId,
                                                     const std::string& userId,
                                                     const std::string& groupNickName) {
  uint64_t generation = 0;
  {
    std::lock_guard lock(mutex_);
    // Taken before the save starts, so a save that finishes after a user change neither touches
    // the new user's cache nor posts.
    generation = generation_;
  }
  // The group id comes first here, while removeUserCacheInfo and memberKey take the user id first.
  // Both are strings, so the compiler will not notice a swap.
  DataStoreManager::updataUserGroupNickName(
      groupId, userId, groupNickName,
      [this, groupId, userId, generation](bool saved, const std::string&) {
        if (!saved || !isCurrent(generation)) return;
        // Dropped before the post; otherwise an observer reading the member at once would get the
        // old nickname from memory.
        removeUserCacheInfo(userId, groupId);
        base::NotificationCenter::defaultCenter().post(kMemberSaved);
      });
}
