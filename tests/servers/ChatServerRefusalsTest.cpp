// What a recipient does not take: one sender may fill only his share of the room kept for a user,
// a black-listed sender's messages are neither kept nor relayed, and a refused message is answered
// with the recipient's receipt that it did not arrive, instead of silence. A session that ended
// relays nothing more.

#include <chrono>
#include <optional>
#include <string>

#include "base/Clock.h"
#include "base/Json.h"
#include "servers/StandInFixture.h"
#include "serving/AccountBook.h"
#include "serving/MessageKeeper.h"
#include "serving/StandInChatServer.h"
#include "support/RawChatClient.h"
#include "support/TestEnvironment.h"

namespace chat_server_refusals_test {

namespace {

using base::Json;
using test::RawChatClient;
using namespace std::chrono_literals;

ChatMsg textTo(const std::string& id, const std::string& to) {
  ChatMsg message;
  message.msgId = id;
  message.from = "ignored@chat.zorvi";
  message.toUser = to + "@chat.zorvi";
  message.msgType = "normalchat";
  message.msgTime = "1781488800000";
  message.body = "你好";
  return message;
}

// What the server answered a sent message with: "accepted" (its receipt), "refused" (the
// recipient's receipt that it did not arrive), or "" when nothing came.
std::string answerTo(RawChatClient& sender, const std::string& msgId) {
  for (;;) {
    const auto message = sender.nextMsg();
    if (!message) return "";
    const Json body = base::parseJson(message->body).value_or(Json());
    if (!body.is_object() || body.value("src_id", "") != msgId) continue;
    if (message->msgType == "serverAck") return "accepted";
    if (message->msgType == "msgStatus" && body.value("received", "") == "false" &&
        body.value("msgStatus", "") == "Delivered")
      return "refused:" + message->from.substr(0, message->from.find('@'));
    return "other";
  }
}

}  // namespace

class ChatServerRefusalsTest : public test::StandInTest {
 protected:
  std::unique_ptr<RawChatClient> signedIn(const std::string& user, const std::string& token = "") {
    auto client = std::make_unique<RawChatClient>(servers_->chat().port());
    const auto answer = client->signIn(user, token.empty() ? servers_->accounts().issueToken(user) : token);
    EXPECT_TRUE(answer && answer->status == 0) << "sign-in of " << user;
    EXPECT_TRUE(test::pumpMainUntil([&] { return servers_->chat().isOnline(user); }));
    return client;
  }
  std::string newUser(const std::string& phone) {
    const auto account = servers_->accounts().create(phone, "86", "密码123", Json{{"nickname", "路人"}});
    EXPECT_TRUE(account);
    return account ? account->userId : "";
  }
};

TEST_F(ChatServerRefusalsTest, ALoneSenderUsesTheFreeRoomButNeverFillsAUsersRoomAndHearsWhenRefused) {
  using serving::MessageKeeper;
  // Alone, he may use all but a quarter of the room.
  const int64_t share = MessageKeeper::loneSenderMost(MessageKeeper::kMaxKeptPerUser);
  ASSERT_GT(share, MessageKeeper::kMaxKeptPerUser / 2);
  const std::string flooder = newUser("13800000081");
  auto flood = signedIn(flooder);
  // 夜雨 (10002) is away: everything for him is kept.
  for (int64_t i = 0; i < share + 3; ++i) flood->send(encodeChatFrame(textTo("f" + std::to_string(i), "10002")));
  for (int64_t i = 0; i < share; ++i) ASSERT_EQ(answerTo(*flood, "f" + std::to_string(i)), "accepted") << i;
  for (int64_t i = share; i < share + 3; ++i)
    EXPECT_EQ(answerTo(*flood, "f" + std::to_string(i)), "refused:10002") << i;
  EXPECT_EQ(servers_->keeper().keptFrom("10002", flooder), share);

  // Another sender's real messages are kept and answered, and reach 夜雨 when he comes.
  auto writer = signedIn("10001");
  for (int i = 0; i < 3; ++i) writer->send(encodeChatFrame(textTo("real-" + std::to_string(i), "10002")));
  writer->send(encodeChatFrame(textTo("real", "10002")));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(answerTo(*writer, "real-" + std::to_string(i)), "accepted");
  EXPECT_EQ(answerTo(*writer, "real"), "accepted");
  RawChatClient away(servers_->chat().port());
  const auto handedOver = away.signIn("10002", servers_->accounts().issueToken("10002"));
  ASSERT_TRUE(handedOver && handedOver->status == 0);
  bool found = false;
  for (const ChatMsg& message : handedOver->msg) found = found || message.msgId == "real";
  EXPECT_TRUE(found) << "the real message was not handed over";
}

TEST_F(ChatServerRefusalsTest, ABlackListedSendersMessagesAreNeitherKeptNorRelayed) {
  auto blocker = signedIn("10002");
  auto sender = signedIn("10001");
  ASSERT_TRUE(call("226", {{"userid", "10001"}}, servers_->accounts().issueToken("10002")).ok);
  sender->send(encodeChatFrame(textTo("blocked-1", "10002")));
  EXPECT_EQ(answerTo(*sender, "blocked-1"), "refused:10002");
  EXPECT_TRUE(servers_->keeper().kept("10002").empty() ||
              servers_->keeper().kept("10002").back().text(serving::msg::kMsgId) != "blocked-1");
  // Nothing reached the one who black-listed him; a third user still reaches him.
  const std::string third = newUser("13800000082");
  auto other = signedIn(third);
  other->send(encodeChatFrame(textTo("welcome", "10002")));
  EXPECT_EQ(answerTo(*other, "welcome"), "accepted");
  blocker->setReadLimit(5s);
  for (;;) {
    const auto got = blocker->nextMsg();
    ASSERT_TRUE(got) << "the third user's message never came";
    EXPECT_NE(got->msgId, "blocked-1");
    if (got->msgId == "welcome") break;
  }
  // Taken off the black list, he is heard again.
  ASSERT_TRUE(call("227", {{"userid", "10001"}}, servers_->accounts().issueToken("10002")).ok);
  sender->send(encodeChatFrame(textTo("blocked-2", "10002")));
  EXPECT_EQ(answerTo(*sender, "blocked-2"), "accepted");
}

TEST_F(ChatServerRefusalsTest, AConnectionWhoseSessionEndedByTimeRelaysNoMoreMessages) {
  auto recipient = signedIn("10002");
  const std::string token = servers_->accounts().issueToken("10001");
  auto sender = signedIn("10001", token);
  // The sender's session is left unused past its life; his connection sends one more message.
  test::clock().setNow(base::now() + 31 * 86400.0);
  sender->send(encodeChatFrame(textTo("late", "10002")));
  sender->setReadLimit(5s);
  EXPECT_EQ(answerTo(*sender, "late"), "") << "the message was answered";
  EXPECT_TRUE(test::pumpMainUntil([&] { return !servers_->chat().isOnline("10001"); }));
  // The server works in order: had it relayed the message, it would have been written before the
  // connection closed.
  recipient->setReadLimit(300ms);
  for (auto got = recipient->nextMsg(); got; got = recipient->nextMsg())
    EXPECT_NE(got->msgId, "late") << "the message was relayed";
  for (const auto& kept : servers_->keeper().kept("10002")) EXPECT_NE(kept.text(serving::msg::kMsgId), "late");
}

}  // namespace chat_server_refusals_test
