// The program launched on the stand-ins as a demo user and driven as the desktop window drives
// it: a chat with the other demo user, both ways, through the screens a person uses.

#include <string>

#include <gtest/gtest.h>

#include "app/Custom_tabbar.h"
#include "chat/screen/KKChatController.h"
#include "messages/MainMessageListViewController.h"
#include "serving/StandInChatServer.h"
#include "serving/StandInServers.h"
#include "support/app/LaunchedApp.h"
#include "support/app/OtherUser.h"
#include "ui/GrowingTextView.h"

namespace launched_app_test {

namespace {

using test::LaunchedApp;
using test::OtherUser;

// 晨风 launched; the messages tab shows his conversations, among them the one with 夜雨.
class LaunchedAppTest : public ::testing::Test {
 protected:
  // Opens the chat with 夜雨 from the messages tab.
  KKChatController* openChatWithYeYu() {
    if (!app_.selectTab(3) || app_.frontmostAs<MainMessageListViewController>() == nullptr) {
      ADD_FAILURE() << "the messages tab did not open";
      return nullptr;
    }
    if (!app_.tapText(test::demoUserB().name)) return nullptr;
    auto* chat = app_.frontmostAs<KKChatController>();
    EXPECT_NE(chat, nullptr) << "the row did not open a chat";
    if (chat != nullptr) {
      EXPECT_EQ(chat->chatWithUser, test::demoUserB().userId);
    }
    return chat;
  }

  LaunchedApp app_;
};

TEST_F(LaunchedAppTest, ATextTypedInTheChatReachesTheOtherUser) {
  ASSERT_TRUE(app_.launched());
  KKChatController* chat = openChatWithYeYu();
  ASSERT_NE(chat, nullptr);
  ASSERT_TRUE(app_.tap(*chat->textView));
  ASSERT_NE(LaunchedApp::firstResponder(), nullptr);
  ASSERT_TRUE(app_.type("你好"));
  EXPECT_TRUE(LaunchedApp::showsText("你好"));
  ASSERT_TRUE(app_.pressReturn());

  // The demo world's first message of 晨风's is kept for 夜雨 as well: the one typed is the last.
  const auto got = app_.other().receive([](const ChatMsg& message) {
    return message.msgType == "normalchat" && message.body == "你好";
  });
  ASSERT_TRUE(got.has_value()) << "夜雨 never got the text";
  EXPECT_EQ(got->from.substr(0, got->from.find('@')), test::demoUserA().userId);
  // The field is empty again, and the sent text is a row of the chat.
  EXPECT_EQ(chat->textView->text(), "");
  EXPECT_TRUE(LaunchedApp::showsText("你好"));
}

TEST_F(LaunchedAppTest, EscapeLeavesTheChatForTheConversationList) {
  ASSERT_TRUE(app_.launched());
  ASSERT_NE(openChatWithYeYu(), nullptr);
  EXPECT_TRUE(app_.pressEscape());
  EXPECT_NE(app_.frontmostAs<MainMessageListViewController>(), nullptr);
  EXPECT_TRUE(LaunchedApp::isVisible(*app_.tabBar().tab_btn()[3]));
  // Back on the first screen of the tab, Escape has nothing more to leave.
  EXPECT_FALSE(app_.pressEscape());
}

TEST_F(LaunchedAppTest, ATextFromTheOtherUserShowsInTheOpenChat) {
  ASSERT_TRUE(app_.launched());
  ASSERT_NE(openChatWithYeYu(), nullptr);
  const std::string text = "今晚开黑吗";
  EXPECT_FALSE(LaunchedApp::showsText(text));
  ASSERT_NE(app_.other().sendText(OtherUser::user(test::demoUserA().userId), text), "");
  EXPECT_TRUE(app_.waitUntil([&] { return LaunchedApp::showsText(text); }))
      << "the chat never showed the text";
  EXPECT_NE(app_.frontmostAs<KKChatController>(), nullptr);
}

}  // namespace

}  // namespace launched_app_test
