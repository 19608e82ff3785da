#pragma once
// The user's message setting of each group, kept in the user-defaults store under "id" + group
// id, as each user's own (GameCommon::perUserKey: "id500_10001"): 0 receive and alert, 1 block
// the group's messages, 2 receive without alerting. The groups change it with the server; the
// unread counters and the conversation rows read it.

#include <cstdint>
#include <string>

class GroupMsgSettingStore {
 public:
  // The stored setting as an integer. An empty or missing setting is stored as "0" and reads 0.
  static int64_t read(const std::string& groupId);
  // Stores the setting as the server gave it (its text form).
  static void store(const std::string& groupId, const std::string& state);
};
