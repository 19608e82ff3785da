// What the partner's program says of a sent text reaches its bubble, in the program launched on the
// stand-ins: 晨风 writes 夜雨; the server's receipt shows "送达", and when 夜雨's chat shows the
// text his program's read receipt turns the bubble "已读", also on the chat opened again later.

#include <string>

#include <gtest/gtest.h>

#include "app/GameCommon.h"
#include "chat/screen/KKChatController.h"
#include "support/RawChatClient.h"
#include "support/app/LaunchedApp.h"
#include "store/DataStoreManager.h"
#include "support/app/OtherUser.h"

namespace read_receipt_launched_test {

namespace {

using test::LaunchedApp;

constexpr const char* kText = "今晚八点开黑";

TEST(ReadReceiptLaunchedTest, ThePartnersReadReceiptTurnsTheSentBubbleRead) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(app.otherWrites("你好，我是夜雨"));
  const std::string partner = test::demoUserB().name;
  auto* chat = app.openChatFromMessagesTab(partner);
  ASSERT_NE(chat, nullptr);
  ASSERT_TRUE(app.tap(*chat->textView));
  ASSERT_TRUE(app.type(kText));
  ASSERT_TRUE(app.pressReturn());

  const auto got = app.other().receive([](const ChatMsg& message) { return message.body == kText; });
  ASSERT_TRUE(got) << "夜雨 never got the text";
  ASSERT_TRUE(app.waitUntil([] { return LaunchedApp::showsText("送达"); })) << "no server receipt on the bubble";

  // His program stored the text and its chat shows it: the receipts it sends for what it got.
  ASSERT_TRUE(app.other().sendReceipt(test::demoUserA().userId, got->msgId, "Delivered"));
  ASSERT_TRUE(app.other().sendReceipt(test::demoUserA().userId, got->msgId, "Displayed"));
  EXPECT_TRUE(app.waitUntil([] { return LaunchedApp::showsText("已读"); }))
      << ::testing::PrintToString(LaunchedApp::visibleTexts());
  EXPECT_FALSE(LaunchedApp::showsText("送达"));
  // The store holds the message as read too, under the server's id it took on the way.
  std::string stored;
  for (const auto& message : DataStoreManager::qureyCommonMessagesWithUserID(test::demoUserB().userId, 0, 15)) {
    if (GameCommon::fieldText(message, "msg") == kText) stored = GameCommon::fieldText(message, "status");
  }
  EXPECT_EQ(stored, "4");

  // Kept so: the chat opened again from the list reads the bubble's state from the store.
  // Escape ends the typing first, then leaves the chat.
  for (int i = 0; i < 3 && app.frontmostAs<KKChatController>() != nullptr; ++i) ASSERT_TRUE(app.pressEscape());
  ASSERT_EQ(app.frontmostAs<KKChatController>(), nullptr);
  ASSERT_TRUE(app.waitUntil([&] { return LaunchedApp::showsText(partner); }));
  ASSERT_TRUE(app.tapText(partner));
  ASSERT_NE(app.frontmostAs<KKChatController>(), nullptr);
  EXPECT_TRUE(app.waitUntil([] { return LaunchedApp::showsText("已读"); }))
      << ::testing::PrintToString(LaunchedApp::visibleTexts());
}

}  // namespace

}  // namespace read_receipt_launched_test
