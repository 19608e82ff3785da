// A new team reaches the team assistant of a user who asked for such teams: 晨风 makes a ranked
// team of game 2 in his program; 夜雨, whose switched-on team-push preference asks for ranked
// teams of game 2, finds it in "组队助手" when his program starts on the same machine.

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/GameCommon.h"
#include "app/Custom_tabbar.h"
#include "app/Teamlimit.h"
#include "ui/View.h"
#include "store/DataStoreManager.h"
#include "support/app/OtherUser.h"
#include "channels/ChannelListViewController.h"
#include "serving/ChatWire.h"
#include "serving/MessageKeeper.h"
#include "serving/StandInServers.h"
#include "support/app/LaunchedApp.h"
#include "teams/create/ATeamChatCreateTeamViewTwo.h"
#include "teams/create/ATeamCreateTeamController.h"
#include "teams/create/ATeamSimpleTagView.h"
#include "teams/create/ATeamTagsView.h"
#include "teams/push/TeamAssistantController.h"
#include "ui/Button.h"
#include "ui/TextView.h"
#include "widgets/MTextView.h"

namespace team_recommendation_launched_test {

namespace {

namespace fs = std::filesystem;

using test::LaunchedApp;

// Typed into the create form by the first program and searched for on screen by the second, so
// this text is what ties the two halves of the first test together.
constexpr const char* kDeclaration = "今晚排位冲分";

// Gives each test a fresh state folder on disk. Programs started through as() share it, so what
// one launch leaves there is available to the next launch within the same test.
class TeamRecommendationLaunchedTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the six X characters in place, so the pattern has to be a writable string.
    // Only after it succeeds does state_ get the finished path.
    std::string pattern = (fs::temp_directory_path() / "zorvi-team-push-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    state_ = pattern;
  }
  void TearDown() override {
    // The error_code overload keeps a failed removal from throwing out of TearDown, and its result
    // is deliberately dropped.
    std::error_code ignored;
    fs::remove_all(state_, ignored);
  }

  LaunchedApp::Options as(const test::DemoUser& user) {
    LaunchedApp::Options options;
    options.user = user;
    options.stateFolder = state_;
    return options;
  }

  // The room ids of the team recommendations the chat stand-in keeps for the user.
  static std::vector<std::string> recommendedRooms(LaunchedApp& app, const std::string& userId) {
    std::vector<std::string> rooms;
    for (const auto& message : app.servers().keeper().kept(userId)) {
      // The keeper holds other kinds of message for the user too; only the recommendation type
      // counts here.
      if (message.text(serving::msg::kMsgType) != "teamHelper") continue;
      const auto payload = base::parseJson(message.text(serving::msg::kPayload), false);
      // The checks run left to right: a payload that did not parse is never dereferenced, and
      // roomInfo is read only from an object that has it. A message failing any of them is skipped
      // rather than failing the test.
      if (!payload || !payload->is_object() || !payload->contains("roomInfo")) continue;
      rooms.push_back(GameCommon::fieldText((*payload)["roomInfo"], "roomId"));
    }
    return rooms;
  }

