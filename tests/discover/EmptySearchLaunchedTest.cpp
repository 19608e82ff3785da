// A search for players that finds nobody, in the program launched on the stand-ins: the result
// page reads "查询结果(0)" and offers no "上拉加载更多" under its empty list.

#include <gtest/gtest.h>

#include "discover/search/SearchResultViewController.h"
#include "support/app/LaunchedApp.h"
#include "ui/Label.h"

namespace empty_search_launched_test {

namespace {

using test::LaunchedApp;

TEST(EmptySearchLaunchedTest, NobodyFoundShowsNoLoadMoreFooter) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  app.closeActivityPopUp();
  ASSERT_TRUE(app.selectTab(4));
  ASSERT_TRUE(app.tapText("添加好友"));
  ASSERT_TRUE(app.tapText("ZorviID/Zorvi昵称/手机号"));
  ASSERT_TRUE(app.type("谁也不叫这个名字"));
  ASSERT_TRUE(app.pressReturn());
  SearchResultViewController* results = nullptr;
  ASSERT_TRUE(app.waitUntil([&] {
    results = app.frontmostAs<SearchResultViewController>();
    return results && results->m_titleLabel()->text() == "查询结果(0)";
  }));
  EXPECT_FALSE(LaunchedApp::showsText("上拉加载更多"));
}

}  // namespace

}  // namespace empty_search_launched_test
