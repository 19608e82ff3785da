#pragma once
// Who a user is in a group (name and nickname in the group, head, gender, role, character): a
// memory cache in front of the stored member records, and the server asked for members neither
// knows ("715", else "201" as a non-member). "uploadFinishGroupMemberInfo" tells screens that a
// member record was saved, so that they ask again.

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "base/Json.h"

class GroupMemberInfoManager {
 public:
  static GroupMemberInfoManager& singleton();

  GroupMemberInfoManager(const GroupMemberInfoManager&) = delete;
  GroupMemberInfoManager& operator=(const GroupMemberInfoManager&) = delete;

  // The member dictionary ("alias", "groupNickName", "nickname", "img", "type", ...): from memory,
  // else from the store (then kept; a user the store knows only from other groups counts as
  // found, without "groupNickName" and "type"), else null while the member is requested.
  base::Json getGroupMemberInfo(const std::string& userId, const std::string& groupId);
  // Asks the server for the member ("715"; on its failure the user as a non-member, "201"),
  // unless the user id is empty, nobody is signed in, the id is a system sender's ("sys...",
  // "you...") or a request for the member is running. The saved answer is posted with
  // "uploadFinishGroupMemberInfo". Called off the main queue, it is started there.
  void requestGroupMemberInfo(const std::string& userId, const std::string& groupId);
  // Asks for the user's record ("201") and saves it as a member of role "3" (not a member).
  void requestUserFromNet(const std::string& userId, const std::string& groupId);
  // Forgets one member, so that the next read comes from the store.
  void removeUserCacheInfo(const std::string& userId, const std::string& groupId);
  // Forgets every cached member (requests that run stay running).
  void clearUserCache();
  // Saves a member's new nickname in the group; once saved, drops the member from memory and
  // posts "uploadFinishGroupMemberInfo" without user info.
  void updataUserGroupNickName(const std::string& groupId, const std::string& userId,
                               const std::string& groupNickName);
  // Forgets every member and every running request: another user's store was opened, whose
  // remark names and memberships differ. Answers of earlier requests are then dropped.
  void clearForUserChange();

  // Copies: member key (user id + "_" + group id) -> member dictionary; the member keys whose
  // request runs.
  base::Json userCache() const;
  std::vector<std::string> cacheUserids() const;

 private:
  GroupMemberInfoManager();
  static std::string memberKey(const std::string& userId, const std::string& groupId);
  void startRequest(const std::string& userId, const std::string& groupId);
  void askAsNonMember(const std::string& userId, const std::string& groupId, uint64_t generation);
  // Drops the key from the running requests unless the user changed since the request started.
  void release(const std::string& key, uint64_t generation);
  bool isCurrent(uint64_t generation) const;

  mutable std::mutex mutex_;
  base::Json userCache_ = base::Json::object();
  std::vector<std::string> cacheUserids_;
  uint64_t generation_ = 0;
};
