// The new-game introduction page in the program's WebKitGTK view against real pages: the page's
// copy command is obeyed from the application server's own origin only (a frame from elsewhere
// inside the server's page cannot give it), and a load the user stops leaves no reload offer.

#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>

#include <gtest/gtest.h>

#include "widgets/FriendlyLoadingView.h"
#include "web/GameIntroduceController.h"
#include "base/UserDefaults.h"
#include "desktop/GtkFrameConfinement.h"
#include "shell/GtkWebViewTestWindow.h"
#include "support/FakeAppServer.h"
#include "ui/Label.h"
#include "ui/Pasteboard.h"
#include "ui/WebView.h"

namespace game_introduce_web_kit_test {

namespace {

using test::GtkWebViewTestWindow;
using Answer = test::FakeAppServer::Answer;

// Clicks its copy link as soon as it has loaded.
constexpr const char* kCopyPage =
    "<html><head><title>新游戏</title></head><body>"
    "<a id=\"copy\" href=\"objc://onCopyClick/%7B%22content%22%3A%22abc%22%7D\">复制</a>"
    "<script>window.addEventListener('load', function () { document.getElementById('copy').click(); });</script>"
    "</body></html>";

// Holds a frame of the address; clicks its copy link once the page and its frame are done.
std::string framedCopyPage(const std::string& frameAddress) {
  return "<html><head><title>新游戏</title></head><body>"
         "<a id=\"copy\" href=\"objc://onCopyClick/%7B%22content%22%3A%22abc%22%7D\">复制</a>"
         "<iframe id=\"frame\" src=\"" + frameAddress + "\"></iframe>"
         "<script>window.addEventListener('load', function () { document.getElementById('copy').click(); });</script>"
         "</body></html>";
}

// Gives the copy command as its own navigation and as one of the main page, while it loads (so
// before its page's load event).
constexpr const char* kCommandingFrame =
    "<html><body>"
    "<a id=\"own\" href=\"objc://onCopyClick/%7B%22content%22%3A%22frame%22%7D\">复制</a>"
    "<a id=\"top\" target=\"_top\" href=\"objc://onCopyClick/%7B%22content%22%3A%22top%22%7D\">复制</a>"
    "<script>document.getElementById('own').click(); document.getElementById('top').click();</script>"
    "</body></html>";

constexpr const char* kReloadText = "加载失败，轻触屏幕重新加载";

// Requests that wait until the test lets them go.
class Gate {
 public:
  void arrive() {
    std::unique_lock lock(mutex_);
    ++arrivals_;
    g_main_context_wakeup(nullptr);
    open_.wait(lock, [&] { return opened_; });
  }
  int arrivals() {
    std::lock_guard lock(mutex_);
    return arrivals_;
  }
  void open() {
    {
      std::lock_guard lock(mutex_);
      opened_ = true;
    }
    open_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable open_;
  int arrivals_ = 0;
  bool opened_ = false;
};

bool showsCopiedNotice(GameIntroduceController& page) {
  if (!page.showWindowView()) return false;
  for (const auto& view : page.showWindowView()->subviews()) {
    if (auto* label = dynamic_cast<ui::Label*>(view.get()); label && label->text() == "已复制") return true;
  }
  return false;
}

class GameIntroduceWebKitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    if (!GtkWebViewTestWindow::available(&why)) GTEST_SKIP() << why;
    window_ = std::make_unique<GtkWebViewTestWindow>();
    for (test::FakeAppServer* server : {&server_, &elsewhere_}) {
      server->answerWith("", [this](const test::FakeAppServer::Request& request) {
        if (request.path.rfind("/newgameintrox/newgame_2.html", 0) == 0) return Answer::text(kCopyPage);
        if (request.path.rfind("/newgameintrox/newgame_4.html", 0) == 0) {
          return Answer::text(framedCopyPage(elsewhere_.baseUrl() + "/frame.html"));
        }
        if (request.path == "/framing.html") {
          return Answer::text(framedCopyPage(server_.baseUrl() + "/newgameintrox/newgame_2.html"));
        }
        if (request.path == "/frame.html") return Answer::text(kCommandingFrame);
        if (request.path.rfind("/newgameintrox/newgame_3.html", 0) == 0) {
          gate_.arrive();
          return Answer::text("<html><body>late</body></html>");
        }
        return Answer::httpError(404);
      });
    }
    setenv("ZORVI_APP_SERVER", server_.baseUrl().c_str(), 1);
    ASSERT_TRUE(desktop::GtkFrameConfinement::confineTo(server_.baseUrl()));
    base::UserDefaults::standard().setString("MyToken", "tok-intro");
    ui::Pasteboard::general().clear();
  }

