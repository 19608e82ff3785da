// One sender cannot stall the chat stand-in: while a connection floods it with small messages,
// another user's heartbeat is answered within a second; what is kept for each user is counted in
// one row the store keeps in step, also for a state folder of an earlier version.

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "base/Json.h"
#include "support/RawChatClient.h"
#include "servers/StandInFixture.h"
#include "serving/AccountBook.h"
#include "serving/ChatWire.h"
#include "serving/MessageKeeper.h"
#include "serving/ServingStore.h"
#include "serving/StandInChatServer.h"

namespace chat_server_fairness_test {

namespace {

using base::Json;
using test::RawChatClient;
using namespace std::chrono_literals;

ChatMsg smallTextTo(const std::string& id, const std::string& to) {
  ChatMsg message;
  message.msgId = id;
  message.from = "ignored@chat.zorvi";
  message.toUser = to + "@chat.zorvi";
  message.msgType = "normalchat";
  message.msgTime = "1781488800000";
  message.body = "又来了又来了";
  return message;
}

}  // namespace

class ChatServerFairnessTest : public test::StandInTest {
 protected:
  std::unique_ptr<RawChatClient> signedIn(const std::string& user) {
    auto client = std::make_unique<RawChatClient>(servers_->chat().port());
    const auto answer = client->signIn(user, servers_->accounts().issueToken(user));
    EXPECT_TRUE(answer && answer->status == 0) << "sign-in of " << user;
    EXPECT_TRUE(test::pumpMainUntil([&] { return servers_->chat().isOnline(user); }));
    return client;
  }
};

TEST_F(ChatServerFairnessTest, AHeartbeatIsAnsweredWithinASecondWhileAnotherConnectionFloods) {
  const auto third = servers_->accounts().create("13800000099", "86", "密码123",
                                                Json{{"nickname", "丙"}});
  ASSERT_TRUE(third);
  auto flooder = signedIn("10001");
  auto other = signedIn(third->userId);
  // 20,000 small messages (about 2 MB) for the absent 10002, written at once.
  std::string flood;
  for (int i = 0; i < 20000; ++i) flood += encodeChatFrame(smallTextTo("f" + std::to_string(i), "10002"));
  std::thread writer([&] { flooder->send(flood); });
  // Once the server is busy with the flood, the other user's heartbeat.
  ASSERT_TRUE(test::pumpMainUntil([&] { return servers_->keeper().keptCount("10002") > 100; }));
  const auto start = std::chrono::steady_clock::now();
  other->send(encodeChatFrame(ChatHeart{"1"}));
  other->setReadLimit(30s);
  const auto echo = other->next();
  const auto waited = std::chrono::steady_clock::now() - start;
  writer.join();
  ASSERT_TRUE(echo);
  EXPECT_EQ(echo->type, 4);
  // The bound of this test: a heartbeat the program waits 10 s for must not wait a second.
  EXPECT_LT(waited, 1s) << std::chrono::duration_cast<std::chrono::milliseconds>(waited).count()
                        << " ms";
  // The flood is served to its end all the same, up to what one sender may have kept for one
  // user.
  flooder->send(encodeChatFrame(ChatHeart{"2"}));
  flooder->setReadLimit(60s);
  bool answered = false;
  while (!answered) {
    const auto frame = flooder->next();
    if (!frame) break;
    answered = frame->type == 4;
  }
  EXPECT_TRUE(answered);
  EXPECT_EQ(servers_->keeper().keptCount("10002"),
            serving::MessageKeeper::loneSenderMost(serving::MessageKeeper::kMaxKeptPerUser));
}

TEST_F(ChatServerFairnessTest, WhatIsKeptIsCountedInStepAlsoForAnEarlierVersionsFolder) {
  auto& keeper = servers_->keeper();
  auto message = [](const std::string& id, size_t bytes) {
    serving::WireTexts out;
    out.set(serving::msg::kMsgId, id);
    out.set(serving::msg::kBody, std::string(bytes, 'k'));
    return out;
  };
  for (int i = 0; i < 5; ++i) ASSERT_NE(keeper.keep("10002", message("m" + std::to_string(i), 100)), 0);
  for (int i = 0; i < 3; ++i)
    ASSERT_NE(keeper.keep("10002", message("r" + std::to_string(i), 10),
                          serving::MessageKeeper::Kind::Receipt),
              0);
  keeper.acknowledge("10002", "m1");
  keeper.acknowledgeReceipt("10002", "r0");
  keeper.handOver("10002", "session-1", "connection-1");
  keeper.heartbeat("10002", "connection-1");
  EXPECT_EQ(keeper.keptCount("10002"), 4);
  EXPECT_EQ(keeper.keptReceiptCount("10002"), 2);
  keeper.heartbeat("10002", "connection-1");
  EXPECT_EQ(keeper.keptReceiptCount("10002"), 0);
  EXPECT_EQ(keeper.keptCount("10002"), static_cast<int64_t>(keeper.kept("10002").size()));

  // A folder of an earlier version: kept entries, no counts.
  servers_.reset();
  {
    serving::ServingStore store(stateFolder_);
    ASSERT_TRUE(store.write([](serving::ServingStore::Work& work) {
      work.run("DROP TRIGGER kept_totals_on_keep");
      work.run("DROP TRIGGER kept_totals_on_remove");
      work.run("DROP TABLE kept_totals");
      work.run("DELETE FROM serving_marks WHERE name = 'kept totals counted'");
      return true;
    }));
  }
  start();
  EXPECT_EQ(servers_->keeper().keptCount("10002"), 4);
  // And the bound counts them: 1,996 more fit, the next does not.
  for (int64_t i = 4; i < serving::MessageKeeper::kMaxKeptPerUser; ++i)
    ASSERT_NE(servers_->keeper().keep("10002", message("n" + std::to_string(i), 10)), 0) << i;
  EXPECT_EQ(servers_->keeper().keep("10002", message("over", 10)), 0);
  EXPECT_EQ(servers_->keeper().keptCount("10002"), serving::MessageKeeper::kMaxKeptPerUser);
}

}  // namespace chat_server_fairness_test
