#include "io/TcpSocket.h"

#include <deque>
#include <functional>
#include <mutex>
#include <vector>

#include <asio/connect.hpp>
#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/post.hpp>
#include <asio/ssl/context.hpp>
#include <asio/ssl/error.hpp>
#include <asio/ssl/host_name_verification.hpp>
#include <asio/ssl/stream.hpp>
#include <asio/write.hpp>
#include <openssl/ssl.h>

#include "base/Queue.h"
#include "io/IdleTimeout.h"
#include "io/IoThread.h"

namespace io {

namespace {

constexpr size_t kReadChunkSize = 64 * 1024;
// At most this many queued writes, and this many bytes unless one write alone is larger, go out
// in one system call.
constexpr size_t kMaxGatheredWrites = 256;
constexpr size_t kMaxGatheredBytes = 256 * 1024;

SocketError connectError(const std::error_code& error) {
  if (error == asio::error::connection_refused)
    return {SocketErrorCode::ConnectionRefused, error.message()};
  if (error == asio::error::timed_out) return {SocketErrorCode::ConnectTimedOut, error.message()};
  return {SocketErrorCode::NetworkError, error.message()};
}

SocketError transferError(const std::error_code& error) {
  // A TLS peer that closes without ending its session is gone all the same.
  if (error == asio::error::eof || error == asio::ssl::error::stream_truncated)
    return {SocketErrorCode::ClosedByPeer, "Socket closed by remote peer"};
  if (error == asio::error::connection_reset || error == asio::error::broken_pipe) {
    return {SocketErrorCode::ClosedByPeer, error.message()};
  }
  return {SocketErrorCode::NetworkError, error.message()};
}

class Connection;

// What a connection tells the socket it belongs to. The first three answer false when the
// connection is no longer the socket's current one; it then closes without a word.
class ConnectionListener {
 public:
  virtual ~ConnectionListener() = default;
  virtual bool connectionDidConnect(const Connection& connection) = 0;
  virtual bool connectionDidRead(const Connection& connection, std::string bytes) = 0;
  virtual bool connectionDidWrite(const Connection& connection, int64_t tag) = 0;
  virtual void connectionDidEnd(const Connection& connection, std::optional<SocketError> error) = 0;
};

// One connect and the connection it makes, from resolving the host to the close. Lives on the
// I/O thread: every member below is touched only there; pending operations keep it alive.
class Connection : public std::enable_shared_from_this<Connection> {
 public:
  Connection(std::weak_ptr<ConnectionListener> listener, std::string host, uint16_t port,
             std::optional<TlsSettings> tls)
      : listener_(std::move(listener)), host_(std::move(host)), port_(port), tls_(std::move(tls)) {}

  const std::string& host() const { return host_; }
  uint16_t port() const { return port_; }

  void start() {
    if (closed_) return;
    if (tls_ && !prepareTls()) return;
    resolver_.async_resolve(
        host_, std::to_string(port_), asio::ip::tcp::resolver::numeric_service,
        [self = shared_from_this()](const std::error_code& error,
                                    asio::ip::tcp::resolver::results_type results) {
          self->onResolved(error, std::move(results));
        });
  }

  void enqueue(std::string bytes, int64_t tag) {
    if (closed_) return;
    writes_.push_back({std::move(bytes), tag});
    writeNext();
  }

  // Writes handed over together, in their order.
  void enqueue(std::vector<std::pair<std::string, int64_t>> writes) {
    if (closed_) return;
    for (auto& [bytes, tag] : writes) writes_.push_back({std::move(bytes), tag});
    writeNext();
  }

  void finishAfterWriting() {
    if (closed_) return;
    finishAfterWriting_ = true;
    writeNext();
  }

  // Ends everything without reporting: cancels what is pending and drops unwritten data.
  void close() {
    if (closed_) return;
    closed_ = true;
    resolver_.cancel();
    writes_.clear();
    std::error_code ignored;
    lowest().close(ignored);
  }

 private:
  struct PendingWrite {
    std::string bytes;
    int64_t tag = 0;
  };

  void onResolved(const std::error_code& error, asio::ip::tcp::resolver::results_type results) {
    if (closed_) return;
    if (error) {
      fail({SocketErrorCode::HostNotFound, error.message()});
      return;
    }
    asio::async_connect(
        lowest(), results,
        [self = shared_from_this()](const std::error_code& error, const asio::ip::tcp::endpoint&) {
          self->onConnected(error);
        });
  }

