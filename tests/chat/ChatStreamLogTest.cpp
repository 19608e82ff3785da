// What the log shows of chat traffic: the real stream reading real frames from the fake chat
// server. By default no message content reaches the log; at debug level raw reads and payloads
// do, as escaped text that cannot break or forge a line.

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "base/Log.h"
#include "base/Queue.h"
#include "base/RunLoop.h"
#include "base/UserDefaults.h"
#include "chat/transport/ChatFrame.h"
#include "chat/transport/ChatStream.h"
#include "chat/transport/ChatWireMessages.h"
#include "support/FakeChatServer.h"
#include "support/LoopbackHttpServer.h"

namespace chat_stream_log_test {

namespace {

using namespace std::chrono_literals;

constexpr char kUserId[] = "10086";
constexpr char kToken[] = "tok-9f8e7d6c5b4a";
constexpr char kDomain[] = "zorvi.chat";

bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 2000ms) {
  return test::pumpMainUntil(
      [&] {
        base::drainAllLoops();
        return done();
      },
      limit);
}

class Counter : public ChatStreamDelegate {
 public:
  int authenticated = 0;
  int received = 0;
  void xmppStreamDidAuthenticate(ChatStream&) override { ++authenticated; }
  void xmppStreamDidReceiveMessage(ChatStream&, const MessageStanza&) override { ++received; }
};

// Whether the text holds a control byte other than the line feeds that end its lines.
bool hasControlByte(const std::string& text) {
  for (char c : text) {
    if ((static_cast<unsigned char>(c) < 0x20 && c != '\n') || c == 0x7F) return true;
  }
  return false;
}

class ChatStreamLog : public ::testing::Test {
 protected:
  void SetUp() override {
    base::UserDefaults::standard().setString("MyUserId", kUserId);
    base::UserDefaults::standard().setString("MyToken", kToken);
    stream_.addDelegate(counter_, &base::Queue::main());
    stream_.setHostName(server_.host());
    stream_.setHostPort(server_.port());
    stream_.setMyJID(*Jid::parse(std::string(kUserId) + "@" + kDomain));
    base::log::setCapture(true);
    base::log::takeCaptured();
  }

  void TearDown() override {
    stream_.disconnect();
    base::drainAllLoops();
    base::log::setLevel(level_);
    base::log::setCapture(false);
    base::log::takeCaptured();
    base::UserDefaults::standard().removeObjectForKey("MyUserId");
    base::UserDefaults::standard().removeObjectForKey("MyToken");
  }

  void signIn() {
    ChatStreamError error;
    ASSERT_TRUE(stream_.connectWithTimeout(-1, &error)) << error.localizedDescription;
    ASSERT_TRUE(server_.waitForFrames(1));
    ChatOfflineMsg answer;
    answer.status = 0;
    answer.jid = std::string(kUserId) + "@" + kDomain + "/server-7";
    server_.sendFrame(2, encodeChatBody(answer));
    ASSERT_TRUE(waitUntil([&] { return counter_->authenticated > 0; }));
  }

  // A private message whose texts also try to forge a log line and carry control bytes.
  void receivePrivateMessage(const std::string& id) {
    ChatMsg msg;
    msg.msgId = id;
    msg.from = "20001@zorvi.chat";
    msg.toUser = "10086@zorvi.chat";
    msg.msgType = "normalchat";
    msg.msgTime = "1781488800000";
    msg.body = "私密的话 body-secret-41\n[error] forged body\x01\x1B[2J";
    msg.payload =
        "{\"type\":\"img\",\"text\":\"payload-secret-42\n[error] forged payload\x02\x7F\"}";
    const int before = counter_->received;
    server_.sendBytes(encodeChatFrame(msg));
    ASSERT_TRUE(waitUntil([&] { return counter_->received > before; }));
  }

  const base::log::Level level_ = base::log::level();
  test::FakeChatServer server_;
  std::shared_ptr<Counter> counter_ = std::make_shared<Counter>();
  ChatStream stream_;
};

TEST_F(ChatStreamLog, TheDefaultLevelKeepsMessagesOutOfTheLog) {
  base::log::setLevel(base::log::levelNamed(""));  // what an unset ZORVI_LOG gives
  signIn();
  receivePrivateMessage("m-1");
  const std::string log = base::log::takeCaptured();
  EXPECT_FALSE(log.empty());  // the stream's own lines are there
  for (const char* secret : {"body-secret-41", "payload-secret-42", "私密的话", "forged", kToken})
    EXPECT_EQ(log.find(secret), std::string::npos) << secret << " in " << log;
  EXPECT_FALSE(hasControlByte(log)) << log;
}

TEST_F(ChatStreamLog, DebugLevelShowsReadsAndPayloadsAsEscapedText) {
  base::log::setLevel(base::log::Level::Debug);
  signIn();
  receivePrivateMessage("m-2");
  const std::string log = base::log::takeCaptured();
  EXPECT_NE(log.find(R"(payload-secret-42\n[error] forged payload\x02\x7F)"), std::string::npos)
      << log;
  // The raw read: binary frame header bytes and the body, escaped.
  EXPECT_NE(log.find(R"(body-secret-41\n[error] forged body\x01\x1B[2J)"), std::string::npos)
      << log;
  EXPECT_NE(log.find(R"(\x00)"), std::string::npos) << log;
  EXPECT_FALSE(hasControlByte(log)) << log;
  // No line begins with what a peer wrote.
  EXPECT_EQ(log.find("\n[error] forged"), std::string::npos) << log;
  EXPECT_NE(log.rfind("[error] forged", 0), 0u);
  EXPECT_EQ(log.find(kToken), std::string::npos) << log;
}

// A read that holds several messages (a backlog) writes one line for them at the default level;
// the line of each message and of each frame's size come at debug only.
TEST_F(ChatStreamLog, AReadOfMessagesIsOneLineAtTheDefaultLevel) {
  struct Case {
    const char* name;
    base::log::Level level;
    size_t perMessageLines;  // "detailMsgMessageId" lines, one per message when shown
    size_t sizeLines;        // "b_size" lines, one per read when shown
  };
  const Case cases[] = {
      {"the default level", base::log::levelNamed(""), 0, 0},
      {"debug", base::log::Level::Debug, 3, 1},
  };
  signIn();
  int sent = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    base::log::setLevel(c.level);
    base::log::takeCaptured();
    std::string bytes;
    for (int i = 0; i < 3; ++i) {
      ChatMsg msg;
      msg.msgId = "batch-" + std::to_string(++sent);
      msg.from = "20001@zorvi.chat";
      msg.toUser = "10086@zorvi.chat";
      msg.msgType = "normalchat";
      msg.msgTime = "1781488800000";
      msg.body = "hi";
      bytes += encodeChatFrame(msg);
    }
    const int before = counter_->received;
    server_.sendBytes(bytes);
    ASSERT_TRUE(waitUntil([&] { return counter_->received >= before + 3; }));
    const std::string log = base::log::takeCaptured();
    const auto count = [&log](const std::string& text) {
      size_t n = 0;
      for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
      return n;
    };
    EXPECT_EQ(count("chat stream: 3 message(s) received"), 1u) << log;
    EXPECT_EQ(count("detailMsgMessageId --->>"), c.perMessageLines) << log;
    EXPECT_EQ(count("b_size --->>"), c.sizeLines) << log;
  }
}

}  // namespace

}  // namespace chat_stream_log_test
