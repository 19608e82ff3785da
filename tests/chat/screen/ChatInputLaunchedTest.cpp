// The chat's text input as a person uses it, in the program launched on the stand-ins: an
// over-long text and its alert, and the member picker an "@" opens, left without a pick.

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "chat/screen/GroupAtSelectUserController.h"
#include "chat/screen/KKChatController.h"
#include "support/app/LaunchedApp.h"
#include "support/app/OtherUser.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/GrowingTextView.h"
#include "ui/TextView.h"

namespace chat_input_launched_test {

namespace {

using test::LaunchedApp;

constexpr const char* kTooLong = "发送字数太多，请分条发送";

class ChatInputLaunchedTest : public ::testing::Test {
 protected:
  // The conversation whose row shows this text, from the messages tab.
  KKChatController* open(const std::string& shown) {
    app_.closeActivityPopUp();
    if (!app_.selectTab(3)) return nullptr;
    if (!app_.waitForRow(shown)) return nullptr;
    if (!app_.tapText(shown)) return nullptr;
    return app_.frontmostAs<KKChatController>();
  }

  static bool typingGoesTo(const KKChatController& chat) {
    return LaunchedApp::firstResponder() == chat.textView->internalTextView().get();
  }

  LaunchedApp app_;
};

TEST_F(ChatInputLaunchedTest, AnOverLongTextAlertsOnceAndTypingStaysOutOfTheChatWhileTheAlertIsUp) {
  ASSERT_TRUE(app_.launched());
  ASSERT_TRUE(app_.otherWrites("你好，我是夜雨"));
  KKChatController* chat = open(test::demoUserB().name);
  ASSERT_NE(chat, nullptr);
  ASSERT_TRUE(app_.tap(*chat->textView));
  std::string text;
  for (int i = 0; i < 45; ++i) text += "一二三四五六七八九十";
  ASSERT_TRUE(app_.type(text));
  const size_t rows = chat->messages.size();

  ASSERT_TRUE(app_.pressReturn());
  ui::AlertView* alert = LaunchedApp::alert();
  ASSERT_NE(alert, nullptr) << "no alert for a text of 450 characters";
  EXPECT_EQ(alert->message(), kTooLong);
  // What is typed while the alert is up does not reach the chat, nor does a Return send it.
  app_.type("短");
  app_.pressReturn();
  EXPECT_TRUE(chat->textView->text() == text) << "what was typed behind the alert reached the chat";
  EXPECT_EQ(chat->messages.size(), rows) << "a message went out behind the alert";

  ASSERT_TRUE(app_.tapText("确定"));
  EXPECT_EQ(LaunchedApp::alert(), nullptr) << "the alert came again for the same Return";
  EXPECT_TRUE(chat->textView->text() == text);
  EXPECT_EQ(chat->messages.size(), rows);
  EXPECT_TRUE(typingGoesTo(*chat)) << "the text field lost the keyboard to the alert";
}

TEST_F(ChatInputLaunchedTest, ThePickerLeftWithEscapeGivesTheKeyboardBackToTheTypedAt) {
  ASSERT_TRUE(app_.launched());
  ASSERT_FALSE(app_.other().sendText(test::OtherUser::group("500"), "谁来").empty());
  KKChatController* chat = open("周末开黑群");
  ASSERT_NE(chat, nullptr);
  ASSERT_TRUE(app_.tap(*chat->textView));
  ASSERT_TRUE(app_.type("@"));
  ASSERT_NE(app_.frontmostAs<GroupAtSelectUserController>(), nullptr) << "no picker for the @";

  ASSERT_TRUE(app_.pressEscape());
  ASSERT_EQ(app_.frontmostAs<KKChatController>(), chat);
  EXPECT_EQ(chat->textView->text(), "@");
  EXPECT_TRUE(typingGoesTo(*chat)) << "the text field is left without the keyboard";
  app_.type("晚上好");
  EXPECT_EQ(chat->textView->text(), "@晚上好");
}

// A panel under the bar (the emoji keys, the ⊕ panel) is the topmost thing of the chat: the back
// key closes it first, and only the next one leaves the chat.
TEST_F(ChatInputLaunchedTest, EscapeClosesAnOpenPanelBeforeItLeavesTheChat) {
  ASSERT_TRUE(app_.launched());
  ASSERT_TRUE(app_.otherWrites("你好，我是夜雨"));
  KKChatController* chat = open(test::demoUserB().name);
  ASSERT_NE(chat, nullptr);
  struct Panel {
    const char* what;
    ui::Button* button;
    std::function<ui::View*()> view;
  };
  const Panel panels[] = {
      {"the emoji keys", chat->emojiBtn.get(), [chat] { return chat->theEmojiView.get(); }},
      {"the ⊕ panel", chat->kkChatAddButton.get(), [chat] { return chat->kkChatAddView().get(); }},
  };
  for (const auto& panel : panels) {
    SCOPED_TRACE(panel.what);
    ASSERT_TRUE(app_.tap(*panel.button));
    ASSERT_NE(panel.view(), nullptr);
    ASSERT_TRUE(LaunchedApp::isVisible(*panel.view())) << "the panel did not open";

    ASSERT_TRUE(app_.pressEscape());
    EXPECT_EQ(app_.frontmostAs<KKChatController>(), chat) << "Escape left the chat with the panel open";
    EXPECT_FALSE(LaunchedApp::isVisible(*panel.view())) << "Escape left the panel open";
  }
  ASSERT_TRUE(app_.pressEscape());
  EXPECT_NE(app_.frontmostAs<KKChatController>(), chat) << "Escape with no panel open kept the chat";
}

}  // namespace

}  // namespace chat_input_launched_test
