#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "base/Clock.h"
#include "base/Queue.h"
#include "io/TcpSocket.h"
#include "support/TestEnvironment.h"

namespace tcp_socket_test {

namespace {

using namespace std::chrono_literals;

// Real sockets need real waits: every wait below ends as soon as its condition holds and gives up
// after this bound.
constexpr auto kWaitLimit = 2s;

// Never returns a negative number, because poll() takes one as a wait without end. Once the
// deadline has passed the result is 0, which makes poll() look once and return.
int remainingMs(std::chrono::steady_clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      deadline - std::chrono::steady_clock::now());
  return left.count() < 0 ? 0 : static_cast<int>(left.count());
}

// A plain blocking listener on 127.0.0.1 with bounded waits, standing in for the peer.
class LoopbackServer {
 public:
  // Port 0 is bound, so the kernel picks a free one. The socket already listens when the
  // constructor returns, so a client can connect before accept() is called.
  explicit LoopbackServer(int backlog = 8) {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(listener_, backlog);
    // getsockname() replaces the address with the one actually bound, which is the only way to
    // learn the chosen port.
    socklen_t length = sizeof address;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
  }
  // Once the listener is closed its port refuses connections, which ConnectFailures relies on.
  ~LoopbackServer() {
    closeClient();
    ::close(listener_);
  }

  uint16_t port() const { return port_; }

  // Polls first, so that the blocking ::accept() is entered only when a connection is waiting. The
  // new descriptor replaces client_, so an earlier client has to be closed with closeClient()
  // before a second accept().
  bool accept() {
    pollfd ready{listener_, POLLIN, 0};
    if (::poll(&ready, 1, static_cast<int>(std::chrono::milliseconds(kWaitLimit).count())) != 1)
      return false;
    client_ = ::accept(listener_, nullptr, nullptr);
    return client_ >= 0;
  }

  // Reads until `count` bytes have come, the client closes, or the wait ends.
  std::string read(size_t count) {
    std::string got;
    // One deadline covers the whole call, so a peer sending a few bytes at a time cannot stretch
    // the wait.
    const auto deadline = std::chrono::steady_clock::now() + kWaitLimit;
    char buffer[65536];
    while (got.size() < count) {
      pollfd ready{client_, POLLIN, 0};
      if (::poll(&ready, 1, remainingMs(deadline)) != 1) break;
      // Takes whatever is there, up to the buffer's size, so the result can be longer than the
      // count asked for.
      const ssize_t n = ::recv(client_, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      got.append(buffer, static_cast<size_t>(n));
    }
    return got;
  }

  // Whether the client closed the connection (bytes still in flight are skipped).
  bool sawClose() {
    const auto deadline = std::chrono::steady_clock::now() + kWaitLimit;
    char buffer[65536];
    for (;;) {
      pollfd ready{client_, POLLIN, 0};
      if (::poll(&ready, 1, remainingMs(deadline)) != 1) return false;
      const ssize_t n = ::recv(client_, buffer, sizeof buffer, 0);
      if (n == 0) return true;
      // A reset also means that the client has closed. It comes instead of an orderly end when
      // bytes reach a socket that is already gone.
      if (n < 0) return errno == ECONNRESET;
    }
  }

  // Some tests send after the client has closed. Without MSG_NOSIGNAL such a send could raise
  // SIGPIPE and end the whole test process.
  void send(const std::string& bytes) { ::send(client_, bytes.data(), bytes.size(), MSG_NOSIGNAL); }

  // Setting client_ back to -1 lets this be called again, by the destructor too, without closing a
  // descriptor number that may by then belong to something else.
  void closeClient() {
    if (client_ >= 0) ::close(client_);
    client_ = -1;
  }

 private:
  int listener_ = -1;
  int client_ = -1;
  uint16_t port_ = 0;
};

// Records the callbacks, and checks that each runs on the delegate's queue.
class Recorder : public io::TcpSocketDelegate {
 public:
  explicit Recorder(base::Queue& queue) : queue_(queue) {}

