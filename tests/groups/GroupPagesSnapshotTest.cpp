// Pictures of the group pages for looking at them: the information page, the notifications page
// and the level page, written as PNG files (into $ZORVI_SNAPSHOT_DIR when it is set, else into
// the test's home).

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "GroupPagesFixture.h"
#include "groups/JoinApplyViewController.h"
#include "groups/MyGroupInfomationController.h"
#include "groups/NewGroupLevelPageController.h"
#include "render/Snapshot.h"
#include "support/TestEnvironment.h"
#include "ui/TableView.h"

namespace group_pages::group_pages_snapshot_test {

namespace {

// Walks one test through three pages in the fixture's window, writing a picture after each.
// Nothing compares the pictures with a reference: a run fails only when a page does not arrive,
// the notice is not saved, or a file is not written or is too small.
class GroupPagesSnapshotTest : public GroupPageTest {
 protected:
  // Lays the window out and lets the driver run on before painting its layer. A failed ASSERT here
  // leaves only this helper, so the test goes on to its next page.
  void snapshot(const std::string& name) {
    window_->layoutIfNeeded();
    driver_.wait(1);
    const char* dir = std::getenv("ZORVI_SNAPSHOT_DIR");
    // A variable that is set but empty counts as unset, so the pictures then go to the "snapshots"
    // folder of the test's home.
    const std::filesystem::path folder =
        dir && *dir ? std::filesystem::path(dir) : test::temporaryHome() / "snapshots";
    const auto path = folder / (name + ".png");
    ASSERT_TRUE(render::writePng(*window_->layer(), path));
    EXPECT_GT(std::filesystem::file_size(path), 1000u);
  }
};

TEST_F(GroupPagesSnapshotTest, DrawsTheGroupPages) {
  server_.answer("346", Answer::entity(Json{
                            {"groupId", "500"}, {"groupName", "周末开黑群"}, {"groupType", "0"},
                            {"location", "北京"}, {"groupUsershipType", "0"}, {"state", "1"},
                            {"level", "3"}, {"activePoint", "128"}, {"currentMemberNum", "5"},
                            {"maxMemberNum", "50"}, {"info", "周末一起上分，语音开黑。"},
                            {"myNickName", "晨风"}, {"createDate", "1735689600000"},
                            {"memberList", {{{"img", ""}}, {{"img", ""}}, {{"img", ""}}}}}));
  auto page = std::make_shared<MyGroupInfomationController>();
  page->setGroupId("500");
  show(page);
  // The bottom bar is the sign that the page is built; a picture taken earlier would lack it.
  ASSERT_TRUE(test::pumpMainUntil([&] { return page->bottomBar() != nullptr; }));
  snapshot("group_information");

  stack_.reset();
  bool saved = false;
  DataStoreManager::saveDSGroupApplyMsg(
      {{"msgId", "s1"}, {"msgType", "joinGroupApplication"}, {"sender", "sys00000100"},
       {"msg", "夜雨申请加入群组"}, {"time", "1781488700000"}, {"msgTitle", "申请加入群"},
       {"payload", Json{{"applicationId", "1"}, {"groupId", "500"}, {"groupName", "周末开黑群"},
                        {"userid", "10002"}, {"nickname", "夜雨"}, {"msg", "华东一区-夜雨星辰 申请入群\n"}}
                       .dump()}},
      [&saved](const Json&, bool) { saved = true; });
  // Nothing is pumped between the call and this check, so the save must have called back before
  // returning. The notice has to be stored before the page that shows it is made.
  ASSERT_TRUE(saved);
  show(std::make_shared<JoinApplyViewController>());
  snapshot("group_notifications");

  stack_.reset();
  server_.answer("250", Answer::entity(Json{{"level", "3"}, {"experience", "30"},
                                            {"levelUpExperience", "36"}}));
  auto level = std::make_shared<NewGroupLevelPageController>();
  level->setGroupId("500");
  show(level);
  // This proves only that the request went out; the wait after it gives the answer time to reach
  // the page.
  ASSERT_TRUE(test::pumpMainUntil([&] { return server_.requests("250").size() == 1; }));
  driver_.wait(1);
  snapshot("group_level");
}

}  // namespace

}  // namespace group_pages::group_pages_snapshot_test
