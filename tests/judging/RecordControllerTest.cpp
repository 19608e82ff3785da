// The match list: its titles and request, merging a refresh and a load more by their index, the
// toasts of no match, the card heights and results, and what a teammate or a hero picture opens.

#include <memory>
#include <string>

#include "characters/H5CharacterDetailsViewController.h"
#include "characters/ViewController.h"
#include "discover/search/SearchWithCharacterController.h"
#include "judging/JudgingFixture.h"
#include "judging/profile/OthersPigInfoViewController.h"
#include "judging/compose/CreatePigTeamCommentController.h"
#include "judging/matches/RecordController.h"
#include "ui/Button.h"
#include "ui/ProgressHUD.h"
#include "ui/TableView.h"

namespace record_controller_test {

namespace {

using Answer = serving::ScriptedAppServer::Answer;
using Json = base::Json;

// Both ids derive from the name, as in "p-剑客" and "c-剑客", so a test can tell which teammate
// reached the next screen. The flags run against intuition: "0" in isMe marks the user himself and
// "0" in isBot a computer player.
Json teammate(const std::string& name, const std::string& isMe, const std::string& isBot, const std::string& gameid = "2") {
  return Json{{"ptmId", "p-" + name}, {"charactername", name}, {"gameid", gameid}, {"characterId", "c-" + name},
              {"isMe", isMe},         {"isBot", isBot},        {"standings", "1/2/3"}, {"heroImg", ""}};
}

// A match is told apart by its time, which also forms its gid: "1700000300000" gives
// "g1700000300000". isWin "0" is a victory. `players` takes that many from the front of the team,
// and a number above five still gives five.
Json match(const std::string& time, const std::string& isWin = "0", size_t players = 5) {
  const Json team[] = {teammate("晨风追光", "0", "1"), teammate("夜雨星辰", "1", "1"), teammate("电脑玩家", "1", "0"),
                       teammate("剑客", "1", "1", "1"), teammate("峡谷新星", "1", "1")};
  Json list = Json::array();
  for (size_t i = 0; i < players && i < std::size(team); ++i) list.push_back(team[i]);
  return Json{{"gid", "g" + time}, {"isWin", isWin}, {"matchTime", time}, {"myTeam", list}};
}

}  // namespace

// Drives the match list directly through its handlers and table methods. The table has three
// sections: the head in 0, one card per match in 1 and the footer button in 2.
class RecordTest : public JudgingTest {
 protected:
  // Replaces screen_, so a script for the first "405" has to be in place before this call. The
  // returned reference stays valid while screen_ or the navigation stack holds the screen.
  RecordController& open(bool lookUp = false) {
    screen_ = std::make_shared<RecordController>();
    screen_->setPigId("");
    screen_->setIsLookCurrentMatch(lookUp);
    push(screen_);
    return *screen_;
  }
  // Lets go of the screen before the base fixture is taken down.
  void TearDown() override {
    screen_.reset();
    JudgingTest::TearDown();
  }
  // The gids of the cards, top first.
  std::vector<std::string> cards() const {
    std::vector<std::string> gids;
    for (const auto& card : screen_->data_array()) gids.push_back(card.value("gid", ""));
    return gids;
  }
  // Asks the table's data source for the footer cell each time, so the state read is that of the
  // cell now given for section 2.
  std::shared_ptr<RecordFootCell> foot() {
    return std::dynamic_pointer_cast<RecordFootCell>(
        screen_->cellForRow(*screen_->m_myTableView(), ui::IndexPath::forRow(0, 2)));
  }
  std::shared_ptr<RecordController> screen_;
};

// Follows one list through a first load, two refreshes and two loads of older matches, counting
// requests on the way because the index depends on the cards already held.
TEST_F(RecordTest, ARefreshAddsOnlyANewerMatchAndLoadMoreAsksForTheNextIndex) {
  server_.answerOnce("405", Answer::entity(match("1700000300000")));
  auto& screen = open();
  EXPECT_TRUE(showsText(*screen.view(), "选择吐槽对象"));
  ASSERT_TRUE(until([&] { return cards().size() == 1; }));
  EXPECT_EQ(sent("405")[0], (Json{{"charactername", "晨风追光"}, {"realm", "华东一区"}, {"index", "0"}}));

  // The same match on top changes nothing; a newer one goes on top.
  for (const char* time : {"1700000300000", "1700000900000"}) {
    // Counted before the refresh, so the wait below is for this round's own request: the second in
    // the first round and the third in the next.
    const size_t asked = sent("405").size();
    server_.answerOnce("405", Answer::entity(match(time)));
    screen.headerRefreshing();
    // A refresh by pulling does not raise the progress display.
    EXPECT_FALSE(screen.hud->isShowing());
    ASSERT_TRUE(server_.waitForRequests("405", asked + 1));
    ASSERT_TRUE(until([&] { return screen.m_myTableView()->numberOfRows(1) == static_cast<int64_t>(cards().size()); }));
  }
  // The loop's last wait can already hold before the newer match is merged, as rows and cards
  // agree at one each; this one waits for the merge itself.
  ASSERT_TRUE(until([&] { return cards().size() == 2; }));
  EXPECT_EQ(cards(), (std::vector<std::string>{"g1700000900000", "g1700000300000"}));

  auto more = foot();
  ASSERT_NE(more, nullptr);
  EXPECT_FALSE(more->isHidden());
  EXPECT_EQ(more->teamBtn->titleForState(ui::ControlState::Normal).value_or(""), "查看更多战绩");
  // An empty object is how the server says that there is no match at the asked index.
  server_.answerOnce("405", Answer::entity(Json::object()));
  screen.footBtnOnClick(*more);
  // Checked before the answer is pumped in: the button changes its title and stops taking taps at
  // once, which prevents a second request for the same index.
  EXPECT_EQ(more->teamBtn->titleForState(ui::ControlState::Normal).value_or(""), "加载中...");
  EXPECT_FALSE(more->teamBtn->isUserInteractionEnabled());
  ASSERT_TRUE(server_.waitForRequests("405", 4));
  // The first load and two refreshes used entries 0 to 2, so this is entry 3. Two cards are held,
  // at indexes 0 and 1, hence index "2".
  EXPECT_EQ(sent("405")[3]["index"], "2");
  ASSERT_TRUE(until([&] { return toast(screen) == "没有更多数据了"; }));
  EXPECT_TRUE(more->teamBtn->isUserInteractionEnabled());
  EXPECT_EQ(cards().size(), 2u);

  // Running out of data is not final: the same button can ask again, and an older match found then
  // goes to the bottom.
  server_.answerOnce("405", Answer::entity(match("1700000100000")));
  screen.footBtnOnClick(*more);
  ASSERT_TRUE(until([&] { return cards().size() == 3; }));
  EXPECT_EQ(cards().back(), "g1700000100000");
}

// Covers an empty first answer and a refused load of more. In the first the footer hides, as there
// is nothing to continue from; in the second the card stays and the button must be usable again.
TEST_F(RecordTest, NoFirstMatchToastsAndHidesTheFooterAFailureFreesTheButton) {
  server_.answerOnce("405", Answer::entity(Json::object()));
  auto& screen = open();
  ASSERT_TRUE(until([&] { return toast(screen) == "暂无数据"; }));
  EXPECT_EQ(screen.m_myTableView()->numberOfRows(1), 0);
  EXPECT_TRUE(foot()->isHidden());

  server_.answerOnce("405", Answer::entity(match("1700000300000")));
  screen.headerRefreshing();
  ASSERT_TRUE(until([&] { return cards().size() == 1; }));
  auto more = foot();
  // The refusal's own text is what the toast shows.
  server_.answerOnce("405", Answer::entity("战绩服务维护中", "1"));
  screen.footBtnOnClick(*more);
  ASSERT_TRUE(until([&] { return toast(screen) == "战绩服务维护中"; }));
  EXPECT_TRUE(more->teamBtn->isUserInteractionEnabled());
  EXPECT_EQ(foot()->teamBtn->titleForState(ui::ControlState::Normal).value_or(""), "查看更多战绩");
}

// A card's height is 20.5 plus 60.6 for each player, plus 20 below it, or 10 when it is the last
// card.
TEST_F(RecordTest, CardsAreSizedByTheirPlayersAndShowTheResult) {
  server_.answerOnce("405", Answer::entity(match("1700000300000", "0")));
  auto& screen = open();
  ASSERT_TRUE(until([&] { return cards().size() == 1; }));
  // A lost match with three players, so that the two cards differ in both height and result.
  server_.answerOnce("405", Answer::entity(match("1700000100000", "1", 3)));
  screen.footBtnOnClick(*foot());
  ASSERT_TRUE(until([&] { return cards().size() == 2; }));
  auto& table = *screen.m_myTableView();
  // Not the last card: 20.5 + 60.6 * 5 + 20 = 343.5.
  EXPECT_FLOAT_EQ(screen.heightForRow(table, ui::IndexPath::forRow(0, 1)), 343.5f);
  // The last card has three players: 20.5 + 181.8 + 10 = 212.3.
  EXPECT_FLOAT_EQ(screen.heightForRow(table, ui::IndexPath::forRow(1, 1)), static_cast<float>(20.5 + 60.6 * 3 + 10));
  EXPECT_DOUBLE_EQ(screen.heightForRow(table, ui::IndexPath::forRow(0, 0)), 20);
  EXPECT_DOUBLE_EQ(screen.heightForRow(table, ui::IndexPath::forRow(0, 2)), 70);
  // Row 0 was built with isWin "0" and row 1 with "1"; the pairs pin which value reads as a
  // victory.
  for (const auto& [row, result] : {std::pair{0, "战胜"}, std::pair{1, "战败"}}) {
    auto card = std::dynamic_pointer_cast<RecordCell2>(screen.cellForRow(table, ui::IndexPath::forRow(row, 1)));
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->topResultView->text(), result);
    // The tag carries the row number, which ties a card back to its match.
    EXPECT_EQ(card->tag(), row);
  }
  // Alone, the five-player card is the last one.
  screen.setData_array(Json::array({match("1700000300000")}));
  // The same five players now give 20.5 + 303 + 10 = 333.5, ten less than when another card
  // followed.
  EXPECT_FLOAT_EQ(screen.cellHeight(ui::IndexPath::forRow(0, 1)), 333.5f);
}

