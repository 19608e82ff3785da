// The players playing now: the request of the group's games, the name line of a game row, and
// where a game, a strip item and a name lead.

#include "DiscoverFixture.h"
#include "web/GameIntroduceController.h"
#include "discover/PeopleArePlayingController.h"
#include "discover/playing/LabelsView.h"
#include "discover/playing/PeopleArePlayingCell.h"
#include "discover/playing/SrollCollecttionView.h"
#include "profile/page/NewUserInfoController.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "widgets/SImpleLabel.h"

namespace discover_fixture::playing_now_test {

namespace {

// The two fields the tests need of a player: the name for the line and the id for the page that a
// tap on the name opens.
Json player(const std::string& id, const std::string& name) { return Json{{"nickname", name}, {"userid", id}}; }

// Links the screen opens end up in opened_ in the order of the taps, so a test can check them
// without any browser starting.
class PlayingNowTest : public DiscoverTest {
 protected:
  void SetUp() override {
    DiscoverTest::SetUp();
    // Returning true reports the link as opened. The handler holds this fixture's address, so it
    // must not stay set beyond the test.
    ui::Application::shared().setOpenURLHandler([this](const std::string& url) {
      opened_.push_back(url);
      return true;
    });
  }
  void TearDown() override {
    // The application object is shared and outlives the fixture; a handler left behind would write
    // into a destroyed opened_.
    ui::Application::shared().setOpenURLHandler(nullptr);
    DiscoverTest::TearDown();
  }
  // The titles of the line's buttons, in order.
  static std::vector<std::string> titles(const LabelsView& line) {
    std::vector<std::string> out;
    for (const auto& view : line.subviews()) {
      // The names and the closing count are all buttons, so the count comes out as the last title.
      if (auto* button = dynamic_cast<ui::Button*>(view.get())) out.push_back(button->titleLabel()->text());
    }
    return out;
  }
  std::vector<std::string> opened_;
};

TEST_F(PlayingNowTest, TheNameLineShowsTheNamesThatFitThenTheCount) {
  auto cell = std::make_shared<PeopleArePlayingCell>("cell");
  auto& line = *cell->lll;
  struct Case {
    const char* name;
    Json players;
    std::string total;
    std::vector<std::string> shown;
  };
  // Each name but the last carries the mark 、 and the count follows as a button of its own. The
  // count shows the total as handed in and is not worked out from the names: an empty total leaves
  // the number out even with one player listed.
  const Case cases[] = {
      {"nobody", Json::array(), "0", {"等0人在玩"}},
      {"one", Json::array({player("1", "北辰")}), "1", {"北辰", "等1人在玩"}},
      {"two", Json::array({player("1", "北辰"), player("2", "小满")}), "2", {"北辰、", "小满", "等2人在玩"}},
      {"no total", Json::array({player("1", "北辰")}), "", {"北辰", "等人在玩"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The same line is filled again for each case, so setTags also has to take away the names of
    // the case before.
    line.setTags(PeopleArePlayingController::getNameArray(Json{{"gameUser", c.players}}), c.total);
    EXPECT_EQ(titles(line), c.shown);
  }
  line.setTags(Json::array(), "3");
  EXPECT_EQ(line.rightButton()->frame().x(), 10) << "the count alone stands at x 10";
  // Names wider than the room: the first always shows, the line stops before the count.
  Json many = Json::array();
  // Thirty long names cannot fit one row, which forces the line to stop early.
  for (int i = 0; i < 30; ++i) many.push_back(player(std::to_string(i), "很长很长的名字" + std::to_string(i)));
  line.setTags(PeopleArePlayingController::getNameArray(Json{{"gameUser", many}}), "30");
  const auto shown = titles(line);
  ASSERT_GE(shown.size(), 2u);
  // All thirty names and the count would make 31 titles, so fewer means that some names were left
  // out.
  EXPECT_LT(shown.size(), 31u);
  // The last title is the count, so the one before it is the last name shown. It loses its mark
  // even though further names were cut off after it.
  EXPECT_EQ(shown[shown.size() - 2].find("、"), std::string::npos) << "the last name has no mark";
  EXPECT_LE(line.subviews()[shown.size() - 2]->frame().x(), line.rightButton()->frame().x());
  // A null gameUser gives an empty list of names instead of an error.
  EXPECT_TRUE(PeopleArePlayingController::getNameArray(Json{{"gameUser", nullptr}}).empty());
}

TEST_F(PlayingNowTest, GamesOpenTheirIntroductionOrTheirLinkAndNamesTheirPage) {
  // The first game has cooperation 0 and no link, so a tap leads to its introduction; the second
  // has cooperation 1 and a link, which opens instead.
  const Json games = Json::array(
      {Json{{"img", ""}, {"name", "远古征途"}, {"introduction", "结伴远征"}, {"userTotal", "2"},
            {"gameUser", Json::array({player("10002", "夜雨"), player("10003", "北辰")})}, {"cooperation", "0"},
            {"gameid", "1"}, {"urlLink", ""}},
       Json{{"name", "峡谷争锋"}, {"userTotal", "1"}, {"gameUser", Json::array({player("10004", "青柠")})},
            {"cooperation", "1"}, {"gameid", "2"}, {"urlLink", "https://example.com/xiagu"}}});
  const Json users = Json::array({Json{{"userImg", ""}, {"nickname", "夜雨"}, {"gameName", "峡谷争锋"}, {"gameImg", ""},
                                       {"cooperation", "1"}, {"gameid", "2"}, {"urlLink", "https://example.com/xiagu"}}});
  server_.answer("710", Answer::entity(Json{{"games", games}, {"users", users}}));
  auto screen = std::make_shared<PeopleArePlayingController>();
  screen->setGroupId("500");
  push(screen);
  ASSERT_TRUE(server_.waitForRequests("710", 1));
  settle();
  EXPECT_EQ(screen->baseTitleLabel->text(), "大家都在玩");
  EXPECT_EQ(sent("710")[0], (Json{{"groupId", "500"}}));
  auto& table = *screen->m_myTableView();
  // Each game is a section of its own with its row at index 0, so the second game is section 1,
  // not row 1.
  EXPECT_EQ(screen->numberOfSections(table), 2);
  EXPECT_EQ(screen->srollView()->m_dataArr().size(), 1u);
  auto cell = std::dynamic_pointer_cast<PeopleArePlayingCell>(screen->cellForRow(table, ui::IndexPath{0, 0}));
  EXPECT_EQ(cell->nameLabel->text(), "远古征途");
  EXPECT_EQ(titles(*cell->lll), (std::vector<std::string>{"夜雨、", "北辰", "等2人在玩"}));
  snapshot("playing-now");

  // The strip's player opens his game's link, the second game its link, the first its page.
  screen->didCellWithDictionary(users[0]);
  screen->didSelectRow(table, ui::IndexPath{1, 0});
  // The strip's player and the second game share one link, so two equal entries mean that each of
  // the two taps opened it once.
  EXPECT_EQ(opened_, (std::vector<std::string>{"https://example.com/xiagu", "https://example.com/xiagu"}));
  screen->didSelectRow(table, ui::IndexPath{0, 0});
  driver_.finishTransitions();
  auto* introduction = dynamic_cast<GameIntroduceController*>(top());
  ASSERT_NE(introduction, nullptr);
  EXPECT_EQ(introduction->gameId(), "1");
  EXPECT_FALSE(introduction->binFinish());
  EXPECT_TRUE(introduction->isTopic());
  navigation_->popViewController(false);
  driver_.finishTransitions();

  // A name of the row opens the player's page.
  auto* name = dynamic_cast<SImpleLabel*>(cell->lll->subviews()[1].get());
  ASSERT_NE(name, nullptr);
  cell->lll->tagBtnAction(*name);
  driver_.finishTransitions();
  auto* page = dynamic_cast<NewUserInfoController*>(top());
  ASSERT_NE(page, nullptr);
  // The second button of the line belongs to the second player of the first game, whose id is
  // 10003.
  EXPECT_EQ(page->userId(), "10003");
  settle();
}

TEST_F(PlayingNowTest, AnAnswerThatIsNoDictionaryChangesNothing) {
  // The request itself succeeds, but its content is plain text where a dictionary with games and
  // users is expected. The table and the strip both stay empty.
  server_.answer("710", Answer::entity("忙"));
  auto screen = std::make_shared<PeopleArePlayingController>();
  screen->setGroupId("500");
  push(screen);
  ASSERT_TRUE(server_.waitForRequests("710", 1));
  settle();
  EXPECT_EQ(screen->numberOfSections(*screen->m_myTableView()), 0);
  EXPECT_TRUE(screen->srollView()->m_dataArr().empty());
}

}  // namespace

}  // namespace discover_fixture::playing_now_test
