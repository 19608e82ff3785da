#include "support/reset/AppState.h"

#include "app/AppDelegate.h"
#include "app/Custom_tabbar.h"
#include "app/GameCommon.h"
#include "app/GameListManager.h"
#include "app/MImageCache.h"
#include "app/TempData.h"
#include "app/screen/ActivityView.h"
#include "app/screen/InitAppService.h"
#include "app/screen/OpenImageManager.h"
#include "chat/dispatch/GroupDynamicMsgChangeHandler.h"
#include "chat/transport/MessageAckService.h"
#include "chat/transport/ReceiptsSent.h"
#include "discover/location/LocationManager.h"
#include "groups/GroupManager.h"
#include "media/PhotoLibraryHelper.h"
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
#include "teams/TeamManager.h"

namespace state_reset {

void putBackApp() {
  // The views first, while what they show is still there.
  AppDelegate::setShared(nullptr);
  Custom_tabbar::resetForTesting();
  ActivityView::resetForTesting();
  DataStoreManager::tearDownDataBase();
  MessageAckService::singleton().resetForTesting();
  ReceiptsSent::resetForTesting();
  AppServer::resetForTesting();
  GroupDynamicMsgChangeHandler::sharedGroupDynamicMsgChangeHandler()->resetForTesting();
  // Pictures downloaded in a run (a loopback address may come again in the next one).
  MImageCache::sharedImageCache().clearMemory();
  // The photo lists are dropped, in library order again.
  PhotoLibraryHelper::sharedPhotoLibraryHelper().clearData();
  PhotoLibraryHelper::sharedPhotoLibraryHelper().setBReverse(false);
  GameListManager::singleton().resetForTesting();
  DetailMsgCountManager::resetForTesting();
  InitAppService::singleton().resetForTesting();
  OpenImageManager::singleton().resetForTesting();
  GameCommon::shareGameCommon().setDeviceToken("");
  TempData::sharedInstance().initThis();
  // The app's location service starts afresh (the device keeps what it was answered).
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
  // The new-message signals are ready again.
  SoundSong::singleton().resetForTesting();
  VibrationSong::singleton().resetForTesting();
}

}  // namespace state_reset
