// The page of a post that carries a web page, as 晨风 opens it in the program launched on the
// stand-ins: from the link card of 青柠's guide on the topic page 上分日记, whose body is the
// guide's page of the application server with its commands.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/GameCommon.h"
#include "feed/CircleHeadViewController.h"
#include "feed/OnceDynamicViewController.h"
#include "feed/TopicInfoListController.h"
#include "feed/cells/CircleHeadCell.h"
#include "io/HttpClient.h"
#include "profile/page/NewUserInfoController.h"
#include "support/app/LaunchedApp.h"
#include "support/ViewsOfKind.h"
#include "ui/Button.h"
#include "ui/ScriptedWebView.h"
#include "ui/TableView.h"

namespace post_page_launched_test {

namespace {

using test::LaunchedApp;
using Json = base::Json;

using test::collect;

std::string fetched(LaunchedApp& app, const std::string& address) {
  bool done = false;
  std::string html;
  io::HttpClient client;
  client.setAcceptableContentTypes({});
  auto finish = [&](const io::HttpOperationRef& operation) {
    done = true;
    if (operation->statusCode() == 200) html = operation->responseString();
  };
  client.get(address, [&](const io::HttpOperationRef& operation, const Json&) { finish(operation); },
             [&](const io::HttpOperationRef& operation, const io::HttpError&) { finish(operation); });
  EXPECT_TRUE(app.waitUntil([&] { return done; })) << address;
  return html;
}

// The post page of the first post with a link card on the topic page's 最新 list, and its author.
OnceDynamicViewController* openLinkedPost(LaunchedApp& app, std::string& author) {
  if (!app.selectTab(4) || !app.tapText("朋友圈")) return nullptr;
  app.settle();
  auto* circle = app.frontmostAs<CircleHeadViewController>();
  if (circle == nullptr) return nullptr;
  TopicInfoListController* topic = nullptr;
  for (int turn = 0; turn < 20 && topic == nullptr; ++turn) {
    std::vector<CircleHeadCell*> rows;
    collect(*circle->view(), rows);
    for (auto* row : rows) {
      if (topic != nullptr || !LaunchedApp::isVisible(*row->topicTitleBtn) || !app.tap(*row->topicTitleBtn)) continue;
      app.settle();
      topic = app.frontmostAs<TopicInfoListController>();
    }
    if (topic == nullptr) app.wheel(ui::Point{160, 400}, 0, 150);
  }
  if (topic == nullptr || !app.tapText("最新")) return nullptr;
  for (int turn = 0; turn < 20; ++turn) {
    std::vector<CircleHeadCell*> cells;
    collect(*topic->m_myTableView(), cells);
    for (auto* cell : cells) {
      const auto index = static_cast<size_t>(cell->tag() - 100);
      if (index >= topic->m_dataArray().size() || !LaunchedApp::isVisible(*cell->shareView)) continue;
      author = GameCommon::fieldText((*topic->m_dataArray()[index])["user"], "userid");
      if (!app.tap(*cell->shareView)) return nullptr;
      app.settle();
      return app.frontmostAs<OnceDynamicViewController>();
    }
    app.wheel(ui::Point{160, 400}, 0, 150);
  }
  return nullptr;
}

// The guide's page links to its author's page: 作者主页 opens 青柠's page, the guide's author.
TEST(PostPageLaunchedTest, TheAuthorLinkOfAPostsPageOpensItsAuthorsPage) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  std::string author;
  auto* post = openLinkedPost(app, author);
  ASSERT_NE(post, nullptr);
  ASSERT_FALSE(author.empty());
  app.wait(1);  // the page's load
  auto& page = dynamic_cast<ui::ScriptedWebView&>(*post->mWebView());
  const std::string html = fetched(app, page.request().url);
  const size_t at = html.find("objc://onClickUserListener/");
  ASSERT_NE(at, std::string::npos) << html;
  // The page keeps the command to itself: nothing loads.
  EXPECT_FALSE(page.clickLink(html.substr(at, html.find('"', at) - at)));
  app.settle();
  auto* user = app.frontmostAs<NewUserInfoController>();
  ASSERT_NE(user, nullptr) << "作者主页 opened no user page";
  EXPECT_EQ(user->userId(), author);
}

}  // namespace

}  // namespace post_page_launched_test
