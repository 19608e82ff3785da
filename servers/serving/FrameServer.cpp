/*
 * Accepts TCP connections on the loopback address, plain or over TLS, cuts what each client sends
 * into frames of a ten-byte header and a body, and passes them to a handler. One thread runs the
 * io_context and owns the clients; calls that act on a connection are handed to it, while
 * counters, recorded frames, limits and handlers are shared under one mutex, with a condition
 * variable for the waits. A connection goes from accept through an optional TLS handshake and
 * sign-in to steady reading, and writes from a queue of its own. Connections are named by an index
 * that counts from 1.
 */
#include "serving/FrameServer.h"

#include <algorithm>
#include <array>
#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/dispatch.hpp>
#include <asio/post.hpp>
#include <asio/ssl/context.hpp>
#include <asio/ssl/stream.hpp>
#include <asio/steady_timer.hpp>
#include <asio/write.hpp>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "base/ThreadName.h"

namespace serving {

namespace {

// The frame layout, written out here on purpose rather than taken from the client's codec: the
// server is a peer of its own, so a fault in the client's codec shows up instead of cancelling out.
constexpr size_t kHeaderSize = 10;
// Bounds the body a header may announce, and so how much is gathered while waiting for one frame
// to become complete.
constexpr int32_t kMaxBodySize = 16 * 1024 * 1024;

// Reads four bytes, lowest first: 01 02 00 00 gives 0x0201, which is 513. The caller makes sure
// that at + 4 bytes are there. The cast to unsigned char keeps a byte of 0x80 or more from
// spreading its sign over the higher bits.
int32_t readInt32(const std::string& bytes, size_t at) {
  uint32_t bits = 0;
  for (int i = 3; i >= 0; --i) bits = (bits << 8) | static_cast<unsigned char>(bytes[at + i]);
  return static_cast<int32_t>(bits);
}

// The server whose hand-over the calling thread is collecting for (see sendTogether), and where.
thread_local const void* collectingFor = nullptr;
// Points at a list on the stack of sendTogether, so it may be used only while collectingFor names
// the server that is collecting.
thread_local std::vector<std::function<void()>>* collected = nullptr;

}  // namespace

std::string FrameServer::frameBytes(int32_t type, std::string_view body) {
  std::string out;
  appendFrame(out, type, body);
  return out;
}

// Writes a tag and four bytes for the type, the same for the body's size, then the body. Type 7
// with "ab" becomes 0D 07 00 00 00 15 02 00 00 00 61 62, which is the layout splitFrames reads
// back.
void FrameServer::appendFrame(std::string& out, int32_t type, std::string_view body) {
  auto put = [&out](uint8_t tag, uint32_t value) {
    out.push_back(static_cast<char>(tag));
    for (int shift = 0; shift < 32; shift += 8)
      out.push_back(static_cast<char>((value >> shift) & 0xFF));
  };
  put(0x0D, static_cast<uint32_t>(type));
  put(0x15, static_cast<uint32_t>(body.size()));
  out.append(body);
}

class FrameServer::Impl {
 public:
  // Everything is set up and the first accept is queued before the thread starts, so the
  // constructor and the server's thread do not touch the acceptor at the same time. A port or a
  // certificate that cannot be used throws here, before there is a thread to join.
  Impl(const std::optional<Tls>& tls, uint16_t port) {
    if (tls) {
      tlsContext_ = std::make_unique<asio::ssl::context>(asio::ssl::context::tls_server);
      tlsContext_->use_certificate_chain_file(tls->chainFile);
      tlsContext_->use_private_key_file(tls->keyFile, asio::ssl::context::pem);
    }
    const asio::ip::tcp::endpoint loopback(asio::ip::address_v4::loopback(), port);
    acceptor_.open(loopback.protocol());
    // A fixed port may still have connections of an earlier run winding down, which would
    // otherwise make the bind fail on some platforms. With port 0 the system picks a free one.
    if (port != 0) acceptor_.set_option(asio::ip::tcp::acceptor::reuse_address(true));
    acceptor_.bind(loopback);
    acceptor_.listen();
    // Asked of the socket, since with port 0 the number is known only after the bind.
    port_ = acceptor_.local_endpoint().port();
    acceptNext();
    thread_ = std::thread([this] {
      base::nameThisThread("serving.frames");
      context_.run();
    });
  }

