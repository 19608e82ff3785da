// The pages that host the team list, each on a navigation stack in a window: the team-finding
// page of the board's entry (channel list or team list by the selected character), the channels
// tab's page of teams, the board's "team" entry and the stand-alone "找组织" page; and snapshots
// of the two row kinds.

#include <cstdlib>
#include <filesystem>

#include "TeamsFixture.h"
#include "app/AppDelegate.h"
#include "app/Custom_tabbar.h"
#include "app/GameCommon.h"
#include "app/TempData.h"
#include "app/screen/BaseTopTitleView.h"
#include "boards/MMogirlViewController.h"
#include "channels/ChannelAbstractViewController.h"
#include "channels/ChannelListViewController.h"
#include "channels/SearchTeamViewController.h"
#include "render/Snapshot.h"
#include "teams/create/ATeamCreateTeamController.h"
#include "teams/BaseItemCell.h"
#include "teams/MainTeamViewController.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/UiTestDriver.h"
#include "ui/Window.h"

namespace teams_fixture::team_pages_test {

namespace {

// Each test picks a character, sets the server's answer and shows a page, then settles before
// counting requests, since lists are asked for on a worker. The selected character and the saved
// defaults are shared by the whole process, so what a test sets there is cleared at its end.
class TeamPagesTest : public TeamsTest {
 protected:
  void TearDown() override {
    // Toasts under way keep their views alive until they are up.
    driver_.wait(2);
    // The alert is looked up anew each round, so several alerts go one after another until none is
    // visible.
    while (ui::UiTestDriver::visibleAlert())
      ui::UiTestDriver::visibleAlert()->dismissWithClickedButtonIndex(0, false);
    // The stack and its window go before the shared state is cleared and before the base fixture
    // is torn down, so the pages are not left on show while what they read is taken away.
    navigation_.reset();
    window_.reset();
    TempData::sharedInstance().setCharacterInfo(nullptr);
    GameCommon::removeDefaultsInfo("newTeamInfo");
    GameCommon::removeDefaultsInfo(GameCommon::selectedCharacterKey());
    TeamsTest::TearDown();
  }

  // The character's id follows from its game: select("2") stores id "c2" with gameid "2".
  static void select(const std::string& gameId) {
    TempData::sharedInstance().setCharacterInfo(
        base::makeJsonRef(Json{{"id", "c" + gameId}, {"gameid", gameId}, {"name", "角色"}}));
  }

  // The root page shown on a stack in a window.
  void show(std::shared_ptr<ui::ViewController> root) {
    // A second call in one test replaces the window and the stack, so top() then speaks of the new
    // stack only. A caller that keeps its own shared pointer to the root can go on using the page.
    window_ = std::make_shared<ui::Window>();
    navigation_ = std::make_shared<ui::NavigationController>(std::move(root));
    navigation_->setNavigationBarHidden(true);
    window_->setRootViewController(navigation_);
    window_->makeKeyAndVisible();
    window_->layoutIfNeeded();
    driver_.finishTransitions();
  }
  // Needs show() first. The stack owns the page, so the pointer must not be used once that page is
  // popped.
  ui::ViewController* top() const { return navigation_->viewControllers().back().get(); }

  // Saves a picture of the window: under $ZORVI_SNAPSHOT_DIR when set, else in the test's home.
  void snapshot(const std::string& name) {
    window_->layoutIfNeeded();
    const char* folder = std::getenv("ZORVI_SNAPSHOT_DIR");
    const std::filesystem::path path =
        (folder ? std::filesystem::path(folder) : test::temporaryHome() / "snapshots") / (name + ".png");
    std::filesystem::create_directories(path.parent_path());
    // A failed ASSERT leaves only this helper; the calling test runs on.
    ASSERT_TRUE(render::writePng(*window_->layer(), path));
    // The picture is not compared with a reference, only held to a least size.
    EXPECT_GT(std::filesystem::file_size(path), 1000u);
  }