  void onConnected(const std::error_code& error) {
    if (closed_) return;
    if (error) {
      fail(connectError(error));
      return;
    }
    std::error_code ignored;
    lowest().set_option(asio::ip::tcp::no_delay(true), ignored);
    if (tls_) {
      // The connect time-out covers the handshake too.
      tlsStream_->async_handshake(
          asio::ssl::stream_base::client,
          [self = shared_from_this()](const std::error_code& error) { self->onHandshake(error); });
      return;
    }
    didOpen();
  }

  // The certificates to trust and the host name to find in the server's certificate.
  bool prepareTls() {
    std::error_code error;
    tlsContext_ = std::make_unique<asio::ssl::context>(asio::ssl::context::tls_client);
    tlsContext_->set_options(asio::ssl::context::default_workarounds |
                                 asio::ssl::context::no_sslv2 | asio::ssl::context::no_sslv3 |
                                 asio::ssl::context::no_tlsv1 | asio::ssl::context::no_tlsv1_1,
                             error);
    if (!error) tlsContext_->set_verify_mode(asio::ssl::verify_peer, error);
    if (!error) {
      if (tls_->caFile.empty()) {
        tlsContext_->set_default_verify_paths(error);
      } else {
        tlsContext_->load_verify_file(tls_->caFile, error);
      }
    }
    if (error) {
      fail({SocketErrorCode::TlsFailed, "cannot load the certificates to trust (" +
                                            (tls_->caFile.empty() ? "system store" : tls_->caFile) +
                                            "): " + error.message()});
      return false;
    }
    tlsStream_ = std::make_unique<asio::ssl::stream<asio::ip::tcp::socket>>(IoThread::context(),
                                                                           *tlsContext_);
    tlsStream_->set_verify_callback(asio::ssl::host_name_verification(host_));
    std::error_code notAnAddress;
    asio::ip::make_address(host_, notAnAddress);
    if (notAnAddress) SSL_set_tlsext_host_name(tlsStream_->native_handle(), host_.c_str());
    return true;
  }

  void onHandshake(const std::error_code& error) {
    if (closed_) return;
    if (error) {
      fail({SocketErrorCode::TlsFailed, "TLS handshake with " + host_ + " failed: " +
                                            error.message()});
      return;
    }
    didOpen();
  }

  void didOpen() {
    connected_ = true;
    if (!report(
            [this](ConnectionListener& listener) { return listener.connectionDidConnect(*this); }))
      return;
    readNext();
    writeNext();
  }

  void readNext() {
    auto done = [self = shared_from_this()](const std::error_code& error, size_t length) {
      self->onRead(error, length);
    };
    if (tlsStream_) {
      tlsStream_->async_read_some(asio::buffer(readBuffer_), std::move(done));
    } else {
      socket_.async_read_some(asio::buffer(readBuffer_), std::move(done));
    }
  }

  void onRead(const std::error_code& error, size_t length) {
    if (closed_) return;
    if (error) {
      fail(transferError(error));
      return;
    }
    std::string chunk(readBuffer_.data(), length);
    if (!report([&](ConnectionListener& listener) {
          return listener.connectionDidRead(*this, std::move(chunk));
        })) {
      return;
    }
    readNext();
  }

  void writeNext() {
    if (closed_ || !connected_ || writing_) return;
    if (writes_.empty()) {
      if (finishAfterWriting_) finishGracefully();
      return;
    }
    writing_ = true;
    // What waits goes out in one write, in order (up to a bound): a burst of small frames (the
    // receipts of a backlog) is not a system call each. The queue's strings stay where they are
    // until the write is done.
    gathered_.clear();
    size_t bytes = 0;
    for (const PendingWrite& write : writes_) {
      if (!gathered_.empty() &&
          (gathered_.size() == kMaxGatheredWrites || bytes + write.bytes.size() > kMaxGatheredBytes))
        break;
      gathered_.push_back(asio::buffer(write.bytes));
      bytes += write.bytes.size();
    }
    auto done = [self = shared_from_this()](const std::error_code& error, size_t) {
      self->onWritten(error);
    };
    if (tlsStream_) {
      asio::async_write(*tlsStream_, gathered_, std::move(done));
    } else {
      asio::async_write(socket_, gathered_, std::move(done));
    }
  }

