/*
 * Carries the program from launch to termination. Launch connects factories and services first,
 * then makes the window, the chat helper and the tabs, and last decides whether a launch picture
 * comes before the main page. The later callbacks for activation, background, push and opened
 * addresses work on what launch left in the members. Work that may run late holds a weak copy of
 * alive_ and does nothing once the delegate is gone. Share and payment addresses enter through
 * openAddress, and the buttons of the tagged alerts are handled in clickedButtonAtIndex.
 */
#include "app/AppDelegate.h"

#include <array>
#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "app/screen/ActivityManager.h"
#include "app/AppConfig.h"
#include "app/Custom_tabbar.h"
#include "app/DeviceWideKeysHandover.h"
#include "app/GameCommon.h"
#include "app/screen/InitAppService.h"
#include "app/screen/IntroduceViewController.h"
#include "app/screen/OpenImageManager.h"
#include "app/TempData.h"
#include "base/Log.h"
#include "base/NotificationCenter.h"
#include "base/NumberText.h"
#include "base/Queue.h"
#include "base/Timer.h"
#include "base/UserDefaults.h"
#include "boards/MMogirlViewController.h"
#include "channels/ChannelListViewController.h"
#include "characters/CharacterHelperController.h"
#include "characters/ViewController.h"
#include "characters/binding/BangdingRolesViewController.h"
#include "chat/dispatch/MiniGameMessageAck.h"
#include "chat/transport/MessageAckService.h"
#include "chat/transport/PingModule.h"
#include "chat/transport/XMPPHelper.h"
#include "discover/location/LocationManager.h"
#include "feed/OfflineComment.h"
#include "io/Reachability.h"
#include "judging/matches/LookCurrentController.h"
#include "messages/MainMessageListViewController.h"
#include "net/AppServer.h"
#include "net/CacheIDataManagere.h"
#include "net/DetailDynamicMsgCountManager.h"
#include "net/DetailMsgCountManager.h"
#include "net/ImageService.h"
#include "net/NetManager.h"
#include "net/PullMsgManager.h"
#include "net/ReconnectMessage.h"
#include "pay/PayManager.h"
#include "profile/MainPersonalViewController.h"
#include "sdk/Alipay.h"
#include "sdk/Analytics.h"
#include "sdk/ReturnAddress.h"
#include "settings/FeedBackViewController.h"
#include "settings/MessageSetting.h"
#include "store/DataStoreManager.h"
#include "ui/Color.h"
#include "ui/ImageView.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/Window.h"
#include "web/H5PublicViewController.h"
#include "web/ShareDynamicMsgService.h"
#include "wiring/ChannelScreenMakers.h"
#include "wiring/ScreenRegistrations.h"
#include "wiring/ServiceConnections.h"

namespace {

// A plain pointer that owns nothing: didFinishLaunching sets it and the destructor takes it out.
// Being atomic, it can be read on one thread while another changes it.
std::atomic<AppDelegate*> appSharedDelegate{nullptr};

// Guards the array below. An empty slot means that the tab gets its default root.
std::mutex tabFactoriesMutex;
std::array<AppDelegate::TabRootFactory, AppDelegate::kTabCount> tabFactories;

// Each instantiation is a function that makes the screen when called, so a factory can be chosen
// without creating a screen yet.
template <typename Screen>
std::shared_ptr<ui::ViewController> appPlainRoot() {
  return std::make_shared<Screen>();
}

// The tabs' root screens in tab order: channels, the board with the discover entries, the
// current character, messages, the user's own page.
AppDelegate::TabRootFactory appDefaultTabRoot(int64_t tab) {
  switch (tab) {
    case 0: return appPlainRoot<ChannelListViewController>;
    case 1: return appPlainRoot<MMogirlViewController>;
    case 2: return appPlainRoot<ViewController>;
    case 3: return appPlainRoot<MainMessageListViewController>;
    // Takes 4 and also every number outside the range, so the caller gets a callable factory
    // whatever it passes.
    default: return appPlainRoot<MainPersonalViewController>;
  }
}

constexpr const char* kAppShareSucceeded = "分享成功";
constexpr const char* kAppShareFailed = "分享失败";

}  // namespace

