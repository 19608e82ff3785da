/*
 * Runs the fake chat server against a real socket client, in plain TCP and under TLS, to pin down
 * what the server records, sends, echoes and refuses. Bytes the client writes come back out of the
 * server as numbered frames; bytes the server sends pass through the client's decoder into its own
 * list of frames. Socket callbacks and the test thread share that list under one mutex, and tests
 * wait on a condition variable with a time limit instead of sleeping. A test connects first, then
 * waits for a count of frames before it looks at their contents.
 */
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/Queue.h"
#include "chat/transport/ChatFrame.h"
#include "chat/transport/ChatWireMessages.h"
#include "io/TcpSocket.h"
#include "support/FakeChatServer.h"
#include "support/TestCertificateAuthority.h"
#include "support/TestEnvironment.h"

namespace fake_chat_server_test {

namespace {

using namespace std::chrono_literals;
using Frame = test::FakeChatServer::Frame;

// The client side: a real socket whose reads are cut into frames.
class Client : public io::TcpSocketDelegate {
 public:
  explicit Client(test::FakeChatServer& server) : server_(server) {}
  // Members are destroyed in reverse order, so the mutex and the frames go before the socket;
  // detaching first keeps a late callback from reaching them.
  ~Client() override { socket_.setDelegate(nullptr, nullptr); }

  // A failed assertion here leaves only this helper, and the test goes on. Before connecting
  // again, wait for the disconnect, or the old `connected_` satisfies the wait at once.
  void connect() {
    startConnect();
    ASSERT_TRUE(waitForConnect());
  }
  void startConnect() {
    ASSERT_EQ(socket_.connect(server_.host(), server_.port(), 1.0), std::nullopt);
  }
  bool waitForConnect(std::chrono::milliseconds limit = 2s) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, limit, [&] { return connected_; });
  }
  void useTls(const std::string& caFile) { socket_.setTls(io::TlsSettings{caFile}); }
  void write(std::string bytes) { socket_.write(std::move(bytes)); }

  // Counts frames since the client was made, across reconnects: after one echo, the next frame is
  // awaited with 2, not 1.
  bool waitForFrames(size_t count, std::chrono::milliseconds limit = 2s) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, limit, [&] { return frames_.size() >= count; });
  }
  // Also true for a client that never connected, so it proves a close only after a successful
  // connect.
  bool waitForDisconnect() {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, 2s, [&] { return !connected_; });
  }
  std::vector<ChatFrame> frames() {
    std::lock_guard lock(mutex_);
    return frames_;
  }

  void didConnect(const std::string&, uint16_t) override {
    update([&] { connected_ = true; });
  }
  // One read may hold part of a frame or several; the decoder keeps the rest for the next read.
  void didRead(const std::string& bytes) override {
    update([&] {
      decoder_.append(bytes);
      while (auto frame = decoder_.next()) frames_.push_back(std::move(*frame));
    });
  }
  void didDisconnect(const std::optional<io::SocketError>&) override {
    update([&] {
      connected_ = false;
      // Half a frame left from the old connection would otherwise be read as the start of the next
      // one's bytes.
      decoder_.reset();
    });
  }

 private:
  template <class Change>
  void update(Change change) {
    std::lock_guard lock(mutex_);
    change();
    changed_.notify_all();
  }

  test::FakeChatServer& server_;
  // Declared before the socket, which takes its pointer on construction and must be gone before
  // the queue is.
  std::shared_ptr<base::Queue> queue_ = base::Queue::createSerial("client");
  io::TcpSocket socket_{this, queue_.get()};
  std::mutex mutex_;
  std::condition_variable changed_;
  ChatFrameDecoder decoder_;
  std::vector<ChatFrame> frames_;
  bool connected_ = false;
};

class FakeChatServerTest : public ::testing::Test {
 protected:
  test::FakeChatServer server_;
  Client client_{server_};

  const ChatLogin login_{"chat.zorvi", "1001", "token", "123456789101112", "", "", ""};
  const ChatHeart heart_{"ping-1"};
};

TEST_F(FakeChatServerTest, RecordsFramesHoweverTheyArriveAndEchoesHeartbeats) {
  client_.connect();
  const std::string loginFrame = encodeChatFrame(login_);
  // The login goes out in three pieces, the message and heartbeat together in one: four writes
  // must give exactly three frames, all on connection 1.
  client_.write(loginFrame.substr(0, 4));
  client_.write(loginFrame.substr(4, 9));
  client_.write(loginFrame.substr(13));
  ChatMsg msg;
  msg.msgId = "m1";
  msg.body = "你好";
  client_.write(encodeChatFrame(msg) + encodeChatFrame(heart_));

  ASSERT_TRUE(server_.waitForFrames(3));
  EXPECT_EQ(server_.frames(), (std::vector<Frame>{{1, encodeChatBody(login_), 1},
                                                  {3, encodeChatBody(msg), 1},
                                                  {4, encodeChatBody(heart_), 1}}));
  ASSERT_TRUE(client_.waitForFrames(1));
  // Only the heartbeat comes back; the login and the message get no answer.
  EXPECT_EQ(client_.frames(), (std::vector<ChatFrame>{{4, encodeChatBody(heart_)}}));
}

