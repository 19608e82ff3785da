// The chat server's group messages: a member's message reaches every other member under the
// group's server id and serial number, the sender gets the server's receipt with that id, each
// member's copy is kept until that member's receipt and handed over again, in order with the
// member's other messages, at the next sign-in.

#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "base/Json.h"
#include "support/RawChatClient.h"
#include "servers/StandInFixture.h"
#include "serving/AccountBook.h"
#include "serving/MessageKeeper.h"
#include "serving/StandInChatServer.h"

namespace chat_server_group_test {

namespace {

using test::RawChatClient;
using namespace std::chrono_literals;

constexpr const char* kUserA = "10001";
constexpr const char* kUserB = "10002";
constexpr const char* kUserC = "20001";  // the first account made after the demo ones
constexpr const char* kGroup = "300";
constexpr auto kSilence = 300ms;

// As the program sends a group text: to the group's address, without a group id.
ChatMsg groupText(const std::string& id, const std::string& group, const std::string& content) {
  ChatMsg message;
  message.msgId = id;
  message.from = "ignored@chat.zorvi";
  message.toUser = group + "@group.chat.zorvi";
  message.msgType = "groupchat";
  message.msgTime = "1781488800000";
  message.body = base::Json{{"userNickName", "小明"}, {"content", content}}.dump();
  return message;
}

// As the program acknowledges a group message: to the group, naming the server's id.
ChatMsg groupReceipt(const std::string& serverId, const std::string& group) {
  ChatMsg receipt;
  receipt.msgId = serverId;
  receipt.from = "ignored@chat.zorvi";
  receipt.toUser = group + "@group.chat.zorvi";
  receipt.msgType = "msgStatus";
  receipt.groupId = group;
  receipt.msgTime = "1781488800000";
  receipt.body =
      base::Json{{"src_id", serverId}, {"received", "true"}, {"msgStatus", "Delivered"}}.dump();
  return receipt;
}

std::string srcIdOf(const ChatMsg& message) {
  const auto body = base::parseJson(message.body).value_or(base::Json());
  return body.is_object() && body.contains("src_id") && body["src_id"].is_string()
             ? body["src_id"].get<std::string>()
             : std::string();
}

class ChatServerGroupTest : public test::StandInTest {
 protected:
  void SetUp() override {
    StandInTest::SetUp();
    // The third member has an account of his own (one-to-one texts reach only known users).
    const auto third = servers_->accounts().create("13800000099", "86", "密码123",
                                                   base::Json{{"nickname", "丙"}});
    ASSERT_TRUE(third);
    ASSERT_EQ(third->userId, kUserC);
    servers_->chat().setGroupMembers(kGroup, {kUserA, kUserB, kUserC});
  }

  std::unique_ptr<RawChatClient> signedIn(const std::string& user,
                                          std::vector<ChatMsg>* handedOver = nullptr) {
    auto client = std::make_unique<RawChatClient>(servers_->chat().port());
    const auto answer = client->signIn(user, servers_->accounts().issueToken(user));
    EXPECT_TRUE(answer && answer->status == 0) << "sign-in of " << user;
    if (answer && handedOver) *handedOver = answer->msg;
    EXPECT_TRUE(test::pumpMainUntil([&] { return servers_->chat().isOnline(user); }));
    client->setReadLimit(kSilence);
    return client;
  }

  // Every message until the connection goes quiet.
  static std::vector<ChatMsg> drain(RawChatClient& client) {
    std::vector<ChatMsg> got;
    while (auto message = client.nextMsg()) got.push_back(*message);
    return got;
  }

