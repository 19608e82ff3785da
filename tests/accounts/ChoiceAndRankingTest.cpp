// The public-account choice screen of the current game and the ranking of a game's accounts.

#include "AccountsFixture.h"
#include "accounts/ChannelSortedCell.h"
#include "accounts/ChannelSortedController.h"
#include "accounts/ChannelViewController.h"
#include "accounts/FindPageSetHobbyViewController.h"
#include "app/TempData.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/ProgressHUD.h"
#include "ui/TableView.h"
#include "ui/TouchDriver.h"
#include "discover/views/FindPageHobbyCollectionCell.h"

namespace accounts_fixture::choice_and_ranking_test {

namespace {

// Runs two screens against held or immediate answers: the choice of accounts for the current game,
// loaded by "371" and saved by "372", and the ranking of a game's accounts, loaded by "358". The
// current game comes from the shared TempData, which has to be filled before a choice screen is
// opened. Most checks compare the requests that reached the server with the notices, overlay and
// rows on screen; gates keep an answer back where the moment before it matters.
class ChoiceAndRankingTest : public AccountsTest {
 protected:
  void SetUp() override {
    AccountsTest::SetUp();
    TempData::sharedInstance().setCharacterInfo(base::makeJsonRef(Json{{"gameid", "1"}, {"id", "c1"}}));
  }
  void TearDown() override {
    // TempData outlives the test, so the character is taken out again or the next test would start
    // with this game.
    TempData::sharedInstance().setCharacterInfo(nullptr);
    AccountsTest::TearDown();
  }
  static Json ranked(int count) {
    Json list = Json::array();
    // Ids and names count from zero, which makes the number in a name equal to its row.
    for (int i = 0; i < count; ++i)
      list.push_back({{"id", "pa" + std::to_string(i)}, {"name", "号" + std::to_string(i)}, {"introduction", "简介"},
                      {"img", "i" + std::to_string(i)}});
    return list;
  }
  std::shared_ptr<FindPageSetHobbyViewController> choose(const Json& records) {
    // Both answers are in place before the push, because showing the screen sends "371" by itself.
    server_.answer("371", Answer::entity(records));
    server_.answer("372", Answer::entity(""));
    auto screen = push(std::make_shared<FindPageSetHobbyViewController>());
    settle();
    return screen;
  }
  void press(FindPageSetHobbyViewController& screen) {
    // Calls the button's action directly, then waits first for the answer and then for the screen
    // to slide away, in the order they happen.
    screen.hobbyView()->didDingyueBtnAction(*screen.hobbyView()->dingyueButton());
    settle();
    driver_.finishTransitions();
  }
  // The button's action toggles, so this unticks just those items that came ticked. The cell is
  // taken from the data source and need not be on screen.
  void untick(FindPageSetHobbyViewController& screen, int64_t item) {
    auto cell = std::dynamic_pointer_cast<FindPageHobbyCollectionCell>(
        screen.hobbyView()->cellForItem(*screen.hobbyView()->collectionView(), {0, item}));
    cell->didBtnAction(*cell->select_Btn);
  }
  // Gives empty text both when the screen has no notice view and when that view holds no text, so
  // callers need no null check.
  std::string notice(const BaseViewController& screen) const {
    if (!screen.showWindowView()) return "";
    std::vector<std::string> shown;
    texts(*screen.showWindowView(), shown);
    return shown.empty() ? "" : shown.front();
  }
  int dingYue() const {
    return static_cast<int>(std::count_if(posted_.begin(), posted_.end(),
                                          [](const Posted& p) { return p.name == "NewDingYue"; }));
  }
};

TEST_F(ChoiceAndRankingTest, AnUnchangedChoiceSendsNothingAndAChangedOneTheWholeSet) {
  // A null isSelected (7) and a missing one (8) both count as not chosen, leaving 3 and 12 in the
  // order of the answer.
  const Json records = Json::array({Json{{"id", "3"}, {"isSelected", "1"}}, Json{{"id", "12"}, {"isSelected", "1"}},
                                    Json{{"id", "7"}, {"isSelected", nullptr}}, Json{{"id", "8"}}});
  auto same = choose(records);
  EXPECT_EQ(sent("371").back(), (Json{{"gameid", "1"}, {"userid", kMe}}));
  EXPECT_EQ(same->DYchannelArray(), (std::vector<std::string>{"3", "12"}));
  // With nothing changed the user still gets the success notice and is taken back; the request and
  // the notification are what is spared.
  press(*same);
  EXPECT_EQ(notice(*same), "操作成功");
  EXPECT_TRUE(sent("372").empty());
  EXPECT_EQ(dingYue(), 0);
  EXPECT_EQ(navigation_->viewControllers().size(), 1u);

  auto changed = choose(records);
  untick(*changed, 0);
  press(*changed);
  // Unticking 3 sends what remains, "12", and not what was removed.
  EXPECT_EQ(sent("372"), (std::vector<Json>{Json{{"chlId", "12"}, {"userId", kMe}, {"gameid", "1"}}}));
  EXPECT_EQ(notice(*changed), "操作成功");
  EXPECT_EQ(dingYue(), 1);
  EXPECT_EQ(navigation_->viewControllers().size(), 1u);

  // Nothing at the start and nothing ticked still sends the empty set.
  auto none = choose(Json::array({Json{{"id", "3"}, {"isSelected", "0"}}}));
  press(*none);
  ASSERT_EQ(sent("372").size(), 2u);
  EXPECT_EQ(sent("372").back()["chlId"], "");
}

TEST_F(ChoiceAndRankingTest, AChoiceThatSucceedsAfterTheUserLeftStillTellsTheOtherLists) {
  auto screen = choose(Json::array({Json{{"id", "3"}, {"isSelected", "1"}}, Json{{"id", "12"}}}));
  auto left = std::make_shared<test::AnswerGate>();
  server_.answer("372", Answer::entity("").heldBy(left));
  untick(*screen, 0);
  // press() is avoided because it would settle while the answer is still held at the gate.
  screen->hobbyView()->didDingyueBtnAction(*screen->hobbyView()->dingyueButton());
  // The request must have reached the server before the user leaves, otherwise leaving could come
  // ahead of the sending.
  ASSERT_TRUE(server_.waitForRequests("372", 1));
  // The user leaves before the answer; nothing else holds the screen.
  screen->backButtonClick(nullptr);
  driver_.finishTransitions();
  // The weak pointer watches the screen without holding it. Once the test drops its own pointer,
  // expired() at the end shows that the handled request keeps nothing alive either.
  std::weak_ptr<FindPageSetHobbyViewController> gone = screen;
  screen.reset();
  left->open();
  ASSERT_TRUE(test::pumpMainUntil([&] { return dingYue() == 1; }));
  driver_.finishTransitions();
  EXPECT_TRUE(showsText("操作成功"));
  EXPECT_EQ(navigation_->viewControllers().size(), 1u);
  EXPECT_TRUE(gone.expired());
}

TEST_F(ChoiceAndRankingTest, WithoutAGameTheChoiceSendsNothingAndTheRankingButtonOpensTheRanking) {
  TempData::sharedInstance().setCharacterInfo(nullptr);
  auto screen = choose(Json::array());
  press(*screen);
  EXPECT_TRUE(sent("371").empty());
  EXPECT_TRUE(sent("372").empty());
  EXPECT_FALSE(screen->hud->isShowing());

  // The screen is already open when the game changes to 2, so the ranking button must read the
  // current game at the tap.
  TempData::sharedInstance().setCharacterInfo(base::makeJsonRef(Json{{"gameid", "2"}, {"id", "c1"}}));
  server_.answer("358", Answer::entity(Json::array()));
  driver_.tap(*screen->paihangBtn());
  driver_.finishTransitions();
  auto* ranking = topAs<ChannelSortedController>();
  ASSERT_NE(ranking, nullptr);
  EXPECT_EQ(ranking->gameId(), "2");
}

TEST_F(ChoiceAndRankingTest, TheRankingAsksTwentyMoreThanShownAndMedalsTheFirstThree) {
  // The gate keeps the first answer back long enough for the overlay to be seen; without it the
  // load could end before the first look.
  auto firstPage = std::make_shared<test::AnswerGate>();
  server_.answer("358", Answer::entity(ranked(7)).heldBy(firstPage));
  auto screen = std::make_shared<ChannelSortedController>();
  screen->setGameId("1");
  push(screen);
  EXPECT_TRUE(test::pumpMainUntil([&] { return screen->hud->isShowing(); })) << "the first load shows the overlay";
  firstPage->open();
  ASSERT_TRUE(test::pumpMainUntil([&] { return screen->m_tabView()->numberOfRows(0) == 7; }));
  driver_.wait(1);
  // Replaces the gated answer with a plain one for the pull-down further on.
  server_.answer("358", Answer::entity(ranked(7)));
  EXPECT_EQ(sent("358"), (std::vector<Json>{Json{{"firstResult", "0"}, {"maxSize", "20"}, {"gameid", "1"}}}));
  EXPECT_EQ(screen->baseTitleLabel->text(), "公众号排行");
  auto& table = *screen->m_tabView();
  ASSERT_EQ(table.numberOfRows(0), 7);
  const char* frames[] = {"jinkuang", "yinkuang", "tongkuang"};
  const char* crowns[] = {"huangguan", "yinguan", "tongguan"};
  for (int64_t row = 0; row < 7; ++row) {
    SCOPED_TRACE(row);
    auto cell = std::dynamic_pointer_cast<ChannelSortedCell>(table.cellForRow({0, row}));
    // The table gives null for a row that is not on screen, so the row is scrolled into view and
    // asked for again.
    if (!cell) {
      table.scrollToRow({0, row}, ui::TableViewScrollPosition::Middle, false);
      cell = std::dynamic_pointer_cast<ChannelSortedCell>(table.cellForRow({0, row}));
    }
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->iBigTitleLab()->text(), "号" + std::to_string(row));
    // Checked both ways because a cell may be used again for another row: rows from 3 on must hide
    // the border and crown, not just leave them unset. The image arrays have three entries and are
    // read for rows 0 to 2.
    EXPECT_EQ(cell->iBorder()->isHidden(), row >= 3);
    EXPECT_EQ(cell->iSmallIconImg()->isHidden(), row >= 3);
    if (row < 3) {
      EXPECT_EQ(cell->iBorder()->image(), ui::Image::named(frames[row]));
      EXPECT_EQ(cell->iSmallIconImg()->image(), ui::Image::named(crowns[row]));
    }
  }
  auto* footer = dynamic_cast<ui::Label*>(table.tableFooterView().get());
  ASSERT_NE(footer, nullptr);
  EXPECT_EQ(footer->text(), "七天内订阅数决定排名");

