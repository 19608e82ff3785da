// The chat stream against the fake chat server over real loopback sockets. The protocol's
// time-outs run on the virtual clock; only the socket I/O itself is waited for, briefly.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <any>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/Clock.h"
#include "base/Log.h"
#include "base/Queue.h"
#include "base/RunLoop.h"
#include "base/UserDefaults.h"
#include "chat/transport/ChatFrame.h"
#include "chat/transport/ChatStream.h"
#include "chat/transport/ChatWireMessages.h"
#include "chat/transport/IqStanza.h"
#include "chat/transport/MessageStanza.h"
#include "io/DnsSrvResolver.h"
#include "io/SrvResolver.h"
#include "io/TcpSocket.h"
#include "support/FakeChatServer.h"
#include "support/LoopbackHttpServer.h"
#include "support/FakeDnsServer.h"
#include "support/TestCertificateAuthority.h"
#include "support/TestEnvironment.h"

namespace chat_stream_test {

namespace {

using namespace std::chrono_literals;

constexpr char kUserId[] = "10086";
constexpr char kToken[] = "tok-9f8e7d6c5b4a";
constexpr char kDomain[] = "zorvi.chat";

// Lets queued work run on every queue until `done` holds or the limit passes (real time, for
// the socket I/O only).
bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 2000ms) {
  // The result tells whether `done` came to hold. Tests wrap the call in ASSERT_TRUE or
  // EXPECT_TRUE where the event must come; settle() ignores the result because there the limit is
  // meant to pass.
  return test::pumpMainUntil(
      [&] {
        // Drained before the condition is read, so a callback that is already queued counts in
        // this round and not just in the next one.
        base::drainAllLoops();
        return done();
      },
      limit);
}

// A short real pause in which nothing is expected to happen.
void settle() {
  // The condition never holds, so the full 60 ms pass. The loops are still drained meanwhile, so a
  // surplus callback would be run and recorded, and the check that follows a settle() would see
  // it.
  waitUntil([] { return false; }, 60ms);
}

// Writes what it hears as one line per callback; called on the main queue.
class Recorder : public ChatStreamDelegate {
 public:
  // One list for the different callbacks, so that their relative order can be compared in one
  // expectation. The typed lists below keep what the text lines leave out.
  std::vector<std::string> events;
  std::vector<MessageStanza> messages;
  // One entry per didDisconnect: nullopt after a disconnect() by the owner, an error when the
  // connect failed or the connection was lost. Tests that loop over cases clear it first, so that
  // index 0 belongs to the case at hand.
  std::vector<std::optional<ChatStreamError>> disconnects;
  std::vector<ChatStreamError> sendFailures;

  void xmppStreamWillConnect(ChatStream&) override { events.push_back("willConnect"); }
  void xmppStreamSocketDidConnect(ChatStream&) override { events.push_back("socketDidConnect"); }
  void xmppStreamDidStartNegotiation(ChatStream&) override {
    events.push_back("didStartNegotiation");
  }
  void xmppStreamDidChangeMyJID(ChatStream&) override { events.push_back("didChangeMyJID"); }
  void xmppStreamDidAuthenticate(ChatStream&) override { events.push_back("didAuthenticate"); }
  void xmppStreamDidSendIQ(ChatStream&, const IqStanza& iq) override {
    events.push_back("didSendIQ " + iq.id());
  }
  void xmppStreamDidSendMessage(ChatStream&, const MessageStanza& message) override {
    events.push_back("didSendMessage " + message.id());
  }
  void xmppStreamDidFailToSendMessage(ChatStream&, const MessageStanza& message,
                                      const ChatStreamError& error) override {
    // The line and the error are pushed together, so the n-th entry of sendFailures belongs to the
    // n-th failure line.
    events.push_back("didFailToSendMessage " + message.id());
    sendFailures.push_back(error);
  }
  bool xmppStreamDidReceiveIQ(ChatStream&, const IqStanza& iq) override {
    // An answer without an address leaves the line ending in "to=", as in "didReceiveIQ result p9
    // to=". Expectations have to include that ending, because count() compares whole lines.
    events.push_back("didReceiveIQ " + iq.type() + " " + iq.id() + " to=" + iq.to());
    return true;
  }
  void xmppStreamDidReceiveMessage(ChatStream&, const MessageStanza& message) override {
    events.push_back("didReceiveMessage " + message.id());
    messages.push_back(message);
  }
  void xmppStreamWasToldToDisconnect(ChatStream&) override {
    // Comes ahead of didDisconnect when the owner calls disconnect(). A connect that fails by
    // itself, such as a refused TLS certificate, shows didDisconnect without this line.
    events.push_back("wasToldToDisconnect");
  }
  void xmppStreamDidDisconnect(ChatStream&, const std::optional<ChatStreamError>& error) override {
    events.push_back("didDisconnect");
    disconnects.push_back(error);
  }

  size_t count(const std::string& event) const {
    // Matches whole lines, not prefixes: asking for "didSendMessage" finds nothing, since the
    // recorded line also carries the id.
    return static_cast<size_t>(std::count(events.begin(), events.end(), event));
  }
  std::vector<std::string> receivedIds() const {
    std::vector<std::string> ids;
    for (const MessageStanza& message : messages) ids.push_back(message.id());
    return ids;
  }
};

// A message from another user to the signed-in one. The default body "hi" is relied on by the
// bad-body test, which searches the encoded bytes for it, so changing the default breaks that
// search.
ChatMsg chatMsg(std::string id, std::string body = "hi") {
  ChatMsg msg;
  msg.msgId = std::move(id);
  msg.from = "20001@zorvi.chat";
  msg.toUser = "10086@zorvi.chat";
  msg.msgType = "normalchat";
  msg.msgTime = "1781488800000";
  msg.body = std::move(body);
  return msg;
}

std::string msgFrame(std::string id) { return encodeChatFrame(chatMsg(std::move(id))); }

// Status 0 accepts the sign-in; the refusal test uses 1, 7 and -1. The address carries the
// resource "server-7", which differs from the one set before connecting, so an accepted answer
// also makes the stream report a changed own address. `kept` holds the messages delivered along
// with the sign-in.
ChatOfflineMsg signInAnswer(int32_t status, std::vector<ChatMsg> kept = {}) {
  ChatOfflineMsg answer;
  answer.status = status;
  answer.jid = std::string(kUserId) + "@" + kDomain + "/server-7";
  answer.msg = std::move(kept);
  return answer;
}

// Each test gets a running fake server and a stream already pointed at it but not connected.
// connectUntilLogin() stops at the point where the server owes an answer, for tests about the
// sign-in itself; signIn() goes on from there to a usable connection.
class ChatStreamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Stored before any connect, because the sign-in frame is built from these values.
    base::UserDefaults::standard().setString("MyUserId", kUserId);
    base::UserDefaults::standard().setString("MyToken", kToken);
    // Callbacks on the main queue run while the test itself pumps it in waitUntil(), so the
    // recorder's lists need no lock.
    stream_.addDelegate(recorder_, &base::Queue::main());
    stream_.setHostName(server_.host());
    stream_.setHostPort(server_.port());
    // Setting the address already queues a didChangeMyJID report. That is why the expected event
    // lists start with it, and why a test about address changes first lets it arrive and clears
    // the list.
    stream_.setMyJID(*Jid::parse(std::string(kUserId) + "@" + kDomain));
  }

  void TearDown() override {
    // Disconnecting and then draining lets the last callbacks run while the recorder and the
    // server still exist. Capture is switched off here as well, because a failed ASSERT leaves a
    // test before its own reset.
    stream_.disconnect();
    base::drainAllLoops();
    base::log::setCapture(false);
    base::UserDefaults::standard().removeObjectForKey("MyUserId");
    base::UserDefaults::standard().removeObjectForKey("MyToken");
  }

  // Connects and waits for the sign-in frame; the stream is then waiting for the answer.
  void connectUntilLogin() {
    // Both counts are taken before connecting, since the recorder and the server keep counting
    // over several connects in one test. The waits then ask for one more than before and cannot be
    // met by an earlier connection.
    const size_t started = recorder_->count("didStartNegotiation");
    const size_t framesBefore = server_.frames().size();
    ChatStreamError error;
    ASSERT_TRUE(stream_.connectWithTimeout(-1, &error)) << error.localizedDescription;
    // Two waits for two sides: the server may hold the frame before the report has run on the main
    // queue. Tests that look at the recorder straight afterwards need the second wait as well.
    ASSERT_TRUE(server_.waitForFrames(framesBefore + 1));
    ASSERT_TRUE(waitUntil([&] { return recorder_->count("didStartNegotiation") > started; }));
  }

  // Must stay void, like connectUntilLogin(), because the ASSERT macros return from the function
  // they stand in. It waits for didAuthenticate only; the kept messages are told after that, so
  // tests wait for them separately.
  void signIn(std::vector<ChatMsg> kept = {}) {
    const size_t authenticated = recorder_->count("didAuthenticate");
    connectUntilLogin();
    server_.sendFrame(2, encodeChatBody(signInAnswer(0, std::move(kept))));
    ASSERT_TRUE(waitUntil([&] { return recorder_->count("didAuthenticate") > authenticated; }));
  }

  // `count` is the total since the list was last cleared, not the number of further messages.
  bool waitForMessages(size_t count) {
    return waitUntil([&] { return recorder_->messages.size() >= count; });
  }
  bool waitForDisconnect() {
    return waitUntil([&] { return !recorder_->disconnects.empty(); });
  }

  // The types in use here: 1 is the sign-in, 2 its answer, 3 a message and 4 a heartbeat. Frames
  // of earlier connections in the same test are included, in the order they arrived.
  std::vector<ChatFrame> framesOfType(int32_t type) const {
    std::vector<ChatFrame> result;
    for (const auto& frame : server_.frames()) {
      if (frame.type == type) result.push_back(ChatFrame{frame.type, frame.body});
    }
    return result;
  }

  // Members are destroyed in reverse order, so the stream goes first and the server it talks to
  // last. Keep the stream declared after both others.
  test::FakeChatServer server_;
  std::shared_ptr<Recorder> recorder_ = std::make_shared<Recorder>();
  ChatStream stream_;
};

