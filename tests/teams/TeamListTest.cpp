// The team list against the fake application server: its pages of "264", the empty and failed
// pages, the two row kinds with their heights, badges, online marks and member heads, what a tap
// opens, and the notifications that change its rows.

#include "TeamScreenFixture.h"
#include "base/Date.h"
#include "chat/screen/KKChatController.h"
#include "profile/page/NewUserInfoController.h"
#include "teams/BaseItemCell.h"
#include "teams/info/ItemInfoViewController.h"
#include "teams/TeamUserHeadView.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "widgets/FriendlyLoadingView.h"

namespace teams_fixture::team_list_test {

namespace {

// Tests of the list share one pattern: queue an answer on server_, make the list ask through
// showList(), a refresh or a notification, let settle() run the round trip, then compare
// dataArray() with what the table reports. Pages opened by taps are collected in host_.pages.
class TeamListTest : public TeamScreenTest {
 protected:
  // Gives the prompt a user could see. A missing view, a hidden one and one without a label all
  // give empty text, so wording left in a hidden view does not count as a prompt.
  std::string promptText() const {
    const auto& loading = list_->friendlyLoadingView();
    if (!loading || loading->isHidden() || !loading->textLabel()) return "";
    return loading->textLabel()->text();
  }
};

// The offset of the next page is the number of rows already held: "0" for the first request, "20"
// after a full page of twenty. Offsets and page size are sent as text.
TEST_F(TeamListTest, PagesOfTwentyAreAskedInTurnAndAppended) {
  showList(character("1"), rows(20));
  const auto first = server_.requests("264");
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0].envelope["params"], (Json{{"characterId", "c1"},
                                                {"gameid", "1"},
                                                {"preferenced", "1"},
                                                {"firstResult", "0"},
                                                {"maxSize", "20"}}));
  EXPECT_EQ(list_->dataArray().size(), 20u);
  EXPECT_EQ(list_->m_myTabelView()->numberOfRows(0), 20);

  server_.answerOnce("264", Answer::entity(rows(3, 20)));
  list_->footerRefreshing();
  settle();
  ASSERT_EQ(server_.requests("264").size(), 2u);
  EXPECT_EQ(server_.requests("264")[1].envelope["params"]["firstResult"], "20");
  ASSERT_EQ(list_->dataArray().size(), 23u);
  // The second page's rows are numbered from 20, so r20 at index 20 proves that they were appended
  // behind the first page and in order.
  EXPECT_EQ(GameCommon::fieldText(list_->dataArray()[20], "roomId"), "r20");

  // A later empty page keeps the rows and shows no prompt; a pull-down starts again.
  server_.answerOnce("264", Answer::entity(Json::array()));
  list_->footerRefreshing();
  settle();
  EXPECT_EQ(list_->dataArray().size(), 23u);
  EXPECT_NE(promptText(), "暂无数据!");
  server_.answerOnce("264", Answer::entity(rows(2)));
  list_->headerRefreshing();
  settle();
  // The pull-down asks from offset 0 although 23 rows were held, and its two rows replace them
  // instead of joining them.
  EXPECT_EQ(server_.requests("264").back().envelope["params"]["firstResult"], "0");
  EXPECT_EQ(list_->dataArray().size(), 2u);

  // A character of null is ignored.
  list_->changCharacter(nullptr);
  settle();
  // The four are the first load, two footer refreshes and one header refresh; the null character
  // added none.
  EXPECT_EQ(server_.requests("264").size(), 4u);
}

TEST_F(TeamListTest, AnEmptyFirstPagePromptsAndAFailedPageEmptiesTheList) {
  showList(character("1"), Json::array());
  EXPECT_EQ(promptText(), "暂无数据!");
  EXPECT_EQ(list_->m_myTabelView()->numberOfRows(0), 0);

  // The list is filled first so that the failing page after it has rows to lose.
  server_.answerOnce("264", Answer::entity(rows(20)));
  list_->headerRefreshing();
  settle();
  EXPECT_EQ(list_->m_myTabelView()->numberOfRows(0), 20);
  // The code "100" makes this answer a failure, and its entity is a message instead of rows.
  server_.answerOnce("264", Answer::entity("服务器繁忙", "100"));
  list_->footerRefreshing();
  settle();
  EXPECT_TRUE(list_->dataArray().empty()) << "a failed later page empties the whole list";
  EXPECT_EQ(list_->m_myTabelView()->numberOfRows(0), 0);
}

