// A user's conversations reach each of his homes: a one-to-one text and a group text that one
// session of his took are handed once to another session at its sign-in and never again to one
// that took them; what is not a conversation's (the server's own notices) is not; and what one
// home took makes room for what no home has yet.

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "base/Json.h"
#include "support/RawChatClient.h"
#include "servers/StandInFixture.h"
#include "serving/AccountBook.h"
#include "serving/ChatWire.h"
#include "serving/MessageKeeper.h"
#include "serving/StandInChatServer.h"

namespace chat_server_homes_test {

namespace {

using test::RawChatClient;
using namespace std::chrono_literals;

constexpr const char* kUserA = "10001";
constexpr const char* kUserB = "10002";
constexpr const char* kGroup = "300";

ChatMsg message(const std::string& id, const std::string& to, const std::string& type, std::string body) {
  ChatMsg out;
  out.msgId = id;
  out.from = "ignored@chat.zorvi";
  out.toUser = to;
  out.msgType = type;
  out.msgTime = "1781488800000";
  out.body = std::move(body);
  return out;
}

// A's program's receipt of what it got: to the sender, or to the group naming the server's id.
ChatMsg receiptOf(const ChatMsg& got) {
  const std::string source = got.groupId.value_or("").empty() ? got.msgId : got.serverId.value_or("");
  const std::string to = got.groupId.value_or("").empty() ? got.from : *got.groupId + "@group.chat.zorvi";
  ChatMsg receipt = message(source, to, "msgStatus",
                            base::Json{{"src_id", source}, {"received", "true"}, {"msgStatus", "Delivered"}}.dump());
  if (!got.groupId.value_or("").empty()) receipt.groupId = got.groupId;
  return receipt;
}

class ChatServerHomesTest : public test::StandInTest {
 protected:
  void SetUp() override {
    StandInTest::SetUp();
    servers_->chat().setGroupMembers(kGroup, {kUserA, kUserB});
  }