TEST_F(ChatStreamTest, SignsInWithLoginFrameAndKeepsTokenOutOfTheLog) {
  // Capture starts before the connect, so that what is logged while the sign-in frame is built and
  // sent is part of the text searched at the end.
  base::log::setCapture(true);
  connectUntilLogin();

  // Waiting for the answer is neither connecting nor connected.
  EXPECT_EQ(stream_.state(), STATE_XMPP_OPENING);
  EXPECT_FALSE(stream_.isConnected());
  EXPECT_FALSE(stream_.isConnecting());

  const auto frames = server_.frames();
  // Exactly one frame: the stream sends nothing else before the answer has come.
  ASSERT_EQ(frames.size(), 1u);
  ASSERT_EQ(frames[0].type, 1);
  const std::optional<ChatLogin> login = decodeChatLogin(frames[0].body);
  ASSERT_TRUE(login);
  EXPECT_EQ(login->server, kDomain);
  EXPECT_EQ(login->user, kUserId);
  EXPECT_EQ(login->password, kToken);
  EXPECT_EQ(login->resource, "123456789101112");
  EXPECT_EQ(login->resv1, "");
  EXPECT_EQ(login->resv2, "");
  EXPECT_EQ(login->resv3, "");

  server_.sendFrame(2, encodeChatBody(signInAnswer(0)));
  ASSERT_TRUE(waitUntil([&] { return recorder_->count("didAuthenticate") > 0; }));
  EXPECT_TRUE(stream_.isConnected());
  // The address from the answer replaces the one set before connecting, resource included. This is
  // the second didChangeMyJID in the list below, and it comes before didAuthenticate.
  EXPECT_EQ(stream_.myJID()->full(), "10086@zorvi.chat/server-7");
  EXPECT_EQ(recorder_->events,
            (std::vector<std::string>{"didChangeMyJID",  // the address set before connecting
                                      "willConnect", "socketDidConnect", "didStartNegotiation",
                                      "didChangeMyJID", "didAuthenticate"}));

  const std::string log = base::log::takeCaptured();
  base::log::setCapture(false);
  EXPECT_EQ(log.find(kToken), std::string::npos) << log;
}

TEST_F(ChatStreamTest, SignInAnswerDeliversKeptMessagesInOrderAfterAuthenticate) {
  signIn({chatMsg("kept-1"), chatMsg("kept-2"), chatMsg("kept-3")});
  ASSERT_TRUE(waitForMessages(3));

  const auto& events = recorder_->events;
  // The comparison takes everything behind didAuthenticate, so a message told too early fails it
  // just as a missing or reordered one does.
  const auto authenticated = std::find(events.begin(), events.end(), "didAuthenticate");
  ASSERT_NE(authenticated, events.end());
  EXPECT_EQ(std::vector<std::string>(authenticated + 1, events.end()),
            (std::vector<std::string>{"didReceiveMessage kept-1", "didReceiveMessage kept-2",
                                      "didReceiveMessage kept-3"}));
  EXPECT_EQ(stream_.state(), STATE_XMPP_CONNECTED);

  // The answer ended the sign-in time-out: a quiet connection stays up.
  test::clock().advance(15);
  settle();
  EXPECT_TRUE(stream_.isConnected());
  EXPECT_TRUE(recorder_->disconnects.empty());
}

