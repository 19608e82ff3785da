#include "LaunchReset.h"

#include "app/AppDelegate.h"
#include "app/Custom_tabbar.h"
#include "app/GameListManager.h"
#include "app/MImageCache.h"
#include "app/TempData.h"
#include "app/screen/ActivityView.h"
#include "app/screen/InitAppService.h"
#include "app/screen/OpenImageManager.h"
#include "base/RunLoop.h"
#include "chat/dispatch/GroupDynamicMsgChangeHandler.h"
#include "chat/transport/MessageAckService.h"
#include "chat/transport/ReceiptsSent.h"
#include "groups/GroupManager.h"
#include "net/AppServer.h"
#include "net/DetailMsgCountManager.h"
#include "net/UserManager.h"
#include "store/CacheDraftManager.h"
#include "teams/TeamManager.h"
#include "store/DataStoreManager.h"
#include "ui/ActionSheet.h"
#include "ui/AlertView.h"
#include "ui/Application.h"

namespace bench_support {

namespace {

// A dismissal still fading keeps its alert up; the loops stop rather than wait for it.
constexpr int kMostLeftUp = 64;

}  // namespace

void resetAfterLaunch(std::shared_ptr<AppDelegate>& delegate) {
  for (int i = 0; i < kMostLeftUp; ++i) {
    ui::AlertView* alert = ui::AlertView::visibleAlert();
    if (alert == nullptr) break;
    alert->dismissWithClickedButtonIndex(alert->cancelButtonIndex(), false);
  }
  for (int i = 0; i < kMostLeftUp; ++i) {
    ui::ActionSheet* sheet = ui::ActionSheet::visibleActionSheet();
    if (sheet == nullptr) break;
    sheet->dismissWithClickedButtonIndex(sheet->cancelButtonIndex(), false);
  }
  ui::Application::shared().resetForTesting();
  delegate.reset();
  AppDelegate::setShared(nullptr);
  Custom_tabbar::resetForTesting();
  ActivityView::resetForTesting();
  DataStoreManager::tearDownDataBase();
  MessageAckService::singleton().resetForTesting();
  ReceiptsSent::resetForTesting();
  AppServer::resetForTesting();
  GroupDynamicMsgChangeHandler::sharedGroupDynamicMsgChangeHandler()->resetForTesting();
  MImageCache::sharedImageCache().clearMemory();
  GameListManager::singleton().resetForTesting();
  DetailMsgCountManager::resetForTesting();
  InitAppService::singleton().resetForTesting();
  OpenImageManager::singleton().resetForTesting();
  TempData::sharedInstance().initThis();
  UserManager::singleton().clearCache();
  GroupManager::singleton().resetForTesting();
  TeamManager::singleton().resetForTesting();
  CacheDraftManager::singleton().clearForUserChange();
  base::RunLoop::main().runUntilIdle();
}

}  // namespace bench_support