  // The closing is posted because the clients and the acceptor belong to the server's thread. Once
  // the work guard is gone, run() returns when no handlers are left, and the join makes sure of
  // that before the members are destroyed.
  ~Impl() {
    asio::post(context_, [this] {
      // Set first, so that an accept or a retry finishing later does not start another one.
      stopping_ = true;
      acceptRetry_.cancel();
      std::error_code ignored;
      acceptor_.close(ignored);
      for (auto& client : clients_) client->close();
    });
    work_.reset();
    thread_.join();
  }

  uint16_t port() const { return port_; }

  std::vector<Frame> frames() const {
    std::lock_guard lock(mutex_);
    return frames_;
  }
  int connectionCount() const {
    std::lock_guard lock(mutex_);
    return connections_;
  }
  bool isClientConnected() const {
    std::lock_guard lock(mutex_);
    return latestOpen_;
  }
  bool sawBrokenHeader() const {
    std::lock_guard lock(mutex_);
    return brokenHeader_;
  }
  int failedHandshakes() const {
    std::lock_guard lock(mutex_);
    return failedHandshakes_;
  }
  int closedByLimits() const {
    std::lock_guard lock(mutex_);
    return closedByLimits_;
  }
  int failedAccepts() const {
    std::lock_guard lock(mutex_);
    return failedAccepts_;
  }
  // A connection copies the limits when it is accepted, so a change applies to later connections
  // and not to those already open.
  void setLimits(const Limits& limits) {
    std::lock_guard lock(mutex_);
    limits_ = limits;
  }
  Limits limits() const {
    std::lock_guard lock(mutex_);
    return limits_;
  }
  void markSignedIn(int connection) {
    auto mark = [this, connection] {
      if (auto client = clientOf(connection)) client->markSignedIn();
    };
    // In its place among what is sent together with it.
    if (collecting(mark)) return;
    // Inline when called on the server's thread (from a handler), so the frames already read
    // behind the sign-in are judged as a signed-in connection's.
    asio::dispatch(context_, std::move(mark));
  }

  // Runs `sends` with what it asks of the server's thread kept in order and handed over as one:
  // a round of the work's sends wakes that thread once, not once for each frame.
  void sendTogether(const std::function<void()>& sends) {
    // A nested call adds to the list of the outer one, which keeps the order and still hands over
    // once.
    if (collectingFor == this) {
      sends();
      return;
    }
    std::vector<std::function<void()>> handlers;
    {
      // Whatever the thread collected for before (another server's hand-over) goes on after.
      struct Outer {
        const void* server;
        std::vector<std::function<void()>>* list;
        // Restoring in a destructor also covers a `sends` that throws: the thread must not go on
        // pointing at a list that is gone.
        ~Outer() {
          collectingFor = server;
          collected = list;
        }
      } outer{collectingFor, collected};
      collectingFor = this;
      collected = &handlers;
      sends();
    }
    if (handlers.empty()) return;
    // The collected steps run one after another in a single handler, in the order they were asked
    // for. `sends` itself has already run on the calling thread.
    asio::post(context_, [handlers = std::move(handlers)] {
      for (const auto& handler : handlers) handler();
    });
  }