TEST_F(FakeChatServerTest, SendsFramesDropsTheConnectionAndNumbersTheNextOne) {
  client_.connect();
  ASSERT_TRUE(server_.waitForConnection(1));
  ChatOfflineMsg answer;
  answer.jid = "1001@chat.zorvi/123456789101112";
  server_.sendFrame(2, encodeChatBody(answer));
  // Type 9 reaches the client undecoded, since the frame decoder hands over type and body as they
  // are.
  server_.sendBytes(encodeChatFrame(9, "unknown"));
  ASSERT_TRUE(client_.waitForFrames(2));
  EXPECT_EQ(decodeChatOfflineMsg(client_.frames()[0].body), answer);
  EXPECT_EQ(client_.frames()[1].type, 9);

  server_.dropConnection();
  EXPECT_TRUE(client_.waitForDisconnect());
  // Waiting for the server's side too means the connected check further down speaks of the second
  // connection, not a leftover of the first.
  EXPECT_TRUE(server_.waitForClientGone());

  client_.connect();
  ASSERT_TRUE(server_.waitForConnection(2));
  EXPECT_TRUE(server_.isClientConnected());
  client_.write(encodeChatFrame(heart_));
  ASSERT_TRUE(server_.waitForFrames(1));
  EXPECT_EQ(server_.frames()[0].connection, 2);
}

TEST_F(FakeChatServerTest, StalledItNeitherRecordsNorAnswersUntilResumed) {
  client_.connect();
  ASSERT_TRUE(server_.waitForConnection(1));
  server_.stall();
  client_.write(encodeChatFrame(heart_));
  EXPECT_FALSE(server_.waitForFrames(1, 100ms));
  // A short wait is enough, as the server has just spent 100 ms without recording the heartbeat it
  // would echo.
  EXPECT_FALSE(client_.waitForFrames(1, 10ms));

  server_.resume();
  ASSERT_TRUE(server_.waitForFrames(1));
  EXPECT_TRUE(client_.waitForFrames(1));

  server_.setAnswersHeartbeats(false);
  // The server's count rising to 2 shows the heartbeat arrived, so the client's count staying at 1
  // means it was left unanswered, not lost.
  client_.write(encodeChatFrame(ChatHeart{"ping-2"}));
  ASSERT_TRUE(server_.waitForFrames(2));
  EXPECT_FALSE(client_.waitForFrames(2, 100ms));
}

TEST_F(FakeChatServerTest, ABrokenHeaderClosesTheConnection) {
  client_.connect();
  // A valid heartbeat precedes the header with length -1: the first is still recorded, the second
  // ends the connection, leaving one frame.
  client_.write(encodeChatFrame(heart_) + encodeChatFrameHeader({3, -1}));
  EXPECT_TRUE(client_.waitForDisconnect());
  EXPECT_TRUE(server_.sawBrokenHeader());
  EXPECT_EQ(server_.frames().size(), 1u);
}

}  // namespace

namespace {

// The members build on each other in this order: folder, authority, certificate issued by it,
// server loading the issued files.
class FakeChatServerTlsTest : public ::testing::Test {
 protected:
  void TearDown() override { std::filesystem::remove_all(folder_); }

  const std::filesystem::path folder_ = test::temporaryHome() / "tls-fake-chat";
  test::TestCertificateAuthority authority_{"fake-chat", folder_};
  const test::TestCertificateAuthority::Issued issued_ =
      authority_.issue("server", {"localhost"}, {"127.0.0.1"});
  test::FakeChatServer server_{test::FakeChatServer::Tls{issued_.chainFile, issued_.keyFile}};
};

TEST_F(FakeChatServerTlsTest, SpeaksFramesInsideTheSessionOnceResumed) {
  // Stalled, it does not even finish the handshake of a new connection.
  server_.stall();
  Client client(server_);
  client.useTls(authority_.certificateFile());
  // Plain `connect` would wait for a handshake the stalled server does not finish, and fail; the
  // server counts the connection before that handshake.
  client.startConnect();
  ASSERT_TRUE(server_.waitForConnection(1));
  EXPECT_FALSE(client.waitForConnect(100ms));
  server_.resume();
  ASSERT_TRUE(client.waitForConnect());

  const ChatHeart heart{"sealed-ping"};
  const std::string frame = encodeChatFrame(heart);
  client.write(frame.substr(0, 7));
  client.write(frame.substr(7));
  ASSERT_TRUE(server_.waitForFrames(1));
  EXPECT_EQ(server_.frames(), (std::vector<Frame>{{4, encodeChatBody(heart), 1}}));
  ASSERT_TRUE(client.waitForFrames(1));
  EXPECT_EQ(client.frames(), (std::vector<ChatFrame>{{4, encodeChatBody(heart)}}));
  server_.sendFrame(9, "to the client");
  ASSERT_TRUE(client.waitForFrames(2));
  EXPECT_EQ(client.frames()[1], (ChatFrame{9, "to the client"}));
  EXPECT_EQ(server_.failedHandshakes(), 0);
}

TEST_F(FakeChatServerTlsTest, AClientWithoutTlsIsTurnedAwayUnread) {
  Client client(server_);
  // This succeeds because without TLS the client is connected as soon as TCP is; the refusal comes
  // once the server reads a login where a handshake should begin, so it counts as a failed
  // handshake, not a broken header.
  client.connect();
  client.write(encodeChatFrame(ChatLogin{"chat.zorvi", "1001", "token", "123456789101112", "",
                                         "", ""}));
  ASSERT_TRUE(server_.waitForFailedHandshakes(1));
  EXPECT_TRUE(client.waitForDisconnect());
  EXPECT_TRUE(server_.frames().empty());
  EXPECT_FALSE(server_.sawBrokenHeader());
}

}  // namespace

}  // namespace fake_chat_server_test