// A number outside the tabs is dropped without notice, and an empty factory brings the default
// back. Tabs that are already built keep their screens, so a replacement must be set before
// buildTabs runs.
void AppDelegate::setTabRootFactory(int64_t tab, TabRootFactory factory) {
  if (tab < 0 || tab >= kTabCount) return;
  std::lock_guard lock(tabFactoriesMutex);
  tabFactories[static_cast<size_t>(tab)] = std::move(factory);
}

std::shared_ptr<ui::ViewController> AppDelegate::makeTabRoot(int64_t tab) {
  // The factory is copied under the lock and called after it is released. A screen whose
  // construction came back to setTabRootFactory would otherwise lock the same mutex twice.
  TabRootFactory factory;
  {
    std::lock_guard lock(tabFactoriesMutex);
    if (tab >= 0 && tab < kTabCount) factory = tabFactories[static_cast<size_t>(tab)];
  }
  if (!factory) factory = appDefaultTabRoot(tab);
  return factory();
}

AppDelegate* AppDelegate::shared() { return appSharedDelegate.load(); }

void AppDelegate::setShared(AppDelegate* delegate) { appSharedDelegate.store(delegate); }

AppDelegate::AppDelegate() = default;

AppDelegate::~AppDelegate() {
  *alive_ = false;
  // The reachability observer captured this, so it has to go before the members it reads are
  // destroyed.
  base::NotificationCenter::defaultCenter().removeObserver(this);
  AppDelegate* self = this;
  // Takes the pointer out only if it is still this object. If another delegate was set meanwhile,
  // the exchange fails and that one stays.
  appSharedDelegate.compare_exchange_strong(self, nullptr);
}

// ---- Start-up ----

bool AppDelegate::didFinishLaunching(ui::Application& app, const base::Json& launchOptions) {
  (void)app;
  // Comes first so that code run by the steps below can already find the delegate through
  // shared().
  setShared(this);
  // Before anything reads them: the group values an older program kept for the whole home are
  // the signed-in user's from now on.
  DeviceWideKeysHandover::handOver();
  // The binding screen belongs to the characters' screens; the first-open service opens it.
  InitAppService::setBindingScreenFactory(
      [] { return std::make_shared<BangdingRolesViewController>(); });
  // The welcome message is a system message of the sharing service.
  PullMsgManager::setSystemMessageSender(
      std::bind_front(&ShareDynamicMsgService::sendSystemMsg, &ShareDynamicMsgService::singleton()));
  // The services that work through a room above theirs, and the screens opened by name, before
  // the first one shows.
  ServiceConnections::connectAll();
  ScreenRegistrations::registerAll();
  // The web pages' help button explains the battle-record tags.
  H5PublicViewController::helpScreenMaker() = [] {
    return std::make_shared<CharacterHelperController>();
  };
  // The screens of the channel types, for every opener of a channel.
  ChannelScreenMakers::registerAll();
  // 1. The window over the whole screen.
  window = std::make_shared<ui::Window>(ui::Screen::main().bounds());
  // 2. The network monitor, of the way to the application server: on this machine (the stand-in
  // servers) it is reached without any route to the internet.
  reach = io::Reachability::reachabilityWithHostName(AppServer::host());
  reach->startNotifier();
  // The starting value for the observer below, which acts only on a change from false to true. A
  // start without network followed by a reachable notice calls networkReturned; a second reachable
  // notice does not.
  networkReachable_ = reach->isReachable();
  base::NotificationCenter::defaultCenter().addObserver(
      this, io::Reachability::kReachabilityChangedNotification, reach.get(), [this](const base::Notification&) {
        const bool reachable = reach && reach->isReachable();
        const bool returned = reachable && !networkReachable_;
        networkReachable_ = reachable;
        if (returned) networkReturned();
      });
  // 3. The chat connection owner and its stream; nothing connects yet.
  xmppHelper = std::make_shared<XMPPHelper>();
  // The connecting is left to runSignedInSteps, after a delay, and to didBecomeActive.
  xmppHelper->setupStream();
  // 4, 5. The outside services and push registration.
  initShareSDK();
  initNotificationAction();
  // 6. The services that run from the first moment.
  OfflineComment::singleton();
  // These calls are made for the creation of the instances, and their results are dropped. They
  // must stay ahead of step 9, which opens the user's store.
  MessageSetting::singleton();
  MessageAckService::singleton();
  MiniGameMessageAck::singleton();
  // 7, 8. The five tabs under the tab bar, shown in the window.
  buildTabs();
  // 9. The signed-in user's steps.
  if (TempData::sharedInstance().isHaveLogin()) runSignedInSteps();
  // 10. The first-open request, whoever is signed in.
  sendFirstOpen();
  // 11. The payload of the push that launched the program.
  base::Json payload;
  // Without a push entry the payload stays null, which both start functions below take as nothing
  // to open.
  if (launchOptions.is_object()) {
    auto it = launchOptions.find(ui::Application::kLaunchOptionsRemoteNotificationKey);
    if (it != launchOptions.end()) payload = *it;
  }
  // 12, 13. The current game's launch picture decides how the main page comes.
  const base::Json character = GameCommon::getDefaultsInfo(GameCommon::selectedCharacterKey());
  const std::string gameId = GameCommon::fieldText(character, "gameid");
  const std::optional<base::Json> launchImage =
      base::UserDefaults::standard().objectForKey(OpenImageManager::pictureKeyFor(gameId));
  // A missing picture entry is turned into a null value, so one check handles missing and stored
  // entries. An entry that counts as empty leads straight to the main page; otherwise the picture
  // is shown first.
  if (GameCommon::isEmtity(launchImage.value_or(base::Json()))) {
    loadStartImageWithNormal(payload);
  } else {
    loadStartImageWithAdvertising(payload);
  }
  return true;
}

