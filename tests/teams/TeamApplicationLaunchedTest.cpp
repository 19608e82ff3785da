// A waiting application to a team, seen by both demo users in the program launched on the
// stand-ins: 夜雨 has applied with 夜雨法师 to 晨风's game-1 team. 晨风 finds it under "等待处理"
// on his team's page and takes 夜雨 in with "同意"; 夜雨 finds the team's page offering "撤回" and,
// once withdrawn, the join bar asks him to apply again. The captain's team chat counts the
// application in its top bar. 远方来客's team asks its captain: a join of it is an application,
// which the captain's open team chat counts as it comes and his 同意 answers.

#include <map>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "app/GameCommon.h"
#include "base/Json.h"
#include "chat/screen/KKChatController.h"
#include "chat/transport/ChatWireMessages.h"
#include "messages/MessageView.h"
#include "serving/AccountBook.h"
#include "serving/StandInAppServer.h"
#include "serving/StandInServers.h"
#include "support/app/AppServerCall.h"
#include "store/DataStoreManager.h"
#include "support/app/LaunchedApp.h"
#include "support/app/OtherUser.h"
#include "teams/info/ItemInfoViewController.h"
#include "teams/info/TeamInfoUserCell.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Geometry.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/TableView.h"

namespace team_application_launched_test {

namespace {

using test::LaunchedApp;

constexpr int kDiscoveryTab = 1;
constexpr const char* kTeam = "周末排位来人，上分为主";
constexpr const char* kApplicant = "艾欧尼亚  夜雨法师";

// The game-1 team list of the discovery tab, reached with the character of that game.
void openTeamsOfGameOne(LaunchedApp& app, const char* character) {
  ASSERT_TRUE(app.selectTab(kDiscoveryTab));
  app.tap(ui::Point{40, 42});
  ASSERT_TRUE(app.tapText(character)) << "the character menu shows no " << character;
  ASSERT_TRUE(app.tapText("组队"));
  ASSERT_TRUE(app.waitUntil([] { return LaunchedApp::showsText(kTeam); }))
      << ::testing::PrintToString(LaunchedApp::visibleTexts());
}

// The visible application row of the page, if one shows.
// His own team's chat, from the teams list, and its top bar's right button to the team's page;
// null when no page opened.
ItemInfoViewController* openOwnTeamsPage(LaunchedApp& app) {
  if (!app.tapText(kTeam)) return nullptr;
  app.tap(ui::Point{ui::Screen::main().bounds().width() - 30, 42});
  return app.frontmostAs<ItemInfoViewController>();
}

TeamInfoUserCell* applicationRow(ItemInfoViewController& page) {
  for (const auto& cell : page.m_myTableView()->visibleCells()) {
    auto* row = dynamic_cast<TeamInfoUserCell*>(cell.get());
    if (row != nullptr && row->indexPath().section == 1) return row;
  }
  return nullptr;
}

TEST(TeamApplicationLaunchedTest, TheCaptainFindsTheWaitingApplicationAndTakesTheApplicantIn) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  openTeamsOfGameOne(app, "晨风剑客");
  if (HasFatalFailure()) return;
  ItemInfoViewController* page = openOwnTeamsPage(app);
  ASSERT_NE(page, nullptr) << "no team page";
  ASSERT_TRUE(app.waitUntil([] { return LaunchedApp::showsText("等待处理"); }))
      << "the page shows no waiting application: " << ::testing::PrintToString(LaunchedApp::visibleTexts());
  EXPECT_TRUE(LaunchedApp::showsText(kApplicant));
  TeamInfoUserCell* row = applicationRow(*page);
  ASSERT_NE(row, nullptr);
  ASSERT_TRUE(LaunchedApp::isVisible(*row->editButton())) << "the captain is offered no 同意";
  EXPECT_FALSE(LaunchedApp::isVisible(*row->shipLabel()));
  const size_t members = page->memberList().size();

