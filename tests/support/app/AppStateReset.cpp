// The app's share of the reset after every test case: the user's database closes (the home
// folder, with its file, is emptied next), the tab bar and the update prompt go, and the
// singletons forget the session, the device token, the users, the games' attributes and launch
// picture, the teams, the unread count and the drafts of the case.

#include "app/screen/ActivityView.h"
#include "app/AppDelegate.h"
#include "app/Custom_tabbar.h"
#include "app/GameCommon.h"
#include "app/GameListManager.h"
#include "app/screen/InitAppService.h"
#include "app/screen/OpenImageManager.h"
#include "app/TempData.h"
#include "device/LocationService.h"
#include "discover/location/LocationManager.h"
#include "chat/dispatch/GroupDynamicMsgChangeHandler.h"
#include "chat/transport/ReceiptsSent.h"
#include "groups/GroupManager.h"
#include "teams/TeamManager.h"
#include "chat/transport/MessageAckService.h"
#include "device/PhotoLibrary.h"
#include "app/MImageCache.h"
#include "media/PhotoLibraryHelper.h"
#include "media/UIImageViewNetImage.h"
#include "media/SystemSoundRecorder.h"
#include "messages/SoundSong.h"
#include "messages/VibrationSong.h"
#include "net/AppServer.h"
#include "net/DetailMsgCountManager.h"
#include "net/UserManager.h"
#include "sdk/Alipay.h"
#include "sdk/Analytics.h"
#include "sdk/QQ.h"
#include "sdk/ReturnAddress.h"
#include "sdk/WeChat.h"
#include "sdk/Weibo.h"
#include "store/CacheDraftManager.h"
#include "store/DataStoreManager.h"
#include "support/ProcessReset.h"

namespace {

void resetAppState() {
  DataStoreManager::tearDownDataBase();
  MessageAckService::singleton().resetForTesting();
  ReceiptsSent::resetForTesting();
  AppServer::resetForTesting();
  GroupDynamicMsgChangeHandler::sharedGroupDynamicMsgChangeHandler()->resetForTesting();
  // Pictures downloaded in a case (a loopback address may come again in the next one).
  MImageCache::sharedImageCache().clearMemory();
  // Image views read the system's connection again.
  UIImageViewNetImage::setReachability(nullptr);
  // The photo library is the device's folders again, its lists dropped, in library order.
  device::PhotoLibrary::setShared(nullptr);
  PhotoLibraryHelper::sharedPhotoLibraryHelper().clearData();
  PhotoLibraryHelper::sharedPhotoLibraryHelper().setBReverse(false);
  AppDelegate::setShared(nullptr);
  Custom_tabbar::resetForTesting();
  ActivityView::resetForTesting();
  GameListManager::singleton().resetForTesting();
  DetailMsgCountManager::resetForTesting();
  InitAppService::singleton().resetForTesting();
  OpenImageManager::singleton().resetForTesting();
  GameCommon::shareGameCommon().setDeviceToken("");
  TempData::sharedInstance().initThis();
  // The device was never asked for its position; the app's location service starts afresh.
  device::LocationDevice::shared().resetForTesting();
  LocationManager::sharedInstance().resetForTesting();
  UserManager::singleton().clearCache();
  GroupManager::singleton().resetForTesting();
  TeamManager::singleton().resetForTesting();
  CacheDraftManager::singleton().clearForUserChange();
  sdk::Analytics::shared().clear();
  // The sign-in, sharing and payment services forget their registrations, outcomes and what
  // was sent, and answer nowhere.
  sdk::Weibo::shared().clear();
  sdk::WeChat::shared().clear();
  sdk::QQ::shared().clear();
  sdk::Alipay::shared().clear();
  sdk::ReturnAddress::setOpener({});
  // The new-message signals are ready again, and a fresh recorder stands for the system sounds
  // (no case makes a real sound).
  SoundSong::singleton().resetForTesting();
  VibrationSong::singleton().resetForTesting();
  media::SystemSoundRecorder::install();
}

const bool kAppStateResetRegistered = [] {
  media::SystemSoundRecorder::install();
  test::addResetStep(resetAppState);
  return true;
}();

}  // namespace