void AppDelegate::sendFirstOpen() {
  // An answer may come after the delegate is destroyed. The weak token expires together with
  // alive_, so the blocks test it before they touch a member.
  std::weak_ptr<bool> alive = alive_;
  InitAppService::singleton().firtOpen(
      [this, alive](const io::HttpOperationRef&, const base::Json&) {
        if (!alive.expired()) firstOpenAnswered_ = true;
      },
      [this, alive](const io::HttpOperationRef&, const base::Json& error) {
        // The server's refusal is an answer; a request that never reached it is not.
        if (!alive.expired() && NetManager::isErrorDictionary(error)) firstOpenAnswered_ = true;
      });
}

void AppDelegate::initShareSDK() {
  sdk::Analytics& analytics = sdk::Analytics::shared();
  analytics.startWithAppkey(AppConfig::analyticsKey(), 1, "appStore");
  analytics.setBackgroundTaskEnabled(false);
  sdk::Weibo::shared().enableDebugMode(true);
  // The ids registered here return as the beginnings of the addresses that openAddress tests, so
  // both places must read the same AppConfig values.
  sdk::Weibo::shared().registerApp(AppConfig::weiboAppKey());
  sdk::WeChat::shared().registerApp(AppConfig::weChatAppId());
  tOAuth_ = std::make_unique<sdk::QQAuth>(AppConfig::qqAppId(), this);
  // The services answer through addresses opened in the program.
  sdk::ReturnAddress::setOpener([](const std::string& address) {
    ui::Application::shared().openURLFromApplication(address);
  });
}

void AppDelegate::initNotificationAction() {
  ui::Application& app = ui::Application::shared();
  app.setStatusBarStyle(ui::StatusBarStyle::LightContent);
  const auto types = ui::NotificationTypes::Badge | ui::NotificationTypes::Sound | ui::NotificationTypes::Alert;
  // Before system version 8 one call registers the types. From 8 on, the types and the action
  // buttons go into the notification settings, and the registration for remote pushes is a
  // separate call.
  if (app.systemVersionNumber() < 8) {
    app.registerForRemoteNotificationTypes(types);
    return;
  }
  ui::NotificationAction accept;
  accept.identifier = "action";
  accept.title = "接受";
  accept.activationMode = ui::NotificationAction::ActivationMode::Foreground;
  accept.authenticationRequired = true;
  accept.destructive = true;
  ui::NotificationAction ignore;
  ignore.identifier = "action2";
  ignore.title = "忽略";
  ignore.activationMode = ui::NotificationAction::ActivationMode::Background;
  ui::NotificationCategory category;
  category.identifier = "alert";
  category.minimalActions = {accept, ignore};
  app.registerUserNotificationSettings(types, {category});
  app.registerForRemoteNotifications();
}

