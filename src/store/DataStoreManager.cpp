#include "store/DataStoreManager.h"

#include "app/GameCommon.h"
#include "db/Context.h"
#include "store/CacheDraftManager.h"
#include "store/StoreListeners.h"
#include "store/StoreSupport.h"

void DataStoreManager::setDefaultDataBase(const std::string& userId, const std::string& modelName) {
  store::open(userId, modelName);
  // Cached users carry the previous user's remark names, cached group members the aliases and
  // memberships, and their running requests belong to the old user: their caches forget them.
  StoreListeners::userChanged();
  // Unsent words and list positions belong to the user who left them: the drafts kept for this
  // user come back.
  CacheDraftManager::singleton().loadForUser(userId);
}

void DataStoreManager::tearDownDataBase() { store::close(); }