  // A pull-down asks for twenty more than shown, without the overlay.
  ui::TouchDriver fingers(window_);
  // The loop may have scrolled down, and pulling refreshes from the top of the list.
  table.scrollToRow({0, 0}, ui::TableViewScrollPosition::Top, false);
  fingers.drag({160, 150}, {160, 450}, 10, 0.5);
  ASSERT_TRUE(server_.waitForRequests("358", 2));
  EXPECT_FALSE(screen->hud->isShowing());
  settle();
  // Seven shown plus twenty makes 27, and firstResult stays 0: the list is fetched again from its
  // start, not continued.
  EXPECT_EQ(sent("358").back(), (Json{{"firstResult", "0"}, {"maxSize", "27"}, {"gameid", "1"}}));

  table.selectRow(ui::IndexPath{0, 1}, false, ui::TableViewScrollPosition::None);
  screen->didSelectRow(table, {0, 1});
  driver_.finishTransitions();
  ASSERT_NE(topAs<ChannelViewController>(), nullptr);
  EXPECT_EQ(topAs<ChannelViewController>()->channelId(), "pa1");
}

// gameId is left unset. The screen opens all the same, with no rows and no overlay waiting for an
// answer that cannot come.
TEST_F(ChoiceAndRankingTest, AnEmptyGameIdSendsNothing) {
  auto screen = std::make_shared<ChannelSortedController>();
  push(screen);
  settle();
  EXPECT_TRUE(sent("358").empty());
  EXPECT_FALSE(screen->hud->isShowing());
  EXPECT_EQ(screen->m_tabView()->numberOfRows(0), 0);
}

}  // namespace

}  // namespace accounts_fixture::choice_and_ranking_test
