// The WebKitGTK web view against real pages: pages come from the application server's fake over
// loopback, navigations go through the delegate, scripts answer through their completion and
// stopped loads fail as cancelled.

#include "desktop/GtkWebView.h"

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "shell/GtkWebViewTestWindow.h"
#include "support/FakeAppServer.h"

namespace gtk_web_view_test {

namespace {

using test::GtkWebViewTestWindow;
using ui::WebError;
using ui::WebRequest;
using ui::WebView;
using ui::WebViewNavigationType;

// Loads pages from in-process servers into a real web view, pumps GTK's loop until an expected
// delegate call shows up in a log, then compares that log with the order the delegate should have
// seen. The delegate writes each call as one line of text, with the word chosen here standing for
// the navigation type. One server answers at once; a second blocks inside its handler, which keeps
// a load under way long enough to be stopped or replaced. The fixture owns the window, both
// servers and the view, and must release blocked requests before taking the servers down.
std::string typeName(WebViewNavigationType type) {
  switch (type) {
    case WebViewNavigationType::LinkClicked: return "link";
    case WebViewNavigationType::FormSubmitted: return "form";
    case WebViewNavigationType::BackForward: return "backForward";
    case WebViewNavigationType::Reload: return "reload";
    case WebViewNavigationType::FormResubmitted: return "formResubmitted";
    case WebViewNavigationType::Other: return "other";
  }
  return "?";
}

// Logs the delegate's calls as text; refuses the script bridge's addresses, as the app's web
// screens do.
struct Host : ui::WebViewDelegate {
  std::vector<std::string> calls;
  std::vector<WebError> failures;
  // The entry is logged before the decision, so a refused navigation still appears in calls. The
  // scheme is looked for anywhere in the address, not just at its start.
  bool shouldStartLoadWithRequest(WebView&, const WebRequest& request, WebViewNavigationType type) override {
    calls.push_back("should " + typeName(type) + " " + request.url);
    return request.url.find("objc://") == std::string::npos;
  }
  void webViewDidStartLoad(WebView& view) override { calls.push_back("start " + view.request().url); }
  void webViewDidFinishLoad(WebView& view) override { calls.push_back("finish " + view.request().url); }
  // The address comes from the error, not from the view's current request, so the failure of a
  // replaced load names the old page even when a newer one has been asked for.
  void didFailLoadWithError(WebView&, const WebError& error) override {
    calls.push_back("fail " + std::to_string(error.code) + " " + error.url);
    failures.push_back(error);
  }
  // Compares whole entries, so callers pass the prefix and the full address, as in "finish " +
  // url.
  bool has(const std::string& call) const { return std::find(calls.begin(), calls.end(), call) != calls.end(); }
};

// Pages that the test holds back: each request waits until the test lets that many go. (Served
// by a server of their own: a held request holds up its server.)
class HeldPages {
 public:
  // Called from a server's handler, and blocks it, so it must not run on the test's thread, which
  // does the releasing. Both counts only grow: the second request ever gets number 2 and waits
  // until letGo_ reaches 2, however long ago the first was released.
  void arrived() {
    std::unique_lock lock(mutex_);
    const int number = ++arrivals_;
    // An arrival is no GTK event. Without this wakeup pumpUntil could sleep on in its blocking
    // iteration and not look at arrivals() again until something else happened.
    g_main_context_wakeup(nullptr);
    // The condition is checked before sleeping, so a release that came before its request lets it
    // straight through.
    released_.wait(lock, [&] { return letGo_ >= number; });
  }
  int arrivals() {
    std::lock_guard lock(mutex_);
    return arrivals_;
  }
  void letOneGo() { letGo(1); }
  // A number far above what a test requests, so later arrivals pass too. It adds to the count: one
  // letOneGo and two of these give 1 + 2 * 1048576 = 2097153, well within an int.
  void letAllGo() { letGo(1 << 20); }

