// Filling a group with the players the server picks, as 晨风 does it in the program launched on
// the stand-ins: in the chat of his same-server group, which has no member but him, the activity
// ball asks for members; its tap opens the nearby invitation, whose ring counts the players, and
// "确定" sends the count and closes on the chat.

#include <string>

#include <gtest/gtest.h>

#include "chat/screen/KKChatController.h"
#include "groups/CircularProgressView.h"
#include "groups/InviteJoinIntoGroupController.h"
#include "groups/views/BgallView.h"
#include "support/app/LaunchedApp.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Label.h"

namespace nearby_invitation_launched_test {

namespace {

using test::LaunchedApp;

TEST(NearbyInvitationLaunchedTest, TheBallsInvitationSendsTheCountAndClosesOnTheChat) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  app.closeActivityPopUp();
  ASSERT_TRUE(app.selectTab(4));
  ASSERT_TRUE(app.tapText("群组"));
  ASSERT_TRUE(app.tapText("我的群组"));
  ASSERT_TRUE(app.waitUntil([&] {
    app.wait(0.5);
    return LaunchedApp::showsText("艾欧尼亚同服群");
  }));
  ASSERT_TRUE(app.tapText("艾欧尼亚同服群"));
  auto* chat = app.frontmostAs<KKChatController>();
  ASSERT_NE(chat, nullptr);
  ASSERT_TRUE(app.waitUntil([&] {
    app.wait(0.5);
    return chat->groupballView() && LaunchedApp::isVisible(*chat->groupballView());
  })) << "no activity ball in the chat";
  EXPECT_EQ(chat->groupballView()->tag(), BgallView::kTagFewMembers);
  // The ring's tap opens the capsule with its hint; the hint's tap opens the invitation.
  ASSERT_TRUE(app.tap(*chat->groupballView()));
  app.wait(1);
  const ui::Rect capsule = chat->groupballView()->frame();
  ASSERT_GT(capsule.width(), 100) << "the ball did not open";
  app.tap(ui::Point{capsule.x() + capsule.width() - 30, capsule.y() + capsule.height() / 2});
  auto* invite = app.frontmostAs<InviteJoinIntoGroupController>();
  ASSERT_NE(invite, nullptr) << "the ball opened no invitation";
  EXPECT_TRUE(LaunchedApp::showsText("邀请成员"));
  ASSERT_TRUE(app.waitUntil([&] { return invite->circle()->centerBtn()->isEnabled(); }));

  ASSERT_TRUE(app.tap(*invite->nextStepBtn()));
  ASSERT_NE(LaunchedApp::alert(), nullptr);
  EXPECT_EQ(LaunchedApp::alert()->message(), "请点击上方“邀请”");
  ASSERT_TRUE(app.tapText("确定"));

  ASSERT_TRUE(app.tap(*invite->circle()->centerBtn()));
  app.wait(3);
  ASSERT_TRUE(app.tap(*invite->nextStepBtn()));
  ASSERT_NE(LaunchedApp::alert(), nullptr);
  const int64_t counted = std::stoll(invite->circle()->numberLabel()->text());
  EXPECT_EQ(LaunchedApp::alert()->message(), "您邀请了" + std::to_string(counted) + "人,是否完成邀请");
  ASSERT_TRUE(app.tapText("确定"));
  EXPECT_TRUE(app.waitUntil([&] { return app.frontmostAs<KKChatController>() == chat; }))
      << "the invitation did not close on the chat: " << ::testing::PrintToString(LaunchedApp::visibleTexts());
  EXPECT_TRUE(LaunchedApp::showsText("邀请完成"));
}

}  // namespace

}  // namespace nearby_invitation_launched_test
