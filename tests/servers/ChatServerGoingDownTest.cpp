// The chat stand-in goes down while its work thread is inside a round, as at the end of a run in
// which a client kept signing in again while the server was behind with its answers: what the
// round had taken still runs while the server goes, a sign-in among it that replaces another
// connection first running what that connection sent, and it is stored; the work a sign-in sets
// going in the other stand-ins after its round (the day's visit to the user's groups, the
// welcome, the day's news) finds them still there; nothing crashes.

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "support/RawChatClient.h"
#include "servers/StandInFixture.h"
#include "serving/AccountBook.h"
#include "serving/ChatWire.h"
#include "serving/MessageKeeper.h"
#include "serving/ServingStore.h"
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

  // The first message 晨风's connection relays to 夜雨 holds the work thread once its round is
  // stored. Meanwhile the connection sends `more` and breaks off: the frame server hands all of
  // it on in order, then closes the connection, so once it is seen closed everything waits for
  // the next round. That round is held at its first block-list question until the servers go
  // down: the accounts let go of the chat server's handler of ended sessions as it goes, just
  // before its work thread is told to stop, and the round goes on from there (nothing stays
  // held however the test ends). True once the round is held.
  bool holdTheNextRoundUntilTheServersGo(RawChatClient& a, const std::string& more) {
    auto& chat = servers_->chat();
    chat.setRelayedHandler([this](const serving::StandInChatServer::Relayed&) {
      std::unique_lock lock(handlersMutex_);
      if (++relayed_ != 1) return;
      lock.unlock();
      afterFirstRound_.hold();
    });
    chat.setBlockList([this](const std::string&, const std::string&) {
      {
        std::lock_guard lock(handlersMutex_);
        if (relayed_ == 0 || roundHeld_) return false;
        roundHeld_ = true;
      }
      insideTheRound_.hold();
      return false;
    });
    servers_->accounts().setSessionsEndedHandler(
        [opener = std::make_shared<OpensWhenGone>(afterFirstRound_, insideTheRound_)](const std::string&) {});

    a.send(encodeChatFrame(textTo("m0", "10002")));
    if (!afterFirstRound_.waitEntered()) return false;
    a.send(more + std::string(kChatFrameHeaderSize, '\0'));
    a.setReadLimit(20s);
    while (a.next()) {
    }
    if (!a.closedByServer()) return false;
    afterFirstRound_.open();
    return insideTheRound_.waitEntered();
  }

  // The messages sent ahead of the sign-in in the held round.
  static std::string messagesTo(const std::string& to, int count) {
    std::string bytes;
    for (int i = 1; i <= count; ++i) bytes += encodeChatFrame(textTo("m" + std::to_string(i), to));
    return bytes;
  }

  std::string text(const std::string& sql, const std::vector<base::Json>& values) {
    std::string result;
    servers_->store().read([&](serving::ServingStore::Work& work) { result = work.text(sql, values); });
    return result;
  }

 private:
  Gate afterFirstRound_;
  Gate insideTheRound_;
  std::mutex handlersMutex_;
  int relayed_ = 0;
  bool roundHeld_ = false;
};

TEST_F(ChatServerGoingDownTest, ASignInThatReplacesAConnectionStillRunsWhileTheServerGoes) {
  const std::string tokenA = servers_->accounts().issueToken("10001");
  const std::string tokenB = servers_->accounts().issueToken("10002");
  auto a = signedIn("10001", tokenA);
  // 夜雨's own connection, which a later sign-in replaces.
  auto b = signedIn("10002", tokenB);
  // 晨风's connection sends more messages and signs in again as 夜雨.
  ASSERT_TRUE(holdTheNextRoundUntilTheServersGo(
      *a, messagesTo("10002", kMessagesBefore) + encodeChatFrame(signInOf("10002", tokenB))));

  servers_.reset();
  // What the round ran is stored: every message waits for 夜雨.
  start();
  EXPECT_EQ(servers_->keeper().keptCount("10002"), 1 + kMessagesBefore);
}

// With the demo world the stand-ins act on every sign-in once its round is stored: 夜雨's first
// of the day, taken by the held round, counts her visit to each of her groups as they go down.
TEST_F(ChatServerGoingDownTest, TheWorkASignInSetsGoingFindsTheStandInsStillThere) {
  restart(true);
  const std::string visits = "SELECT COUNT(*) FROM group_day_visits WHERE user_id = ?";
  ASSERT_EQ(text(visits, {"10002"}), "0");
  ASSERT_NE(text("SELECT COUNT(*) FROM group_members WHERE user_id = ?", {"10002"}), "0");
  auto a = signedIn("10001", servers_->accounts().issueToken("10001"));
  ASSERT_TRUE(holdTheNextRoundUntilTheServersGo(
      *a, messagesTo("10002", 1) + encodeChatFrame(signInOf("10002", servers_->accounts().issueToken("10002")))));

  servers_.reset();
  start(true);
  EXPECT_NE(text(visits, {"10002"}), "0");
}

}  // namespace chat_server_going_down_test