  void didConnect(const std::string& host, uint16_t port) override {
    add("connect " + host + ":" + std::to_string(port));
  }
  // Bytes are joined together and not listed as events, because TCP does not keep the borders
  // between sends. This keeps the number of events exact however the bytes were split.
  void didRead(const std::string& bytes) override {
    std::lock_guard lock(mutex_);
    read_ += bytes;
    // Once false this stays false, so a single callback off the queue is still seen at the end.
    onQueue_ = onQueue_ && queue_.isCurrent();
    changed_.notify_all();
  }
  void didWrite(int64_t tag) override { add("write " + std::to_string(tag)); }
  bool hearsWrites() const override { return hearsWrites_; }
  void setHearsWrites(bool hears) { hearsWrites_ = hears; }
  // The error, the event and the count change under one lock, so a test woken by any of them sees
  // all three. No error means that this side closed the connection, and the event is then plain
  // "disconnect".
  void didDisconnect(const std::optional<io::SocketError>& error) override {
    std::lock_guard lock(mutex_);
    error_ = error;
    events_.push_back(error ? "disconnect " + error->text : "disconnect");
    onQueue_ = onQueue_ && queue_.isCurrent();
    ++disconnects_;
    changed_.notify_all();
  }

  // Until the event has been seen `times` times.
  bool waitForEvent(const std::string& event, long times = 1) {
    return waitUntil([&] { return std::count(events_.begin(), events_.end(), event) >= times; });
  }
  bool waitForRead(size_t count) {
    return waitUntil([&] { return read_.size() >= count; });
  }
  bool waitForDisconnect() {
    return waitUntil([&] { return disconnects_ > 0; });
  }

  std::vector<std::string> events() const {
    std::lock_guard lock(mutex_);
    return events_;
  }
  std::string read() const {
    std::lock_guard lock(mutex_);
    return read_;
  }
  std::optional<io::SocketError> error() const {
    std::lock_guard lock(mutex_);
    return error_;
  }
  int disconnects() const {
    std::lock_guard lock(mutex_);
    return disconnects_;
  }
  bool allOnQueue() const {
    std::lock_guard lock(mutex_);
    return onQueue_;
  }

 private:
  void add(std::string event) {
    std::lock_guard lock(mutex_);
    events_.push_back(std::move(event));
    onQueue_ = onQueue_ && queue_.isCurrent();
    changed_.notify_all();
  }
  // The predicate runs with mutex_ held, so it must read the fields directly: calling a getter
  // such as events() would lock the same mutex twice. It is tested before any waiting, so
  // something that has already happened returns at once, and at the time limit its last answer is
  // the result.
  template <class Predicate>
  bool waitUntil(Predicate done) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, kWaitLimit, done);
  }

  base::Queue& queue_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> events_;
  std::string read_;
  std::optional<io::SocketError> error_;
  int disconnects_ = 0;
  bool onQueue_ = true;
  // Read without taking mutex_, hence atomic.
  std::atomic<bool> hearsWrites_ = true;
};

class TcpSocketTest : public ::testing::Test {
 protected:
  // The order of the members matters: they are destroyed in reverse, so the socket goes before the
  // recorder and the queue it was given pointers to.
  std::shared_ptr<base::Queue> queue_ = base::Queue::createSerial("socket");
  Recorder recorder_{*queue_};
  io::TcpSocket socket_{&recorder_, queue_.get()};
  LoopbackServer server_;
  // A second connection to the same port produces the same event text, so connectToServer() waits
  // for the next occurrence and not for the first, which is already there.
  long connects_ = 0;

  void connectToServer() {
    // No error here means only that the attempt has begun. Success is known when the connect event
    // arrives.
    ASSERT_EQ(socket_.connect("127.0.0.1", server_.port(), 1.0), std::nullopt);
    ASSERT_TRUE(server_.accept());
    ASSERT_TRUE(
        recorder_.waitForEvent("connect 127.0.0.1:" + std::to_string(server_.port()), ++connects_));
    EXPECT_TRUE(socket_.isConnected());
  }

  // The delegate is detached first, and the empty task then waits for callbacks already on the
  // queue, so none of them runs into a recorder that is being destroyed.
  void TearDown() override {
    socket_.setDelegate(nullptr, nullptr);
    queue_->sync([] {});
  }
};

TEST_F(TcpSocketTest, ConnectsWritesReadsAndDisconnectsOnItsQueue) {
  connectToServer();
  socket_.write("hello", 7);
  EXPECT_EQ(server_.read(5), "hello");
  EXPECT_TRUE(recorder_.waitForEvent("write 7"));

  server_.send("world");
  ASSERT_TRUE(recorder_.waitForRead(5));
  EXPECT_EQ(recorder_.read(), "world");

  // The state changes before disconnect() returns, while the report follows on the queue.
  socket_.disconnect();
  EXPECT_TRUE(socket_.isDisconnected());
  // The report was queued before disconnect() returned, so a task queued now runs after it.
  queue_->sync([] {});
  EXPECT_EQ(recorder_.events().back(), "disconnect");
  EXPECT_TRUE(server_.sawClose());
  socket_.disconnect();  // already disconnected: silent
  queue_->sync([] {});
  EXPECT_EQ(recorder_.disconnects(), 1);
  EXPECT_TRUE(recorder_.allOnQueue());

  // The same socket connects again.
  server_.closeClient();
  connectToServer();
  socket_.write("again");
  EXPECT_EQ(server_.read(5), "again");
}