void AppDelegate::buildTabs() {
  std::vector<std::shared_ptr<ui::ViewController>> stacks;
  // The position in stacks becomes the tab's number, the same number that setTabRootFactory and
  // the remembered tab use, so the order must not change.
  for (int64_t tab = 0; tab < kTabCount; ++tab) {
    std::shared_ptr<ui::ViewController> root = makeTabRoot(tab);
    root->setHidesBottomBarWhenPushed(true);
    auto navigation = std::make_shared<ui::NavigationController>(root);
    navigation->setNavigationBarHidden(true);
    stacks.push_back(std::move(navigation));
  }
  // This first creation makes the single instance (an earlier one is taken as it is).
  std::shared_ptr<Custom_tabbar> tabBar = Custom_tabbar::allocWithZone();
  if (!tabBar) {
    // showTabBar gives a reference only, while the window needs a shared owner. shared_from_this
    // recovers that owner, and the cast brings it back to the tab bar's type.
    tabBar = std::static_pointer_cast<Custom_tabbar>(Custom_tabbar::showTabBar().shared_from_this());
  }
  tabBar->setViewControllers(std::move(stacks));
  window->setRootViewController(tabBar);
  window->setBackgroundColor(ui::Color::whiteColor());
  window->makeKeyAndVisible();
}

void AppDelegate::runSignedInSteps() {
  const std::string userId = base::UserDefaults::standard().stringForKey("MyUserId").value_or("");
  // Opening the user's store also watches again what the last run left sending (the tracker,
  // made at step 6, hears of every store opened), before the chat connects.
  DataStoreManager::setDefaultDataBase(userId, kStoreModelName);
  std::weak_ptr<bool> alive = alive_;
  // The waiting block holds the helper weakly: it does not keep the chat alive, and it does
  // nothing if the helper is gone when the delay ends.
  std::weak_ptr<XMPPHelper> helper = xmppHelper;
  base::Queue::main().after(kConnectDelay, [alive, helper] {
    if (alive.expired()) return;
    if (auto chat = helper.lock()) chat->connect();
  });
  // The device token may arrive before or after sign-in, so the send is asked for here and again
  // in didRegisterForRemoteNotifications.
  ReconnectMessage::singleton().sendDeviceToken();
  CacheIDataManagere::singleton().getBlackListFromNet();
  CacheIDataManagere::singleton().getGroupActive();
  PullMsgManager::singleton().setZORVIMessage();
  LocationManager::sharedInstance().getUserLocation();
  PullMsgManager::singleton().getCurrentVersion();
}

void AppDelegate::loadStartImageWithAdvertising(const base::Json& payload) {
  const ui::Rect screen = ui::Screen::main().bounds();
  splashViewController_ =
      std::make_shared<ui::ImageView>(ui::Rect{0, 0, screen.width(), window->bounds().height()});
  splashViewController_->setImage(OpenImageManager::singleton().getOpenImage());
  // The picture stands over the whole window: a touch lands on it, not on the tabs it hides.
  splashViewController_->setUserInteractionEnabled(true);
  window->addSubview(splashViewController_);
  std::weak_ptr<bool> alive = alive_;
  base::Queue::main().after(kLaunchImageDuration, [this, alive] {
    if (!alive.expired()) showLoading();
  });
  if (!payload.is_null()) {
    // Waits as long as the picture stands. It is queued after the showLoading block, so the pushed
    // screen is meant to come once the picture is gone and the main page is chosen.
    base::Queue::main().after(kLaunchImageDuration, [this, alive, payload] {
      if (!alive.expired()) presentViewControllerWithUserInfo(payload);
    });
  }
}

void AppDelegate::loadStartImageWithNormal(const base::Json& payload) {
  // The main page comes first, so that the pushed screen is presented over it and not the other
  // way round.
  initMainPageController();
  if (!payload.is_null()) presentViewControllerWithUserInfo(payload);
}

