// The chat server keeps what it relays until the recipient acknowledges it and hands it over
// again, in order, at the next sign-in; it keeps receipts until a heartbeat on the connection
// they were written to proves them read; it answers a repeated message id without relaying it
// again; and it makes each fault it is told to make, on the connection of the user it is armed
// for and nowhere else.

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/Clock.h"
#include "base/Json.h"
#include "support/TestEnvironment.h"
#include "support/RawChatClient.h"
#include "servers/StandInFixture.h"
#include "serving/AccountBook.h"
#include "serving/ChatFaults.h"
#include "serving/MessageKeeper.h"
#include "serving/StandInChatServer.h"

namespace chat_server_faults_test {

namespace {

using test::RawChatClient;
using namespace std::chrono_literals;

constexpr const char* kUserA = "10001";
constexpr const char* kUserB = "10002";
// How long a read waits before a test concludes that nothing more comes.
constexpr auto kSilence = 300ms;

ChatMsg textTo(const std::string& id, const std::string& to, const std::string& body) {
  ChatMsg message;
  message.msgId = id;
  message.from = "ignored@chat.zorvi";
  message.toUser = to + "@chat.zorvi";
  message.msgType = "normalchat";
  message.msgTime = "1781488800000";
  message.body = body;
  return message;
}

ChatMsg receiptFor(const std::string& msgId, const std::string& to) {
  ChatMsg receipt = textTo(msgId, to, base::Json{{"src_id", msgId}, {"received", "true"},
                                                 {"msgStatus", "Delivered"}}.dump());
  receipt.msgType = "msgStatus";
  return receipt;
}

// The ids of the messages that are not the server's receipts.
std::vector<std::string> idsOf(const std::vector<ChatMsg>& messages) {
  std::vector<std::string> ids;
  for (const ChatMsg& message : messages)
    if (message.msgType != "serverAck") ids.push_back(message.msgId);
  return ids;
}

// What the server's receipts among the messages answer (their "src_id"s).
std::vector<std::string> serverReceiptsOf(const std::vector<ChatMsg>& messages) {
  std::vector<std::string> answered;
  for (const ChatMsg& message : messages) {
    if (message.msgType != "serverAck") continue;
    const auto body = base::parseJson(message.body).value_or(base::Json());
    answered.push_back(body.is_object() ? body.value("src_id", "") : "");
  }
  return answered;
}

class ChatServerFaultsTest : public test::StandInTest {
 protected:
  void SetUp() override {
    StandInTest::SetUp();
    servers_->chat().setFaults(&faults_);
  }
  void TearDown() override {
    servers_->chat().setFaults(nullptr);
    StandInTest::TearDown();
  }

  // Signs the user's one home in, with the session it holds (a new one the first time): a
  // sign-in with another session is another home, which gets the conversations again.
  std::unique_ptr<RawChatClient> signedIn(const std::string& user,
                                          std::vector<std::string>* handedOver = nullptr,
                                          std::vector<ChatMsg>* everything = nullptr) {
    auto client = std::make_unique<RawChatClient>(servers_->chat().port());
    std::string& token = sessions_[user];
    if (token.empty()) token = servers_->accounts().issueToken(user);
    const auto answer = client->signIn(user, token);
    EXPECT_TRUE(answer && answer->status == 0) << "sign-in of " << user;
    if (answer && handedOver) *handedOver = idsOf(answer->msg);
    if (answer && everything) *everything = answer->msg;
    EXPECT_TRUE(test::pumpMainUntil([&] { return servers_->chat().isOnline(user); }));
    return client;
  }

  // The next message that is not the server's receipt.
  static std::optional<ChatMsg> nextDelivery(RawChatClient& client) {
    for (;;) {
      auto message = client.nextMsg();
      if (!message || message->msgType != "serverAck") return message;
    }
  }

