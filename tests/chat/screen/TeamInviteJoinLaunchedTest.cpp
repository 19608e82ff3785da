// A team's invitation card in a group's chat, tapped by a member who is in no team of his own, in
// the program launched on the stand-ins as 夜雨, whose current character plays game 2. "加入组队" on
// a game-2 team's card joins it and opens the team's chat over the group's; on a game-1 team's
// card the join goes with that game-2 character and is refused, with a reason that says so. A join
// that goes on while another screen lies over the chat shows its overlay only where it is seen.

#include <string>

#include <gtest/gtest.h>

#include "app/AppDelegate.h"
#include "app/GameCommon.h"
#include "base/Clock.h"
#include "base/UserDefaults.h"
#include "chat/screen/KKChatController.h"
#include "settings/FeedBackViewController.h"
#include "support/app/HeldAnswers.h"
#include "support/app/LaunchedApp.h"
#include "support/app/OtherUser.h"
#include "ui/ProgressHUD.h"

namespace team_invite_join_launched_test {

namespace {

using test::LaunchedApp;
using test::OtherUser;

constexpr const char* kWeekendGroupId = "500";

// Whether the team's members, as the server lists them, hold the user.
bool isMember(const base::Json& team, const std::string& userId) {
  if (!team.is_object() || !team.contains("memberList") || !team["memberList"].is_array()) return false;
  for (const auto& member : team["memberList"])
    if (GameCommon::fieldText(member, "userid") == userId) return true;
  return false;
}

// The room of the stand-ins' demo team of that game led by that user, as the team list gives it.
std::string roomLedBy(OtherUser& asker, const std::string& game, const std::string& leader) {
  const auto list = asker.call("264", {{"gameid", game}, {"firstResult", "0"}, {"maxSize", "20"}});
  if (!list.ok || !list.entity.is_array()) return "";
  for (const auto& team : list.entity) {
    const base::Json creator = team.value("createTeamUser", base::Json::object());
    if (creator.dump().find("\"userid\":\"" + leader + "\"") != std::string::npos)
      return GameCommon::fieldText(team, "roomId");
  }
  return "";
}

// 晨风 posts the invitation card of that team into 周末开黑群, as the stand-ins post one; 夜雨
// opens the group's chat from his messages tab and finds the card there.
KKChatController* openGroupWithInvitation(LaunchedApp& app, const std::string& game, const std::string& room) {
  const base::Json card = {{"type", "newTeamInviteInGroup"}, {"groupId", kWeekendGroupId}, {"roomId", room},
                           {"gameid", game}, {"userid", test::demoUserA().userId}, {"realm", "华东一区"},
                           {"teamType", "娱乐"}, {"msg", "晨风邀请你加入组队：一起来"}};
  if (app.other().sendCard(OtherUser::group(kWeekendGroupId), "[娱乐] 一起来", card).empty()) return nullptr;
  if (!app.selectTab(3)) return nullptr;
  if (!app.waitForRow("周末开黑群") || !app.tapText("周末开黑群"))
    return nullptr;
  auto* chat = app.frontmostAs<KKChatController>();
  if (!chat || !app.waitUntil([] { return LaunchedApp::showsText("晨风邀请你加入组队：一起来"); })) return nullptr;
  return chat;
}

class TeamInviteJoinLaunchedTest : public ::testing::Test {
 protected:
  TeamInviteJoinLaunchedTest() : app_(options()) {}
  static LaunchedApp::Options options() {
    LaunchedApp::Options options;
    options.user = test::demoUserB();
    return options;
  }
  LaunchedApp app_;
};

TEST_F(TeamInviteJoinLaunchedTest, JoiningATeamOfHisGameOpensItsChatOverTheGroups) {
  ASSERT_TRUE(app_.launched());
  // 老K's game-2 team, one place taken of five.
  const std::string room = roomLedBy(app_.other(), "2", "10005");
  ASSERT_FALSE(room.empty());
  KKChatController* group = openGroupWithInvitation(app_, "2", room);
  ASSERT_NE(group, nullptr);

  ASSERT_TRUE(app_.tapText("加入组队"));
  auto* team = app_.frontmostAs<KKChatController>();
  ASSERT_NE(team, nullptr);
  ASSERT_NE(team, group) << "the join opened no team chat";
  EXPECT_TRUE(team->isTeam);
  EXPECT_EQ(team->roomId, room);
  EXPECT_TRUE(LaunchedApp::showsText("[2/5]凌晨开黑，五排缺两个")) << ::testing::PrintToString(LaunchedApp::visibleTexts());
  // The server has him among the members.
  const auto info = app_.other().call("266", {{"gameid", "2"}, {"roomId", room}});
  ASSERT_TRUE(info.ok);
  EXPECT_TRUE(isMember(info.entity, test::demoUserB().userId));
}

TEST_F(TeamInviteJoinLaunchedTest, AJoinRefusedForAnotherGamesTeamSaysWhy) {
  ASSERT_TRUE(app_.launched());
  // 北辰's game-1 team.
  const std::string room = roomLedBy(app_.other(), "1", "10003");
  ASSERT_FALSE(room.empty());
  KKChatController* group = openGroupWithInvitation(app_, "1", room);
  ASSERT_NE(group, nullptr);

  ASSERT_TRUE(app_.tapText("加入组队"));
  EXPECT_EQ(app_.frontmostAs<KKChatController>(), group) << "a page opened for a join that was refused";
  EXPECT_FALSE(LaunchedApp::showsToast("队伍已解散")) << "the team lives: it was not dissolved";
  EXPECT_TRUE(LaunchedApp::showsToast("请切换到该队伍所在游戏的角色后再加入"));
  // The team is as it was, and still there.
  const auto info = app_.other().call("266", {{"gameid", "1"}, {"roomId", room}});
  ASSERT_TRUE(info.ok) << "the team is gone";
  EXPECT_FALSE(isMember(info.entity, test::demoUserB().userId));
}

// 夜雨 taps "加入组队" on a slow network: 正在加入中... shows while the team is fetched. The window
// was restored for the tenth time just before, so the rating prompt comes up over the chat, and he
// answers 提点意见: the feedback screen lies over the chat when the team comes in. The join goes on
// there without an overlay on the chat nobody sees; once he closes the feedback screen he is in the
// team's chat.
TEST_F(TeamInviteJoinLaunchedTest, AJoinGoingOnUnderAnotherScreenShowsNoOverlayThere) {
  ASSERT_TRUE(app_.launched());
  const std::string room = roomLedBy(app_.other(), "2", "10005");
  ASSERT_FALSE(room.empty());
  KKChatController* group = openGroupWithInvitation(app_, "2", room);
  ASSERT_NE(group, nullptr);
  base::UserDefaults::standard().setInteger(AppDelegate::kActiveCountKey, AppDelegate::kRatingPromptCount - 1);
  app_.enterBackground();
  app_.enterForeground();
  const double activated = base::now();

  test::HeldAnswers teams(app_.servers(), "266");
  test::HeldAnswers joins(app_.servers(), "267");
  ASSERT_TRUE(test::tapTextWhileHeld(app_, "加入组队"));
  ASSERT_TRUE(teams.awaitArrival()) << "the team was not asked for";
  EXPECT_TRUE(group->hud->isShowing()) << "the join shows no overlay on the chat it was asked on";
  test::passWhileHeld(activated + AppDelegate::kAlertDelay - base::now());
  ASSERT_NE(LaunchedApp::alert(), nullptr) << "no rating prompt";
  ASSERT_TRUE(test::tapTextWhileHeld(app_, "提点意见"));
  test::passWhileHeld(1);
  ASSERT_NE(app_.frontmostAs<FeedBackViewController>(), nullptr) << "the feedback screen is not over the chat";

  teams.release();
  ASSERT_TRUE(joins.awaitArrival()) << "the join was not sent";
  // The team's overlay has faded; the join's would show now.
  test::passWhileHeld(ui::ProgressHUD::kFadeDuration + 0.1);
  EXPECT_FALSE(group->hud->isShowing()) << "the join's overlay shows on the chat under the feedback screen";
  joins.release();
  app_.settle();

  // The feedback screen's text takes the typing: the first Escape ends it, the second leaves.
  for (int i = 0; i < 2 && app_.frontmostAs<FeedBackViewController>() != nullptr; ++i) app_.pressEscape();
  auto* team = app_.frontmostAs<KKChatController>();
  ASSERT_NE(team, nullptr) << ::testing::PrintToString(LaunchedApp::visibleTexts());
  EXPECT_TRUE(team->isTeam) << "the join did not open the team's chat";
  EXPECT_FALSE(team->hud->isShowing());
}

}  // namespace

}  // namespace team_invite_join_launched_test
