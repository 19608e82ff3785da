#include <cmath>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "base/Clock.h"
#include "chat/transport/MessageStanza.h"
#include "chat/WireBytes.h"
#include "chat/transport/ChatMessageMapping.h"
#include "chat/transport/MessageService.h"
#include "chat/transport/OutgoingReceipt.h"
#include "chat/transport/ReceiptsSent.h"
#include "chat/transport/ReconnectModule.h"
#include "io/Reachability.h"
#include "wiring/ServiceConnections.h"
#include "ChatOwnerFixture.h"

namespace xmpp_helper_test {

namespace {

using Json = base::Json;
using test::hexOf;

ChatMsg chatMsg(std::string id, std::string from, std::string msgType, std::string body = "hi") {
  ChatMsg msg;
  msg.msgId = std::move(id);
  msg.from = std::move(from);
  msg.toUser = std::string("10001@chat.zorvi");
  msg.msgType = std::move(msgType);
  msg.msgTime = "1781488800000";
  msg.body = std::move(body);
  return msg;
}

// The receipts the owner's handlers sent back, as decoded messages.
std::vector<ChatMsg> receiptsIn(const std::vector<test::FakeChatServer::Frame>& frames) {
  std::vector<ChatMsg> receipts;
  for (const auto& frame : frames) {
    if (frame.type != 3) continue;
    auto msg = decodeChatMsg(frame.body);
    if (msg && msg->msgType == "msgStatus") receipts.push_back(*msg);
  }
  return receipts;
}

}  // namespace

// ---- Sign-in and sending ----

TEST_F(ChatOwnerTest, ConnectAsksForTheAddressStoresItAndSignsIn) {
  signIn();

  ASSERT_EQ(requestCount(), 1u);
  const Json request = lastRequest();
  EXPECT_EQ(request["method"], "116");
  EXPECT_EQ(request["userid"], kUser);
  EXPECT_EQ(request["token"], kToken);
  for (const char* field : {"version", "channel", "sn", "mac", "imei", "isEncrypt", "isCompression"})
    EXPECT_TRUE(request.contains(field)) << field;

  auto& defaults = base::UserDefaults::standard();
  EXPECT_EQ(defaults.stringForKey("host"), addressOfAnswer(1));
  EXPECT_EQ(defaults.stringForKey("domain"), kDomain);

  // The port after ":" is ignored: the stream went to its own port (the fake's, not 7001).
  const auto logins = framesOfType(1);
  ASSERT_EQ(logins.size(), 1u);
  auto login = decodeChatLogin(logins[0].body);
  ASSERT_TRUE(login);
  EXPECT_EQ(login->user, kUser);
  EXPECT_EQ(login->password, kToken);
  EXPECT_EQ(login->server, "chat.zorvi");
  EXPECT_EQ(helper_->xmppStream()->hostName(), "127.0.0.1");

  EXPECT_GE(postedCount("startConnect"), 1);
  EXPECT_EQ(postedCount("connectSuccess"), 1);
  EXPECT_EQ(postedCount("connectFail"), 0);

  // Already connected: nothing new.
  EXPECT_TRUE(helper_->connect());
  settle();
  EXPECT_EQ(requestCount(), 1u);
  EXPECT_EQ(server_.connectionCount(), 1);
}

TEST_F(ChatOwnerTest, ConnectWhileAConnectIsUnderWayAsksNothingMore) {
  signIn_ = SignIn::Ignore;
  EXPECT_TRUE(helper_->connect());
  settle();
  ASSERT_EQ(server_.connectionCount(), 1);
  EXPECT_FALSE(helper_->isConnected());
  EXPECT_FALSE(helper_->isDisconnected());

  EXPECT_TRUE(helper_->connect());
  settle();
  EXPECT_EQ(requestCount(), 1u);
  EXPECT_EQ(server_.connectionCount(), 1);
}

TEST_F(ChatOwnerTest, NoAddressOrNoUserMeansNoConnection) {
  answers116_ = false;
  helper_->connect();
  settle();
  EXPECT_EQ(postedCount("connectFail"), 1);
  EXPECT_EQ(server_.connectionCount(), 0);
  EXPECT_TRUE(helper_->isDisconnected());

  // Signed out: connect asks nothing at all.
  answers116_ = true;
  base::UserDefaults::standard().removeObjectForKey("MyToken");
  helper_->connect();
  settle();
  EXPECT_EQ(requestCount(), 1u);
  EXPECT_EQ(server_.connectionCount(), 0);
}

TEST_F(ChatOwnerTest, SendsOnlyWhileSignedIn) {
  MessageStanza message;
  message.setId("m1");
  message.setFrom(std::string(kUser) + kDomain);
  message.setTo(std::string("20002") + kDomain);
  message.setMsgType("normalchat");
  message.setBody("你好");

  EXPECT_FALSE(helper_->sendMessage(message));

  signIn_ = SignIn::Ignore;
  helper_->connect();
  settle();
  EXPECT_FALSE(helper_->sendMessage(message));  // opening: not yet signed in
  settle();
  EXPECT_TRUE(framesOfType(3).empty());

  helper_->disconnect();
  settle();
  signIn_ = SignIn::Accept;
  advance(3);  // the reconnect module brings the stream back
  ASSERT_TRUE(helper_->isConnected());

  const size_t framesBefore = server_.frames().size();
  EXPECT_TRUE(helper_->sendMessage(message));
  // Other frames may follow the sign-in; wait until the message is among them.
  for (size_t n = framesBefore + 1; framesOfType(3).empty() && server_.waitForFrames(n); ++n) {
  }
  const auto sent = framesOfType(3);
  ASSERT_EQ(sent.size(), 1u);
  auto msg = decodeChatMsg(sent[0].body);
  ASSERT_TRUE(msg);
  EXPECT_EQ(msg->msgId, "m1");
  EXPECT_EQ(msg->toUser, "20002@chat.zorvi");
  EXPECT_EQ(msg->body, "你好");
}

// A receipt goes out from its texts, without its element: the server and the peer must get the
// very frame its element gave, whatever the texts hold.
TEST_F(ChatOwnerTest, AReceiptFromItsTextsLeavesAsTheFrameOfItsElement) {
  struct Case {
    const char* name;
    std::string to;
    std::string id;
    std::optional<std::string> groupId;
  };
  const std::vector<Case> cases = {
      {"delivered to a peer", "20002@chat.zorvi", "kept-17", std::nullopt},
      {"to a group", "3301@group.chat.zorvi", "3301_2_9", "3301"},
      {"an answer to the server", "messageack@chat.zorvi", "r-9", std::nullopt},
      {"no id", "20002@chat.zorvi", "", std::nullopt},
      {"blanks at the ends are trimmed off the frame", " 20002@chat.zorvi\n", "\u3000a\"b ",
       std::string(" 3301\t")},
      {"Chinese and a bad byte", "玩家@chat.zorvi", "消息-\xE5\xBC", std::nullopt},
      {"a bad byte between plain ends", "20002@chat.zorvi", "m-\xE5\xBC-1", std::nullopt},
  };
  signIn();
  const std::string from = std::string(kUser) + kDomain;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string body = R"({"msgStatus":"Delivered","received":"true","src_id":")" + c.id + "\"}";
    // The element as the receipt builders made it before.
    const MessageStanza element =
        c.groupId ? MessageService::createGroupMes("1781488800000", body, c.id, from, c.to, "text",
                                                   "msgStatus", "normal", *c.groupId)
                  : MessageService::createMes("1781488800000", body, c.id, from, c.to, "text",
                                              "msgStatus", "normal");
    const OutgoingReceipt receipt{c.to, from, c.id, body, c.groupId};
    EXPECT_EQ(receipt.element().compactString(), element.compactString());
    EXPECT_EQ(receipt.chatMsg(), chatMsgFromMessage(element));

