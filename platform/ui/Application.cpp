/*
 * Holds the application's state and passes outside events on to its delegate. Launching,
 * activation and backgrounding move state_ between Inactive, Active and Background, with delegate
 * calls and notifications in a fixed order around each change. Outgoing addresses are filtered by
 * scheme and given to a handler, and push registration is answered later from the main run loop.
 * Calls that need a delegate or handler do without when none is set.
 */
#include "ui/Application.h"

#include <fmt/format.h>

#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "device/DeviceInfo.h"
#include "ui/Window.h"

namespace ui {

namespace {

std::string lowercaseScheme(const std::string& url) {
  const auto colon = url.find(':');
  if (colon == std::string::npos) return {};
  std::string scheme = url.substr(0, colon);
  for (char& c : scheme) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return scheme;
}

}  // namespace

Application& Application::shared() {
  // Main thread only; never destroyed.
  static Application* app = new Application;
  return *app;
}

// Assigns over the existing object, so references from shared() stay valid while its settings
// start afresh.
void Application::resetForTesting() { *this = Application(); }

Window* Application::keyWindow() const { return Window::keyWindow(); }

std::vector<Window*> Application::windows() const { return Window::windows(); }

std::string Application::appBuildVersion() const {
  return device::DeviceInfo::shared().appBuildVersion();
}

std::string Application::appShortVersion() const {
  return device::DeviceInfo::shared().appShortVersion();
}

std::string Application::systemVersion() const {
  return device::DeviceInfo::shared().systemVersion();
}

double Application::systemVersionNumber() const {
  return device::DeviceInfo::shared().systemVersionNumber();
}

// ---- Opening addresses outward ----

bool Application::canOpenURL(const std::string& url) const {
  const std::string scheme = lowercaseScheme(url);
  if (scheme != "http" && scheme != "https") return false;
  return url.size() > scheme.size() + 3 && url.compare(scheme.size(), 3, "://") == 0;
}

bool Application::openURL(const std::string& url) {
  if (!canOpenURL(url) || openURLHandler_ == nullptr) return false;
  return openURLHandler_(url);
}

// ---- Push registration ----

void Application::registerUserNotificationSettings(NotificationTypes types,
                                                   std::vector<NotificationCategory> categories) {
  notificationTypes_ = types;
  notificationCategories_ = std::move(categories);
}

void Application::registerForRemoteNotificationTypes(NotificationTypes types) {
  notificationTypes_ = types;
  registerForRemoteNotifications();
}

void Application::registerForRemoteNotifications() {
  registeredForRemote_ = true;
  // The delegate, the failure text and the token are read when the posted task runs, so values set
  // after the registration call still count.
  base::RunLoop::main().post([this] {
    auto delegate = delegate_;
    if (delegate == nullptr) return;
    if (!registrationFailure_.empty()) {
      delegate->didFailToRegisterForRemoteNotifications(*this, registrationFailure_);
    } else {
      delegate->didRegisterForRemoteNotifications(*this, token_);
    }
  });
}

std::string Application::dataDescription(const std::vector<uint8_t>& data) {
  std::string text = "<";
  for (size_t i = 0; i < data.size(); ++i) {
    // A space goes before each group of four bytes but the first: 01 02 03 04 ff becomes
    // "<01020304 ff>", and no bytes give "<>".
    if (i > 0 && i % 4 == 0) text += ' ';
    text += fmt::format("{:02x}", data[i]);
  }
  text += '>';
  return text;
}

// ---- Events from outside ----

bool Application::launch(const base::Json& launchOptions) {
  state_ = ApplicationState::Inactive;
  auto delegate = delegate_;
  bool launched = true;
  if (delegate != nullptr) launched = delegate->didFinishLaunching(*this, launchOptions);
  // Activation follows even when the delegate answers false; that answer just goes back to the
  // caller.
  becomeActive();
  return launched;
}

void Application::becomeActive() {
  if (state_ == ApplicationState::Active) return;
  auto delegate = delegate_;
  // Coming from the background passes through Inactive, so willEnterForeground sees that state and
  // runs before didBecomeActive. After a launch this step is skipped.
  if (state_ == ApplicationState::Background) {
    state_ = ApplicationState::Inactive;
    if (delegate != nullptr) delegate->willEnterForeground(*this);
  }
  state_ = ApplicationState::Active;
  if (delegate != nullptr) delegate->didBecomeActive(*this);
  base::NotificationCenter::defaultCenter().post(kDidBecomeActiveNotification, this);
}

void Application::resignActive() {
  if (state_ != ApplicationState::Active) return;
  auto delegate = delegate_;
  if (delegate != nullptr) delegate->willResignActive(*this);
  base::NotificationCenter::defaultCenter().post(kWillResignActiveNotification, this);
  // Changed last, so the delegate and the notification's observers still find the application
  // Active.
  state_ = ApplicationState::Inactive;
}

void Application::enterBackground() {
  if (state_ == ApplicationState::Background) return;
  // An active application resigns first, giving willResignActive before didEnterBackground; for an
  // inactive one this call does nothing.
  resignActive();
  state_ = ApplicationState::Background;
  auto delegate = delegate_;
  if (delegate != nullptr) delegate->didEnterBackground(*this);
}

void Application::terminate() {
  auto delegate = delegate_;
  if (delegate != nullptr) delegate->willTerminate(*this);
}

bool Application::openURLFromApplication(const std::string& url,
                                         const std::string& sourceApplication,
                                         const base::Json& annotation) {
  auto delegate = delegate_;
  if (delegate == nullptr) return false;
  return delegate->openURL(*this, url, sourceApplication, annotation);
}

void Application::receiveRemoteNotification(const base::Json& payload) {
  auto delegate = delegate_;
  if (delegate != nullptr) delegate->didReceiveRemoteNotification(*this, payload);
}

}  // namespace ui
