// The current match: the request, the empty page and its touch, the reload overlay before a
// first success and only a toast after one, the rows, the taps that open character pages, the
// headers that scroll away, and leaving from a push notification or a web page.

#include <memory>
#include <string>

#include "characters/H5CharacterDetailsViewController.h"
#include "characters/ViewController.h"
#include "judging/JudgingFixture.h"
#include "judging/matches/LookCurrentController.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/TableView.h"
#include "widgets/FriendlyLoadingView.h"

namespace look_current_controller_test {

namespace {

using Answer = serving::ScriptedAppServer::Answer;
using Json = base::Json;

// The tests feed the current match screen scripted answers to request "410" and read the result
// through the screen's own table methods. The helpers build one match whose six players each stand
// for a different case, and the fixture opens the screen either pushed on the main stack or
// presented in a stack of its own, as after a notification. Rows arrive asynchronously, so the
// tests wait until a section has its three rows before touching cells or headers.
Json player(const std::string& name, const std::string& isBot, const std::string& judgeCount = "3",
            const std::string& gameid = "2") {
  return Json{{"charactername", name}, {"isBot", isBot},   {"weight", "80"},       {"standings", "场次:12 胜率:50%"},
              {"gameid", gameid},      {"characterId", "c-" + name}, {"judgeCount", judgeCount}, {"heroImg", ""}};
}

// The tests pick players by position, so the order matters. On each side row 1 is a computer
// player, which is marked by isBot "0", not "1". Own row 2 has a bracket in its name and no
// judgement count; enemy row 2 has gameid "1" where the others have "2".
Json match() {
  return Json{{"myTeam", Json::array({player("晨风追光", "1", "12"), player("电脑玩家", "0", "0"), player("abc(2)", "1", "")})},
              {"enemyTeam", Json::array({player("影流之主", "1"), player("电脑", "0"), player("剑客", "1", "1", "1")})},
              {"winRate", "62%"}};
}

}  // namespace

class LookCurrentTest : public JudgingTest {
 protected:
  // From a push the screen knows no character name and is the root of a presented stack; otherwise
  // it knows its own character and is pushed. The name and the way of opening decide what taps and
  // the back button do later.
  LookCurrentController& open(bool fromPush = false) {
    screen_ = std::make_shared<LookCurrentController>();
    screen_->pigId = "7";
    screen_->gameid = "2";
    screen_->realm = "华东一区";
    screen_->characterName = fromPush ? "" : "晨风追光";
    screen_->isNotification = fromPush;
    if (fromPush) {
      auto stack = std::make_shared<ui::NavigationController>(screen_);
      stack->setNavigationBarHidden(true);
      navigation_->presentViewController(stack, false);
      driver_.finishTransitions();
    } else {
      push(screen_);
    }
    return *screen_;
  }
  // The test lets go of its screen before the base teardown takes down the presented and pushed
  // pages.
  void TearDown() override {
    screen_.reset();
    JudgingTest::TearDown();
  }
  // The loading view may stay referenced after it has been taken off, so only its place directly
  // under the screen's view counts as shown.
  bool overlayShown() const {
    return screen_->friendlyLoadingView && screen_->friendlyLoadingView->superview() == screen_->view().get();
  }
  // Asks the screen for the cell directly, so it need not be scrolled into view. The helper takes
  // the section first, while forRow takes the row first.
  std::shared_ptr<LookCurrentCell> cell(int64_t section, int64_t row) {
    return std::dynamic_pointer_cast<LookCurrentCell>(
        screen_->cellForRow(*screen_->m_myTableView(), ui::IndexPath::forRow(row, section)));
  }
  std::shared_ptr<LookCurrentController> screen_;
};

TEST_F(LookCurrentTest, NoMatchShowsTheEmptyPageAndATouchAsksAgain) {
  // An empty object is a successful answer without a match, which is why the empty page comes up
  // and no toast does.
  server_.answerOnce("410", Answer::entity(Json::object()));
  auto& screen = open();
  EXPECT_TRUE(showsText(*screen.view(), "对战信息"));
  ASSERT_TRUE(server_.waitForRequests("410", 1));
  EXPECT_EQ(sent("410")[0], (Json{{"ptmId", "7"}, {"gameid", "2"}, {"characterName", "晨风追光"}, {"realm", "华东一区"}}));
  ASSERT_TRUE(until([&] { return !screen.emtyView()->isHidden(); }));
  EXPECT_TRUE(showsText(*screen.emtyView(), "点击页面进行刷新"));
  EXPECT_EQ(screen.m_myTableView()->numberOfRows(0), 0);
  EXPECT_EQ(toast(screen), "");

  server_.answerOnce("410", Answer::entity(match()));
  driver_.tap(*screen.emtyView());
  // The empty page goes away on the touch itself, before the second answer has been waited for.
  EXPECT_TRUE(screen.emtyView()->isHidden());
  ASSERT_TRUE(server_.waitForRequests("410", 2));
  ASSERT_TRUE(until([&] { return screen.m_myTableView()->numberOfRows(1) == 3; }));
  EXPECT_TRUE(screen.emtyView()->isHidden());
}

TEST_F(LookCurrentTest, AFailureBeforeAnySuccessOffersAReloadAfterwardsOnlyAToast) {
  server_.answerOnce("410", Answer::httpError(500));
  auto& screen = open();
  // The overlay's text changes when the request has failed, which marks the moment to check. This
  // first failure brings both the overlay and a toast.
  ASSERT_TRUE(until([&] { return screen.friendlyLoadingView->loadingLabel()->text() == LookCurrentController::kNoMatchText; }));
  EXPECT_TRUE(overlayShown());
  EXPECT_EQ(toast(screen), "猪皮太厚遮挡了网络信号请检查网络");

  server_.answerOnce("410", Answer::entity(match()));
  screen.friendlyLoadingView->reloadButtonClicked();
  ASSERT_TRUE(until([&] { return screen.m_myTableView()->numberOfRows(0) == 3; }));
  driver_.wait(1);
  EXPECT_FALSE(overlayShown());

  // After a success a failure must not cover the match: the three rows stay, and the server's
  // message is only a toast.
  server_.answerOnce("410", Answer::entity("比赛数据暂时不可用", "1"));
  screen.headerRefreshing();
  ASSERT_TRUE(until([&] { return toast(screen) == "比赛数据暂时不可用"; }));
  EXPECT_FALSE(overlayShown());
  EXPECT_EQ(screen.m_myTableView()->numberOfRows(0), 3);
}

TEST_F(LookCurrentTest, RowsShowWeightJudgementsAndTheOwnSidesChance) {
  server_.answerOnce("410", Answer::entity(match()));
  auto& screen = open();
  ASSERT_TRUE(until([&] { return screen.m_myTableView()->numberOfRows(1) == 3; }));
  // A count of "12" is shown with its unit, while "0" and an empty count both leave the label
  // blank.
  struct Case {
    int64_t row;
    const char* count;
  } cases[] = {{0, "12点评"}, {1, ""}, {2, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    auto shown = cell(0, c.row);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->comCountLable->text(), c.count);
    EXPECT_EQ(shown->weightView->text(), "80斤");
    // The weight stands 10 after the name, the record ends where the count begins.
    EXPECT_DOUBLE_EQ(shown->weightView->frame().x(), shown->nameView->frame().maxX() + 10);
    EXPECT_DOUBLE_EQ(shown->infoView->frame().maxX(), shown->comCountLable->frame().x());
  }
  auto own = screen.viewForHeader(*screen.m_myTableView(), 0);
  auto enemy = screen.viewForHeader(*screen.m_myTableView(), 1);
  EXPECT_TRUE(showsText(*own, "我方队伍"));
  EXPECT_TRUE(showsText(*own, "62%"));
  EXPECT_TRUE(showsText(*enemy, "敌方队伍"));
  // The winRate of 62% belongs to the own side, so the other header must not repeat it.
  EXPECT_FALSE(showsText(*enemy, "62%"));
}

TEST_F(LookCurrentTest, RowsAndHeroPicturesOpenCharacterPages) {
  // Every case opens a new screen and asks again, so this answer has to serve repeated requests.
  server_.answer("410", Answer::entity(match()));
  struct Case {
    const char* name;
    int64_t section;
    int64_t row;
    bool head;
    bool fromPush;
    // The page's name, or nullptr when nothing opens.
    const char* opens;
    // Expected to be false only where the name passed on equals the screen's own character. From a
    // push that name is empty, so the same row 0 gives true.
    bool isSwitch;
  } cases[] = {
      {"a computer player's row", 0, 1, false, false, nullptr, false},
      {"a computer player's head, own side", 0, 1, true, false, "电脑玩家", true},
      {"a computer player's head, opposing side", 1, 1, true, false, nullptr, false},
      {"a row passes the name before the bracket", 0, 2, false, false, "abc", true},
      {"a head passes the whole name", 0, 2, true, false, "abc(2)", true},
      {"the screen's own character", 0, 0, false, false, "晨风追光", false},
      {"from a push every name switches", 0, 0, false, true, "晨风追光", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto& screen = open(c.fromPush);
    ASSERT_TRUE(until([&] { return screen.m_myTableView()->numberOfRows(1) == 3; }));
    // Taken from the screen and not from navigation_, because after a push the pages open in the
    // presented stack.
    ui::NavigationController* stack = screen.navigationController();
    ui::ViewController* before = stack->topViewController();
    const auto path = ui::IndexPath::forRow(c.row, c.section);
    if (c.head) {
      auto shown = cell(c.section, c.row);
      screen.headOnClick(*shown);
    } else {
      screen.didSelectRow(*screen.m_myTableView(), path);
    }
    driver_.finishTransitions();
    // The leading colons pick the character page's class from the global namespace, not the
    // toolkit's ui::ViewController.
    auto* page = dynamic_cast<::ViewController*>(stack->topViewController());
    if (!c.opens) {
      EXPECT_EQ(stack->topViewController(), before);
    } else {
      ASSERT_NE(page, nullptr);
      EXPECT_EQ(page->characterName(), c.opens);
      EXPECT_EQ(page->isSwitch(), c.isSwitch);
      EXPECT_EQ(page->realm(), "华东一区");
    }
    // The presented stack has to go before the main one is popped, so that the next case starts
    // from the root page.
    if (c.fromPush) navigation_->dismissViewController(false);
    navigation_->popToRootViewController(false);
    driver_.finishTransitions();
    screen_.reset();
  }
  // Another game's player opens the web character page.
  auto& screen = open();
  ASSERT_TRUE(until([&] { return screen.m_myTableView()->numberOfRows(1) == 3; }));
  // Row 2 of section 1 is 剑客, whose gameid is "1"; that alone sends the tap to the web page.
  screen.didSelectRow(*screen.m_myTableView(), ui::IndexPath::forRow(2, 1));
  driver_.finishTransitions();
  auto* web = dynamic_cast<H5CharacterDetailsViewController*>(top());
  ASSERT_NE(web, nullptr);
  EXPECT_EQ(web->characterName(), "剑客");
  EXPECT_EQ(web->gameId(), "1");
}

TEST_F(LookCurrentTest, HeadersScrollAwayAndBackLeavesAsTheScreenCame) {
  server_.answer("410", Answer::entity(match()));
  auto& screen = open();
  auto& table = *screen.m_myTableView();
  // The inset follows the offset up to 25: 10 gives -10 and 40 is held at -25. The cases share one
  // table and run in order, so -30 is expected to leave the -25 reached with 40, and 0 brings the
  // header back.
  struct Case {
    double offset;
    double inset;
  } cases[] = {{10, -10}, {40, -25}, {-30, -25}, {0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.offset);
    table.setContentOffset(ui::Point{0, c.offset});
    // The handler is called by hand, so the check does not depend on the table reporting the new
    // offset.
    screen.scrollViewDidScroll(table);
    EXPECT_DOUBLE_EQ(table.contentInset().top, c.inset);
  }

  // Opened from a web page: back pops it.
  screen.backButtonClick(nullptr);
  driver_.finishTransitions();
  EXPECT_EQ(top(), root_.get());
  screen_.reset();
  // Opened from a push: back dismisses the presented stack.
  auto& pushed = open(true);
  ASSERT_NE(navigation_->presentedViewController(), nullptr);
  pushed.backButtonClick(nullptr);
  driver_.finishTransitions();
  EXPECT_EQ(navigation_->presentedViewController(), nullptr);
}

}  // namespace look_current_controller_test
