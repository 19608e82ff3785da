#pragma once
// The application object, one per process: hands life-cycle events, push results and payloads
// and incoming addresses to its delegate; opens http(s) addresses outward through a handler.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Json.h"

namespace ui {

class Application;
class Window;

enum class ApplicationState { Active, Inactive, Background };
enum class StatusBarStyle { Default, LightContent };
// How the status bar goes or comes back.
enum class StatusBarAnimation { None, Fade, Slide };

// Kinds of user notification (bits, combined with |).
enum class NotificationTypes : unsigned { None = 0, Badge = 1 << 0, Sound = 1 << 1, Alert = 1 << 2 };
constexpr NotificationTypes operator|(NotificationTypes a, NotificationTypes b) {
  return static_cast<NotificationTypes>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}

// A button of an interactive push notification.
struct NotificationAction {
  enum class ActivationMode { Foreground, Background };
  std::string identifier;
  std::string title;
  ActivationMode activationMode = ActivationMode::Background;
  bool authenticationRequired = false;
  bool destructive = false;
};

// A named group of actions; the minimal-context actions are those shown where space is short.
struct NotificationCategory {
  std::string identifier;
  std::vector<NotificationAction> minimalActions;
};

class ApplicationDelegate {
 public:
  virtual ~ApplicationDelegate() = default;
  // `launchOptions` is an object; a launch from a push carries the payload under
  // Application::kLaunchOptionsRemoteNotificationKey.
  virtual bool didFinishLaunching(Application& app, const base::Json& launchOptions) { return true; }
  virtual void didBecomeActive(Application& app) {}
  virtual void willResignActive(Application& app) {}
  virtual void didEnterBackground(Application& app) {}
  virtual void willEnterForeground(Application& app) {}
  virtual void willTerminate(Application& app) {}
  // Another program opened an address of ours.
  virtual bool handleOpenURL(Application& app, const std::string& url) { return false; }
  virtual bool openURL(Application& app, const std::string& url,
                       const std::string& sourceApplication, const base::Json& annotation) {
    return handleOpenURL(app, url);
  }
  // Results of registerForRemoteNotifications: the token's bytes, or why it failed.
  virtual void didRegisterForRemoteNotifications(Application& app,
                                                 const std::vector<uint8_t>& deviceToken) {}
  virtual void didFailToRegisterForRemoteNotifications(Application& app, const std::string& error) {}
  virtual void didReceiveRemoteNotification(Application& app, const base::Json& payload) {}
};

class Application {
 public:
  static constexpr const char* kLaunchOptionsRemoteNotificationKey = "remoteNotification";
  // Posted (base::NotificationCenter, the application as object) after the delegate heard it.
  static constexpr const char* kWillResignActiveNotification = "ApplicationWillResignActive";
  static constexpr const char* kDidBecomeActiveNotification = "ApplicationDidBecomeActive";

  static Application& shared();
  // Back as the process found it: no delegate, no handler, inactive, nothing registered.
  void resetForTesting();

  std::shared_ptr<ApplicationDelegate> delegate() const { return delegate_; }
  void setDelegate(std::shared_ptr<ApplicationDelegate> delegate) { delegate_ = std::move(delegate); }

  ApplicationState applicationState() const { return state_; }

  int64_t applicationIconBadgeNumber() const { return iconBadgeNumber_; }
  void setApplicationIconBadgeNumber(int64_t number) { iconBadgeNumber_ = number; }

  StatusBarStyle statusBarStyle() const { return statusBarStyle_; }
  void setStatusBarStyle(StatusBarStyle style) { statusBarStyle_ = style; }
  // Full-screen views hide the status bar while they are shown and give it back when they go.
  bool isStatusBarHidden() const { return statusBarHidden_; }
  void setStatusBarHidden(bool hidden, StatusBarAnimation animation = StatusBarAnimation::None) {
    statusBarHidden_ = hidden;
    statusBarAnimation_ = animation;
  }
  // How the last change of the status bar's visibility was shown.
  StatusBarAnimation lastStatusBarAnimation() const { return statusBarAnimation_; }

