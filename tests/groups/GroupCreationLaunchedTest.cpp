// Creating a group as 晨风 does it in the program launched on the stand-ins, who may create every
// kind: 个人 → 群组 → the create button, an interest group with its head picture, tag and
// introduction. The wizard closes on 我的群组 with the new group in it, and the review of the new
// group reaches the notices page as its creator's notice, whose buttons lead into the group's chat
// and to the groups' help page.

#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "chat/screen/KKChatController.h"
#include "device/ImagePicker.h"
#include "groups/BuildGoupSecondStepController.h"
#include "groups/BuildGroupViewController.h"
#include "groups/GroupListViewController.h"
#include "groups/JoinApplyViewController.h"
#include "groups/MyGroupInfomationController.h"
#include "messages/MessageView.h"
#include "settings/HelpViewController.h"
#include "support/TestEnvironment.h"
#include "support/app/LaunchedApp.h"
#include "ui/Color.h"
#include "ui/Image.h"
#include "ui/Screen.h"
#include "ui/TextView.h"

namespace group_creation_launched_test {

namespace {

using test::LaunchedApp;

constexpr const char* kNewName = "周末新群";
constexpr const char* kIntroduction = "我们周末一起开黑上分，欢迎加入本群";

class GroupCreationLaunchedTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The album hands over one picture: the group's head.
    device::ImagePicker::setSource(device::ImagePickerSourceType::PhotoLibrary,
                                   [](device::ImagePicker::Answer answer) {
                                     const auto file = test::temporaryHome() / "group-head.png";
                                     std::ofstream(file, std::ios::binary)
                                         << ui::Image::solidColor(ui::Color::rgb255(40, 90, 10), {60, 60})->pngData();
                                     answer(file);
                                   });
  }
  void TearDown() override { device::ImagePicker::resetForTesting(); }

  // Goes through the wizard from the groups page of 个人 to "完成创建".
  void createInterestGroup() {
    ASSERT_TRUE(app_.selectTab(4));
    ASSERT_TRUE(app_.tapText("群组"));
    ASSERT_NE(app_.frontmostAs<GroupListViewController>(), nullptr);
    // The create button at the right of the top bar.
    app_.tap(ui::Point{ui::Screen::main().bounds().width() - 30, 42});
    ASSERT_TRUE(app_.tapText("兴趣群组"));
    auto* nameStep = app_.frontmostAs<BuildGroupViewController>();
    ASSERT_NE(nameStep, nullptr);
    ASSERT_TRUE(app_.tap(*nameStep->m_photoButton()));
    ASSERT_TRUE(app_.tapText("相册"));
    ASSERT_TRUE(app_.tapText("请输入群名称"));
    ASSERT_TRUE(app_.type(kNewName));
    ASSERT_TRUE(app_.tapText("下一步"));
    ASSERT_TRUE(app_.waitUntil([] { return LaunchedApp::showsText("开黑"); })) << "no interest tags";
    ASSERT_TRUE(app_.tapText("开黑"));
    ASSERT_TRUE(app_.tapText("下一步"));
    auto* introStep = app_.frontmostAs<BuildGoupSecondStepController>();
    ASSERT_NE(introStep, nullptr);
    ASSERT_TRUE(app_.tap(*introStep->textView()));
    ASSERT_TRUE(app_.type(kIntroduction));
    ASSERT_TRUE(app_.tapText("完成创建"));
  }

  LaunchedApp app_;
};

TEST_F(GroupCreationLaunchedTest, TheNewGroupIsInMyGroupsAndItsReviewNoticeLeadsIntoIt) {
  ASSERT_TRUE(app_.launched());
  ASSERT_NO_FATAL_FAILURE(createInterestGroup());

  // Back on the groups page, turned to 我的群组, which lists the new group.
  ASSERT_NE(app_.frontmostAs<GroupListViewController>(), nullptr) << "the wizard did not close on the groups page";
  ASSERT_TRUE(app_.waitUntil([&] {
    app_.wait(1);
    return LaunchedApp::showsText(kNewName);
  })) << "我的群组 does not list the new group";
  EXPECT_TRUE(LaunchedApp::showsText(kIntroduction));

  // The review of the group comes to its creator as a group notice.
  ASSERT_TRUE(app_.pressEscape());
  ASSERT_TRUE(app_.selectTab(3));
  ASSERT_TRUE(app_.waitUntil([&] {
    app_.wait(MessageView::kRefreshInterval);
    return LaunchedApp::showsText("群通知");
  })) << "no notices row in the messages tab";
  ASSERT_TRUE(app_.tapText("群通知"));
  ASSERT_NE(app_.frontmostAs<JoinApplyViewController>(), nullptr);
  ASSERT_TRUE(LaunchedApp::showsText(kNewName)) << "the notices page has no notice of the new group";
  ASSERT_TRUE(LaunchedApp::showsText("邀请新成员"));
  ASSERT_TRUE(LaunchedApp::showsText("群组小技巧"));

  ASSERT_TRUE(app_.tapText("群组小技巧"));
  EXPECT_NE(app_.frontmostAs<HelpViewController>(), nullptr) << "群组小技巧 opened no help page";
  ASSERT_TRUE(app_.pressEscape());

  ASSERT_TRUE(app_.tapText("邀请新成员"));
  auto* chat = app_.frontmostAs<KKChatController>();
  ASSERT_NE(chat, nullptr) << "邀请新成员 opened no group chat";
  EXPECT_EQ(chat->type, "group");
  EXPECT_TRUE(LaunchedApp::showsText(kNewName)) << "the chat is not the new group's";
}

// The new group is at level 1, and its page counts its members against what level 1 holds, as its
// 群状态 page's table says.
TEST_F(GroupCreationLaunchedTest, TheNewGroupHoldsWhatItsLevelHolds) {
  ASSERT_TRUE(app_.launched());
  ASSERT_NO_FATAL_FAILURE(createInterestGroup());
  ASSERT_TRUE(app_.waitUntil([&] {
    app_.wait(1);
    return LaunchedApp::showsText(kNewName);
  }));
  ASSERT_TRUE(app_.tapText(kNewName));
  auto* chat = app_.frontmostAs<KKChatController>();
  ASSERT_NE(chat, nullptr);
  ASSERT_TRUE(app_.tap(*chat->profileButton));
  ASSERT_NE(app_.frontmostAs<MyGroupInfomationController>(), nullptr);
  EXPECT_TRUE(LaunchedApp::showsText("1/30")) << ::testing::PrintToString(LaunchedApp::visibleTexts());
  ASSERT_TRUE(app_.tapText("群状态"));
  EXPECT_TRUE(LaunchedApp::showsText("Lv1")) << ::testing::PrintToString(LaunchedApp::visibleTexts());
  EXPECT_TRUE(LaunchedApp::showsText("30人"));
}

}  // namespace

}  // namespace group_creation_launched_test
