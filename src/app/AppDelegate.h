#pragma once
// The application delegate: the owner of the process-wide services other parts reach through it
// (the window, the chat connection owner, the network monitor), the program's start-up, and the
// entry of every later event: becoming active, the background, termination, the push token and
// push notifications, addresses opened by the outside services and their share, payment and
// authorisation results.
// Every room reaches the shared services through this declaration; its definitions live in
// wiring/, the one room that may include every feature.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sdk/QQ.h"
#include "sdk/QQAuth.h"
#include "sdk/WeChat.h"
#include "sdk/Weibo.h"
#include "ui/AlertView.h"
#include "ui/Application.h"

class XMPPHelper;
namespace io {
class Reachability;
}
namespace ui {
class ImageView;
class ViewController;
class Window;
}  // namespace ui

class AppDelegate : public ui::ApplicationDelegate,
                    public ui::AlertViewDelegate,
                    public sdk::Weibo::Delegate,
                    public sdk::WeChat::Delegate,
                    public sdk::QQ::Delegate,
                    public sdk::QQAuth::Delegate,
                    public std::enable_shared_from_this<AppDelegate> {
 public:
  // The number of tabs of the tab bar and the model name of a user's database.
  static constexpr int kTabCount = 5;
  static constexpr const char* kStoreModelName = "LocalStore";
  // How long after the window shows the signed-in user's chat connection is asked for.
  static constexpr double kConnectDelay = 1.0;
  // How long the launch picture stays; the rating prompt and the forced-update alert come this
  // long after they are decided.
  static constexpr double kLaunchImageDuration = 2.0;
  static constexpr double kAlertDelay = 2.0;
  // The heartbeat sent on becoming active waits this long for its answer.
  static constexpr double kActivePingTimeout = 2.0;
  // The program's own address scheme (payment results come back through it).
  static constexpr const char* kAppScheme = "zorvishijie";
  // How many times the program became active with someone signed in, counted up to 10.
  static constexpr const char* kActiveCountKey = "diaocount";
  static constexpr int64_t kRatingPromptCount = 10;
  static constexpr int64_t kRatingAlertTag = 123;
  static constexpr int64_t kMustUpdateAlertTag = 21;
  // Orientation masks: portrait only, and all four.
  static constexpr int64_t kPortraitMask = 2;
  static constexpr int64_t kAllOrientationsMask = 30;

  // Makes the root screen of one tab. The tabs' own screens register theirs; until then each
  // tab gets its plain root screen.
  using TabRootFactory = std::function<std::shared_ptr<ui::ViewController>()>;
  static void setTabRootFactory(int64_t tab, TabRootFactory factory);
  // The root screen of a tab as the start-up makes it.
  static std::shared_ptr<ui::ViewController> makeTabRoot(int64_t tab);

  // The delegate of the running application; nullptr before one is installed.
  static AppDelegate* shared();
  static void setShared(AppDelegate* delegate);

  AppDelegate();
  ~AppDelegate() override;

  // ---- Start-up ----
  // On the main thread: the window, the network monitor, the chat connection owner and its
  // stream, the outside services, push registration, the services that run from the start, the
  // five tabs under the tab bar shown in the window; for a signed-in user his database and
  // services (the chat connection a moment later); the first-open request; then the main page,
  // after the current game's launch picture when one is stored. Becomes the shared delegate.
  bool didFinishLaunching(ui::Application& app, const base::Json& launchOptions) override;
  // Registers the program with the analytics, Weibo, WeChat and QQ services and takes the
  // addresses by which they answer.
  void initShareSDK();
  // The light status bar and the push registration (with the "alert" category of two actions).
  void initNotificationAction();
  // Shows the launch picture, then after kLaunchImageDuration the main page and the payload.
  void loadStartImageWithAdvertising(const base::Json& payload);
  // The main page at once, then the payload.
  void loadStartImageWithNormal(const base::Json& payload);
  // Takes the launch picture away and sets up the main page.
  void showLoading();
  // Selects the remembered tab (signed in) or the first, and with nobody signed in presents
  // the introduction over the tab bar.
  void initMainPageController();

  // ---- Life cycle ----
  void didBecomeActive(ui::Application& app) override;
  // The signed-in part of becoming active: the pulls, the activity pop-up, the rating prompt
  // counter and the forced-update check.
  void becomeActive();
  // The network came back (the monitor reports it reachable after it did not): what could not
  // reach the server meanwhile is asked again: the first open when it got no answer in this
  // launch, and for a signed-in user the pulls and the activity of becoming active. The chat
  // connection reconnects on its own.
  void networkReturned();
  void didEnterBackground(ui::Application& app) override;
  // Closes the user's database.
  void willTerminate(ui::Application& app) override;
  int64_t supportedInterfaceOrientationsForWindow(ui::Window& window) const;

  // ---- Push ----
  void didRegisterForRemoteNotifications(ui::Application& app,
                                         const std::vector<uint8_t>& deviceToken) override;
  void didFailToRegisterForRemoteNotifications(ui::Application& app, const std::string& error) override;
  // Opens the payload when the user tapped it (the program was not active); nothing while active.
  void didReceiveRemoteNotification(ui::Application& app, const base::Json& payload) override;
  void presentViewControllerWithUserInfo(const base::Json& payload);
  void nitificationJumpToPage(const base::Json& params);

  // ---- Addresses opened in the program ----
  bool handleOpenURL(ui::Application& app, const std::string& url) override;
  bool openURL(ui::Application& app, const std::string& url, const std::string& sourceApplication,
               const base::Json& annotation) override;

  // ---- Results of the outside services ----
  void onReq() override;
  void onResp(const sdk::WeChat::Response& response) override;
  void onResp(const sdk::QQ::Response& response) override;
  void didReceiveWeiboRequest() override;
  void didReceiveWeiboResponse(const sdk::Weibo::Response& response) override;
  void isOnlineResponse();
  bool tencentNeedPerformIncrAuth(sdk::QQAuth& auth, const std::vector<std::string>& permissions) override;

  // ---- Prompts ----
  // When an update is required, the forced-update alert kAlertDelay later.
  void mustUpload();
  void clickedButtonAtIndex(ui::AlertView& alert, int64_t buttonIndex) override;

  // The one full-screen window; its root is the tab bar.
  std::shared_ptr<ui::Window> window;
  // The one owner of the chat connection.
  std::shared_ptr<XMPPHelper> xmppHelper;
  // Whether the network can be reached (nullptr counts as not reachable).
  std::shared_ptr<io::Reachability> reach;
  // Whether the window may turn to landscape (while a video plays full screen).
  bool allowRotation = false;
  // A share started from a web page waits for its outcome; the handler gets YES on success.
  bool isH5Shared = false;
  std::function<void(bool success)> sharedHandler;
  // The access token of the last Weibo authorisation; empty after a failed one.
  std::string wbtoken;
  // A share that an outside service's client did not take (the program not registered with it,
  // a picture without data): told as the service's failed reply is, to the user and to a web
  // page waiting for its outcome.
  void shareNotSent();

  // The QQ service's authorisation object, made at start-up.
  sdk::QQAuth* qqAuth() const { return tOAuth_.get(); }
  // The launch picture while it is on screen, else nullptr.
  const std::shared_ptr<ui::ImageView>& splashViewController() const { return splashViewController_; }
  // The last alert this delegate showed (share results, prompts), or nullptr.
  const std::shared_ptr<ui::AlertView>& lastAlert() const { return lastAlert_; }

 private:
  void buildTabs();
  void runSignedInSteps();
  // The first-open request; its answer (or the server's refusal) marks it answered.
  void sendFirstOpen();
  // The pulls of counters and news and the activity pop-up of a signed-in user.
  void pullSignedInNews();
  // Shows an alert with a title, no message and the one button "确定".
  void showResultAlert(const std::string& title);
  void showRatingPrompt();
  void showMustUpdateAlert();
  bool openAddress(const std::string& url, bool fromHandleOpenURL);

  std::unique_ptr<sdk::QQAuth> tOAuth_;
  std::shared_ptr<ui::ImageView> splashViewController_;
  std::shared_ptr<ui::AlertView> lastAlert_;
  // Whether the first-open request of this launch got an answer from the server.
  bool firstOpenAnswered_ = false;
  // What the network monitor reported last.
  bool networkReachable_ = true;
  // Cleared when the delegate goes, so that a pending connect does nothing.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
