// 大家都在玩 of 周末开黑群, in the program launched on the stand-ins: each game's row and each
// player of the strip shows the game's own icon, the one the list of games gives it, not a
// player's head picture.

#include <string>

#include <gtest/gtest.h>

#include "../groups/WeekendGroupRoute.h"
#include "app/GameCommon.h"
#include "discover/PeopleArePlayingController.h"
#include "discover/playing/SrollCollecttionView.h"
#include "support/app/LaunchedApp.h"
#include "ui/Screen.h"

namespace playing_now_launched_test {

namespace {

using test::LaunchedApp;

TEST(PlayingNowLaunchedTest, GamesAndPlayersShowTheGamesOwnIcons) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  ASSERT_NE(weekend_group_route::openWeekendPage(app), nullptr);
  // The row of the members playing now, under the introduction.
  for (int turn = 0; turn < 5 && !LaunchedApp::showsText("群消息"); ++turn) app.wheel(ui::Point{160, 400}, 0, 200);
  app.tap(ui::Point{40, 450});
  auto* playing = app.frontmostAs<PeopleArePlayingController>();
  ASSERT_NE(playing, nullptr) << ::testing::PrintToString(LaunchedApp::visibleTexts());
  ASSERT_FALSE(playing->m_dataArray().empty());
  for (const auto& game : playing->m_dataArray()) {
    const std::string id = GameCommon::fieldText(game, "gameid");
    SCOPED_TRACE(GameCommon::fieldText(game, "name"));
    ASSERT_FALSE(GameCommon::isEmtity(id));
    EXPECT_EQ(GameCommon::fieldText(game, "img"), GameCommon::putoutgameIconWithGameId(id));
  }
  ASSERT_FALSE(playing->srollView()->m_dataArr().empty());
  for (const auto& player : playing->srollView()->m_dataArr()) {
    SCOPED_TRACE(GameCommon::fieldText(player, "nickname"));
    EXPECT_EQ(GameCommon::fieldText(player, "gameImg"),
              GameCommon::putoutgameIconWithGameId(GameCommon::fieldText(player, "gameid")));
  }
}

}  // namespace

}  // namespace playing_now_launched_test