    const size_t before = framesOfType(3).size();
    ASSERT_TRUE(helper_->sendMessage(element));
    ASSERT_TRUE(helper_->sendReceipt(receipt));
    ASSERT_TRUE(waitUntil([&] { return framesOfType(3).size() == before + 2; }));
    const auto sent = framesOfType(3);
    EXPECT_EQ(hexOf(sent[before + 1].body), hexOf(sent[before].body));
  }
  // The receipts to peers wait for the server's acknowledgements that this test never sends.
  ReceiptsSent::resetForTesting();
}

TEST_F(ChatOwnerTest, DisconnectLeavesTheStreamDisconnectedWhenItReturns) {
  signIn();
  helper_->disconnect();
  EXPECT_TRUE(helper_->isDisconnected());
  EXPECT_FALSE(helper_->isConnected());
  helper_->disconnect();  // harmless a second time
  EXPECT_TRUE(server_.waitForClientGone());
}

// ---- The incoming road ----

TEST_F(ChatOwnerTest, KeptMessagesReachTheirHandlersAndDroppedOnesLeaveNoTrace) {
  signIn();
  // A group's count of waiting messages is never acknowledged: its handler's post shows it came.
  std::vector<Json> counts;
  base::NotificationCenter::defaultCenter().addObserver(
      this, "my_groupchatmsgnum", nullptr,
      [&counts](const base::Notification& note) { counts.push_back(note.userInfo); });
  ChatMsg groupNumber = chatMsg("", "20003@chat.zorvi", "newGroupMsgNumber");
  groupNumber.groupId = "g1";
  groupNumber.number = "25";
  struct Case {
    const char* name;
    ChatMsg msg;
    bool kept;
  };
  const std::vector<Case> cases = {
      {"no id", chatMsg("", "20002@chat.zorvi", "normalchat"), false},
      {"id null", chatMsg("null", "20002@chat.zorvi", "normalchat"), false},
      {"no sender", chatMsg("d3", "", "normalchat"), false},
      {"group number without id", groupNumber, true},
      {"sender without @", chatMsg("k2", "20004", "somethingOld"), true},
      {"ordinary", chatMsg("k3", "20005@chat.zorvi", "somethingNew"), true},
  };
  for (const auto& c : cases) serverSends(c.msg);
  // The fallback handler acknowledges whatever it gets, in arrival order.
  ASSERT_TRUE(server_.waitForFrames(1 + 2));
  settle();
  EXPECT_EQ(counts, (std::vector<Json>{Json{{"groupId", "g1"}, {"number", "25"}}}));
  const auto receipts = receiptsIn(server_.frames());
  std::vector<std::string> ids;
  for (const auto& r : receipts) ids.push_back(r.msgId);
  EXPECT_EQ(ids, (std::vector<std::string>{"k2", "k3"}));
  ASSERT_EQ(receipts.size(), 2u);
  EXPECT_EQ(receipts[0].toUser, "@chat.zorvi");  // "20004" has no "@": empty sender
  EXPECT_EQ(receipts[1].from, "10001@chat.zorvi");
  EXPECT_EQ(Json::parse(receipts[1].body),
            (Json{{"src_id", "k3"}, {"received", "true"}, {"msgStatus", "Delivered"}}));
}