 private:
  void letGo(int count) {
    {
      std::lock_guard lock(mutex_);
      letGo_ += count;
    }
    // Wakes every waiter, since each waits for its own number and a single wakeup could reach one
    // whose turn has not come.
    released_.notify_all();
  }
  std::mutex mutex_;
  std::condition_variable released_;
  int arrivals_ = 0;
  int letGo_ = 0;
};

// The page clicks its own link once loaded, so the bridge navigation needs no user input. The href
// must stay equal, escape for escape, to the address the bridge test expects.
constexpr const char* kBridgePage =
    "<html><head><title>游戏介绍</title></head><body>"
    "<a id=\"copy\" href=\"objc://onCopyClick/%7B%22content%22%3A%22abc%22%7D\">复制</a>"
    "<script>window.addEventListener('load', function () { document.getElementById('copy').click(); });</script>"
    "</body></html>";

constexpr const char* kPlainPage = "<html><head><title>说明</title></head><body><p>说明</p></body></html>";

class GtkWebViewTest : public ::testing::Test {
 protected:
  // A skip or a failed assertion leaves early with the later members still null; TearDown runs all
  // the same and has to cope. The window comes first because it installs the host before a web
  // view is created.
  void SetUp() override {
    std::string why;
    if (!GtkWebViewTestWindow::available(&why)) GTEST_SKIP() << why;
    window_ = std::make_unique<GtkWebViewTestWindow>();
    server_ = std::make_unique<test::FakeAppServer>();
    // Pages are plain GETs (no request code): served by path.
    server_->answerWith("", [this](const test::FakeAppServer::Request& request) {
      using Answer = test::FakeAppServer::Answer;
      if (request.path == "/h5/introduce.html") return Answer::text(kBridgePage);
      if (request.path == "/h5/notes.html") return Answer::text(kPlainPage);
      // The content type is what makes this answer one the view cannot show.
      if (request.path == "/h5/archive.zip") return Answer::text("PK", "application/zip");
      return Answer::httpError(404);
    });
    heldServer_ = std::make_unique<test::FakeAppServer>();
    heldServer_->answerWith("", [this](const test::FakeAppServer::Request&) {
      held_.arrived();
      return test::FakeAppServer::Answer::text(kPlainPage);
    });
    // In points: 64 + 504 = 568 and 320 wide, which at scale 2 is the lower part of the 640 by
    // 1136 window.
    web_ = std::dynamic_pointer_cast<desktop::GtkWebView>(WebView::create(ui::Rect::make(0, 64, 320, 504)));
    ASSERT_NE(web_, nullptr);
    web_->setDelegate(&host_);
    window_->screen->addSubview(web_);
  }

  void TearDown() override {
    // First, because a handler still waiting in arrived() would hold up the end of heldServer_.
    held_.letAllGo();
    if (web_ != nullptr) web_->removeFromSuperview();
    web_.reset();
    heldServer_.reset();
    server_.reset();
    window_.reset();
  }

  std::string page(const std::string& path) const { return server_->baseUrl() + path; }

  // The engine has handled everything the page sent before: a script's answer comes back after it.
  std::string roundTrip(const std::string& script) {
    std::optional<std::string> answer;
    // The error is ignored here: a script that throws gives an empty answer, as undefined does.
    web_->evaluateJavaScript(script, [&](const std::string& result, const WebError*) { answer = result; });
    EXPECT_TRUE(GtkWebViewTestWindow::pumpUntil([&] { return answer.has_value(); }));
    return answer.value_or("");
  }