TEST_F(TcpSocketTest, WritesGoOutWholeAndInOrder) {
  connectToServer();
  std::string expected;
  // The chunks differ in number, length and letter, so a lost, repeated or swapped one shows.
  // Chunk 100 is "100:", then 2 * 13 = 26 times 'w' and ";", 31 bytes before the large part is
  // added. Every seventh chunk, from 0 on, has no letters at all.
  for (int i = 0; i < 200; ++i) {
    std::string chunk =
        std::to_string(i) + ":" + std::string(static_cast<size_t>(i % 7) * 13, 'a' + i % 26) + ";";
    if (i == 100) chunk += std::string(1 << 20, 'L');  // a large frame in the middle
    expected += chunk;
    socket_.write(std::move(chunk), i);
  }
  // Compared inside EXPECT_TRUE, so that a failure does not print more than a megabyte of text.
  EXPECT_TRUE(server_.read(expected.size()) == expected);
  ASSERT_TRUE(recorder_.waitForEvent("write 199"));
  const auto events = recorder_.events();
  // One connect event and 200 writes, which is why write i is found at index i + 1.
  ASSERT_EQ(events.size(), 201u);
  for (int i = 0; i < 200; ++i)
    EXPECT_EQ(events[static_cast<size_t>(i) + 1], "write " + std::to_string(i));
}

TEST_F(TcpSocketTest, ADelegateThatDoesNotHearWritesIsToldEverythingElse) {
  // Set before connecting, so it holds for every write of the connection.
  recorder_.setHearsWrites(false);
  connectToServer();
  socket_.write("one", 1);
  socket_.write("two", 2);
  EXPECT_EQ(server_.read(6), "onetwo");
  server_.send("back");
  ASSERT_TRUE(recorder_.waitForRead(4));
  socket_.disconnect();
  queue_->sync([] {});
  EXPECT_EQ(recorder_.events(),
            (std::vector<std::string>{"connect 127.0.0.1:" + std::to_string(server_.port()),
                                      "disconnect"}));
}

TEST_F(TcpSocketTest, PeerCloseComesAfterTheBytesSentBeforeIt) {
  connectToServer();
  server_.send("bye");
  server_.closeClient();
  ASSERT_TRUE(recorder_.waitForDisconnect());
  EXPECT_EQ(recorder_.read(), "bye");
  ASSERT_TRUE(recorder_.error());
  EXPECT_EQ(recorder_.error()->code, io::SocketErrorCode::ClosedByPeer);
  EXPECT_TRUE(socket_.isDisconnected());
  // The peer has already ended the connection, so neither this write nor the disconnect below may
  // bring a second report.
  socket_.write("ignored");
  socket_.disconnect();
  queue_->sync([] {});
  EXPECT_EQ(recorder_.disconnects(), 1);
}

TEST_F(TcpSocketTest, DisconnectAfterWritingSendsEverythingFirst) {
  connectToServer();
  // Three mebibytes, so that there is still much to send when the disconnect is asked for.
  const std::string big(3 << 20, 'q');
  socket_.write(big, 1);
  socket_.write("tail", 2);
  socket_.disconnectAfterWriting();
  // Comes after the request to close, so it is dropped without a write event.
  socket_.write("too late", 3);
  EXPECT_TRUE(server_.read(big.size() + 4) == big + "tail");
  EXPECT_TRUE(server_.sawClose());
  ASSERT_TRUE(recorder_.waitForDisconnect());
  EXPECT_EQ(recorder_.events(),
            (std::vector<std::string>{"connect 127.0.0.1:" + std::to_string(server_.port()),
                                      "write 1", "write 2", "disconnect"}));
}