  void onWritten(const std::error_code& error) {
    writing_ = false;
    if (closed_) return;
    if (error) {
      fail(transferError(error));
      return;
    }
    for (size_t written = gathered_.size(); written > 0; --written) {
      const int64_t tag = writes_.front().tag;
      writes_.pop_front();
      if (!report(
              [&](ConnectionListener& listener) { return listener.connectionDidWrite(*this, tag); }))
        return;
    }
    writeNext();
  }

  void finishGracefully() {
    if (auto listener = listener_.lock()) listener->connectionDidEnd(*this, std::nullopt);
    std::error_code ignored;
    lowest().shutdown(asio::ip::tcp::socket::shutdown_send, ignored);
    close();
  }

  void fail(SocketError error) {
    if (closed_) return;
    if (auto listener = listener_.lock()) listener->connectionDidEnd(*this, std::move(error));
    close();
  }

  template <class Call>
  bool report(Call call) {
    auto listener = listener_.lock();
    if (!listener || !call(*listener)) {
      close();
      return false;
    }
    return true;
  }

  // The TCP socket itself: inside the TLS stream when there is one.
  asio::ip::tcp::socket& lowest() { return tlsStream_ ? tlsStream_->next_layer() : socket_; }

  std::weak_ptr<ConnectionListener> listener_;
  std::string host_;
  uint16_t port_ = 0;
  std::optional<TlsSettings> tls_;
  asio::ip::tcp::resolver resolver_{IoThread::context()};
  // Plain connections only.
  asio::ip::tcp::socket socket_{IoThread::context()};
  std::unique_ptr<asio::ssl::context> tlsContext_;
  std::unique_ptr<asio::ssl::stream<asio::ip::tcp::socket>> tlsStream_;
  std::vector<char> readBuffer_ = std::vector<char>(kReadChunkSize);
  std::deque<PendingWrite> writes_;
  // The buffers of the write under way: the first writes_, in order.
  std::vector<asio::const_buffer> gathered_;
  bool connected_ = false;
  bool writing_ = false;
  bool finishAfterWriting_ = false;
  bool closed_ = false;
};

}  // namespace

// The socket's state as its callers see it, and the hand-over of callbacks to the delegate's
// queue. mutex_ guards the state; callbackMutex_ is held while a delegate callback runs, so that
// setDelegate can wait for it.
class TcpSocket::Core final : public ConnectionListener, public std::enable_shared_from_this<Core> {
 public:
  void setDelegate(TcpSocketDelegate* delegate, base::Queue* queue) {
    std::lock_guard callbackLock(callbackMutex_);
    std::lock_guard lock(mutex_);
    delegate_ = delegate;
    queue_ = queue;
  }

  void setTls(std::optional<TlsSettings> tls) {
    std::lock_guard lock(mutex_);
    tls_ = std::move(tls);
  }

  std::optional<TlsSettings> tls() const {
    std::lock_guard lock(mutex_);
    return tls_;
  }

  std::optional<SocketError> connect(const std::string& host, uint16_t port,
                                     double timeoutSeconds) {
    std::shared_ptr<Connection> made;
    {
      std::lock_guard lock(mutex_);
      if (state_ != State::Disconnected) {
        return SocketError{SocketErrorCode::AlreadyConnected,
                           "Attempting to connect while already connected or connecting."};
      }
      if (host.empty() || port == 0)
        return SocketError{SocketErrorCode::BadAddress, "Invalid host or port."};
      made = std::make_shared<Connection>(weak_from_this(), host, port, tls_);
      connection_ = made;
      state_ = State::Connecting;
      closingAfterWrites_ = false;
      if (timeoutSeconds >= 0) {
        connectTimeout_ =
            makeTimeout(timeoutSeconds, &Core::connectArming_,
                        SocketError{SocketErrorCode::ConnectTimedOut, "Attempt to connect to host timed out"});
      }
    }
    asio::post(IoThread::context(), [made] { made->start(); });
    return std::nullopt;
  }