  ASSERT_TRUE(app.tap(*row->editButton()));
  ASSERT_TRUE(app.waitUntil([&] { return page->memberList().size() == members + 1; }))
      << "the applicant never became a member";
  EXPECT_TRUE(page->requestList().empty());
  EXPECT_FALSE(LaunchedApp::showsText("等待处理"));
  EXPECT_TRUE(LaunchedApp::showsText(kApplicant)) << "the new member's row is not shown";
}

// Once the captain has taken 夜雨 in, the team's row on his messages tab still names the team with
// its count, now one more: the card that introduces her to the team's room is a line of that
// room like the others.
TEST(TeamApplicationLaunchedTest, TheTeamsMessagesRowCountsTheApplicantTheCaptainTookIn) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(app.selectTab(3));
  ASSERT_TRUE(app.waitForRow(std::string("[2/5]") + kTeam));
  openTeamsOfGameOne(app, "晨风剑客");
  if (HasFatalFailure()) return;
  ItemInfoViewController* page = openOwnTeamsPage(app);
  ASSERT_NE(page, nullptr) << "no team page";
  ASSERT_TRUE(app.waitUntil([] { return LaunchedApp::showsText("等待处理"); }))
      << ::testing::PrintToString(LaunchedApp::visibleTexts());
  TeamInfoUserCell* row = applicationRow(*page);
  ASSERT_NE(row, nullptr);
  const size_t members = page->memberList().size();
  ASSERT_TRUE(app.tap(*row->editButton()));
  ASSERT_TRUE(app.waitUntil([&] { return page->memberList().size() == members + 1; }));
  // Back in the team's chat, her card comes after her joining.
  auto* navigation = page->navigationController();
  ASSERT_TRUE(app.pressEscape());
  auto* chat = app.frontmostAs<KKChatController>();
  ASSERT_NE(chat, nullptr);
  ASSERT_TRUE(app.waitUntil([] { return LaunchedApp::showsText("夜雨法师"); }))
      << ::testing::PrintToString(LaunchedApp::visibleTexts());
  EXPECT_EQ(chat->titleLabel()->text(), std::string("[3/5]") + kTeam);

  navigation->popToRootViewController(true);
  app.settle();
  ASSERT_TRUE(app.selectTab(3));
  EXPECT_TRUE(app.waitForRow(std::string("[3/5]") + kTeam)) << ::testing::PrintToString(LaunchedApp::visibleTexts());
  EXPECT_FALSE(LaunchedApp::showsText(kTeam)) << "the row names the team's group without its count";
}

// The server tells the captain of the application: his team's chat counts it in its bar, and the
// bar leads to the team's page with the application waiting there.
TEST(TeamApplicationLaunchedTest, TheCaptainsTeamChatCountsTheApplicationAndItsBarLeadsToIt) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  openTeamsOfGameOne(app, "晨风剑客");
  if (HasFatalFailure()) return;
  ASSERT_TRUE(app.tapText(kTeam));
  ASSERT_TRUE(app.waitUntil([] { return LaunchedApp::showsText("1条申请"); }))
      << "the team chat counts no application: " << ::testing::PrintToString(LaunchedApp::visibleTexts());
  ASSERT_TRUE(app.tapText("1条申请"));
  auto* page = app.frontmostAs<ItemInfoViewController>();
  ASSERT_NE(page, nullptr) << "the bar opened no team page";
  ASSERT_TRUE(app.waitUntil([] { return LaunchedApp::showsText("等待处理"); }))
      << ::testing::PrintToString(LaunchedApp::visibleTexts());
  EXPECT_TRUE(LaunchedApp::showsText(kApplicant));
}

// The count bar comes up after the chat has laid out its messages: they move down below it
// rather than lie under it, and go back up to the top bar when the application is read.
TEST(TeamApplicationLaunchedTest, TheTeamChatsApplicationBarLeavesTheMessagesBelowIt) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  openTeamsOfGameOne(app, "晨风剑客");
  if (HasFatalFailure()) return;
  ASSERT_TRUE(app.tapText(kTeam));
  auto* chat = app.frontmostAs<KKChatController>();
  ASSERT_NE(chat, nullptr) << "the team opened no chat";
  ASSERT_TRUE(app.waitUntil([&] {
    return LaunchedApp::showsText("1条申请") && chat->topItemView->frame().height() == 52;
  })) << "the team chat counts no application";
  const ui::Rect bar = chat->topItemView->frame();
  const ui::Rect table = chat->tView->frame();
  EXPECT_GE(table.minY(), bar.maxY()) << "the bar lies over the first message";
  EXPECT_EQ(table.maxY(), chat->view()->bounds().maxY() - 44) << "the messages no longer reach the input bar";

  // Reading the application takes the bar away and gives the messages their place back.
  ASSERT_TRUE(app.tapText("1条申请"));
  ASSERT_NE(app.frontmostAs<ItemInfoViewController>(), nullptr);
  ASSERT_TRUE(app.waitUntil([&] { return chat->topItemView->isHidden(); }))
      << "the bar stays after the application was read";
  EXPECT_EQ(chat->tView->frame().minY(), bar.minY());
}