  // The condition is tested under the mutex, so it may read the shared members directly. It is
  // tested again when changed_ is notified, so code that alters what a wait looks at has to
  // notify. Answers false when the time passes with the condition still unmet.
  template <class Predicate>
  bool waitUntil(std::chrono::milliseconds limit, Predicate done) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, limit, done);
  }
  bool waitForConnection(int count, std::chrono::milliseconds limit) {
    return waitUntil(limit, [&] { return connections_ >= count; });
  }
  bool waitForFrames(size_t count, std::chrono::milliseconds limit) {
    return waitUntil(limit, [&] { return frames_.size() >= count; });
  }
  bool waitForClientGone(std::chrono::milliseconds limit) {
    // Without the count this would hold before the first client came, as latestOpen_ starts out
    // false.
    return waitUntil(limit, [&] { return connections_ > 0 && !latestOpen_; });
  }
  bool waitForFailedHandshakes(int count, std::chrono::milliseconds limit) {
    return waitUntil(limit, [&] { return failedHandshakes_ >= count; });
  }

  void sendBytes(std::string bytes) {
    // The latest connection is looked up when the step runs on the server's thread, so a client
    // accepted after the call but before the step gets the bytes.
    toServer([this, bytes = std::move(bytes)]() mutable {
      if (auto client = clientOf(latestConnection())) client->send(std::move(bytes));
    });
  }
  void sendBytesTo(int connection, std::string bytes) {
    toServer([this, connection, bytes = std::move(bytes)]() mutable {
      if (auto client = clientOf(connection)) client->send(std::move(bytes));
    });
  }
  void closeConnection(int connection) {
    toServer([this, connection] {
      if (auto client = clientOf(connection)) client->close();
    });
  }
  void sendBytesThenClose(int connection, std::string bytes) {
    // Sending and closing go over as one step, so no other step can queue bytes between them.
    toServer([this, connection, bytes = std::move(bytes)]() mutable {
      if (auto client = clientOf(connection)) client->sendThenClose(std::move(bytes));
    });
  }
  void stopReading(int connection) {
    toServer([this, connection] {
      if (auto client = clientOf(connection)) client->stopReading();
    });
  }
  void stopWriting(int connection) {
    toServer([this, connection] {
      if (auto client = clientOf(connection)) client->stopWriting();
    });
  }

  // Kept for the hand-over of what is sent together, when this thread is collecting for this
  // server; false otherwise.
  template <class Handler>
  bool collecting(Handler& handler) {
    if (collectingFor != this) return false;
    collected->emplace_back(std::move(handler));
    return true;
  }
  // Posting never runs the step inline, even on the server's thread: a handler that sends goes on
  // first, and the bytes are queued afterwards.
  template <class Handler>
  void toServer(Handler handler) {
    if (collecting(handler)) return;
    asio::post(context_, std::move(handler));
  }
  void setFrameHandler(FrameHandler handler) {
    std::lock_guard lock(mutex_);
    frameHandler_ = std::move(handler);
  }
  void setCloseHandler(CloseHandler handler) {
    std::lock_guard lock(mutex_);
    closeHandler_ = std::move(handler);
  }
  void setRecordsFrames(bool on) {
    std::lock_guard lock(mutex_);
    recordsFrames_ = on;
  }
  void setAnswersHeartbeats(bool on) {
    std::lock_guard lock(mutex_);
    answersHeartbeats_ = on;
  }
  void dropConnection() {
    // Posted directly and not collected: within sendTogether it goes ahead of the steps still
    // being gathered.
    asio::post(context_, [this] {
      if (auto client = clientOf(latestConnection())) client->close();
    });
  }
  void setStalled(bool stalled) {
    asio::post(context_, [this, stalled] {
      stalled_ = stalled;
      if (stalled) return;
      // A client that closes during this loop is removed from the list by a later step, so the
      // iteration stays valid.
      for (auto& client : clients_) client->resume();
    });
  }

 private:
  // One accepted connection. Lives on the server's thread.
  class Client : public std::enable_shared_from_this<Client> {
   public:
    // The timer takes its executor from the socket in the initializer list, before the body moves
    // the socket away.
    Client(Impl& server, asio::ip::tcp::socket socket, int index, const Limits& limits)
        : server_(server), deadline_(socket.get_executor()), limits_(limits), index_(index) {
      if (server.tlsContext_) {
        tls_ = std::make_unique<asio::ssl::stream<asio::ip::tcp::socket>>(std::move(socket),
                                                                          *server.tlsContext_);
      } else {
        socket_.emplace(std::move(socket));
      }
    }

    void start() {
      started_ = true;
      // Armed before the handshake, so the time a client takes for TLS counts towards its sign-in
      // deadline.
      if (limits_.signInDeadline.count() > 0) arm(limits_.signInDeadline);
      if (!tls_) {
        readNext();
        return;
      }
      reading_ = true;  // nothing is read before the session stands
      tls_->async_handshake(asio::ssl::stream_base::server,
                            [self = shared_from_this()](std::error_code error) {
                              self->reading_ = false;
                              if (self->closed_) return;
                              if (error) {
                                self->server_.handshakeFailed();
                                self->close();
                                return;
                              }
                              self->handshaken_ = true;
                              // Sends made during the handshake were only queued; the first of
                              // them starts the writing now.
                              if (!self->writes_.empty()) self->writeNext();
                              if (!self->server_.stalled_) self->readNext();
                            });
    }

    void send(std::string bytes) {
      if (closed_ || writesStopped_ || closing_) return;
      // The cap is judged only when something is already queued, so one frame larger than the cap
      // still goes out on an idle connection. With a cap of 100 and 80 bytes waiting, 30 more make
      // 110 and close the connection.
      if (limits_.maxQueuedOutput != 0 && !writes_.empty() &&
          queuedBytes_ + bytes.size() > limits_.maxQueuedOutput) {
        // The client does not read what it is sent.
        server_.closedByLimit();
        close();
        return;
      }
      queuedBytes_ += bytes.size();
      writes_.push_back(std::move(bytes));
      // A size of 1 means the queue was empty, so no write is under way. Otherwise the running
      // write takes the next entry when it is done; two overlapping writes could mix their bytes
      // on the stream.
      if (writes_.size() == 1 && (!tls_ || handshaken_)) writeNext();
    }

    void sendThenClose(std::string bytes) {
      if (closed_ || closing_) return;
      if (!bytes.empty() && !writesStopped_) send(std::move(bytes));
      // Set after send(), which refuses bytes once it is set. With writes still queued, the last
      // one to finish closes the connection.
      closing_ = true;
      if (writes_.empty()) close();
    }

    void stopReading() { readsStopped_ = true; }
    void stopWriting() {
      writesStopped_ = true;
      // What is being written finishes; nothing queued behind it goes out.
      if (writes_.size() > 1) writes_.erase(writes_.begin() + 1, writes_.end());
      // The bytes dropped from the queue must leave the count too; what remains is the entry being
      // written, if there is one.
      queuedBytes_ = writes_.empty() ? 0 : writes_.front().size();
    }

    void markSignedIn() {
      if (closed_ || signedIn_) return;
      signedIn_ = true;
      // The sign-in deadline ends here: the idle timeout takes over the same timer, or the timer
      // stops.
      if (limits_.idleTimeout.count() > 0) {
        arm(limits_.idleTimeout);
      } else {
        deadline_.cancel();
      }
      // What arrived behind the sign-in frame is read now.
      if (reading_ || !started_ || server_.stalled_ || readsStopped_) return;
      // Frames that came in the same read as the sign-in already lie in pending_, and the client
      // may send nothing more that would wake the reader.
      splitFrames();
      if (!closed_ && !reading_) readNext();
    }

    // May be called repeatedly; the first call does the work. Closing the socket ends pending
    // reads and writes with an error, and their handlers return on closed_. Under TLS the TCP
    // socket below is closed directly, without a TLS goodbye.
    void close() {
      if (closed_) return;
      closed_ = true;
      deadline_.cancel();
      std::error_code ignored;
      lowest().close(ignored);
      server_.clientClosed(index_);
    }

    int index() const { return index_; }
    // Open, and no sign-in frame came yet.
    bool waitsForSignIn() const { return !closed_ && !signedIn_ && !signInFrameSeen_; }

    void resume() {
      if (closed_ || reading_ || readsStopped_) return;
      // Accepted during a stall: its handshake, its deadline and its first read begin now.
      if (!started_) {
        start();
        return;
      }
      // Bytes received just before or during the stall wait in pending_ and are handled before
      // more are read.
      splitFrames();
      if (!closed_ && !awaitingSignIn()) readNext();
    }

   private:
    // The sign-in frame was handed over and its answer is awaited: nothing more is read until
    // then.
    bool awaitingSignIn() const {
      // A sign-in frame type of 0 turns the sign-in rules off, so such a connection never waits
      // here.
      return limits_.signInFrameType != 0 && !signedIn_ && signInFrameSeen_;
    }

    asio::ip::tcp::socket& lowest() { return tls_ ? tls_->next_layer() : *socket_; }

    // Closes the connection when the time passes first (a later arm() replaces it).
    void arm(std::chrono::milliseconds limit) {
      // Setting a new time cancels the wait before it, whose handler then gets an error and
      // returns without closing anything.
      deadline_.expires_after(limit);
      deadline_.async_wait([self = shared_from_this()](std::error_code error) {
        if (error || self->closed_) return;
        self->server_.closedByLimit();
        self->close();
      });
    }

    template <class Handler>
    void readSome(Handler handler) {
      if (tls_) {
        tls_->async_read_some(asio::buffer(buffer_), std::move(handler));
      } else {
        socket_->async_read_some(asio::buffer(buffer_), std::move(handler));
      }
    }

    void readNext() {
      reading_ = true;
      // The captured pointer keeps the client alive until the read completes, even if the server's
      // list has dropped it by then.
      readSome([self = shared_from_this()](std::error_code error, size_t n) {
        self->reading_ = false;
        if (self->closed_) return;
        if (error) {
          self->close();
          return;
        }
        self->pending_.append(self->buffer_.data(), n);
        // Any bytes received renew the idle time, even those of an unfinished frame.
        if (self->signedIn_ && self->limits_.idleTimeout.count() > 0)
          self->arm(self->limits_.idleTimeout);
        if (self->server_.stalled_ || self->readsStopped_) return;  // kept until resume()
        self->splitFrames();
        if (!self->closed_ && !self->awaitingSignIn()) self->readNext();
      });
    }

    // Takes complete frames off the front of pending_ until too little is left, a header breaks
    // the rules, or a sign-in awaits its answer. The checks need just the ten header bytes, so a
    // refused frame closes the connection without its body being waited for.
    void splitFrames() {
      while (pending_.size() >= kHeaderSize && !awaitingSignIn()) {
        const int32_t type = readInt32(pending_, 1);
        const int32_t size = readInt32(pending_, 6);
        // The size is read as signed, so an announced length of 2 GiB or more shows up as negative
        // and is refused here, before it is cast to size_t.
        if (pending_[0] != 0x0D || pending_[5] != 0x15 || size < 0 || size > kMaxBodySize) {
          server_.brokenHeader();
          close();
          return;
        }
        if (!signedIn_ && limits_.signInFrameType != 0 &&
            (type != limits_.signInFrameType ||
             (limits_.signInFrameMaxSize != 0 &&
              static_cast<size_t>(size) > limits_.signInFrameMaxSize))) {
          // Before sign-in only a small sign-in frame is read.
          server_.closedByLimit();
          close();
          return;
        }
        // Too little for the body yet: with a size of 20, 30 bytes are needed. What is here stays
        // for the next read to complete.
        if (pending_.size() < kHeaderSize + static_cast<size_t>(size)) return;
        // The first complete frame ends the sign-in deadline. Without a sign-in type, that is a
        // frame of any type.
        if (!signedIn_ && !signInFrameSeen_) {
          signInFrameSeen_ = true;
          // The client signed in within its time; how long the server takes to answer (a large
          // backlog on a busy machine) is no fault of the client's.
          if (limits_.idleTimeout.count() > 0) {
            arm(limits_.idleTimeout);
          } else {
            deadline_.cancel();
          }
        }
        std::string body = pending_.substr(kHeaderSize, static_cast<size_t>(size));
        // The frame leaves pending_ before the handler sees it, because a handler that calls
        // markSignedIn enters this function again and must find the next frame at the front.
        pending_.erase(0, kHeaderSize + static_cast<size_t>(size));
        // record() comes first in the condition, so frames of other types are recorded and handed
        // over too; a heartbeat goes back with the same body.
        if (server_.record({type, body, index_}) && type == kHeartType)
          send(frameBytes(type, body));
        // The handler or the echo may have closed the connection; the frames left behind are then
        // not handed over.
        if (closed_) return;
      }
    }

    // Writes the front entry and leaves it in the queue until the write completes, since asio
    // reads from its memory. Adding to or cutting the end of a deque does not move the front, so
    // send() and stopWriting() may do so meanwhile.
    void writeNext() {
      auto done = [self = shared_from_this()](std::error_code error, size_t) {
        if (self->closed_) return;
        if (error) {
          self->close();
          return;
        }
        // The minimum keeps the unsigned count from wrapping below zero.
        self->queuedBytes_ -= std::min(self->queuedBytes_, self->writes_.front().size());
        self->writes_.pop_front();
        if (!self->writes_.empty()) {
          self->writeNext();
        } else if (self->closing_) {
          self->close();
        }
      };
      if (tls_) {
        asio::async_write(*tls_, asio::buffer(writes_.front()), std::move(done));
      } else {
        asio::async_write(*socket_, asio::buffer(writes_.front()), std::move(done));
      }
    }

    Impl& server_;
    // One of the two: the plain socket, or the TLS stream around it.
    std::optional<asio::ip::tcp::socket> socket_;
    // Set means the connection uses TLS; the methods choose between the two streams by testing
    // this pointer.
    std::unique_ptr<asio::ssl::stream<asio::ip::tcp::socket>> tls_;
    // The sign-in deadline, then the idle one.
    asio::steady_timer deadline_;
    // The connection's own copy, read on the server's thread without the mutex.
    Limits limits_;
    bool signedIn_ = false;
    bool signInFrameSeen_ = false;
    size_t queuedBytes_ = 0;
    bool started_ = false;
    // Writes over TLS wait for this; a plain connection never sets it and does not look at it.
    bool handshaken_ = false;
    int index_ = 0;
    std::array<char, 65536> buffer_{};
    // Bytes received and not yet cut into frames; it may end in the middle of a header or a body.
    std::string pending_;
    // Includes the entry being written, which stays at the front until it is out.
    std::deque<std::string> writes_;
    // Also true during the TLS handshake, so that resume() and markSignedIn() do not start a read
    // before the session stands.
    bool reading_ = false;
    bool closed_ = false;
    // Closes once the queued writes are out.
    bool closing_ = false;
    bool readsStopped_ = false;
    bool writesStopped_ = false;
  };

  void acceptNext() {
    acceptor_.async_accept([this](std::error_code error, asio::ip::tcp::socket socket) {
      if (stopping_ || error == asio::error::operation_aborted) return;  // closed at the end
      if (error) {
        // Out of descriptors, or a connection that ended while it waited: the clients that are
        // here go on, and accepting starts again shortly.
        {
          std::lock_guard lock(mutex_);
          ++failedAccepts_;
        }
        // Waiting a little avoids a busy loop when accepting fails again at once, as it does while
        // descriptors are short.
        acceptRetry_.expires_after(std::chrono::milliseconds(50));
        acceptRetry_.async_wait([this](std::error_code waited) {
          if (!waited && !stopping_) acceptNext();
        });
        return;
      }
      const Limits limits = this->limits();
      // A closed client leaves the list in a later step, so the list may hold one more than the
      // cap for a moment after the oldest was closed to make room.
      if (limits.maxConnections != 0 && clients_.size() >= limits.maxConnections &&
          !closeOldestNotSignedIn(limits)) {
        std::error_code ignored;
        socket.close(ignored);
        closedByLimit();
        acceptNext();
        return;
      }
      int index = 0;
      {
        std::lock_guard lock(mutex_);
        // The count is also the new connection's index, so the first is 1 and connections_ names
        // the latest one.
        index = ++connections_;
        latestOpen_ = true;
        changed_.notify_all();
      }
      auto client = std::make_shared<Client>(*this, std::move(socket), index, limits);
      clients_.push_back(client);
      // During a stall the connection is accepted and listed, and resume() starts it later.
      if (!stalled_) client->start();
      acceptNext();
    });
  }

  // Room for a new connection at the cap: the oldest that has sent no sign-in frame closes. None
  // is closed without sign-in rules, or when every one has signed in (or is signing in).
  bool closeOldestNotSignedIn(const Limits& limits) {
    if (limits.signInFrameType == 0) return false;
    // Clients are appended as they are accepted, so the first match is the oldest.
    for (auto& client : clients_) {
      if (!client->waitsForSignIn()) continue;
      closedByLimit();
      client->close();
      return true;
    }
    return false;
  }

  // Answers 0 before the first connection; clientOf finds nothing for it, so sends made that early
  // are dropped.
  int latestConnection() const {
    std::lock_guard lock(mutex_);
    return connections_;
  }

  std::shared_ptr<Client> clientOf(int connection) {
    for (auto& client : clients_)
      if (client->index() == connection) return client;
    return nullptr;
  }

  // Records a frame and hands it to the handler; answers whether heartbeats are to be echoed.
  bool record(const Frame& frame) {
    FrameHandler handler;
    bool echo = false;
    {
      std::lock_guard lock(mutex_);
      if (recordsFrames_) frames_.push_back(frame);
      changed_.notify_all();
      // Copied under the lock and called after it is released: a handler may call methods that
      // take this mutex, which would deadlock otherwise.
      handler = frameHandler_;
      echo = answersHeartbeats_;
    }
    if (handler) handler(frame);
    return echo;
  }

  void brokenHeader() {
    std::lock_guard lock(mutex_);
    brokenHeader_ = true;
  }

  void closedByLimit() {
    std::lock_guard lock(mutex_);
    ++closedByLimits_;
    changed_.notify_all();
  }

  void handshakeFailed() {
    std::lock_guard lock(mutex_);
    ++failedHandshakes_;
    changed_.notify_all();
  }

  void clientClosed(int index) {
    CloseHandler handler;
    {
      std::lock_guard lock(mutex_);
      // An older connection that ends leaves the state of the latest one as it is. With 2 open and
      // 1 closing, a client still counts as connected.
      if (index == connections_) latestOpen_ = false;
      changed_.notify_all();
      handler = closeHandler_;
    }
    // The closed client leaves the list once the current step is over (it may be the caller).
    asio::post(context_, [this, index] {
      std::erase_if(clients_, [index](const auto& client) { return client->index() == index; });
    });
    // Called outside the lock for the same reason as the frame handler, and once for each
    // connection, since close() gets here a single time.
    if (handler) handler(index);
  }

  // Declared first and so destroyed last: the acceptor, the timer and the clients' sockets are
  // bound to it.
  asio::io_context context_;
  std::unique_ptr<asio::ssl::context> tlsContext_;
  // Keeps run() from returning when nothing is pending; the destructor lets go of it.
  asio::executor_work_guard<asio::io_context::executor_type> work_ =
      asio::make_work_guard(context_);
  asio::ip::tcp::acceptor acceptor_{context_};
  asio::steady_timer acceptRetry_{context_};
  uint16_t port_ = 0;
  std::thread thread_;
  // Server thread only.
  std::vector<std::shared_ptr<Client>> clients_;
  bool stalled_ = false;
  bool stopping_ = false;
  // Shared with the test's thread.
  mutable std::mutex mutex_;
  // Goes with mutex_; notified when connections, frames, failed handshakes or closings by a limit
  // change.
  std::condition_variable changed_;
  std::vector<Frame> frames_;
  int connections_ = 0;
  bool latestOpen_ = false;
  bool brokenHeader_ = false;
  int failedHandshakes_ = 0;
  int closedByLimits_ = 0;
  int failedAccepts_ = 0;
  Limits limits_;
  bool answersHeartbeats_ = true;
  bool recordsFrames_ = true;
  FrameHandler frameHandler_;
  CloseHandler closeHandler_;
};

