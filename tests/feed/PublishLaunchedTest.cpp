// Publishing a post of the friend circle in the program launched on the stand-ins, and where the
// author then meets it again.

#include <string>

#include <gtest/gtest.h>

#include "app/GameCommon.h"
#include "feed/compose/SendNewsViewController.h"
#include "store/DataStoreManager.h"
#include "support/app/LaunchedApp.h"
#include "ui/Screen.h"
#include "ui/TextView.h"

namespace publish_launched_test {

namespace {

using test::LaunchedApp;

constexpr ui::Point kBack{20, 42};

ui::Point topRight() { return ui::Point{ui::Screen::main().bounds().width() - 30, 42}; }

// 晨风 writes a post in his circle and publishes it; the program keeps it as his latest post (which
// his own page reads) and his personal settings name it on "我的动态", not the one before it.
TEST(PublishLaunchedTest, TheNewPostIsTheLatestOneOfTheAuthor) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(app.selectTab(4));
  ASSERT_TRUE(app.tapText("朋友圈"));
  app.tap(topRight());
  auto* composer = app.frontmostAs<SendNewsViewController>();
  ASSERT_NE(composer, nullptr) << ::testing::PrintToString(LaunchedApp::visibleTexts());
  ASSERT_TRUE(app.tap(*composer->dynamicTV()));
  constexpr const char* kWords = "今晚十点双排，来的扣1";
  ASSERT_TRUE(app.type(kWords));
  app.tap(topRight());  // 完成
  ASSERT_TRUE(app.waitUntil([&] { return app.frontmostAs<SendNewsViewController>() == nullptr; }))
      << "the post was not published";
  EXPECT_EQ(GameCommon::fieldText(DataStoreManager::queryLatestDynamic(app.user().userId), "msg"), kWords);
  // "发表成功" stands over the middle of the window for its second.
  app.wait(1.5);

  app.tap(kBack);
  app.tap(topRight());
  ASSERT_TRUE(LaunchedApp::showsText("我的动态")) << ::testing::PrintToString(LaunchedApp::visibleTexts());
  EXPECT_TRUE(LaunchedApp::showsText(kWords)) << ::testing::PrintToString(LaunchedApp::visibleTexts());
}

}  // namespace

}  // namespace publish_launched_test
