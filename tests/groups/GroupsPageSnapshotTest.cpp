// Pictures of the groups page for looking at them: "热门群组" with its pinned search bar and
// filter button, the filter sheet, "我的群组", the results page and the type chooser, written as
// PNG files (into $ZORVI_SNAPSHOT_DIR when it is set, else into the test's home).

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "GroupBrowserFixture.h"
#include "groups/GroupListViewController.h"
#include "groups/SearchGroupViewController.h"
#include "groups/SelectGroupsPageController.h"
#include "render/Snapshot.h"
#include "support/TestEnvironment.h"
#include "widgets/XLScrollViewer.h"

namespace group_pages::groups_page_snapshot_test {

namespace {

class GroupsPageSnapshotTest : public GroupListTest {
 protected:
  void TearDown() override {
    DataStoreManager::deleteAllDSGroupList();
    GroupListTest::TearDown();
  }
  void snapshot(const std::string& name) {
    window_->layoutIfNeeded();
    driver_.wait(1);
    const char* dir = std::getenv("ZORVI_SNAPSHOT_DIR");
    const std::filesystem::path folder =
        dir && *dir ? std::filesystem::path(dir) : test::temporaryHome() / "snapshots";
    const auto path = folder / (name + ".png");
    ASSERT_TRUE(render::writePng(*window_->layer(), path));
    EXPECT_GT(std::filesystem::file_size(path), 1000u);
  }
};

TEST_F(GroupsPageSnapshotTest, DrawsTheGroupsPages) {
  setCharacter(Json{{"id", "c1"}, {"gameid", "2"}, {"simpleRealm", "艾欧尼亚"}});
  server_.answer("257", Answer::entity(groups(6)));
  server_.answer("230", Answer::entity(groups(2, 500)));
  auto page = std::make_shared<GroupListViewController>();
  show(page);
  settle("GroupView");
  snapshot("groups_hot");

  page->groupView()->ssortButtonOK();
  snapshot("groups_filter_sheet");
  page->groupView()->sortView()->hideSortingView();

  page->scroll()->changScrollerIndex(1);
  ASSERT_TRUE(server_.waitForRequests("230", 1));
  settle("MyGroupView");
  snapshot("groups_mine");

  server_.answer("234", Answer::entity(groups(3, 40)));
  auto results = std::make_shared<SearchGroupViewController>();
  results->setConditiona("群");
  results->setTitleName("搜索结果");
  show(results);
  ASSERT_TRUE(server_.waitForRequests("234", 1));
  settle("SearchGroupViewController");
  snapshot("groups_search_results");

  show(std::make_shared<SelectGroupsPageController>());
  snapshot("groups_type_chooser");
}

}  // namespace

}  // namespace group_pages::groups_page_snapshot_test
