// A team's whole life between the two demo users, each in his own program on the same stand-ins,
// one program at a time, the two signing in by turns on one machine (what one sends, the
// stand-ins keep for the other until his program starts): 晨风 makes a team of game 2 and posts
// it to 周末开黑群; 夜雨 finds it there as the "组队邀请" card, joins from the team's page and
// greets the room; 晨风 answers in the room; 夜雨 reads it and leaves; 晨风 dissolves the team and
// is told "已解散"; 夜雨's card then opens onto "队伍已解散" too. Every message is the one the
// sender's program wrote, in its own group and team form.

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "app/GameCommon.h"
#include "channels/ChannelListViewController.h"
#include "chat/screen/KKChatController.h"
#include "chat/screen/KKNewTeamInviteCell.h"
#include "serving/ChatWire.h"
#include "serving/MessageKeeper.h"
#include "serving/StandInServers.h"
#include "support/app/LaunchedApp.h"
#include "support/app/VisibleViews.h"
#include "teams/ATeamGroupListView.h"
#include "teams/create/ATeamChatCreateTeamViewTwo.h"
#include "teams/create/ATeamCreateTeamController.h"
#include "teams/create/ATeamSimpleTagView.h"
#include "teams/create/ATeamTagsView.h"
#include "teams/info/ItemInfoViewController.h"
#include "teams/views/GroupTeamInviteView.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/Switch.h"
#include "ui/TableView.h"
#include "ui/TextView.h"
#include "widgets/MTextView.h"

namespace team_walk_launched_test {

namespace {

namespace fs = std::filesystem;

using test::LaunchedApp;

constexpr const char* kDeclaration = "周末双排，来个会玩的";
constexpr const char* kWeekendGroup = "周末开黑群";
constexpr const char* kGreeting = "我来了";
constexpr const char* kAnswer = "欢迎欢迎";

class TeamWalkLaunchedTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "zorvi-team-walk-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    state_ = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(state_, ignored);
  }

  // The user's program on the walk's stand-ins, signed in on the machine the other used before
  // him: each user's database stays as his program left it.
  LaunchedApp::Options as(const test::DemoUser& user) {
    LaunchedApp::Options options;
    options.user = user;
    options.stateFolder = state_;
    return options;
  }

  // Whether the stand-ins keep for the user a group message whose body (or payload) holds the text.
  static bool keptFor(LaunchedApp& app, const std::string& userId, const std::string& text) {
    for (const auto& message : app.servers().keeper().kept(userId)) {
      if (message.text(serving::msg::kMsgType) != "groupchat") continue;
      if (message.text(serving::msg::kBody).find(text) != std::string::npos ||
          message.text(serving::msg::kPayload).find(text) != std::string::npos)
        return true;
    }
    return false;
  }

  // The messages tab's row whose text holds this, tapped.
  static bool tapRowWith(LaunchedApp& app, const std::string& text) {
    app.closeActivityPopUp();
    if (!app.selectTab(3)) {
      ADD_FAILURE() << "no tab bar; on screen: " << ::testing::PrintToString(LaunchedApp::visibleTexts());
      return false;
    }
    // The list refreshes at most once a second.
    app.wait(1.5);
    std::string row;
    for (const auto& shown : LaunchedApp::visibleTexts())
      if (shown.find(text) != std::string::npos) row = shown;
    if (row.empty()) {
      ADD_FAILURE() << "no row shows " << text << "; on screen: "
                    << ::testing::PrintToString(LaunchedApp::visibleTexts());
      return false;
    }
    return app.tapText(row);
  }

  // Writes into the open chat and sends it with Return.
  static bool say(LaunchedApp& app, KKChatController& chat, const std::string& text) {
    if (!LaunchedApp::isVisible(*chat.textView)) {
      ADD_FAILURE() << "the room has no input to write in; on screen: "
                    << ::testing::PrintToString(LaunchedApp::visibleTexts());
      return false;
    }
    return app.tap(*chat.textView) && app.type(text) && app.pressReturn();
  }

  // The team room open in front, once it is.
  static KKChatController* teamRoom(LaunchedApp& app) {
    KKChatController* room = nullptr;
    app.waitUntil([&] {
      room = app.frontmostAs<KKChatController>();
      return room != nullptr;
    });
    if (room == nullptr || !room->isTeam) {
      ADD_FAILURE() << "no team room in front";
      return nullptr;
    }
    return room;
  }

  // The team's room, opened as its members open it: from the team list of the first tab.
  static KKChatController* roomFromTheTeamList(LaunchedApp& app) {
    app.closeActivityPopUp();
    if (!app.selectTab(0)) {
      ADD_FAILURE() << "no tab bar; on screen: " << ::testing::PrintToString(LaunchedApp::visibleTexts());
      return nullptr;
    }
    // Pulled down, the list loads its first page again.
    if (!LaunchedApp::showsText(kDeclaration)) app.drag({187, 200}, {187, 460});
    if (!app.waitUntil([] { return LaunchedApp::showsText(kDeclaration); })) {
      ADD_FAILURE() << "the team list does not show the team; on screen: "
                    << ::testing::PrintToString(LaunchedApp::visibleTexts());
      return nullptr;
    }
    if (!app.tapText(kDeclaration)) return nullptr;
    return teamRoom(app);
  }

