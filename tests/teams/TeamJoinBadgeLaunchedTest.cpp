// A team joined through its page, in the program launched on the stand-ins as 晨风: back on the
// first tab, the team's row carries the member's badge, as the list's next answer gives it, and
// not a row without any mark, as if he were not in it.

#include "TeamOfGameTwo.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "app/GameCommon.h"
#include "base/Json.h"
#include "base/NotificationCenter.h"
#include "channels/ChannelListViewController.h"
#include "chat/screen/KKChatController.h"
#include "support/app/LaunchedApp.h"
#include "support/app/OtherUser.h"
#include "teams/BaseItemCell.h"
#include "teams/TeamView.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/TableView.h"

namespace team_join_badge_launched_test {

namespace {

using test::LaunchedApp;

// The row of the list showing the team of that declaration, as it is drawn now.
std::shared_ptr<BaseItemCell> rowCell(TeamView& list, const std::string& declaration) {
  const auto& rows = list.dataArray();
  for (size_t i = 0; i < rows.size(); ++i) {
    if (GameCommon::fieldText(rows[i], "description") != declaration) continue;
    list.layoutIfNeeded();
    return std::dynamic_pointer_cast<BaseItemCell>(
        list.m_myTabelView()->cellForRow(ui::IndexPath{0, static_cast<int64_t>(i)}));
  }
  return nullptr;
}

TEST(TeamJoinBadgeLaunchedTest, ATeamJoinedFromItsPageShowsTheMembersBadgeOnItsRow) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  // 夜雨 makes a team of game 2; 晨风 finds it on the first tab and joins it from its page.
  const std::string declaration = "来个打野一起上分";
  ASSERT_TRUE(team_of_game_two::madeByTheOtherUser(app, declaration));
  ASSERT_TRUE(app.selectTab(0));
  auto* channels = app.frontmostAs<ChannelListViewController>();
  ASSERT_NE(channels, nullptr);
  TeamView& list = *channels->teamView();
  app.drag({187, 200}, {187, 460});
  ASSERT_TRUE(app.waitUntil([&] { return LaunchedApp::showsText(declaration); }))
      << ::testing::PrintToString(LaunchedApp::visibleTexts());
  {
    auto before = rowCell(list, declaration);
    ASSERT_NE(before, nullptr);
    ASSERT_TRUE(before->rankImage()->isHidden()) << "the row of a team he is not in has a badge";
  }
  ASSERT_TRUE(app.tapText(declaration));
  ASSERT_TRUE(app.waitUntil([] { return LaunchedApp::showsText("加入队伍"); }))
      << ::testing::PrintToString(LaunchedApp::visibleTexts());
  // The row as the list leaves it once the page has stored the join and told the list of it
  // (whether the list's own answer, asked for as the chat room was entered, came before or comes
  // later: before it, as seen on a device, nothing marks the row again).
  auto& center = base::NotificationCenter::defaultCenter();
  std::string rankOnceStored = "not told";
  const auto told = center.addObserver("updateRoomState", [&](const base::Notification&) {
    for (const auto& row : list.dataArray())
      if (GameCommon::fieldText(row, "description") == declaration)
        rankOnceStored = GameCommon::fieldText(row, "myRank");
  });
  ASSERT_TRUE(app.tapText("加入队伍"));
  ASSERT_TRUE(app.waitUntil([&] { return app.frontmostAs<KKChatController>() != nullptr; }))
      << "joining opened no team chat: " << ::testing::PrintToString(LaunchedApp::visibleTexts());
  center.removeObserver(told);
  EXPECT_EQ(rankOnceStored, "2") << "the join leaves the team's row without the member's badge";

  // Out of the team's chat, back on the list.
  ASSERT_TRUE(app.pressEscape());
  ASSERT_TRUE(app.waitUntil([&] { return app.frontmostAs<ChannelListViewController>() != nullptr; }));
  const auto badged = [&] {
    auto row = rowCell(list, declaration);
    return row && !row->rankImage()->isHidden() &&
           row->rankImage()->image() == ui::Image::named("m_team_players_icon_2");
  };
  EXPECT_TRUE(app.waitUntil(badged)) << "the joined team's row shows no member's badge (myRank "
                                     << [&] {
                                          for (const auto& row : list.dataArray())
                                            if (GameCommon::fieldText(row, "description") == declaration)
                                              return GameCommon::fieldText(row, "myRank");
                                          return std::string("no row");
                                        }()
                                     << ")";
}

}  // namespace

}  // namespace team_join_badge_launched_test