// Checks both sides of the limit: still waiting at 9.9 s, closed at 10.1 s. The cases with bytes
// show that neither part of an answer nor a frame of another type ends the wait. The same stream
// is used for each case, which also shows that it can connect again after a time-out.
TEST_F(ChatStreamTest, SignInThatIsNotAnsweredWithinTenSecondsClosesWithReadTimeout) {
  struct Case {
    const char* name;
    std::function<std::string()> bytes;  // what the server sends instead of an answer
  };
  const std::vector<Case> cases = {
      {"silence", [] { return std::string(); }},
      {"answer cut inside its header",
       [] { return encodeChatFrame(signInAnswer(0)).substr(0, 6); }},
      {"heartbeat in place of the answer", [] { return encodeChatFrame(ChatHeart{"x"}); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    recorder_->disconnects.clear();
    connectUntilLogin();
    if (const std::string bytes = c.bytes(); !bytes.empty()) server_.sendBytes(bytes);
    // The bytes must have been read before the clock moves. Otherwise the time-out could fire on a
    // stream that has not seen them, and the case would be the same as silence.
    settle();

    test::clock().advance(9.9);
    settle();
    EXPECT_EQ(stream_.state(), STATE_XMPP_OPENING);
    EXPECT_TRUE(recorder_->disconnects.empty());

    // 9.9 + 0.2 = 10.1 s. The steps stay clear of the exact limit on either side.
    test::clock().advance(0.2);
    ASSERT_TRUE(waitForDisconnect());
    ASSERT_TRUE(recorder_->disconnects[0]);
    const ChatStreamError& error = *recorder_->disconnects[0];
    EXPECT_EQ(error.domain, ChatSocketErrorDomain);
    EXPECT_EQ(error.code, static_cast<int64_t>(io::SocketErrorCode::ReadTimedOut));
    EXPECT_TRUE(stream_.isDisconnected());
    EXPECT_TRUE(server_.waitForClientGone());
  }
  EXPECT_EQ(recorder_->count("didAuthenticate"), 0u);
}

TEST_F(ChatStreamTest, RefusedSignInClosesWithAnError) {
  // One small, one larger and one negative value, to show that anything but 0 is taken as a
  // refusal and not just a single code.
  for (int32_t status : {1, 7, -1}) {
    SCOPED_TRACE(status);
    recorder_->disconnects.clear();
    connectUntilLogin();
    // Messages behind the refusal are not delivered.
    server_.sendBytes(encodeChatFrame(signInAnswer(status)) + msgFrame("after-refusal"));
    ASSERT_TRUE(waitForDisconnect());
    ASSERT_TRUE(recorder_->disconnects[0]);
    EXPECT_EQ(recorder_->disconnects[0]->domain, ChatStreamErrorDomain);
    EXPECT_EQ(recorder_->disconnects[0]->code, ChatStreamSignInRefused);
    EXPECT_TRUE(server_.waitForClientGone());
    // The time-out of that sign-in is gone with it.
    test::clock().advance(20);
    settle();
    EXPECT_EQ(recorder_->disconnects.size(), 1u);
  }
  EXPECT_EQ(recorder_->count("didAuthenticate"), 0u);
  EXPECT_TRUE(recorder_->messages.empty());
}

TEST_F(ChatStreamTest, FramesAreReassembledHoweverReadsSplitOrJoinThem) {
  // The bytes of a frame are a ten-byte header and the body. The cuts below are chosen by that: 4
  // bytes end inside the header, 4 + 13 = 17 reach seven bytes into the body, and 12 are a whole
  // header with two bytes of body.
  const std::string a = msgFrame("a");
  const std::string b = msgFrame("b");
  const std::string heart = encodeChatFrame(ChatHeart{"p9"});
  struct Case {
    const char* name;
    std::vector<std::string> chunks;
    // Messages delivered after each chunk.
    std::vector<size_t> deliveredAfter;
  };
  const std::vector<Case> cases = {
      {"split over three reads, the first ending inside the header",
       {a.substr(0, 4), a.substr(4, 13), a.substr(17)},
       {0, 0, 1}},
      {"two frames in one read", {a + b}, {2}},
      {"a frame and the start of the next", {a + b.substr(0, 12), b.substr(12)}, {1, 2}},
      {"a heartbeat echo then a message in one read", {heart + a}, {1}},
  };
  signIn();
  // deliveredAfter starts from zero in each case, while the recorder keeps its messages over all
  // of them. Adding `before` turns one into the other: in the third case three messages are
  // already there, so 4 are expected after the first chunk and 5 after the second.
  size_t before = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (size_t i = 0; i < c.chunks.size(); ++i) {
      server_.sendBytes(c.chunks[i]);
      const size_t expected = before + c.deliveredAfter[i];
      // A message the chunk completes is waited for; then a pause shows no more comes of it.
      if (expected > recorder_->messages.size()) {
        ASSERT_TRUE(waitForMessages(expected));
      }
      // The pause also keeps the chunks apart: the next one is sent after this one has had time to
      // be read, so the intended split is what the stream gets to see.
      settle();
      EXPECT_EQ(recorder_->messages.size(), expected);
    }
    before = recorder_->messages.size();
  }
  // By case: "a", then "a" and "b", then "a" and "b" again, then "a". The heartbeat of the last
  // case is told as an IQ result and does not appear among the messages.
  EXPECT_EQ(recorder_->receivedIds(), (std::vector<std::string>{"a", "a", "b", "a", "b", "a"}));
  EXPECT_EQ(recorder_->count("didReceiveIQ result p9 to="), 1u);
  EXPECT_TRUE(stream_.isConnected());
}

TEST_F(ChatStreamTest, BadBodiesAreSkippedWholeAndUnknownTypesDropped) {
  // A body that fails to decode but holds a whole valid frame after its first byte: a reader
  // that did not skip exactly header and body would find a message in it.
  const std::string hidden = msgFrame("hidden");
  // The extra byte spoils the body but leaves the inner frame whole. A reader that gave up on the
  // body and searched on byte by byte would deliver "hidden".
  const std::string badBody = "\xFF" + hidden;
  std::string missingBody = encodeChatBody(chatMsg("no-body"));
  // The field is a tag byte, a length byte of 2 and the text "hi", four bytes in all. Erasing them
  // leaves a body that is well formed but lacks the field; the frame header is made afterwards, so
  // its size fits the shortened body.
  missingBody.erase(missingBody.find("\x52\x02hi"), 4);  // drop the required body field
  // A good message follows each bad stretch. If a skip were too short or too long, the next of m1,
  // m2 and m3 would be lost or garbled. Type 9 carries a complete message frame as its body, to
  // show that an unknown type is dropped together with its content.
  const std::string bytes = encodeChatFrame(3, badBody) + msgFrame("m1") +
                            encodeChatFrame(9, msgFrame("in-type-9")) + msgFrame("m2") +
                            encodeChatFrame(3, missingBody) + encodeChatFrame(4, "\x0A\x05") +
                            msgFrame("m3");
  signIn();
  server_.sendBytes(bytes);
  ASSERT_TRUE(waitForMessages(3));
  settle();
  EXPECT_EQ(recorder_->receivedIds(), (std::vector<std::string>{"m1", "m2", "m3"}));
  EXPECT_TRUE(stream_.isConnected());
  EXPECT_TRUE(recorder_->disconnects.empty());
}

// In contrast to a bad body, a bad header leaves no known place where the next frame starts, so
// the connection has to end. Each case sends a good message before and after the broken header:
// the first is still delivered, the second must not be.
TEST_F(ChatStreamTest, BrokenHeaderClosesAsDecodeFailure) {
  auto withSize = [](int32_t size) {
    return encodeChatFrameHeader(ChatFrameHeader{3, size});
  };
  struct Case {
    const char* name;
    std::string bytes;
  };
  const std::vector<Case> cases = {
      {"wrong tag byte", "\x0E" + msgFrame("x").substr(1)},
      {"negative size", withSize(-1) + "abc"},
      {"size above 16 MiB", withSize(kChatFrameMaxBodySize + 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    recorder_->disconnects.clear();
    // The stream and recorder are reused, so without clearing the messages the "before" of earlier
    // cases would be counted again.
    recorder_->messages.clear();
    signIn();
    server_.sendBytes(msgFrame("before") + c.bytes + msgFrame("after"));
    ASSERT_TRUE(waitForDisconnect());
    ASSERT_TRUE(recorder_->disconnects[0]);
    EXPECT_EQ(recorder_->disconnects[0]->domain, ChatStreamErrorDomain);
    EXPECT_EQ(recorder_->disconnects[0]->code, ChatStreamDecodeFailed);
    EXPECT_EQ(recorder_->receivedIds(), (std::vector<std::string>{"before"}));
    EXPECT_TRUE(server_.waitForClientGone());
    recorder_->events.clear();
  }
}

TEST_F(ChatStreamTest, ConnectionLostMidFrameLeavesNothingForTheNextOne) {
  signIn();
  // Fifteen bytes are the header and five bytes of the body, which leaves the stream waiting for
  // the rest of a frame.
  server_.sendBytes(msgFrame("cut").substr(0, 15));
  // Gives the stream time to read and keep the partial frame. If the connection were dropped
  // first, there might be nothing left over to test.
  settle();
  server_.dropConnection();
  ASSERT_TRUE(waitForDisconnect());
  ASSERT_TRUE(recorder_->disconnects[0]);
  EXPECT_EQ(recorder_->disconnects[0]->domain, ChatSocketErrorDomain);

  recorder_->events.clear();
  ASSERT_TRUE(server_.waitForConnection(1));
  connectUntilLogin();
  ASSERT_TRUE(server_.waitForConnection(2));
  // If the fifteen bytes had survived the reconnect, the start of this answer would be taken for
  // the rest of the "cut" body, and neither the sign-in nor "fresh" would come through.
  server_.sendBytes(encodeChatFrame(signInAnswer(0, {chatMsg("fresh")})));
  ASSERT_TRUE(waitForMessages(1));
  EXPECT_EQ(recorder_->receivedIds(), (std::vector<std::string>{"fresh"}));
  EXPECT_TRUE(stream_.isConnected());
}

// A refused connect reports through the return value and the error argument, not through the
// delegate. willConnectReports checks this: in the second case the single report belongs to the
// first connect, made in `prepare`, and the refused one adds none.
TEST_F(ChatStreamTest, ConnectRefusalsCarryCodeAndText) {
  struct Case {
    const char* name;
    std::function<void(ChatStream&)> prepare;
    int64_t code;
    const char* text;
    size_t willConnectReports;
  };
  const std::vector<Case> cases = {
      {"without an own address",
       [](ChatStream&) {}, ChatStreamInvalidProperty,
       "You must set myJID before calling connect.", 0},
      {"while connecting",
       [](ChatStream& stream) {
         stream.setMyJID(*Jid::parse("10086@zorvi.chat"));
         ASSERT_TRUE(stream.connectWithTimeout(-1));
       },
       ChatStreamInvalidState, "Attempting to connect while already connected or connecting.", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new stream for each case, because the fixture's already has an own address and the first
    // case needs one without.
    ChatStream stream;
    auto recorder = std::make_shared<Recorder>();
    stream.addDelegate(recorder, &base::Queue::main());
    stream.setHostName(server_.host());
    stream.setHostPort(server_.port());
    c.prepare(stream);
    ChatStreamError error;
    EXPECT_FALSE(stream.connectWithTimeout(-1, &error));
    EXPECT_EQ(error.domain, ChatStreamErrorDomain);
    EXPECT_EQ(error.code, c.code);
    EXPECT_EQ(error.localizedDescription, c.text);
    settle();
    EXPECT_EQ(recorder->count("willConnect"), c.willConnectReports);
  }
}

TEST_F(ChatStreamTest, SignedInStreamRefusesASecondConnect) {
  signIn();
  ChatStreamError error;
  EXPECT_FALSE(stream_.connectWithTimeout(-1, &error));
  EXPECT_EQ(error.code, ChatStreamInvalidState);
  // The refusal must not disturb the connection that is already there.
  EXPECT_TRUE(stream_.isConnected());
}

TEST_F(ChatStreamTest, WithoutHostNameConnectsToTheDomainItself) {
  // The domain has no service records.
  test::FakeDnsServer dns;
  stream_.setSrvResolverFactory(
      [&dns] { return std::make_unique<io::DnsSrvResolver>(dns.address()); });
  stream_.setHostName("");
  stream_.setMyJID(*Jid::parse(std::string(kUserId) + "@127.0.0.1"));
  ASSERT_TRUE(stream_.connectWithTimeout(-1));
  ASSERT_TRUE(server_.waitForFrames(1));
  const std::optional<ChatLogin> login = decodeChatLogin(server_.frames()[0].body);
  ASSERT_TRUE(login);
  EXPECT_EQ(login->server, "127.0.0.1");
}

// The address given by the server wins over the one set by the client. Of the four calls, the
// first repeats the present value, the second changes the effective address, the third alters just
// the hidden one and the fourth repeats the server's. That leaves one report.
TEST_F(ChatStreamTest, OwnAddressChangeIsReportedOnlyWhenTheEffectiveOneChanges) {
  // The report of the address set in SetUp may still be queued. It has to arrive before the list
  // is cleared, or it would be counted as a second change.
  settle();
  recorder_->events.clear();
  const Jid client = *Jid::parse(std::string(kUserId) + "@" + kDomain);
  stream_.setMyJID(client);  // the same again
  stream_.setMyJID_setByServer(*Jid::parse("10086@zorvi.chat/s1"));
  stream_.setMyJID(*Jid::parse("10087@zorvi.chat"));  // hidden behind the server's
  stream_.setMyJID_setByServer(*Jid::parse("10086@zorvi.chat/s1"));
  EXPECT_EQ(stream_.myJID()->full(), "10086@zorvi.chat/s1");
  settle();
  EXPECT_EQ(recorder_->events, (std::vector<std::string>{"didChangeMyJID"}));
}

TEST_F(ChatStreamTest, DisconnectIsReportedOnceAndBeforeItReturns) {
  signIn();
  stream_.disconnect();
  // The socket's report ran on the stream's queue ahead of these queries.
  EXPECT_TRUE(stream_.isDisconnected());
  EXPECT_FALSE(stream_.isConnected());
  stream_.disconnect();  // nothing left to do

  ASSERT_TRUE(waitForDisconnect());
  EXPECT_TRUE(server_.waitForClientGone());
  settle();
  // Two calls of disconnect(), one report. The entry is nullopt because the owner asked for it and
  // nothing failed.
  EXPECT_EQ(recorder_->disconnects.size(), 1u);
  EXPECT_EQ(recorder_->disconnects[0], std::nullopt);
  const auto& events = recorder_->events;
  ASSERT_GE(events.size(), 2u);
  EXPECT_EQ(std::vector<std::string>(events.end() - 2, events.end()),
            (std::vector<std::string>{"wasToldToDisconnect", "didDisconnect"}));

  // The stream can be connected again.
  connectUntilLogin();
  EXPECT_EQ(stream_.state(), STATE_XMPP_OPENING);
}

// A listener that does nothing with messages: it says so, and hears everything else.
class DeafToMessages : public Recorder {
 public:
  bool hearsSentMessages() const override { return false; }
  bool hearsReceivedMessages() const override { return false; }
};

TEST_F(ChatStreamTest, WhatAReadBringsIsToldInOrderAndMessagesOnlyToListenersThatHearThem) {
  auto deaf = std::make_shared<DeafToMessages>();
  stream_.addDelegate(deaf, &base::Queue::main());
  // Five messages are awaited below: the two kept ones and then a, b and c. The heartbeat sits
  // between a and b to show that messages read together are not told past an IQ that arrived among
  // them.
  signIn({chatMsg("kept-1"), chatMsg("kept-2")});
  // Messages around a heartbeat's echo, in one write of the server.
  server_.sendBytes(msgFrame("a") + encodeChatFrame(ChatHeart{"p9"}) + msgFrame("b") +
                    msgFrame("c"));
  ASSERT_TRUE(waitForMessages(5));
  MessageStanza out;
  out.setId("out-1");
  out.setBody("x");
  stream_.sendElement(out);
  ASSERT_TRUE(waitUntil([&] { return recorder_->count("didSendMessage out-1") == 1; }));
  // The two listeners get their callbacks separately, so the recorder having heard something does
  // not mean that the other one has.
  ASSERT_TRUE(waitUntil([&] { return deaf->count("didReceiveIQ result p9 to=") == 1; }));
  settle();

  // Returns an empty list when didAuthenticate is missing. Without that check, `authenticated + 1`
  // would step past the end; with it, the comparison with the expected list simply fails.
  const auto after = [](const std::vector<std::string>& events) {
    const auto authenticated = std::find(events.begin(), events.end(), "didAuthenticate");
    return authenticated == events.end() ? std::vector<std::string>()
                                         : std::vector<std::string>(authenticated + 1, events.end());
  };
  EXPECT_EQ(after(recorder_->events),
            (std::vector<std::string>{"didReceiveMessage kept-1", "didReceiveMessage kept-2",
                                      "didReceiveMessage a", "didReceiveIQ result p9 to=",
                                      "didReceiveMessage b", "didReceiveMessage c",
                                      "didSendMessage out-1"}));
  EXPECT_EQ(after(deaf->events), (std::vector<std::string>{"didReceiveIQ result p9 to="}));
  EXPECT_TRUE(deaf->messages.empty());
}

// Asked, on the stream's queue, whether it hears received messages each time the stream hands a
// group of them over: the count is the number of hand-overs.
class HandOverCounter : public Recorder {
 public:
  bool hearsReceivedMessages() const override {
    // Called once per group and not once per message, which makes this query usable as a counter.
    // If the stream came to ask more often, the count checked in the test would no longer mean
    // groups.
    ++handOvers;
    return true;
  }
  // Mutable because the query is const, and atomic because it is raised on the stream's queue
  // while the test reads it from its own thread.
  mutable std::atomic<int> handOvers{0};
};

TEST_F(ChatStreamTest, ALongBacklogIsHandedOverInGroupsAsItIsDecodedAndInOrder) {
  // A listener on a queue of its own begins on the first group while the stream decodes the
  // rest; what the stream reports meanwhile (the sign-in) comes before, and the order holds
  // across the groups.
  auto counter = std::make_shared<HandOverCounter>();
  auto listenerQueue = base::Queue::createSerial("chat.stream.test.listener");
  stream_.addDelegate(counter, listenerQueue.get());
  // The listener goes before its queue, however the test ends.
  const std::shared_ptr<void> removal(nullptr, [&](void*) { stream_.removeDelegate(counter.get()); });
  const size_t perGroup = ChatStream::kMessagesToldTogether;
  std::vector<ChatMsg> kept;
  std::vector<std::string> ids;
  // Two full groups and one message more, so the hand-overs are perGroup, perGroup and 1: the 3
  // expected below. The odd one shows that an unfilled last group is handed over too.
  for (size_t i = 0; i < 2 * perGroup + 1; ++i) {
    ids.push_back("kept-" + std::to_string(i));
    kept.push_back(chatMsg(ids.back()));
  }
  signIn(std::move(kept));
  ASSERT_TRUE(waitForMessages(ids.size()));
  ASSERT_TRUE(waitUntil([&] {
    bool all = false;
    // The counter's lists are written on the listener's queue, so they are read there as well.
    // Reading them directly from the test would race with the callbacks.
    listenerQueue->sync([&] { all = counter->messages.size() == ids.size(); });
    return all;
  }));

  EXPECT_EQ(counter->handOvers.load(), 3);
  EXPECT_EQ(recorder_->receivedIds(), ids);
  listenerQueue->sync([&] {
    EXPECT_EQ(counter->receivedIds(), ids);
    EXPECT_EQ(std::count(counter->events.begin(), counter->events.end(), "didAuthenticate"), 1);
    // The messages are the last ids.size() entries, so the index just before them must hold the
    // sign-in. With 5 messages in a list of 9 events, that is index 9 - 5 - 1 = 3.
    EXPECT_EQ(counter->events.at(counter->events.size() - ids.size() - 1), "didAuthenticate");
  });
}

TEST_F(ChatStreamTest, PingGoesOutAsHeartbeatAndItsEchoAnswersIt) {
  signIn();
  // A ping without an address is written as a type 4 frame with the ping's id in it. The test
  // sends no answer itself: the fake server echoes the frame, and the stream turns the echo into
  // an IQ result with the same id.
  stream_.sendElement(IqStanza::pingQuery("p1"));
  ASSERT_TRUE(waitUntil([&] { return recorder_->count("didReceiveIQ result p1 to=") == 1; }));
  const auto hearts = framesOfType(4);
  ASSERT_EQ(hearts.size(), 1u);
  EXPECT_EQ(decodeChatHeart(hearts[0].body), ChatHeart{"p1"});
  EXPECT_EQ(recorder_->count("didSendIQ p1"), 1u);

  // Addressed to someone: answered by the stream, nothing written.
  stream_.sendElement(IqStanza::pingQuery("p2", "zorvi.chat"));
  ASSERT_TRUE(waitUntil([&] { return recorder_->count("didReceiveIQ result p2 to=zorvi.chat") == 1; }));
  settle();
  // Still the one heartbeat of p1, so the result for p2 cannot have come from the server.
  EXPECT_EQ(framesOfType(4).size(), 1u);
}

TEST_F(ChatStreamTest, MessagesAreWrittenOnlyWhenSignedIn) {
  // The connection is open but the sign-in is not answered, which is the state in which a message
  // has to be refused and not held back for later.
  connectUntilLogin();
  MessageStanza early;
  early.setId("early");
  early.setBody("too soon");
  stream_.sendElement(early);
  ASSERT_TRUE(waitUntil([&] { return recorder_->count("didFailToSendMessage early") == 1; }));
  EXPECT_EQ(recorder_->sendFailures[0],
            (ChatStreamError{std::string(ChatStreamErrorDomain), ChatStreamInvalidState, ""}));

  server_.sendFrame(2, encodeChatBody(signInAnswer(0)));
  ASSERT_TRUE(waitUntil([&] { return stream_.isConnected(); }));
  MessageStanza message;
  message.setType("chat");
  // The blanks around the address and the blanks and newline around the body are deliberate: the
  // decoded frame below must hold both values trimmed.
  message.setTo(" 20001@zorvi.chat ");
  message.setFrom("10086@zorvi.chat");
  message.setId("m-1");
  message.setMsgType("normalchat");
  message.setFileType("0");
  message.setBody("  hello\n");
  message.setPayload("{\"k\":1}");
  stream_.sendElement(message);
  // Two frames are the sign-in and this message. Had "early" been queued until the sign-in, it
  // would show up as a further type 3 frame, which the count below rules out.
  ASSERT_TRUE(server_.waitForFrames(2));

  const auto frames = framesOfType(3);
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(framesOfType(1).size(), 1u);
  const std::optional<ChatMsg> sent = decodeChatMsg(frames[0].body);
  ASSERT_TRUE(sent);
  EXPECT_EQ(sent->msgId, "m-1");
  EXPECT_EQ(sent->toUser, "20001@zorvi.chat");
  EXPECT_EQ(sent->body, "hello");
  EXPECT_EQ(sent->payload, "{\"k\":1}");
  EXPECT_EQ(sent->serverId, "");
  EXPECT_EQ(sent->groupId, "");
  EXPECT_EQ(sent->msgTime, "");
  ASSERT_TRUE(waitUntil([&] { return recorder_->count("didSendMessage m-1") == 1; }));
}

// A listener that filters outgoing messages: drops "drop-me", rewrites the body of the others.
class Filter : public Recorder {
 public:
  bool filtersOutgoing() const override { return true; }
  std::optional<MessageStanza> xmppStreamWillSendMessage(ChatStream&,
                                                         const MessageStanza& message) override {
    if (message.id() == "drop-me") return std::nullopt;
    MessageStanza changed = message;
    changed.setBody("filtered");
    return changed;
  }
};

TEST_F(ChatStreamTest, OutgoingFilterCanDropOrReplaceAMessage) {
  auto filter = std::make_shared<Filter>();
  stream_.addDelegate(filter, &base::Queue::main());
  signIn();
  MessageStanza dropped;
  dropped.setId("drop-me");
  dropped.setBody("x");
  stream_.sendElement(dropped);
  MessageStanza kept;
  kept.setId("keep-me");
  kept.setBody("x");
  // Sent after the dropped one. Once this message is reported as sent, the filter has already
  // decided on the earlier one, so its absence can be checked.
  stream_.sendElement(kept);
  ASSERT_TRUE(waitUntil([&] { return filter->count("didSendMessage keep-me") == 1; }));
  ASSERT_TRUE(server_.waitForFrames(2));
  settle();
  const auto frames = framesOfType(3);
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(decodeChatMsg(frames[0].body)->body, "filtered");
  EXPECT_EQ(filter->count("didSendMessage drop-me"), 0u);
}

// A listener that filters what is sent (as Filter does) and hears nothing of it once sent.
class QuietFilter : public Filter {
 public:
  bool hearsSentMessages() const override { return false; }
};

// Holds the stream's queue busy and sends from the main thread. If no listener filters or hears
// sent messages, the frame must reach the server regardless; otherwise it must wait, so that the
// listener gets its say. The same steps run for the three cases, and whileQueueHeld tells which
// outcome is due.
TEST_F(ChatStreamTest, AMessageSentFromAnotherThreadGoesStraightToTheSocketUnlessAListenerMustSeeIt) {
  // Only listeners that hear nothing sent: the fixture's recorder is replaced by a deaf one.
  stream_.removeDelegate(recorder_.get());
  recorder_ = std::make_shared<DeafToMessages>();
  stream_.addDelegate(recorder_, &base::Queue::main());
  signIn();
  struct Case {
    const char* what;
    std::function<std::shared_ptr<Recorder>()> listener;  // none for no further listener
    bool whileQueueHeld;  // the frame reaches the server while the stream's queue is busy
    const char* body;     // as the server gets it
  };
  const Case cases[] = {
      {"nobody must see it", nullptr, true, "x"},
      {"a listener filters what is sent", [] { return std::make_shared<QuietFilter>(); }, false,
       "filtered"},
      {"a listener hears of what is sent", [] { return std::make_shared<Recorder>(); }, false, "x"},
  };
  int sent = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::shared_ptr<Recorder> listener = c.listener ? c.listener() : nullptr;
    if (listener) stream_.addDelegate(listener, &base::Queue::main());
    // A query waits for the queue: the listener is registered once it returns.
    ASSERT_TRUE(stream_.isConnected());
    const size_t before = server_.frames().size();

    // The stream's queue is busy (a long read, a backlog being decoded) while the main thread
    // sends.
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::promise<void> holding;
    // `holding` confirms that this block is running before anything is sent; without it the
    // message could slip through ahead of the block. It is captured by reference, which holds
    // because the test waits for it right below. The shared_future is captured by copy, as the
    // block must be copyable.
    stream_.xmppQueue().async([released, &holding] {
      holding.set_value();
      released.wait();
    });
    holding.get_future().wait();
    MessageStanza message;
    message.setId("from-main-" + std::to_string(++sent));
    message.setMsgType("normalchat");
    message.setBody("x");
    stream_.sendElement(message);
    if (c.whileQueueHeld) {
      EXPECT_TRUE(server_.waitForFrames(before + 1)) << "the frame waited for the stream's queue";
    } else {
      // The queue is still held at this point, so a frame seen here would have been written
      // without asking the listener.
      EXPECT_EQ(server_.frames().size(), before) << "the frame went before the listener saw it";
    }
    // Has to come before the wait below: in the filter and listener cases the frame cannot be
    // written until the queue is free.
    release.set_value();
    // A filter is asked on the main queue: it runs while this waits.
    ASSERT_TRUE(waitUntil([&] { return server_.frames().size() > before; }));
    if (listener && listener->hearsSentMessages()) {
      EXPECT_TRUE(waitUntil([&] { return listener->count("didSendMessage " + message.id()) == 1; }));
    }
    // Frames of the earlier cases are still in the list, so the last one of type 3 is this case's.
    // The numbered ids from-main-1 to from-main-3 confirm it.
    const auto frames = framesOfType(3);
    ASSERT_FALSE(frames.empty());
    const std::optional<ChatMsg> got = decodeChatMsg(frames.back().body);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->msgId, message.id());
    EXPECT_EQ(got->body, c.body);
    // Taken off again so that the next case is not influenced by this listener.
    if (listener) stream_.removeDelegate(listener.get());
  }
}

TEST_F(ChatStreamTest, AMessageBeyondTheFrameLimitIsLoggedAndNotWritten) {
  signIn();
  base::log::setCapture(true);
  // Throws away what is already captured, so that the text searched later stems from the two
  // sends.
  base::log::takeCaptured();
  MessageStanza huge;
  huge.setId("huge-1");
  // The body text alone has the size of the limit. The id and the encoding of the fields come on
  // top, so the encoded message is just above it.
  huge.setBody(std::string(static_cast<size_t>(kChatFrameMaxBodySize), 'x'));
  stream_.sendElement(huge);
  MessageStanza after;
  after.setId("after-1");
  after.setBody("small");
  stream_.sendElement(after);
  ASSERT_TRUE(waitUntil([&] { return recorder_->count("didSendMessage after-1") == 1; }));
  // The sign-in and the small message. The small one shows that the connection is still usable
  // after the refused send.
  ASSERT_TRUE(server_.waitForFrames(2));
  settle();
  const std::string log = base::log::takeCaptured();
  base::log::setCapture(false);
  EXPECT_NE(log.find("chat stream: message too large to send, id huge-1"), std::string::npos);
  EXPECT_EQ(recorder_->count("didSendMessage huge-1"), 0u);
  const auto frames = framesOfType(3);
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(decodeChatMsg(frames[0].body)->msgId, "after-1");
}

}  // namespace

namespace {

// A port on loopback that nobody listens on (taken from a listener that is gone again).
uint16_t closedPort() {
  const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  // Zeroed, so the port is 0 and bind() lets the system choose a free one. getsockname() then
  // reads back which it was.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
  // In and out argument: it goes in as the size of the buffer and comes back as the size of the
  // address, so it cannot be a constant.
  socklen_t length = sizeof address;
  ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(listener);
  // The port is held in network byte order; the stream and the service records take it in host
  // order.
  return ntohs(address.sin_port);
}

// Look-ups that answer when the test says so, as the DNS resolver does: once, on the queue they
// were started with, and never after stop().
class ScriptedLookups {
 public:
  // Shared between the resolver and the list, so a test can still read `stopped` after the stream
  // has destroyed its resolver. `sender` is a plain pointer and is used only while the look-up is
  // not stopped.
  struct Lookup {
    std::string serviceName;
    double timeout = 0;
    io::SrvResolverDelegate* delegate = nullptr;
    base::Queue* queue = nullptr;
    io::SrvResolver* sender = nullptr;
    bool stopped = false;
  };

  ChatStream::SrvResolverFactory factory() {
    return [this] { return std::make_unique<Resolver>(*this); };
  }

  size_t count() const {
    std::lock_guard lock(mutex_);
    return lookups_.size();
  }
  // Returns a copy taken under the lock, so the test can look at it while the stream's queue goes
  // on. At least one look-up must have been started.
  Lookup latest() const {
    std::lock_guard lock(mutex_);
    return *lookups_.back();
  }
  void resolve(std::vector<io::SrvRecord> records) {
    // The records are copied into the call, because it runs later on the look-up's queue, when the
    // argument is gone.
    answer([records](Lookup& lookup) {
      lookup.delegate->srvResolverDidResolve(*lookup.sender, records);
    });
  }
  void fail() {
    answer([](Lookup& lookup) {
      lookup.delegate->srvResolverDidFail(
          *lookup.sender, io::SrvError{io::SrvErrorCode::NotFound, "no records"});
    });
  }

 private:
  class Resolver : public io::SrvResolver {
   public:
    explicit Resolver(ScriptedLookups& owner) : owner_(owner) {}
    // Stopping here marks the look-up before the object goes away, so an answer still queued sees
    // the mark and does not use the dangling `sender`.
    ~Resolver() override { stop(); }
    void start(const std::string& serviceName, double timeout, io::SrvResolverDelegate* delegate,
               base::Queue* queue) override {
      lookup_ = std::make_shared<Lookup>(Lookup{serviceName, timeout, delegate, queue, this});
      std::lock_guard lock(owner_.mutex_);
      owner_.lookups_.push_back(lookup_);
    }
    void stop() override {
      // A resolver that was never started has no look-up to mark, and the destructor calls this in
      // that case too.
      if (!lookup_) return;
      std::lock_guard lock(owner_.mutex_);
      lookup_->stopped = true;
    }

   private:
    ScriptedLookups& owner_;
    std::shared_ptr<Lookup> lookup_;
  };

  void answer(std::function<void(Lookup&)> call) {
    std::shared_ptr<Lookup> lookup;
    {
      std::lock_guard lock(mutex_);
      lookup = lookups_.back();
    }
    // The check for `stopped` is made on the queue at the time of the answer, not when the test
    // asks for it, so a stop in between still suppresses the answer.
    lookup->queue->async([this, lookup, call] {
      {
        std::lock_guard lock(mutex_);
        if (lookup->stopped) return;
      }
      // Called after the lock is released. The delegate may stop or destroy its resolver in
      // response, which takes the same mutex; with the lock still held that would deadlock.
      call(*lookup);
    });
  }

  mutable std::mutex mutex_;
  std::vector<std::shared_ptr<Lookup>> lookups_;
};

// A stream of its own with its recorder, for tests that set it up differently from the fixture.
struct OwnStream {
  // Runs once both members exist, so the recorder can be registered although it is declared after
  // the stream.
  OwnStream() { stream.addDelegate(recorder, &base::Queue::main()); }
  // Ends the connection while both members are still alive, also when a failed ASSERT leaves the
  // test early.
  ~OwnStream() { stream.disconnect(); }

  bool waitForDisconnect() {
    return waitUntil([&] { return !recorder->disconnects.empty(); });
  }

  ChatStream stream;
  std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
};

}  // namespace

TEST_F(ChatStreamTest, WithoutHostNameTriesTheServiceRecordsInTurn) {
  const io::SrvRecord server{server_.host(), server_.port(), 10, 0};
  struct Case {
    const char* name;
    std::function<void(ScriptedLookups&)> answer;
  };
  const std::vector<Case> cases = {
      {"the first record", [&](ScriptedLookups& l) { l.resolve({server}); }},
      {"past a refused record and ones whose connect cannot start",
       [&](ScriptedLookups& l) {
         // Two kinds of useless record: the first connect starts and is refused by the closed
         // port, while the empty host and the port 0 fail before a connect begins. The stream has
         // to get past both kinds to reach the last one.
         l.resolve({{"127.0.0.1", closedPort(), 10, 0}, {"", 5222, 10, 0},
                    {"127.0.0.1", 0, 20, 0}, server});
       }},
      {"no records: the domain itself", [](ScriptedLookups& l) { l.fail(); }},
      {"no record whose connect starts: the domain itself",
       [](ScriptedLookups& l) { l.resolve({{"", 5222, 10, 0}, {"127.0.0.1", 0, 10, 0}}); }},
  };
  // The server counts connections over the whole test, so the number awaited grows by one with
  // each case.
  int connections = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Declared before the stream, so that the stream and its resolver are destroyed first.
    ScriptedLookups lookups;
    OwnStream own;
    own.stream.setSrvResolverFactory(lookups.factory());
    own.stream.setHostPort(server_.port());  // where the domain itself is reached
    own.stream.setMyJID(*Jid::parse(std::string(kUserId) + "@127.0.0.1"));
    ASSERT_TRUE(own.stream.connectWithTimeout(-1));

    ASSERT_EQ(lookups.count(), 1u);
    EXPECT_EQ(lookups.latest().serviceName, "_xmpp-client._tcp.127.0.0.1");
    EXPECT_EQ(lookups.latest().timeout, 30);
    EXPECT_EQ(own.stream.state(), STATE_XMPP_RESOLVING_SRV);
    EXPECT_FALSE(own.stream.isDisconnected());
    EXPECT_FALSE(own.stream.isConnected());

    c.answer(lookups);
    ASSERT_TRUE(server_.waitForConnection(++connections));
    ASSERT_TRUE(waitUntil([&] { return own.recorder->count("didStartNegotiation") == 1; }));
    EXPECT_EQ(own.stream.state(), STATE_XMPP_OPENING);
    // Connected: the look-up is over.
    EXPECT_TRUE(lookups.latest().stopped);
    EXPECT_TRUE(own.recorder->disconnects.empty());
    own.stream.disconnect();
    // Waits until the server has seen the client leave, so that the next case starts without a
    // connection left open.
    ASSERT_TRUE(server_.waitForClientGone());
  }
}

