// A judgement another player writes, as its target meets it in the program launched on the
// stand-ins: 晨风 judges 夜雨星辰 from his own program, and 夜雨, opening her pig from the gag
// wall, finds his words at the top of its judgements, under his character's name.

#include <string>

#include <gtest/gtest.h>

#include "app/GameCommon.h"
#include "judging/feed/OtherMPigView.h"
#include "judging/profile/OthersPigInfoViewController.h"
#include "support/app/LaunchedApp.h"
#include "support/app/OtherUser.h"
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

}  // namespace

}  // namespace judged_by_a_friend_launched_test
