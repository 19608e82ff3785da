// The socket over TLS against a loopback server with certificates made for the test: the session
// stands only with a trusted certificate that names the host, and nothing leaves in the clear.

#include <array>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/post.hpp>
#include <asio/ssl/context.hpp>
#include <asio/ssl/stream.hpp>
#include <asio/write.hpp>
#include <gtest/gtest.h>

#include "base/Queue.h"
#include "io/TcpSocket.h"
#include "support/TestCertificateAuthority.h"
#include "support/TestEnvironment.h"

namespace tcp_socket_tls_test {

namespace {

using namespace std::chrono_literals;

constexpr auto kWaitLimit = 5s;

// Accepts connections on 127.0.0.1. With a certificate it runs TLS and echoes what it reads;
// without one it keeps whatever bytes come in the clear and closes after the first read.
class LoopbackServer {
 public:
  // The certificate, the port and the first accept are all set up before the thread starts, so its
  // handlers never see a half-built server. Port 0 lets the system choose a free one.
  explicit LoopbackServer(std::optional<test::TestCertificateAuthority::Issued> certificate) {
    if (certificate) {
      tls_ = std::make_unique<asio::ssl::context>(asio::ssl::context::tls_server);
      tls_->use_certificate_chain_file(certificate->chainFile.string());
      tls_->use_private_key_file(certificate->keyFile.string(), asio::ssl::context::pem);
    }
    const asio::ip::tcp::endpoint loopback(asio::ip::address_v4::loopback(), 0);
    acceptor_.open(loopback.protocol());
    acceptor_.bind(loopback);
    acceptor_.listen();
    port_ = acceptor_.local_endpoint().port();
    acceptNext();
    thread_ = std::thread([this] { context_.run(); });
  }

  ~LoopbackServer() {
    // The closing runs on the context's own thread, since the handlers there use the same sockets.
    // It makes the pending operations end with an error, and their handlers then start no new
    // ones. Without it the waiting accept would keep run() going and the join below would never
    // return.
    asio::post(context_, [this] {
      std::error_code ignored;
      acceptor_.close(ignored);
      for (auto& session : sessions_) session->lowest_layer().close(ignored);
      for (auto& socket : plain_) socket->close(ignored);
    });
    // With the guard gone, run() returns once the last handler has finished. The join then makes
    // sure that no handler still uses the members when they are destroyed.
    work_.reset();
    thread_.join();
  }

  uint16_t port() const { return port_; }

  // Returns a copy made under the lock, as the bytes are added on the server's thread.
  std::string clearBytes() const {
    std::lock_guard lock(mutex_);
    return clear_;
  }
  int failedHandshakes() const {
    std::lock_guard lock(mutex_);
    return failedHandshakes_;
  }
  bool waitForFailedHandshake() {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, kWaitLimit, [&] { return failedHandshakes_ > 0; });
  }
  // Waits for the first plain connection to be closed, not for bytes: a client that leaves without
  // sending anything satisfies it too, and clearBytes() is then empty.
  bool waitForClearBytes() {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, kWaitLimit, [&] { return closedPlain_; });
  }

 private:
  using Session = asio::ssl::stream<asio::ip::tcp::socket>;

  // Each accepted connection starts the next accept, so the server takes any number of clients
  // until an error, such as the closing of the acceptor, ends the chain.
  void acceptNext() {
    acceptor_.async_accept([this](std::error_code error, asio::ip::tcp::socket socket) {
      if (error) return;
      if (tls_) {
        auto session = std::make_shared<Session>(std::move(socket), *tls_);
        // Kept in the list as well as in the handler, so that the destructor can find and close
        // it.
        sessions_.push_back(session);
        session->async_handshake(asio::ssl::stream_base::server, [this, session](std::error_code e) {
          if (e) {
            std::lock_guard lock(mutex_);
            ++failedHandshakes_;
            changed_.notify_all();
            return;
          }
          echo(session);
        });
      } else {
        auto plain = std::make_shared<asio::ip::tcp::socket>(std::move(socket));
        plain_.push_back(plain);
        plain->async_read_some(asio::buffer(buffer_), [this, plain](std::error_code, size_t n) {
          std::lock_guard lock(mutex_);
          // A failed read gives a length of 0 and adds nothing.
          clear_.append(buffer_.data(), n);
          std::error_code ignored;
          plain->close(ignored);
          // Set only after the socket is closed and its bytes are stored, so a waiting test finds
          // both done.
          closedPlain_ = true;
          changed_.notify_all();
        });
      }
      acceptNext();
    });
  }