  // The group chat of 周末开黑群 with the team's card, its card tapped.
  static void openTheCard(LaunchedApp& app) {
    ASSERT_TRUE(tapRowWith(app, kDeclaration));
    ASSERT_TRUE(app.waitUntil([] { return LaunchedApp::showsText("组队邀请"); }))
        << "the group chat shows no invitation card: "
        << ::testing::PrintToString(LaunchedApp::visibleTexts());
    ASSERT_TRUE(app.tapText("晨风创建了组队，快来加入吧!"));
  }

  // 晨风's program, in front of the tabs: 创建队伍 with the declaration, posted to 周末开黑群; the
  // team's room id, read off the card the chat server keeps for 夜雨.
  static void postTheTeamToTheGroup(LaunchedApp& app, std::string& roomId) {
    ASSERT_TRUE(app.selectTab(0));
    auto* channels = app.frontmostAs<ChannelListViewController>();
    ASSERT_NE(channels, nullptr);
    ASSERT_TRUE(app.tap(*channels->createButton()));
    auto* page = app.frontmostAs<ATeamCreateTeamController>();
    ASSERT_NE(page, nullptr) << "创建队伍 did not open";
    auto& form = *page->createView();
    ASSERT_TRUE(app.waitUntil([&] { return !form.ateamModelTagsView()->tags().empty(); }));
    ASSERT_TRUE(app.tap(*form.ateamModelTagsView()->tags().front()));
    ASSERT_TRUE(app.tap(*form.msgTextView()->textView()));
    ASSERT_TRUE(app.type(kDeclaration));
    auto& groups = *form.ateamGroupListView();
    ASSERT_TRUE(app.waitUntil([&] { return !groups.groupArray().empty(); })) << "the form lists no group";
    ASSERT_TRUE(app.tap(*groups.switchView()));
    ASSERT_TRUE(app.tapText(kWeekendGroup));
    ASSERT_EQ(form.selectGroupList().size(), 1u);
    ASSERT_TRUE(app.tap(*form.teamBtn()));
    app.wait(ATeamCreateTeamController::kAfterCreateSeconds);
    // The card in the form the program writes it, kept for 夜雨 by the chat server.
    ASSERT_TRUE(app.waitUntil([&] { return keptFor(app, test::demoUserB().userId, "teamInviteInGroup"); }))
        << "the team's card never reached the group";
    for (const auto& message : app.servers().keeper().kept(test::demoUserB().userId)) {
      const auto payload = base::parseJson(message.text(serving::msg::kPayload), false);
      if (payload && payload->is_object() && GameCommon::fieldText(*payload, "type") == "teamInviteInGroup")
        roomId = GameCommon::fieldText(*payload, "roomId");
    }
    ASSERT_FALSE(roomId.empty());
  }

  fs::path state_;
};