TEST_F(ChatStreamTest, WhenNoServiceRecordIsReachedTheConnectFailsWithTheLastError) {
  ScriptedLookups lookups;
  OwnStream own;
  own.stream.setSrvResolverFactory(lookups.factory());
  // Set to the working server on purpose: if the stream did fall back to the domain after the
  // records, connectionCount() would show it.
  own.stream.setHostPort(server_.port());
  own.stream.setMyJID(*Jid::parse(std::string(kUserId) + "@127.0.0.1"));
  ASSERT_TRUE(own.stream.connectWithTimeout(-1));
  lookups.resolve({{"127.0.0.1", closedPort(), 10, 0}, {"127.0.0.1", closedPort(), 20, 0}});

  ASSERT_TRUE(own.waitForDisconnect());
  ASSERT_TRUE(own.recorder->disconnects[0]);
  EXPECT_EQ(own.recorder->disconnects[0]->domain, ChatSocketErrorDomain);
  EXPECT_EQ(own.recorder->disconnects[0]->code,
            static_cast<int64_t>(io::SocketErrorCode::ConnectionRefused));
  EXPECT_TRUE(own.stream.isDisconnected());
  // The records were all there was: the domain itself is not tried after them.
  settle();
  EXPECT_EQ(server_.connectionCount(), 0);
  EXPECT_EQ(own.recorder->count("socketDidConnect"), 0u);
}