  // Reads and writes take turns: the next read starts only after the whole chunk has been written
  // back, so one buffer is enough. The handlers share ownership of the buffer and the session,
  // because both must outlive the asynchronous calls. An error on either side ends the loop.
  void echo(const std::shared_ptr<Session>& session) {
    auto buffer = std::make_shared<std::array<char, 4096>>();
    session->async_read_some(asio::buffer(*buffer), [this, session, buffer](std::error_code error,
                                                                           size_t n) {
      if (error) return;
      asio::async_write(*session, asio::buffer(buffer->data(), n),
                        [this, session, buffer](std::error_code e, size_t) {
                          if (!e) echo(session);
                        });
    });
  }

  // Declared first and so destroyed last: the acceptor and the sockets below need their context
  // until they are gone.
  asio::io_context context_;
  // Keeps run() from returning while no operation is pending, until the destructor releases it.
  asio::executor_work_guard<asio::io_context::executor_type> work_ =
      asio::make_work_guard(context_);
  asio::ip::tcp::acceptor acceptor_{context_};
  std::unique_ptr<asio::ssl::context> tls_;
  uint16_t port_ = 0;
  std::thread thread_;
  std::vector<std::shared_ptr<Session>> sessions_;
  std::vector<std::shared_ptr<asio::ip::tcp::socket>> plain_;
  std::array<char, 4096> buffer_{};
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::string clear_;
  int failedHandshakes_ = 0;
  bool closedPlain_ = false;
};

// Collects the state of one connection for a test that waits on another thread. Nothing is ever
// set back, so the tests that go through several cases make a new recorder for each.
class Recorder : public io::TcpSocketDelegate {
 public:
  void didConnect(const std::string&, uint16_t) override {
    update([&] { connected_ = true; });
  }
  void didRead(const std::string& bytes) override {
    update([&] { read_ += bytes; });
  }
  void didDisconnect(const std::optional<io::SocketError>& error) override {
    update([&] {
      error_ = error;
      ++disconnects_;
    });
  }

  // The condition is checked before any waiting, so bytes that came earlier are found at once. It
  // reads the field directly, because the lock is already held.
  bool waitForRead(size_t count) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, kWaitLimit, [&] { return read_.size() >= count; });
  }
  bool waitForDisconnect() {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, kWaitLimit, [&] { return disconnects_ > 0; });
  }
  bool connected() const {
    std::lock_guard lock(mutex_);
    return connected_;
  }
  std::string read() const {
    std::lock_guard lock(mutex_);
    return read_;
  }
  std::optional<io::SocketError> error() const {
    std::lock_guard lock(mutex_);
    return error_;
  }

 private:
  // Applies a change and wakes the waiting test under one lock, so that a waiter never sees the
  // error without the count that belongs to it.
  template <class Change>
  void update(Change change) {
    std::lock_guard lock(mutex_);
    change();
    changed_.notify_all();
  }

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  bool connected_ = false;
  std::string read_;
  std::optional<io::SocketError> error_;
  int disconnects_ = 0;
};

class TcpSocketTlsTest : public ::testing::Test {
 protected:
  // The delegate is detached and the queue emptied before the recorder goes away. The folder is
  // removed last, as the socket's settings name a file in it.
  void TearDown() override {
    socket_.setDelegate(nullptr, nullptr);
    queue_->sync([] {});
    std::filesystem::remove_all(folder_);
  }

