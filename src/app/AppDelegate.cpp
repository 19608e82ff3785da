#include "app/AppDelegate.h"

#include <atomic>
#include <string>
#include <vector>

#include "app/Custom_tabbar.h"
#include "app/IntroduceViewController.h"
#include "app/TempData.h"
#include "base/Log.h"
#include "base/Timer.h"
#include "base/UserDefaults.h"
#include "chat/transport/XMPPHelper.h"
#include "io/Reachability.h"
#include "net/DetailDynamicMsgCountManager.h"
#include "net/DetailMsgCountManager.h"
#include "store/DataStoreManager.h"
#include "ui/Color.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/Window.h"

namespace {

std::atomic<AppDelegate*> sharedDelegate{nullptr};

// The screens the five tabs stand for, in tab order; until their own screens are built into
// the program each tab shows a plain screen titled after its screen.
const std::vector<std::string>& tabScreenNames() {
  static const std::vector<std::string> names = {
      "ChannelListViewController", "MMogirlViewController", "ViewController",
      "MainMessageListViewController", "MainPersonalViewController"};
  return names;
}

}  // namespace

AppDelegate* AppDelegate::shared() { return sharedDelegate.load(); }

void AppDelegate::setShared(AppDelegate* delegate) { sharedDelegate.store(delegate); }

AppDelegate::~AppDelegate() {
  *alive_ = false;
  AppDelegate* self = this;
  sharedDelegate.compare_exchange_strong(self, nullptr);
}

bool AppDelegate::didFinishLaunching(ui::Application& app, const base::Json& launchOptions) {
  setShared(this);
  // 1. The window over the whole screen.
  window = std::make_shared<ui::Window>(ui::Screen::main().bounds());
  // 2. The network monitor.
  reach = io::Reachability::reachabilityForInternetConnection();
  reach->startNotifier();
  // 3. The chat connection owner and its stream; nothing connects yet.
  xmppHelper = std::make_shared<XMPPHelper>();
  xmppHelper->setupStream();
  // 7, 8. The five tabs under the tab bar, shown in the window.
  buildTabs();
  // 9. The signed-in user's steps.
  if (TempData::sharedInstance().isHaveLogin()) runSignedInSteps();
  // 13. No launch picture is shown: the main page at once.
  initMainPageController();
  return true;
}

void AppDelegate::buildTabs() {
  std::vector<std::shared_ptr<ui::ViewController>> stacks;
  for (const std::string& name : tabScreenNames()) {
    auto root = std::make_shared<ui::ViewController>();
    root->setTitle(name);
    root->setHidesBottomBarWhenPushed(true);
    auto navigation = std::make_shared<ui::NavigationController>(root);
    navigation->setNavigationBarHidden(true);
    stacks.push_back(std::move(navigation));
  }
  // This first creation makes the single instance (an earlier one is taken as it is).
  std::shared_ptr<Custom_tabbar> tabBar = Custom_tabbar::allocWithZone();
  if (!tabBar) {
    tabBar = std::static_pointer_cast<Custom_tabbar>(Custom_tabbar::showTabBar().shared_from_this());
  }
  tabBar->setViewControllers(std::move(stacks));
  window->setRootViewController(tabBar);
  window->setBackgroundColor(ui::Color::whiteColor());
  window->makeKeyAndVisible();
}

void AppDelegate::runSignedInSteps() {
  const auto& defaults = base::UserDefaults::standard();
  const std::string userId = defaults.stringForKey("MyUserId").value_or("");
  DataStoreManager::setDefaultDataBase(userId, kStoreModelName);
  std::weak_ptr<bool> alive = alive_;
  std::weak_ptr<XMPPHelper> helper = xmppHelper;
  base::Timer::scheduled(kConnectDelay, false, [alive, helper](base::Timer&) {
    if (alive.expired()) return;
    if (auto chat = helper.lock()) chat->connect();
  });
}

void AppDelegate::initMainPageController() {
  const bool signedIn = TempData::sharedInstance().isHaveLogin();
  const int64_t remembered = base::UserDefaults::standard().integerForKey(Custom_tabbar::kTabIdKey);
  const int64_t tab = signedIn && remembered >= 0 && remembered < kTabCount ? remembered : 0;
  Custom_tabbar& tabBar = Custom_tabbar::showTabBar();
  tabBar.when_tabbar_is_selected(tab);
  if (signedIn) {
    DetailMsgCountManager::singleton().resetMsgUnreadCountAfterReceiveNewMessage();
    DetailDynamicMsgCountManager::singleton().setDynamicMsgDot();
    return;
  }
  auto introduction = std::make_shared<IntroduceViewController>();
  auto navigation = std::make_shared<ui::NavigationController>(introduction);
  tabBar.presentViewController(navigation, false);
}
