#pragma once
// The local store of messages, conversations and users. The store itself (each user's database)
// comes with a later change; until then every query answers as an empty store does.

#include <cstdint>
#include <string>

#include "base/Json.h"

class DataStoreManager {
 public:
  // The stored user record as a dictionary of its fields (including "level"); null when none.
  static base::Json getUserInfoFromDbByUserid(const std::string& userId);
  // The unread count of the group's team-notification conversation rows; 0 when there are none.
  static int64_t getDSTeamNotificationMsgCount(const std::string& groupId);
};
