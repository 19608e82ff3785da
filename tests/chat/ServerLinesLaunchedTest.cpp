// The lines the server itself writes into a team's or a group's chat (a member joined or left the
// team, the group was dissolved), in the program launched on the stand-ins: opened again, the chat
// shows each line where it came, after what was said before it, not above the whole talk.

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/GameCommon.h"
#include "chat/screen/KKChatController.h"
#include "store/DataStoreManager.h"
#include "support/app/LaunchedApp.h"
#include "support/app/OtherUser.h"
#include "teams/info/ItemInfoViewController.h"
#include "ui/Geometry.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/View.h"

namespace server_lines_launched_test {

namespace {

using base::Json;
using test::LaunchedApp;
using test::OtherUser;

// 晨风's game-1 team: its room, its chat group and its name.
constexpr const char* kRoom = "7001";
constexpr const char* kTeamGroup = "9001";
constexpr const char* kTeam = "周末排位来人，上分为主";
// 夜雨's game-1 character, with which he joins it.
constexpr const char* kCharacter = "c1004";
constexpr const char* kGroup = "500";

// The texts of the chat's rows, top to bottom.
std::vector<std::string> rowTexts(const KKChatController& chat) {
  std::vector<std::string> texts;
  for (const auto& row : chat.messages) texts.push_back(GameCommon::fieldText(*row, "msg"));
  return texts;
}

// Where the text stands among the rows; -1 when it is not there.
int rowOf(const std::vector<std::string>& texts, const std::string& text) {
  for (size_t row = 0; row < texts.size(); ++row)
    if (texts[row] == text) return static_cast<int>(row);
  return -1;
}

// 晨风's game-1 team chat, reached as he reaches it: his character's page, 组队, the team's row.
KKChatController* openCaptainsTeamChat(LaunchedApp& app) {
  app.closeActivityPopUp();
  if (!app.selectTab(1)) return nullptr;
  app.tap(ui::Point{40, 42});
  if (!app.tapText("晨风剑客") || !app.tapText("组队")) return nullptr;
  if (!app.waitUntil([] { return LaunchedApp::showsText(kTeam); }) || !app.tapText(kTeam)) return nullptr;
  return app.frontmostAs<KKChatController>();
}

// Waits until the newest stored line of the group is the text, then lets a second pass, as
// between two lines people write: each line keeps a time of its own.
bool storedLast(LaunchedApp& app, const std::string& groupId, const std::string& text) {
  const bool stored = app.waitUntil([&] {
    return GameCommon::fieldText(DataStoreManager::qThumbMessagesWithGroupId(groupId), "msg") == text;
  });
  app.wait(1);
  return stored;
}

TEST(ServerLinesLaunchedTest, ATeamsJoinAndLeaveStandAroundWhatWasSaidBetweenThem) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  OtherUser& other = app.other();
  const test::AppReply joined =
      other.call("267", Json{{"roomId", kRoom}, {"characterId", kCharacter}, {"gameid", "1"}});
  ASSERT_TRUE(joined.ok) << joined.errorCode();
  ASSERT_TRUE(storedLast(app, kTeamGroup, "夜雨加入了队伍"));
  for (const char* text : {"我来了", "几点开"}) {
    ASSERT_FALSE(other.sendText(OtherUser::group(kTeamGroup), text).empty());
    ASSERT_TRUE(storedLast(app, kTeamGroup, text)) << text;
  }
  const test::AppReply left = other.call(
      "269", Json{{"roomId", kRoom}, {"gameid", "1"}, {"memberId", GameCommon::fieldText(joined.entity, "memberId")}});
  ASSERT_TRUE(left.ok) << left.errorCode();
  ASSERT_TRUE(storedLast(app, kTeamGroup, "夜雨退出了队伍"));

