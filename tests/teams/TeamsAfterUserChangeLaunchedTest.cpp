// One demo user signs out of the launched program and the other signs in on the same home: the
// teams the first one looked at are shown to the second as the second's own, never as the
// first one left them in memory.

#include <string>

#include <gtest/gtest.h>

#include "app/GameCommon.h"
#include "chat/screen/KKChatController.h"
#include "serving/AccountBook.h"
#include "serving/StandInAppServer.h"
#include "serving/StandInServers.h"
#include "support/app/AppServerCall.h"
#include "support/app/LaunchedApp.h"
#include "support/app/SignOutRoute.h"
#include "ui/Label.h"

namespace teams_after_user_change_launched_test {

namespace {

using test::LaunchedApp;

// 晨风's team of game 1, and 夜雨's character of that game.
constexpr const char* kTeam = "周末排位来人，上分为主";
constexpr const char* kNightRainOfGameOne = "c1004";

std::string titled(int members) { return "[" + std::to_string(members) + "/5]" + kTeam; }

// The room of 晨风's team, as the game's team list names it to the user of the token.
std::string teamRoom(LaunchedApp& app, const std::string& token) {
  const auto teams = test::callAppServer(app.servers().app().baseUrl(), "264",
                                         {{"gameid", "1"}, {"firstResult", "0"}, {"maxSize", "20"}}, token);
  if (!teams.ok) return "";
  for (const auto& team : teams.entity)
    if (GameCommon::fieldText(team, "description") == kTeam) return GameCommon::fieldText(team, "roomId");
  return "";
}

// 晨风 sees his team of two on his messages tab and signs out; 夜雨 joins the team from a device
// of her own meanwhile, then signs in here. Her row and her team chat count the three.
TEST(TeamsAfterUserChangeLaunchedTest, TheNextUserSeesTheTeamAsItIsNotAsTheFirstOneSawIt) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(app.selectTab(3));
  ASSERT_TRUE(app.waitForRow(titled(2))) << ::testing::PrintToString(LaunchedApp::visibleTexts());
  ASSERT_TRUE(test::signOut(app));

  const std::string token = app.servers().accounts().issueToken(test::demoUserB().userId);
  const std::string roomId = teamRoom(app, token);
  ASSERT_FALSE(roomId.empty());
  const auto joined = test::callAppServer(app.servers().app().baseUrl(), "267",
                                          {{"gameid", "1"}, {"roomId", roomId}, {"characterId", kNightRainOfGameOne}},
                                          token);
  ASSERT_TRUE(joined.ok) << joined.error.dump();

  ASSERT_TRUE(app.signInThroughTheScreens(test::demoUserB()));
  app.closeActivityPopUp();
  ASSERT_TRUE(app.selectTab(3));
  EXPECT_TRUE(app.waitForRow(titled(3))) << ::testing::PrintToString(LaunchedApp::visibleTexts());
  EXPECT_FALSE(LaunchedApp::showsText(titled(2))) << "her row counts the team 晨风 saw";
  ASSERT_TRUE(app.tapText(titled(3)));
  auto* chat = app.frontmostAs<KKChatController>();
  ASSERT_NE(chat, nullptr) << "her team's row opened no team chat";
  EXPECT_TRUE(app.waitUntil([&] { return chat->titleLabel()->text() == titled(3); }))
      << "her team chat is titled " << chat->titleLabel()->text();
  EXPECT_FALSE(chat->teamUsershipType) << "her team chat takes her for its captain";
}

}  // namespace

}  // namespace teams_after_user_change_launched_test
