// The character tab's web page in the program's WebKitGTK view against the stand-ins' own page of
// a character: the page pages its entries itself when the view's pull controls ask it, and on the
// desktop the wheel is what pulls. Turning the wheel down at the page's end shows the next entries
// (and, past the last one, "没有更多数据"); turning it up at the page's top refreshes it. The
// character details screen, which has no pull controls, gets the page with every entry at once.

#include <sys/wait.h>
#include <spawn.h>

#include <cmath>
#include <typeinfo>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/AppDelegate.h"
#include "base/UserDefaults.h"
#include "characters/H5CharacterDetailsViewController.h"
#include "characters/pages/ZVCharacterView.h"
#include "net/RequestTaskService.h"
#include "ui/NavigationController.h"
#include "io/Reachability.h"
#include "base/Clock.h"
#include "support/TestEnvironment.h"
#include "widgets/FriendlyLoadingView.h"
#include "serving/AccountBook.h"
#include "serving/CloudStorage.h"
#include "serving/StandInAppServer.h"
#include "serving/StandInServers.h"
#include "desktop/GtkWebView.h"
#include "desktop/GtkWebViewHost.h"
#include "shell/GtkWebViewTestWindow.h"
#include "ui/LoadMoreFooterView.h"
#include "ui/RefreshHeaderView.h"
#include "ui/ScrollView.h"
#include "ui/WebView.h"

extern char** environ;

namespace character_page_web_kit_test {

namespace {

namespace fs = std::filesystem;
using test::GtkWebViewTestWindow;

// 晨风 (10001) and his character of game 1, whose page lists 23 entries, ten at a time.
constexpr const char* kHolder = "10001";
const base::Json kCharacter = {{"id", "c1001"}, {"gameid", "1"}, {"name", "晨风剑客"}, {"simpleRealm", "艾欧尼亚"}};
constexpr double kTop = 64;

class CharacterPageWebKitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    if (!GtkWebViewTestWindow::available(&why)) GTEST_SKIP() << why;
    std::string pattern = (fs::temp_directory_path() / "zorvi-character-page-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    stateFolder_ = pattern;
    serving::StandInServers::Options options;
    options.stateFolder = stateFolder_;
    servers_ = std::make_unique<serving::StandInServers>(std::move(options));
    setenv("ZORVI_APP_SERVER", servers_->app().baseUrl().c_str(), 1);
    setenv("ZORVI_CLOUD_DOWNLOAD_URL", servers_->cloud().downloadUrl().c_str(), 1);
    base::UserDefaults::standard().setString("MyUserId", kHolder);
    base::UserDefaults::standard().setString("MyToken", servers_->accounts().issueToken(kHolder));
    app_.reach = io::Reachability::reachabilityForInternetConnection();
    app_.reach->setStatusForTesting(io::NetworkStatus::ReachableViaWiFi);
    AppDelegate::setShared(&app_);
    window_ = std::make_unique<GtkWebViewTestWindow>();
  }

  void TearDown() override {
    if (!window_) return;
    // The toasts the page's answers showed go, and the slides of the pull controls end.
    test::clock().advance(10);
    base::RunLoop::main().runUntilIdle();
    if (page_) page_->removeFromSuperview();
    page_.reset();
    window_.reset();
    base::UserDefaults::standard().removeObjectForKey("MyToken");
    base::UserDefaults::standard().removeObjectForKey("MyUserId");
    AppDelegate::setShared(nullptr);
    servers_.reset();
    std::error_code ignored;
    fs::remove_all(stateFolder_, ignored);
  }

  // The character tab's page of the character, loaded in the window.
  void openPage() {
    page_ = ZVCharacterView::create(ui::Rect::make(0, kTop, 320, 454));
    window_->screen->addSubview(page_);
    window_->screen->layoutIfNeeded();
    // Laid over its view's place, as the window does before each frame it paints.
    desktop::GtkWebViewHost::placeAll();
    page_->selectCharacter(kCharacter);
    ASSERT_TRUE(GtkWebViewTestWindow::pumpUntil([&] {
      return !page_->m_myWebView->isLoading() && page_->m_myWebView->request().url.find("c1001") != std::string::npos &&
             shownEntries() == 10;
    })) << "the character's page never showed its first entries";
    // The loading overlay fades away over the page once it has loaded.
    test::clock().advance(1);
    ASSERT_TRUE(GtkWebViewTestWindow::pumpUntil([&] {
      for (const auto& subview : page_->subviews())
        if (dynamic_cast<FriendlyLoadingView*>(subview.get())) return false;
      return true;
    })) << "the loading overlay stayed over the page";
  }

  // Runs a script in the page; its answer comes back after everything the page ran before.
  std::string roundTrip(const std::string& script) {
    std::optional<std::string> answer;
    page_->m_myWebView->evaluateJavaScript(script,
                                           [&](const std::string& result, const ui::WebError*) { answer = result; });
    EXPECT_TRUE(GtkWebViewTestWindow::pumpUntil([&] { return answer.has_value(); }));
    return answer.value_or("");
  }

  int shownEntries() { return std::atoi(roundTrip("String(document.querySelectorAll('.row').length)").c_str()); }