TEST_F(TeamListTest, TheGameChoosesTheRowKindAndItsHeight) {
  const double H = ui::Screen::main().bounds().height();
  showList(character("2"), rows(2));
  // The height of 72 points is scaled from a screen 667 points high, plus half a point: 72.5 on
  // such a screen. The rows of game 1 further down keep a fixed 70.5 on every screen.
  EXPECT_DOUBLE_EQ(list_->rowHeight(), H * 72 / 667 + 0.5);
  auto row = std::dynamic_pointer_cast<BaseItemCell>(cellAt(1));
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->reuseIdentifier(), "cell");
  EXPECT_EQ(row->tag(), 101);
  EXPECT_EQ(row->titleLabel()->text(), "队伍1");
  EXPECT_EQ(row->contentLabel()->text(), "排位");
  EXPECT_EQ(row->danLabel()->text(), "钻石");
  list_->removeFromSuperview();

  Json team = teamRow(0);
  // A team without its creator must still give a row: the realm becomes empty, the separator stays
  // and the gender image falls back to the boy's.
  team.erase("createTeamUser");
  showList(character("1"), Json::array({teamRow(1), team}));
  EXPECT_DOUBLE_EQ(list_->rowHeight(), 70.5);
  auto old = std::dynamic_pointer_cast<OldTeamTableViewCell>(cellAt(0));
  ASSERT_NE(old, nullptr);
  EXPECT_EQ(old->reuseIdentifier(), "cell1");
  EXPECT_EQ(old->contentLabel()->text(), "艾欧尼亚 | 排位");
  EXPECT_EQ(old->memberCountLabel()->text(), "3");
  EXPECT_EQ(old->zaixianLabel()->text(), "在线");
  EXPECT_EQ(old->genderImage()->image(), ui::Image::named("gender_girl"));
  auto bare = std::dynamic_pointer_cast<OldTeamTableViewCell>(cellAt(1));
  ASSERT_NE(bare, nullptr);
  EXPECT_EQ(bare->contentLabel()->text(), " | 排位") << "no creator: an empty realm";
  EXPECT_EQ(bare->genderImage()->image(), ui::Image::named("gender_boy"));

  // The head of row 0 opens its creator's page.
  old->headBtn()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  ASSERT_EQ(host_.pages.size(), 1u);
  auto page = std::dynamic_pointer_cast<NewUserInfoController>(host_.pages[0]);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->getClassName(), "TeamView");
}

// The limit is exclusive. At 179 seconds the row shows the dot and the online text; at 180 the dot
// is hidden and the age is told in whole minutes, 180 / 60 = 3.
TEST_F(TeamListTest, ATeamIsOnlineForItsFirst180SecondsAndBadgesFollowMyRank) {
  const int64_t now = static_cast<int64_t>(base::now());
  Json young = teamRow(0, "", "9");
  // createDate is text in milliseconds, hence the factor of 1000 on a clock read in seconds.
  young["createDate"] = std::to_string((now - 179) * 1000);
  Json old = teamRow(1, "", "2");
  old["createDate"] = std::to_string((now - 180) * 1000);
  showList(character("2"), Json::array({young, old}));

  auto first = std::dynamic_pointer_cast<BaseItemCell>(cellAt(0));
  auto second = std::dynamic_pointer_cast<BaseItemCell>(cellAt(1));
  ASSERT_TRUE(first && second);
  EXPECT_FALSE(first->dianImageV()->isHidden());
  EXPECT_EQ(first->zaixianLabel()->text(), "在线");
  EXPECT_TRUE(second->dianImageV()->isHidden());
  EXPECT_EQ(second->zaixianLabel()->text(), "3分钟前");
  EXPECT_FALSE(first->rankImage()->isHidden());
  EXPECT_EQ(first->rankImage()->image(), ui::Image::named("m_team_captain_icon_2"));
  EXPECT_EQ(second->rankImage()->image(), ui::Image::named("m_team_players_icon_2"));

  // "updateRoomState" (a join of that team) gives its row the member's badge: the rows are
  // refilled and the captain's badge becomes the players' one.
  base::NotificationCenter::defaultCenter().post("updateRoomState", nullptr,
                                                 Json{{"roomId", "r0"}, {"gameid", "2"}});
  // No settle() comes before this check: the row's rank goes from "9" to "2" while the
  // notification is being posted, without a new answer from the server.
  EXPECT_EQ(GameCommon::fieldText(list_->dataArray()[0], "myRank"), "2");
  // The cell is asked for again because refilling the rows may put another cell object in this
  // place than the one held in first.
  auto refilled = std::dynamic_pointer_cast<BaseItemCell>(cellAt(0));
  ASSERT_NE(refilled, nullptr);
  EXPECT_FALSE(refilled->rankImage()->isHidden()) << "the joined team's row has no badge";
  EXPECT_EQ(refilled->rankImage()->image(), ui::Image::named("m_team_players_icon_2"));
  EXPECT_EQ(TeamView::getMyRank("1"), "");
}