TEST(TeamApplicationLaunchedTest, TheApplicantWithdrawsHisApplicationAndMayApplyAgain) {
  LaunchedApp::Options options;
  options.user = test::demoUserB();
  LaunchedApp app(options);
  ASSERT_TRUE(app.launched());
  openTeamsOfGameOne(app, "夜雨法师");
  if (HasFatalFailure()) return;
  ASSERT_TRUE(app.tapText(kTeam));
  auto* page = app.frontmostAs<ItemInfoViewController>();
  ASSERT_NE(page, nullptr) << "the team list opened no team page";
  ASSERT_TRUE(app.waitUntil([&] { return LaunchedApp::isVisible(*page->m_getOutBtn()); }));
  EXPECT_EQ(page->m_getOutBtn()->titleForState(ui::ControlState::Normal).value_or(""), "撤回");
  EXPECT_FALSE(LaunchedApp::isVisible(*page->button())) << "a pending applicant is offered to join";

  ASSERT_TRUE(app.tap(*page->m_getOutBtn()));
  ASSERT_NE(LaunchedApp::alert(), nullptr);
  EXPECT_EQ(LaunchedApp::alert()->message(), "您确定要撤回申请吗？");
  ASSERT_TRUE(app.tapText("撤回"));
  ASSERT_TRUE(app.waitUntil([&] { return LaunchedApp::isVisible(*page->button()); }))
      << "no join bar after the withdrawal: " << ::testing::PrintToString(LaunchedApp::visibleTexts());
  EXPECT_EQ(page->button()->titleForState(ui::ControlState::Normal).value_or(""), "再次申请");
  EXPECT_FALSE(LaunchedApp::isVisible(*page->m_getOutBtn()));
}


// The captain takes the applicant in while the applicant looks at the team's page: the page
// follows at once, with him among the members, no application left and 退出 in place of 撤回.
TEST(TeamApplicationLaunchedTest, TheApplicantsPageTakesHimInWhenTheCaptainAgrees) {
  LaunchedApp::Options options;
  options.user = test::demoUserB();
  LaunchedApp app(options);
  ASSERT_TRUE(app.launched());
  openTeamsOfGameOne(app, "夜雨法师");
  if (HasFatalFailure()) return;
  ASSERT_TRUE(app.tapText(kTeam));
  auto* page = app.frontmostAs<ItemInfoViewController>();
  ASSERT_NE(page, nullptr) << "the team list opened no team page";
  ASSERT_TRUE(app.waitUntil([&] { return LaunchedApp::isVisible(*page->m_getOutBtn()); }));
  ASSERT_EQ(page->m_getOutBtn()->titleForState(ui::ControlState::Normal).value_or(""), "撤回");
  const size_t members = page->memberList().size();

  const auto agreed = test::callAppServer(
      app.servers().app().baseUrl(), "288",
      {{"gameid", "1"}, {"userid", test::demoUserB().userId}, {"roomId", page->itemId()}},
      app.servers().accounts().issueToken(test::demoUserA().userId));
  ASSERT_TRUE(agreed.ok) << agreed.error.dump();
  EXPECT_TRUE(app.waitUntil([&] { return page->memberList().size() == members + 1; }))
      << "the page still shows him applying: " << ::testing::PrintToString(LaunchedApp::visibleTexts());
  EXPECT_EQ(page->m_getOutBtn()->titleForState(ui::ControlState::Normal).value_or(""), "退出");
  EXPECT_TRUE(page->requestList().empty());
  EXPECT_FALSE(LaunchedApp::showsText("申请中"));
  EXPECT_FALSE(LaunchedApp::showsText("等待处理"));
}

