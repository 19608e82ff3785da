// Mentions typed into a group chat reach the other members, in the program launched on the
// stand-ins as 晨风, owner of 周末开黑群: an "@" at the end of the text opens the member picker,
// the choice is written into the text after the "@", and the sent text names the chosen members
// in its payload: all members as "groupAtAll", each member once in "groupAtUser". Mentioning all
// members also tells the server, whose count of such mentions left for the day drops by one.

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "app/GameCommon.h"
#include "base/Json.h"
#include "chat/screen/GroupAtSelectUserController.h"
#include "chat/screen/KKChatController.h"
#include "chat/transport/ChatWireMessages.h"
#include "support/app/LaunchedApp.h"
#include "support/app/OtherUser.h"
#include "ui/GrowingTextView.h"

namespace mention_sent_launched_test {

namespace {

using test::LaunchedApp;
using test::OtherUser;

// The remaining mentions of all members, as the picker shows them ("剩余%@次"), or "".
std::string shownMentionsLeft() {
  for (const auto& text : LaunchedApp::visibleTexts())
    if (text.rfind("剩余", 0) == 0) return text;
  return "";
}

// Types "@" at the end of the chat's text and picks the member the picker lists under the name;
// the picker's index letter brings a member below the screen's edge into view first.
void mention(LaunchedApp& app, KKChatController& chat, const std::string& name, const std::string& letter) {
  ASSERT_TRUE(app.type("@"));
  ASSERT_NE(app.frontmostAs<GroupAtSelectUserController>(), nullptr) << "the \"@\" opened no member picker";
  if (!LaunchedApp::showsText(name)) {
    ASSERT_TRUE(app.tapText(letter));
  }
  ASSERT_TRUE(app.tapText(name));
  ASSERT_EQ(app.frontmostAs<KKChatController>(), &chat) << "the choice did not lead back to the chat";
}

TEST(MentionSentLaunchedTest, AllMembersAndOneMemberTravelInThePayloadAndTheServerCountsTheMentionOfAll) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  ASSERT_FALSE(app.other().sendText(OtherUser::group("500"), "群里说一句").empty());
  app.closeActivityPopUp();
  ASSERT_TRUE(app.selectTab(3));
  ASSERT_TRUE(app.waitForRow("周末开黑群"));
  ASSERT_TRUE(app.tapText("周末开黑群"));
  auto* chat = app.frontmostAs<KKChatController>();
  ASSERT_NE(chat, nullptr);
  ASSERT_TRUE(app.tap(*chat->textView));

  ASSERT_TRUE(app.type("@"));
  ASSERT_NE(app.frontmostAs<GroupAtSelectUserController>(), nullptr);
  const std::string leftBefore = shownMentionsLeft();
  ASSERT_EQ(leftBefore, "剩余3次");
  ASSERT_TRUE(app.tapText("全体成员"));
  ASSERT_EQ(app.frontmostAs<KKChatController>(), chat);
  ASSERT_TRUE(app.type("来"));
  mention(app, *chat, test::demoUserB().name, "Y");
  // 夜雨 picked twice is written twice and mentioned once.
  mention(app, *chat, test::demoUserB().name, "Y");
  const std::string text = "@全体成员 来@夜雨 @夜雨 ";
  ASSERT_EQ(chat->textView->text(), text);
  ASSERT_TRUE(app.pressReturn());

  const std::optional<ChatMsg> got = app.other().receive([](const ChatMsg& message) {
    return message.msgType == "groupchat" && message.body.find("来@") != std::string::npos;
  });
  ASSERT_TRUE(got.has_value()) << "the text never reached 夜雨";
  const base::Json body = base::parseJson(got->body).value_or(base::Json::object());
  // The wire carries the text without its trailing blank.
  EXPECT_EQ(GameCommon::fieldText(body, "content"), "@全体成员 来@夜雨 @夜雨");
  const base::Json payload = base::parseJson(got->payload.value_or("")).value_or(base::Json::object());
  EXPECT_EQ(GameCommon::fieldText(payload, "groupAtAll"), "1");
  EXPECT_EQ(GameCommon::fieldText(payload, "groupAtUser"), test::demoUserB().userId);

  // The next "@" opens the picker on one mention of all members fewer.
  ASSERT_TRUE(app.tap(*chat->textView));
  ASSERT_TRUE(app.type("@"));
  ASSERT_NE(app.frontmostAs<GroupAtSelectUserController>(), nullptr);
  ASSERT_TRUE(app.waitUntil([] { return shownMentionsLeft() == "剩余2次"; })) << shownMentionsLeft();
}

}  // namespace

}  // namespace mention_sent_launched_test