  serving::ChatFaults faults_{42};
  std::map<std::string, std::string> sessions_;
};

TEST_F(ChatServerFaultsTest, KeptUntilTheRecipientsReceiptAndHandedOverAgainInOrder) {
  auto a = signedIn(kUserA);
  auto b = signedIn(kUserB);
  for (const char* id : {"m-1", "m-2", "m-3"}) a->send(encodeChatFrame(textTo(id, kUserB, id)));
  for (const char* id : {"m-1", "m-2", "m-3"}) {
    const auto got = nextDelivery(*b);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->msgId, id);
  }
  // Only m-2 is acknowledged before B's connection ends; the others come again, in order, at
  // each sign-in until acknowledged.
  b->send(encodeChatFrame(receiptFor("m-2", kUserA)));
  EXPECT_TRUE(test::pumpMainUntil([&] { return servers_->keeper().kept(kUserB).size() == 2; }));
  b.reset();
  std::vector<std::string> handedOver;
  b = signedIn(kUserB, &handedOver);
  EXPECT_EQ(handedOver, (std::vector<std::string>{"m-1", "m-3"}));
  b->send(encodeChatFrame(receiptFor("m-1", kUserA)));
  b->send(encodeChatFrame(receiptFor("m-3", kUserA)));
  // A gets B's receipts; A has no messages kept.
  for (const char* id : {"m-2", "m-1", "m-3"}) {
    const auto got = nextDelivery(*a);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->msgType, "msgStatus");
    EXPECT_EQ(got->msgId, id);
  }
  EXPECT_TRUE(test::pumpMainUntil([&] { return servers_->keeper().kept(kUserB).empty(); }));
  b.reset();
  b = signedIn(kUserB, &handedOver);
  EXPECT_TRUE(handedOver.empty());
  EXPECT_TRUE(servers_->keeper().kept(kUserA).empty());
}

// A heartbeat and its echo, as the program's pinger exchanges them: one at a time.
void heartbeatAnswered(RawChatClient& client, const std::string& id) {
  client.send(encodeChatFrame(ChatHeart{id}));
  const auto echo = client.next();
  ASSERT_TRUE(echo);
  EXPECT_EQ(echo->type, 4);
}

// The program answers each receipt of the server's with a receipt of its own, addressed back to
// the server's receipt sender: that proves the receipt read at once, without waiting for
// heartbeats. A recipient's delivery receipt, which the program does not answer, stays kept.
TEST_F(ChatServerFaultsTest, AServerReceiptTheProgramAnswersIsHandedOverNoMore) {
  auto a = signedIn(kUserA);
  auto b = signedIn(kUserB);
  a->send(encodeChatFrame(textTo("m-1", kUserB, "x")));
  ASSERT_TRUE(nextDelivery(*b));
  a.reset();
  EXPECT_TRUE(test::pumpMainUntil([&] { return !servers_->chat().isOnline(kUserA); }));
  b->send(encodeChatFrame(receiptFor("m-1", kUserA)));
  ASSERT_TRUE(
      test::pumpMainUntil([&] { return servers_->keeper().keptReceipts(kUserA).size() == 2; }));

  std::vector<ChatMsg> everything;
  a = signedIn(kUserA, nullptr, &everything);
  ASSERT_EQ(everything.size(), 2u);
  ASSERT_EQ(everything[0].msgType, "serverAck");
  // Answered as the program answers: to the receipt sender, naming the receipt's own id. An
  // answer naming another id, or sent by another user, removes nothing.
  const std::string serverReceiptId = everything[0].msgId;
  b->send(encodeChatFrame(receiptFor(serverReceiptId, "messageack")));
  a->send(encodeChatFrame(receiptFor("not-" + serverReceiptId, "messageack")));
  heartbeatAnswered(*a, "ping-0");
  EXPECT_EQ(servers_->keeper().keptReceipts(kUserA).size(), 2u);
  a->send(encodeChatFrame(receiptFor(serverReceiptId, "messageack")));
  ASSERT_TRUE(
      test::pumpMainUntil([&] { return servers_->keeper().keptReceipts(kUserA).size() == 1; }));
  EXPECT_EQ(servers_->keeper().keptReceipts(kUserA).front().text(serving::msg::kMsgType), "msgStatus");

  a.reset();
  everything.clear();
  a = signedIn(kUserA, nullptr, &everything);
  ASSERT_EQ(everything.size(), 1u);
  EXPECT_EQ(everything[0].msgType, "msgStatus");
}