// The figure a character's rows show beside its realm, as the stand-ins answer 夜雨's characters.
std::string figureOfNightRainsCharacter(LaunchedApp& app, const std::string& name) {
  const auto reply = app.other().call("202");
  if (!reply.ok) return "(no characters: " + reply.error.dump() + ")";
  for (const auto& character : reply.entity)
    if (GameCommon::fieldText(character, "name") == name) return GameCommon::fieldText(character, "value1");
  return "(no character " + name + ")";
}

// The application names 夜雨法师 by what his character is: the captain's row of it shows the
// figure 夜雨's own rows show, and the notice the captain's program keeps carries it too.
TEST(TeamApplicationLaunchedTest, TheApplicationCarriesTheApplicantsFigures) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  const std::string figure = figureOfNightRainsCharacter(app, "夜雨法师");
  ASSERT_FALSE(figure.empty()) << "夜雨法师 has no figure of his own";
  openTeamsOfGameOne(app, "晨风剑客");
  if (HasFatalFailure()) return;
  ItemInfoViewController* page = openOwnTeamsPage(app);
  ASSERT_NE(page, nullptr) << "no team page";
  ASSERT_TRUE(app.waitUntil([&] { return applicationRow(*page) != nullptr; }));
  EXPECT_EQ(applicationRow(*page)->memberInfoLabel()->text(), figure);

  const base::Json notices = DataStoreManager::queDSTeamNotificationMsgByMsgTypeAndGroupId(
      "requestJoinTeam", GameCommon::fieldText(page->m_mainDict(), "groupId"));
  ASSERT_EQ(notices.size(), 1u) << notices.dump();
  EXPECT_EQ(GameCommon::fieldText(notices[0], "value1"), figure);
  EXPECT_EQ(GameCommon::fieldText(notices[0], "value2"), "战斗力");
}

// 夜雨 withdraws while 晨风 has the team's page open: nothing tells the captain's program, so
// the application still shows. His 同意 is turned down; he is told why, and the page drops the
// application it held, rather than keep offering an answer to what is gone.
TEST(TeamApplicationLaunchedTest, TheCaptainsStaleApplicationGoesWhenItsAnswerFindsItWithdrawn) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  openTeamsOfGameOne(app, "晨风剑客");
  if (HasFatalFailure()) return;
  ItemInfoViewController* page = openOwnTeamsPage(app);
  ASSERT_NE(page, nullptr) << "no team page";
  ASSERT_TRUE(app.waitUntil([] { return LaunchedApp::showsText("等待处理"); }));
  const size_t members = page->memberList().size();

  const auto withdrawn = test::callAppServer(
      app.servers().app().baseUrl(), "273",
      {{"gameid", "1"}, {"userid", test::demoUserB().userId}, {"roomId", page->itemId()}},
      app.servers().accounts().issueToken(test::demoUserB().userId));
  ASSERT_TRUE(withdrawn.ok) << withdrawn.error.dump();

  TeamInfoUserCell* row = applicationRow(*page);
  ASSERT_NE(row, nullptr) << "the application went before the captain acted";
  ASSERT_TRUE(app.tap(*row->editButton()));
  EXPECT_TRUE(app.waitUntil([] { return LaunchedApp::showsToast("该申请已处理"); }));
  EXPECT_TRUE(app.waitUntil([&] { return page->requestList().empty(); }))
      << "the withdrawn application still shows: " << ::testing::PrintToString(LaunchedApp::visibleTexts());
  EXPECT_FALSE(LaunchedApp::showsText("等待处理"));
  EXPECT_EQ(page->memberList().size(), members);
}