TEST_F(ChatStreamTest, DisconnectDuringTheLookUpEndsItAtOnce) {
  ScriptedLookups lookups;
  OwnStream own;
  own.stream.setSrvResolverFactory(lookups.factory());
  own.stream.setMyJID(*Jid::parse(std::string(kUserId) + "@127.0.0.1"));
  ASSERT_TRUE(own.stream.connectWithTimeout(-1));
  own.stream.disconnect();
  EXPECT_TRUE(own.stream.isDisconnected());
  EXPECT_TRUE(lookups.latest().stopped);
  ASSERT_TRUE(own.waitForDisconnect());
  EXPECT_EQ(own.recorder->disconnects[0], std::nullopt);
  EXPECT_EQ(own.recorder->events,
            (std::vector<std::string>{"didChangeMyJID", "willConnect", "wasToldToDisconnect",
                                      "didDisconnect"}));

  // Nothing of that connect is left to fire.
  test::clock().advance(120);
  settle();
  EXPECT_EQ(own.recorder->disconnects.size(), 1u);
  EXPECT_EQ(server_.connectionCount(), 0);

  // A new connect starts a new look-up.
  ASSERT_TRUE(own.stream.connectWithTimeout(-1));
  // A second entry means a new look-up was started and the stopped one was not taken up again.
  EXPECT_EQ(lookups.count(), 2u);
  EXPECT_EQ(own.stream.state(), STATE_XMPP_RESOLVING_SRV);
}