  // Declared before heldServer_ and so destroyed after it, since that server's handler uses it.
  // The view likewise gets a plain pointer to host_.
  HeldPages held_;
  Host host_;
  std::unique_ptr<GtkWebViewTestWindow> window_;
  std::unique_ptr<test::FakeAppServer> server_;
  std::unique_ptr<test::FakeAppServer> heldServer_;
  std::shared_ptr<desktop::GtkWebView> web_;
};

TEST_F(GtkWebViewTest, BridgeNavigationOfAServerPageIsRefusedWithItsFullAddress) {
  const std::string url = page("/h5/introduce.html");
  const std::string bridge = "objc://onCopyClick/%7B%22content%22%3A%22abc%22%7D";
  web_->loadRequest(url, {{"Referer", "zorvi"}});
  // Waits for both entries because their order is left open; only the first two calls are compared
  // in sequence below.
  ASSERT_TRUE(GtkWebViewTestWindow::pumpUntil([&] { return host_.has("finish " + url) && host_.has("should link " + bridge); }))
      << testing::PrintToString(host_.calls);
  EXPECT_EQ(std::vector<std::string>(host_.calls.begin(), host_.calls.begin() + 2),
            (std::vector<std::string>{"should other " + url, "start " + url}));
  // The header went with the request.
  ASSERT_EQ(server_->requests().size(), 1u);
  EXPECT_EQ(server_->requests().front().header("Referer"), "zorvi");

  // Refused: the page stays, nothing starts or fails.
  EXPECT_EQ(roundTrip("location.href"), url);
  EXPECT_EQ(roundTrip("document.title"), "游戏介绍");
  EXPECT_EQ(web_->request().url, url);
  EXPECT_FALSE(web_->isLoading());
  // The four are should and start for the page, its finish, and should for the link. Counted after
  // the round trips, so a late start or failure would have been logged by now.
  EXPECT_EQ(host_.calls.size(), 4u) << testing::PrintToString(host_.calls);
  EXPECT_TRUE(host_.failures.empty());
}

TEST_F(GtkWebViewTest, ScriptAnswersArriveThroughTheCompletion) {
  const std::string url = page("/h5/notes.html");
  web_->loadRequest(url);
  ASSERT_TRUE(GtkWebViewTestWindow::pumpUntil([&] { return host_.has("finish " + url); }));

  struct Case {
    std::string script;
    std::string answer;
    bool fails;
  };
  // Answers come as text: a number has no decimals, and undefined and null both give an empty
  // string, which the caller cannot tell from a real empty one.
  const std::vector<Case> cases = {
      {"6 * 7", "42", false},
      {"document.title", "说明", false},
      {"({a: 1}).a + 'x'", "1x", false},
      // One CSS pixel is one point: the page is as wide as the view.
      {"window.innerWidth", "320", false},
      {"undefined", "", false},
      {"null", "", false},
      {"throw new Error('boom')", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    bool called = false;
    // A value no script returns, so an empty answer is told apart from one never written.
    std::string answer = "unset";
    std::optional<WebError> error;
    web_->evaluateJavaScript(c.script, [&](const std::string& result, const WebError* failure) {
      called = true;
      answer = result;
      if (failure != nullptr) error = *failure;
    });
    // The completion must not run before evaluateJavaScript returns, even for a constant
    // expression.
    EXPECT_FALSE(called) << "answered inside the call";
    ASSERT_TRUE(GtkWebViewTestWindow::pumpUntil([&] { return called; }));
    EXPECT_EQ(answer, c.answer);
    EXPECT_EQ(error.has_value(), c.fails);
    if (error) {
      EXPECT_EQ(error->code, WebError::kScriptFailed);
      EXPECT_NE(error->description.find("boom"), std::string::npos) << error->description;
    }
  }
  // The synchronous form waits for the same answer, also inside the engine's own call.
  EXPECT_EQ(web_->stringByEvaluatingJavaScriptFromString("6 * 7"), "42");
  struct TitleReader : ui::WebViewDelegate {
    std::optional<std::string> title;
    // Asks for the title while the engine is still inside its finish callback, so the wait for the
    // answer is nested in that call.
    void webViewDidFinishLoad(WebView& view) override {
      title = view.stringByEvaluatingJavaScriptFromString("document.title");
    }
  } reader;
  web_->setDelegate(&reader);
  web_->loadRequest(page("/h5/introduce.html"));
  ASSERT_TRUE(GtkWebViewTestWindow::pumpUntil([&] { return reader.title.has_value(); }));
  EXPECT_EQ(*reader.title, "游戏介绍");
  web_->setDelegate(&host_);

  // A view that goes before its answer never calls back.
  bool lateCall = false;
  web_->evaluateJavaScript("1 + 1", [&](const std::string&, const WebError*) { lateCall = true; });
  // The superview lets go first, so that the reset below drops the view while its answer is still
  // due.
  web_->removeFromSuperview();
  web_.reset();
  auto other = WebView::create(ui::Rect::make(0, 0, 320, 100));
  std::optional<std::string> answer;
  // The second view's answer marks the time: while the loop runs until it arrives, the first
  // view's completion has its chance to be called.
  other->evaluateJavaScript("2 + 2", [&](const std::string& result, const WebError*) { answer = result; });
  ASSERT_TRUE(GtkWebViewTestWindow::pumpUntil([&] { return answer.has_value(); }));
  EXPECT_EQ(*answer, "4");
  EXPECT_FALSE(lateCall);
}

TEST_F(GtkWebViewTest, StoppedAndSupersededLoadsFailAsCancelled) {
  const std::string held = heldServer_->baseUrl() + "/h5/held.html";
  web_->loadRequest(held);
  // Both conditions matter: the request has reached the server and the start is logged, so the
  // stop hits a load truly under way.
  ASSERT_TRUE(GtkWebViewTestWindow::pumpUntil([&] { return held_.arrivals() == 1 && host_.has("start " + held); }));
  EXPECT_TRUE(web_->isLoading());
  web_->stopLoading();
  ASSERT_TRUE(GtkWebViewTestWindow::pumpUntil([&] { return !host_.failures.empty(); }));
  EXPECT_EQ(host_.failures.front(), (WebError{WebError::kCancelled, "已取消", held}));
  EXPECT_FALSE(web_->isLoading());
  // Frees arrival 1 only. The next held request is number 2 and still waits, as letGo_ is now 1.
  held_.letOneGo();

  // A newer load takes the place of one under way.
  host_.calls.clear();
  host_.failures.clear();
  web_->loadRequest(held);
  ASSERT_TRUE(GtkWebViewTestWindow::pumpUntil([&] { return held_.arrivals() == 2 && host_.has("start " + held); }));
  const std::string notes = page("/h5/notes.html");
  web_->loadRequest(notes);
  ASSERT_TRUE(GtkWebViewTestWindow::pumpUntil([&] { return host_.has("finish " + notes); }))
      << testing::PrintToString(host_.calls);
  // The delegate is asked about the new page before the old load is cancelled, and the old failure
  // is reported before the new start.
  EXPECT_EQ(host_.calls, (std::vector<std::string>{"should other " + held, "start " + held, "should other " + notes,
                                                   "fail -999 " + held, "start " + notes, "finish " + notes}));
  // A stopped load never finishes, even when its answer comes later.
  held_.letAllGo();
  // Both pages carry this title, so it does not show which one is loaded; the round trip gives the
  // released answer time to arrive, and the log's last entry decides.
  EXPECT_EQ(roundTrip("document.title"), "说明");
  EXPECT_EQ(host_.calls.back(), "finish " + notes);
}

TEST_F(GtkWebViewTest, UnreachableServerFailsWithTheConnectionCode) {
  // A loopback port nobody listens on: taken and closed again.
  auto closed = std::make_unique<test::FakeAppServer>();
  // The address is taken while the server still has its port.
  const std::string url = closed->baseUrl() + "/h5/gone.html";
  closed.reset();
  web_->loadRequest(url);
  ASSERT_TRUE(GtkWebViewTestWindow::pumpUntil([&] { return !host_.failures.empty(); }));
  EXPECT_EQ(host_.failures.front().code, WebError::kCannotConnectToHost);
  EXPECT_EQ(host_.failures.front().url, url);
  EXPECT_FALSE(host_.has("finish " + url));
}

TEST_F(GtkWebViewTest, AnAnswerThePageCannotShowIsDroppedAsCancelled) {
  const std::string url = page("/h5/archive.zip");
  web_->loadRequest(url);
  ASSERT_TRUE(GtkWebViewTestWindow::pumpUntil([&] { return !host_.failures.empty(); }));
  // The same code as after stopLoading, though nothing here stopped the load; a delegate cannot
  // tell the two apart by code.
  EXPECT_EQ(host_.failures.front().code, WebError::kCancelled);
  EXPECT_EQ(host_.failures.front().url, url);
  EXPECT_FALSE(host_.has("finish " + url));
}

}  // namespace

}  // namespace gtk_web_view_test