  // Real wheel notches through the X server over the page (positive scrolls down).
  bool wheel(int notches) {
    // The page where the window's next frame lays it (its loading overlay gone).
    window_->screen->layoutIfNeeded();
    desktop::GtkWebViewHost::placeAll();
    GdkWindow* window = gtk_widget_get_window(window_->gtkWindow());
    if (window == nullptr) return false;
    gint x = 0;
    gint y = 0;
    gdk_window_get_origin(window, &x, &y);
    const int scale = gdk_window_get_scale_factor(window);
    const long px = std::lround((x + 160 * GtkWebViewTestWindow::kScale) * scale);
    const long py = std::lround((y + (kTop + 200) * GtkWebViewTestWindow::kScale) * scale);
    // The pointer comes in over the page (the engine scrolls only where it knows the pointer is).
    std::vector<std::string> all = {"xdotool", "mousemove", "2000", "2000",
                                    "mousemove", std::to_string(px), std::to_string(py), "click",
                                    "--delay",  "30",        "--repeat",         std::to_string(std::abs(notches)),
                                    notches > 0 ? "5" : "4"};
    std::vector<char*> argv;
    for (auto& argument : all) argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xdotool", nullptr, nullptr, argv.data(), environ) != 0) return false;
    int status = 0;
    // The pointer's events are taken in while xdotool runs.
    while (waitpid(pid, &status, WNOHANG) == 0) g_main_context_iteration(nullptr, FALSE);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }

  // Turns the wheel a notch at a time until the page shows `count` entries (at most `notches`).
  bool wheelUntilShown(int count, int notches, int direction) {
    for (int i = 0; i < notches; ++i) {
      if (!wheel(direction)) return false;
      if (GtkWebViewTestWindow::pumpUntil([&] { return shownEntries() == count; }, std::chrono::milliseconds(300)))
        return true;
    }
    return shownEntries() == count;
  }

  ui::LoadMoreFooterView* footer() {
    for (const auto& subview : page_->m_myWebView->scrollView()->subviews())
      if (auto* more = dynamic_cast<ui::LoadMoreFooterView*>(subview.get())) return more;
    return nullptr;
  }

  AppDelegate app_;
  fs::path stateFolder_;
  std::unique_ptr<serving::StandInServers> servers_;
  std::unique_ptr<GtkWebViewTestWindow> window_;
  std::shared_ptr<ZVCharacterView> page_;
};

// Both steps in one window: under Xvfb a page in a second test window of the same process got no
// wheel events.
TEST_F(CharacterPageWebKitTest, TheWheelAtThePagesEndShowsItsNextEntriesAndAtItsTopRefreshesIt) {
  openPage();
  ASSERT_NE(footer(), nullptr);
  EXPECT_TRUE(wheelUntilShown(20, 40, 1)) << "the wheel at the page's end never loaded its next ten entries";
  EXPECT_TRUE(GtkWebViewTestWindow::pumpUntil([&] { return !footer()->isLoading(); }))
      << "the page's answer never ended the footer's loading";
  EXPECT_TRUE(wheelUntilShown(23, 40, 1)) << "the last three entries never showed";
  // Past the last entry the page says so, and the footer asks no more.
  EXPECT_TRUE(GtkWebViewTestWindow::pumpUntil(
      [&] {
        wheel(1);
        return footer()->hasNoMoreData();
      },
      std::chrono::milliseconds(10000)))
      << "past the last entry the footer still offers more";
  EXPECT_EQ(shownEntries(), 23);

  // Back up to the top, and on past it: the page starts again from its first ten entries.
  EXPECT_TRUE(wheelUntilShown(10, 120, -1)) << "the wheel at the page's top never refreshed it";
  for (const auto& subview : page_->m_myWebView->scrollView()->subviews())
    if (auto* header = dynamic_cast<ui::RefreshHeaderView*>(subview.get())) {
      EXPECT_TRUE(GtkWebViewTestWindow::pumpUntil([&] { return !header->isRefreshing(); }))
          << "the page's answer never ended the refresh";
    }
  // The refreshed page pages again from its start.
  EXPECT_FALSE(footer()->hasNoMoreData());
}

// The character details screen has no pull controls: its page shows all the character's entries
// at once and promises no more.
TEST_F(CharacterPageWebKitTest, TheDetailsScreensPageShowsEveryEntryAtOnce) {
  auto navigation = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
  window_->screen->addSubview(navigation->view());
  auto details = std::make_shared<H5CharacterDetailsViewController>();
  details->setCharacterId("c1001");
  details->setGameId("1");
  details->setCharacterName("晨风剑客");
  details->setRealm("艾欧尼亚");
  navigation->pushViewController(details, false);
  std::optional<std::string> shown;
  ASSERT_TRUE(GtkWebViewTestWindow::pumpUntil([&] {
    if (!details->webView || details->webView->isLoading() ||
        details->webView->request().url.find("c1001") == std::string::npos)
      return false;
    std::optional<std::string> answer;
    details->webView->evaluateJavaScript(
        "document.querySelectorAll('.row').length+'|'+document.getElementById('more').textContent",
        [&](const std::string& result, const ui::WebError*) { answer = result; });
    GtkWebViewTestWindow::pumpUntil([&] { return answer.has_value(); });
    shown = answer;
    return shown && shown->rfind("0|", 0) != 0;
  })) << "the details screen's page never showed its entries";
  EXPECT_EQ(shown.value_or(""), "23|");
  RequestTaskService::singleton().clearRequest("H5CharacterDetailsViewController");
  navigation->view()->removeFromSuperview();
}

}  // namespace

}  // namespace character_page_web_kit_test
