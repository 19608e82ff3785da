// The group level page: the header's figures from the cache and then from the server, the bar's
// fill, and the fixed table of levels.

#include <future>
#include <memory>
#include <string>
#include <vector>

#include "GroupPagesFixture.h"
#include "groups/GroupLevelCell.h"
#include "groups/GroupLevelTopView.h"
#include "groups/GroupManager.h"
#include "groups/NewGroupLevelPageController.h"
#include "ui/TableView.h"
#include "widgets/ProgressBarView.h"

namespace group_pages::group_level_page_test {

namespace {

// Feeds level figures to the header view on its own, then follows the same labels inside a whole
// page whose server answer is held back. The page test seeds the group cache, shows the page,
// compares the cached figures, and only then lets the "250" answer go, so the two sources can't be
// mixed up. The level table is read last and depends on neither source.
class GroupLevelPageTest : public GroupPageTest {};

// The missing experience is needed minus owned, but never less than 1: 36 - 30 gives 6, while 36
// of 36 and 40 of 36 both give 1. The fill is owned divided by needed, held at 1, and it is also 1
// when nothing is needed.
TEST_F(GroupLevelPageTest, TheHeaderShowsWhatIsMissingAndTheBarsFill) {
  struct Case {
    const char* name;
    // Experience comes as text or as a number and both must be read alike; a missing figure counts
    // as 0.
    Json figures;
    std::string missing;
    std::string progress;
    double fill;
  };
  const std::vector<Case> cases = {
      {"30 of 36", {{"level", "3"}, {"experience", "30"}, {"levelUpExperience", "36"}},
       "还需要6经验升级", "30/36", 30.0 / 36},
      {"36 of 36", {{"level", "3"}, {"experience", "36"}, {"levelUpExperience", "36"}},
       "还需要1经验升级", "36/36", 1},
      {"more than needed", {{"level", "3"}, {"experience", 40}, {"levelUpExperience", 36}},
       "还需要1经验升级", "40/36", 1},
      {"nothing needed", {{"level", "1"}, {"experience", "4"}}, "还需要1经验升级", "4/0", 1},
      {"nothing at all", Json::object(), "还需要1经验升级", "0/0", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto made = std::make_shared<GroupLevelTopView>(ui::Rect::make(0, 0, 320, 150));
    GroupLevelTopView& header = *made;
    header.setUserLeveInfo(c.figures);
    EXPECT_EQ(header.experienceText->text(), c.missing);
    EXPECT_EQ(header.progressText->text(), c.progress);
    EXPECT_NEAR(header.progressBarView->progress(), c.fill, 1e-6);
    EXPECT_EQ(header.leveText->text(), "当前等级: " + c.figures.value("level", ""));
    EXPECT_EQ(header.leveDict, c.figures);
  }
}

TEST_F(GroupLevelPageTest, ThePageShowsTheCacheThenTheServerAndAlwaysTheSameTwelveRows) {
  GroupManager::singleton().setGroupCache(
      Json{{"500", {{"groupId", "500"}, {"groupName", "周末开黑群"}, {"level", "2"},
                    {"experience", "15"}}}});
  // The answer waits until the cached figures have been looked at.
  auto release = std::make_shared<std::promise<void>>();
  // A shared future can be copied into the handler, and once released it lets later requests
  // through at once.
  std::shared_future<void> released = release->get_future().share();
  server_.answerWith("250", [released](const test::FakeAppServer::Request&) {
    released.wait();
    return Answer::entity(Json{{"groupId", "500"}, {"level", "3"}, {"experience", "30"},
                               {"levelUpExperience", "36"}});
  });
  auto page = std::make_shared<NewGroupLevelPageController>();
  // Set before the page is shown, because the cached figures are expected as soon as show returns.
  page->setGroupId("500");
  show(page);
  // The cached figures at once: no "levelUpExperience" yet.
  EXPECT_EQ(page->topView()->progressText->text(), "15/0");
  EXPECT_EQ(page->topView()->experienceText->text(), "还需要1经验升级");
  release->set_value();
  ASSERT_TRUE(server_.waitForRequests("250", 1));
  EXPECT_EQ(server_.requests("250")[0].params(), (Json{{"groupId", "500"}}));
  // The request's arrival doesn't mean the page has its answer yet, so the main loop runs until
  // the label changes.
  ASSERT_TRUE(test::pumpMainUntil([&] { return page->topView()->progressText->text() == "30/36"; }));
  EXPECT_EQ(page->topView()->experienceText->text(), "还需要6经验升级");
  EXPECT_EQ(page->topView()->leveText->text(), "当前等级: 3");

  auto& table = *page->levelTable();
  table.layoutIfNeeded();
  // One heading row, ten levels and a closing row of dots. The heading is 40 high and the others
  // 30, so 40 + 11 * 30 gives the 370 below.
  EXPECT_EQ(table.numberOfRows(0), 12);
  EXPECT_EQ(table.frame().height(), 370);
  EXPECT_EQ(table.rectForRow(ui::IndexPath{0, 0}).height(), 40);
  EXPECT_EQ(table.rectForRow(ui::IndexPath{0, 11}).height(), 30);
  const std::vector<std::vector<std::string>> expected = {
      {"群组等级", "群组经验", "群组容量"}, {"Lv1", "9", "30人"}, {"Lv3", "36", "50人"},
      {"Lv10", "225", "120人"}, {"...", "...", "..."}};
  const std::vector<int64_t> rows = {0, 1, 3, 10, 11};
  for (size_t i = 0; i < rows.size(); ++i) {
    auto cell = std::dynamic_pointer_cast<GroupLevelCell>(table.cellForRow(ui::IndexPath{0, rows[i]}));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ((std::vector<std::string>{cell->label1->text(), cell->label2->text(), cell->label3->text()}),
              expected[i]);
  }
  // The texts sit around the table, 15 points apart.
  EXPECT_EQ(page->firstLabel()->frame().minY(), 170);
  EXPECT_EQ(table.frame().minY(), page->firstLabel()->frame().maxY() + 15);
  EXPECT_EQ(page->secondLabel()->frame().minY(), table.frame().maxY() + 15);
}

}  // namespace

}  // namespace group_pages::group_level_page_test