void AppDelegate::showLoading() {
  if (splashViewController_) {
    // The window holds its own reference to the picture, so resetting the member alone would leave
    // it on the screen; both steps are needed.
    splashViewController_->removeFromSuperview();
    splashViewController_.reset();
  }
  initMainPageController();
}

void AppDelegate::initMainPageController() {
  const bool signedIn = TempData::sharedInstance().isHaveLogin();
  const int64_t remembered = base::UserDefaults::standard().integerForKey(Custom_tabbar::kTabIdKey);
  // The whole condition guards the remembered number. With five tabs, a signed-in user with 3
  // stored gets tab 3, while a stored 7, a stored -1 or a signed-out user gets tab 0.
  const int64_t tab = signedIn && remembered >= 0 && remembered < kTabCount ? remembered : 0;
  Custom_tabbar& tabBar = Custom_tabbar::showTabBar();
  tabBar.when_tabbar_is_selected(tab);
  // A signed-in user gets the unread marks refreshed and is done. Otherwise the introduction is
  // presented over the tab bar, which has to be the window's root by now.
  if (signedIn) {
    DetailMsgCountManager::singleton().resetMsgUnreadCountAfterReceiveNewMessage();
    DetailDynamicMsgCountManager::singleton().setDynamicMsgDot();
    return;
  }
  auto introduction = std::make_shared<IntroduceViewController>();
  auto navigation = std::make_shared<ui::NavigationController>(introduction);
  tabBar.presentViewController(navigation, false);
}

// ---- Life cycle ----

void AppDelegate::didBecomeActive(ui::Application& app) {
  // Undoes the mark that didEnterBackground set, before the connection is used again.
  if (xmppHelper) xmppHelper->setIsBackground(false);
  base::NotificationCenter::defaultCenter().post("Notification_BecomeActive");
  app.setApplicationIconBadgeNumber(0);
  // A connected stream is only tested with a ping, and a disconnected one is connected again
  // below. A stream still on its way between the two matches neither test and is left alone.
  if (xmppHelper && xmppHelper->isConnected() && xmppHelper->xmppPing()) {
    xmppHelper->xmppPing()->sendPingToServerWithTimeout(kActivePingTimeout);
  }
  if (xmppHelper && xmppHelper->isDisconnected()) xmppHelper->connect();
  becomeActive();
}

// Does not check the sign-in itself: both callers do so first, and a new caller must as well.
void AppDelegate::pullSignedInNews() {
  PullMsgManager& pulls = PullMsgManager::singleton();
  pulls.appBecomeActive();
  pulls.requestAboutMeCount();
  pulls.requestNewDynamicMsgCount();
  pulls.requestUserShipTypeNumber();
  pulls.requestRRSInfo();
  pulls.requestBanner();
  pulls.requestNewRRS();
  ActivityManager::sharedActivityManager().getActivity();
}

void AppDelegate::networkReturned() {
  // The first-open request is repeated at each return of the network until the server has answered
  // once, even with a refusal. This does not depend on sign-in, unlike the pulls below.
  if (!firstOpenAnswered_) sendFirstOpen();
  if (TempData::sharedInstance().isHaveLogin()) pullSignedInNews();
}

void AppDelegate::becomeActive() {
  // Activations while signed out end here, so they neither raise the rating counter nor bring up
  // the update alert.
  if (!TempData::sharedInstance().isHaveLogin()) return;
  pullSignedInNews();

  base::UserDefaults& defaults = base::UserDefaults::standard();
  const int64_t count = defaults.integerForKey(kActiveCountKey);
  // If the limit were 5, activations that read 0 to 3 would only count, the one that reads 4 would
  // queue the prompt and store 5, and all later ones would stop here. The update check still runs
  // on that path.
  if (count >= kRatingPromptCount) {
    mustUpload();
    return;
  }
  if (count == kRatingPromptCount - 1) {
    // The prompt keeps the delegate for its wait (a delegate not held by a shared owner is
    // only checked to be still alive).
    std::shared_ptr<AppDelegate> self = weak_from_this().lock();
    std::weak_ptr<bool> alive = alive_;
    base::Queue::main().after(kAlertDelay, [this, self, alive] {
      if (!alive.expired()) showRatingPrompt();
    });
  }
  // Stored when the prompt is queued, not when it is answered, so closing it without a choice does
  // not bring it back at the next activation.
  defaults.setInteger(kActiveCountKey, count + 1);
  defaults.synchronize();
  mustUpload();
}