TEST_F(ChatStreamTest, FindsTheServerThroughTheDnsOrTheDomainOnceTheLookUpTimesOut) {
  const std::string service = "_xmpp-client._tcp.127.0.0.1";
  test::FakeDnsServer dns;
  auto connectThroughDns = [&](OwnStream& own) {
    own.stream.setSrvResolverFactory(
        [&dns] { return std::make_unique<io::DnsSrvResolver>(dns.address()); });
    own.stream.setMyJID(*Jid::parse(std::string(kUserId) + "@127.0.0.1"));
    ASSERT_TRUE(own.stream.connectWithTimeout(-1));
  };

  {
    SCOPED_TRACE("a record");
    dns.answer(service, {{"127.0.0.1", server_.port(), 0, 0}});
    OwnStream own;
    // With a closed port for the domain, the server can be reached through the record's port
    // alone.
    own.stream.setHostPort(closedPort());  // the domain itself would be refused
    connectThroughDns(own);
    ASSERT_TRUE(server_.waitForFrames(1));
    EXPECT_EQ(server_.frames()[0].type, 1);
  }
  {
    SCOPED_TRACE("no answer within 30 s");
    dns.reply(service, test::FakeDnsServer::Reply::Silence);
    OwnStream own;
    own.stream.setHostPort(server_.port());
    connectThroughDns(own);
    // The query travels over a real socket, so the clock is not moved until it has gone out. The
    // count is 2 because the same DNS server answered the first part.
    ASSERT_TRUE(dns.waitForQueries(2));
    // Together with the next step this gives 29.9 + 0.2 = 30.1 s, one look on each side of the 30
    // s limit.
    test::clock().advance(29.9);
    EXPECT_EQ(own.stream.state(), STATE_XMPP_RESOLVING_SRV);
    // The limit of the look-up; the connect that follows has its own time-out from then on.
    test::clock().advance(0.2);
    ASSERT_TRUE(server_.waitForConnection(2));
    ASSERT_TRUE(server_.waitForFrames(2));
    // Index 1, because the sign-in of the first part is still in the list at index 0. The
    // connection number confirms that this one came in over the second connection.
    EXPECT_EQ(server_.frames()[1].type, 1);
    EXPECT_EQ(server_.frames()[1].connection, 2);
    ASSERT_TRUE(waitUntil([&] { return own.stream.state() == STATE_XMPP_OPENING; }));
    EXPECT_TRUE(own.recorder->disconnects.empty());
  }
}

