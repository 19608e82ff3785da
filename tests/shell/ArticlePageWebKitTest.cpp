// The article page in the program's WebKitGTK view against the stand-ins' own article page: the
// page's 订阅公众号 subscribes the reader at the server before it tells the program, so the
// account's detail screen that opens after "订阅成功" shows him subscribed.

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "accounts/ChannelViewController.h"
#include "accounts/RSSChannelDetailsViewController.h"
#include "app/AppDelegate.h"
#include "base/UserDefaults.h"
#include "io/Reachability.h"
#include "net/RequestTaskService.h"
#include "serving/AccountBook.h"
#include "serving/CloudStorage.h"
#include "serving/ServingStore.h"
#include "serving/StandInAppServer.h"
#include "serving/StandInServers.h"
#include "shell/GtkWebViewTestWindow.h"
#include "ui/Button.h"
#include "ui/NavigationController.h"
#include "ui/WebView.h"

namespace article_page_web_kit_test {

namespace {

namespace fs = std::filesystem;
using test::GtkWebViewTestWindow;

// An article of 峡谷情报站 (pa2001), an account 晨风 (10001) does not start subscribed to.
constexpr const char* kArticle = "pi2002";
constexpr const char* kAccount = "pa2001";
constexpr const char* kReader = "10001";

class ArticlePageWebKitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    if (!GtkWebViewTestWindow::available(&why)) GTEST_SKIP() << why;
    std::string pattern = (fs::temp_directory_path() / "zorvi-article-page-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    stateFolder_ = pattern;
    serving::StandInServers::Options options;
    options.stateFolder = stateFolder_;
    servers_ = std::make_unique<serving::StandInServers>(std::move(options));
    setenv("ZORVI_APP_SERVER", servers_->app().baseUrl().c_str(), 1);
    setenv("ZORVI_CLOUD_DOWNLOAD_URL", servers_->cloud().downloadUrl().c_str(), 1);
    base::UserDefaults::standard().setString("MyUserId", kReader);
    base::UserDefaults::standard().setString("MyToken", servers_->accounts().issueToken(kReader));
    app_.reach = io::Reachability::reachabilityForInternetConnection();
    app_.reach->setStatusForTesting(io::NetworkStatus::ReachableViaWiFi);
    AppDelegate::setShared(&app_);
    window_ = std::make_unique<GtkWebViewTestWindow>();
  }

  void TearDown() override {
    if (!window_) return;
    RequestTaskService::singleton().clearRequest("RSSChannelDetailsViewController");
    RequestTaskService::singleton().clearRequest("ChannelViewController");
    if (navigation_) navigation_->view()->removeFromSuperview();
    navigation_.reset();
    window_.reset();
    base::UserDefaults::standard().removeObjectForKey("MyToken");
    base::UserDefaults::standard().removeObjectForKey("MyUserId");
    AppDelegate::setShared(nullptr);
    servers_.reset();
    std::error_code ignored;
    fs::remove_all(stateFolder_, ignored);
  }

  bool subscribed() {
    bool found = false;
    servers_->store().read([&](serving::ServingStore::Work& work) {
      found = !work.rows("SELECT 1 FROM public_subscriptions WHERE userid = ? AND account_id = ?", {kReader, kAccount})
                   .empty();
    });
    return found;
  }

  // The article's page pushed on a navigation of its own, once its page has loaded; nullptr when
  // it never did.
  std::shared_ptr<RSSChannelDetailsViewController> openArticle() {
    navigation_ = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
    window_->screen->addSubview(navigation_->view());
    auto page = std::make_shared<RSSChannelDetailsViewController>();
    page->setDetailMsgId(kArticle);
    navigation_->pushViewController(page, false);
    const bool loaded = GtkWebViewTestWindow::pumpUntil([&] {
      return page->contentWebView() && !page->contentWebView()->isLoading() &&
             page->contentWebView()->request().url.find(kArticle) != std::string::npos;
    });
    return loaded ? page : nullptr;
  }

  // Runs a script in the page; its answer comes back after everything the page ran before.
  std::string roundTrip(ui::WebView& webView, const std::string& script) {
    std::optional<std::string> answer;
    webView.evaluateJavaScript(script, [&](const std::string& result, const ui::WebError*) { answer = result; });
    EXPECT_TRUE(GtkWebViewTestWindow::pumpUntil([&] { return answer.has_value(); }));
    return answer.value_or("");
  }

  AppDelegate app_;
  fs::path stateFolder_;
  std::unique_ptr<serving::StandInServers> servers_;
  std::unique_ptr<GtkWebViewTestWindow> window_;
  std::shared_ptr<ui::NavigationController> navigation_;
};

TEST_F(ArticlePageWebKitTest, ThePagesSubscribeLinkSubscribesBeforeTheDetailScreenOpens) {
  ASSERT_FALSE(subscribed());
  const auto page = openArticle();
  ASSERT_NE(page, nullptr) << "the article's page never loaded";

  // The reader taps the page's own link, as its text names it.
  ASSERT_EQ(roundTrip(*page->contentWebView(),
                      "(function(){var links=document.getElementsByTagName('a');"
                      "for(var i=0;i<links.length;i++)if(links[i].textContent=='订阅公众号'){links[i].click();return 'tapped';}"
                      "return 'none';})()"),
            "tapped");
  ASSERT_TRUE(GtkWebViewTestWindow::pumpUntil(
      [&] { return dynamic_cast<ChannelViewController*>(navigation_->topViewController()) != nullptr; }))
      << "the link opened no detail screen";
  EXPECT_TRUE(subscribed()) << "\"订阅成功\" was shown, yet the server never subscribed the reader";
  auto* detail = dynamic_cast<ChannelViewController*>(navigation_->topViewController());
  EXPECT_TRUE(GtkWebViewTestWindow::pumpUntil(
      [&] {
        return detail->dingyueButton()->titleForState(ui::ControlState::Normal).value_or("") ==
               ChannelViewController::kEnter;
      },
      std::chrono::milliseconds(5000)))
      << "the detail screen shows " << detail->dingyueButton()->titleForState(ui::ControlState::Normal).value_or("");
}

// A reader already subscribed to the account reads one of its articles: the page says he is and
// offers no 订阅公众号.
TEST_F(ArticlePageWebKitTest, AnArticleOfAnAccountSubscribedToOffersNoSubscription) {
  servers_->store().write([&](serving::ServingStore::Work& work) {
    work.run("INSERT OR IGNORE INTO public_subscriptions (userid, account_id, info_state) VALUES (?, ?, '0')",
             {kReader, kAccount});
    return true;
  });
  const auto page = openArticle();
  ASSERT_NE(page, nullptr) << "the article's page never loaded";
  EXPECT_EQ(roundTrip(*page->contentWebView(),
                      "(function(){var links=document.getElementsByTagName('a'),texts=[];"
                      "for(var i=0;i<links.length;i++)texts.push(links[i].textContent);"
                      "var note=document.getElementById('subscribed');"
                      "return texts.join('|')+'/'+(note?note.textContent:'');})()"),
            "公众号详情/已订阅");
}

}  // namespace

}  // namespace article_page_web_kit_test