  // ---- Windows ----
  Window* keyWindow() const;
  // Back to front.
  std::vector<Window*> windows() const;

  // ---- Versions (device::DeviceInfo) ----
  std::string appBuildVersion() const;
  std::string appShortVersion() const;
  std::string systemVersion() const;
  // The leading number of systemVersion(): "8.0" → 8.0.
  double systemVersionNumber() const;

  // The status bar's network activity indicator: on while a page or transfer is under way.
  bool isNetworkActivityIndicatorVisible() const { return networkActivityIndicatorVisible_; }
  void setNetworkActivityIndicatorVisible(bool visible) { networkActivityIndicatorVisible_ = visible; }

  // ---- Opening addresses outward ----
  // Only http and https addresses are opened, through the handler, never through a shell.
  bool canOpenURL(const std::string& url) const;
  bool openURL(const std::string& url);
  // The desktop shell opens the address in the browser; tests record it. Answers whether it
  // opened. Without a handler nothing opens.
  void setOpenURLHandler(std::function<bool(const std::string& url)> handler) {
    openURLHandler_ = std::move(handler);
  }

  // ---- Push registration (a stand-in: the answer is the settable token or error) ----
  void registerUserNotificationSettings(NotificationTypes types,
                                        std::vector<NotificationCategory> categories);
  // The older form, without categories.
  void registerForRemoteNotificationTypes(NotificationTypes types);
  // Answers the delegate on the main run loop: the token, or the failure when one is set.
  void registerForRemoteNotifications();
  NotificationTypes registeredNotificationTypes() const { return notificationTypes_; }
  const std::vector<NotificationCategory>& registeredNotificationCategories() const {
    return notificationCategories_;
  }
  bool isRegisteredForRemoteNotifications() const { return registeredForRemote_; }
  void setRemoteNotificationToken(std::vector<uint8_t> token) { token_ = std::move(token); }
  // A non-empty text makes registration fail with it.
  void setRemoteNotificationFailure(std::string error) { registrationFailure_ = std::move(error); }
  // Data's text form as the platform prints it: "<0a1b2c3d 4e5f...>", hex in groups of four bytes.
  static std::string dataDescription(const std::vector<uint8_t>& data);

  // ---- Events from outside: the desktop shell (and tests) drive the life cycle here ----
  // Inactive, didFinishLaunching, then active (didBecomeActive).
  bool launch(const base::Json& launchOptions = base::Json::object());
  // To active from inactive or background (willEnterForeground first from the background).
  void becomeActive();
  // Active to inactive.
  void resignActive();
  // To the background (resigning active first when active).
  void enterBackground();
  void terminate();
  bool openURLFromApplication(const std::string& url, const std::string& sourceApplication = {},
                              const base::Json& annotation = nullptr);
  void receiveRemoteNotification(const base::Json& payload);

 private:
  Application() = default;

  std::shared_ptr<ApplicationDelegate> delegate_;
  ApplicationState state_ = ApplicationState::Inactive;
  int64_t iconBadgeNumber_ = 0;
  StatusBarStyle statusBarStyle_ = StatusBarStyle::Default;
  bool statusBarHidden_ = false;
  StatusBarAnimation statusBarAnimation_ = StatusBarAnimation::None;
  std::function<bool(const std::string&)> openURLHandler_;
  NotificationTypes notificationTypes_ = NotificationTypes::None;
  std::vector<NotificationCategory> notificationCategories_;
  bool registeredForRemote_ = false;
  bool networkActivityIndicatorVisible_ = false;
  std::vector<uint8_t> token_ = {0x3f, 0x1c, 0x5a, 0x7e, 0x00, 0x12, 0xab, 0xcd,
                                 0x9e, 0x44, 0x21, 0x08, 0x6d, 0xf0, 0x33, 0x5b,
                                 0x70, 0x2a, 0xc4, 0x19, 0x88, 0x0e, 0x51, 0xd6,
                                 0x4b, 0xe2, 0x07, 0x93, 0x6a, 0x15, 0xbc, 0x2f};
  std::string registrationFailure_;
};

}  // namespace ui