TEST_F(ChatStreamTest, TagIsCarriedForTheOwnerOnAnyThread) {
  EXPECT_FALSE(stream_.tag().has_value());
  // Wrapped in std::string on purpose: a bare literal would be stored as const char*, and the
  // any_cast<std::string> below would throw.
  stream_.setTag(std::string("owner's note"));

  // Read from a listener running on the stream's own queue, which does not wait on itself.
  class TagReader : public ChatStreamDelegate {
   public:
    std::string seen;
    void xmppStreamWillConnect(ChatStream& sender) override {
      seen = std::any_cast<std::string>(sender.tag());
      sender.setTag(42);
    }
  };
  auto reader = std::make_shared<TagReader>();
  // Registered on the stream's own queue, so the callback reads and sets the tag from inside it.
  // An accessor that waited for that queue there would block for good.
  stream_.addDelegate(reader, &stream_.xmppQueue());
  connectUntilLogin();
  EXPECT_EQ(reader->seen, "owner's note");
  EXPECT_EQ(std::any_cast<int>(stream_.tag()), 42);
}

TEST_F(ChatStreamTest, MessageFrameAtTheStartOfAReadLogsItsSize) {
  const std::string a = msgFrame("a");
  const std::string b = msgFrame("bb");
  const std::string heart = encodeChatFrame(ChatHeart{"p1"});
  // The header takes ten bytes, so this is the size of the body alone.
  const size_t aSize = a.size() - 10;
  struct Case {
    const char* name;
    std::vector<std::string> reads;
    size_t messages;
    std::vector<std::string> lines;
  };
  // The first number is the body size of the message frame at the start of the read. The second is
  // the length of what was read less that frame's header. For a frame alone the two agree; with b
  // behind it, the second grows by all of b's frame, header included.
  const std::string aAlone =
      "b_size --->>" + std::to_string(aSize) + "--data.length---" + std::to_string(aSize);
  const std::vector<Case> cases = {
      {"a frame alone", {a}, 1, {aAlone}},
      {"two frames in one read", {a + b}, 2,
       {"b_size --->>" + std::to_string(aSize) + "--data.length---" +
        std::to_string(a.size() + b.size() - 10)}},
      {"a heartbeat first", {heart + a}, 1, {}},
      {"a frame over two reads, counted when complete", {a.substr(0, 6), a.substr(6)}, 1, {aAlone}},
  };
  signIn();
  // The size lines are debug lines; the level is put back however the case ends.
  struct DebugLevel {
    // Initialised before the constructor's body runs, so it holds the level from before the change
    // to Debug.
    base::log::Level before = base::log::level();
    DebugLevel() { base::log::setLevel(base::log::Level::Debug); }
    ~DebugLevel() { base::log::setLevel(before); }
  } debugLevel;
  base::log::setCapture(true);
  size_t messages = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    base::log::takeCaptured();
    for (const std::string& bytes : c.reads) {
      server_.sendBytes(bytes);
      // Pauses after each send so that the pieces arrive as separate reads; joined together, the
      // split case would turn into the case of a frame alone.
      settle();
    }
    messages += c.messages;
    ASSERT_TRUE(waitForMessages(messages));
    const std::string log = base::log::takeCaptured();
    std::vector<std::string> lines;
    // Cuts each line from "b_size" to the end of its line, leaving out whatever prefix the log
    // puts before it.
    for (size_t at = log.find("b_size"); at != std::string::npos; at = log.find("b_size", at + 1))
      lines.push_back(log.substr(at, log.find('\n', at) - at));
    EXPECT_EQ(lines, c.lines) << log;
  }
  base::log::setCapture(false);
}

