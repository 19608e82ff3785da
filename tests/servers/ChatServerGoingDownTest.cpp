// The chat stand-in goes down while its work thread is inside a round, as at the end of a run in
// which a client kept signing in again while the server was behind with its answers: what the
// round had taken still runs while the server goes, a sign-in among it that replaces another
// connection first running what that connection sent, and it is stored; nothing crashes.

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "support/RawChatClient.h"
#include "servers/StandInFixture.h"
#include "serving/AccountBook.h"
#include "serving/ChatWire.h"
#include "serving/MessageKeeper.h"
#include "serving/StandInChatServer.h"
#include "serving/WorkLanes.h"

namespace chat_server_going_down_test {

namespace {

using test::RawChatClient;
using namespace std::chrono_literals;

// Holds the thread that calls hold() until the gate opens.
class Gate {
 public:
  void hold() {
    std::unique_lock lock(mutex_);
    entered_ = true;
    changed_.notify_all();
    changed_.wait(lock, [&] { return open_; });
  }
  bool waitEntered() {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, 20s, [&] { return entered_; });
  }
  void open() {
    std::lock_guard lock(mutex_);
    open_ = true;
    changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool entered_ = false;
  bool open_ = false;
};

// Opens the gates when it goes.
class OpensWhenGone {
 public:
  OpensWhenGone(Gate& first, Gate& second) : first_(first), second_(second) {}
  ~OpensWhenGone() {
    first_.open();
    second_.open();
  }
  OpensWhenGone(const OpensWhenGone&) = delete;
  OpensWhenGone& operator=(const OpensWhenGone&) = delete;

 private:
  Gate& first_;
  Gate& second_;
};

// The messages sent ahead of the sign-in, the first of them held inside the round: with the
// sign-in and the close they make one turn of their connection, so the round takes them all.
constexpr int kMessagesBefore = static_cast<int>(serving::WorkLanes::kDefaultTasksPerTurn) - 2;

ChatMsg textTo(const std::string& id, const std::string& to) {
  ChatMsg message;
  message.msgId = id;
  message.from = "ignored@chat.zorvi";
  message.toUser = to + "@chat.zorvi";
  message.msgType = "normalchat";
  message.msgTime = "1781488800000";
  message.body = "还在吗";
  return message;
}

ChatLogin signInOf(const std::string& user, const std::string& token) {
  return ChatLogin{"chat.zorvi", user, token, "123456789101112", "", "", ""};
}

}  // namespace

class ChatServerGoingDownTest : public test::StandInTest {
 protected:
  std::unique_ptr<RawChatClient> signedIn(const std::string& user, const std::string& token) {
    auto client = std::make_unique<RawChatClient>(servers_->chat().port());
    const auto answer = client->signIn(user, token);
    EXPECT_TRUE(answer && answer->status == 0) << "sign-in of " << user;
    EXPECT_TRUE(test::pumpMainUntil([&] { return servers_->chat().isOnline(user); }));
    return client;
  }
};

TEST_F(ChatServerGoingDownTest, ASignInThatReplacesAConnectionStillRunsWhileTheServerGoes) {
  const std::string tokenA = servers_->accounts().issueToken("10001");
  const std::string tokenB = servers_->accounts().issueToken("10002");
  auto a = signedIn("10001", tokenA);
  // 夜雨's own connection, which a later sign-in replaces.
  auto b = signedIn("10002", tokenB);
  auto& chat = servers_->chat();

  // The first message relayed holds the work thread once its round is stored; the first one the
  // block list is asked about after that holds it inside its own round, until the server goes.
  Gate afterFirstRound;
  Gate insideTheRound;
  std::mutex mutex;
  int relayed = 0;
  bool roundHeld = false;
  chat.setRelayedHandler([&](const serving::StandInChatServer::Relayed&) {
    std::unique_lock lock(mutex);
    if (++relayed != 1) return;
    lock.unlock();
    afterFirstRound.hold();
  });
  chat.setBlockList([&](const std::string&, const std::string&) {
    {
      std::lock_guard lock(mutex);
      if (relayed == 0 || roundHeld) return false;
      roundHeld = true;
    }
    insideTheRound.hold();
    return false;
  });
  // The accounts let go of the chat server's handler of ended sessions as the server goes down,
  // just before its work thread is told to stop: the round held inside goes on from there (and
  // nothing stays held however the test ends).
  servers_->accounts().setSessionsEndedHandler(
      [opener = std::make_shared<OpensWhenGone>(afterFirstRound, insideTheRound)](const std::string&) {});

  a->send(encodeChatFrame(textTo("m0", "10002")));
  ASSERT_TRUE(afterFirstRound.waitEntered());
  // Meanwhile 晨风's connection sends more messages, signs in again as 夜雨 (whose own connection
  // it replaces) and breaks off: the frame server hands all of it on in order, then closes the
  // connection, so once it is seen closed everything waits for the next round.
  std::string bytes;
  for (int i = 1; i <= kMessagesBefore; ++i)
    bytes += encodeChatFrame(textTo("m" + std::to_string(i), "10002"));
  bytes += encodeChatFrame(signInOf("10002", tokenB));
  bytes += std::string(kChatFrameHeaderSize, '\0');
  a->send(bytes);
  a->setReadLimit(20s);
  while (a->next()) {
  }
  ASSERT_TRUE(a->closedByServer());
  afterFirstRound.open();
  ASSERT_TRUE(insideTheRound.waitEntered());

  servers_.reset();
  // What the round ran is stored: every message waits for 夜雨.
  start();
  EXPECT_EQ(servers_->keeper().keptCount("10002"), 1 + kMessagesBefore);
}

}  // namespace chat_server_going_down_test
