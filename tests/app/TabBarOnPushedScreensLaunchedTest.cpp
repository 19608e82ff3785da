// The five-tab bar in the program launched on the stand-ins: a screen pushed on a tab keeps the
// bar off itself however it comes back on screen, also when a flow elsewhere selected another tab
// meanwhile and the user then taps his way back to the tab he left.

#include <string>

#include <gtest/gtest.h>

#include "app/Custom_tabbar.h"
#include "channels/ChannelListViewController.h"
#include "profile/MainPersonalViewController.h"
#include "profile/personal/PersonalMenuCell.h"
#include "profile/relations/FriendListViewController.h"
#include "support/app/LaunchedApp.h"
#include "support/ViewsOfKind.h"
#include "teams/create/ATeamChatCreateTeamViewTwo.h"
#include "teams/create/ATeamCreateTeamController.h"
#include "teams/create/ATeamSimpleTagView.h"
#include "teams/create/ATeamTagsView.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "widgets/MTextView.h"
#include "widgets/TextButton.h"

namespace tab_bar_on_pushed_screens_launched_test {

namespace {

using test::LaunchedApp;

using test::firstIn;

// Makes a team of game 2 through the first tab's 创建队伍; it is online for three minutes.
void createTeam(LaunchedApp& app, const std::string& declaration) {
  ASSERT_TRUE(app.selectTab(0));
  auto* channels = app.frontmostAs<ChannelListViewController>();
  ASSERT_NE(channels, nullptr);
  ASSERT_TRUE(app.tap(*channels->createButton()));
  auto* page = app.frontmostAs<ATeamCreateTeamController>();
  ASSERT_NE(page, nullptr) << "创建队伍 did not open";
  auto& form = *page->createView();
  ASSERT_TRUE(app.waitUntil([&] { return !form.ateamModelTagsView()->tags().empty(); }))
      << "the form shows no team types";
  ASSERT_TRUE(app.tap(*form.ateamModelTagsView()->tags().front()));
  ASSERT_TRUE(app.tap(*form.msgTextView()->textView()));
  ASSERT_TRUE(app.type(declaration));
  ASSERT_TRUE(app.tap(*form.teamBtn()));
  app.wait(ATeamCreateTeamController::kAfterCreateSeconds);
  ASSERT_NE(app.frontmostAs<ChannelListViewController>(), nullptr) << "the form stayed";
}

bool barShows(LaunchedApp& app) {
  // The bar slides in and out over a fifth of a second.
  app.wait(0.5);
  return LaunchedApp::isVisible(*app.tabBar().tabBarView());
}

// 晨风 has the friends list of his own tab open when his team's online time ends; going online
// from the tip's alert takes him to the first tab, whose root shows the bar. Tapping the own tab
// again brings back the friends list without the bar over its last rows; back on the tab's root
// the bar is there again.
TEST(TabBarOnPushedScreensLaunchedTest, APushedScreenATabSelectedElsewhereLeftComesBackWithoutTheBar) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  createTeam(app, "三分钟后下线");
  if (HasFatalFailure()) return;
  ASSERT_TRUE(barShows(app)) << "the first tab's root shows no bar";

  ASSERT_TRUE(app.selectTab(4));
  auto* own = app.frontmostAs<MainPersonalViewController>();
  ASSERT_NE(own, nullptr);
  auto* menu = firstIn<PersonalMenuCell>(*own->view());
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(app.tap(*menu->friendTb));
  ASSERT_NE(app.frontmostAs<FriendListViewController>(), nullptr) << "好友 opened no friends list";
  EXPECT_FALSE(barShows(app)) << "the bar shows over the friends list it was pushed under";

  app.wait(180);
  ASSERT_TRUE(app.waitUntil([] {
    return LaunchedApp::alert() != nullptr && LaunchedApp::alert()->title() == "队伍已下线";
  })) << "no offline tip came when the online time was over";
  ASSERT_TRUE(app.tapText("上线"));
  ASSERT_EQ(app.tabBar().selectedIndex(), 0) << "going online did not take him to the first tab";
  EXPECT_TRUE(barShows(app)) << "the first tab's root shows no bar";

  ASSERT_TRUE(app.selectTab(4));
  ASSERT_NE(app.frontmostAs<FriendListViewController>(), nullptr) << "the own tab lost its friends list";
  EXPECT_FALSE(barShows(app)) << "the bar shows over the friends list once its tab is selected again";

  ASSERT_TRUE(app.pressEscape());
  ASSERT_NE(app.frontmostAs<MainPersonalViewController>(), nullptr) << "back did not leave the friends list";
  EXPECT_TRUE(barShows(app)) << "the own tab's root shows no bar";
}

}  // namespace

}  // namespace tab_bar_on_pushed_screens_launched_test
