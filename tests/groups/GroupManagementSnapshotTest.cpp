// Pictures of the management screens for looking at them: the menu, member management, the
// removal list with marks, the notice picker and the information editor, written as PNG files
// (into $ZORVI_SNAPSHOT_DIR when it is set, else into the test's home).

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "GroupPagesFixture.h"
#include "app/GameCommon.h"
#include "groups/GroupInfoEditViewController.h"
#include "groups/GroupNoticeAndGroupMembersSelectController.h"
#include "groups/MemberEditViewController.h"
#include "groups/MyGroupManageZController.h"
#include "groups/RemoveGroupMemberController.h"
#include "render/Snapshot.h"
#include "support/TestEnvironment.h"
#include "ui/TableView.h"

namespace group_pages::group_management_snapshot_test {

namespace {

// Opens five management screens one after another in a single test and writes a picture of each.
// Every screen goes through the same steps: set its ids, show it in a new window, wait for its
// member list if it asks for one, then take the picture. The fake server, the window and the
// driver are shared, so request counts keep growing from screen to screen.
Json snapshotMember(const std::string& userId, const std::string& nickname, const std::string& gender) {
  return {{"userid", userId}, {"nickname", nickname}, {"gender", gender}, {"img", ""},
          {"updateUserLocationDate", ""}};
}

class GroupManagementSnapshotTest : public GroupPageTest {
 protected:
  // Layout and a second of driver time come first, so that the picture shows the screen at rest.
  // Only the writing and a minimum file size are checked; what the picture shows is left to the
  // person looking at it.
  void snapshot(const std::string& name) {
    window_->layoutIfNeeded();
    driver_.wait(1);
    const char* dir = std::getenv("ZORVI_SNAPSHOT_DIR");
    // A variable that is set but empty counts as unset.
    const std::filesystem::path folder =
        dir && *dir ? std::filesystem::path(dir) : test::temporaryHome() / "snapshots";
    const auto path = folder / (name + ".png");
    ASSERT_TRUE(render::writePng(*window_->layer(), path));
    EXPECT_GT(std::filesystem::file_size(path), 1000u);
  }
  void showAgain(std::shared_ptr<ui::ViewController> page) {
    // There is no window before the first screen.
    if (window_) window_->setHidden(true);
    show(std::move(page));
  }
  void settle(BaseViewController& page) {
    EXPECT_TRUE(test::pumpMainUntil([&] {
      driver_.wait(0.5);
      return !page.hud || !page.hud->isShowing();
    }));
  }
};

TEST_F(GroupManagementSnapshotTest, DrawsTheManagementScreens) {
  // One scripted answer serves the three screens that list members, which is why the waits below
  // count 1, 2 and 3.
  server_.answer("238", Answer::entity(Json::array(
                            {{{"name", "群主"}, {"list", {snapshotMember(kMe, "晨风", "0")}}},
                             {{"name", "管理员"}, {"list", {snapshotMember("10003", "北辰", "1")}}},
                             {{"name", "群成员"},
                              {"list", {snapshotMember("10002", "夜雨", "0"),
                                        snapshotMember("10004", "小雪", "1")}}}})));
  auto menu = std::make_shared<MyGroupManageZController>();
  menu->setGroupid("500");
  menu->setShiptypeCount(0);
  showAgain(menu);
  snapshot("group_manage_menu");

  auto members = std::make_shared<MemberEditViewController>();
  members->setGroupId("500");
  members->setGroupActionCount(2);
  members->setShiptype(0);
  showAgain(members);
  ASSERT_TRUE(server_.waitForRequests("238", 1));
  settle(*members);
  snapshot("group_member_edit");

  auto removal = std::make_shared<RemoveGroupMemberController>();
  removal->setGroupId("500");
  showAgain(removal);
  ASSERT_TRUE(server_.waitForRequests("238", 2));
  settle(*removal);
  removal->memberTable()->layoutIfNeeded();
  // The owner isn't listed here, so section 1 holds the ordinary members and row 1 is the second
  // of them. The tap puts a mark into the picture.
  driver_.tap(*removal->memberTable()->cellForRow(ui::IndexPath{1, 1}));
  snapshot("group_remove_members");

  auto picker = std::make_shared<GroupNoticeAndGroupMembersSelectController>();
  picker->setGroupId("500");
  showAgain(picker);
  ASSERT_TRUE(server_.waitForRequests("238", 3));
  settle(*picker);
  snapshot("group_notice_picker");

  // Saved before the editor opens, under a key that starts with the same group id, so the form has
  // texts to show.
  GameCommon::saveDefaultsInfo({{"groupName", "周末开黑群"}, {"info", "周末一起上分，语音开黑。"},
                                {"infoImg", ""}, {"backgroundImg", ""}},
                               "500_groupss2");
  auto editor = std::make_shared<GroupInfoEditViewController>();
  editor->setGroupId("500");
  editor->setGroupType("3");
  showAgain(editor);
  snapshot("group_info_edit");
}

}  // namespace

}  // namespace group_pages::group_management_snapshot_test