  // Signs the user in with the session: the messages of the sign-in answer and those that
  // follow it until the connection is quiet (the server's receipts left out).
  std::vector<ChatMsg> signIn(RawChatClient& client, const std::string& user, const std::string& token) {
    const auto answer = client.signIn(user, token);
    EXPECT_TRUE(answer && answer->status == 0) << "sign-in of " << user;
    std::vector<ChatMsg> got = answer ? answer->msg : std::vector<ChatMsg>();
    client.setReadLimit(300ms);
    while (auto more = client.nextMsg()) got.push_back(*more);
    std::erase_if(got, [](const ChatMsg& one) { return one.msgType == "serverAck"; });
    return got;
  }
  // Until the server has handled what the client sent before.
  static void roundTrip(RawChatClient& client) {
    client.send(encodeChatFrame(ChatHeart{"1"}));
    client.setReadLimit(30s);
    for (auto frame = client.next(); frame; frame = client.next())
      if (frame->type == 4) return;
    ADD_FAILURE() << "no heartbeat answer";
  }
  // The bodies of the conversations' messages among them.
  static std::vector<std::string> chatsOf(const std::vector<ChatMsg>& messages) {
    std::vector<std::string> bodies;
    for (const ChatMsg& one : messages)
      if (one.msgType == "normalchat" || one.msgType == "groupchat") bodies.push_back(one.body);
    return bodies;
  }
};

TEST_F(ChatServerHomesTest, AConversationOneHomeTookComesOnceToEveryOtherHomeAndNeverAgainToOneThatTookIt) {
  const std::string privateText = "换了手机也要看到";
  const std::string groupText = base::Json{{"userNickName", "夜雨"}, {"content", "群里的话"}}.dump();
  const std::vector<std::string> both = {privateText, groupText};
  {
    RawChatClient b(servers_->chat().port());
    ASSERT_TRUE(b.signIn(kUserB, servers_->accounts().issueToken(kUserB)));
    b.send(encodeChatFrame(message("b-1", std::string(kUserA) + "@chat.zorvi", "normalchat", privateText)));
    b.send(encodeChatFrame(message("b-2", std::string(kGroup) + "@group.chat.zorvi", "groupchat", groupText)));
    roundTrip(b);
  }
  // A server notice too, which is not a conversation's.
  serving::WireTexts notice;
  notice.set(serving::msg::kMsgType, "groupLevelUp");
  notice.set(serving::msg::kBody, "{}");
  ASSERT_TRUE(servers_->chat().deliver(kUserA, notice));

  const std::string firstHome = servers_->accounts().issueToken(kUserA);
  const std::string secondHome = servers_->accounts().issueToken(kUserA);
  struct Step {
    const char* what;
    const std::string& session;
    std::vector<std::string> handedOver;
  };
  const std::vector<Step> steps = {
      {"the first home, which has nothing yet", firstHome, both},
      {"the first home again, which took them", firstHome, {}},
      {"a second home", secondHome, both},
      {"the second home again", secondHome, {}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    RawChatClient a(servers_->chat().port());
    const std::vector<ChatMsg> got = signIn(a, kUserA, step.session);
    EXPECT_EQ(chatsOf(got), step.handedOver);
    for (const ChatMsg& one : got) a.send(encodeChatFrame(receiptOf(one)));
    roundTrip(a);
    // Nothing waits for A's receipt: the notice left with the first home's.
    EXPECT_EQ(servers_->keeper().keptCount(kUserA), 0);
  }
}

// A group text kept for a member who has left the group since is still his: his receipt takes it,
// and it is not handed to him again at every sign-in.
TEST_F(ChatServerHomesTest, AGroupTextKeptForAMemberWhoLeftSinceIsTakenByHisReceipt) {
  const std::string groupText = base::Json{{"userNickName", "夜雨"}, {"content", "走之前的话"}}.dump();
  {
    RawChatClient b(servers_->chat().port());
    ASSERT_TRUE(b.signIn(kUserB, servers_->accounts().issueToken(kUserB)));
    b.send(encodeChatFrame(message("b-1", std::string(kGroup) + "@group.chat.zorvi", "groupchat", groupText)));
    roundTrip(b);
  }
  servers_->chat().setGroupMembers(kGroup, {kUserB});

  const std::string session = servers_->accounts().issueToken(kUserA);
  const std::vector<std::vector<std::string>> handedOver = {{groupText}, {}};
  for (size_t signIns = 0; signIns < handedOver.size(); ++signIns) {
    SCOPED_TRACE("sign-in " + std::to_string(signIns + 1));
    RawChatClient a(servers_->chat().port());
    const std::vector<ChatMsg> got = signIn(a, kUserA, session);
    EXPECT_EQ(chatsOf(got), handedOver[signIns]);
    for (const ChatMsg& one : got) a.send(encodeChatFrame(receiptOf(one)));
    roundTrip(a);
    EXPECT_EQ(servers_->keeper().keptCount(kUserA), 0) << "his receipt did not take the text";
  }
}

TEST_F(ChatServerHomesTest, WhatAHomeTookMakesRoomForWhatNoHomeHasYet) {
  auto& keeper = servers_->keeper();
  const int64_t room = serving::MessageKeeper::kMaxKeptPerUser;
  auto text = [](const std::string& id) {
    serving::WireTexts out;
    out.set(serving::msg::kMsgId, id);
    out.set(serving::msg::kMsgType, "normalchat");
    out.set(serving::msg::kBody, "在吗");
    return out;
  };
  // The whole room, taken by one home.
  for (int64_t i = 0; i < room; ++i) {
    ASSERT_NE(keeper.keep(kUserA, text("t" + std::to_string(i)), serving::MessageKeeper::Kind::Message, "", true), 0);
    keeper.acknowledge(kUserA, "t" + std::to_string(i), "first home");
  }
  EXPECT_EQ(keeper.takenCount(kUserA), room);
  // A new one is kept all the same, in the place of the oldest taken one.
  ASSERT_NE(keeper.keep(kUserA, text("new"), serving::MessageKeeper::Kind::Message, "", true), 0);
  EXPECT_EQ(keeper.keptCount(kUserA), 1);
  EXPECT_EQ(keeper.takenCount(kUserA), room - 1);
  const auto handed = keeper.handOver(kUserA, "second home", "connection-1");
  ASSERT_EQ(static_cast<int64_t>(handed.size()), room);
  EXPECT_EQ(handed.front().text(serving::msg::kMsgId), "t1");
  EXPECT_EQ(handed.back().text(serving::msg::kMsgId), "new");
  // The first home has the taken ones: it gets the new one alone.
  const auto toFirst = keeper.handOver(kUserA, "first home", "connection-2");
  ASSERT_EQ(toFirst.size(), 1u);
  EXPECT_EQ(toFirst.front().text(serving::msg::kMsgId), "new");
}

}  // namespace

}  // namespace chat_server_homes_test
