#pragma once
// The application delegate: the owner of the process-wide services other parts reach through it
// (the window, the chat connection owner, the network monitor) and the program's start-up.

#include <functional>
#include <memory>

#include "ui/Application.h"

class XMPPHelper;
namespace io {
class Reachability;
}
namespace ui {
class Window;
}

class AppDelegate : public ui::ApplicationDelegate {
 public:
  // The number of tabs of the tab bar and the model name of a user's database.
  static constexpr int kTabCount = 5;
  static constexpr const char* kStoreModelName = "LocalStore";
  // How long after the window shows the signed-in user's chat connection is asked for.
  static constexpr double kConnectDelay = 1.0;

  // The delegate of the running application; nullptr before one is installed.
  static AppDelegate* shared();
  static void setShared(AppDelegate* delegate);

  ~AppDelegate() override;

  // The start-up, on the main thread: the window, the network monitor, the chat connection
  // owner and its stream, the five tabs under the tab bar shown in the window; for a signed-in
  // user his database and, a moment later, the chat connection; then the main page. Becomes
  // the shared delegate. Answers true.
  bool didFinishLaunching(ui::Application& app, const base::Json& launchOptions) override;
  // Selects the remembered tab (signed in) or the first, and with nobody signed in presents
  // the introduction over the tab bar.
  void initMainPageController();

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

 private:
  void buildTabs();
  void runSignedInSteps();

  // Cleared when the delegate goes, so that a pending connect does nothing.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
