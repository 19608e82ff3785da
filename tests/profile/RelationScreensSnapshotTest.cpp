// The demo user 10001 on the stand-in servers (their demo world, in a state folder of the case's
// own) opens his fans, followed users, friends (and searches them), visitors and black list;
// each screen is painted to a PNG file for looking at (ZORVI_SNAPSHOT_DIR, else the case's home
// folder) and shows rows from the relations the stand-ins keep.

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "OwnProfileFixture.h"
#include "app/TempData.h"
#include "base/Clock.h"
#include "net/CacheIDataManagere.h"
#include "net/UserManager.h"
#include "profile/relations/BlackListViewController.h"
#include "profile/relations/FansAndAttentionController.h"
#include "profile/relations/FriendListViewController.h"
#include "profile/relations/VisitorsRecordController.h"
#include "render/Snapshot.h"
#include "serving/AccountBook.h"
#include "serving/CloudStorage.h"
#include "serving/StandInAppServer.h"
#include "serving/StandInServers.h"
#include "store/DataStoreManager.h"
#include "widgets/MySearchBar.h"

namespace relation_screens_snapshot_test {

namespace {

class RelationScreensSnapshotTest : public OwnProfileTest {
 protected:
  void SetUp() override {
    OwnProfileTest::SetUp();
    serving::StandInServers::Options options;
    options.stateFolder = test::temporaryHome() / "relation-stand-ins";
    std::filesystem::remove_all(options.stateFolder);
    servers_ = std::make_unique<serving::StandInServers>(std::move(options));
    setenv("ZORVI_APP_SERVER", servers_->app().baseUrl().c_str(), 1);
    base::UserDefaults::standard().setString("MyToken", servers_->accounts().issueToken(kMe));
    TempData::sharedInstance().setQiniuBaseUrl(servers_->cloud().downloadUrl());
  }
  void TearDown() override {
    TempData::sharedInstance().setQiniuBaseUrl("");
    bool cleared = false;
    DataStoreManager::clearBlackList([&cleared](bool, std::string) { cleared = true; });
    test::pumpMainUntil([&] { return cleared; });
    OwnProfileTest::TearDown();
    servers_.reset();
    std::filesystem::remove_all(test::temporaryHome() / "relation-stand-ins");
  }

  void shoot(const char* name) {
    // Head pictures come from the stand-in cloud storage.
    ASSERT_TRUE(test::answerEveryRequest());
    test::clock().advance(2);
    window_->layoutIfNeeded();
    const char* folder = std::getenv("ZORVI_SNAPSHOT_DIR");
    const auto path = (folder ? std::filesystem::path(folder) : test::temporaryHome() / "snapshots") /
                      (std::string(name) + ".png");
    ASSERT_TRUE(render::writePng(*window_->layer(), path));
    EXPECT_GT(std::filesystem::file_size(path), 1000u);
  }
  void back() {
    navigation_->popToRootViewController(false);
    driver_.finishTransitions();
  }

  std::unique_ptr<serving::StandInServers> servers_;
};

TEST_F(RelationScreensSnapshotTest, TheDemoUserOpensHisListsOfPeople) {
  auto fans = show<FansAndAttentionController>();
  ASSERT_TRUE(test::pumpMainUntil([&] {
    return !fans->fansView()->rows().empty() && !fans->attentionView()->rows().empty();
  }));
  EXPECT_GE(fans->fansView()->rows().size(), 5u);
  shoot("relations_fans");
  fans->scroll()->changScrollerIndex(1);
  driver_.wait(1);
  shoot("relations_followed");
  back();

  auto friends = show<FriendListViewController>();
  ASSERT_TRUE(test::pumpMainUntil([&] { return friends->friendView->keyArr.size() > 3; }));
  shoot("relations_friends");
  friends->friendView->searchResult();
  friends->friendView->searchResultView->m_searchBar->setText("陈");
  friends->friendView->reloadSearchList("陈");
  driver_.wait(0.5);
  EXPECT_EQ(friends->friendView->m_searchArray.size(), 1u) << "the remark name 老陈; 陈默 behind it is not searched";
  shoot("relations_friends_search");
  back();

  auto visitors = show<VisitorsRecordController>();
  ASSERT_TRUE(test::pumpMainUntil([&] { return !visitors->dataList.empty(); }));
  shoot("relations_visitors");
  back();

  // The black list is the local one, copied from the server's at start-up.
  CacheIDataManagere::singleton().getBlackListFromNet();
  ASSERT_TRUE(test::pumpMainUntil([] { return DataStoreManager::queryAllBlackListInfo().size() == 1; }));
  auto blocked = show<BlackListViewController>();
  EXPECT_EQ(blocked->m_dataArray.size(), 1u);
  shoot("relations_black_list");
  back();
}

}  // namespace

}  // namespace relation_screens_snapshot_test
