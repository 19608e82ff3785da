#pragma once
// The groups the user belongs to and his message settings for each of them.

#include <cstdint>
#include <mutex>
#include <set>
#include <string>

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

  // Writes the group's state ("0" in the group, "1" dissolved, "2" left or removed) and the
  // user's role in it ("0" owner, "1" administrator, "2" member, "3" not a member) to the store
  // before returning, creating the record when missing, then drops the group from the cache.
  // An empty group id writes nothing: it names no group.
  void changGroupState(const std::string& groupId, const std::string& GroupState,
                       const std::string& GroupShipType);
  // Writes the user's role in a stored group before returning (an unknown group changes
  // nothing), then drops the group from the cache.
  void updateGroupShipType(const std::string& groupId, const std::string& UserGroupType);
  // The group's record (groupName, gameRealm, groupType, available, groupUsershipType, ...):
  // from the cache, else from the store (then cached when it has a name), else what the store
  // has (null for nothing) while the server is asked for it ("231", one request per group at a
  // time; the answer is stored, cached and announced with "groupInfoUpdatedSuccess" {groupId}).
  base::Json getGroupInfo(const std::string& groupId);
  // Asks the server for the group ("231") whatever is cached or stored, unless an ask for it is
  // running; the answer is stored, cached and announced as getGroupInfo's.
  void getGroupInfoWithNet(const std::string& groupId);
  // Drops one group from the cache, so that its next read comes from the store or the server.
  void clearGroupCache(const std::string& groupId);

  // Asks for the user's message setting of every group ("254") and keeps each entry's
  // "messageState" under "id" + its "groupId"; failures are dropped.
  void getGroupSettingState();
  // Asks for the user's groups ("230") and replaces the stored group list with them; failures
  // are dropped.
  void getGroupListFromNet();

  // The cached group dictionaries by group id (a copy), and their replacement.
  base::Json groupCache() const;
  void setGroupCache(base::Json groupCache);

 private:
  GroupManager() = default;

  // The handlers change the cache from the chat queue while screens read it on the main thread.
  mutable std::mutex mutex_;
  base::Json groupCache_ = base::Json::object();
  std::set<std::string> fetching_;
};