void AppDelegate::didEnterBackground(ui::Application& app) {
  (void)app;
  if (!xmppHelper) return;
  // The mark is set before the disconnect, so code that reacts to the lost connection can already
  // see it. didBecomeActive connects again.
  xmppHelper->setIsBackground(true);
  if (xmppHelper->isConnected()) xmppHelper->disconnect();
}

void AppDelegate::willTerminate(ui::Application& app) {
  (void)app;
  DataStoreManager::tearDownDataBase();
}

int64_t AppDelegate::supportedInterfaceOrientationsForWindow(ui::Window& target) const {
  // A screen presented over the tab bar (a full-screen video) may turn.
  const auto& root = target.rootViewController();
  // The root may be null before the tabs are built, and then the answer is portrait.
  const bool presentedOverRoot = root && root->presentedViewController();
  // Both conditions must hold: with allowRotation alone the tabs' own screens stay upright.
  return allowRotation && presentedOverRoot ? kAllOrientationsMask : kPortraitMask;
}

// ---- Push ----

void AppDelegate::didRegisterForRemoteNotifications(ui::Application& app,
                                                    const std::vector<uint8_t>& deviceToken) {
  (void)app;
  const std::string description = ui::Application::dataDescription(deviceToken);
  // The device token addresses this device's pushes: masked like the session token.
  base::log::debug("嘻嘻嘻嘻 My token is: " + base::log::maskSecret(description));
  // "<0a1b2c3d 4e5f...>" without its brackets, spaces kept.
  const std::string token =
      description.size() >= 2 ? description.substr(1, description.size() - 2) : std::string();
  // Stored before the send, which takes no token of its own. A description shorter than two
  // characters has no brackets to cut and gives an empty token, the same value a failed
  // registration stores.
  GameCommon::shareGameCommon().setDeviceToken(token);
  ReconnectMessage::singleton().sendDeviceToken();
}

void AppDelegate::didFailToRegisterForRemoteNotifications(ui::Application& app, const std::string& error) {
  (void)app;
  base::log::line("呜呜呜呜 Failed to get token, error: " + error);
  // Replaces a token stored earlier, so an old one is not kept after a failure. Nothing is sent
  // from here.
  GameCommon::shareGameCommon().setDeviceToken("");
}

void AppDelegate::didReceiveRemoteNotification(ui::Application& app, const base::Json& payload) {
  // A push that arrives while the program is in use must not put a screen over what the user is
  // doing; only one received in another state opens its page.
  if (app.applicationState() == ui::ApplicationState::Active) return;
  presentViewControllerWithUserInfo(payload);
}

void AppDelegate::presentViewControllerWithUserInfo(const base::Json& payload) {
  if (payload.is_null()) return;
  const std::string params = GameCommon::fieldText(payload, "params");
  if (params.empty()) return;
  // "params" is a text that itself holds JSON, so it is parsed a second time. With exceptions
  // turned off, broken text gives a discarded value, which is no object and ends at the next
  // check.
  const base::Json decoded = base::Json::parse(params, nullptr, false);
  if (!decoded.is_object()) return;
  nitificationJumpToPage(decoded);
}

void AppDelegate::nitificationJumpToPage(const base::Json& params) {
  // The only push type that opens a page; others are dropped without notice.
  if (GameCommon::fieldText(params, "type") != "pigTeamMateCurrentMatch") return;
  // The screen is presented from the root controller, so without one there is nowhere to show it.
  if (!window || !window->rootViewController()) return;
  auto screen = std::make_shared<LookCurrentController>();
  screen->pigId = GameCommon::fieldText(params, "ptmId");
  screen->realm = GameCommon::fieldText(params, "realm");
  screen->gameid = GameCommon::fieldText(params, "gameid");
  screen->characterName = "";
  screen->isNotification = true;
  auto navigation = std::make_shared<ui::NavigationController>(screen);
  navigation->setNavigationBarHidden(true);
  window->rootViewController()->presentViewController(navigation, false);
}

// ---- Addresses opened in the program ----

