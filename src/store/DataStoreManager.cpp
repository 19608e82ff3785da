#include "store/DataStoreManager.h"

#include "app/GameCommon.h"
#include "db/Context.h"
#include "groups/GroupMemberInfoManager.h"
#include "net/UserManager.h"
#include "store/CacheDraftManager.h"
#include "store/StoreSupport.h"

void DataStoreManager::setDefaultDataBase(const std::string& userId, const std::string& modelName) {
  store::open(userId, modelName);
  // Cached users carry the previous user's remark names.
  UserManager::singleton().clearCache();
  // So do cached group members (aliases, memberships), and their requests belong to the old one.
  GroupMemberInfoManager::singleton().clearForUserChange();
  // Unsent words and list positions belong to the user who left them.
  CacheDraftManager::singleton().clearForUserChange();
}

void DataStoreManager::tearDownDataBase() { store::close(); }
