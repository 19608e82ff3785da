#pragma once
// The groups the user belongs to and his message settings for each of them.

#include <cstdint>
#include <string>

class GroupManager {
 public:
  static GroupManager& singleton();

  GroupManager(const GroupManager&) = delete;
  GroupManager& operator=(const GroupManager&) = delete;

  // The user's message setting for the group, kept in the user-defaults store under
  // "id" + group id: 0 receive and alert, 1 block the group's messages, 2 receive without
  // alerting. An empty or missing setting is stored as "0" and reads 0.
  static int64_t getGroupMsgSettingState(const std::string& groupId);

 private:
  GroupManager() = default;
};
