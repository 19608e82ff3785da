// Paints the own tab, the personal settings menu, the profile editor, its field editors and the
// level screen with its dialogs to PNG files for looking at (ZORVI_SNAPSHOT_DIR, else the case's
// home folder).

#include <cstdlib>
#include <filesystem>

#include "OwnProfileFixture.h"
#include "base/Clock.h"
#include "profile/MainPersonalViewController.h"
#include "profile/UserLeveController.h"
#include "profile/editor/BirthdayViewController.h"
#include "profile/editor/EditMessageViewController.h"
#include "profile/editor/SimpleMyProfileController.h"
#include "profile/personal/PersonalSettingController.h"
#include "render/Snapshot.h"

namespace personal_screens_snapshot_test {

namespace {

// Fills each screen with sample data, pushes it, paints the whole window to a PNG and pops back to
// the root before the next one. All pictures share one window, one local store and one fake
// server, so the record and the answers must be in place before the screen that uses them is
// shown. The test only checks that files of a plausible size were written; how they look is left
// to a person.
class PersonalScreensSnapshotTest : public OwnProfileTest {
 protected:
  // Lays the window out first, so that the picture shows current frames. An ASSERT that fails here
  // leaves only this helper, and the test goes on with the next picture.
  void shoot(const char* name) {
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
};

TEST_F(PersonalScreensSnapshotTest, PaintsTheOwnScreens) {
  // With createTime filled in, the settings menu takes the stored record as whole and does not ask
  // the server for it with "201".
  const Json me{{"nickname", "晨风"},       {"gender", "0"},     {"signature", "周末一起开黑，只玩辅助"},
                {"birthdate", "19980815"}, {"level", "5"},      {"experience", "1260"},
                {"baseExperience", "1200"}, {"needExperience", "1600"}, {"createTime", "1735689600000"},
                {"gameids", "1,2"},        {"img", ""},         {"title", "百战之王"}};
  storeMe(me);
  base::UserDefaults::standard().setString(std::string("receiveReward_") + kMe, "NO");
  server_.answer("517", Answer::entity(Json{{"friendNum", "4"}, {"attentionNum", "7"}, {"totalFansNum", "12"},
                                            {"newFansNum", "3"}, {"totalVisitorNum", "30"}, {"newVisitorNum", "2"}}));
  show<MainPersonalViewController>();
  ASSERT_TRUE(server_.waitForRequests("517", 1));
  settle();
  // Moves the test clock on, so that whatever is timed to end within 2 s is over before the
  // picture is taken.
  test::clock().advance(2);
  shoot("personal_tab");
  back();

  auto menu = show<PersonalSettingController>();
  // Handed over directly, because the stored record has no latest post. The header's bar stands at
  // 1260 of 1200 + 1600 = 2800, or 0.45.
  menu->iniUserInfo(Json{{"userid", kMe}, {"nickname", "晨风"}, {"gender", "0"}, {"level", "5"}, {"experience", "1260"},
                         {"baseExperience", "1200"}, {"needExperience", "1600"}, {"gameids", "1,2"},
                         {"latestDynamicMsg", Json{{"msg", "今晚八点排位，来的扣1"}}}});
  test::clock().advance(2);
  shoot("personal_settings");
  back();

  show<SimpleMyProfileController>();
  test::clock().advance(2);
  shoot("profile_editor");
  back();

  // Despite the variable's name, this editor is given the signature's text, and its picture is
  // named for the signature.
  auto nickname = std::make_shared<EditMessageViewController>();
  nickname->setEditType(3);
  nickname->setPlaceHold("周末一起开黑，只玩辅助");
  show(nickname);
  test::clock().advance(2);
  shoot("signature_editor");
  back();

  auto birthday = std::make_shared<BirthdayViewController>();
  birthday->setBirthDay("19980815");
  show(birthday);
  test::clock().advance(2);
  shoot("birthday_editor");
  back();

  // The three tasks cover states "2", "0" and "1" and both sections in one picture. Only t3 is
  // ready to be picked up, so it is the one used below.
  const Json tasks = Json::array(
      {Json{{"taskId", "t1"}, {"taskName", "每日登录"}, {"type", "0"}, {"taskState", "2"}, {"experience", "5"}},
       Json{{"taskId", "t2"}, {"taskName", "发布一条动态"}, {"type", "0"}, {"taskState", "0"}, {"experience", "10"}},
       Json{{"taskId", "t3"}, {"taskName", "完善个人资料"}, {"type", "1"}, {"taskState", "1"}, {"experience", "100"}}});
  server_.answer("333", Answer::entity(Json{{"level", "5"}, {"experience", "1260"}, {"baseExperience", "1200"},
                                            {"needExperience", "1600"}, {"extraMsg", "等级越高，好友和群组上限越高"},
                                            {"taskLis", tasks}}));
  // Level 6 against the 5 shown before is what brings the second dialog after the points.
  server_.answer("334", Answer::entity(Json{{"level", "6"}, {"experience", "1360"}, {"baseExperience", "2800"},
                                            {"needExperience", "600"}, {"addExperience", "100"}}));
  auto levels = show<UserLeveController>();
  ASSERT_TRUE(server_.waitForRequests("333", 1));
  settle();
  test::clock().advance(2);
  shoot("levels");
  // Calls the pick-up directly instead of tapping the row's button.
  levels->getExperience("t3");
  ASSERT_TRUE(test::pumpMainUntil([&] { return levels->eppp() != nullptr; }));
  // The points stay for 1.5 s, so at 0.5 s they are in the picture. The next step reaches 2 s,
  // when they have gone and the new level's dialog has taken their place.
  test::clock().advance(0.5);
  shoot("levels_points");
  test::clock().advance(1.5);
  shoot("levels_upgrade");
  // Lets the second dialog run out before the test ends.
  test::clock().advance(2);
  base::UserDefaults::standard().removeObjectForKey(std::string("receiveReward_") + kMe);
}

}  // namespace

}  // namespace personal_screens_snapshot_test