  // His team's chat, opened from the team list of his game-1 character.
  app.closeActivityPopUp();
  ASSERT_TRUE(app.selectTab(1));
  app.tap(ui::Point{40, 42});
  ASSERT_TRUE(app.tapText("晨风剑客"));
  ASSERT_TRUE(app.tapText("组队"));
  ASSERT_TRUE(app.waitUntil([] { return LaunchedApp::showsText(kTeam); }));
  ASSERT_TRUE(app.tapText(kTeam));
  auto* chat = app.frontmostAs<KKChatController>();
  ASSERT_NE(chat, nullptr) << "the team list opened no chat";
  ASSERT_TRUE(app.waitUntil([&] { return rowOf(rowTexts(*chat), "夜雨退出了队伍") >= 0; }))
      << ::testing::PrintToString(rowTexts(*chat));
  const std::vector<std::string> texts = rowTexts(*chat);
  const int join = rowOf(texts, "夜雨加入了队伍");
  const int first = rowOf(texts, "我来了");
  const int second = rowOf(texts, "几点开");
  const int leave = rowOf(texts, "夜雨退出了队伍");
  ASSERT_GE(join, 0) << ::testing::PrintToString(texts);
  ASSERT_GE(first, 0) << ::testing::PrintToString(texts);
  EXPECT_LT(join, first) << ::testing::PrintToString(texts);
  EXPECT_LT(first, second) << ::testing::PrintToString(texts);
  EXPECT_LT(second, leave) << "the departure stands above what was said before it: "
                           << ::testing::PrintToString(texts);
  EXPECT_EQ(leave, static_cast<int>(texts.size()) - 1) << ::testing::PrintToString(texts);
}

// The captain removes a member on his team's page: his team chat, to which he goes back, counts
// the team without him, and the next one to join makes it one more, not two.
TEST(ServerLinesLaunchedTest, TheCaptainsTeamChatCountsTheMemberHeRemovedAsGone) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  auto* chat = openCaptainsTeamChat(app);
  ASSERT_NE(chat, nullptr) << ::testing::PrintToString(LaunchedApp::visibleTexts());
  ASSERT_TRUE(app.waitUntil([&] { return chat->titleLabel()->text().rfind("[2/5]", 0) == 0; }))
      << chat->titleLabel()->text();

  const test::AppReply joined = app.other().call(
      "267", Json{{"roomId", kRoom}, {"characterId", kCharacter}, {"gameid", "1"}});
  ASSERT_TRUE(joined.ok) << joined.errorCode();
  ASSERT_TRUE(app.waitUntil([&] { return chat->titleLabel()->text().rfind("[3/5]", 0) == 0; }))
      << chat->titleLabel()->text();

  // 踢出 on 夜雨's row of the team's page, which the chat's right button opens.
  app.tap(ui::Point{ui::Screen::main().bounds().width() - 30, 42});
  auto* page = app.frontmostAs<ItemInfoViewController>();
  ASSERT_NE(page, nullptr) << "no team page";
  ASSERT_TRUE(app.waitUntil([&] { return page->memberList().size() == 3; }));
  ui::View* row = LaunchedApp::visibleViewWithText("艾欧尼亚  夜雨法师");
  ASSERT_NE(row, nullptr) << ::testing::PrintToString(LaunchedApp::visibleTexts());
  const ui::Rect frame = row->convertRectToView(row->bounds(), nullptr);
  const double width = ui::Screen::main().bounds().width();
  app.drag({width - 40, frame.midY()}, {width - 200, frame.midY()});
  ASSERT_TRUE(app.tapText("踢出"));
  ASSERT_TRUE(app.waitUntil([&] { return page->memberList().size() == 2; }));

  ASSERT_TRUE(app.pressEscape());
  ASSERT_EQ(app.frontmost(), chat);
  ASSERT_TRUE(app.waitUntil([&] { return rowOf(rowTexts(*chat), "夜雨被移出了队伍") >= 0; }))
      << "the captain's chat never heard of the removal: " << ::testing::PrintToString(rowTexts(*chat));
  EXPECT_EQ(chat->titleLabel()->text().rfind("[2/5]", 0), 0u) << chat->titleLabel()->text();

  // He joins again: one more than the two left.
  ASSERT_TRUE(app.other().call("267", Json{{"roomId", kRoom}, {"characterId", kCharacter}, {"gameid", "1"}}).ok);
  ASSERT_TRUE(app.waitUntil([&] {
    const auto texts = rowTexts(*chat);
    return std::count(texts.begin(), texts.end(), std::string("夜雨加入了队伍")) == 2;
  })) << ::testing::PrintToString(rowTexts(*chat));
  // The title counts from the team's information, which may come in after the line.
  EXPECT_TRUE(app.waitUntil([&] { return chat->titleLabel()->text().rfind("[3/5]", 0) == 0; }))
      << chat->titleLabel()->text();
}

