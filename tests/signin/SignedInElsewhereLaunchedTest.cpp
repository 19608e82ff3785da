// 晨风 signs in on another device while the program, launched as 晨风, is in the background with
// its chat connection closed. When the program comes back it must learn that its session is over
// (the newer sign-in holds the account now), not take the chat back and sign the other device out.

#include <string>

#include <gtest/gtest.h>

#include "app/AppDelegate.h"
#include "app/TempData.h"
#include "app/screen/IntroduceViewController.h"
#include "chat/transport/XMPPHelper.h"
#include "messages/MainMessageListViewController.h"
#include "messages/MessageView.h"
#include "messages/TopBarMessageView.h"
#include "ui/TableView.h"
#include "serving/AccountBook.h"
#include "serving/StandInChatServer.h"
#include "serving/StandInServers.h"
#include "support/app/AppServerCall.h"
#include "support/app/LaunchedApp.h"
#include "support/app/OtherUser.h"
#include "ui/AlertView.h"

namespace signed_in_elsewhere_launched_test {

namespace {

using test::LaunchedApp;
using test::OtherUser;

TEST(SignedInElsewhereLaunchedTest, BackFromTheBackgroundAfterANewerSignInElsewhereSignsThisDeviceOut) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  app.enterBackground();
  ASSERT_FALSE(app.delegate().xmppHelper->isConnected());

  // The other device signs in anew and holds the chat while this one is away.
  OtherUser secondDevice(app.servers(), app.user().userId, app.user().name);
  ASSERT_TRUE(secondDevice.signedIn());

  app.enterForeground();
  ASSERT_TRUE(app.waitUntil([] { return LaunchedApp::showsText("您的登录已过期，请重新登录"); }))
      << "the program came back without learning that a newer sign-in holds the account; on screen: "
      << ::testing::PrintToString(LaunchedApp::visibleTexts());
  ASSERT_NE(LaunchedApp::alert(), nullptr);
  EXPECT_EQ(LaunchedApp::alert()->title(), "提示");

  // The newer device keeps its session and its chat: what 夜雨 writes reaches it.
  EXPECT_TRUE(secondDevice.call("201", {{"userid", app.user().userId}}).ok)
      << "the program's return ended the newer device's session";
  const std::string text = "你在哪台手机上？";
  ASSERT_NE(app.other().sendText(OtherUser::user(app.user().userId), text), "");
  EXPECT_TRUE(secondDevice.receive([&](const ChatMsg& message) { return message.body == text; }))
      << "the program took the chat from the newer device";

  ASSERT_TRUE(app.tapText("确定"));
  EXPECT_FALSE(TempData::sharedInstance().isHaveLogin());
  EXPECT_NE(app.frontmostAs<IntroduceViewController>(), nullptr);
  app.wait(45);
  EXPECT_FALSE(app.delegate().xmppHelper->isConnected());
}

// The newer device signed out again while this one was away: coming back, this one is still
// signed in and takes the chat, and what is written to 晨风 reaches it.
TEST(SignedInElsewhereLaunchedTest, BackFromTheBackgroundAfterTheNewerDeviceSignedOutKeepsThisSession) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  app.enterBackground();
  // The server has let the program's chat connection go before the other device signs in: one
  // still open would be taken, with its session, by the newer sign-in.
  ASSERT_TRUE(app.waitUntil([&] { return !app.servers().chat().isOnline(app.user().userId); }))
      << "the server kept the chat connection of a program in the background";
  {
    OtherUser secondDevice(app.servers(), app.user().userId, app.user().name);
    ASSERT_TRUE(secondDevice.signedIn());
    app.servers().accounts().endSession(secondDevice.token());
  }

  app.enterForeground();
  ASSERT_TRUE(app.waitUntil([&] { return app.delegate().xmppHelper->isConnected(); }))
      << "the program was kept from the chat by a session that had ended";
  EXPECT_EQ(LaunchedApp::alert(), nullptr);
  EXPECT_TRUE(TempData::sharedInstance().isHaveLogin());
  EXPECT_TRUE(app.otherWrites("回来了吗")) << "a message to 晨风 did not reach the program";
}

// 晨风's password is reset on another device while the program shows the messages tab: the
// session is over, the program says so in its alert, and the list under it says nothing of a
// network that is there.
TEST(SignedInElsewhereLaunchedTest, APasswordResetElsewhereShowsTheExpiredSessionAndNoNetworkWarning) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(app.selectTab(3));
  auto* tab = app.frontmostAs<MainMessageListViewController>();
  ASSERT_NE(tab, nullptr);
  const auto warningShown = [&] {
    const auto& list = tab->messageView();
    return list->m_messageTable()->tableHeaderView() != nullptr &&
           list->m_messageTable()->tableHeaderView() == list->topV();
  };
  ASSERT_FALSE(warningShown());

  ASSERT_TRUE(app.servers().accounts().setPassword(app.user().phone, "86", "new-password-1"));
  ASSERT_TRUE(app.waitUntil([] { return LaunchedApp::showsText("您的登录已过期，请重新登录"); }))
      << ::testing::PrintToString(LaunchedApp::visibleTexts());
  // The chat connection has tried again meanwhile, and a moment later as well.
  app.wait(5);
  EXPECT_FALSE(warningShown()) << "the list warns of no network under the expired-session alert";
  ASSERT_TRUE(app.tapText("确定"));
  EXPECT_NE(app.frontmostAs<IntroduceViewController>(), nullptr);
}

}  // namespace

}  // namespace signed_in_elsewhere_launched_test
