// The heartbeat module on its own queue, attached to a real stream signed in to the fake chat
// server; its intervals run on the virtual clock.

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "base/Clock.h"
#include "base/Queue.h"
#include "base/RunLoop.h"
#include "base/UserDefaults.h"
#include "chat/transport/AutoPingModule.h"
#include "chat/transport/ChatFrame.h"
#include "chat/transport/ChatStream.h"
#include "chat/transport/ChatWireMessages.h"
#include "support/FakeChatServer.h"
#include "support/TestEnvironment.h"

namespace auto_ping_module_test {

namespace {

using namespace std::chrono_literals;

// Polls without running the main queue (real time, for the socket I/O only).
bool waitWithoutMainQueue(const std::function<bool()>& done) {
  const auto end = std::chrono::steady_clock::now() + 5s;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(2ms);
  }
  return true;
}

// Called on the main queue.
class PingEvents : public AutoPingModuleDelegate {
 public:
  int sent = 0;
  int pongs = 0;
  int timeouts = 0;
  void xmppAutoPingDidSendPing(AutoPingModule&) override { ++sent; }
  void xmppAutoPingDidReceivePong(AutoPingModule&) override { ++pongs; }
  void xmppAutoPingDidTimeout(AutoPingModule&) override { ++timeouts; }
};

class AutoPingModuleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    base::UserDefaults::standard().setString("MyUserId", "10086");
    base::UserDefaults::standard().setString("MyToken", "tok-1a2b3c4d5e");
    module_->activate(stream_);
    module_->setPingInterval(30);
    module_->setPingTimeout(5);
    module_->addDelegate(&events_, &base::Queue::main());
    stream_.setHostName(server_.host());
    stream_.setHostPort(server_.port());
    stream_.setMyJID(*Jid::parse("10086@zorvi.chat"));
  }

  void TearDown() override {
    module_->removeDelegate(&events_);
    stream_.disconnect();
    base::drainAllLoops();
    base::UserDefaults::standard().removeObjectForKey("MyUserId");
    base::UserDefaults::standard().removeObjectForKey("MyToken");
  }

  // Connects, answers the sign-in, and gives the time the module heard that answer.
  void signIn(double& heardAt) {
    ASSERT_TRUE(stream_.connectWithTimeout(-1));
    ASSERT_TRUE(server_.waitForFrames(1));
    ChatOfflineMsg answer;
    answer.jid = "10086@zorvi.chat/s";
    server_.sendFrame(2, encodeChatBody(answer));
    ASSERT_TRUE(waitWithoutMainQueue([&] { return module_->lastReceiveTime().has_value(); }));
    heardAt = *module_->lastReceiveTime();
  }

  size_t heartbeats() const {
    size_t count = 0;
    for (const auto& frame : server_.frames()) count += frame.type == 4 ? 1 : 0;
    return count;
  }

  test::FakeChatServer server_;
  ChatStream stream_;
  std::shared_ptr<AutoPingModule> module_ = std::make_shared<AutoPingModule>();
  PingEvents events_;
};

TEST_F(AutoPingModuleTest, PingsAfterSilenceOnItsOwnQueueAndReportsAMissingAnswer) {
  EXPECT_NE(&module_->moduleQueue(), &base::Queue::main());
  EXPECT_NE(&module_->moduleQueue(), &stream_.xmppQueue());

  double signedInAt = 0;
  ASSERT_NO_FATAL_FAILURE(signIn(signedInAt));

  test::clock().advance(29.9);
  EXPECT_EQ(heartbeats(), 0u);
  test::clock().advance(0.2);
  ASSERT_TRUE(server_.waitForFrames(2));
  EXPECT_EQ(heartbeats(), 1u);
  // The echo is taken on the module's queue even while the main thread is busy elsewhere.
  ASSERT_TRUE(waitWithoutMainQueue([&] { return *module_->lastReceiveTime() > signedInAt; }));
  base::drainAllLoops();
  EXPECT_EQ(events_.sent, 1);
  EXPECT_EQ(events_.pongs, 1);

  // A server that stops answering: one more ping 30 s after the echo, then 5 s later the
  // time-out. (The echo may have come before or after the clock stopped; time counts from it.)
  server_.setAnswersHeartbeats(false);
  const double heardAt = *module_->lastReceiveTime();
  test::clock().advance(heardAt + 30 - base::now() - 0.1);
  EXPECT_EQ(heartbeats(), 1u);
  test::clock().advance(0.2);
  ASSERT_TRUE(server_.waitForFrames(3));
  EXPECT_EQ(heartbeats(), 2u);
  test::clock().advance(4.8);
  EXPECT_EQ(events_.timeouts, 0);
  test::clock().advance(0.2);
  EXPECT_EQ(events_.timeouts, 1);
  EXPECT_EQ(events_.pongs, 1);
}

TEST_F(AutoPingModuleTest, AMessageReceivedCountsAsASignOfLifeAndMovesTheNextPingOn) {
  double signedInAt = 0;
  ASSERT_NO_FATAL_FAILURE(signIn(signedInAt));

  // A message 20 s after the sign-in: the next ping is due 30 s after it, not after the sign-in.
  test::clock().advance(20);
  ChatMsg message;
  message.msgId = "m-1";
  message.from = "20001@zorvi.chat";
  message.toUser = "10086@zorvi.chat";
  message.msgType = "normalchat";
  message.body = "hi";
  server_.sendBytes(encodeChatFrame(message));
  ASSERT_TRUE(waitWithoutMainQueue([&] { return *module_->lastReceiveTime() > signedInAt; }));
  EXPECT_EQ(*module_->lastReceiveTime(), signedInAt + 20);
  test::clock().advance(29.9);
  EXPECT_EQ(heartbeats(), 0u);
  EXPECT_EQ(events_.sent, 0);
  test::clock().advance(0.2);
  ASSERT_TRUE(server_.waitForFrames(2));
  EXPECT_EQ(heartbeats(), 1u);
}

}  // namespace

}  // namespace auto_ping_module_test