// The one who joins a team hears of the join as every member does: 晨风 joins a game-2 team from
// the team list, and the team chat that opens tells of his joining instead of being an empty talk.
TEST(ServerLinesLaunchedTest, TheJoinersTeamChatTellsOfHisJoining) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  app.closeActivityPopUp();
  ASSERT_TRUE(app.selectTab(0));
  const char* team = "凌晨开黑，五排缺两个";
  ASSERT_TRUE(app.waitUntil([&] { return LaunchedApp::showsText(team); }))
      << ::testing::PrintToString(LaunchedApp::visibleTexts());
  ASSERT_TRUE(app.tapText(team));
  ASSERT_TRUE(app.waitUntil([] { return LaunchedApp::showsText("加入队伍"); }));
  ASSERT_TRUE(app.tapText("加入队伍"));
  ASSERT_TRUE(app.waitUntil([&] { return app.frontmostAs<KKChatController>() != nullptr; }))
      << ::testing::PrintToString(LaunchedApp::visibleTexts());
  auto* chat = app.frontmostAs<KKChatController>();
  EXPECT_TRUE(app.waitUntil([&] { return rowOf(rowTexts(*chat), "晨风加入了队伍") >= 0; }))
      << "the joiner's team chat never told of his joining: " << ::testing::PrintToString(rowTexts(*chat));
}

// So does the captain who takes an applicant in: 晨风 agrees to 夜雨's application on his game-1
// team's page, which his team chat's right button opens, and back in the chat the join stands there.
TEST(ServerLinesLaunchedTest, TheCaptainsTeamChatTellsOfTheApplicantHeTookIn) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  auto* chat = openCaptainsTeamChat(app);
  ASSERT_NE(chat, nullptr) << ::testing::PrintToString(LaunchedApp::visibleTexts());
  app.tap(ui::Point{ui::Screen::main().bounds().width() - 30, 42});
  auto* page = app.frontmostAs<ItemInfoViewController>();
  ASSERT_NE(page, nullptr) << "no team page";
  ASSERT_TRUE(app.waitUntil([] { return LaunchedApp::showsText("同意"); }))
      << ::testing::PrintToString(LaunchedApp::visibleTexts());
  ASSERT_TRUE(app.tapText("同意"));
  ASSERT_TRUE(app.waitUntil([&] { return page->memberList().size() == 3; }));
  ASSERT_TRUE(app.pressEscape());
  ASSERT_EQ(app.frontmost(), chat);
  EXPECT_TRUE(app.waitUntil([&] { return rowOf(rowTexts(*chat), "夜雨加入了队伍") >= 0; }))
      << "the captain's chat never heard of the join he agreed to: "
      << ::testing::PrintToString(rowTexts(*chat));
  // The title counts from the team's information, which may come in after the line.
  EXPECT_TRUE(app.waitUntil([&] { return chat->titleLabel()->text().rfind("[3/5]", 0) == 0; }))
      << chat->titleLabel()->text();
}

TEST(ServerLinesLaunchedTest, AGroupsDissolutionIsTheLastLineOfItsChat) {
  LaunchedApp::Options options;
  options.user = test::demoUserB();
  LaunchedApp app(options);
  ASSERT_TRUE(app.launched());
  app.closeActivityPopUp();
  ASSERT_TRUE(app.selectTab(3));
  // The group's row under its name, which comes with the group's information.
  bool named = false;
  for (int look = 0; look < 20 && !named; ++look) {
    named = app.waitUntil([] { return LaunchedApp::showsText("周末开黑群"); }, std::chrono::milliseconds(500));
    if (!named) app.wait(0.5);
  }
  ASSERT_TRUE(named) << ::testing::PrintToString(LaunchedApp::visibleTexts());

  // 晨风 says goodbye in his group, then dissolves it.
  OtherUser& owner = app.other();
  ASSERT_FALSE(owner.sendText(OtherUser::group(kGroup), "群要解散了").empty());
  ASSERT_TRUE(storedLast(app, kGroup, "群要解散了"));
  ASSERT_TRUE(owner.call("246", Json{{"groupId", kGroup}}).ok);
  const std::string line = "群组[周末开黑群]已被群主解散";
  ASSERT_TRUE(storedLast(app, kGroup, line));

  ASSERT_TRUE(app.tapText("周末开黑群"));
  auto* chat = app.frontmostAs<KKChatController>();
  ASSERT_NE(chat, nullptr);
  ASSERT_TRUE(app.waitUntil([&] { return rowOf(rowTexts(*chat), line) >= 0; }))
      << ::testing::PrintToString(rowTexts(*chat));
  const std::vector<std::string> texts = rowTexts(*chat);
  EXPECT_LT(rowOf(texts, "群要解散了"), rowOf(texts, line)) << ::testing::PrintToString(texts);
  EXPECT_EQ(rowOf(texts, line), static_cast<int>(texts.size()) - 1) << ::testing::PrintToString(texts);
}

}  // namespace

}  // namespace server_lines_launched_test