// One view is filled four times, from one member to five, then three, then none, so each step also
// checks that sizes and hidden states of the step before are undone.
TEST_F(TeamListTest, TheHeadRowShowsOneToThreeHeadsAndTheCount) {
  // The side is taken from the view's class, so the positions below follow it if it changes.
  const double s = TeamUserHeadView::smallHeadSide();
  TeamUserHeadView heads(ui::Rect::make(0, 0, 40, 40));
  Json members = Json::array();
  for (int i = 0; i < 5; ++i) members.push_back(Json{{"userid", std::to_string(i)}, {"img", ""}, {"gender", "1"}});

  heads.setTeamUsers(Json::array({members[0]}));
  EXPECT_FALSE(heads.headImageV1()->isHidden());
  EXPECT_EQ(heads.headImageV1()->frame(), ui::Rect::make(0, 0, 40, 40)) << "one fills the square";
  EXPECT_TRUE(heads.headImageV2()->isHidden());

  heads.setTeamUsers(members);
  EXPECT_FALSE(heads.headImageV1()->isHidden());
  EXPECT_FALSE(heads.headImageV2()->isHidden());
  EXPECT_FALSE(heads.headImageV3()->isHidden());
  EXPECT_FALSE(heads.numLabel()->isHidden());
  EXPECT_EQ(heads.numLabel()->text(), "5");
  EXPECT_DOUBLE_EQ(heads.headImageV1()->frame().width(), s) << "shrunk back";
  // The count takes the place at the right edge of the 40-point square, one small side in from it.
  EXPECT_DOUBLE_EQ(heads.numLabel()->frame().origin.x, 40 - s);

  heads.setTeamUsers(Json::array({members[0], members[1], members[2]}));
  // Three members fit as heads, so no number is needed. The first is centred on x = 20, which puts
  // its left edge half a side before that.
  EXPECT_TRUE(heads.numLabel()->isHidden());
  EXPECT_DOUBLE_EQ(heads.headImageV1()->frame().origin.x, 20 - s / 2) << "top centre";

  // Text in place of an array counts as no members and hides every head.
  heads.setTeamUsers("");
  for (const auto& head : heads.views()) EXPECT_TRUE(head->isHidden());
}

TEST_F(TeamListTest, ATapOpensTheTeamChatOfMembersAndTheInformationPageOfOthers) {
  struct Case {
    const char* role;
    bool chat;
  };
  const Case cases[] = {{"0", true}, {"1", true}, {"", false}, {"3", false}};
  Json teams = Json::array();
  for (int i = 0; i < 4; ++i) teams.push_back(teamRow(i, cases[i].role));
  // The first creator gets a game of his own. The list belongs to a character of game 1, so a chat
  // opened with "7" or "2" can only have taken the game from the team's data.
  teams[0]["createTeamUser"]["gameid"] = "7";
  showList(character("1"), teams);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(cases[i].role);
    // Pages of the row before are dropped, so the size check below means that this one tap opened
    // exactly one page.
    host_.pages.clear();
    auto cell = cellAt(i);
    ASSERT_NE(cell, nullptr);
    driver_.tap(*cell);
    ASSERT_EQ(host_.pages.size(), 1u);
    if (cases[i].chat) {
      auto chat = std::dynamic_pointer_cast<KKChatController>(host_.pages[0]);
      ASSERT_NE(chat, nullptr);
      EXPECT_EQ(chat->chatWithUser, "g" + std::to_string(i));
      EXPECT_EQ(chat->type, "group");
      EXPECT_EQ(chat->roomId, "r" + std::to_string(i));
      EXPECT_EQ(chat->gameId, i == 0 ? "7" : "2") << "the creator's game";
      EXPECT_TRUE(chat->isTeam);
    } else {
      auto page = std::dynamic_pointer_cast<ItemInfoViewController>(host_.pages[0]);
      ASSERT_NE(page, nullptr);
      EXPECT_EQ(page->itemId(), "r" + std::to_string(i));
      EXPECT_EQ(page->gameid(), "2");
    }
  }
}

// Rows leave in two steps. The group id is matched despite the spaces around " g1 ", which takes
// out r1. Deleting character c0 then removes both r0 and r2, not just the first match, and leaves
// r3 alone.
TEST_F(TeamListTest, DisbandedTeamsAndDeletedCharactersLeaveTheList) {
  Json teams = rows(4);
  teams[2]["id"] = "c0";
  showList(character("2"), teams);
  auto& center = base::NotificationCenter::defaultCenter();
  center.post("disbandMyTeam", nullptr, Json{{"groupId", " g1 "}});
  ASSERT_EQ(list_->dataArray().size(), 3u);
  EXPECT_EQ(list_->m_myTabelView()->numberOfRows(0), 3);

  center.post("roleRemoveNotify", nullptr, Json{{"characterId", "c0"}});
  ASSERT_EQ(list_->dataArray().size(), 1u);
  EXPECT_EQ(GameCommon::fieldText(list_->dataArray()[0], "roomId"), "r3");
  EXPECT_EQ(list_->m_myTabelView()->numberOfRows(0), 1) << "the table follows the shorter list";
  window_->layoutIfNeeded();
  // After the layout the table must still be able to supply the remaining row, now at index 0.
  EXPECT_NE(cellAt(0), nullptr);

  // "refreshTeamList_tq" and "teamTopTipNotification" load the first page again.
  server_.answer("264", Answer::entity(rows(5)));
  center.post("refreshTeamList_tq");
  center.post("teamTopTipNotification");
  settle();
  // One request from the first load and one for each of the two notifications. As both reloads
  // start from the first page, the list ends with five rows and not ten.
  EXPECT_EQ(server_.requests("264").size(), 3u);
  EXPECT_EQ(list_->dataArray().size(), 5u);
}

}  // namespace

}  // namespace teams_fixture::team_list_test
