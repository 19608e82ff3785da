// 晨风, in the program launched on the stand-ins, writes 夜雨 one-to-one. The chat server takes the
// text and gives it an id of its own, under which the program keeps it from then on; 夜雨's device
// acknowledges the text under the id it reached him with, first "Delivered", then "Displayed"
// once he has read it. The sender sees "已读" on the bubble, and the stored message says so too.

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "app/GameCommon.h"
#include "chat/screen/KKChatController.h"
#include "store/DataStoreManager.h"
#include "support/app/LaunchedApp.h"
#include "support/app/OtherUser.h"

namespace peer_receipt_launched_test {

namespace {

using test::LaunchedApp;
using test::OtherUser;

// The status of the chat's row of that text ("" while there is none).
std::string statusOf(const KKChatController& chat, const std::string& text) {
  std::string status;
  for (const auto& row : chat.messages) {
    if (row && GameCommon::fieldText(*row, "msg") == text) status = GameCommon::fieldText(*row, "status");
  }
  return status;
}

TEST(PeerReceiptLaunchedTest, TheReadReceiptOfATextTheServerRenamedReachesTheSender) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(app.otherWrites("在吗"));
  ASSERT_TRUE(app.selectTab(3));
  ASSERT_TRUE(app.tapText(test::demoUserB().name));
  auto* chat = app.frontmostAs<KKChatController>();
  ASSERT_NE(chat, nullptr);

  const std::string text = "八点开黑";
  ASSERT_TRUE(app.tap(*chat->textView));
  ASSERT_TRUE(app.type(text));
  ASSERT_TRUE(app.pressReturn());
  // The server's receipt: "送达", and the message is kept under the server's id from now on.
  ASSERT_TRUE(app.waitUntil([&] { return statusOf(*chat, text) == "3"; }));
  EXPECT_TRUE(LaunchedApp::showsText("送达"));

  const auto got = app.other().receive([&](const ChatMsg& message) { return message.body == text; });
  ASSERT_TRUE(got);
  const std::string peer = app.user().userId;
  ASSERT_TRUE(app.other().sendReceipt(peer, got->msgId, "Delivered"));
  ASSERT_TRUE(app.other().sendReceipt(peer, got->msgId, "Displayed"));

  EXPECT_TRUE(app.waitUntil([&] { return statusOf(*chat, text) == "4"; }))
      << "the read receipt never reached the bubble; its status is " << statusOf(*chat, text);
  EXPECT_TRUE(LaunchedApp::showsText("已读"));
  std::string stored;
  for (const auto& message : DataStoreManager::qureyCommonMessagesWithUserID(test::demoUserB().userId, 0, 15)) {
    if (GameCommon::fieldText(message, "msg") == text) stored = GameCommon::fieldText(message, "status");
  }
  EXPECT_EQ(stored, "4");
}

}  // namespace

}  // namespace peer_receipt_launched_test