// The same from the applicant's side: 晨风 refuses while 夜雨 looks at the team's page; his 撤回
// is turned down and the page offers to apply again.
TEST(TeamApplicationLaunchedTest, TheApplicantsStalePageOffersToApplyAgainWhenHisWithdrawalFindsItRefused) {
  LaunchedApp::Options options;
  options.user = test::demoUserB();
  LaunchedApp app(options);
  ASSERT_TRUE(app.launched());
  openTeamsOfGameOne(app, "夜雨法师");
  if (HasFatalFailure()) return;
  ASSERT_TRUE(app.tapText(kTeam));
  auto* page = app.frontmostAs<ItemInfoViewController>();
  ASSERT_NE(page, nullptr) << "the team list opened no team page";
  ASSERT_TRUE(app.waitUntil([&] { return LaunchedApp::isVisible(*page->m_getOutBtn()); }));
  ASSERT_EQ(page->m_getOutBtn()->titleForState(ui::ControlState::Normal).value_or(""), "撤回");

  const auto refused = test::callAppServer(
      app.servers().app().baseUrl(), "273",
      {{"gameid", "1"}, {"userid", test::demoUserB().userId}, {"roomId", page->itemId()}},
      app.servers().accounts().issueToken(test::demoUserA().userId));
  ASSERT_TRUE(refused.ok) << refused.error.dump();

  ASSERT_TRUE(app.tap(*page->m_getOutBtn()));
  ASSERT_TRUE(app.tapText("撤回"));
  EXPECT_TRUE(app.waitUntil([] { return LaunchedApp::showsToast("该申请已处理"); }));
  EXPECT_TRUE(app.waitUntil([&] { return LaunchedApp::isVisible(*page->button()); }))
      << "no join bar: " << ::testing::PrintToString(LaunchedApp::visibleTexts());
  EXPECT_EQ(page->button()->titleForState(ui::ControlState::Normal).value_or(""), "再次申请");
  EXPECT_FALSE(LaunchedApp::isVisible(*page->m_getOutBtn()));
}

// The game-2 team chat 夜雨 is in is no empty room: what his captain 青柠 said in it before stands
// there.
TEST(TeamApplicationLaunchedTest, ATeamChatHoldsWhatATeammateSaidInIt) {
  LaunchedApp::Options options;
  options.user = test::demoUserB();
  LaunchedApp app(options);
  ASSERT_TRUE(app.launched());
  // His game-2 character's first tab lists that game's teams; his own opens its chat.
  app.closeActivityPopUp();
  ASSERT_TRUE(app.selectTab(0));
  ASSERT_TRUE(app.waitUntil([] { return LaunchedApp::showsText("黄金局求稳，晚上九点开"); }))
      << ::testing::PrintToString(LaunchedApp::visibleTexts());
  ASSERT_TRUE(app.tapText("黄金局求稳，晚上九点开"));
  auto* chat = app.frontmostAs<KKChatController>();
  ASSERT_NE(chat, nullptr) << "his team opened no chat";
  ASSERT_TRUE(chat->isTeam);
  EXPECT_TRUE(app.waitUntil([] { return LaunchedApp::showsText("九点准时开，到点我拉你们进房间"); }))
      << "the team chat lacks 青柠's words: " << ::testing::PrintToString(LaunchedApp::visibleTexts());
}

// 青柠's line in that room is what a member writes there: as every line of a game-2 team's room,
// it makes no row of the team on 夜雨's messages tab (a row there would open the room as a plain
// group's chat); the team's chat, from the first tab's list, holds it.
TEST(TeamApplicationLaunchedTest, AGameTwoTeamsLineMakesNoRowOnTheMessagesTab) {
  LaunchedApp::Options options;
  options.user = test::demoUserB();
  LaunchedApp app(options);
  ASSERT_TRUE(app.launched());
  app.closeActivityPopUp();
  // The channel's notices came to him after 青柠's line: once their row is kept, all before is.
  ASSERT_TRUE(app.selectTab(3));
  ASSERT_TRUE(app.waitUntil([] {
    for (const auto& row : DataStoreManager::qAllThumbMessagesWithType("1"))
      if (GameCommon::fieldText(row, "msgType") == "ravezivodAboutMe") return true;
    return false;
  })) << "the channel's notices never came";
  app.wait(MessageView::kRefreshInterval);
  for (const auto& row : DataStoreManager::qAllThumbMessagesWithType("1"))
    EXPECT_EQ(GameCommon::fieldText(row, "msgContent").find("九点准时开"), std::string::npos)
        << "a row of the team: " << row.dump();
  EXPECT_FALSE(LaunchedApp::showsText("黄金局求稳，晚上九点开"));
  EXPECT_FALSE(LaunchedApp::showsText("青柠:九点准时开，到点我拉你们进房间"));

  ASSERT_TRUE(app.selectTab(0));
  ASSERT_TRUE(app.waitUntil([] { return LaunchedApp::showsText("黄金局求稳，晚上九点开"); }))
      << ::testing::PrintToString(LaunchedApp::visibleTexts());
  ASSERT_TRUE(app.tapText("黄金局求稳，晚上九点开"));
  auto* chat = app.frontmostAs<KKChatController>();
  ASSERT_NE(chat, nullptr) << "his team opened no chat";
  ASSERT_TRUE(chat->isTeam);
  EXPECT_TRUE(app.waitUntil([] { return LaunchedApp::showsText("九点准时开，到点我拉你们进房间"); }))
      << "the team chat lacks 青柠's words: " << ::testing::PrintToString(LaunchedApp::visibleTexts());
}

