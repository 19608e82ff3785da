// The web pages the program's menus open on the application server, in the program launched on
// the stand-ins as 晨风: the page the generic web screen loads is one the server has, not its
// "not found".

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "io/HttpClient.h"
#include "support/app/LaunchedApp.h"
#include "ui/WebView.h"
#include "web/OtherWebViewController.h"

namespace menu_web_pages_launched_test {

namespace {

using test::LaunchedApp;

struct Fetched {
  int status = 0;
  std::string body;
};

// The address as the web view asked for it, fetched from the server.
Fetched fetch(LaunchedApp& app, const std::string& address) {
  bool done = false;
  Fetched got;
  io::HttpClient client;
  client.setAcceptableContentTypes({});
  auto finish = [&](const io::HttpOperationRef& operation) {
    done = true;
    got.status = operation->statusCode();
    got.body = operation->responseString();
  };
  client.get(address, [&](const io::HttpOperationRef& operation, const base::Json&) { finish(operation); },
             [&](const io::HttpOperationRef& operation, const io::HttpError&) { finish(operation); });
  EXPECT_TRUE(app.waitUntil([&] { return done; })) << address;
  return got;
}

TEST(MenuWebPagesLaunchedTest, TheRecruitmentPageOfThePersonalSettingsIsOnTheServer) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(app.selectTab(4));
  // The settings button at the right of the top bar.
  app.tap(ui::Point{287, 42});
  ASSERT_TRUE(app.tapText("Zorvi招聘"));
  auto* page = app.frontmostAs<OtherWebViewController>();
  ASSERT_NE(page, nullptr) << ::testing::PrintToString(LaunchedApp::visibleTexts());
  ASSERT_TRUE(page->m_myWebView());
  const std::string address = page->m_myWebView()->request().url;
  ASSERT_NE(address.find("/releasemsg/message/3382"), std::string::npos) << address;
  const Fetched got = fetch(app, address);
  EXPECT_EQ(got.status, 200) << got.body;
  EXPECT_NE(got.body.find("Zorvi招聘"), std::string::npos) << got.body;
}

}  // namespace

}  // namespace menu_web_pages_launched_test
