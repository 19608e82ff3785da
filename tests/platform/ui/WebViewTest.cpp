/*
 * Runs a scripted web view through loads, failures, cancellation, vetoes, history, scripts and
 * progress reports without a network. Pages are registered by address, and a load asks the
 * delegate first, then starts, then finishes or fails as the test clock advances. A logging
 * delegate turns these calls into text, so a test can compare both their order and their content.
 * Asynchronous script answers wait for the main run loop instead of the clock.
 */
#include "ui/ScriptedWebView.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/Clock.h"
#include "base/RunLoop.h"
#include "support/TestEnvironment.h"
#include "ui/Image.h"
#include "ui/ScrollView.h"
#include "ui/WebViewProgress.h"

namespace web_view_test {

namespace {

using ui::ScriptedWebPage;
using ui::ScriptedWebView;
using ui::WebError;
using ui::WebRequest;
using ui::WebView;
using ui::WebViewNavigationType;

// The switch has no default, so a compiler can warn about an enumerator left out. The final return
// covers values outside the listed ones.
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

// Logs the delegate calls as text; refuses addresses containing `veto`.
struct Host : ui::WebViewDelegate {
  std::vector<std::string> calls;
  std::string veto = "objc://";
  // The call is logged before the decision, so refused navigations appear in the list too. The
  // veto text is matched anywhere in the address, not just at its start.
  bool shouldStartLoadWithRequest(WebView&, const WebRequest& request, WebViewNavigationType type) override {
    calls.push_back("should " + typeName(type) + " " + request.url);
    return request.url.find(veto) == std::string::npos;
  }
  // The address is read from the view at the time of the call, so the log also shows that the view
  // has already switched to the new request when the load starts.
  void webViewDidStartLoad(WebView& view) override { calls.push_back("start " + view.request().url); }
  void webViewDidFinishLoad(WebView& view) override { calls.push_back("finish " + view.request().url); }
  void didFailLoadWithError(WebView&, const WebError& error) override {
    calls.push_back("fail " + std::to_string(error.code) + " " + error.url);
  }
};

struct Fixture {
  std::shared_ptr<ScriptedWebView> web = std::make_shared<ScriptedWebView>(ui::Rect::make(0, 0, 320, 504));
  Host host;
  Fixture() {
    web->setDelegate(&host);
    web->setPage("https://a.example/1", {.html = "<p>one</p>", .title = "第一页"});
    web->setPage("https://a.example/2", {.html = "<p>two</p>", .title = "第二页",
                                         .scriptAnswers = {{"window.innerWidth", "320"}}});
    web->setPage("https://a.example/3", {.html = "<p>three</p>", .title = "第三页"});
    web->setPage("https://a.example/down", {.failure = WebError{-1009, "似乎已断开与互联网的连接。", {}}});
  }
  // One second is well beyond a scripted load, which the first test sees end within 0.4 seconds.
  void settle() { test::clock().advance(1); }
};

TEST(WebViewTest, LoadsStartThenFinishOrFailOnTheClock) {
  Fixture f;
  f.web->loadRequest("https://a.example/1", {{"Referer", "zorvi"}});
  EXPECT_TRUE(f.web->isLoading());
  EXPECT_EQ(f.web->request().headers.at("Referer"), "zorvi");
  // Both entries exist before the clock has moved, so the question to the delegate and the start
  // happen inside loadRequest itself.
  EXPECT_EQ(f.host.calls, (std::vector<std::string>{"should other https://a.example/1", "start https://a.example/1"}));
  test::clock().advance(0.2);
  EXPECT_TRUE(f.web->isLoading());
  EXPECT_GT(f.web->estimatedProgress(), ScriptedWebView::kInitialProgress);
  EXPECT_LT(f.web->estimatedProgress(), 1);
  test::clock().advance(0.2);
  EXPECT_FALSE(f.web->isLoading());
  EXPECT_EQ(f.web->estimatedProgress(), 1);
  EXPECT_EQ(f.host.calls.back(), "finish https://a.example/1");
  EXPECT_EQ(f.web->title(), "第一页");
  // No answer was scripted for this expression on the page. It comes from the page's title.
  EXPECT_EQ(f.web->stringByEvaluatingJavaScriptFromString("document.title"), "第一页");

  f.host.calls.clear();
  f.web->loadRequest("https://a.example/down");
  f.settle();
  EXPECT_EQ(f.host.calls, (std::vector<std::string>{"should other https://a.example/down", "start https://a.example/down",
                                                   "fail -1009 https://a.example/down"}));
  // A failed load leaves the page and the history as they were.
  EXPECT_EQ(f.web->title(), "第一页");
  EXPECT_FALSE(f.web->canGoBack());

  f.host.calls.clear();
  f.web->setFailsUnknownPages(true);
  // The content is passed in with the call, so it loads even though unknown addresses now fail.
  // The title is taken from the markup.
  f.web->loadHTMLString("<html><title>本地</title></html>", "");
  f.settle();
  EXPECT_EQ(f.host.calls.back(), "finish about:blank");
  EXPECT_EQ(f.web->title(), "本地");
}

TEST(WebViewTest, StoppedAndSupersededLoadsFailWithTheCancelledCode) {
  Fixture f;
  f.web->loadRequest("https://a.example/1");
  test::clock().advance(0.1);
  f.web->stopLoading();
  EXPECT_FALSE(f.web->isLoading());
  // Letting the time run on proves that the stopped load does not finish later. The index of -1
  // below means that no page has entered the history.
  f.settle();
  EXPECT_EQ(f.host.calls.back(), "fail -999 https://a.example/1");
  EXPECT_EQ(f.web->historyIndex(), -1);

  f.host.calls.clear();
  f.web->loadRequest("https://a.example/1");
  test::clock().advance(0.1);
  f.web->loadRequest("https://a.example/2");
  f.settle();
  // The new load is put to the delegate before the old one is cancelled, which is what lets a veto
  // leave a running load alone. The old one then fails with -999 before the new one starts.
  EXPECT_EQ(f.host.calls, (std::vector<std::string>{
                              "should other https://a.example/1", "start https://a.example/1",
                              "should other https://a.example/2", "fail -999 https://a.example/1",
                              "start https://a.example/2", "finish https://a.example/2"}));
  // A page joins the history when its load finishes, so the superseded first address leaves no
  // entry.
  EXPECT_EQ(f.web->historyURLs(), std::vector<std::string>{"https://a.example/2"});
  f.host.calls.clear();
  f.web->stopLoading();  // nothing loading: nothing to tell
  EXPECT_TRUE(f.host.calls.empty());
}

TEST(WebViewTest, TheHostsVetoStopsANavigationOfThePage) {
  Fixture f;
  f.web->loadRequest("https://a.example/1");
  f.settle();
  f.host.calls.clear();
  struct Case {
    std::string url;
    bool link;  // a link, else a form
    bool loads;
  };
  const std::vector<Case> cases = {
      {"objc://onLableItemClick/%7B%7D", true, false},
      {"https://a.example/2", true, true},
      {"objc://onShareClick", false, false},
      {"https://a.example/3", false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    f.host.calls.clear();
    // Kept from before the navigation, since a refused one must leave the view on this address.
    // Cases build on each other: after the second case loads page 2, the third must still show
    // page 2.
    const std::string shown = f.web->request().url;
    const bool started = c.link ? f.web->clickLink(c.url) : f.web->submitForm(c.url);
    EXPECT_EQ(started, c.loads);
    EXPECT_EQ(f.host.calls.front(), std::string("should ") + (c.link ? "link " : "form ") + c.url);
    f.settle();
    // An allowed navigation logs should, start and finish. A refused one stops after the question.
    EXPECT_EQ(f.host.calls.size(), c.loads ? 3u : 1u);
    EXPECT_EQ(f.web->request().url, c.loads ? c.url : shown);
  }
  // A veto while a load runs leaves that load alone.
  f.web->loadRequest("https://a.example/1");
  f.web->clickLink("objc://onShareClick");
  f.settle();
  EXPECT_EQ(f.host.calls.back(), "finish https://a.example/1");
}

TEST(WebViewTest, BackAndForwardWalkTheHistoryAndANewLinkDropsTheForwardPart) {
  Fixture f;
  f.web->loadRequest("https://a.example/1");
  f.settle();
  f.web->clickLink("https://a.example/2");
  f.settle();
  f.web->clickLink("https://a.example/3");
  f.settle();
  EXPECT_TRUE(f.web->canGoBack());
  EXPECT_FALSE(f.web->canGoForward());

  f.host.calls.clear();
  f.web->goBack();
  // Each step has to settle before the next, so that the second goBack leaves from page 2 and
  // reaches page 1 rather than replacing the first step.
  f.settle();
  f.web->goBack();
  f.settle();
  EXPECT_EQ(f.host.calls.front(), "should backForward https://a.example/2");
  EXPECT_EQ(f.web->title(), "第一页");
  EXPECT_FALSE(f.web->canGoBack());
  EXPECT_TRUE(f.web->canGoForward());
  f.web->goBack();  // nothing behind
  EXPECT_FALSE(f.web->isLoading());

  f.web->goForward();
  f.settle();
  EXPECT_EQ(f.web->title(), "第二页");
  f.host.calls.clear();
  f.web->reload();
  f.settle();
  EXPECT_EQ(f.host.calls.front(), "should reload https://a.example/2");
  // Going back, going forward and reloading move within the list or stay in place; none of them
  // adds or drops an entry.
  EXPECT_EQ(f.web->historyURLs().size(), 3u);

  // The view stands on the second of three entries. The new link cuts off page 3 behind it and
  // appends page 1, so the list has three entries again and an address may occur twice.
  f.web->clickLink("https://a.example/1");
  f.settle();
  EXPECT_EQ(f.web->historyURLs(),
            (std::vector<std::string>{"https://a.example/1", "https://a.example/2", "https://a.example/1"}));
  EXPECT_FALSE(f.web->canGoForward());
}

TEST(WebViewTest, AScriptedPageIsPicturedPlainlyAtTheViewsSize) {
  Fixture f;
  f.web->setPage("https://a.example/dark", {.html = "<body><p>██████████████████████</p></body>"});
  f.web->loadRequest("https://a.example/dark");
  f.settle();
  auto shot = f.web->snapshot();
  ASSERT_NE(shot, nullptr);
  EXPECT_EQ(shot->size(), (ui::Size{320, 504}));
  // White around the text, the text's ink near the top left.
  const ui::Color corner = shot->pixelColor(300, 480);
  // (300, 480) is close to the lower right corner of the 320x504 picture, well away from the text.
  EXPECT_NEAR(corner.red, 1, 0.01);
  double darkest = 1;
  // Scans one row and keeps the darkest red value, so the check does not depend on where exactly a
  // glyph begins or on gaps between glyphs.
  for (int x = 8; x < 120; ++x) darkest = std::min(darkest, shot->pixelColor(x, 16).red);
  EXPECT_LT(darkest, 0.5);
}

TEST(WebViewTest, ScriptsAnswerPerPageAndAreRecorded) {
  Fixture f;
  // This answer belongs to the view as a whole, while page 2 carries its own for the same script.
  // The page's answer wins while it is shown, and page 1, which has none, falls back to "0".
  f.web->setScriptAnswer("window.innerWidth", "0");
  f.web->setScriptAnswer("window.pageYOffset", "12");
  f.web->loadRequest("https://a.example/2");
  f.settle();
  EXPECT_EQ(f.web->stringByEvaluatingJavaScriptFromString("window.innerWidth"), "320");  // the page's own
  EXPECT_EQ(f.web->stringByEvaluatingJavaScriptFromString("window.pageYOffset"), "12");
  EXPECT_EQ(f.web->stringByEvaluatingJavaScriptFromString("zorviShareSuccess();"), "");
  f.web->clickLink("https://a.example/1");
  f.settle();
  EXPECT_EQ(f.web->stringByEvaluatingJavaScriptFromString("window.innerWidth"), "0");
  // Scripts are recorded in the order they ran, with repeats, and whether or not an answer was
  // scripted for them.
  EXPECT_EQ(f.web->evaluatedScripts(),
            (std::vector<std::string>{"window.innerWidth", "window.pageYOffset", "zorviShareSuccess();",
                                      "window.innerWidth"}));
}

TEST(WebViewTest, AsynchronousScriptsAnswerOnTheNextTurnWhileTheViewLives) {
  Fixture f;
  f.web->loadRequest("https://a.example/2");
  f.settle();
  std::vector<std::string> answers;
  // A null error means success, and only then is the result kept. The list is captured by
  // reference, so it must outlive any answer still waiting in the run loop.
  auto record = [&](const std::string& result, const WebError* error) {
    answers.push_back(error != nullptr ? "error" : result);
  };
  f.web->evaluateJavaScript("window.innerWidth", record);
  f.web->evaluateJavaScript("document.title", record);
  EXPECT_TRUE(answers.empty());  // never inside the call
  base::RunLoop::main().runUntilIdle();
  EXPECT_EQ(answers, (std::vector<std::string>{"320", "第二页"}));
  EXPECT_EQ(f.web->evaluatedScripts(), (std::vector<std::string>{"window.innerWidth", "document.title"}));

  // A view that goes first never answers.
  answers.clear();
  f.web->evaluateJavaScript("window.innerWidth", record);
  // This releases the view with its answer still queued. The queued work must notice that the view
  // has gone instead of using it.
  f.web.reset();
  base::RunLoop::main().runUntilIdle();
  EXPECT_TRUE(answers.empty());
}

TEST(WebViewTest, ProgressTrackerPassesCallsOnAndReportsZeroRisingEstimatesAndOne) {
  Fixture f;
  ui::WebViewProgress tracker;
  std::vector<double> reports;
  // The tracker takes the delegate's place on the web view and forwards calls to the host, so both
  // the progress reports and the host's log can be checked from one load.
  tracker.setWebViewProxyDelegate(&f.host);
  tracker.setProgressBlock([&](double p) { reports.push_back(p); });
  f.web->setDelegate(&tracker);

  f.web->loadRequest("https://a.example/1");
  f.settle();
  ASSERT_GE(reports.size(), 3u);
  EXPECT_EQ(reports.front(), 0);
  EXPECT_EQ(reports.back(), 1);
  // Strictly rising also means that the same value is not reported twice within a load.
  for (size_t i = 1; i < reports.size(); ++i) EXPECT_GT(reports[i], reports[i - 1]);
  EXPECT_EQ(f.host.calls.back(), "finish https://a.example/1");

  // A load replaced by another is no end; a vetoed link reports nothing.
  reports.clear();
  f.web->loadRequest("https://a.example/2");
  f.web->loadRequest("https://a.example/3");
  // The second request has already cancelled the first at this point. That cancellation reaches
  // the delegate as a failure, but must not be reported as 1, or the bar would end while a load is
  // still running. After settling there is exactly one 1, from the load that finished.
  EXPECT_EQ(std::count(reports.begin(), reports.end(), 1.0), 0);
  f.settle();
  EXPECT_EQ(std::count(reports.begin(), reports.end(), 1.0), 1);
  reports.clear();
  EXPECT_FALSE(f.web->clickLink("objc://onShareClick"));
  EXPECT_TRUE(reports.empty());

  // A failure ends the bar too.
  f.web->loadRequest("https://a.example/down");
  f.settle();
  // A real failure differs from a replaced load: nothing follows it, so it has to report 1 or the
  // bar would stay unfinished.
  EXPECT_EQ(reports.back(), 1);
  EXPECT_EQ(tracker.progress(), 1);
}

TEST(WebViewTest, TheFactoryMakesTheInstalledEngine) {
  auto plain = WebView::create(ui::Rect::make(0, 0, 100, 100));
  // With no factory set by this test, the scripted engine is already what create returns.
  EXPECT_NE(std::dynamic_pointer_cast<ScriptedWebView>(plain), nullptr);
  EXPECT_EQ(plain->scrollView()->frame(), ui::Rect::make(0, 0, 100, 100));
  int made = 0;
  WebView::setFactory([&](const ui::Rect& frame) {
    ++made;
    return std::make_shared<ScriptedWebView>(frame);
  });
  WebView::create({});
  EXPECT_EQ(made, 1);
  // The factory is static state that outlasts this test, and the one set above holds a reference
  // to the local counter. It has to be replaced before that counter goes out of scope.
  WebView::setFactory({});
}

}  // namespace

}  // namespace web_view_test
