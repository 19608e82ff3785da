#include "store/DataStoreManager.h"

// No database is open yet, so there is no record and no row to count.
base::Json DataStoreManager::getUserInfoFromDbByUserid(const std::string& userId) { return nullptr; }

int64_t DataStoreManager::getDSTeamNotificationMsgCount(const std::string& groupId) { return 0; }