TEST_F(TeamWalkLaunchedTest, TwoUsersJoinTalkLeaveAndDissolveATeamPostedToTheirGroup) {
  std::string roomId;
  {
    SCOPED_TRACE("晨风 makes the team and posts it to the group");
    LaunchedApp app(as(test::demoUserA()));
    ASSERT_TRUE(app.launched());
    postTheTeamToTheGroup(app, roomId);
    if (HasFatalFailure()) return;
  }
  {
    SCOPED_TRACE("夜雨 joins from the card and greets the room");
    LaunchedApp app(as(test::demoUserB()));
    ASSERT_TRUE(app.launched());
    openTheCard(app);
    if (HasFatalFailure()) return;
    auto* page = app.frontmostAs<ItemInfoViewController>();
    ASSERT_NE(page, nullptr) << "the card opened no team page";
    ASSERT_TRUE(app.waitUntil([] { return LaunchedApp::showsText(kDeclaration) && LaunchedApp::showsText("加入队伍"); }))
        << ::testing::PrintToString(LaunchedApp::visibleTexts());
    ASSERT_TRUE(app.tapText("加入队伍"));
    KKChatController* room = teamRoom(app);
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(room->roomId, roomId);
    ASSERT_TRUE(say(app, *room, kGreeting));
    ASSERT_TRUE(app.waitUntil([&] { return keptFor(app, test::demoUserA().userId, kGreeting); }))
        << "the greeting never reached the room";
  }
  {
    SCOPED_TRACE("晨风 reads the greeting in the room and answers");
    LaunchedApp app(as(test::demoUserA()));
    ASSERT_TRUE(app.launched());
    KKChatController* room = roomFromTheTeamList(app);
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(room->roomId, roomId);
    EXPECT_TRUE(app.waitUntil([] { return LaunchedApp::showsText(kGreeting); }));
    ASSERT_TRUE(say(app, *room, kAnswer));
    ASSERT_TRUE(app.waitUntil([&] { return keptFor(app, test::demoUserB().userId, kAnswer); }))
        << "the answer never reached the room";
  }
  {
    SCOPED_TRACE("夜雨 reads the answer and leaves");
    LaunchedApp app(as(test::demoUserB()));
    ASSERT_TRUE(app.launched());
    KKChatController* room = roomFromTheTeamList(app);
    ASSERT_NE(room, nullptr);
    EXPECT_TRUE(app.waitUntil([] { return LaunchedApp::showsText(kAnswer); }));
    ASSERT_TRUE(app.tap(*room->profileButton));
    ASSERT_NE(app.frontmostAs<ItemInfoViewController>(), nullptr) << "the room's button opened no team page";
    ASSERT_TRUE(app.waitUntil([] { return LaunchedApp::showsText("退出"); }));
    ASSERT_TRUE(app.tapText("退出"));
    ASSERT_NE(LaunchedApp::alert(), nullptr);
    EXPECT_EQ(LaunchedApp::alert()->message(), "您确定要退出该队伍吗？");
    ASSERT_TRUE(app.tapText("退出"));
    EXPECT_EQ(LaunchedApp::alert(), nullptr);
  }
  {
    SCOPED_TRACE("晨风 dissolves the team");
    LaunchedApp app(as(test::demoUserA()));
    ASSERT_TRUE(app.launched());
    KKChatController* room = roomFromTheTeamList(app);
    ASSERT_NE(room, nullptr);
    ASSERT_TRUE(app.tap(*room->profileButton));
    auto* page = app.frontmostAs<ItemInfoViewController>();
    ASSERT_NE(page, nullptr) << "the room's button opened no team page";
    ASSERT_TRUE(app.waitUntil([] { return LaunchedApp::showsText("解散"); }));
    // 夜雨 is gone from the team: the captain is its only member.
    EXPECT_EQ(page->memberList().size(), 1u);
    ASSERT_TRUE(app.tapText("解散"));
    ASSERT_NE(LaunchedApp::alert(), nullptr);
    EXPECT_EQ(LaunchedApp::alert()->message(), "您确定要解散队伍吗？");
    ASSERT_TRUE(app.tapText("解散"));
    EXPECT_EQ(app.frontmostAs<ItemInfoViewController>(), nullptr) << "the page stayed after dissolving";
    // The first tab it returns to says the team is dissolved.
    EXPECT_NE(app.frontmostAs<ChannelListViewController>(), nullptr);
    EXPECT_TRUE(LaunchedApp::showsText("已解散")) << "nothing says the team is gone";
    EXPECT_EQ(LaunchedApp::alert(), nullptr);
  }
  {
    SCOPED_TRACE("夜雨's card opens onto the dissolved team");
    LaunchedApp app(as(test::demoUserB()));
    ASSERT_TRUE(app.launched());
    openTheCard(app);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(app.waitUntil([] { return LaunchedApp::alert() != nullptr; })) << "nothing says the team is gone";
    EXPECT_EQ(LaunchedApp::alert()->message(), "队伍已解散");
  }
}

}  // namespace

// The new team's card that 夜雨 gets in the group holds its whole text and its white footer: the
// bubble is as tall as the card lays itself out at the card's own width.
TEST_F(TeamWalkLaunchedTest, AMembersCardOfTheNewTeamShowsItsFooterWhole) {
  {
    SCOPED_TRACE("晨风 makes the team and posts it to the group");
    LaunchedApp app(as(test::demoUserA()));
    ASSERT_TRUE(app.launched());
    std::string roomId;
    postTheTeamToTheGroup(app, roomId);
    if (HasFatalFailure()) return;
  }
  LaunchedApp app(as(test::demoUserB()));
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(tapRowWith(app, kDeclaration));
  GroupTeamInviteView* card = nullptr;
  ASSERT_TRUE(app.waitUntil([&] {
    for (auto* cell : test::visibleViewsOfKind<KKNewTeamInviteCell>(app))
      if (cell->ateamCarView()->contentLabel()->text().find(kDeclaration) != std::string::npos) card = cell->ateamCarView().get();
    return card != nullptr;
  })) << "the group chat shows no card of the new team: " << ::testing::PrintToString(LaunchedApp::visibleTexts());
  const ui::Rect footer = card->view()->frame();
  EXPECT_LE(footer.maxY(), card->bounds().height() + 0.5) << "the card cuts its footer";
  EXPECT_LE(card->contentLabel()->frame().maxY(), footer.minY() + 0.5) << "the text runs into the footer";
  EXPECT_TRUE(LaunchedApp::isVisible(*card->btnLabel())) << "加入组队 does not show";
}

}  // namespace team_walk_launched_test