  // Declared before the two authorities because both are given it when they are constructed.
  const std::filesystem::path folder_ = test::temporaryHome() / "tls-socket";
  // The client is told to trust this authority. The other one issues certificates that must be
  // turned down.
  test::TestCertificateAuthority trusted_{"trusted", folder_};
  test::TestCertificateAuthority stranger_{"stranger", folder_};
  std::shared_ptr<base::Queue> queue_ = base::Queue::createSerial("socket");
  Recorder recorder_;
  io::TcpSocket socket_{&recorder_, queue_.get()};
};

TEST_F(TcpSocketTlsTest, TrustedCertificateNamingTheHostCarriesTheBytes) {
  struct Case {
    const char* host;
    std::vector<std::string> dnsNames;
    std::vector<std::string> addresses;
  };
  // The first certificate holds only an address and the second only a DNS name, so each way of
  // matching the host is tested alone. For localhost the check must use the name that was asked
  // for, since the certificate does not list the address it resolves to.
  const Case cases[] = {
      {"127.0.0.1", {}, {"127.0.0.1"}},
      {"localhost", {"localhost"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.host);
    LoopbackServer server(trusted_.issue(c.host, c.dnsNames, c.addresses));
    Recorder recorder;
    io::TcpSocket socket(&recorder, queue_.get());
    // Set before connecting, so that this connection runs over TLS from its start.
    socket.setTls(io::TlsSettings{trusted_.certificateFile().string()});
    ASSERT_EQ(socket.connect(c.host, server.port(), 5), std::nullopt);
    // Written before the session stands, so the socket has to hold it back until the handshake is
    // done. The server echoes it, and its 12 bytes are what the wait below counts.
    socket.write("sealed hello");
    ASSERT_TRUE(recorder.waitForRead(12)) << (recorder.error() ? recorder.error()->text : "");
    EXPECT_EQ(recorder.read(), "sealed hello");
    EXPECT_TRUE(recorder.connected());
    socket.disconnect();
    ASSERT_TRUE(recorder.waitForDisconnect());
    EXPECT_EQ(recorder.error(), std::nullopt);
    // The recorder lives only for this pass while the queue is used by the next, so the socket
    // lets go of it here.
    socket.setDelegate(nullptr, nullptr);
  }
}

TEST_F(TcpSocketTlsTest, SessionThatCannotBeTrustedEndsTheConnectBeforeAnythingIsWritten) {
  // Names both ways of reaching the server, so a case that uses it cannot fail because of the host
  // name.
  const auto good = trusted_.issue("good", {"localhost"}, {"127.0.0.1"});
  struct Case {
    const char* name;
    std::optional<test::TestCertificateAuthority::Issued> served;  // none: a plain server
    std::string caFile;
  };
  // Each case spoils one thing and leaves the rest right. The stranger's certificate names the
  // correct address, so only its signer is wrong, and the one for another host is signed by the
  // trusted authority, so only its names are wrong.
  const std::vector<Case> cases = {
      {"signed by an authority the client does not trust", stranger_.issue("s", {}, {"127.0.0.1"}),
       trusted_.certificateFile().string()},
      {"checked against the system's store", good, ""},
      {"naming another host", trusted_.issue("elsewhere", {"chat.elsewhere.test"}, {"10.9.8.7"}),
       trusted_.certificateFile().string()},
      {"no file of certificates to trust", good, (folder_ / "missing.pem").string()},
      {"a server that speaks no TLS", std::nullopt, trusted_.certificateFile().string()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoopbackServer server(c.served);
    Recorder recorder;
    io::TcpSocket socket(&recorder, queue_.get());
    socket.setTls(io::TlsSettings{c.caFile});
    ASSERT_EQ(socket.connect("127.0.0.1", server.port(), 5), std::nullopt);
    // Queued before the outcome of the handshake is known, so it is already waiting in the socket
    // when the session fails.
    socket.write("the token");
    ASSERT_TRUE(recorder.waitForDisconnect());
    ASSERT_TRUE(recorder.error());
    EXPECT_EQ(recorder.error()->code, io::SocketErrorCode::TlsFailed) << recorder.error()->text;
    // The TCP connection itself was accepted, so this shows that didConnect() waits for the TLS
    // session and not just for the connection beneath it.
    EXPECT_FALSE(recorder.connected());
    EXPECT_TRUE(socket.isDisconnected());
    if (!c.served) {
      // The plain server keeps the raw bytes it receives. What the client sends to open a session
      // may be among them, but the text written must not be.
      ASSERT_TRUE(server.waitForClearBytes());
      EXPECT_EQ(server.clearBytes().find("the token"), std::string::npos);
    }
    socket.setDelegate(nullptr, nullptr);
  }
}

TEST_F(TcpSocketTlsTest, PlainAgainOnceTlsIsCleared) {
  LoopbackServer plain(std::nullopt);
  socket_.setTls(io::TlsSettings{trusted_.certificateFile().string()});
  EXPECT_EQ(socket_.tls(), io::TlsSettings{trusted_.certificateFile().string()});
  // Cleared before the connect, so the settings made above must leave no trace in the connection.
  socket_.setTls(std::nullopt);
  ASSERT_EQ(socket_.connect("127.0.0.1", plain.port(), 5), std::nullopt);
  socket_.write("in the clear");
  ASSERT_TRUE(plain.waitForClearBytes());
  // Equality shows that the text arrived as written, with nothing of a TLS handshake in front of
  // it.
  EXPECT_EQ(plain.clearBytes(), "in the clear");
}

// The I/O thread started by a plain connection before the TLS library was first used: the
// library's state for that thread (its error queue, its random generator) is freed when the
// thread ends at exit, not left behind once the library has cleaned up after itself.
TEST(TcpSocketTlsAfterPlainTest, TheIoThreadsTlsStateIsFreedAtExit) {
  // One queue serves both connections. The test does without the fixture, whose two authorities
  // would be made before the plain connection, while the order of the two is the point here.
  std::shared_ptr<base::Queue> queue = base::Queue::createSerial("socket");
  {
    LoopbackServer plain(std::nullopt);
    Recorder recorder;
    io::TcpSocket socket(&recorder, queue.get());
    ASSERT_EQ(socket.connect("127.0.0.1", plain.port(), 5), std::nullopt);
    socket.write("in the clear");
    ASSERT_TRUE(plain.waitForClearBytes());
    // The server closes after its first read, so the disconnect comes without the client asking
    // for it.
    ASSERT_TRUE(recorder.waitForDisconnect());
    socket.setDelegate(nullptr, nullptr);
  }
  const std::filesystem::path folder = test::temporaryHome() / "tls-after-plain";
  {
    // Made only now, after the plain connection has come and gone.
    test::TestCertificateAuthority trusted("trusted", folder);
    LoopbackServer server(trusted.issue("host", {}, {"127.0.0.1"}));
    Recorder recorder;
    io::TcpSocket socket(&recorder, queue.get());
    socket.setTls(io::TlsSettings{trusted.certificateFile().string()});
    ASSERT_EQ(socket.connect("127.0.0.1", server.port(), 5), std::nullopt);
    socket.write("sealed");
    ASSERT_TRUE(recorder.waitForRead(6)) << (recorder.error() ? recorder.error()->text : "");
    EXPECT_EQ(recorder.read(), "sealed");
    socket.disconnect();
    ASSERT_TRUE(recorder.waitForDisconnect());
    socket.setDelegate(nullptr, nullptr);
  }
  // Lets the callbacks still on the queue finish before the folder is removed and the test ends.
  queue->sync([] {});
  std::filesystem::remove_all(folder);
}

}  // namespace

}  // namespace tcp_socket_tls_test
