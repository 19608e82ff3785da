// The level screen against the fake application server: the reward flag, what shows before any
// answer, the task sections of "333", the unfinished task's hint, and a pick-up ("334") that
// raises the level with its two dialogs.

#include <vector>

#include "OwnProfileFixture.h"
#include "base/UserDefaults.h"
#include "profile/UserLeveController.h"
#include "profile/levels/AddExperienceView.h"
#include "profile/levels/UpgradeView.h"
#include "profile/levels/UserLeveMsgCell.h"
#include "store/DataStoreManager.h"
#include "ui/Label.h"
#include "widgets/ProgressBarView.h"
#include "profile/views/UserLeveTopView.h"
#include "widgets/ZVButton.h"

namespace levels_test {

namespace {

// Drives the level screen with canned answers for "333", the level and its tasks, and "334", the
// pick-up of one task. Each test sets its answers before opening the screen, because the request
// goes out as the screen comes up. The helpers build the answer's JSON, push the screen until its
// answer has been taken in, and flatten the table into a list of strings to compare. Tests with a
// tap then go on from a row's button to the alert, the request or the dialogs that follow.
class LevelsTest : public OwnProfileTest {
 protected:
  // Numbers travel as strings, as in the server's answers. Type "0" lands under 每日任务 and "1" under
  // 基础任务. State "0" makes the row's button explain the task, "1" makes it send the pick-up. The
  // name is built from the id, so a row's title tells which task it shows.
  static Json task(const std::string& id, const std::string& type, const std::string& state,
                   const std::string& experience = "10", const std::string& detail = "") {
    return Json{{"taskId", id},     {"taskName", "任务" + id}, {"type", type},
                {"taskState", state}, {"experience", experience}, {"taskDetail", detail}};
  }
  // The default figures leave the user 10 points short of the next level: 90 of 0 + 100.
  static Json levelInfo(Json tasks, const std::string& level = "1", const std::string& experience = "90") {
    return Json{{"level", level},           {"experience", experience}, {"baseExperience", "0"},
                {"needExperience", "100"},  {"extraMsg", "好友上限200"}, {"taskLis", std::move(tasks)}};
  }
  // The count is taken before the push, so a test that opens the screen several times waits for a
  // new request and is not satisfied by an earlier one: the third opening waits for the third
  // "333". The wait is an EXPECT because an ASSERT cannot be used in a function that returns a
  // value.
  std::shared_ptr<UserLeveController> openLevels() {
    const size_t asked = server_.requests("333").size();
    auto screen = show<UserLeveController>();
    EXPECT_TRUE(server_.waitForRequests("333", asked + 1));
    settle();
    return screen;
  }
  // Asks the screen for its headers and cells directly instead of reading what is on display, so
  // rows below the fold are listed too. A header goes in brackets, and a view of an unexpected
  // kind becomes "?", which makes the comparison fail with a readable list.
  static std::vector<std::string> titles(UserLeveController& screen) {
    std::vector<std::string> shown;
    auto& table = *screen.tableView();
    for (int64_t s = 0; s < table.numberOfSections(); ++s) {
      auto header = std::dynamic_pointer_cast<ui::Label>(screen.viewForHeader(table, s)->subviews().at(0));
      shown.push_back("[" + (header ? header->text() : std::string("?")) + "]");
      for (int64_t r = 0; r < table.numberOfRows(s); ++r) {
        auto cell = std::dynamic_pointer_cast<UserLeveMsgCell>(screen.cellForRow(table, ui::IndexPath{s, r}));
        shown.push_back(cell ? cell->titleText->text() : "?");
      }
    }
    return shown;
  }
};

TEST_F(LevelsTest, OpeningClearsTheRewardFlagAndShowsTheEmptyLevelUntilTheServerAnswers) {
  // Starts from "NO", so that the "YES" below can only come from opening the screen.
  base::UserDefaults::standard().setString(std::string("receiveReward_") + kMe, "NO");
  // This answer brings a message in place of level figures: the header keeps its zeros and the
  // message comes up as the toast.
  server_.answer("333", Answer::entity("暂时无法获取", "1"));
  auto screen = openLevels();
  EXPECT_EQ(base::UserDefaults::standard().stringForKey(std::string("receiveReward_") + kMe),
            std::optional<std::string>("YES"));
  const auto& header = *screen->userLeveTopView();
  EXPECT_EQ(header.leveText->text(), "Lv.0");
  EXPECT_EQ(header.experienceText->text(), "距离升级需要0经验值");
  EXPECT_EQ(header.progressText->text(), "0/0");
  EXPECT_EQ(header.progressBarView->progress(), 0);
  // The daily section keeps its header even without tasks, while the basic section appears only
  // when it has some.
  EXPECT_EQ(titles(*screen), (std::vector<std::string>{"[每日任务]"}));
  EXPECT_EQ(toastOf(*screen), "暂时无法获取");
  base::UserDefaults::standard().removeObjectForKey(std::string("receiveReward_") + kMe);
}

TEST_F(LevelsTest, TheAnswersTasksAreStoredInOrderAndShownByKind) {
  struct Case {
    const char* name;
    Json tasks;
    std::vector<std::string> shown;
  };
  // In the first case b and d come first, being daily, in the order of the answer, then a. Task c
  // has type "2" and appears in neither section. The ids differ from case to case, so that each
  // task can still be found in the store afterwards.
  const std::vector<Case> cases = {
      {"both kinds", Json::array({task("a", "1", "0"), task("b", "0", "1"), task("c", "2", "1"), task("d", "0", "2")}),
       {"[每日任务]", "任务b", "任务d", "[基础任务]", "任务a"}},
      {"only basic", Json::array({task("e", "1", "1")}), {"[每日任务]", "[基础任务]", "任务e"}},
      {"only daily", Json::array({task("f", "0", "0")}), {"[每日任务]", "任务f"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server_.answer("333", Answer::entity(levelInfo(c.tasks)));
    auto screen = openLevels();
    EXPECT_EQ(titles(*screen), c.shown);
    EXPECT_EQ(screen->userLeveTopView()->leveText->text(), "Lv.1");
    EXPECT_EQ(screen->userLeveTopView()->tipText->text(), "好友上限200");
    // Takes the screen off again, so the next case opens a new one from the root.
    navigation_->popToRootViewController(false);
    driver_.finishTransitions();
  }
  // The last answer's task is stored with its place.
  settle();
  // The store now holds the tasks of all three answers: a later answer adds its tasks and does not
  // clear the earlier ones.
  const Json stored = DataStoreManager::getUserLevelInf();
  bool found = false;
  // The stored place counts from 1, so f, alone in its list, has "1".
  for (const auto& entry : stored)
    if (GameCommon::fieldText(entry, "taskId") == "f") found = GameCommon::fieldText(entry, "mainId") == "1";
  EXPECT_TRUE(found);
  // Task c was third in the first answer, after a and b, hence "3" below, although the table never
  // showed it.
  const Json first = [&] {
    for (const auto& entry : stored)
      if (GameCommon::fieldText(entry, "taskId") == "c") return entry;
    return Json();
  }();
  EXPECT_EQ(GameCommon::fieldText(first, "mainId"), "3") << "a task of another kind is stored too";
}

TEST_F(LevelsTest, AnUnfinishedTaskExplainsItselfWithoutTheTopicWords) {
  // The detail names 朋友圈或话题; the hint expected below has lost 或话题 and keeps the rest.
  server_.answer("333", Answer::entity(levelInfo(Json::array({task("u", "0", "0", "5", "在朋友圈或话题里发一条动态")}))));
  auto screen = openLevels();
  auto cell = cellAt<UserLeveMsgCell>(*screen->tableView(), 0, 0);
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->describeText->text(), "+5经验值");
  EXPECT_FALSE(cell->stateButton->isHidden());
  driver_.tap(*cell->stateButton);
  ui::AlertView* alert = ui::AlertView::visibleAlert();
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->title(), "任务提示");
  EXPECT_EQ(alert->message(), "在朋友圈里发一条动态");
  // Tapping an unfinished task only explains it; no pick-up is sent.
  EXPECT_EQ(server_.requests("334").size(), 0u);
}

TEST_F(LevelsTest, APickUpThatRaisesTheLevelShowsThePointsThenTheNewLevel) {
  storeMe(Json{{"nickname", "晨风"}});
  server_.answer("333", Answer::entity(levelInfo(Json::array({task("r", "0", "1", "15")}))));
  // The threshold shown is base plus need, 100 + 200 = 300, so 105 points read "105/300". The task
  // list is taken out, so the row's new state below has to come from the screen's own list.
  Json raised = levelInfo(Json::array(), "2", "105");
  raised.erase("taskLis");
  raised["needExperience"] = "200";
  raised["baseExperience"] = "100";
  raised["addExperience"] = "15";
  server_.answer("334", Answer::entity(raised));
  auto screen = openLevels();
  auto cell = cellAt<UserLeveMsgCell>(*screen->tableView(), 0, 0);
  ASSERT_NE(cell, nullptr);
  driver_.tap(*cell->stateButton);
  waitFor("334", 1);
  EXPECT_EQ(server_.requests("334")[0].params(), (Json{{"taskId", "r"}}));
  // The points view exists only once the answer has been handled, which is later than the arrival
  // of the request.
  ASSERT_TRUE(test::pumpMainUntil([&] { return screen->eppp() != nullptr; }));
  auto points = screen->eppp();
  EXPECT_EQ(points->titleLable->text(), "完成任务，恭喜你获得");
  EXPECT_EQ(points->experienceCount->text(), "+15");
  EXPECT_EQ(points->superview(), screen->view().get());
  EXPECT_EQ(screen->userLeveTopView()->leveText->text(), "Lv.2");
  EXPECT_EQ(screen->userLeveTopView()->progressText->text(), "105/300");
  // The cell is fetched again after the pick-up: its button has given way to the state text.
  auto done = cellAt<UserLeveMsgCell>(*screen->tableView(), 0, 0);
  EXPECT_FALSE(done->stateText->isHidden());
  EXPECT_TRUE(done->stateButton->isHidden());

  // The test clock stops at 1.4 s and then at 1.6 s, on either side of the 1.5 s the points stay,
  // with no real waiting.
  test::clock().advance(1.4);
  EXPECT_EQ(points->superview(), screen->view().get()) << "the points stay 1.5 s";
  test::clock().advance(0.2);
  EXPECT_EQ(points->superview(), nullptr);
  std::shared_ptr<UpgradeView> levelUp;
  // The new level's dialog comes up only when the points have gone, and is looked for among the
  // screen's subviews.
  for (const auto& subview : screen->view()->subviews())
    if (auto found = std::dynamic_pointer_cast<UpgradeView>(subview)) levelUp = found;
  ASSERT_NE(levelUp, nullptr);
  EXPECT_EQ(levelUp->leveLable->text(), "2");
  EXPECT_FALSE(screen->upgrade());
  test::clock().advance(1.6);
  EXPECT_EQ(levelUp->superview(), nullptr);
}

}  // namespace

}  // namespace levels_test