TEST_F(ChatOwnerTest, AServerReceiptIsHandledOnceAcknowledgedOnceAndAnnouncedOnce) {
  signIn();
  ChatMsg ack = chatMsg("r1", "messageack@chat.zorvi", "serverAck", "{'src_id':'a1'}");
  ack.serverId = "s9";
  serverSends(ack);
  ASSERT_TRUE(server_.waitForFrames(1 + 1));
  // At rest, everything the receipt caused was sent and seen.
  settle();
  const auto receipts = receiptsIn(server_.frames());
  ASSERT_EQ(receipts.size(), 1u);
  EXPECT_EQ(receipts[0].toUser, "messageack@chat.zorvi");
  EXPECT_EQ(receipts[0].msgId, "r1");

  const auto acks = posted("messageAck");
  ASSERT_EQ(acks.size(), 1u);
  EXPECT_EQ(acks[0].userInfo, (Json{{"src_id", "a1"}, {"msgState", "3"}, {"serverId", "s9"}}));
}

// The connection knows no handler: it hands each kept message, with its dictionary, to the
// dispatch the launch connected, and to nothing else.
TEST_F(ChatOwnerTest, KeptMessagesGoToTheConnectedDispatchAndNowhereElse) {
  signIn();
  std::mutex mutex;
  std::vector<std::pair<std::string, Json>> seen;  // the element's msgtype and the dictionary
  XMPPHelper::setMessageDispatch([&](const MessageStanza& message, Json& dict) {
    const std::string* type = message.findAttribute("msgtype");
    std::lock_guard lock(mutex);
    seen.emplace_back(type ? *type : "", dict);
  });
  // The launch's dispatch comes back however the case ends.
  struct Reconnect {
    ~Reconnect() { ServiceConnections::connectAll(); }
  } reconnect;

  serverSends(chatMsg("", "20002@chat.zorvi", "normalchat"));  // dropped: no id
  ChatMsg ack = chatMsg("r1", "messageack@chat.zorvi", "serverAck", "{'src_id':'a1'}");
  serverSends(ack);
  serverSends(chatMsg("k3", "20005@chat.zorvi", "normalchat"));
  ASSERT_TRUE(waitUntil([&] {
    std::lock_guard lock(mutex);
    return seen.size() == 2;
  }));
  settle();
  std::lock_guard lock(mutex);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].first, "serverAck");
  EXPECT_EQ(seen[0].second["sender"], "messageack");
  EXPECT_EQ(seen[1].first, "normalchat");
  EXPECT_EQ(seen[1].second["msgId"], "k3");
  EXPECT_EQ(seen[1].second["sender"], "20005");
  // No handler ran: nothing was acknowledged or announced.
  EXPECT_TRUE(receiptsIn(server_.frames()).empty());
  EXPECT_TRUE(posted("messageAck").empty());
}

