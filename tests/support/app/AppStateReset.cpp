// The app's share of the reset after every test case: the user's database closes (the home
// folder, with its file, is emptied next), and the singletons forget the session, the users and
// the drafts of the case.

#include "app/AppDelegate.h"
#include "app/TempData.h"
#include "net/UserManager.h"
#include "sdk/Analytics.h"
#include "store/CacheDraftManager.h"
#include "store/DataStoreManager.h"
#include "support/ProcessReset.h"
#include "ui/Pasteboard.h"

namespace {

void resetAppState() {
  DataStoreManager::tearDownDataBase();
  AppDelegate::setShared(nullptr);
  TempData::sharedInstance().initThis();
  UserManager::singleton().clearCache();
  CacheDraftManager::singleton().clearForUserChange();
  sdk::Analytics::shared().clear();
  ui::Pasteboard::general().clear();
}

const bool kRegistered = [] {
  test::addResetStep(resetAppState);
  return true;
}();

}  // namespace
