/*
 * Drives the generic web screen and the topic screen on a navigation stack, with a scripted web
 * view in place of a real page. The fixture sets the server address and the user's id and token
 * first, because the address a screen loads is built from them. Each screen test then pushes a
 * screen, lets the driver's clock run so the scripted load can finish, and reads the outcome from
 * the screen's views or the stack. The last test needs no screen: it puts the page queries
 * straight to a web view with prepared script answers.
 */
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/UserDefaults.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ProgressView.h"
#include "ui/Pasteboard.h"
#include "ui/ProgressHUD.h"
#include "ui/ScriptedWebView.h"
#include "ui/UiTestDriver.h"
#include "ui/Window.h"
#include "web/OtherWebViewController.h"
#include "web/TopicWebViewController.h"
#include "web/WebViewQueries.h"
#include "widgets/FriendlyLoadingView.h"

namespace plain_web_pages_test {

namespace {

// The port counts as part of the server's identity: the same host on 47013 is treated below as a
// foreign one.
constexpr const char* kServer = "http://127.0.0.1:47012";

class PlainWebPagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The last argument overwrites a value left in the environment by an earlier test.
    setenv("ZORVI_APP_SERVER", kServer, 1);
    base::UserDefaults::standard().setString("MyUserId", "10001");
    base::UserDefaults::standard().setString("MyToken", "tok-9");
    window_->setRootViewController(navigation_);
    window_->makeKeyAndVisible();
    driver_.finishTransitions();
  }

  // showTitle is text, not a flag: "1", "0" and "" give three different layouts. Link, title and
  // layout are set before the push, so they are in place when the screen comes up.
  std::shared_ptr<OtherWebViewController> openOther(const std::string& url, const std::string& showTitle = "1") {
    auto page = std::make_shared<OtherWebViewController>();
    page->setUrlLink(url);
    page->setTitletext("活动");
    page->setIsShowTitle(showTitle);
    navigation_->pushViewController(page, false);
    driver_.finishTransitions();
    return page;
  }
  // The cast is to a reference, so a view of another kind throws std::bad_cast instead of handing
  // back null.
  static ui::ScriptedWebView& web(const std::shared_ptr<ui::WebView>& view) {
    return dynamic_cast<ui::ScriptedWebView&>(*view);
  }

  std::shared_ptr<ui::Window> window_ = std::make_shared<ui::Window>();
  // The bare root controller gives a pushed screen something to go back to. Tests recognise a
  // closed screen by the stack's top no longer being it.
  std::shared_ptr<ui::NavigationController> navigation_ =
      std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
  ui::UiTestDriver driver_;
};

TEST_F(PlainWebPagesTest, TheGenericScreenAddsUserAndTokenToTheServersOwnPagesOnly) {
  struct Case {
    std::string url;
    std::string loaded;
  };
  const std::string page = std::string(kServer) + "/p";
  // The suffix begins with "&" in either form. An address without a query only gets a "?" put
  // before it, which is why "/p" becomes "/p?&userid=10001...".
  for (const Case& c : {Case{page + "?a=1", page + "?a=1&userid=10001&token=tok-9&from=ios"},
                        Case{page, page + "?&userid=10001&token=tok-9&from=ios"},
                        // Another host (a card or a banner may name any) gets neither.
                        Case{"http://other.example/p?a=1", "http://other.example/p?a=1"},
                        Case{"http://127.0.0.1:47013/p", "http://127.0.0.1:47013/p"}}) {
    SCOPED_TRACE(c.url);
    auto screen = openOther(c.url);
    EXPECT_EQ(screen->m_myWebView()->request().url, c.loaded);
  }
}

TEST_F(PlainWebPagesTest, TitleBarAndTopOfThePage) {
  struct Case {
    std::string showTitle;
    bool titled;
    bool underTop;
  };
  // "0" and "" both drop the title but differ in position: with "0" the page still starts below
  // the top bar's space, with "" it starts at 0.
  for (const Case& c : {Case{"1", true, true}, Case{"0", false, true}, Case{"", false, false}}) {
    SCOPED_TRACE(c.showTitle);
    auto screen = openOther(std::string(kServer) + "/p", c.showTitle);
    EXPECT_EQ(screen->baseTitleLabel != nullptr && screen->baseTitleLabel->text() == "活动", c.titled);
    // startX is used as a vertical offset here, compared with the frame's y.
    EXPECT_DOUBLE_EQ(screen->m_myWebView()->frame().y(), c.underTop ? screen->startX : 0);
  }
}

// The pages p, q and r take history positions 0, 1 and 2. Two back steps go from 2 to 0 with the
// screen still on top; the third finds no earlier page and closes the screen.
TEST_F(PlainWebPagesTest, BackWalksThePagesHistoryFirst) {
  auto screen = openOther(std::string(kServer) + "/p");
  driver_.wait(1);
  ASSERT_TRUE(web(screen->m_myWebView()).clickLink(std::string(kServer) + "/q"));
  driver_.wait(1);
  ASSERT_TRUE(web(screen->m_myWebView()).clickLink(std::string(kServer) + "/r"));
  driver_.wait(1);
  for (int back = 0; back < 2; ++back) {
    screen->backButtonClick(nullptr);
    driver_.wait(1);
    EXPECT_EQ(navigation_->topViewController(), screen.get());
  }
  EXPECT_EQ(web(screen->m_myWebView()).historyIndex(), 0);
  screen->backButtonClick(nullptr);
  driver_.finishTransitions();
  EXPECT_NE(navigation_->topViewController(), screen.get());
}