// Time-outs count on the process clock: the test moves it past them (and just short of them).
TEST_F(TcpSocketTest, ReadTimeoutClosesUnlessAChunkArrives) {
  connectToServer();
  // The chunk that arrives disarms this time-out, so the connection must still stand 31 seconds
  // later. The second one gets no chunk: after 29.9 seconds it has not fired, and the further 0.2
  // make 30.1, past the limit of 30.
  socket_.armReadTimeout(30);
  server_.send("in time");
  ASSERT_TRUE(recorder_.waitForRead(7));
  test::clock().advance(31);  // past the disarmed time-out
  EXPECT_TRUE(socket_.isConnected());

  socket_.armReadTimeout(30);
  test::clock().advance(29.9);
  EXPECT_TRUE(socket_.isConnected());
  EXPECT_EQ(recorder_.disconnects(), 0);
  test::clock().advance(0.2);
  ASSERT_TRUE(recorder_.waitForDisconnect());
  EXPECT_EQ(recorder_.error()->code, io::SocketErrorCode::ReadTimedOut);
  EXPECT_EQ(recorder_.error()->text, "Read operation timed out");
  EXPECT_TRUE(socket_.isDisconnected());
  EXPECT_TRUE(server_.sawClose());
  // Nothing of that connection follows.
  server_.send("too late");
  queue_->sync([] {});
  EXPECT_EQ(recorder_.read(), "in time");
  EXPECT_EQ(recorder_.disconnects(), 1);
}

TEST_F(TcpSocketTest, ConnectFailures) {
  // A port nobody listens on (taken from a listener that is gone again).
  uint16_t closedPort = 0;
  {
    // Ends with the block, before the connect below, so that the port is closed by then.
    LoopbackServer gone;
    closedPort = gone.port();
  }
  // The address is usable, so the attempt begins and the refusal comes later through the delegate.
  // Errors that need no network, as in the checks further down, are returned directly.
  EXPECT_EQ(socket_.connect("127.0.0.1", closedPort), std::nullopt);
  ASSERT_TRUE(recorder_.waitForDisconnect());
  EXPECT_EQ(recorder_.error()->code, io::SocketErrorCode::ConnectionRefused);
  EXPECT_EQ(recorder_.events().size(), 1u);

  // Refused at once, with nothing reported.
  EXPECT_EQ(socket_.connect("", 5222)->code, io::SocketErrorCode::BadAddress);
  EXPECT_EQ(socket_.connect("127.0.0.1", 0)->code, io::SocketErrorCode::BadAddress);
  connectToServer();
  const auto again = socket_.connect("127.0.0.1", server_.port());
  ASSERT_TRUE(again);
  EXPECT_EQ(again->code, io::SocketErrorCode::AlreadyConnected);
  EXPECT_EQ(again->text, "Attempting to connect while already connected or connecting.");
  queue_->sync([] {});
  // Still the one report from the refused port: none of the errors returned directly reached the
  // delegate. The failed attempt also did not keep the socket from connecting afterwards.
  EXPECT_EQ(recorder_.disconnects(), 1);
}

TEST_F(TcpSocketTest, ConnectTimeoutAgainstAListenerThatNeverAccepts) {
  // Backlog 0 holds one finished handshake; with it taken the kernel drops further SYNs.
  LoopbackServer full(0);
  const int filler = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(full.port());
  // Succeeds although nobody calls accept(), because the kernel completes the handshake by itself
  // and keeps the connection in the backlog.
  ASSERT_EQ(::connect(filler, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

  EXPECT_EQ(socket_.connect("127.0.0.1", full.port(), 20), std::nullopt);
  test::clock().advance(19.9);
  EXPECT_EQ(recorder_.disconnects(), 0);
  // A socket that is still connecting does not count as disconnected.
  EXPECT_FALSE(socket_.isDisconnected());
  test::clock().advance(0.2);
  ASSERT_TRUE(recorder_.waitForDisconnect());
  EXPECT_EQ(recorder_.error()->code, io::SocketErrorCode::ConnectTimedOut);
  EXPECT_EQ(recorder_.error()->text, "Attempt to connect to host timed out");
  EXPECT_TRUE(socket_.isDisconnected());
  // The time-out is the only event, so no connect was reported before it.
  EXPECT_EQ(recorder_.events().size(), 1u);
  ::close(filler);
}

TEST_F(TcpSocketTest, ASocketGoingAwayClosesTheConnectionAndCallsNobody) {
  auto owned = std::make_unique<io::TcpSocket>(&recorder_, queue_.get());
  ASSERT_EQ(owned->connect("127.0.0.1", server_.port()), std::nullopt);
  ASSERT_TRUE(server_.accept());
  ASSERT_TRUE(recorder_.waitForEvent("connect 127.0.0.1:" + std::to_string(server_.port())));
  owned->write("last words");
  // Destroyed while connected, without a disconnect(): the peer must see the close, but the
  // recorder, which is still alive, must hear nothing.
  owned.reset();
  server_.send("anyone?");
  EXPECT_TRUE(server_.sawClose());
  queue_->sync([] {});
  EXPECT_EQ(recorder_.disconnects(), 0);
  EXPECT_EQ(recorder_.read(), "");
}

}  // namespace

}  // namespace tcp_socket_test