  void write(std::string bytes, int64_t tag) {
    std::shared_ptr<Connection> connection;
    std::shared_ptr<Handover> handover;
    {
      std::lock_guard lock(mutex_);
      if (state_ == State::Disconnected || closingAfterWrites_) return;
      // A write handed over while the earlier ones still wait for the I/O thread joins them: one
      // wake-up of that thread for the lot. Anything else asked of the connection meanwhile is
      // queued behind them, as it is behind a write taken alone.
      if (handover_ && handover_->connection == connection_) {
        handover_->writes.emplace_back(std::move(bytes), tag);
        return;
      }
      handover_ = std::make_shared<Handover>();
      handover_->connection = connection_;
      handover_->writes.emplace_back(std::move(bytes), tag);
      handover = handover_;
      connection = connection_;
    }
    asio::post(IoThread::context(), [self = shared_from_this(), connection, handover] {
      {
        std::lock_guard lock(self->mutex_);
        if (self->handover_ == handover) self->handover_.reset();
      }
      connection->enqueue(std::move(handover->writes));
    });
  }

  void armReadTimeout(double seconds) {
    std::lock_guard lock(mutex_);
    if (state_ == State::Disconnected) return;
    endTimeoutLocked(readTimeout_, &Core::readArming_);
    readTimeout_ = makeTimeout(seconds, &Core::readArming_,
                               SocketError{SocketErrorCode::ReadTimedOut, "Read operation timed out"});
  }

  void disconnect() {
    std::shared_ptr<Connection> connection;
    {
      std::lock_guard lock(mutex_);
      if (state_ == State::Disconnected) return;
      connection = std::move(connection_);
      state_ = State::Disconnected;
      closingAfterWrites_ = false;
      endTimeoutsLocked();
      postLocked([](TcpSocketDelegate& delegate) { delegate.didDisconnect(std::nullopt); });
    }
    asio::post(IoThread::context(), [connection] { connection->close(); });
  }

  void disconnectAfterWriting() {
    std::shared_ptr<Connection> connection;
    {
      std::lock_guard lock(mutex_);
      if (state_ == State::Disconnected || closingAfterWrites_) return;
      closingAfterWrites_ = true;
      connection = connection_;
    }
    asio::post(IoThread::context(), [connection] { connection->finishAfterWriting(); });
  }

  bool isDisconnected() const {
    std::lock_guard lock(mutex_);
    return state_ == State::Disconnected;
  }

  bool isConnected() const {
    std::lock_guard lock(mutex_);
    return state_ == State::Connected;
  }

  bool connectionDidConnect(const Connection& connection) override {
    std::lock_guard lock(mutex_);
    if (connection_.get() != &connection) return false;
    state_ = State::Connected;
    endTimeoutLocked(connectTimeout_, &Core::connectArming_);
    postLocked([host = connection.host(), port = connection.port()](TcpSocketDelegate& delegate) {
      delegate.didConnect(host, port);
    });
    return true;
  }

  bool connectionDidRead(const Connection& connection, std::string bytes) override {
    std::lock_guard lock(mutex_);
    if (connection_.get() != &connection) return false;
    endTimeoutLocked(readTimeout_, &Core::readArming_);
    postLocked(
        [bytes = std::move(bytes)](TcpSocketDelegate& delegate) { delegate.didRead(bytes); });
    return true;
  }

  bool connectionDidWrite(const Connection& connection, int64_t tag) override {
    std::lock_guard lock(mutex_);
    if (connection_.get() != &connection) return false;
    if (delegate_ != nullptr && delegate_->hearsWrites())
      postLocked([tag](TcpSocketDelegate& delegate) { delegate.didWrite(tag); });
    return true;
  }

  void connectionDidEnd(const Connection& connection, std::optional<SocketError> error) override {
    std::lock_guard lock(mutex_);
    if (connection_.get() != &connection) return;
    // The connection is kept alive by the operation that reports; dropping it here is safe.
    connection_.reset();
    state_ = State::Disconnected;
    closingAfterWrites_ = false;
    endTimeoutsLocked();
    postLocked(
        [error = std::move(error)](TcpSocketDelegate& delegate) { delegate.didDisconnect(error); });
  }

 private:
  enum class State { Disconnected, Connecting, Connected };
  using Call = std::function<void(TcpSocketDelegate&)>;

  // A time-out of the current connection on the process clock; `arming` counts its armings, so
  // that one replaced or ended meanwhile does nothing. mutex_ must be held.
  using Arming = uint64_t Core::*;
  std::unique_ptr<IdleTimeout> makeTimeout(double seconds, Arming arming, SocketError error) {
    const uint64_t armed = ++(this->*arming);
    auto timeout = std::make_unique<IdleTimeout>(
        seconds, [weak = weak_from_this(), arming, armed, error = std::move(error)] {
          if (auto self = weak.lock()) self->timedOut(arming, armed, error);
        });
    timeout->start();
    return timeout;
  }