TEST_F(ChatServerFaultsTest, ReceiptsComeAgainAtEachSignInUntilHeartbeatsProveThemRead) {
  auto a = signedIn(kUserA);
  auto b = signedIn(kUserB);
  a->send(encodeChatFrame(textTo("m-1", kUserB, "x")));
  ASSERT_TRUE(nextDelivery(*b));
  // A's connection dies before anything proves the server's receipt read; B's delivery receipt
  // comes while A is away.
  a.reset();
  EXPECT_TRUE(test::pumpMainUntil([&] { return !servers_->chat().isOnline(kUserA); }));
  b->send(encodeChatFrame(receiptFor("m-1", kUserA)));
  EXPECT_TRUE(
      test::pumpMainUntil([&] { return servers_->keeper().keptReceipts(kUserA).size() == 2; }));
  // Both come at each sign-in, in order, until two heartbeats on the connection: the echo of the
  // first went out behind them, and the program sends the second only once it has that echo.
  for (int signIn = 0; signIn < 2; ++signIn) {
    SCOPED_TRACE(signIn);
    std::vector<std::string> handedOver;
    std::vector<ChatMsg> everything;
    a = signedIn(kUserA, &handedOver, &everything);
    EXPECT_EQ(handedOver, std::vector<std::string>{"m-1"});
    EXPECT_EQ(serverReceiptsOf(everything), std::vector<std::string>{"m-1"});
    ASSERT_EQ(everything.size(), 2u);
    EXPECT_EQ(everything[0].msgType, "serverAck");
    EXPECT_EQ(everything[1].msgType, "msgStatus");
    a.reset();
  }
  a = signedIn(kUserA);
  heartbeatAnswered(*a, "ping-1");
  EXPECT_EQ(servers_->keeper().keptReceipts(kUserA).size(), 2u);
  heartbeatAnswered(*a, "ping-2");
  EXPECT_TRUE(test::pumpMainUntil([&] { return servers_->keeper().keptReceipts(kUserA).empty(); }));
  a.reset();
  std::vector<ChatMsg> everything;
  a = signedIn(kUserA, nullptr, &everything);
  EXPECT_TRUE(everything.empty());
  EXPECT_TRUE(servers_->keeper().kept(kUserA).empty());
}

TEST_F(ChatServerFaultsTest, HeartbeatsProveOnlyWhatWasWrittenToTheirOwnConnection) {
  auto a = signedIn(kUserA);
  auto b = signedIn(kUserB);
  // The server's receipt of m-1 is dropped: heartbeats on A's connection do not prove it; the
  // one of m-2 is written, and two heartbeats later it is proved read.
  faults_.arm(kUserA, serving::ChatFault::DropServerReceipt);
  a->send(encodeChatFrame(textTo("m-1", kUserB, "一")));
  ASSERT_TRUE(nextDelivery(*b));
  a->send(encodeChatFrame(textTo("m-2", kUserB, "二")));
  ASSERT_TRUE(a->nextMsg());
  EXPECT_EQ(nextDelivery(*b)->msgId, "m-2");
  // B's heartbeats prove nothing of A's.
  heartbeatAnswered(*b, "ping-b1");
  heartbeatAnswered(*b, "ping-b2");
  EXPECT_EQ(servers_->keeper().keptReceipts(kUserA).size(), 2u);
  heartbeatAnswered(*a, "ping-1");
  EXPECT_EQ(servers_->keeper().keptReceipts(kUserA).size(), 2u);
  heartbeatAnswered(*a, "ping-2");
  EXPECT_TRUE(
      test::pumpMainUntil([&] { return servers_->keeper().keptReceipts(kUserA).size() == 1; }));
  a.reset();
  std::vector<ChatMsg> everything;
  a = signedIn(kUserA, nullptr, &everything);
  EXPECT_EQ(serverReceiptsOf(everything), std::vector<std::string>{"m-1"});
  // Writes stalled: the heartbeats are read, but they prove nothing, neither what was handed
  // over at the sign-in nor what comes after.
  faults_.arm(kUserA, serving::ChatFault::StallWrites);
  servers_->chat().strikeNow(kUserA);
  a->send(encodeChatFrame(ChatHeart{"ping-3"}));
  a->send(encodeChatFrame(textTo("m-3", kUserB, "三")));
  ASSERT_TRUE(nextDelivery(*b));
  a->send(encodeChatFrame(ChatHeart{"ping-4"}));
  a->send(encodeChatFrame(ChatHeart{"ping-5"}));
  // Relayed once the server has taken the heartbeats before it.
  a->send(encodeChatFrame(textTo("m-4", kUserB, "四")));
  ASSERT_TRUE(nextDelivery(*b));
  EXPECT_TRUE(
      test::pumpMainUntil([&] { return servers_->keeper().keptReceipts(kUserA).size() == 3; }));
  a.reset();
  a = signedIn(kUserA, nullptr, &everything);
  EXPECT_EQ(serverReceiptsOf(everything), (std::vector<std::string>{"m-1", "m-3", "m-4"}));
}