  // Three teams whose fields vary with i: team 0 has 3 members and was created now, team 1 has 4
  // and is ten minutes old, team 2 has 5 and is twenty minutes old. Numbers are sent as strings,
  // memberCount among them.
  static Json demoTeams(const std::string& gameId) {
    Json list = Json::array();
    // Milliseconds, which is why the step of 600000 below is ten minutes.
    const int64_t now = static_cast<int64_t>(base::now()) * 1000;
    const char* names[] = {"周末排位来人，上分为主", "娱乐局，来个会玩的辅助", "黄金局求稳，晚上九点开"};
    for (int i = 0; i < 3; ++i) {
      Json members = Json::array();
      // m runs from 0 to i + 2, which gives i + 3 members and so agrees with memberCount.
      for (int m = 0; m <= i + 2; ++m) members.push_back(Json{{"userid", std::to_string(m)}, {"img", ""}, {"gender", std::to_string(m % 2)}});
      list.push_back(Json{{"roomId", "r" + std::to_string(i)},
                          {"gameid", gameId},
                          {"groupId", "g" + std::to_string(i)},
                          {"teamUsershipType", i == 0 ? "0" : ""},
                          {"myRank", i == 0 ? "9" : "0"},
                          {"description", names[i]},
                          {"memberCount", std::to_string(i + 3)},
                          {"createDate", std::to_string(now - i * 600000)},
                          {"type", {{"value", i == 1 ? "娱乐" : "排位"}}},
                          {"userMaps", members},
                          {"createTeamUser", {{"userid", "1000" + std::to_string(i)}, {"gameid", gameId},
                                              {"realm", "艾欧尼亚"}, {"gender", std::to_string(i % 2)},
                                              {"memberInfo", "钻石"}}}});
    }
    return list;
  }

  std::shared_ptr<ui::Window> window_;
  std::shared_ptr<ui::NavigationController> navigation_;
  ui::UiTestDriver driver_;
};

// Game 2 gets the channel list; another game, or no character at all, gets the team list. Just one
// of the two views exists on a page.
TEST_F(TeamPagesTest, TheFindingPageIsATeamListOrAChannelListByTheSelectedGame) {
  struct Case {
    const char* name;
    std::string gameId;
    const char* title;
    bool teams;
  };
  const std::vector<Case> cases = {{"league", "2", "聊游戏", false},
                                   {"other game", "1", "组队", true},
                                   {"no character", "", "组队", true}};
  server_.answer("264", Answer::entity(demoTeams("1")));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.gameId.empty()) {
      TempData::sharedInstance().setCharacterInfo(nullptr);
    } else {
      select(c.gameId);
    }
    auto page = std::make_shared<SearchTeamViewController>();
    show(page);
    EXPECT_EQ(page->baseTitleLabel->text(), c.title);
    EXPECT_EQ(page->teamView() != nullptr, c.teams);
    EXPECT_EQ(page->channelListView() != nullptr, !c.teams);
    if (c.teams) {
      EXPECT_EQ(page->teamView()->m_myTabelView()->tableHeaderView(), nullptr);
    }
  }
  // With a character the list loads its first page (asked for on a worker: wait for the server).
  settle();
  // One request for three pages: the channel list asks for no teams, game 1 asks once, and the
  // team list without a character asks for nothing.
  EXPECT_EQ(server_.requests("264").size(), 1u);
}

// The page is made once, under game 1, and the selection changes beneath it: the same button then
// opens team creation for game 1 and a channel page for game 2.
TEST_F(TeamPagesTest, TheCreateButtonDecidesByTheGameAtTheTap) {
  select("1");
  auto page = std::make_shared<SearchTeamViewController>();
  server_.answer("264", Answer::entity(Json::array()));
  show(page);
  page->rightButton()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  driver_.finishTransitions();
  EXPECT_NE(dynamic_cast<ATeamCreateTeamController*>(top()), nullptr);
  // Back to the finding page without animation, so the second tap starts from the same root.
  navigation_->popToRootViewController(false);
  select("2");
  page->rightButton()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  driver_.finishTransitions();
  EXPECT_NE(dynamic_cast<ChannelAbstractViewController*>(top()), nullptr);
  settle();
}

// Game 2 is selected because the search starts from the channel list, which a page of another game
// does not have.
TEST_F(TeamPagesTest, TheSearchOverlayIsMadeOnceAndKeepsTheTabBarHidden) {
  select("2");
  auto page = std::make_shared<SearchTeamViewController>();
  show(page);
  page->doSearchAction(*page->channelListView());
  const auto overlay = page->m_searchControl();
  ASSERT_NE(overlay, nullptr);
  EXPECT_FALSE(overlay->isHidden());
  driver_.wait(0.3);
  EXPECT_TRUE(page->topImageView->isHidden());
  page->searchResultShow();
  // The same pointer as before: showing the results reuses the overlay.
  EXPECT_EQ(page->m_searchControl(), overlay);
  page->cancelSearchView(*overlay);
  EXPECT_FALSE(page->topImageView->isHidden());
}

TEST_F(TeamPagesTest, TheBoardsTeamEntryOpensTheFindingPage) {
  select("1");
  auto board = std::make_shared<MMogirlViewController>();
  show(board);
  // Set before the entry is clicked, as the page it opens asks for its teams on appearing.
  server_.answer("264", Answer::entity(demoTeams("1")));
  board->mmoGirlView()->cellIsClicked(MMoHeaderView::createDict("team", "group-img2.png", "组队"));
  driver_.finishTransitions();
  auto* page = dynamic_cast<SearchTeamViewController*>(top());
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->baseTitleLabel->text(), "组队");
  settle();
  driver_.wait(1);
  snapshot("team_finding_page_game1");
}

