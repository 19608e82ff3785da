// Groups as 晨风 makes them in the program launched on the stand-ins and fills them: a fans group,
// whose players the server picks on the ring before the name, head picture and introduction
// steps; and an interest group into which he then invites his friend 夜雨, who hears of it on her
// own connection.

#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "chat/screen/KKChatController.h"
#include "device/ImagePicker.h"
#include "groups/BuildGoupSecondStepController.h"
#include "groups/BuildGroupViewController.h"
#include "groups/CircularProgressView.h"
#include "groups/GroupListViewController.h"
#include "groups/InviteManViewController.h"
#include "groups/MyGroupInfomationController.h"
#include "groups/MyGroupManageZController.h"
#include "groups/NewInvitationViewController.h"
#include "support/TestEnvironment.h"
#include "support/app/LaunchedApp.h"
#include "support/app/OtherUser.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Image.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/TextView.h"

namespace group_inviting_wizard_launched_test {

namespace {

using test::LaunchedApp;

// Drives the launched program by taps and typing through the making of two groups, up to the point
// where each is filled. The fans group starts on the invitation ring, whose count goes on to the
// name step; the interest group starts at the name step and picks a tag on the way. Both then
// share nameAndIntroduce, which ends on the groups page with the new group listed. The second test
// goes on through chat, group page and management to invite a friend, and listens on her
// connection.
constexpr const char* kNewName = "粉丝后援群";
constexpr const char* kInterestName = "开黑兴趣群";
constexpr const char* kIntroduction = "粉丝们聚在一起聊游戏，欢迎加入本群";

class GroupInvitingWizardLaunchedTest : public ::testing::Test {
 protected:
  // Puts a picture source in place of the photo library, so that choosing 相册 yields a file without
  // a picker. The app_ member is already built when SetUp runs, which is early enough, as the
  // picture is first asked for in the name step.
  void SetUp() override {
    device::ImagePicker::setSource(device::ImagePickerSourceType::PhotoLibrary,
                                   [](device::ImagePicker::Answer answer) {
                                     const auto file = test::temporaryHome() / "fans-group-head.png";
                                     // The stream is a temporary that closes at the end of this
                                     // statement, so the file is complete before its path is
                                     // handed over.
                                     std::ofstream(file, std::ios::binary)
                                         << ui::Image::solidColor(ui::Color::rgb255(200, 90, 10), {60, 60})->pngData();
                                     answer(file);
                                   });
  }
  // The source is set on the class and not on an object, so it would otherwise outlast this test.
  void TearDown() override { device::ImagePicker::resetForTesting(); }

  // From 个人 to the invitation screen of a fans group, its candidates loaded.
  InviteManViewController* openFansInvitation() {
    // A function that returns a pointer cannot use ASSERT, so a failed step gives null and the
    // caller reports it.
    if (!app_.selectTab(4) || !app_.tapText("群组")) return nullptr;
    if (app_.frontmostAs<GroupListViewController>() == nullptr) return nullptr;
    app_.tap(ui::Point{ui::Screen::main().bounds().width() - 30, 42});
    if (!app_.tapText("粉丝群组")) return nullptr;
    auto* invite = app_.frontmostAs<InviteManViewController>();
    if (invite == nullptr) return nullptr;
    // The result is dropped on purpose: the test checks the button itself and has its own message
    // for candidates that never came.
    app_.waitUntil([&] { return invite->circle()->centerBtn()->isEnabled(); });
    return invite;
  }

  // The name and introduction steps, from the name step on; the wizard closes on 我的群组.
  void nameAndIntroduce(const std::string& name, const std::string& introduction) {
    auto* nameStep = app_.frontmostAs<BuildGroupViewController>();
    ASSERT_NE(nameStep, nullptr);
    ASSERT_TRUE(app_.tap(*nameStep->m_photoButton()));
    ASSERT_TRUE(app_.tapText("相册"));
    ASSERT_TRUE(app_.tapText("请输入群名称"));
    ASSERT_TRUE(app_.type(name));
    ASSERT_TRUE(app_.tapText("下一步"));
    // Type "4", the interest group, has one step more than the others: a tag is picked between
    // name and introduction.
    if (nameStep->groupType() == "4") {
      ASSERT_TRUE(app_.waitUntil([] { return LaunchedApp::showsText("开黑"); })) << "no interest tags";
      ASSERT_TRUE(app_.tapText("开黑"));
      ASSERT_TRUE(app_.tapText("下一步"));
    }
    auto* introStep = app_.frontmostAs<BuildGoupSecondStepController>();
    ASSERT_NE(introStep, nullptr);
    ASSERT_TRUE(app_.tap(*introStep->textView()));
    ASSERT_TRUE(app_.type(introduction));
    ASSERT_TRUE(app_.tapText("完成创建"));
    ASSERT_NE(app_.frontmostAs<GroupListViewController>(), nullptr)
        << "the wizard did not close on the groups page: " << ::testing::PrintToString(LaunchedApp::visibleTexts());
    // The condition itself lets a second pass before it looks, which gives the list time to load.
    ASSERT_TRUE(app_.waitUntil([&] {
      app_.wait(1);
      return LaunchedApp::showsText(name);
    })) << "我的群组 does not list the new group";
  }