TEST_F(ChatServerFaultsTest, ARepeatedIdIsAnsweredAgainAndRelayedOnce) {
  auto a = signedIn(kUserA);
  auto b = signedIn(kUserB);
  b->setReadLimit(kSilence);
  servers_->chat().setGroupMembers("300", {kUserA, kUserB});
  ChatMsg group = textTo("g-1", "300", "群");
  group.toUser = "300@group.chat.zorvi";
  group.msgType = "groupchat";
  for (int time = 0; time < 3; ++time) {
    a->send(encodeChatFrame(textTo("m-1", kUserB, "一")));
    a->send(encodeChatFrame(group));
  }
  // Every sending is answered, under the server id the first one got.
  std::vector<std::string> serverIds;
  std::vector<std::string> answered;
  for (int i = 0; i < 6; ++i) {
    const auto receipt = a->nextMsg();
    ASSERT_TRUE(receipt);
    ASSERT_EQ(receipt->msgType, "serverAck");
    answered.push_back(serverReceiptsOf({*receipt}).front());
    serverIds.push_back(receipt->serverId.value_or(""));
  }
  EXPECT_EQ(answered, (std::vector<std::string>{"m-1", "g-1", "m-1", "g-1", "m-1", "g-1"}));
  for (int i = 2; i < 6; ++i) EXPECT_EQ(serverIds[i], serverIds[i % 2]);
  // B has each once.
  std::vector<std::string> seen;
  while (auto got = nextDelivery(*b)) seen.push_back(got->msgId);
  EXPECT_EQ(seen, (std::vector<std::string>{"m-1", "group_300_1"}));
  EXPECT_EQ(servers_->keeper().kept(kUserB).size(), 2u);
  // Also after a restart.
  a.reset();
  b.reset();
  restart();
  a = signedIn(kUserA);
  a->send(encodeChatFrame(textTo("m-1", kUserB, "一")));
  const auto again = a->nextMsg();
  ASSERT_TRUE(again);
  EXPECT_EQ(again->serverId.value_or(""), serverIds[0]);
  EXPECT_EQ(servers_->keeper().kept(kUserB).size(), 2u);
}

// A message's time is the server's, given when the server first took it: a recipient who was away
// places it where it was sent, not where he came back, and a resend (the sender's row failed for
// want of a receipt) changes neither its time nor its place.
TEST_F(ChatServerFaultsTest, AMessageCarriesTheTimeTheServerTookItAndAResendKeepsIt) {
  auto a = signedIn(kUserA);
  servers_->chat().setGroupMembers("300", {kUserA, kUserB});
  // As the program sends them: no time of their own.
  ChatMsg text = textTo("m-1", kUserB, "一");
  text.msgTime = "";
  ChatMsg group = textTo("g-1", "300", "群");
  group.toUser = "300@group.chat.zorvi";
  group.msgType = "groupchat";
  group.msgTime = "";
  const std::string taken = std::to_string(base::nowMs());
  auto sendBoth = [&] {
    a->send(encodeChatFrame(text));
    a->send(encodeChatFrame(group));
    for (int i = 0; i < 2; ++i) ASSERT_TRUE(a->nextMsg());
  };
  sendBoth();
  // Two hours later A sends both again; B comes back after that.
  test::clock().advance(2 * 3600);
  sendBoth();
  ChatMsg later = textTo("m-2", kUserB, "二");
  later.msgTime = "";
  a->send(encodeChatFrame(later));
  ASSERT_TRUE(a->nextMsg());
  const std::string laterTaken = std::to_string(base::nowMs());
  test::clock().advance(3600);
  std::vector<ChatMsg> handedOver;
  auto b = signedIn(kUserB, nullptr, &handedOver);
  std::vector<std::pair<std::string, std::string>> seen;
  for (const ChatMsg& message : handedOver) seen.push_back({message.msgId, message.msgTime});
  EXPECT_EQ(seen, (std::vector<std::pair<std::string, std::string>>{
                      {"m-1", taken}, {"group_300_1", taken}, {"m-2", laterTaken}}));
}

