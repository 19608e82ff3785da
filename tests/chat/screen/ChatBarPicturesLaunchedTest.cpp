// The buttons of a chat that are pictures only show a picture, in the program launched on the
// stand-ins: the top-right button of a one-to-one chat and of a group chat (a team room is a
// group chat and has the group's), and the voice bar's key back to the text field.

#include <string>

#include <gtest/gtest.h>

#include "chat/screen/CustomInputView.h"
#include "chat/screen/KKChatController.h"
#include "support/app/LaunchedApp.h"
#include "ui/Button.h"
#include "ui/Image.h"

namespace chat_bar_pictures_launched_test {

namespace {

using test::LaunchedApp;

bool showsPicture(const ui::Button& button) {
  const auto picture = button.imageForState(ui::ControlState::Normal);
  return LaunchedApp::isVisible(button) && picture != nullptr && !picture->isEmpty();
}

class ChatBarPicturesLaunchedTest : public ::testing::Test {
 protected:
  // The conversation whose row shows this text (a name, or its last message).
  KKChatController* openFromMessages(const std::string& shown) {
    if (!app_.selectTab(3)) return nullptr;
    std::string row;
    for (const auto& text : LaunchedApp::visibleTexts())
      if (text.find(shown) != std::string::npos) row = text;
    if (row.empty() || !app_.tapText(row)) return nullptr;
    return app_.frontmostAs<KKChatController>();
  }

  LaunchedApp app_;
};

TEST_F(ChatBarPicturesLaunchedTest, TheTopRightButtonOfEveryKindOfChatShowsItsPicture) {
  ASSERT_TRUE(app_.launched());
  ASSERT_TRUE(app_.otherWrites("你好，我是夜雨"));
  for (const std::string& row : {test::demoUserB().name, std::string("欢迎来到周末开黑群！")}) {
    auto* chat = openFromMessages(row);
    ASSERT_NE(chat, nullptr) << row;
    EXPECT_TRUE(showsPicture(*chat->profileButton)) << row;
    ASSERT_TRUE(app_.pressEscape());
  }
}

TEST_F(ChatBarPicturesLaunchedTest, TheVoiceBarShowsItsKeyBackToTheTextField) {
  ASSERT_TRUE(app_.launched());
  ASSERT_TRUE(app_.otherWrites("你好，我是夜雨"));
  auto* chat = openFromMessages(test::demoUserB().name);
  ASSERT_NE(chat, nullptr);
  ASSERT_TRUE(app_.tap(*chat->audioBtn));
  ASSERT_TRUE(LaunchedApp::isVisible(*chat->custview));
  ASSERT_TRUE(showsPicture(*chat->custview->keyboardButton()));
  // The key takes the user back to typing.
  ASSERT_TRUE(app_.tap(*chat->custview->keyboardButton()));
  EXPECT_TRUE(LaunchedApp::isVisible(*chat->textView));
}

}  // namespace

}  // namespace chat_bar_pictures_launched_test