TEST(MessageDictionaryTest, ElevenTextsOrNothing) {
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, const char*>> attributes;
    std::optional<const char*> body;
    std::optional<const char*> payload;
    std::optional<Json> expected;  // without "time" when it is the arrival time
  };
  const std::vector<std::pair<const char*, const char*>> full = {
      {"type", ""},          {"to", "10001@chat.zorvi/r"}, {"from", "20002@chat.zorvi"},
      {"msgtype", "groupchat"}, {"msgTime", "1781488800123"}, {"id", "m1"},
      {"groupid", "g7"},      {"server_id", "s1"},           {"number", "3"},
      {"serialNumber", "44"}};
  const Json fullExpected = {{"msg", "hello"},       {"sender", "20002"},   {"msgId", "m1"},
                             {"time", "1781488800123"}, {"msgType", "groupchat"},
                             {"toId", "10001"},      {"payload", "{\"a\":1}"},
                             {"groupid", "g7"},      {"serverid", "s1"},    {"number", "3"},
                             {"serialnumber", "44"}};
  auto with = [&](std::initializer_list<std::pair<const char*, const char*>> changes) {
    auto attributes = full;
    for (auto [name, value] : changes)
      for (auto& attribute : attributes)
        if (std::string(attribute.first) == name) attribute.second = value;
    return attributes;
  };
  Json noPayload = fullExpected;
  noPayload["payload"] = "";
  Json blanks = fullExpected;
  blanks["msg"] = "";
  blanks["groupid"] = "";
  blanks["serverid"] = "";
  blanks["msgType"] = "";
  Json noAtTo = fullExpected;
  noAtTo["toId"] = "";
  Json groupNumber = fullExpected;
  groupNumber["msgId"] = "";
  groupNumber["msgType"] = "newGroupMsgNumber";

  const std::vector<Case> cases = {
      {"everything", full, "hello", "{\"a\":1}", fullExpected},
      {"no payload child", full, "hello", std::nullopt, noPayload},
      {"empty-looking values", with({{"groupid", "null"}, {"server_id", " "}, {"msgtype", ""}}),
       "null", "{\"a\":1}", blanks},
      {"to without @", with({{"to", "10001"}}), "hello", "{\"a\":1}", noAtTo},
      {"group number without id", with({{"id", ""}, {"msgtype", "newGroupMsgNumber"}}), "hello",
       "{\"a\":1}", groupNumber},
      {"no id", with({{"id", ""}}), "hello", std::nullopt, std::nullopt},
      {"blank id", with({{"id", " "}}), "hello", std::nullopt, std::nullopt},
      {"error type", with({{"type", "error"}}), "hello", std::nullopt, std::nullopt},
      {"no sender", with({{"from", ""}}), "hello", std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MessageStanza message;
    for (auto [name, value] : c.attributes) message.setAttribute(name, value);
    if (c.body) message.setBody(*c.body);
    if (c.payload) message.setPayload(*c.payload);
    auto dict = XMPPHelper::messageDictionary(message);
    ASSERT_EQ(dict.has_value(), c.expected.has_value());
    if (dict) {
      EXPECT_EQ(*dict, *c.expected);
    }
  }
}