bool AppDelegate::openAddress(const std::string& url, bool fromHandleOpenURL) {
  auto startsWith = [&url](const std::string& prefix) {
    // An empty prefix would match every address, so an id that is not configured would claim them
    // all. The check makes it match nothing.
    return !prefix.empty() && url.compare(0, prefix.size(), prefix) == 0;
  };
  // The first matching prefix decides, and the service's own answer is returned. With a key of
  // 123, for example, this takes addresses that begin with "wb123".
  if (startsWith("wb" + AppConfig::weiboAppKey())) return sdk::Weibo::shared().handleOpenURL(url, this);
  if (startsWith(AppConfig::weChatAppId())) return sdk::WeChat::shared().handleOpenURL(url, this);
  if (startsWith("tencent" + AppConfig::qqAppId())) return sdk::QQ::shared().handleOpenURL(url, this);
  if (startsWith(kAppScheme)) {
    sdk::Alipay::shared().processOrderWithPaymentResult(
        url, [fromHandleOpenURL](const sdk::Alipay::Result& result) {
          base::Json text = base::Json::object();
          for (const auto& [key, value] : result) text[key] = value;
          // The buy screen waits for the result of the payment on its way.
          PayManager::sharedPayManager().alipayResult(text);
          if (!fromHandleOpenURL) return;
          base::log::debug("result = " + text.dump());
        });
    // Says that the address was taken, not that the payment succeeded; the outcome goes to
    // alipayResult in the block above.
    return true;
  }
  // An address nobody claims counts as handled when it came through handleOpenURL and as not
  // handled when it came through openURL.
  return fromHandleOpenURL;
}

bool AppDelegate::handleOpenURL(ui::Application& app, const std::string& url) {
  (void)app;
  return openAddress(url, true);
}

bool AppDelegate::openURL(ui::Application& app, const std::string& url, const std::string& sourceApplication,
                          const base::Json& annotation) {
  (void)app;
  (void)sourceApplication;
  (void)annotation;
  return openAddress(url, false);
}

// ---- Results of the outside services ----

void AppDelegate::onReq() {}

void AppDelegate::onResp(const sdk::WeChat::Response& response) {
  switch (response.kind) {
    case sdk::WeChat::ResponseKind::SendMessage: {
      const bool success = response.errorCode == sdk::WeChat::kSuccess;
      // The handler hears the outcome only while isH5Shared is set and runs before the alert,
      // which appears either way. The QQ and Weibo answers follow the same pattern.
      if (isH5Shared && sharedHandler) sharedHandler(success);
      showResultAlert(success ? kAppShareSucceeded : kAppShareFailed);
      return;
    }
    case sdk::WeChat::ResponseKind::Pay: {
      const base::Json object{{"errCode", response.errorCode},
                              {"errStr", response.errorText},
                              {"returnKey", response.returnKey}};
      // Posted for every payment answer, failed ones included, whatever the name suggests, so a
      // listener must read errCode. The object is a local variable, and its pointer must not be
      // used after this function returns.
      base::NotificationCenter::defaultCenter().post("wxPaySuccessful", &object);
      return;
    }
    case sdk::WeChat::ResponseKind::Auth:
      return;
  }
}

void AppDelegate::onResp(const sdk::QQ::Response& response) {
  if (response.kind != sdk::QQ::ResponseKind::Send) return;
  // This service gives its result as text, so the comparison is with "0" and not with a number.
  const bool success = response.result == "0";
  if (isH5Shared && sharedHandler) sharedHandler(success);
  showResultAlert(success ? kAppShareSucceeded : kAppShareFailed);
}

// Ends a share that never reached a service: no answer will come, so the handler and the user are
// told of the failure here, just as after a failed answer.
void AppDelegate::shareNotSent() {
  if (isH5Shared && sharedHandler) sharedHandler(false);
  showResultAlert(kAppShareFailed);
}

void AppDelegate::didReceiveWeiboRequest() { base::log::debug("------"); }

void AppDelegate::isOnlineResponse() { base::log::debug("-----"); }