TEST_F(PlainWebPagesTest, CommandsOnTheGenericScreen) {
  auto screen = openOther(std::string(kServer) + "/p");
  driver_.wait(1);
  auto& view = web(screen->m_myWebView());
  // clickLink answers false when the screen takes the link as a command and true when the page
  // goes on to load it.
  EXPECT_FALSE(view.clickLink("objc://hiddenDynMenuViewAction"));
  EXPECT_EQ(navigation_->topViewController(), screen.get());
  // Emptied first, so that the "x" found afterwards can only come from this click.
  ui::Pasteboard::general().clear();
  // The argument is percent-encoded JSON, {"content":"x"}; just the value of content reaches the
  // pasteboard.
  EXPECT_FALSE(view.clickLink("objc://onCopyClick/%7B%22content%22%3A%22x%22%7D"));
  EXPECT_EQ(ui::Pasteboard::general().string(), "x");
  // The share command is not one of this screen's: it loads as any address.
  EXPECT_TRUE(view.clickLink(std::string(kServer) + "/s?objc://onShareClick"));
  driver_.wait(1);
  // This command closes the screen, so it has to come last.
  EXPECT_FALSE(view.clickLink("objc://onPageFinish"));
  driver_.finishTransitions();
  EXPECT_NE(navigation_->topViewController(), screen.get());
}

TEST_F(PlainWebPagesTest, ProgressBarFadesWithTheLoad) {
  auto screen = openOther(std::string(kServer) + "/p");
  EXPECT_DOUBLE_EQ(screen->progressView()->alpha(), 1);
  driver_.wait(2);
  EXPECT_DOUBLE_EQ(screen->progressView()->progress(), 1);
  EXPECT_DOUBLE_EQ(screen->progressView()->alpha(), 0);
}

TEST_F(PlainWebPagesTest, TheTopicPageReloadsAfterAFailure) {
  auto topic = std::make_shared<TopicWebViewController>();
  const std::string address = std::string(kServer) + "/topic?id=1";
  topic->setUrlLink(address);
  // Builds the view ahead of the push, so that the web view exists and can be given its scripted
  // page.
  topic->loadViewIfNeeded();
  web(topic->mWebView()).setPage(address, ui::ScriptedWebPage{.failure = ui::WebError{ui::WebError::kTimedOut, "", address}});
  navigation_->pushViewController(topic, false);
  driver_.finishTransitions();
  EXPECT_EQ(topic->baseTitleLabel->text(), "详情");
  EXPECT_TRUE(topic->friendlyLoadingView->isHidden());
  // The script still holds the failure, so this load fails too and brings up the retry view.
  topic->reloadWebView();
  driver_.wait(1);
  EXPECT_FALSE(topic->friendlyLoadingView->isHidden());
  EXPECT_EQ(topic->friendlyLoadingView->loadingLabel()->text(), "加载失败,\n轻触屏幕重新加载");
  // A cancelled load changes nothing.
  topic->didFailLoadWithError(*topic->mWebView(), ui::WebError{ui::WebError::kCancelled, "", address});
  EXPECT_EQ(topic->friendlyLoadingView->loadingLabel()->text(), "加载失败,\n轻触屏幕重新加载");
  // The same address now answers with a page, so the retry below can succeed.
  web(topic->mWebView()).setPage(address, ui::ScriptedWebPage{.html = "<p>t</p>"});
  topic->friendlyLoadingView->reloadButtonClicked();
  // Checked before the clock moves: the text changes in the click itself, not when the load ends.
  EXPECT_EQ(topic->friendlyLoadingView->loadingLabel()->text(), "正在加载中...");
  driver_.wait(1);
  EXPECT_TRUE(topic->friendlyLoadingView->isHidden());
  EXPECT_EQ(web(topic->mWebView()).html(), "<p>t</p>");
}

TEST_F(PlainWebPagesTest, TheTopicPageShowsItsLoadingOverlayOverThePageWhileItLoads) {
  auto topic = std::make_shared<TopicWebViewController>();
  const std::string address = std::string(kServer) + "/topic?id=2";
  topic->setUrlLink(address);
  topic->loadViewIfNeeded();
  // The one-second load is still running at the checks after 0.1 s and is over after the further 2
  // s.
  web(topic->mWebView()).setPage(address, ui::ScriptedWebPage{.html = "<p>t</p>", .loadTime = 1});
  navigation_->pushViewController(topic, false);
  driver_.finishTransitions();
  driver_.wait(0.1);
  ASSERT_TRUE(topic->hud);
  EXPECT_EQ(topic->hud->superview(), topic->view().get());
  EXPECT_TRUE(topic->hud->isShowing());
  EXPECT_FALSE(topic->hud->isHidden());
  EXPECT_EQ(topic->hud->labelText(), "加载中...");
  driver_.wait(2);
  EXPECT_FALSE(topic->hud->isShowing());
}

TEST_F(PlainWebPagesTest, WindowSizeAndScrollOffsetFromThePage) {
  auto view = std::make_shared<ui::ScriptedWebView>();
  view->setScriptAnswer("window.innerWidth", "375");
  // An empty answer reads as 0, so the expected size is 375 by 0.
  view->setScriptAnswer("window.innerHeight", "");
  view->setScriptAnswer("window.pageXOffset", "0");
  view->setScriptAnswer("window.pageYOffset", "120");
  EXPECT_EQ(WebViewQueries::windowSize(*view), (ui::Size{375, 0}));
  EXPECT_EQ(WebViewQueries::scrollOffset(*view), (ui::Point{0, 120}));
  // The whole list is compared, which also fixes the order and shows that each value is asked for
  // once.
  EXPECT_EQ(view->evaluatedScripts(), (std::vector<std::string>{"window.innerWidth", "window.innerHeight",
                                                                 "window.pageXOffset", "window.pageYOffset"}));
}

}  // namespace

}  // namespace plain_web_pages_test
