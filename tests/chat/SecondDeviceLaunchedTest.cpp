// 晨风 signs in on a second device while the program, launched on the stand-ins as 晨风, is
// connected: the chat server keeps one connection per user, the newer one. The program must not
// take the connection back at once (and the other device after it, for ever): it learns that its
// session has ended, shows the server's expired-session message and, once the user has read it,
// is on the introduction with nothing connecting; the other device keeps the chat and gets what
// is written to 晨风 meanwhile.

#include <chrono>
#include <string>

#include <gtest/gtest.h>

#include "app/Custom_tabbar.h"
#include "app/TempData.h"
#include "app/screen/IntroduceViewController.h"
#include "chat/transport/XMPPHelper.h"
#include "app/AppDelegate.h"
#include "serving/StandInServers.h"
#include "support/app/LaunchedApp.h"
#include "support/app/OtherUser.h"
#include "ui/AlertView.h"

namespace second_device_launched_test {

namespace {

using test::LaunchedApp;
using test::OtherUser;

TEST(SecondDeviceLaunchedTest, AnotherDevicesSignInEndsThisSessionAndKeepsTheChatThere) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(app.delegate().xmppHelper->isConnected());

  // The other device: a new session of 晨风 and a chat connection of its own.
  OtherUser secondDevice(app.servers(), app.user().userId, app.user().name);
  ASSERT_TRUE(secondDevice.signedIn());

  // The program's connection was closed for the newer one; what it tries next tells it that its
  // session is over.
  ASSERT_TRUE(app.waitUntil([] { return LaunchedApp::showsText("您的登录已过期，请重新登录"); }))
      << "the program never learnt that its session ended";
  ASSERT_NE(LaunchedApp::alert(), nullptr);
  EXPECT_EQ(LaunchedApp::alert()->title(), "提示");
  EXPECT_FALSE(app.delegate().xmppHelper->isConnected());

  // 夜雨 writes 晨风 meanwhile: it reaches the device that holds the chat now.
  const std::string text = "换手机了？";
  ASSERT_NE(app.other().sendText(OtherUser::user(app.user().userId), text), "");
  EXPECT_TRUE(secondDevice.receive([&](const ChatMsg& message) { return message.body == text; }))
      << "the program took the connection back from the other device";

  // The user reads the message: signed out, on the introduction, and nothing connects again.
  ASSERT_TRUE(app.tapText("确定"));
  EXPECT_FALSE(TempData::sharedInstance().isHaveLogin());
  EXPECT_NE(app.frontmostAs<IntroduceViewController>(), nullptr);
  app.wait(45);
  EXPECT_FALSE(app.delegate().xmppHelper->isConnected());
  const std::string later = "还在吗";
  ASSERT_NE(app.other().sendText(OtherUser::user(app.user().userId), later), "");
  EXPECT_TRUE(secondDevice.receive([&](const ChatMsg& message) { return message.body == later; }));
}

}  // namespace

}  // namespace second_device_launched_test
