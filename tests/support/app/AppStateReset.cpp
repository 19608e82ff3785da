// The app's share of the reset after every test case: the user's database closes (the home
// folder, with its file, is emptied next), the tab bar and the update prompt go, and the
// singletons forget the session, the device token, the users, the games' attributes and launch
// picture, the unread count and the drafts of the case.

#include "app/AppDelegate.h"
#include "app/Custom_tabbar.h"
#include "app/GameCommon.h"
#include "app/GameListManager.h"
#include "app/InitAppService.h"
#include "app/OpenImageManager.h"
#include "app/TempData.h"
#include "net/DetailMsgCountManager.h"
#include "net/UserManager.h"
#include "sdk/Analytics.h"
#include "store/CacheDraftManager.h"
#include "store/DataStoreManager.h"
#include "support/ProcessReset.h"

namespace {

void resetAppState() {
  DataStoreManager::tearDownDataBase();
  AppDelegate::setShared(nullptr);
  Custom_tabbar::resetForTesting();
  GameListManager::singleton().resetForTesting();
  DetailMsgCountManager::resetForTesting();
  InitAppService::singleton().resetForTesting();
  OpenImageManager::singleton().resetForTesting();
  GameCommon::shareGameCommon().setDeviceToken("");
  TempData::sharedInstance().initThis();
  UserManager::singleton().clearCache();
  CacheDraftManager::singleton().clearForUserChange();
  sdk::Analytics::shared().clear();
}

const bool kRegistered = [] {
  test::addResetStep(resetAppState);
  return true;
}();

}  // namespace