  fs::path state_;
};

TEST_F(TeamRecommendationLaunchedTest, ARankedTeamOfGameTwoReachesTheAssistantOfAUserWhoAskedForOne) {
  std::string roomId;
  {
    SCOPED_TRACE("晨风 makes a ranked team of game 2");
    LaunchedApp app(as(test::demoUserA()));
    ASSERT_TRUE(app.launched());
    ASSERT_TRUE(app.selectTab(0));
    auto* channels = app.frontmostAs<ChannelListViewController>();
    ASSERT_NE(channels, nullptr);
    ASSERT_TRUE(app.tap(*channels->createButton()));
    auto* page = app.frontmostAs<ATeamCreateTeamController>();
    ASSERT_NE(page, nullptr) << "创建队伍 did not open";
    auto& form = *page->createView();
    // The tags are not assumed to be there when the page opens; searching before they arrive would
    // leave ranked null.
    ASSERT_TRUE(app.waitUntil([&] { return !form.ateamModelTagsView()->tags().empty(); }));
    // A borrowed pointer: the tag stays owned by the form's tag view, so it is good only while the
    // page keeps its tags.
    ATeamSimpleTagView* ranked = nullptr;
    for (const auto& tag : form.ateamModelTagsView()->tags())
      if (tag->titleForState(ui::ControlState::Normal).value_or("") == "排位") ranked = tag.get();
    ASSERT_NE(ranked, nullptr) << "the form offers no 排位";
    ASSERT_TRUE(app.tap(*ranked));
    ASSERT_TRUE(app.tap(*form.msgTextView()->textView()));
    ASSERT_TRUE(app.type(kDeclaration));
    // Counted before the create button is tapped, so recommendations already kept for 夜雨 don't
    // satisfy the wait below. With two kept beforehand, for example, it takes a third to pass.
    const auto before = recommendedRooms(app, test::demoUserB().userId);
    ASSERT_TRUE(app.tap(*form.teamBtn()));
    app.wait(ATeamCreateTeamController::kAfterCreateSeconds);
    ASSERT_TRUE(app.waitUntil([&] { return recommendedRooms(app, test::demoUserB().userId).size() > before.size(); }))
        << "the new team was recommended to nobody";
    // The list follows the keeper's order, so the last entry is taken as the one that just
    // arrived.
    roomId = recommendedRooms(app, test::demoUserB().userId).back();
    // The emptiness test must come first, since back() on an empty vector is undefined. Only the
    // leader's latest recommendation is compared, so older ones for other teams do no harm.
    EXPECT_TRUE(recommendedRooms(app, test::demoUserA().userId).empty() ||
                recommendedRooms(app, test::demoUserA().userId).back() != roomId)
        << "the leader was recommended his own team";
  }
  {
    SCOPED_TRACE("夜雨 finds it in his team assistant");
    // The first program was destroyed at the end of the block above, so the two never run on the
    // shared folder at the same time.
    LaunchedApp app(as(test::demoUserB()));
    ASSERT_TRUE(app.launched());
    ASSERT_TRUE(app.selectTab(3));
    // The list can be longer than the screen: it is turned down until the row shows.
    ASSERT_TRUE(app.waitUntil([&] {
      // Looks before turning the wheel, so a row already on screen is not scrolled away; each
      // further poll turns the list once more.
      if (LaunchedApp::showsText("组队助手")) return true;
      app.wheel(ui::Point{160, 300}, 0, 2000);
      app.wait(0.5);
      return LaunchedApp::showsText("组队助手");
    })) << ::testing::PrintToString(LaunchedApp::visibleTexts());
    ASSERT_TRUE(app.tapText("组队助手"));
    auto* inbox = app.frontmostAs<TeamAssistantController>();
    ASSERT_NE(inbox, nullptr);
    bool shown = false;
    ASSERT_TRUE(app.waitUntil([&] {
      // shown latches: once any poll has seen the declaration it stays true. The text is searched
      // for as a part, because a row may put more around it.
      for (const auto& text : LaunchedApp::visibleTexts())
        shown = shown || text.find(kDeclaration) != std::string::npos;
      return shown;
    })) << ::testing::PrintToString(LaunchedApp::visibleTexts());
  }
}

// 夜雨 joins a team his assistant recommended him, on the team's page, and is then removed by its
// captain: the recommendation counts the team as it is, two with him and one after him, not the
// one member it had when it was recommended.
TEST_F(TeamRecommendationLaunchedTest, ARecommendedTeamCountsTheMemberWhoJoinedAndLeftIt) {
  constexpr const char* kTeam = "五排来个辅助";
  LaunchedApp app(as(test::demoUserB()));
  ASSERT_TRUE(app.launched());
  // The other user creates this team, which makes him its captain and first member. The maxVol of
  // 5 is the second number in the "[2/5]" expected later.
  const auto made = app.other().call("265", {{"characterId", "c1003"},
                                             {"gameid", "2"},
                                             {"typeId", "3"},
                                             {"maxVol", "5"},
                                             {"roomName", "华东一区-晨风追光"},
                                             {"description", kTeam}});
  ASSERT_TRUE(made.ok) << made.error.dump();
  const std::string room = GameCommon::fieldText(made.entity, "roomId");
  // Matches by room id, so a stored recommendation for another team can't end the wait. Joining
  // starts only after this, which makes the stored entry older than the join.
  ASSERT_TRUE(app.waitUntil([&] {
    const base::Json stored = DataStoreManager::getPrefernceMsgs();
    return std::ranges::any_of(stored, [&](const base::Json& entry) {
      return GameCommon::fieldText(entry, "roomId") == room;
    });
  })) << "the recommendation never came";

  // Joined from the team list's row.
  ASSERT_TRUE(app.selectTab(0));
  // A downward pull from y 200 to y 460 refreshes the list, as the team was made after the program
  // had launched.
  app.drag({187, 200}, {187, 460});
  ASSERT_TRUE(app.waitUntil([&] { return LaunchedApp::showsText(kTeam); }));
  ASSERT_TRUE(app.tapText(kTeam));
  ASSERT_TRUE(app.waitUntil([] { return LaunchedApp::showsText("加入队伍"); }));
  ASSERT_TRUE(app.tapText("加入队伍"));
  // The join button going away is the sign that the join went through; the member id is read from
  // the stored team info only after that.
  ASSERT_TRUE(app.waitUntil([] { return !LaunchedApp::showsText("加入队伍"); }));
  const std::string memberId =
      GameCommon::fieldText(GameCommon::getDefaultsInfo("newTeamInfo"), "myMemberId");
  ASSERT_FALSE(memberId.empty()) << "the join stored no team";

  // Back from the team chat the join opened, to the tab bar.
  for (int i = 0; i < 4 && !LaunchedApp::isVisible(*app.tabBar().tabBarView()); ++i) app.pressEscape();
  ASSERT_TRUE(app.selectTab(3));
  ASSERT_TRUE(app.waitUntil([&] {
    if (LaunchedApp::showsText("组队助手")) return true;
    app.wheel(ui::Point{160, 300}, 0, 2000);
    app.wait(0.5);
    return LaunchedApp::showsText("组队助手");
  })) << ::testing::PrintToString(LaunchedApp::visibleTexts());
  ASSERT_TRUE(app.tapText("组队助手"));
  ASSERT_NE(app.frontmostAs<TeamAssistantController>(), nullptr);
  // Reads the screen anew on each call and returns the whole text holding the team's description,
  // count prefix included, or an empty string when no such text is visible.
  const auto row = [&] {
    for (const auto& text : LaunchedApp::visibleTexts())
      if (text.find(kTeam) != std::string::npos) return text;
    return std::string();
  };
  ASSERT_TRUE(app.waitUntil([&] { return !row().empty(); })) << ::testing::PrintToString(LaunchedApp::visibleTexts());
  // Two is the captain plus 夜雨, out of five places.
  EXPECT_EQ(row(), std::string("[2/5]") + kTeam);

  const auto removed = app.other().call("268", {{"gameid", "2"}, {"roomId", room}, {"memberId", memberId}});
  ASSERT_TRUE(removed.ok) << removed.error.dump();
  // Either sign ends the wait: the team limit reading 9999, or the row no longer being the "[2/5]"
  // text. An empty row counts as changed too.
  ASSERT_TRUE(app.waitUntil([&] { return Teamlimit::sharedTeamlimit().teamLimit() == 9999 || row() != std::string("[2/5]") + kTeam; }));
  // The limit can change before the row is redrawn, so the row gets another second before it is
  // read.
  app.wait(1);
  // The captain alone is left. The comparison is exact, so a row that has vanished, read as an
  // empty string, fails here.
  EXPECT_EQ(row(), std::string("[1/5]") + kTeam);
}

}  // namespace

}  // namespace team_recommendation_launched_test
