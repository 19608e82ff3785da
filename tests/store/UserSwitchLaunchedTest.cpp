// One demo user signs out and the other signs in on the same home: the messages tab and the store
// are the second one's own, and the first one's conversations come back with him.

#include <string>

#include <gtest/gtest.h>

#include "app/GameCommon.h"
#include "messages/MessageView.h"
#include "store/DataStoreManager.h"
#include "support/app/LaunchedApp.h"
#include "support/app/SignOutRoute.h"
#include "ui/Screen.h"

namespace user_switch_launched_test {

namespace {

using test::LaunchedApp;
using test::signOut;

constexpr const char* kToChenFeng = "晨风，我是北辰，周末一起开黑吗？";
constexpr const char* kToYeYu = "夜雨，我是北辰，周末一起开黑吗？";

// The row may lie below the list's first screen (the demo team rooms' rows come first): the
// list is turned down to its end while the row is looked for.
bool listShows(LaunchedApp& app, const char* text) {
  return app.waitUntil([&] {
    app.wait(MessageView::kRefreshInterval);
    if (LaunchedApp::showsText(text)) return true;
    app.wheel(ui::Point{160, 300}, 0, 2000);
    return LaunchedApp::showsText(text);
  });
}

bool storeHolds(const std::string& text) {
  for (const auto& row : DataStoreManager::qAllThumbMessagesWithType("1"))
    if (GameCommon::fieldText(row, "msgContent") == text) return true;
  return false;
}

}  // namespace

TEST(UserSwitchLaunchedTest, TheNextUserOnTheHomeSeesHisOwnConversationsOnly) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(app.selectTab(3));
  ASSERT_TRUE(listShows(app, kToChenFeng));

  ASSERT_TRUE(signOut(app));
  ASSERT_TRUE(app.signInThroughTheScreens(test::demoUserB()));
  app.closeActivityPopUp();
  ASSERT_TRUE(app.selectTab(3));
  EXPECT_TRUE(listShows(app, kToYeYu)) << ::testing::PrintToString(LaunchedApp::visibleTexts());
  EXPECT_FALSE(LaunchedApp::showsText(kToChenFeng));
  EXPECT_FALSE(storeHolds(kToChenFeng));

  ASSERT_TRUE(signOut(app));
  ASSERT_TRUE(app.signInThroughTheScreens(test::demoUserA()));
  app.closeActivityPopUp();
  ASSERT_TRUE(app.selectTab(3));
  app.wait(MessageView::kRefreshInterval);
  EXPECT_TRUE(storeHolds(kToChenFeng)) << "his conversations did not come back with him";
  EXPECT_FALSE(storeHolds(kToYeYu));
  EXPECT_FALSE(LaunchedApp::showsText(kToYeYu));
}

}  // namespace user_switch_launched_test
