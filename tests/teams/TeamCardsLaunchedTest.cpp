// The two team cards of a chat in the program launched on the stand-ins, reached as the demo users
// reach them: a team made in 周末开黑群's chat is posted into the group, and its members find its
// invitation card there ("加入组队" under the realm and the kind of team); a captain who takes an
// applicant in meets him in the team's chat by his character's card (name, nickname, summary and
// free text, his gender's badge); a member who joined a team of game 2 from its invitation card
// and leaves its room finds his team bar on the first tab as read.

#include <string>

#include <gtest/gtest.h>

#include "channels/ChannelListViewController.h"
#include "chat/screen/KKATeamCell.h"
#include "chat/screen/KKChatController.h"
#include "chat/screen/KKNewTeamInviteCell.h"
#include "support/app/LaunchedApp.h"
#include "support/app/OtherUser.h"
#include "support/app/VisibleViews.h"
#include "teams/info/ItemInfoViewController.h"
#include "teams/TeamMessageView.h"
#include "teams/TeamView.h"
#include "teams/info/TeamInfoUserCell.h"
#include "teams/views/ATeamCarView.h"
#include "teams/views/GroupTeamInviteView.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/TableView.h"

namespace team_cards_launched_test {

namespace {

using test::LaunchedApp;

constexpr const char* kWeekendGroup = "周末开黑群";
constexpr const char* kWeekendGroupId = "500";

// The messages tab's row that shows the text, tapped.
bool openRow(LaunchedApp& app, const std::string& text) {
  if (!app.selectTab(3)) return false;
  app.wait(1.5);
  for (const auto& shown : LaunchedApp::visibleTexts())
    if (shown == text) return app.tapText(shown);
  ADD_FAILURE() << "no row shows " << text << ": " << ::testing::PrintToString(LaunchedApp::visibleTexts());
  return false;
}

TEST(TeamCardsLaunchedTest, ATeamMadeInAGroupsChatIsPostedThereAsAnInvitationCard) {
  LaunchedApp::Options options;
  options.user = test::demoUserB();
  LaunchedApp app(options);
  ASSERT_TRUE(app.launched());
  // 晨风 makes a team of game 1 from 周末开黑群's chat, as its panel sends it.
  const auto made = app.other().call("265", {{"characterId", "c1001"},
                                             {"gameid", "1"},
                                             {"typeId", "3"},
                                             {"maxVol", "5"},
                                             {"roomName", "艾欧尼亚-晨风剑客"},
                                             {"description", "今晚副本缺个奶"},
                                             {"groupIds", kWeekendGroupId}});
  ASSERT_TRUE(made.ok) << made.error.dump();

  ASSERT_TRUE(openRow(app, kWeekendGroup));
  ASSERT_TRUE(app.waitUntil([&] { return !test::visibleViewsOfKind<KKNewTeamInviteCell>(app).empty(); }))
      << "the group's chat shows no invitation card: " << ::testing::PrintToString(LaunchedApp::visibleTexts());
  const GroupTeamInviteView& card = *test::visibleViewsOfKind<KKNewTeamInviteCell>(app).back()->ateamCarView();
  EXPECT_TRUE(LaunchedApp::isVisible(card));
  EXPECT_EQ(card.realmLabel()->text(), "艾欧尼亚|排位");
  EXPECT_NE(card.contentLabel()->text().find("今晚副本缺个奶"), std::string::npos) << card.contentLabel()->text();
  EXPECT_NE(card.contentLabel()->text().find("晨风"), std::string::npos) << card.contentLabel()->text();
  EXPECT_EQ(card.btnLabel()->text(), "加入组队");
  EXPECT_TRUE(LaunchedApp::isVisible(*card.btnLabel()));
  EXPECT_NE(card.headImageView()->image(), nullptr) << "the card's picture is missing";
  // The whole text shows: the card is as tall as its text needs.
  EXPECT_GE(card.frame().height() + 0.5, card.cellHeight());
}

TEST(TeamCardsLaunchedTest, TheCaptainMeetsTheApplicantHeTookInByHisCharactersCard) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  // 晨风's game-1 team, from the discovery tab with his character of that game.
  ASSERT_TRUE(app.selectTab(1));
  app.tap(ui::Point{40, 42});
  ASSERT_TRUE(app.tapText("晨风剑客"));
  ASSERT_TRUE(app.tapText("组队"));
  ASSERT_TRUE(app.waitUntil([] { return LaunchedApp::showsText("周末排位来人，上分为主"); }));
  ASSERT_TRUE(app.tapText("周末排位来人，上分为主"));
  auto* room = app.frontmostAs<KKChatController>();
  ASSERT_NE(room, nullptr) << "no team chat";
  app.tap(ui::Point{ui::Screen::main().bounds().width() - 30, 42});
  auto* page = app.frontmostAs<ItemInfoViewController>();
  ASSERT_NE(page, nullptr) << "no team page";
  ASSERT_TRUE(app.waitUntil([] { return LaunchedApp::showsText("等待处理"); }))
      << ::testing::PrintToString(LaunchedApp::visibleTexts());
  TeamInfoUserCell* application = nullptr;
  for (const auto& cell : page->m_myTableView()->visibleCells()) {
    auto* row = dynamic_cast<TeamInfoUserCell*>(cell.get());
    if (row != nullptr && row->indexPath().section == 1) application = row;
  }
  ASSERT_NE(application, nullptr);
  ASSERT_TRUE(app.tap(*application->editButton()));  // 同意
  ASSERT_TRUE(app.waitUntil([&] { return page->requestList().empty(); })) << "the applicant was not taken in";