// Each fault armed for B, struck by A's text to B: what B's connection saw, and that the text is
// still handed over at B's next sign-in when it was lost.
TEST_F(ChatServerFaultsTest, FramesToTheArmedUserAreCutClosedDoubledOrReordered) {
  struct Case {
    serving::ChatFault fault;
    // The deliveries B reads before its connection ends or goes quiet.
    std::vector<std::string> seen;
    bool connectionEnds;
    bool cutFrame;
  };
  const std::vector<Case> cases = {
      {serving::ChatFault::CloseBeforeFrame, {}, true, false},
      {serving::ChatFault::CutInsideFrame, {}, true, true},
      {serving::ChatFault::CloseAfterFrame, {"m-1"}, true, false},
      {serving::ChatFault::AnswerTwice, {"m-1", "m-1", "m-2"}, false, false},
      {serving::ChatFault::ReorderDeliveries, {"m-2", "m-1"}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(serving::chatFaultName(c.fault)));
    // Ids of this case's own: the server answers an id sent before without relaying it.
    const std::string prefix = std::string(serving::chatFaultName(c.fault)) + "/";
    auto ids = [&](std::vector<std::string> plain) {
      for (std::string& id : plain) id = prefix + id;
      return plain;
    };
    auto a = signedIn(kUserA);
    auto b = signedIn(kUserB);
    b->setReadLimit(kSilence);
    faults_.arm(kUserB, c.fault);
    a->send(encodeChatFrame(textTo(prefix + "m-1", kUserB, "一")));
    a->send(encodeChatFrame(textTo(prefix + "m-2", kUserB, "二")));
    std::vector<std::string> seen;
    while (auto got = nextDelivery(*b)) seen.push_back(got->msgId);
    EXPECT_EQ(seen, ids(c.seen));
    EXPECT_EQ(b->partialBytes() > 0, c.cutFrame);
    EXPECT_FALSE(faults_.pending());
    if (c.connectionEnds) {
      EXPECT_TRUE(test::pumpMainUntil([&] { return !servers_->chat().isOnline(kUserB); }));
    }
    // Nothing was acknowledged: both come again, in order, once the server has kept both (it
    // handles frames on its work thread and may not have reached the second yet).
    EXPECT_TRUE(test::pumpMainUntil([&] { return servers_->keeper().kept(kUserB).size() == 2; }));
    std::vector<std::string> handedOver;
    b.reset();
    b = signedIn(kUserB, &handedOver);
    EXPECT_EQ(handedOver, ids({"m-1", "m-2"}));
    for (const std::string& id : ids({"m-1", "m-2"}))
      b->send(encodeChatFrame(receiptFor(id, kUserA)));
    EXPECT_TRUE(test::pumpMainUntil([&] { return servers_->keeper().kept(kUserB).empty(); }));
  }
  EXPECT_EQ(faults_.struck(), static_cast<int>(cases.size()));
}

TEST_F(ChatServerFaultsTest, ADroppedServerReceiptIsOnlyTheArmedSendersAndOnlyOnce) {
  auto a = signedIn(kUserA);
  auto b = signedIn(kUserB);
  faults_.arm(kUserA, serving::ChatFault::DropServerReceipt);
  a->send(encodeChatFrame(textTo("m-1", kUserB, "一")));
  a->send(encodeChatFrame(textTo("m-2", kUserB, "二")));
  // The next frame A reads is the receipt of m-2: the one of m-1 never came.
  const auto receipt = a->nextMsg();
  ASSERT_TRUE(receipt);
  EXPECT_EQ(receipt->msgType, "serverAck");
  EXPECT_EQ(base::parseJson(receipt->body).value_or(base::Json())["src_id"], "m-2");
  // B got both.
  EXPECT_EQ(nextDelivery(*b)->msgId, "m-1");
  EXPECT_EQ(nextDelivery(*b)->msgId, "m-2");
  EXPECT_EQ(faults_.struck(), 1);
  // The dropped one was kept: A's next sign-in hands it over (with m-2's, not yet proved read).
  a.reset();
  std::vector<ChatMsg> everything;
  a = signedIn(kUserA, nullptr, &everything);
  EXPECT_EQ(serverReceiptsOf(everything), (std::vector<std::string>{"m-1", "m-2"}));
}

