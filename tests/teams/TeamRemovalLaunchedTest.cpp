// A member whose captain removes him while he has the team's chat open, in the program launched
// on the stand-ins: the chat stops taking his messages at once (its send answers that he
// is no longer in the team, and nothing reaches the team), and opened again it stays closed.
// The captain is the other demo user: 晨风 takes 夜雨 into his team of game 1, and 夜雨 makes one
// of game 2 that 晨风 joins through its page.

#include "TeamOfGameTwo.h"

#include <string>

#include <gtest/gtest.h>

#include "app/GameCommon.h"
#include "base/Json.h"
#include "base/NotificationCenter.h"
#include "channels/ChannelListViewController.h"
#include "chat/screen/KKChatController.h"
#include "serving/StandInAppServer.h"
#include "serving/StandInServers.h"
#include "support/app/AppServerCall.h"
#include "support/app/LaunchedApp.h"
#include "support/app/OtherUser.h"
#include "ui/AlertView.h"
#include "ui/Geometry.h"

namespace team_removal_launched_test {

namespace {

using test::LaunchedApp;

constexpr const char* kOutOfTheTeam = "对不起，您已经不在该组队里";

// The signed-in user's member id in the team, as its captain's team page lists it.
std::string memberIdOf(LaunchedApp& app, const std::string& gameId, const std::string& roomId,
                       const std::string& captainToken) {
  const auto info = test::callAppServer(app.servers().app().baseUrl(), "266",
                                        {{"roomId", roomId}, {"gameid", gameId}}, captainToken);
  if (!info.ok) return "";
  for (const auto& member : info.entity["memberList"])
    if (GameCommon::fieldText(member, "userid") == app.user().userId)
      return GameCommon::fieldText(member, "memberId");
  return "";
}

// With the team chat open and in front, the captain removes the user; then he types a line and
// sends it.
void removedWithTheChatOpen(LaunchedApp& app, const std::string& gameId, const std::string& captainToken) {
  auto* room = app.frontmostAs<KKChatController>();
  ASSERT_NE(room, nullptr) << "no team chat open";
  const std::string roomId = room->roomId;
    const std::string memberId = memberIdOf(app, gameId, roomId, captainToken);
  ASSERT_FALSE(memberId.empty()) << "the user is no member of the team";
  // Sending works while he is in it.
  ASSERT_TRUE(app.tap(*room->textView));
  ASSERT_TRUE(app.type("我在"));
  ASSERT_TRUE(app.pressReturn());
  ASSERT_EQ(LaunchedApp::alert(), nullptr) << LaunchedApp::alert()->message();

  // The program has taken in the line of his removal once it announces it.
  bool toldOfTheRemoval = false;
  auto& center = base::NotificationCenter::defaultCenter();
  const auto token = center.addObserver("newMessageReceived", [&](const base::Notification& note) {
    const auto payload = base::parseJson(GameCommon::fieldText(note.userInfo, "payload"));
    toldOfTheRemoval = toldOfTheRemoval || (payload && GameCommon::fieldText(*payload, "type") == "teamKickType" &&
                                            GameCommon::fieldText(*payload, "userid") == app.user().userId);
  });
  const auto removed = test::callAppServer(app.servers().app().baseUrl(), "268",
                                           {{"roomId", roomId}, {"gameid", gameId}, {"memberId", memberId}},
                                           captainToken);
  ASSERT_TRUE(removed.ok) << removed.error.dump();
  const bool told = app.waitUntil([&] { return toldOfTheRemoval; });
  center.removeObserver(token);
  ASSERT_TRUE(told) << "the removal never reached the program";
  ASSERT_EQ(app.frontmostAs<KKChatController>(), room);
  EXPECT_TRUE(room->isOut()) << "the open chat still counts him in the team";

  ASSERT_TRUE(app.tap(*room->textView));
  ASSERT_TRUE(app.type("还能发吗"));
  ASSERT_TRUE(app.pressReturn());
  ASSERT_NE(LaunchedApp::alert(), nullptr) << "the removed member's line was taken";
  EXPECT_EQ(LaunchedApp::alert()->message(), kOutOfTheTeam);
  for (const auto& line : room->messages)
    EXPECT_NE(GameCommon::fieldText(*line, "msg"), "还能发吗") << "the refused line shows in the chat";
}

TEST(TeamRemovalLaunchedTest, RemovedByTheCaptainOfAGameOneTeamWhileInItsChat) {
  LaunchedApp::Options options;
  options.user = test::demoUserB();
  LaunchedApp app(options);
  ASSERT_TRUE(app.launched());
  // 晨风 takes 夜雨 in: 夜雨's application to his game-1 team waits for him.
  const auto teams = app.other().call("264", {{"gameid", "1"}, {"firstResult", "0"}, {"maxSize", "20"}});
  ASSERT_TRUE(teams.ok) << teams.error.dump();
  std::string roomId;
  for (const auto& team : teams.entity)
    if (GameCommon::fieldText(team, "description") == "周末排位来人，上分为主")
      roomId = GameCommon::fieldText(team, "roomId");
  ASSERT_FALSE(roomId.empty());
  const auto agreed =
      app.other().call("288", {{"gameid", "1"}, {"userid", test::demoUserB().userId}, {"roomId", roomId}});
  ASSERT_TRUE(agreed.ok) << agreed.error.dump();

  // 夜雨 opens the team's chat from the game-1 team list of the discovery tab.
  ASSERT_TRUE(app.selectTab(1));
  app.tap(ui::Point{40, 42});
  ASSERT_TRUE(app.tapText("夜雨法师"));
  ASSERT_TRUE(app.tapText("组队"));
  ASSERT_TRUE(app.waitUntil([] { return LaunchedApp::showsText("周末排位来人，上分为主"); }));
  ASSERT_TRUE(app.tapText("周末排位来人，上分为主"));
  ASSERT_NE(app.frontmostAs<KKChatController>(), nullptr) << "his team's row opened no team chat";

  removedWithTheChatOpen(app, "1", app.other().token());
}

// In game 2 the team the user joined through its page is his current one (kept for his team bar):
// the removal reaches him as the line of his removal, not as the end of a team he never had.
TEST(TeamRemovalLaunchedTest, RemovedFromHisCurrentTeamOfGameTwoWhileInItsChat) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  // 夜雨 makes a team of game 2; 晨风 finds it on the first tab and joins it from its page.
  const std::string declaration = "双排来个辅助";
  ASSERT_TRUE(team_of_game_two::madeAndListed(app, declaration));
  ASSERT_TRUE(team_of_game_two::joinedFromItsPage(app, declaration));

  removedWithTheChatOpen(app, "2", app.other().token());
}

}  // namespace

}  // namespace team_removal_launched_test
