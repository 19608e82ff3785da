// Paints the user page of another user and of the signed-in user, the remark editor and the ban
// screen to PNG files for looking at (ZORVI_SNAPSHOT_DIR, else the case's home folder).

#include <cstdlib>
#include <filesystem>

#include "UserPageFixture.h"
#include "base/Clock.h"
#include "profile/editor/PermissionsViewController.h"
#include "profile/page/SetRemarkNameViewController.h"
#include "render/Snapshot.h"

namespace user_page_snapshot_test {

namespace {

// Adds one helper to the shared user page fixture. The pictures are meant for the eye: the test
// itself only checks that each file gets written and is not tiny.
class UserPageSnapshotTest : public UserPageTest {
 protected:
  // Lays out the window, moves the test clock on by 2 and writes the window's whole layer to a PNG
  // named after the argument. It paints whatever is showing, so a pushed screen needs its
  // transition finished before the call.
  void shoot(const char* name) {
    window_->layoutIfNeeded();
    test::clock().advance(2);
    const char* folder = std::getenv("ZORVI_SNAPSHOT_DIR");
    const auto path = (folder ? std::filesystem::path(folder) : test::temporaryHome() / "snapshots") /
                      (std::string(name) + ".png");
    // A failed assertion returns from this helper only, so the size check is skipped while the
    // test goes on to the next screen.
    ASSERT_TRUE(render::writePng(*window_->layer(), path));
    EXPECT_GT(std::filesystem::file_size(path), 1000u);
  }
};

TEST_F(UserPageSnapshotTest, PaintsThePagesAndTheirScreens) {
  Json channels = Json::array({Json{{"name", "夜雨的法师课"}, {"daShen", "大神"}, {"state", "2"}, {"type", "1"}},
                               Json{{"name", "华东一区组队"}, {"daShen", ""}, {"state", "-1"}, {"type", "2"}}});
  server_.answer("778", Answer::entity(Json{{"channelList", channels}, {"channelCount", "2"}}));
  Json page = info(kOther, "夜雨",
                   Json{{"gender", "1"}, {"age", "22"}, {"signature", "华东一区等你来战，周末一起开黑"},
                        {"level", "4"}, {"experience", "820"}, {"baseExperience", "800"}, {"needExperience", "400"},
                        {"createTime", "1735689600000"}, {"superstar", "1"}, {"superremark", "官方认证玩家"},
                        {"img", "demo/head-10002.png"}, {"starSign", "天秤座"}},
                   "3");
  page["characters"] = Json::array({Json{{"id", "c1002"}, {"gameid", "2"}, {"name", "夜雨星辰"}, {"simpleRealm", "华东"},
                                         {"value1", "一区"}, {"value2", "战斗力"}, {"value3", "2318"}, {"auth", "1"}}});
  page["groupList"] = Json::array({Json{{"groupId", "88"}, {"groupName", "周末开黑群"}, {"groupUsershipType", "0"}}});
  page["groupNum"] = "1";
  page["latestDynamicMsg"] = Json{{"msg", "今晚八点排位，来的扣1"}, {"img", ""}, {"createDate", "1781488800000"}};
  page["title"] = Json::array({Json{{"hide", "0"}, {"titleObj", {{"title", "百战之王"}, {"rarenum", "4"}}}}});
  archive(kOther, page);
  auto other = open(kOther);
  // The channels arrive from the server after the page has opened, so both are waited for here,
  // and the table is then reloaded to paint them as rows.
  ASSERT_TRUE(test::pumpMainUntil([&] { return other->myChannelList().size() == 2; }));
  other->m_myTableView()->reloadData();
  shoot("user_page_other");

  archive(kMe, info(kMe, "晨风", Json{{"signature", "周末一起开黑"}, {"level", "5"}, {"experience", "1260"},
                                         {"baseExperience", "1200"}, {"needExperience", "1600"}}));
  open(kMe);
  shoot("user_page_own");

  Json banned = info("30003", "北辰", Json{{"state", "1"}});
  archive("30003", banned);
  open("30003");
  shoot("user_page_banned");

  auto editor = std::make_shared<SetRemarkNameViewController>();
  // All three values are set before the push, so the editor has them whenever its view gets built.
  editor->setUserId(kOther);
  editor->setNickName("夜雨");
  editor->setAlirName("小夜");
  navigation_->pushViewController(editor, false);
  driver_.finishTransitions();
  shoot("remark_editor");

  auto ban = std::make_shared<PermissionsViewController>();
  ban->setFuserid(kOther);
  navigation_->pushViewController(ban, false);
  driver_.finishTransitions();
  // Clicked once the push has finished, so the picture shows the screen after a box click and not
  // as it first opens.
  ban->checkBoxClick(1);
  shoot("ban_screen");
}

}  // namespace

}  // namespace user_page_snapshot_test
