// A search for players in the program launched on the stand-ins: the result page reads
// "查询结果(N)" and offers "上拉加载更多" under its list only while the server has more to give.

#include <gtest/gtest.h>

#include <string>

#include "discover/search/SearchResultViewController.h"
#include "support/app/LaunchedApp.h"
#include "ui/Label.h"
#include "ui/LoadMoreFooterView.h"
#include "ui/TableView.h"

namespace empty_search_launched_test {

namespace {

using test::LaunchedApp;

SearchResultViewController* searchFromAddFriends(LaunchedApp& app, const std::string& text,
                                                 const std::string& title) {
  if (!app.selectTab(4) || !app.tapText("添加好友") || !app.tapText("ZorviID/Zorvi昵称/手机号") || !app.type(text) ||
      !app.pressReturn())
    return nullptr;
  SearchResultViewController* results = nullptr;
  app.waitUntil([&] {
    results = app.frontmostAs<SearchResultViewController>();
    return results && results->m_titleLabel()->text() == title;
  });
  return results && results->m_titleLabel()->text() == title ? results : nullptr;
}

TEST(EmptySearchLaunchedTest, NobodyFoundShowsNoLoadMoreFooter) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  app.closeActivityPopUp();
  ASSERT_TRUE(searchFromAddFriends(app, "谁也不叫这个名字", "查询结果(0)"));
  EXPECT_FALSE(LaunchedApp::showsText("上拉加载更多"));
}

// One match is the whole answer: there is nothing more to load under it.
TEST(EmptySearchLaunchedTest, EveryMatchShownOffersNoMorePages) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  app.closeActivityPopUp();
  auto* results = searchFromAddFriends(app, "夜雨", "查询结果(1)");
  ASSERT_TRUE(results);
  auto table = results->m_myTableView();
  ASSERT_TRUE(table);
  EXPECT_EQ(table->numberOfRows(0), 1);
  EXPECT_TRUE(LaunchedApp::showsText("夜雨"));
  EXPECT_FALSE(LaunchedApp::showsText("上拉加载更多"));
  auto* footer = dynamic_cast<ui::LoadMoreFooterView*>(table->tableFooterView().get());
  ASSERT_TRUE(footer);
  EXPECT_FALSE(LaunchedApp::isVisible(*footer) && footer->state() == ui::LoadMoreState::Normal);
}

}  // namespace

}  // namespace empty_search_launched_test