// 晨风's team page: each member's row shows the figure the member's own list of characters shows
// for the character he joined with, not one tier for everyone.
TEST(TeamApplicationLaunchedTest, EachMembersRowShowsTheFigureOfHisOwnCharacter) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  openTeamsOfGameOne(app, "晨风剑客");
  if (HasFatalFailure()) return;
  ItemInfoViewController* page = openOwnTeamsPage(app);
  ASSERT_NE(page, nullptr) << "no team page";
  ASSERT_TRUE(app.waitUntil([&] { return page->memberList().size() >= 2; }));
  // The figure of each member's character, as the member's own list answers it.
  std::map<std::string, std::string> figures;
  for (const auto& member : page->memberList()) {
    const std::string owner = GameCommon::fieldText(member, "userid");
    const std::string characterId = GameCommon::fieldText(member.value("teamUser", base::Json()), "characterId");
    const auto listed = test::callAppServer(app.servers().app().baseUrl(), "202", base::Json::object(),
                                            app.servers().accounts().issueToken(owner));
    ASSERT_TRUE(listed.ok) << listed.error.dump();
    for (const auto& character : listed.entity)
      if (GameCommon::fieldText(character, "id") == characterId)
        figures[characterId] = GameCommon::fieldText(character, "value1");
    ASSERT_FALSE(figures[characterId].empty()) << owner << " lists no figure for " << characterId;
  }
  std::set<std::string> distinct;
  for (const auto& [id, figure] : figures) distinct.insert(figure);
  ASSERT_GT(distinct.size(), 1u) << "the demo members' characters should differ for this test to tell";
  size_t rows = 0;
  for (const auto& cell : page->m_myTableView()->visibleCells()) {
    auto* row = dynamic_cast<TeamInfoUserCell*>(cell.get());
    if (row == nullptr || row->indexPath().section != 0) continue;
    const auto& member = page->memberList().at(static_cast<size_t>(row->indexPath().row));
    const std::string characterId = GameCommon::fieldText(member.value("teamUser", base::Json()), "characterId");
    EXPECT_EQ(row->memberInfoLabel()->text(), figures[characterId]) << characterId;
    ++rows;
  }
  EXPECT_EQ(rows, page->memberList().size());
}

// 远方来客's game-1 team takes no one in without him: a join is an application he answers.
constexpr const char* kAskingTeam = "今晚冲分，缺一个稳定的坦克";
constexpr const char* kAskingCaptainId = "100007";

test::DemoUser askingCaptain() { return {"13800000007", kAskingCaptainId, "远方来客", ""}; }