// Each case opens a fresh list, taps one teammate or his hero picture and checks the screen on
// top, so the scripted answer has to serve repeatedly.
TEST_F(RecordTest, ATeammateOpensTheComposerOrHisProfileAndAHeroPictureHisPage) {
  server_.answer("405", Answer::entity(match("1700000300000")));
  // Built by the same call as the answer, so `player` picks the same teammate here and in the
  // card.
  const Json team = match("1700000300000")["myTeam"];
  struct Case {
    const char* name;
    bool lookUp;
    size_t player;
    // True taps the hero picture, false the teammate's row.
    bool head;
  } cases[] = {
      {"the user himself", false, 0, false},       {"a computer player", false, 2, false},
      {"a teammate to judge", false, 1, false},    {"a teammate to look up", true, 1, false},
      {"the user's own hero", false, 0, true},     {"another game's hero", false, 3, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto& screen = open(c.lookUp);
    ASSERT_TRUE(until([&] { return cards().size() == 1; }));
    auto card = std::dynamic_pointer_cast<RecordCell2>(
        screen.cellForRow(*screen.m_myTableView(), ui::IndexPath::forRow(0, 1)));
    const Json& who = team[c.player];
    if (c.head) screen.headOnClick2(*card, who);
    else screen.selectIndex2(*card, who);
    driver_.finishTransitions();
    ui::ViewController* shown = top();
    // The teammate's game decides: "2" opens the ViewController page, another game the H5 page.
    if (c.head && who["gameid"] == "2") {
      auto* page = dynamic_cast<::ViewController*>(shown);
      ASSERT_NE(page, nullptr);
      // This page is opened by name and realm; the realm is not part of the teammate's record and
      // is the one the list was asked with.
      EXPECT_EQ(page->characterName(), "晨风追光");
      EXPECT_FALSE(page->isSwitch());
      EXPECT_EQ(page->realm(), "华东一区");
    } else if (c.head) {
      auto* page = dynamic_cast<H5CharacterDetailsViewController*>(shown);
      ASSERT_NE(page, nullptr);
      // The H5 page goes by characterId instead, here built from the name 剑客.
      EXPECT_EQ(page->characterId(), "c-剑客");
    } else if (c.player != 1) {
      // Neither the user himself, player 0, nor the computer player, player 2, can be chosen, so
      // the list stays on top.
      EXPECT_EQ(shown, screen_.get());
    } else if (c.lookUp) {
      // In look-up mode the row opens the profile, marked as not the user's own.
      auto* profile = dynamic_cast<OthersPigInfoViewController*>(shown);
      ASSERT_NE(profile, nullptr);
      EXPECT_EQ(profile->ptmId(), "p-夜雨星辰");
      EXPECT_EQ(profile->characterName(), "夜雨星辰");
      EXPECT_EQ(profile->realm(), "华东一区");
      EXPECT_FALSE(profile->isMe());
    } else {
      // Outside look-up mode the same row opens the composer, which also gets the gid of the match
      // the judgement is about.
      auto* composer = dynamic_cast<CreatePigTeamCommentController*>(shown);
      ASSERT_NE(composer, nullptr);
      EXPECT_EQ(composer->pigId(), "p-夜雨星辰");
      EXPECT_EQ(composer->characterName(), "夜雨星辰");
      EXPECT_EQ(composer->gameId(), "2");
      EXPECT_EQ(composer->realmName(), "华东一区");
      EXPECT_EQ(composer->gId(), "g1700000300000");
    }
    // Goes back to the root before the next case pushes its own list.
    navigation_->popToRootViewController(false);
    driver_.finishTransitions();
    screen_.reset();
  }
}

TEST_F(RecordTest, LookUpModeHeadsTheListWithTheCharacterSearch) {
  server_.answer("405", Answer::entity(match("1700000300000")));
  auto& screen = open(true);
  EXPECT_TRUE(showsText(*screen.view(), "选择召唤师"));
  ASSERT_TRUE(until([&] { return cards().size() == 1; }));
  // The head takes 100 in look-up mode, where it holds the search, against 20 in the normal mode.
  EXPECT_DOUBLE_EQ(screen.heightForRow(*screen.m_myTableView(), ui::IndexPath::forRow(0, 0)), 100);
  auto head = std::dynamic_pointer_cast<RecordHeadCell>(
      screen.cellForRow(*screen.m_myTableView(), ui::IndexPath::forRow(0, 0)));
  ASSERT_NE(head, nullptr);
  EXPECT_FALSE(head->headView->isHidden());
  head->pushToSecond(*head->headBtn);
  driver_.finishTransitions();
  EXPECT_NE(dynamic_cast<SearchWithCharacterController*>(top()), nullptr);
}

}  // namespace record_controller_test
