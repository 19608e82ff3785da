#pragma once
// The groups the user belongs to and his message settings for each of them. The groups it keeps
// in memory carry the signed-in user's place in each: another user's database opening drops them.

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "base/Json.h"

class GroupManager {
 public:
  static GroupManager& singleton();

  GroupManager(const GroupManager&) = delete;
  GroupManager& operator=(const GroupManager&) = delete;

  // The user's message setting for the group, kept in the user-defaults store under
  // "id" + group id: 0 receive and alert, 1 block the group's messages, 2 receive without
  // alerting. An empty or missing setting is stored as "0" and reads 0.
  static int64_t getGroupMsgSettingState(const std::string& groupId);
  // Changes the setting on the server ("240") and stores it once the server took it; a failure
  // leaves the stored setting as it was and shows nothing.
  void setGroupMsgSettingState(const std::string& groupId, int64_t MsgState);
  // Sends the setting ("240" {groupId, state}); on success calls reSuccess with the entity, then
  // stores the setting; on failure calls reError with the failure value and stores nothing.
  // Either block may be empty.
  using SettingSuccess = std::function<void(const base::Json& entity)>;
  using SettingError = std::function<void(const base::Json& error)>;
  void SettingGroupMsgState(const std::string& groupId, const std::string& MsgState,
                            SettingSuccess reSuccess, SettingError reError);

  // Writes the group's state ("0" in the group, "1" dissolved, "2" left or removed) and the
  // user's role in it ("0" owner, "1" administrator, "2" member, "3" not a member) to the store
  // before returning, creating the record when missing, then drops the group from the cache.
  // An empty group id writes nothing: it names no group.
  void changGroupState(const std::string& groupId, const std::string& GroupState,
                       const std::string& GroupShipType);
  // Writes the user's role in a stored group before returning (an unknown group changes
  // nothing), then drops the group from the cache.
  void updateGroupShipType(const std::string& groupId, const std::string& UserGroupType);
  // The same saved in the background; the completion runs once the save is done. The cache is
  // left to the caller.
  void updateGroupShipType(const std::string& groupId, const std::string& UserGroupType,
                           std::function<void(bool saved, std::string error)> Successcompletion);
  // Deletes the group's record before returning, then drops it from the cache.
  void deleteGrpuoInfo(const std::string& groupId);
  // The group's record (groupName, gameRealm, groupType, available, groupUsershipType, ...):
  // from the cache, else from the store (then cached when it has a name), else what the store
  // has (null for nothing) while the server is asked for it ("231", one request per group at a
  // time; the answer is cached, stored and announced with "groupInfoUpdatedSuccess" carrying it).
  base::Json getGroupInfo(const std::string& groupId);
  // Drops the cached group and asks the server for it ("231") unless an ask for it is running;
  // the answer is cached, stored and announced as getGroupInfo's. A server refusal other than
  // "100067" (the group is not visible) and the expired session stores the group as one the
  // user is not in (state "0", role "3"); a transport failure stores nothing.
  void getGroupInfoWithNet(const std::string& groupId);
  // Drops one group from the cache, so that its next read comes from the store or the server.
  void clearGroupCache(const std::string& groupId);

  // What a dissolved group's team leaves behind (its messages, notices and applications) is
  // cleared by the teams' service, which stands above groups: the launch connects it. Any thread.
  using TeamMessageClearer = std::function<void(const std::string& groupId)>;
  static void setTeamMessageClearer(TeamMessageClearer clearer);
  // Clears the group's team messages through the connected clearer; nothing without one.
  static void clearTeamMessage(const std::string& groupId);

  // Asks for the user's message setting of every group ("254") and keeps each entry's
  // "messageState" under "id" + its "groupId"; failures are dropped.
  void getGroupSettingState();
  // Asks for the user's groups ("230") and, when the answer is a list, replaces the stored group
  // list with it; other answers and failures are dropped.
  void getGroupListFromNet();
  // Saves each group of the list, in order.
  void saveGroupList(const base::Json& groups);

  // The cached group dictionaries by group id (a copy), and their replacement.
  base::Json groupCache() const;
  void setGroupCache(base::Json groupCache);
  // The groups whose "231" is on its way, in the order they were asked for.
  std::vector<std::string> cacheGroupIds() const;
  // Forgets the cache and the in-flight marks; the answer of an ask begun before is neither
  // cached, stored nor announced.
  void clearForUserChange();
  // The same, between test cases.
  void resetForTesting();

 private:
  GroupManager() = default;

  // The handlers change the cache from the chat queue while screens read it on the main thread.
  mutable std::mutex mutex_;
  base::Json groupCache_ = base::Json::object();
  std::vector<std::string> cacheGroupIds_;
  // Counts the user changes: an ask belongs to the one it began in.
  uint64_t generation_ = 0;

  // The generation now.
  uint64_t generation() const;
  bool isCurrent(uint64_t asked) const;
  // Takes the group's in-flight mark; false when it is taken already.
  bool markFetching(const std::string& groupId);
  void releaseFetching(const std::string& groupId);
};