// The chat connection over TLS, against the fake chat server speaking TLS with certificates made
// for the test.
class ChatStreamTlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    base::UserDefaults::standard().setString("MyUserId", kUserId);
    base::UserDefaults::standard().setString("MyToken", kToken);
  }
  void TearDown() override {
    base::UserDefaults::standard().removeObjectForKey("MyUserId");
    base::UserDefaults::standard().removeObjectForKey("MyToken");
    std::filesystem::remove_all(folder_);
  }

  // Everything has to be set before the connect. The CA file decides which authority the server's
  // certificate is checked against; an empty one leaves it to the system's store.
  void configure(OwnStream& own, const test::FakeChatServer& server, std::string caFile) {
    own.stream.setUsesTls(true);
    own.stream.setTlsCaFile(std::move(caFile));
    own.stream.setHostName(server.host());
    own.stream.setHostPort(server.port());
    own.stream.setMyJID(*Jid::parse(std::string(kUserId) + "@" + kDomain));
  }

  // Declared ahead of the two authorities, whose initialisers use it. Members are initialised in
  // order of declaration, so it has to stay first.
  const std::filesystem::path folder_ = test::temporaryHome() / "tls-chat";
  test::TestCertificateAuthority trusted_{"trusted", folder_};
  test::TestCertificateAuthority stranger_{"stranger", folder_};
};

TEST_F(ChatStreamTlsTest, SignsInAndChatsOverTlsWithATrustedCertificate) {
  const auto issued = trusted_.issue("chat", {"localhost"}, {"127.0.0.1"});
  test::FakeChatServer server(test::FakeChatServer::Tls{issued.chainFile, issued.keyFile});
  OwnStream own;
  configure(own, server, trusted_.certificateFile());
  ASSERT_TRUE(own.stream.connectWithTimeout(-1));

  ASSERT_TRUE(server.waitForFrames(1));
  const std::optional<ChatLogin> login = decodeChatLogin(server.frames()[0].body);
  ASSERT_TRUE(login);
  EXPECT_EQ(login->password, kToken);
  server.sendFrame(2, encodeChatBody(signInAnswer(0, {chatMsg("kept")})));
  ASSERT_TRUE(waitUntil([&] { return own.recorder->messages.size() == 1; }));
  EXPECT_TRUE(own.stream.isConnected());

  MessageStanza message;
  message.setId("over-tls");
  message.setBody("sealed");
  own.stream.sendElement(message);
  ASSERT_TRUE(server.waitForFrames(2));
  // Frame 0 is the sign-in, so the message is frame 1.
  EXPECT_EQ(decodeChatMsg(server.frames()[1].body)->body, "sealed");
  EXPECT_EQ(server.failedHandshakes(), 0);
}

// Each case spoils one thing: the authority, the store, the name in the certificate, or TLS
// itself. All must end with the same error, and the event list must lack socketDidConnect, so that
// listeners see a connect that failed and not a connection that was lost.
TEST_F(ChatStreamTlsTest, RefusesAServerItCannotTrustLikeAFailedConnect) {
  const auto good = trusted_.issue("good", {"localhost"}, {"127.0.0.1"});
  struct Case {
    const char* name;
    std::optional<test::FakeChatServer::Tls> served;  // none: the server speaks plain TCP
    std::string caFile;
  };
  const auto tls = [](const test::TestCertificateAuthority::Issued& issued) {
    return std::optional(test::FakeChatServer::Tls{issued.chainFile, issued.keyFile});
  };
  const std::vector<Case> cases = {
      {"signed by an authority it does not trust",
       tls(stranger_.issue("chat", {"localhost"}, {"127.0.0.1"})), trusted_.certificateFile()},
      {"checked against the system's store", tls(good), ""},
      {"naming another host", tls(trusted_.issue("other", {"chat.elsewhere.test"}, {})),
       trusted_.certificateFile()},
      {"a server without TLS", std::nullopt, trusted_.certificateFile()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::FakeChatServer server(c.served);
    OwnStream own;
    configure(own, server, c.caFile);
    ASSERT_TRUE(own.stream.connectWithTimeout(-1));
    ASSERT_TRUE(own.waitForDisconnect());
    ASSERT_TRUE(own.recorder->disconnects[0]);
    EXPECT_EQ(own.recorder->disconnects[0]->domain, ChatSocketErrorDomain);
    EXPECT_EQ(own.recorder->disconnects[0]->code,
              static_cast<int64_t>(io::SocketErrorCode::TlsFailed))
        << own.recorder->disconnects[0]->localizedDescription;
    EXPECT_EQ(own.recorder->events,
              (std::vector<std::string>{"didChangeMyJID", "willConnect", "didDisconnect"}));
    EXPECT_TRUE(own.stream.isDisconnected());
    // The sign-in, token and all, never went out.
    if (c.served) {
      // Asked for only when the server speaks TLS, since a plain server has no handshake that
      // could fail.
      EXPECT_TRUE(server.waitForFailedHandshakes(1));
    }
    // The server counts whole frames it received, so an empty list shows that no sign-in reached
    // it.
    EXPECT_TRUE(server.frames().empty());
  }
}

TEST_F(ChatStreamTlsTest, SettingsAreReadFromTheEnvironmentAtCreation) {
  struct Case {
    const char* tls;  // nullptr: not set
    const char* caFile;
    bool usesTls;
  };
  // Unset, empty, "0" and "false" leave TLS off; "1", "TRUE", "on" and "yes" turn it on. The last
  // two rows also set the CA file, once to a path and once to an empty value, which reads the same
  // as not being set.
  const Case cases[] = {
      {nullptr, nullptr, false}, {"", nullptr, false},       {"0", nullptr, false},
      {"false", nullptr, false}, {"1", nullptr, true},       {"TRUE", nullptr, true},
      {"on", "/etc/zorvi/chat-ca.pem", true},                {"yes", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tls ? c.tls : "(unset)");
    if (c.tls) {
      setenv(ChatStream::kTlsVariable, c.tls, 1);
    } else {
      unsetenv(ChatStream::kTlsVariable);
    }
    if (c.caFile) {
      setenv(ChatStream::kTlsCaFileVariable, c.caFile, 1);
    } else {
      unsetenv(ChatStream::kTlsCaFileVariable);
    }
    // Created after the variables are set, because they are read in the constructor. Setting them
    // later would not change an existing stream.
    ChatStream stream;
    EXPECT_EQ(stream.usesTls(), c.usesTls);
    EXPECT_EQ(stream.tlsCaFile(), c.caFile ? c.caFile : "");
  }
  // The variables belong to the whole process. Left set, they would switch on TLS in streams that
  // later tests create.
  unsetenv(ChatStream::kTlsVariable);
  unsetenv(ChatStream::kTlsCaFileVariable);
}

}  // namespace chat_stream_test