TEST(MessageDictionaryTest, MissingTimeIsTheArrivalTimeAndEveryKeyIsThere) {
  MessageStanza message;
  message.setId("m1");
  message.setFrom("20002@chat.zorvi");
  auto dict = XMPPHelper::messageDictionary(message);
  ASSERT_TRUE(dict);
  std::set<std::string> keys;
  for (const auto& [key, value] : dict->items()) {
    keys.insert(key);
    EXPECT_TRUE(value.is_string()) << key;
  }
  EXPECT_EQ(keys, (std::set<std::string>{"msg", "sender", "msgId", "time", "msgType", "toId",
                                         "payload", "groupid", "serverid", "number",
                                         "serialnumber"}));
  EXPECT_EQ((*dict)["time"], std::to_string(base::nowMs() / 1000 * 1000));
}

// ---- Reconnection ----

TEST_F(ChatOwnerTest, ALossInTheForegroundAsksAgainAtOnceAndTheModuleTriesAfterTwoSeconds) {
  signIn();
  answers116_ = false;  // the immediate path gets no address this time
  serverDrops();
  settle();
  EXPECT_EQ(postedCount("Notification_disconnect"), 1);
  EXPECT_EQ(requestCount(), 2u);
  EXPECT_EQ(postedCount("connectFail"), 1);
  EXPECT_TRUE(helper_->isDisconnected());

  advance(1.5);
  EXPECT_EQ(server_.connectionCount(), 1);
  advance(0.5);
  // The module's attempt: the last host and address, no new "116".
  EXPECT_EQ(server_.connectionCount(), 2);
  EXPECT_EQ(requestCount(), 2u);
  EXPECT_TRUE(helper_->isConnected());

  // Signed in again: the module's later ticks find it connected and do nothing.
  advance(25);
  EXPECT_EQ(server_.connectionCount(), 2);
}

TEST_F(ChatOwnerTest, ADisconnectInTheBackgroundStopsReconnecting) {
  signIn();
  helper_->setIsBackground(true);
  helper_->disconnect();
  settle();
  EXPECT_EQ(postedCount("Notification_disconnect"), 1);
  EXPECT_EQ(requestCount(), 1u);
  EXPECT_FALSE(helper_->xmppReconnect()->isArmed());
  advance(60);
  EXPECT_EQ(server_.connectionCount(), 1);
  EXPECT_EQ(requestCount(), 1u);

  // Becoming active again: connect with a new "116".
  helper_->setIsBackground(false);
  helper_->connect();
  settle();
  EXPECT_EQ(requestCount(), 2u);
  EXPECT_TRUE(helper_->isConnected());
}

// Every way a connection can end before its sign-in went through.
struct EarlyEnd {
  const char* name;
  ChatOwnerTest::SignIn signIn;
  bool nothingListening;
  std::string_view errorDomain;
  // A refusal asks for the address once at once: the refused session may have ended on the
  // servers, and the answer to that request says so.
  bool asksOnceAtOnce = false;
};

class ChatOwnerEarlyEndTest : public ChatOwnerTest,
                              public ::testing::WithParamInterface<EarlyEnd> {};