// 夜雨 asks to join 远方来客's team: he is told the application went to the captain and stays
// outside; when the captain agrees, the page he still looks at takes him in.
TEST(TeamApplicationLaunchedTest, AJoinOfATeamWhoseCaptainAnswersGoesToHimAndHisYesReachesTheJoiner) {
  LaunchedApp::Options options;
  options.user = test::demoUserB();
  LaunchedApp app(options);
  ASSERT_TRUE(app.launched());
  openTeamsOfGameOne(app, "夜雨法师");
  if (HasFatalFailure()) return;
  ASSERT_TRUE(app.waitUntil([] { return LaunchedApp::showsText(kAskingTeam); }));
  ASSERT_TRUE(app.tapText(kAskingTeam));
  auto* page = app.frontmostAs<ItemInfoViewController>();
  ASSERT_NE(page, nullptr) << "the team list opened no team page";
  ASSERT_TRUE(app.waitUntil([&] { return LaunchedApp::isVisible(*page->button()); }))
      << "no join bar: " << ::testing::PrintToString(LaunchedApp::visibleTexts());
  const size_t members = page->memberList().size();

  ASSERT_TRUE(app.tap(*page->button()));
  ASSERT_TRUE(app.waitUntil([] { return LaunchedApp::alert() != nullptr; }))
      << "no word of the application; in front: " << ::testing::PrintToString(LaunchedApp::visibleTexts());
  EXPECT_EQ(LaunchedApp::alert()->message(), "申请已发送，请等待队长同意");
  EXPECT_EQ(app.frontmostAs<KKChatController>(), nullptr) << "he was taken into the team's chat";
  ASSERT_TRUE(app.tapText("取消"));
  EXPECT_EQ(page->memberList().size(), members);

  const auto agreed = test::callAppServer(
      app.servers().app().baseUrl(), "288",
      {{"gameid", "1"}, {"userid", test::demoUserB().userId}, {"roomId", page->itemId()}},
      app.servers().accounts().issueToken(kAskingCaptainId));
  ASSERT_TRUE(agreed.ok) << agreed.error.dump();
  EXPECT_TRUE(app.waitUntil([&] { return page->memberList().size() == members + 1; }))
      << "the captain's yes never reached him: " << ::testing::PrintToString(LaunchedApp::visibleTexts());
  EXPECT_EQ(page->m_getOutBtn()->titleForState(ui::ControlState::Normal).value_or(""), "退出");
}

// The captain has his team's chat open when 晨风 asks to join: the chat counts the application at
// once, its bar leads to it, and his 同意 takes 晨风 in, whose program is told.
TEST(TeamApplicationLaunchedTest, TheCaptainsOpenTeamChatCountsAnApplicationAsItComesAndHisYesIsHeard) {
  LaunchedApp::Options options;
  options.user = askingCaptain();
  LaunchedApp app(options);
  ASSERT_TRUE(app.launched());
  openTeamsOfGameOne(app, "远方游侠");
  if (HasFatalFailure()) return;
  ASSERT_TRUE(app.waitUntil([] { return LaunchedApp::showsText(kAskingTeam); }));
  ASSERT_TRUE(app.tapText(kAskingTeam));
  auto* chat = app.frontmostAs<KKChatController>();
  ASSERT_NE(chat, nullptr) << "his own team opened no chat";
  EXPECT_FALSE(LaunchedApp::showsText("1条申请"));

  const auto asked = app.other().call("267", {{"roomId", chat->roomId}, {"characterId", "c1001"}, {"gameid", "1"}});
  EXPECT_EQ(asked.errorCode(), "1000124") << (asked.ok ? "晨风 was taken in at once" : asked.error.dump());
  ASSERT_TRUE(app.waitUntil([] { return LaunchedApp::showsText("1条申请"); }))
      << "the open chat counts no application: " << ::testing::PrintToString(LaunchedApp::visibleTexts());
  ASSERT_TRUE(app.tapText("1条申请"));
  auto* page = app.frontmostAs<ItemInfoViewController>();
  ASSERT_NE(page, nullptr) << "the bar opened no team page";
  ASSERT_TRUE(app.waitUntil([&] { return applicationRow(*page) != nullptr; }))
      << ::testing::PrintToString(LaunchedApp::visibleTexts());
  EXPECT_TRUE(LaunchedApp::showsText("艾欧尼亚  晨风剑客"));
  const size_t members = page->memberList().size();

  ASSERT_TRUE(app.tap(*applicationRow(*page)->editButton()));
  ASSERT_TRUE(app.waitUntil([&] { return page->memberList().size() == members + 1; }))
      << "the applicant never became a member";
  const auto heard = app.other().receive([](const ChatMsg& message) {
    return message.msgType == "teamMemberChange" &&
           GameCommon::fieldText(base::parseJson(message.payload.value_or("")).value_or(base::Json()), "type") ==
               "teamAddType";
  });
  EXPECT_TRUE(heard) << "晨风's program is not told he was taken in";
}

}  // namespace

}  // namespace team_application_launched_test