  LaunchedApp app_;
};

TEST_F(GroupInvitingWizardLaunchedTest, TheRingsInvitedPlayersGoIntoTheNewFansGroup) {
  ASSERT_TRUE(app_.launched());
  app_.closeActivityPopUp();
  auto* invite = openFansInvitation();
  ASSERT_NE(invite, nullptr) << ::testing::PrintToString(LaunchedApp::visibleTexts());
  EXPECT_TRUE(LaunchedApp::showsText("邀请我的粉丝"));
  ASSERT_TRUE(invite->circle()->centerBtn()->isEnabled()) << "the candidates never came";

  // The next step before the start is refused.
  ASSERT_TRUE(app_.tap(*invite->nextStepBtn()));
  ASSERT_NE(LaunchedApp::alert(), nullptr);
  EXPECT_EQ(LaunchedApp::alert()->message(), "尚未开始邀请，无法下一步");
  // This alert has to go first, because the loop below takes any visible alert for the end of the
  // invitation.
  ASSERT_TRUE(app_.tapText("知道了"));

  // The invitation runs until the ring is full or the candidates run out.
  ASSERT_TRUE(app_.tap(*invite->circle()->centerBtn()));
  // At most 70 turns of 0.5, so 35 seconds in the app's time.
  for (int step = 0; step < 70 && LaunchedApp::alert() == nullptr; ++step) app_.wait(0.5);
  ASSERT_NE(LaunchedApp::alert(), nullptr) << "the invitation never ended";
  const std::string ended = LaunchedApp::alert()->message();
  const int64_t counted = std::stoll(invite->circle()->numberLabel()->text());
  EXPECT_GT(counted, 0);
  // The invitation can end in two ways: an alert with 确定 leads on to the name step by itself,
  // while one with 知道了 merely closes and the next button must be tapped.
  if (LaunchedApp::showsText("确定")) {
    EXPECT_EQ(ended, "您邀请了" + std::to_string(counted) + "人，是否进行完善群信息");
    ASSERT_TRUE(app_.tapText("确定"));
  } else {
    EXPECT_EQ(ended, "您共邀请了" + std::to_string(counted) + "人,赶快去完善资料吧");
    ASSERT_TRUE(app_.tapText("知道了"));
    ASSERT_TRUE(app_.tap(*invite->nextStepBtn()));
  }

  auto* nameStep = app_.frontmostAs<BuildGroupViewController>();
  ASSERT_NE(nameStep, nullptr) << "the invitation did not go on to the name step";
  EXPECT_EQ(nameStep->numStr(), std::to_string(counted));
  // An ASSERT inside the helper ends just the helper; this wrapper ends the test as well.
  ASSERT_NO_FATAL_FAILURE(nameAndIntroduce(kNewName, kIntroduction));
}

TEST_F(GroupInvitingWizardLaunchedTest, AFriendInvitedIntoTheNewGroupHearsOfIt) {
  ASSERT_TRUE(app_.launched());
  app_.closeActivityPopUp();
  ASSERT_TRUE(app_.selectTab(4));
  ASSERT_TRUE(app_.tapText("群组"));
  app_.tap(ui::Point{ui::Screen::main().bounds().width() - 30, 42});
  ASSERT_TRUE(app_.tapText("兴趣群组"));
  ASSERT_NO_FATAL_FAILURE(nameAndIntroduce(kInterestName, kIntroduction));

  // His new group's chat, its page, its management: 邀请加入群.
  ASSERT_TRUE(app_.tapText(kInterestName));
  auto* chat = app_.frontmostAs<KKChatController>();
  ASSERT_NE(chat, nullptr) << "the new group opened no chat";
  ASSERT_TRUE(app_.tap(*chat->profileButton));
  auto* page = app_.frontmostAs<MyGroupInfomationController>();
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(app_.tap(*page->manageButton()));
  ASSERT_NE(app_.frontmostAs<MyGroupManageZController>(), nullptr);
  ASSERT_TRUE(app_.tapText("邀请加入群"));
  auto* invitation = app_.frontmostAs<NewInvitationViewController>();
  ASSERT_NE(invitation, nullptr);
  app_.settle();
  // 夜雨 stands under Y, the last letter, below the rows the screen first shows.
  const ui::Point middle{ui::Screen::main().bounds().width() / 2, ui::Screen::main().bounds().height() / 2};
  // Scrolls until her name shows, for at most 10 turns of 200, 2000 points in all.
  for (int turn = 0; turn < 10 && !LaunchedApp::showsText(test::demoUserB().name); ++turn)
    app_.wheel(middle, 0, 200);
  ASSERT_TRUE(app_.tapText(test::demoUserB().name)) << "his friend is not offered";
  // The number in the button counts the chosen friends, so the tap also proves that exactly one is
  // chosen.
  ASSERT_TRUE(app_.tapText("确定(1)"));
  EXPECT_TRUE(app_.waitUntil([&] { return app_.frontmostAs<NewInvitationViewController>() == nullptr; }))
      << "the invitation stays open: " << ::testing::PrintToString(LaunchedApp::visibleTexts());

  // Passes over messages of other types and waits for the one that tells her she is in the group.
  const auto heard = app_.other().receive(
      [](const ChatMsg& message) { return message.msgType == "joinGroupApplicationAccept"; });
  ASSERT_TRUE(heard.has_value()) << "夜雨 never hears she is in the group";
  EXPECT_NE(heard->body.find(kInterestName), std::string::npos) << heard->body;
}

}  // namespace

}  // namespace group_inviting_wizard_launched_test
