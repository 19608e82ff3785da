// A message the recipient does not take, in the program launched on the stand-ins as 晨风: once
// 夜雨 has black-listed him, his text to 夜雨 is marked failed (the resend mark, no "送达") and
// never reaches him; and a stranger who floods 夜雨 while he is away leaves room for 晨风's text,
// which is delivered.

#include <string>

#include <gtest/gtest.h>

#include "app/GameCommon.h"
#include "chat/screen/KKChatController.h"
#include "messages/MainMessageListViewController.h"
#include "serving/AccountBook.h"
#include "serving/MessageKeeper.h"
#include "serving/StandInChatServer.h"
#include "serving/StandInServers.h"
#include "support/RawChatClient.h"
#include "support/app/LaunchedApp.h"
#include "support/app/OtherUser.h"

namespace chat_refusals_launched_test {

namespace {

using test::LaunchedApp;
using test::OtherUser;

class ChatRefusalsLaunchedTest : public ::testing::Test {
 protected:
  // The chat with 夜雨, opened from the messages tab once he has written.
  KKChatController* openChat() {
    if (!app_.otherWrites("在吗")) return nullptr;
    if (!app_.selectTab(3) || !app_.tapText(test::demoUserB().name)) return nullptr;
    return app_.frontmostAs<KKChatController>();
  }
  // Types the text and sends it; the status of its row once the stand-ins answered ("" when the
  // row never came).
  std::string send(KKChatController& chat, const std::string& text, const std::string& awaited) {
    if (!app_.tap(*chat.textView) || !app_.type(text) || !app_.pressReturn()) return "";
    std::string status;
    app_.waitUntil([&] {
      for (const auto& row : chat.messages) {
        if (!row || GameCommon::fieldText(*row, "msg") != text) continue;
        status = GameCommon::fieldText(*row, "status");
      }
      return status == awaited;
    });
    return status;
  }

  LaunchedApp app_;
};

TEST_F(ChatRefusalsLaunchedTest, ATextToSomeoneWhoBlackListedTheSenderIsMarkedFailed) {
  ASSERT_TRUE(app_.launched());
  KKChatController* chat = openChat();
  ASSERT_NE(chat, nullptr);
  ASSERT_TRUE(app_.other().call("226", {{"userid", test::demoUserA().userId}}).ok);
  EXPECT_EQ(send(*chat, "还一起玩吗", "0"), "0");
  EXPECT_FALSE(LaunchedApp::showsText("送达"));
  // 夜雨 never gets it.
  EXPECT_FALSE(app_.other().receive([](const ChatMsg& message) { return message.body == "还一起玩吗"; },
                                    std::chrono::milliseconds(500)));
}

TEST_F(ChatRefusalsLaunchedTest, AStrangersFloodLeavesRoomForARealText) {
  ASSERT_TRUE(app_.launched());
  KKChatController* chat = openChat();
  ASSERT_NE(chat, nullptr);
  // A stranger writes 夜雨 far more than one sender's share of what is kept for him.
  const auto stranger = app_.servers().accounts().create("13800000077", "86", "密码123", base::Json{{"nickname", "路人"}});
  ASSERT_TRUE(stranger);
  test::RawChatClient flood(app_.servers().chat().port());
  ASSERT_TRUE(flood.signIn(stranger->userId, app_.servers().accounts().issueToken(stranger->userId)));
  const int64_t count = serving::MessageKeeper::kMaxKeptPerUser + 10;
  for (int64_t i = 0; i < count; ++i) {
    ChatMsg message;
    message.msgId = "flood-" + std::to_string(i);
    message.from = stranger->userId + "@chat.zorvi";
    message.toUser = test::demoUserB().userId + "@chat.zorvi";
    message.msgType = "normalchat";
    message.msgTime = "1781488800000";
    message.body = "刷屏";
    flood.send(encodeChatFrame(message));
  }
  // The server works in order: its answer to the last is written once all were handled.
  for (;;) {
    const auto answer = flood.nextMsg();
    ASSERT_TRUE(answer) << "the flood's last message was never answered";
    if (answer->body.find("flood-" + std::to_string(count - 1)) != std::string::npos) break;
  }
  EXPECT_EQ(send(*chat, "今晚开黑", "3"), "3");
  EXPECT_TRUE(LaunchedApp::showsText("送达"));
}

}  // namespace

}  // namespace chat_refusals_launched_test