  void TearDown() override {
    gate_.open();
    if (page_) page_->view()->removeFromSuperview();
    page_.reset();
    window_.reset();
    ui::Pasteboard::general().clear();
    base::UserDefaults::standard().removeObjectForKey("MyToken");
    desktop::GtkFrameConfinement::confineTo("");
  }

  void open(const std::string& gameId) {
    page_ = std::make_shared<GameIntroduceController>();
    page_->setGameId(gameId);
    page_->loadViewIfNeeded();
    window_->screen->addSubview(page_->view());
  }

  // Runs a script in the page; its answer comes back after everything the page sent before.
  std::string roundTrip(const std::string& script) {
    std::optional<std::string> answer;
    page_->webView()->evaluateJavaScript(script, [&](const std::string& result, const ui::WebError*) { answer = result; });
    EXPECT_TRUE(GtkWebViewTestWindow::pumpUntil([&] { return answer.has_value(); }));
    return answer.value_or("");
  }

  Gate gate_;
  test::FakeAppServer server_;
  test::FakeAppServer elsewhere_;
  std::unique_ptr<GtkWebViewTestWindow> window_;
  std::shared_ptr<GameIntroduceController> page_;
};

TEST_F(GameIntroduceWebKitTest, TheCopyCommandIsObeyedOnlyFromTheApplicationServersOrigin) {
  open("2");
  ASSERT_TRUE(GtkWebViewTestWindow::pumpUntil([&] { return ui::Pasteboard::general().string().has_value(); }));
  EXPECT_EQ(ui::Pasteboard::general().string(), "abc");
  EXPECT_TRUE(showsCopiedNotice(*page_));
  // The command was not a navigation: the page stays.
  EXPECT_EQ(roundTrip("document.title"), "新游戏");
  ASSERT_EQ(server_.requests().size(), 1u);
  EXPECT_EQ(server_.requests().front().path.rfind("/newgameintrox/newgame_2.html", 0), 0u);

  // The same page from another origin (another port): its click is neither obeyed nor followed.
  ui::Pasteboard::general().clear();
  const std::string other = elsewhere_.baseUrl() + "/newgameintrox/newgame_2.html";
  page_->webView()->loadRequest(other);
  ASSERT_TRUE(GtkWebViewTestWindow::pumpUntil([&] {
    return elsewhere_.requests().size() == 1 && !page_->webView()->isLoading() &&
           page_->webView()->request().url == other;
  }));
  EXPECT_EQ(roundTrip("document.getElementById('copy').click(); document.title"), "新游戏");
  EXPECT_EQ(roundTrip("location.href"), other);
  EXPECT_EQ(ui::Pasteboard::general().string(), std::nullopt);
}

TEST_F(GameIntroduceWebKitTest, AFrameFromElsewhereInTheServersPageCannotCopy) {
  const int64_t before = ui::Pasteboard::general().changeCount();
  // The server's page holds a frame from another origin that gives the copy command, then clicks
  // its own copy link once the frame is done.
  open("4");
  ASSERT_TRUE(GtkWebViewTestWindow::pumpUntil([&] { return ui::Pasteboard::general().string() == "abc"; }));
  // Everything the page sent before this answer has been handled: only its own copy was made.
  EXPECT_EQ(roundTrip("document.title"), "新游戏");
  EXPECT_EQ(ui::Pasteboard::general().changeCount(), before + 1);
  EXPECT_EQ(ui::Pasteboard::general().string(), "abc");
}

TEST_F(GameIntroduceWebKitTest, PagesOfOtherOriginsKeepTheirFrames) {
  open("2");
  ASSERT_TRUE(GtkWebViewTestWindow::pumpUntil([&] { return ui::Pasteboard::general().string().has_value(); }));
  // A page from elsewhere holding a frame of another origin (the server's): the frame loads.
  page_->webView()->loadRequest(elsewhere_.baseUrl() + "/framing.html");
  ASSERT_TRUE(GtkWebViewTestWindow::pumpUntil([&] { return server_.requests().size() == 2; }));
  EXPECT_EQ(server_.requests().back().path, "/newgameintrox/newgame_2.html");
}

TEST_F(GameIntroduceWebKitTest, AStoppedLoadShowsNoReloadOffer) {
  open("3");
  ASSERT_TRUE(GtkWebViewTestWindow::pumpUntil([&] { return gate_.arrivals() == 1 && page_->webView()->isLoading(); }));
  page_->webView()->stopLoading();
  ASSERT_TRUE(GtkWebViewTestWindow::pumpUntil([&] { return !page_->webView()->isLoading(); }));
  // Lets the cancelled load's report arrive before looking.
  roundTrip("1");
  EXPECT_NE(page_->friendlyLoadingView->loadingLabel()->text(), kReloadText);
  gate_.open();
}

}  // namespace

}  // namespace game_introduce_web_kit_test