TEST_F(TeamPagesTest, TheChannelsTabShowsTheTeamsOfALeagueCharacterAndTheCurrentTeam) {
  select("2");
  // The saved team has the ids of the first demo team, g0 and r0, so the current team is also one
  // of the listed ones.
  GameCommon::saveDefaultsInfo(Json{{"groupId", "g0"}, {"roomId", "r0"}, {"gameId", "2"},
                                    {"roomName", "周末排位来人，上分为主"}, {"teamUserShipType", "1"},
                                    {"myMemberId", "m1"}},
                               "newTeamInfo");
  server_.answer("264", Answer::entity(demoTeams("2")));
  // The character the user chose earlier: the tab's appearance takes it up.
  GameCommon::saveDefaultsInfo(*TempData::sharedInstance().getCharacterInfo(),
                               GameCommon::selectedCharacterKey());
  auto tab = std::make_shared<ChannelListViewController>();
  show(tab);
  settle();
  // Here game 2 is titled as teams, while the finding page shows channels for the same game.
  EXPECT_EQ(tab->baseTopView()->titleLable()->text(), "组队");
  ASSERT_FALSE(tab->teamView()->isHidden());
  EXPECT_EQ(server_.requests("264").size(), 1u);
  EXPECT_FALSE(tab->teamView()->teamMessageView()->isHidden()) << "the current team's bar";
  window_->layoutIfNeeded();
  // The cast gives null both for a row that has no cell and for a cell of another kind; the layout
  // above lets the table make its rows first.
  auto row = std::dynamic_pointer_cast<BaseItemCell>(
      tab->teamView()->m_myTabelView()->cellForRow(ui::IndexPath{0, 0}));
  ASSERT_NE(row, nullptr);
  driver_.wait(0.5);
  snapshot("team_page_game2");

  // Appearing again with the same character only shows the bar again.
  tab->viewDidAppear(false);
  // Gives a second request time to arrive, so an unchanged count means that none was sent.
  settle();
  EXPECT_EQ(server_.requests("264").size(), 1u);
  tab->teamView()->teamMessageView()->endTiming();
}

TEST_F(TeamPagesTest, TheStandAlonePageTellsItsListOnlyOfAnotherCharacter) {
  select("1");
  auto page = std::make_shared<MainTeamViewController>();
  show(page);
  EXPECT_NE(page->teamView(), nullptr);
  server_.answer("264", Answer::entity(Json::array()));
  const Json current{{"id", "c1"}, {"gameid", "1"}, {"name", "角色"}};
  page->setCurrentCharacterInfo(base::makeJsonRef(current));
  settle();
  // Taken after settling, so the requests of the set-up are already in it and the checks below
  // count only what a selection adds.
  const size_t before = server_.requests("264").size();
  // The same id and game as the current character: no new request, and the page keeps its game.
  page->selectCharacter(nullptr, current);
  settle();
  EXPECT_EQ(server_.requests("264").size(), before);
  EXPECT_EQ(page->gameid(), "1");
  page->selectCharacter(nullptr, Json{{"id", "c9"}, {"gameid", "9"}});
  settle();
  EXPECT_EQ(page->gameid(), "9");
  ASSERT_EQ(server_.requests("264").size(), before + 1);
  // The reload must carry the new game, not the one the page was opened with.
  EXPECT_EQ(server_.requests("264").back().envelope["params"]["gameid"], "9");
}

// A page that turned the window (a full-screen video) leaves it turnable; the stand-alone team
// page, a page of a tab, puts it upright again whenever it shows.
TEST_F(TeamPagesTest, TheStandAlonePageSetsTheWindowUprightWhenItShows) {
  // Lives on the test's stack while the shared pointer refers to it, so that pointer is cleared
  // before the test returns.
  AppDelegate app;
  AppDelegate::setShared(&app);
  select("1");
  server_.answer("264", Answer::entity(Json::array()));
  auto page = std::make_shared<MainTeamViewController>();
  show(page);
  settle();
  // Set after the first showing, so only the second appearance can have turned it off.
  app.allowRotation = true;
  page->viewDidAppear(false);
  // An EXPECT rather than an ASSERT: a failure still reaches the line that clears the shared
  // pointer.
  EXPECT_FALSE(app.allowRotation);
  AppDelegate::setShared(nullptr);
}

}  // namespace

}  // namespace teams_fixture::team_pages_test
