// A judgement another player writes, as its target meets it in the program launched on the
// stand-ins: 晨风 judges 夜雨星辰 from his own program, and 夜雨, opening her pig from the gag
// wall, finds his words at the top of its judgements; without a network her pig says why it is
// missing and goes.

#include <string>

#include <gtest/gtest.h>

#include "app/GameCommon.h"
#include "judging/feed/OtherMPigView.h"
#include "judging/profile/OthersPigInfoViewController.h"
#include "support/app/LaunchedApp.h"
#include "support/app/OtherUser.h"
#include "ui/AlertView.h"
#include "ui/Screen.h"

namespace judged_by_a_friend_launched_test {

namespace {

using test::LaunchedApp;

TEST(JudgedByAFriendLaunchedTest, HerPigShowsTheJudgementHeJustWrote) {
  LaunchedApp::Options options;
  options.user = test::demoUserB();
  LaunchedApp app(options);
  ASSERT_TRUE(app.launched());
  app.closeActivityPopUp();

  constexpr const char* kWords = "打野从来不来上路，一直在刷野怪";
  const auto sent = app.other().call("404", {{"charactername", "夜雨星辰"},
                                             {"realm", "华东一区"},
                                             {"gameid", "2"},
                                             {"gid", "g30001"},
                                             {"content", kWords},
                                             {"img", ""},
                                             {"anonymous", "0"},
                                             {"fromCharacterName", "晨风追光"}});
  ASSERT_TRUE(sent.ok) << sent.error.dump();

  ASSERT_TRUE(app.selectTab(1));
  ASSERT_TRUE(app.tapText("吐槽墙"));
  const ui::Size screen = ui::Screen::main().bounds().size;
  app.tap(ui::Point{screen.width - 78, 42});
  auto* profile = app.frontmostAs<OthersPigInfoViewController>();
  ASSERT_NE(profile, nullptr);
  ASSERT_TRUE(app.waitUntil([&] {
    if (LaunchedApp::showsText(kWords)) return true;
    app.wait(0.5);
    return false;
  })) << "her pig does not show his judgement: " << ::testing::PrintToString(LaunchedApp::visibleTexts());
  EXPECT_TRUE(LaunchedApp::showsText("我的猪形象"));
  const auto& rows = profile->pigView()->m_dataArray();
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(GameCommon::fieldText(*rows.front(), "msg"), kWords);
}

// Without a network her pig cannot be had: the alert says so, and its button leaves the screen.
TEST(JudgedByAFriendLaunchedTest, APigThatCannotBeHadSaysSoAndLeaves) {
  LaunchedApp::Options options;
  options.user = test::demoUserB();
  LaunchedApp app(options);
  ASSERT_TRUE(app.launched());
  app.closeActivityPopUp();
  ASSERT_TRUE(app.selectTab(1));
  ASSERT_TRUE(app.tapText("吐槽墙"));
  auto* wall = app.frontmost();
  app.networkGoes();
  const ui::Size screen = ui::Screen::main().bounds().size;
  app.tap(ui::Point{screen.width - 78, 42});
  ASSERT_NE(app.frontmostAs<OthersPigInfoViewController>(), nullptr);
  ASSERT_TRUE(app.waitUntil([] { return LaunchedApp::alert() != nullptr; }))
      << ::testing::PrintToString(LaunchedApp::visibleTexts());
  EXPECT_EQ(LaunchedApp::alert()->message(), "猪皮太厚遮挡了网络信号请检查网络");
  ASSERT_TRUE(app.tapText("确定"));
  EXPECT_EQ(app.frontmost(), wall) << "the pig's screen stays without its pig";
  app.networkReturns();
}

}  // namespace

}  // namespace judged_by_a_friend_launched_test
