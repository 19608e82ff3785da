// The article channel 副本攻略资讯 in the program launched on the stand-ins as 晨风, reached from
// the channels tab as a person reaches it.

#include <gtest/gtest.h>

#include "channels/ZVForteStrategyController.h"
#include "support/app/LaunchedApp.h"

namespace channel_articles_launched_test {

namespace {

using test::LaunchedApp;

// The channels tab with 晨风's game-1 character chosen in the top bar's character menu.
bool openChannels(LaunchedApp& app) {
  if (!app.selectTab(0)) return false;
  app.tap(ui::Point{40, 42});
  if (!app.tapText("晨风剑客")) return false;
  if (LaunchedApp::showsText("确定")) app.tapText("确定");
  return true;
}

}  // namespace

// Opened without a network, the list says that it failed and that a tap loads it again; once
// the network is back, that tap brings the articles.
TEST(ChannelArticlesLaunchedTest, ATapOnTheFailedLoadAsksForTheArticlesAgain) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(openChannels(app));
  // The article channel lies among the further channels.
  app.wheel({160, 300}, 0, 150);
  app.networkGoes();
  ASSERT_TRUE(app.tapText("副本攻略资讯"));
  ASSERT_NE(app.frontmostAs<ZVForteStrategyController>(), nullptr);
  ASSERT_TRUE(app.waitUntil([] { return LaunchedApp::showsText("加载失败，轻触屏幕重新加载"); }));
  EXPECT_FALSE(LaunchedApp::showsText("新副本首领打法全解析"));

  app.networkReturns();
  ASSERT_TRUE(app.tapText("加载失败，轻触屏幕重新加载"));
  EXPECT_TRUE(app.waitUntil([] { return LaunchedApp::showsText("新副本首领打法全解析"); }))
      << "the tap loaded nothing; on screen: " << ::testing::PrintToString(LaunchedApp::visibleTexts());
  EXPECT_FALSE(LaunchedApp::showsText("加载失败，轻触屏幕重新加载"));
}

}  // namespace channel_articles_launched_test