// The public class passes its calls on to Impl, which keeps asio out of this interface. The server
// is already accepting when the constructor returns.
FrameServer::FrameServer(std::optional<Tls> tls, uint16_t port)
    : impl_(std::make_unique<Impl>(tls, port)) {}
FrameServer::~FrameServer() = default;

uint16_t FrameServer::port() const { return impl_->port(); }
std::vector<FrameServer::Frame> FrameServer::frames() const { return impl_->frames(); }
int FrameServer::connectionCount() const { return impl_->connectionCount(); }
bool FrameServer::isClientConnected() const { return impl_->isClientConnected(); }
bool FrameServer::sawBrokenHeader() const { return impl_->sawBrokenHeader(); }
int FrameServer::failedHandshakes() const { return impl_->failedHandshakes(); }

bool FrameServer::waitForConnection(int count, std::chrono::milliseconds limit) {
  return impl_->waitForConnection(count, limit);
}
bool FrameServer::waitForFrames(size_t count, std::chrono::milliseconds limit) {
  return impl_->waitForFrames(count, limit);
}
bool FrameServer::waitForClientGone(std::chrono::milliseconds limit) {
  return impl_->waitForClientGone(limit);
}
bool FrameServer::waitForFailedHandshakes(int count, std::chrono::milliseconds limit) {
  return impl_->waitForFailedHandshakes(count, limit);
}