void AppDelegate::didReceiveWeiboResponse(const sdk::Weibo::Response& response) {
  const bool success = response.statusCode == sdk::Weibo::kSuccess;
  switch (response.kind) {
    case sdk::Weibo::ResponseKind::SendMessage:
      if (isH5Shared && sharedHandler) sharedHandler(success);
      showResultAlert(success ? kAppShareSucceeded : kAppShareFailed);
      return;
    case sdk::Weibo::ResponseKind::Authorize: {
      // The console line shows the answer with its access token masked.
      const base::Json line{{"statusCode", response.statusCode},
                            {"userID", response.userId},
                            {"accessToken", response.accessToken}};
      base::log::debug(base::log::maskedJsonText(line));
      // A failed authorization also clears a token kept from an earlier success.
      wbtoken = success ? response.accessToken : std::string();
      showResultAlert(success ? "授权成功" : "授权失败");
      return;
    }
  }
}

bool AppDelegate::tencentNeedPerformIncrAuth(sdk::QQAuth& auth, const std::vector<std::string>& permissions) {
  return !auth.incrementalAuth(permissions);
}

// ---- Prompts ----

void AppDelegate::showResultAlert(const std::string& title) {
  // The empty delegate means that the button only closes the alert and clickedButtonAtIndex is not
  // called for it.
  lastAlert_ = std::make_shared<ui::AlertView>(title, "", std::weak_ptr<ui::AlertViewDelegate>(),
                                               std::optional<std::string>("确定"));
  lastAlert_->show();
}

void AppDelegate::showRatingPrompt() {
  // weak_from_this is empty when no shared owner holds the delegate; the prompt still shows then,
  // but its buttons reach nobody. The order of the titles sets the numbers used in
  // clickedButtonAtIndex.
  lastAlert_ = std::make_shared<ui::AlertView>(
      "温馨提示", "小伙伴们，新版本感觉还给力吗？", weak_from_this(),
      std::optional<std::string>("别烦我啦!"), std::vector<std::string>{"鼓励一下", "提点意见"});
  lastAlert_->setTag(kRatingAlertTag);
  lastAlert_->show();
}

void AppDelegate::mustUpload() {
  // Either flag is enough, the stored one or the one in TempData. becomeActive calls this at each
  // signed-in activation, so the alert returns as long as one of them is set.
  if (!base::UserDefaults::standard().boolForKey("IOSMUSTUPDATE") &&
      !TempData::sharedInstance().mustupload()) {
    return;
  }
  std::shared_ptr<AppDelegate> self = weak_from_this().lock();
  std::weak_ptr<bool> alive = alive_;
  base::Queue::main().after(kAlertDelay, [this, self, alive] {
    if (!alive.expired()) showMustUpdateAlert();
  });
}

void AppDelegate::showMustUpdateAlert() {
  // Made without a cancel title, so the user is offered no button that declines the update.
  lastAlert_ = std::make_shared<ui::AlertView>(
      "提示", "由于版本过旧，您必须升级新版本才能继续使用Zorvi", weak_from_this(), std::nullopt,
      std::vector<std::string>{"确定"});
  lastAlert_->setTag(kMustUpdateAlertTag);
  lastAlert_->show();
}

void AppDelegate::clickedButtonAtIndex(ui::AlertView& alert, int64_t buttonIndex) {
  ui::Application& app = ui::Application::shared();
  if (alert.tag() == kRatingAlertTag) {
    // Button 0 is the refusal and needs no action, 1 opens the store page and 2 the feedback
    // screen.
    if (buttonIndex == 1) {
      app.openURL(AppConfig::storePageUrl());
    } else if (buttonIndex == 2 && window && window->rootViewController()) {
      window->rootViewController()->presentViewController(std::make_shared<FeedBackViewController>(), true);
    }
    return;
  }
  // The alert's one button is not a cancel button, so pressing it passes this test and goes on to
  // the stored address.
  if (alert.tag() == kMustUpdateAlertTag && buttonIndex != alert.cancelButtonIndex()) {
    const std::string address = base::UserDefaults::standard().stringForKey("IOSURL").value_or("");
    if (address.empty()) return;
    // The test and the opening both use the escaped form, so what was checked is exactly what is
    // opened.
    const std::string escaped = ImageService::escapeAddress(address);
    if (app.canOpenURL(escaped)) app.openURL(escaped);
  }
}
