// The post page in the program's WebKitGTK view against a real page of the application server:
// once the page has loaded, a picture wider than the screen is fitted to the screen width and
// keeps its proportions, whether or not the page gave it a height; a picture of a post without a
// page, tapped in the page the post page writes itself, opens the picture browser.

#include <cmath>
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "app/AppDelegate.h"
#include "base/UserDefaults.h"
#include "feed/OnceDynamicViewController.h"
#include "io/Reachability.h"
#include "media/PictureBrowser.h"
#include "net/RequestTaskService.h"
#include "shell/GtkWebViewTestWindow.h"
#include "support/FakeAppServer.h"
#include "ui/Color.h"
#include "ui/Image.h"
#include "ui/Screen.h"
#include "ui/WebView.h"

namespace post_page_pictures_web_kit_test {

namespace {

using test::GtkWebViewTestWindow;
using Answer = test::FakeAppServer::Answer;
using Json = base::Json;

// Two pictures of 1000 × 400 pixels: one without size attributes, one that names only its width.
constexpr const char* kPage =
    "<html><head><title>长图</title></head><body style=\"margin:0\">"
    "<img id=\"bare\" src=\"/wide.png\"><br>"
    "<img id=\"sized\" src=\"/wide.png\" width=\"1000\">"
    "</body></html>";

class PostPagePicturesWebKitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    if (!GtkWebViewTestWindow::available(&why)) GTEST_SKIP() << why;
    window_ = std::make_unique<GtkWebViewTestWindow>();
    const std::string picture = ui::Image::solidColor(ui::Color::rgb255(30, 120, 200), {1000, 400}, 1)->pngData();
    server_.answerWith("", [picture](const test::FakeAppServer::Request& request) {
      if (request.path.rfind("/post/wide.html", 0) == 0) return Answer::text(kPage);
      if (request.path == "/wide.png") return Answer::text(picture, "image/png");
      return Answer::httpError(404);
    });
    setenv("ZORVI_APP_SERVER", server_.baseUrl().c_str(), 1);
    base::UserDefaults::standard().setString("MyToken", "tok-post");
    app_.reach = io::Reachability::reachabilityForInternetConnection();
    app_.reach->setStatusForTesting(io::NetworkStatus::ReachableViaWiFi);
    AppDelegate::setShared(&app_);
  }

  void TearDown() override {
    if (!window_) return;
    RequestTaskService::singleton().clearRequest("OnceDynamicViewController");
    if (page_) page_->view()->removeFromSuperview();
    page_.reset();
    window_.reset();
    base::UserDefaults::standard().removeObjectForKey("MyToken");
    AppDelegate::setShared(nullptr);
  }

  // Runs a script in the page; its answer comes back after everything the page ran before.
  std::string roundTrip(const std::string& script) {
    std::optional<std::string> answer;
    page_->mWebView()->evaluateJavaScript(script, [&](const std::string& result, const ui::WebError*) { answer = result; });
    EXPECT_TRUE(GtkWebViewTestWindow::pumpUntil([&] { return answer.has_value(); }));
    return answer.value_or("");
  }

  AppDelegate app_;
  test::FakeAppServer server_;
  std::unique_ptr<GtkWebViewTestWindow> window_;
  std::shared_ptr<OnceDynamicViewController> page_;
};

TEST_F(PostPagePicturesWebKitTest, WidePicturesAreFittedToTheScreenAndKeepTheirProportions) {
  server_.answer("187", Answer::entity(Json{{"id", "501"},
                                            {"urlLink", server_.baseUrl() + "/post/wide.html"},
                                            {"title", "长图"},
                                            {"msg", ""},
                                            {"createDate", "1700000000000"},
                                            {"user", {{"userid", "30003"}, {"nickname", "Ann"}, {"img", ""}}}}));
  page_ = std::make_shared<OnceDynamicViewController>();
  page_->setMessageid("501");
  page_->loadViewIfNeeded();
  window_->screen->addSubview(page_->view());
  ASSERT_TRUE(GtkWebViewTestWindow::pumpUntil([&] {
    return server_.requests("").size() >= 1 && !page_->mWebView()->isLoading() &&
           page_->mWebView()->request().url.find("/post/wide.html") != std::string::npos;
  }));
  // The fitting script ran at the end of the load; this answer comes after it.
  const double maxwidth = std::floor(ui::Screen::main().size().width - 10);
  const double fitted = std::round(400 * maxwidth / 1000);
  for (const char* id : {"bare", "sized"}) {
    SCOPED_TRACE(id);
    const std::string picture = std::string("document.getElementById('") + id + "')";
    EXPECT_EQ(std::stod(roundTrip(picture + ".width")), maxwidth);
    EXPECT_NEAR(std::stod(roundTrip(picture + ".height")), fitted, 1);
  }
}

TEST_F(PostPagePicturesWebKitTest, APictureTappedInAPlainPostOpensThePictureBrowser) {
  server_.answer("187", Answer::entity(Json{{"id", "502"},
                                            {"urlLink", ""},
                                            {"title", ""},
                                            {"msg", "看图"},
                                            {"img", "p1,"},
                                            {"createDate", "1700000000000"},
                                            {"user", {{"userid", "30003"}, {"nickname", "Ann"}, {"img", ""}}}}));
  page_ = std::make_shared<OnceDynamicViewController>();
  page_->setMessageid("502");
  page_->loadViewIfNeeded();
  window_->screen->addSubview(page_->view());
  // The post has come and the page written from it has loaded.
  ASSERT_TRUE(GtkWebViewTestWindow::pumpUntil(
      [&] { return !page_->dataDic().empty() && !page_->mWebView()->isLoading(); }));
  ASSERT_EQ(roundTrip("document.images.length"), "1");
  auto browserShows = [&] {
    for (const auto& view : window_->screen->subviews())
      if (dynamic_cast<PictureBrowser*>(view.get()) != nullptr) return true;
    return false;
  };
  ASSERT_FALSE(browserShows());
  // The picture's own click handler is in place once the load has ended; a click on it is a tap.
  roundTrip("document.images[0].click(); 'clicked'");
  EXPECT_TRUE(GtkWebViewTestWindow::pumpUntil(browserShows, std::chrono::milliseconds(3000)))
      << "the tapped picture opened no browser";
}

}  // namespace

}  // namespace post_page_pictures_web_kit_test