void FrameServer::sendFrame(int32_t type, std::string_view body) {
  // The frame is built on the caller's thread, so the body need not outlive the call.
  impl_->sendBytes(frameBytes(type, body));
}
// Copied because the bytes are sent later, when the caller's view may no longer be valid.
void FrameServer::sendBytes(std::string_view bytes) { impl_->sendBytes(std::string(bytes)); }
void FrameServer::sendFrameTo(int connection, int32_t type, std::string_view body) {
  impl_->sendBytesTo(connection, frameBytes(type, body));
}
void FrameServer::sendBytesTo(int connection, std::string bytes) {
  impl_->sendBytesTo(connection, std::move(bytes));
}
void FrameServer::closeConnection(int connection) { impl_->closeConnection(connection); }
void FrameServer::sendBytesThenClose(int connection, std::string_view bytes) {
  impl_->sendBytesThenClose(connection, std::string(bytes));
}
void FrameServer::stopReading(int connection) { impl_->stopReading(connection); }
void FrameServer::stopWriting(int connection) { impl_->stopWriting(connection); }
void FrameServer::sendTogether(const std::function<void()>& sends) { impl_->sendTogether(sends); }
void FrameServer::setFrameHandler(FrameHandler handler) {
  impl_->setFrameHandler(std::move(handler));
}
void FrameServer::setCloseHandler(CloseHandler handler) {
  impl_->setCloseHandler(std::move(handler));
}
void FrameServer::setRecordsFrames(bool on) { impl_->setRecordsFrames(on); }
void FrameServer::setLimits(const Limits& limits) { impl_->setLimits(limits); }
void FrameServer::markSignedIn(int connection) { impl_->markSignedIn(connection); }
int FrameServer::closedByLimits() const { return impl_->closedByLimits(); }
int FrameServer::failedAccepts() const { return impl_->failedAccepts(); }
void FrameServer::setAnswersHeartbeats(bool on) { impl_->setAnswersHeartbeats(on); }
void FrameServer::dropConnection() { impl_->dropConnection(); }
// Holds back reading and the start of new connections; writes to clients already running go on.
void FrameServer::stall() { impl_->setStalled(true); }
void FrameServer::resume() { impl_->setStalled(false); }

}  // namespace serving