// Asking again at once would loop as fast as the server refuses; instead nothing more is asked at
// once (beyond a refusal's one question) and the tries come later and later, with the address
// asked for last.
TEST_P(ChatOwnerEarlyEndTest, IsTriedAgainLaterAndLaterAskingForTheAddressAtMostOnce) {
  const EarlyEnd& end = GetParam();
  if (end.nothingListening) {
    uint16_t closedPort = 0;
    {
      test::FakeChatServer gone;
      closedPort = gone.port();
    }
    helper_->xmppStream()->setHostPort(closedPort);
  }
  signIn_ = end.signIn;
  helper_->connect();
  advance(130);

  const auto& connects = events_->connectTimes;
  const auto& ends = events_->ends;
  ASSERT_GE(connects.size(), 6u);
  ASSERT_GE(ends.size(), 6u);
  for (const auto& ended : ends) {
    ASSERT_TRUE(ended.error);
    EXPECT_EQ(ended.error->domain, end.errorDomain) << ended.error->localizedDescription;
  }
  EXPECT_EQ(postedCount("connectSuccess"), 0);
  const size_t asked = end.asksOnceAtOnce ? 2u : 1u;
  EXPECT_EQ(requestCount(), asked);
  // From each end to the next try: 2 s, then twice the wait before (after a refusal, the try
  // with the address asked again comes at once and takes the place of the first wait).
  std::vector<double> waits;
  for (size_t i = 0; i < 5; ++i)
    waits.push_back(std::round((connects[i + 1] - ends[i].at) * 1e6) / 1e6);
  EXPECT_EQ(waits, end.asksOnceAtOnce ? (std::vector<double>{0, 4, 8, 16, 32})
                                      : (std::vector<double>{2, 4, 8, 16, 32}));

  // A sign-in that goes through again brings back the plain timings: a loss asks at once, and
  // the module tries 2 s later.
  signIn_ = SignIn::Accept;
  helper_->xmppStream()->setHostPort(server_.port());
  advance(70);
  ASSERT_TRUE(helper_->isConnected());
  EXPECT_EQ(requestCount(), asked);
  answers116_ = false;
  serverDrops();
  settle();
  EXPECT_EQ(requestCount(), asked + 1);
  const int before = server_.connectionCount();
  advance(2);
  EXPECT_EQ(server_.connectionCount(), before + 1);
  EXPECT_TRUE(helper_->isConnected());
}

INSTANTIATE_TEST_SUITE_P(
    Ends, ChatOwnerEarlyEndTest,
    ::testing::Values(
        EarlyEnd{"RefusedSignIn", ChatOwnerTest::SignIn::Refuse, false, ChatStreamErrorDomain,
                 true},
        EarlyEnd{"ClosedBeforeTheAnswer", ChatOwnerTest::SignIn::Close, false,
                 ChatSocketErrorDomain},
        EarlyEnd{"NoAnswerInTime", ChatOwnerTest::SignIn::Ignore, false, ChatSocketErrorDomain},
        EarlyEnd{"NothingListening", ChatOwnerTest::SignIn::Accept, true,
                 ChatSocketErrorDomain}),
    [](const ::testing::TestParamInfo<EarlyEnd>& info) { return std::string(info.param.name); });

// The reconnect module on its own, with a stream that records connect calls and never connects.
class RecordingStream : public GameXmppStream {
 public:
  bool connectWithTimeout(double timeout, ChatStreamError* error = nullptr) override {
    attempts.push_back(base::now());
    return false;
  }
  std::vector<double> attempts;
};

TEST(ReconnectModuleTest, TriesAfterTwoSecondsThenEveryTwentyUntilStopped) {
  base::UserDefaults::standard().setString("MyUserId", "1");
  base::UserDefaults::standard().setString("MyToken", "t");
  RecordingStream stream;
  auto module = std::make_shared<GameXmppReconnect>();
  module->activate(stream);
  base::drainAllLoops();

  const double start = base::now();
  module->xmppStreamDidDisconnect(stream, std::nullopt);
  test::clock().advance(1.9);
  EXPECT_TRUE(stream.attempts.empty());
  test::clock().advance(61);
  std::vector<double> offsets;
  for (double t : stream.attempts) offsets.push_back(std::round((t - start) * 10) / 10);
  EXPECT_EQ(offsets, (std::vector<double>{2, 22, 42, 62}));

  module->stop();
  test::clock().advance(60);
  EXPECT_EQ(stream.attempts.size(), 4u);

  // Signed out: a disconnect does not arm it.
  base::UserDefaults::standard().removeObjectForKey("MyToken");
  module->xmppStreamDidDisconnect(stream, std::nullopt);
  test::clock().advance(30);
  EXPECT_EQ(stream.attempts.size(), 4u);
  EXPECT_FALSE(module->isArmed());
}

// ---- Heartbeat ----

