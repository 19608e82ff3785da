// One demo user signs out of the launched program and the other signs in on the same home, then
// the first comes back: the liked-friends switch of 朋友圈 shows each user his own state while
// the circle's page is still on its way (the page brings the server's state and keeps it).

#include <string>

#include <gtest/gtest.h>

#include "feed/CircleHeadViewController.h"
#include "feed/circle/FriendCircleTopView.h"
#include "support/app/LateAnswers.h"
#include "support/app/LaunchedApp.h"
#include "support/app/SignOutRoute.h"
#include "ui/Button.h"
#include "ui/NavigationController.h"

namespace circle_switch_after_user_change_launched_test {

namespace {

using test::LaunchedApp;

bool changeUser(LaunchedApp& app, const test::DemoUser& next) {
  if (!test::signOut(app) || !app.signInThroughTheScreens(next)) return false;
  app.closeActivityPopUp();
  return true;
}

CircleHeadViewController* openCircle(LaunchedApp& app) {
  if (!app.selectTab(4) || !app.tapText("朋友圈")) return nullptr;
  return app.frontmostAs<CircleHeadViewController>();
}

ui::Button& switchOf(CircleHeadViewController& circle) { return *circle.friendCircleTopView()->friendZanBtn; }

void backToTheTabs(LaunchedApp& app, CircleHeadViewController& circle) {
  circle.navigationController()->popToRootViewController(false);
  app.settle();
}

}  // namespace

TEST(CircleSwitchAfterUserChangeLaunchedTest, EachUserSeesHisOwnSwitchBeforeTheCirclesPageComes) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  test::LateAnswers pages(app.servers(), "324");

  // 晨风's circle: the server holds his switch as the first page asks it, "1" (selected).
  CircleHeadViewController* circle = openCircle(app);
  ASSERT_NE(circle, nullptr) << ::testing::PrintToString(LaunchedApp::visibleTexts());
  ASSERT_TRUE(app.waitUntil([&] { return switchOf(*circle).isSelected(); })) << "晨风's switch never showed";
  backToTheTabs(app, *circle);

  // 夜雨 has kept nothing of the circle yet: until her page comes, her switch is not selected.
  ASSERT_TRUE(changeUser(app, test::demoUserB()));
  pages.holdFor(test::demoUserB().userId);
  circle = openCircle(app);
  ASSERT_NE(circle, nullptr) << ::testing::PrintToString(LaunchedApp::visibleTexts());
  ASSERT_EQ(pages.held(), 1) << "her circle asked no page";
  EXPECT_FALSE(switchOf(*circle).isSelected()) << "夜雨 was shown 晨风's switch";
  app.wait(test::LateAnswers::kHold);
  ASSERT_EQ(pages.waiting(), 0) << "her page never came";
  ASSERT_TRUE(app.waitUntil([&] { return switchOf(*circle).isSelected(); })) << "her page's switch never showed";

  // She turns it off: the server holds "2" for her, and her page says so.
  pages.holdFor("");
  ASSERT_TRUE(app.tap(switchOf(*circle)));
  ASSERT_TRUE(app.waitUntil([&] { return !switchOf(*circle).isSelected(); })) << "her switch did not turn";
  backToTheTabs(app, *circle);

  // 晨风 is back: his own switch shows while his page is on its way.
  ASSERT_TRUE(changeUser(app, test::demoUserA()));
  pages.holdFor(test::demoUserA().userId);
  circle = openCircle(app);
  ASSERT_NE(circle, nullptr) << ::testing::PrintToString(LaunchedApp::visibleTexts());
  ASSERT_EQ(pages.held(), 1) << "his circle asked no page";
  EXPECT_TRUE(switchOf(*circle).isSelected()) << "晨风 was shown 夜雨's switch";
  app.wait(test::LateAnswers::kHold);
  EXPECT_TRUE(app.waitUntil([&] { return switchOf(*circle).isSelected(); }));
}

}  // namespace circle_switch_after_user_change_launched_test
