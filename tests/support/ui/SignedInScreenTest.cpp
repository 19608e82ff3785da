/*
 * Gives a screen test a stored session, a key window with a navigation stack, and ways to wait for
 * the fake server and read alerts. The constructor only keeps the id and token; SetUp puts them in
 * the user defaults, so screens that read them are built after it. Call show before top, depth and
 * snapshot, which use the window or the stack unchecked, and use none of the three after
 * closeScreens.
 */
#include "support/ui/SignedInScreenTest.h"

#include <cstdlib>
#include <filesystem>
#include <utility>

#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "base/UserDefaults.h"
#include "render/Snapshot.h"
#include "support/LoopbackHttpServer.h"
#include "support/TestEnvironment.h"
#include "ui/AlertView.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

namespace test {

SignedInScreenTest::SignedInScreenTest(std::string userId, std::string token)
    : userId_(std::move(userId)), token_(std::move(token)) {}

void SignedInScreenTest::SetUp() {
  // The 1 replaces a value already set, so the program talks to this test's own server even when
  // an earlier address is still in the environment.
  setenv("ZORVI_APP_SERVER", server_.baseUrl().c_str(), 1);
  auto& defaults = base::UserDefaults::standard();
  defaults.setString("MyUserId", userId_);
  defaults.setString("MyToken", token_);
}

void SignedInScreenTest::TearDown() {
  closeScreens();
  // Work queued by the closing runs here, while the id and token are still stored.
  base::drainAllLoops();
  auto& defaults = base::UserDefaults::standard();
  defaults.removeObjectForKey("MyUserId");
  defaults.removeObjectForKey("MyToken");
  if (savedScreenSize_) ui::Screen::main().setSize(*savedScreenSize_);
}

void SignedInScreenTest::closeScreens() {
  if (screensClosed_) return;
  screensClosed_ = true;
  // Toasts under way keep their views alive until they are up.
  driver_.wait(2);
  while (ui::UiTestDriver::visibleAlert()) ui::UiTestDriver::visibleAlert()->dismissWithClickedButtonIndex(0, false);
  navigation_.reset();
  window_.reset();
  base::NotificationCenter::defaultCenter().removeObserver(this);
}

void SignedInScreenTest::useScreenSize(ui::Size size) {
  // Only the first call saves: going from 320 to 375 to 414 wide still puts 320 back.
  if (!savedScreenSize_) savedScreenSize_ = ui::Screen::main().size();
  ui::Screen::main().setSize(size);
}

void SignedInScreenTest::show(std::shared_ptr<ui::ViewController> root) {
  window_ = std::make_shared<ui::Window>();
  // A plain controller stands in for a null root, so the stack starts with one screen and top has
  // something to return.
  navigation_ = std::make_shared<ui::NavigationController>(root ? std::move(root)
                                                                : std::make_shared<ui::ViewController>());
  navigation_->setNavigationBarHidden(true);
  window_->setRootViewController(navigation_);
  window_->makeKeyAndVisible();
  window_->layoutIfNeeded();
  driver_.finishTransitions();
}

ui::ViewController* SignedInScreenTest::top() const { return navigation_->viewControllers().back().get(); }

size_t SignedInScreenTest::depth() const { return navigation_->viewControllers().size(); }

void SignedInScreenTest::settle() {
  // A failed assertion leaves settle only; the calling test goes on.
  ASSERT_TRUE(answerEveryRequest());
  base::drainAllLoops();
  if (window_) window_->layoutIfNeeded();
}

std::vector<base::Json> SignedInScreenTest::sent(const std::string& code) const {
  std::vector<base::Json> params;
  for (const auto& request : server_.requests(code)) params.push_back(request.params());
  return params;
}

void SignedInScreenTest::snapshot(const std::string& name) {
  window_->layoutIfNeeded();
  const char* folder = std::getenv("ZORVI_SNAPSHOT_DIR");
  const std::filesystem::path path =
      (folder ? std::filesystem::path(folder) : temporaryHome() / "snapshots") / (name + ".png");
  // A name with a slash in it needs its subfolder made first.
  std::filesystem::create_directories(path.parent_path());
  ASSERT_TRUE(render::writePng(*window_->layer(), path));
}

std::string SignedInScreenTest::alertMessage() {
  auto* alert = ui::UiTestDriver::visibleAlert();
  return alert ? alert->message() : "";
}

std::string SignedInScreenTest::takeAlert() {
  auto* alert = ui::UiTestDriver::visibleAlert();
  if (!alert) return "";
  // An alert with neither title nor message gives "|", which tells it from no alert at all.
  const std::string text = alert->title() + "|" + alert->message();
  alert->dismissWithClickedButtonIndex(0, false);
  return text;
}

}  // namespace test