TEST_F(ChatServerFaultsTest, ARefusedSignInIsTheNextOneOnly) {
  auto b = signedIn(kUserB);
  faults_.arm(kUserB, serving::ChatFault::RefuseSignIn);
  // B is signed in: its connection is closed so that its next sign-in is the one refused.
  servers_->chat().strikeNow(kUserB);
  EXPECT_FALSE(b->next());
  const std::string token = servers_->accounts().issueToken(kUserB);
  RawChatClient refused(servers_->chat().port());
  const auto answer = refused.signIn(kUserB, token);
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->status, 1);
  RawChatClient accepted(servers_->chat().port());
  const auto again = accepted.signIn(kUserB, token);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->status, 0);
  EXPECT_EQ(faults_.struck(), 1);
}

TEST_F(ChatServerFaultsTest, AStalledConnectionGoesSilentOneWay) {
  auto a = signedIn(kUserA);
  a->setReadLimit(kSilence);
  {
    // Reads stalled: B's heartbeat goes unanswered, though what is sent to B still arrives.
    auto b = signedIn(kUserB);
    b->setReadLimit(kSilence);
    faults_.arm(kUserB, serving::ChatFault::StallReads);
    servers_->chat().strikeNow(kUserB);
    b->send(encodeChatFrame(textTo("from-b", kUserA, "b")));
    b->send(encodeChatFrame(ChatHeart{"ping-1"}));
    a->send(encodeChatFrame(textTo("m-1", kUserB, "一")));
    EXPECT_EQ(nextDelivery(*b)->msgId, "m-1");
    EXPECT_FALSE(b->next());
    EXPECT_FALSE(nextDelivery(*a));
  }
  // A new sign-in replaces the stalled connection and reads again.
  std::vector<std::string> handedOver;
  auto b = signedIn(kUserB, &handedOver);
  EXPECT_EQ(handedOver, std::vector<std::string>{"m-1"});
  b->send(encodeChatFrame(receiptFor("m-1", kUserA)));
  // The server's answer to the receipt is read before the stall, so that nothing is on its way.
  EXPECT_TRUE(test::pumpMainUntil([&] { return servers_->keeper().kept(kUserB).empty(); }));
  const auto answered = b->nextMsg();
  ASSERT_TRUE(answered);
  EXPECT_EQ(answered->msgType, "serverAck");
  {
    // Writes stalled: B's message is still relayed, but nothing reaches B.
    faults_.arm(kUserB, serving::ChatFault::StallWrites);
    servers_->chat().strikeNow(kUserB);
    b->setReadLimit(kSilence);
    b->send(encodeChatFrame(textTo("from-b", kUserA, "b")));
    std::optional<ChatMsg> got;
    do got = nextDelivery(*a);
    while (got && got->msgType == "msgStatus");
    ASSERT_TRUE(got);
    EXPECT_EQ(got->msgId, "from-b");
    a->send(encodeChatFrame(textTo("m-2", kUserB, "二")));
    EXPECT_FALSE(b->next());
  }
  EXPECT_EQ(faults_.struck(), 2);
}

TEST(ChatFaultsTest, TheSameSeedDrawsTheSameFaultsAndCutsInsideTheFrame) {
  serving::ChatFaults first(7), second(7);
  bool differs = false;
  std::vector<int> kinds(serving::kChatFaultKinds, 0);
  for (int i = 0; i < 500; ++i) {
    const auto fault = first.draw();
    differs |= fault != second.draw();
    ++kinds[static_cast<int>(fault)];
    const size_t cut = first.cutPoint(40);
    EXPECT_EQ(cut, second.cutPoint(40));
    EXPECT_GE(cut, 1u);
    EXPECT_LE(cut, 39u);
  }
  EXPECT_FALSE(differs);
  for (int count : kinds) EXPECT_GT(count, 0);
  serving::ChatFaults faults(1);
  faults.arm("u", serving::ChatFault::AnswerTwice);
  EXPECT_FALSE(faults.take("v", serving::ChatFault::AnswerTwice));
  EXPECT_FALSE(faults.take("u", serving::ChatFault::CloseAfterFrame));
  EXPECT_TRUE(faults.take("u", serving::ChatFault::AnswerTwice));
  EXPECT_FALSE(faults.take("u", serving::ChatFault::AnswerTwice));
  EXPECT_EQ(faults.struck(), 1);
}

}  // namespace

}  // namespace chat_server_faults_test