  ASSERT_TRUE(app.pressEscape());
  ASSERT_TRUE(app.waitUntil([&] { return app.frontmost() == room; })) << "not back in the team chat";
  ASSERT_TRUE(app.waitUntil([&] { return !test::visibleViewsOfKind<KKATeamCell>(app).empty(); }))
      << "the team chat shows no teammate card: " << ::testing::PrintToString(LaunchedApp::visibleTexts());
  const KKATeamCell& cell = *test::visibleViewsOfKind<KKATeamCell>(app).back();
  const ATeamCarView& card = *cell.ateamCarView();
  EXPECT_EQ(card.characterNameLabel()->text(), "夜雨法师");
  EXPECT_EQ(card.nickNameLabel()->text(), "夜雨");
  EXPECT_NE(card.infoLabel()->text().find("艾欧尼亚"), std::string::npos) << card.infoLabel()->text();
  EXPECT_EQ(card.msgLabel()->text(), "只打排位");
  EXPECT_TRUE(LaunchedApp::isVisible(*card.msgLabel()));
  EXPECT_FALSE(LaunchedApp::isVisible(*card.ageLabel()));
  EXPECT_NE(card.genderImageView()->image(), nullptr) << "no gender badge";
  // 夜雨 and 晨风 share 周末开黑群: the card's badge says so.
  const auto badge = cell.shipTypeImage()->image();
  const auto sameGroup = ui::Image::named("car_samegroup.png");
  ASSERT_NE(badge, nullptr);
  ASSERT_NE(sameGroup, nullptr);
  EXPECT_FALSE(cell.shipTypeImage()->isHidden());
  bool same = badge->pixelWidth() == sameGroup->pixelWidth();
  for (int at = 0; same && at < sameGroup->pixelWidth(); at += 7)
    same = badge->pixelColor(at, at) == sameGroup->pixelColor(at, at);
  EXPECT_TRUE(same) << "the badge is not the one of a shared group";
}

}  // namespace

}  // namespace team_cards_launched_test

namespace team_cards_launched_test {

// A member who joins a team of game 2 from its invitation card in a group's chat has read the
// team's room when he leaves it: the first tab it takes him to shows his team bar in its read
// look ("已加入" and the team), not the room's newest line as if it were news to him.
TEST(TeamCardsLaunchedTest, AMemberWhoLeavesTheRoomHeJoinedFromAGroupsCardFindsHisTeamBarRead) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  constexpr const char* kDeclaration = "今晚双排上分";
  const auto made = app.other().call("265", {{"characterId", "c1002"},
                                             {"gameid", "2"},
                                             {"typeId", "3"},
                                             {"maxVol", "5"},
                                             {"roomName", "艾欧尼亚-夜雨星辰"},
                                             {"description", kDeclaration},
                                             {"groupIds", kWeekendGroupId}});
  ASSERT_TRUE(made.ok) << made.error.dump();

  ASSERT_TRUE(openRow(app, kWeekendGroup));
  ASSERT_TRUE(app.waitUntil([&] { return !test::visibleViewsOfKind<KKNewTeamInviteCell>(app).empty(); }))
      << "the group's chat shows no invitation card: " << ::testing::PrintToString(LaunchedApp::visibleTexts());
  ASSERT_TRUE(app.tap(*test::visibleViewsOfKind<KKNewTeamInviteCell>(app).back()->ateamCarView()));
  KKChatController* room = nullptr;
  ASSERT_TRUE(app.waitUntil([&] {
    room = app.frontmostAs<KKChatController>();
    return room != nullptr && room->isTeam;
  })) << "the card led into no team room: " << ::testing::PrintToString(LaunchedApp::visibleTexts());
  // His joining reaches the room while he is in it.
  ASSERT_TRUE(app.waitUntil([] { return LaunchedApp::showsText("晨风加入了队伍"); }))
      << ::testing::PrintToString(LaunchedApp::visibleTexts());

  ASSERT_TRUE(app.pressEscape());
  ChannelListViewController* channels = nullptr;
  ASSERT_TRUE(app.waitUntil([&] {
    channels = app.frontmostAs<ChannelListViewController>();
    return channels != nullptr;
  })) << "leaving the team's room did not take him to the first tab";
  const TeamMessageView& bar = *channels->teamView()->teamMessageView();
  ASSERT_TRUE(app.waitUntil([&] { return LaunchedApp::isVisible(bar); })) << "the first tab shows no team bar";
  EXPECT_EQ(bar.nameLabel()->text(), std::string("已加入:") + kDeclaration);
}

}  // namespace team_cards_launched_test