  static std::vector<std::string> idsOf(const std::vector<ChatMsg>& messages) {
    std::vector<std::string> ids;
    for (const ChatMsg& message : messages) ids.push_back(message.msgId);
    return ids;
  }
};

TEST_F(ChatServerGroupTest, AMembersMessageReachesEveryOtherMemberOnceWithItsSerialNumber) {
  std::mutex mutex;
  std::vector<std::string> relayed;
  servers_->chat().setRelayedHandler([&](const serving::StandInChatServer::Relayed& message) {
    std::lock_guard lock(mutex);
    relayed.push_back(message.sender + " " + message.to + (message.toGroup ? " group " : " ") +
                      message.msgId + " " + message.serverId);
  });
  auto a = signedIn(kUserA);
  auto b = signedIn(kUserB);
  auto c = signedIn(kUserC);
  a->send(encodeChatFrame(groupText("a-1", kGroup, "开黑")));
  a->send(encodeChatFrame(groupText("a-2", kGroup, "五排")));
  ASSERT_TRUE(test::pumpMainUntil([&] { return servers_->keeper().kept(kUserC).size() == 2; }));
  b->send(encodeChatFrame(groupText("b-1", kGroup, "来")));

  const std::vector<std::string> expected = {"group_300_1", "group_300_2", "group_300_3"};
  // A: the server's receipts for its own two, under the ids the members see; no copy of its own.
  const auto toA = drain(*a);
  ASSERT_EQ(toA.size(), 3u);  // two receipts and B's message
  EXPECT_EQ(toA[0].msgType, "serverAck");
  EXPECT_EQ(srcIdOf(toA[0]), "a-1");
  EXPECT_EQ(toA[0].serverId.value_or(""), "group_300_1");
  EXPECT_EQ(toA[1].msgType, "serverAck");
  EXPECT_EQ(srcIdOf(toA[1]), "a-2");
  EXPECT_EQ(toA[1].serverId.value_or(""), "group_300_2");
  EXPECT_EQ(toA[2].msgId, "group_300_3");

  // C: all three, in order, each naming the group, its sender and its serial number.
  const auto toC = drain(*c);
  ASSERT_EQ(idsOf(toC), expected);
  const std::vector<std::string> senders = {"10001@chat.zorvi", "10001@chat.zorvi",
                                            "10002@chat.zorvi"};
  for (size_t i = 0; i < toC.size(); ++i) {
    SCOPED_TRACE(expected[i]);
    EXPECT_EQ(toC[i].msgType, "groupchat");
    EXPECT_EQ(toC[i].groupId.value_or(""), kGroup);
    EXPECT_EQ(toC[i].serverId.value_or(""), expected[i]);
    EXPECT_EQ(toC[i].serialNum.value_or(""), std::to_string(i + 1));
    EXPECT_EQ(toC[i].from, senders[i]);
  }
  EXPECT_EQ(base::parseJson(toC[1].body).value_or(base::Json())["content"], "五排");

  // B: A's two and the receipt of its own.
  const auto toB = drain(*b);
  ASSERT_EQ(toB.size(), 3u);
  EXPECT_EQ(toB[0].msgId, "group_300_1");
  EXPECT_EQ(toB[1].msgId, "group_300_2");
  EXPECT_EQ(toB[2].msgType, "serverAck");
  EXPECT_EQ(toB[2].serverId.value_or(""), "group_300_3");

  // Receipts are not messages the server accepted.
  c->send(encodeChatFrame(groupReceipt("group_300_1", kGroup)));
  EXPECT_TRUE(test::pumpMainUntil([&] { return servers_->keeper().kept(kUserC).size() == 2; }));
  servers_->chat().setRelayedHandler(nullptr);
  std::lock_guard lock(mutex);
  EXPECT_EQ(relayed, (std::vector<std::string>{"10001 300 group a-1 group_300_1",
                                               "10001 300 group a-2 group_300_2",
                                               "10002 300 group b-1 group_300_3"}));
}

TEST_F(ChatServerGroupTest, AnAwayMembersCopiesAreHandedOverInOrderUntilAcknowledged) {
  auto a = signedIn(kUserA);
  auto b = signedIn(kUserB);
  a->send(encodeChatFrame(groupText("a-1", kGroup, "一")));
  ASSERT_TRUE(test::pumpMainUntil([&] { return servers_->keeper().kept(kUserC).size() == 1; }));
  ChatMsg direct = groupText("b-1", kGroup, "");
  direct.toUser = std::string(kUserC) + "@chat.zorvi";
  direct.msgType = "normalchat";
  direct.body = "私聊";
  b->send(encodeChatFrame(direct));
  ASSERT_TRUE(test::pumpMainUntil([&] { return servers_->keeper().kept(kUserC).size() == 2; }));
  a->send(encodeChatFrame(groupText("a-2", kGroup, "二")));
  ASSERT_TRUE(test::pumpMainUntil([&] { return servers_->keeper().kept(kUserC).size() == 3; }));
  // B acknowledges only the first group message; the second stays kept for B alone.
  std::vector<std::string> toB;
  for (const ChatMsg& message : drain(*b))
    if (message.msgType != "serverAck") toB.push_back(message.msgId);
  ASSERT_EQ(toB, (std::vector<std::string>{"group_300_1", "group_300_2"}));
  b->send(encodeChatFrame(groupReceipt("group_300_1", kGroup)));
  ASSERT_TRUE(test::pumpMainUntil([&] { return servers_->keeper().kept(kUserB).size() == 1; }));
  EXPECT_EQ(servers_->keeper().kept(kUserB)[0].text(serving::msg::kMsgId), "group_300_2");

  // C's copies and B's direct text survive a restart of the servers and come in order.
  a.reset();
  b.reset();
  restart();
  servers_->chat().setGroupMembers(kGroup, {kUserA, kUserB, kUserC});
  std::vector<ChatMsg> handedOver;
  auto c = signedIn(kUserC, &handedOver);
  ASSERT_EQ(handedOver.size(), 3u);
  EXPECT_EQ(handedOver[0].msgId, "group_300_1");
  EXPECT_EQ(handedOver[1].msgId, "b-1");
  EXPECT_EQ(handedOver[2].msgId, "group_300_2");
  EXPECT_EQ(handedOver[2].serialNum.value_or(""), "2");
  // Receipts to the group reach nobody; C's two group copies leave, the direct text stays.
  c->send(encodeChatFrame(groupReceipt("group_300_1", kGroup)));
  c->send(encodeChatFrame(groupReceipt("group_300_2", kGroup)));
  ASSERT_TRUE(test::pumpMainUntil([&] { return servers_->keeper().kept(kUserC).size() == 1; }));
  EXPECT_EQ(servers_->keeper().kept(kUserC)[0].text(serving::msg::kMsgId), "b-1");
  EXPECT_TRUE(drain(*c).empty());

  // The serial numbers go on after the restart.
  a = signedIn(kUserA);
  a->send(encodeChatFrame(groupText("a-3", kGroup, "三")));
  const auto next = c->nextMsg();
  ASSERT_TRUE(next);
  EXPECT_EQ(next->msgId, "group_300_3");
}

TEST_F(ChatServerGroupTest, AMessageFromOutsideTheGroupReachesNobodyAndGetsNoReceipt) {
  servers_->chat().setGroupMembers("301", {kUserB, kUserC});
  auto a = signedIn(kUserA);
  auto b = signedIn(kUserB);
  for (const char* group : {"301", "999"}) {
    SCOPED_TRACE(group);
    a->send(encodeChatFrame(groupText(std::string("a-") + group, group, "喂")));
    EXPECT_TRUE(drain(*a).empty());
    EXPECT_TRUE(drain(*b).empty());
    EXPECT_TRUE(servers_->keeper().kept(kUserC).empty());
  }
}

}  // namespace

}  // namespace chat_server_group_test