TEST_F(ChatOwnerTest, SilenceOfThirtySecondsSendsAPingAndFiveWithoutAnswerClose) {
  signIn();
  advance(29.5);
  EXPECT_TRUE(framesOfType(4).empty());
  advance(0.5);
  ASSERT_EQ(framesOfType(4).size(), 1u);  // echoed by the fake: the connection stays
  advance(10);
  EXPECT_TRUE(helper_->isConnected());

  // Anything received counts: a message at +20 s moves the next ping to +50 s.
  advance(10);
  serverSends(chatMsg("k1", "20002@chat.zorvi", "x"));
  settle();
  advance(29);
  EXPECT_EQ(framesOfType(4).size(), 1u);
  advance(1.5);
  EXPECT_EQ(framesOfType(4).size(), 2u);

  setAnswersHeartbeats(false);
  advance(29.5);
  ASSERT_EQ(framesOfType(4).size(), 3u);
  advance(4.5);
  EXPECT_TRUE(helper_->isConnected());
  EXPECT_EQ(requestCount(), 1u);
  advance(0.5);
  // No answer within 5 s: closed, and opened again at once through a new "116".
  EXPECT_EQ(postedCount("Notification_disconnect"), 1);
  EXPECT_EQ(requestCount(), 2u);
  EXPECT_EQ(server_.connectionCount(), 2);
}

TEST_F(ChatOwnerTest, TheBecomeActivePingClosesWhenUnanswered) {
  signIn();
  setAnswersHeartbeats(false);
  helper_->setIsBackground(true);  // keeps the owner from reconnecting, to look at the close
  helper_->xmppPing()->sendPingToServerWithTimeout(2);
  settle();
  ASSERT_EQ(framesOfType(4).size(), 1u);
  advance(1.5);
  EXPECT_TRUE(helper_->isConnected());
  advance(0.5);
  EXPECT_TRUE(helper_->isDisconnected());
}

// ---- Network reachability ----

TEST_F(ChatOwnerTest, LosingTheNetworkClosesAndItsReturnConnects) {
  auto monitor = std::make_shared<io::Reachability>();
  signIn();
  answers116_ = false;  // the attempt right after the loss gets no address
  monitor->setStatusForTesting(io::NetworkStatus::NotReachable);
  EXPECT_FALSE(helper_->isConnected());
  settle();
  EXPECT_EQ(postedCount("Notification_disconnect"), 1);
  EXPECT_EQ(requestCount(), 2u);

  answers116_ = true;
  monitor->setStatusForTesting(io::NetworkStatus::ReachableViaWiFi);
  settle();
  EXPECT_EQ(requestCount(), 3u);
  EXPECT_TRUE(helper_->isConnected());
  EXPECT_EQ(server_.connectionCount(), 2);

  // Reachable while signed in: the connection stays as it is.
  for (auto status : {io::NetworkStatus::ReachableViaWiFi, io::NetworkStatus::ReachableViaWWAN}) {
    monitor->setStatusForTesting(status);
    settle();
  }
  EXPECT_EQ(requestCount(), 3u);
  EXPECT_EQ(server_.connectionCount(), 2);
  EXPECT_EQ(events_->ends.size(), 1u);
  EXPECT_TRUE(helper_->isConnected());
}

TEST_F(ChatOwnerTest, TheNetworkComingBackConnectsASignedInUserInTheForegroundOrNot) {
  struct Case {
    const char* name;
    bool background;
    bool signedIn;
  };
  const std::vector<Case> cases = {
      {"foreground", false, true}, {"background", true, true}, {"signed out", false, false}};
  auto monitor = std::make_shared<io::Reachability>();
  size_t requests = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    monitor->setStatusForTesting(io::NetworkStatus::NotReachable);
    settle();
    helper_->setIsBackground(c.background);
    if (!c.signedIn) base::UserDefaults::standard().removeObjectForKey("MyToken");
    ASSERT_TRUE(helper_->isDisconnected());

    monitor->setStatusForTesting(io::NetworkStatus::ReachableViaWiFi);
    settle();
    requests += c.signedIn;
    EXPECT_EQ(requestCount(), requests);
    EXPECT_EQ(helper_->isConnected(), c.signedIn);

    // Leaves the next case a closed connection and no reconnect on the way.
    helper_->setIsBackground(true);
    helper_->disconnect();
    settle();
  }
}

}  // namespace xmpp_helper_test