  void endTimeoutLocked(std::unique_ptr<IdleTimeout>& timeout, Arming arming) {
    if (!timeout) return;
    ++(this->*arming);
    timeout->cancel();
    timeout.reset();
  }

  void endTimeoutsLocked() {
    endTimeoutLocked(connectTimeout_, &Core::connectArming_);
    endTimeoutLocked(readTimeout_, &Core::readArming_);
  }

  // A time-out ran out: the connection ends with its error, as the I/O thread ends one that fails.
  void timedOut(Arming arming, uint64_t armed, const SocketError& error) {
    std::shared_ptr<Connection> connection;
    {
      std::lock_guard lock(mutex_);
      if (this->*arming != armed || !connection_) return;
      connection = std::move(connection_);
      state_ = State::Disconnected;
      closingAfterWrites_ = false;
      endTimeoutsLocked();
      postLocked([error](TcpSocketDelegate& delegate) { delegate.didDisconnect(error); });
    }
    asio::post(IoThread::context(), [connection] { connection->close(); });
  }

  // Queues a callback for the current delegate; mutex_ must be held, which keeps callbacks in
  // the order of the events.
  void postLocked(Call call) {
    if (delegate_ == nullptr || queue_ == nullptr) return;
    queue_->async([self = shared_from_this(), addressee = delegate_, call = std::move(call)] {
      self->deliver(addressee, call);
    });
  }

  void deliver(TcpSocketDelegate* addressee, const Call& call) {
    std::lock_guard callbackLock(callbackMutex_);
    {
      std::lock_guard lock(mutex_);
      if (delegate_ != addressee) return;
    }
    call(*addressee);
  }

  mutable std::mutex mutex_;
  std::recursive_mutex callbackMutex_;
  TcpSocketDelegate* delegate_ = nullptr;
  base::Queue* queue_ = nullptr;
  State state_ = State::Disconnected;
  bool closingAfterWrites_ = false;
  std::optional<TlsSettings> tls_;
  std::shared_ptr<Connection> connection_;
  // The connect's time-out, from connect() until didConnect; the read time-out armed last.
  std::unique_ptr<IdleTimeout> connectTimeout_;
  std::unique_ptr<IdleTimeout> readTimeout_;
  uint64_t connectArming_ = 0;
  uint64_t readArming_ = 0;
  // Writes on their way to the I/O thread for a connection; guarded by mutex_ until that thread
  // takes them.
  struct Handover {
    std::shared_ptr<Connection> connection;
    std::vector<std::pair<std::string, int64_t>> writes;
  };
  std::shared_ptr<Handover> handover_;
};

TcpSocket::TcpSocket() : core_(std::make_shared<Core>()) {}

TcpSocket::TcpSocket(TcpSocketDelegate* delegate, base::Queue* delegateQueue) : TcpSocket() {
  setDelegate(delegate, delegateQueue);
}

TcpSocket::~TcpSocket() {
  core_->setDelegate(nullptr, nullptr);
  core_->disconnect();
}

void TcpSocket::setDelegate(TcpSocketDelegate* delegate, base::Queue* delegateQueue) {
  core_->setDelegate(delegate, delegateQueue);
}

void TcpSocket::setTls(std::optional<TlsSettings> tls) { core_->setTls(std::move(tls)); }

std::optional<TlsSettings> TcpSocket::tls() const { return core_->tls(); }

std::optional<SocketError> TcpSocket::connect(const std::string& host, uint16_t port,
                                              double timeoutSeconds) {
  return core_->connect(host, port, timeoutSeconds);
}

void TcpSocket::write(std::string bytes, int64_t tag) { core_->write(std::move(bytes), tag); }

void TcpSocket::armReadTimeout(double seconds) { core_->armReadTimeout(seconds); }

void TcpSocket::disconnect() { core_->disconnect(); }

void TcpSocket::disconnectAfterWriting() { core_->disconnectAfterWriting(); }

bool TcpSocket::isDisconnected() const { return core_->isDisconnected(); }

bool TcpSocket::isConnected() const { return core_->isConnected(); }

}  // namespace io
