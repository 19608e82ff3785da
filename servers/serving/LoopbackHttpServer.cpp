#include "serving/LoopbackHttpServer.h"

#include <algorithm>
#include <asio/executor_work_guard.hpp>
#include <asio/post.hpp>
#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/read.hpp>
#include <asio/read_until.hpp>
#include <asio/steady_timer.hpp>
#include <asio/streambuf.hpp>
#include <asio/write.hpp>
#include <cctype>
#include <cerrno>
#include <list>
#include <optional>
#include <cstdlib>
#include <atomic>
#include <map>
#include <mutex>
#include <sys/socket.h>
#include <system_error>
#include <thread>

#include "base/Clock.h"
#include "base/Queue.h"
#include "base/ThreadName.h"
#include "base/Timer.h"
#include "serving/LanePool.h"

namespace serving {

namespace {

std::string lowerCase(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

std::string reasonOf(int status) {
  static const std::map<int, std::string> reasons = {{200, "OK"},
                                                     {206, "Partial Content"},
                                                     {400, "Bad Request"},
                                                     {401, "Unauthorized"},
                                                     {403, "Forbidden"},
                                                     {404, "Not Found"},
                                                     {411, "Length Required"},
                                                     {413, "Payload Too Large"},
                                                     {416, "Range Not Satisfiable"},
                                                     {431, "Request Header Fields Too Large"},
                                                     {500, "Server Error"},
                                                     {502, "Bad Gateway"},
                                                     {503, "Service Unavailable"}};
  const auto found = reasons.find(status);
  return found == reasons.end() ? "Status" : found->second;
}

class Connection;

// What the connections share with their server: the handler, the limits, the threads the handler
// runs on (when it has some of its own), the connections still waiting for their requests, the
// bytes their bodies hold and the counts.
struct HttpServing {
  LoopbackHttpServer::Handler handler;
  LoopbackHttpServer::Limits limits;
  // The handler's own threads (null when the handler runs on the connections' thread).
  LanePool* handlerPool = nullptr;
  // Oldest first; the connections' thread alone reads and changes them. Gone or answered ones
  // are passed over. Every connection that has not sent its whole request yet, and of those the
  // ones whose heads came and whose bodies are still coming.
  std::list<std::weak_ptr<Connection>> incomplete;
  std::list<std::weak_ptr<Connection>> awaitingBody;
  // What the bodies of requests not yet answered hold; changed on any thread.
  std::atomic<size_t> heldBodyBytes{0};
  std::atomic<uint64_t> connections{0};
  std::atomic<size_t> open{0};
  std::atomic<int> closedByLimits{0};
  std::atomic<int> failedAccepts{0};
  // Answers ready and waiting for the time they are to be written (HttpAnswer::notBefore), by
  // that time; read from any thread.
  std::mutex turnsMutex;
  // Each one's time and its connection's socket (open while it is here).
  std::multimap<double, int> turns;
  // On a virtual process clock, the queue whose timers mark those times: a clock moved past one
  // stops there, so that the answer is written, and waited for, at its time rather than at the
  // next timer's. Made on first use (under turnsMutex).
  std::shared_ptr<base::Queue> turnMarks;

  int answersWaitingForTheirTime(bool onlyAwaited) {
    const double now = base::now();
    std::lock_guard lock(turnsMutex);
    int waiting = 0;
    for (auto turn = turns.upper_bound(now); turn != turns.end(); ++turn)
      if (!onlyAwaited || clientStillWaits(turn->second)) ++waiting;
    return waiting;
  }

  // Whether the client is still there to read the answer: one that gave up on it closed its end,
  // which the socket reads as its end (or a reset) at once; a client waiting sends nothing more.
  static bool clientStillWaits(int socket) {
    char byte = 0;
    const ssize_t got = ::recv(socket, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    if (got >= 0) return got > 0;
    return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
  }
};

// A body read grows by at most this much at once, and by at least this much (or what is left).
constexpr size_t kLongestBodyRead = 256 * 1024;
constexpr size_t kShortestBodyRead = 4 * 1024;
// How long what a refused client still sends is taken and dropped before its connection closes.
constexpr std::chrono::milliseconds kDropUnreadTime{2000};
// How often a wait on a virtual process clock (which moves only when a test moves it) looks at
// the time again.
constexpr std::chrono::milliseconds kVirtualClockLook{2};

}  // namespace

HttpHead HttpHead::read(std::string_view text, size_t maxBodySize) {
  HttpHead head;
  size_t lineEnd = std::min(text.find("\r\n"), text.size());
  const std::string_view requestLine = text.substr(0, lineEnd);
  const size_t firstSpace = requestLine.find(' ');
  head.method = std::string(requestLine.substr(0, firstSpace));
  if (firstSpace != std::string_view::npos) {
    const std::string_view rest = requestLine.substr(firstSpace + 1);
    head.path = std::string(rest.substr(0, rest.find(' ')));
  }
  bool sawLength = false;
  while (lineEnd + 2 < text.size()) {
    const size_t start = lineEnd + 2;
    lineEnd = std::min(text.find("\r\n", start), text.size());
    const std::string_view line = text.substr(start, lineEnd - start);
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    std::string name(line.substr(0, colon));
    std::string value(line.substr(colon + 1));
    value.erase(0, value.find_first_not_of(' '));
    if (lowerCase(name) == "content-length") {
      // A length that is not a number, or beyond the bound, is beyond it.
      char* end = nullptr;
      const unsigned long long length = std::strtoull(value.c_str(), &end, 10);
      const size_t read =
          end == value.c_str() || length > maxBodySize ? maxBodySize + 1 : static_cast<size_t>(length);
      if (sawLength && read != head.contentLength) head.conflictingLengths = true;
      sawLength = true;
      head.contentLength = std::max(head.contentLength, read);
    }
    if (lowerCase(name) == "transfer-encoding" && lowerCase(value) == "chunked") head.chunked = true;
    head.headers.emplace_back(std::move(name), std::move(value));
  }
  return head;
}

namespace {

class Connection : public std::enable_shared_from_this<Connection> {
 public:
  Connection(asio::ip::tcp::socket socket, HttpServing& serving)
      : socket_(std::move(socket)),
        timer_(socket_.get_executor()),
        deadline_(socket_.get_executor()),
        headDeadline_(socket_.get_executor()),
        bodyPace_(socket_.get_executor()),
        serving_(serving),
        number_(++serving.connections) {
    ++serving_.open;
  }
  ~Connection() {
    releaseBody();
    waitsForItsTime(false);
    --serving_.open;
  }

  // Closes the connection when it has not sent its whole request yet (on the connections'
  // thread): whether it did. One whose body is still coming is told it was refused.
  bool evictIfIncomplete() {
    leaveWaiting();
    if (requestRead_ || closed_) return false;
    ++serving_.closedByLimits;
    if (headRead_) {
      refuseBusy();
    } else {
      closeNow();
    }
    return true;
  }

  void start() {
    std::error_code unknown;
    const auto remote = socket_.remote_endpoint(unknown);
    if (!unknown) request_.peer = remote.address().to_string();
    incompleteAt_ = serving_.incomplete.insert(serving_.incomplete.end(), weak_from_this());
    if (serving_.limits.headDeadline.count() > 0) {
      headDeadline_.expires_after(serving_.limits.headDeadline);
      headDeadline_.async_wait([self = shared_from_this()](const std::error_code& error) {
        if (error || self->headRead_ || self->closed_) return;
        // Connected, and no request within its time.
        self->leaveWaiting();
        ++self->serving_.closedByLimits;
        self->closeNow();
      });
    }
    if (serving_.limits.readDeadline.count() > 0) {
      deadline_.expires_after(serving_.limits.readDeadline);
      deadline_.async_wait([self = shared_from_this()](const std::error_code& error) {
        if (error || self->requestRead_ || self->closed_) return;
        self->leaveWaiting();
        ++self->serving_.closedByLimits;
        self->closeNow();
      });
    }
    asio::async_read_until(socket_, head_, "\r\n\r\n",
                           [self = shared_from_this()](const std::error_code& error, size_t size) {
                             if (self->closed_) return;
                             if (!error) {
                               self->readHead(size);
                             } else if (error == asio::error::not_found) {
                               // The head filled its whole bound without ending.
                               self->leaveWaiting();
                               ++self->serving_.closedByLimits;
                               self->answer(HttpAnswer{431, "text/plain", "head too large"});
                             } else {
                               self->leaveWaiting();
                               self->cancelTimers();
                             }
                           });
  }

 private:
  void readHead(size_t size) {
    headRead_ = true;
    headDeadline_.cancel();
    std::string head(asio::buffers_begin(head_.data()),
                     asio::buffers_begin(head_.data()) + static_cast<std::ptrdiff_t>(size));
    head_.consume(size);
    const size_t maxBody = serving_.limits.maxBodySize;
    HttpHead read = HttpHead::read(head, maxBody);
    request_.method = std::move(read.method);
    request_.path = std::move(read.path);
    request_.headers = std::move(read.headers);
    contentLength_ = read.contentLength;
    if (read.conflictingLengths) {
      leaveWaiting();
      ++serving_.closedByLimits;
      answer(HttpAnswer{400, "text/plain", "conflicting lengths"});
      return;
    }
    if (contentLength_ > maxBody) {
      leaveWaiting();
      ++serving_.closedByLimits;
      answer(HttpAnswer{413, "text/plain", "body too large"});
      return;
    }
    if (read.chunked) {
      leaveWaiting();
      answer(HttpAnswer{411, "text/plain", "chunked bodies are not read here"});
      return;
    }
    // What came behind the head is the body's start.
    const size_t buffered = std::min(head_.size(), contentLength_);
    request_.body.assign(asio::buffers_begin(head_.data()),
                         asio::buffers_begin(head_.data()) + static_cast<std::ptrdiff_t>(buffered));
    head_.consume(head_.size());
    if (buffered >= contentLength_) {
      handle();
      return;
    }
    // The rest comes over time: it holds the server's bytes as it grows, keeps its pace, and
    // shares the cap with the other bodies still coming.
    const size_t heldBound = serving_.limits.maxHeldBodyBytes;
    if (heldBound != 0 && serving_.heldBodyBytes.load() >= heldBound) {
      leaveWaiting();
      ++serving_.closedByLimits;
      refuseBusy();
      return;
    }
    const size_t cap = serving_.limits.maxConnections;
    if (cap != 0) {
      const size_t bodyShare = std::max<size_t>(1, cap - cap / 4);
      while (serving_.awaitingBody.size() >= bodyShare) {
        // Taken off the list by its eviction.
        if (std::shared_ptr<Connection> oldest = serving_.awaitingBody.front().lock()) {
          oldest->evictIfIncomplete();
        } else {
          serving_.awaitingBody.pop_front();
        }
      }
      awaitingBodyAt_ = serving_.awaitingBody.insert(serving_.awaitingBody.end(), weak_from_this());
    }
    bodyStart_ = base::now();
    countHeld();
    keepPace();
    readBody();
  }

  // Reads the next part of the body into its end, growing it by what may come at once.
  void readBody() {
    const size_t have = request_.body.size();
    const size_t want = std::min(contentLength_ - have,
                                 std::clamp(have, kShortestBodyRead, kLongestBodyRead));
    if (request_.body.capacity() < have + want) {
      const size_t grown = std::min(contentLength_, std::max(have + want, request_.body.capacity() * 2));
      const size_t heldBound = serving_.limits.maxHeldBodyBytes;
      if (heldBound != 0 &&
          serving_.heldBodyBytes.load() - held_ + grown > heldBound) {
        // Past what the server holds for unfinished bodies: this one is let go rather than grow.
        leaveWaiting();
        ++serving_.closedByLimits;
        refuseBusy();
        return;
      }
      // Moved into a string of exactly that room (growing in place may take twice the room).
      std::string larger;
      larger.reserve(grown);
      larger.append(request_.body);
      request_.body.swap(larger);
      countHeld();
    }
    request_.body.resize(have + want);
    socket_.async_read_some(
        asio::buffer(request_.body.data() + have, want),
        [self = shared_from_this(), have](const std::error_code& error, size_t got) {
          if (self->closed_) return;
          self->request_.body.resize(have + (error ? 0 : got));
          if (error) {
            self->leaveWaiting();
            self->cancelTimers();
            self->releaseBody();
            return;
          }
          if (self->request_.body.size() >= self->contentLength_) {
            self->handle();
            return;
          }
          self->keepPace();
          self->readBody();
        });
  }

  // The body's pace: what has come must be at least the least rate over the time since the
  // grace ended, else the connection closes when that time comes.
  void keepPace() {
    const size_t rate = serving_.limits.minBodyBytesPerSecond;
    if (rate == 0) return;
    const double earned = static_cast<double>(request_.body.size()) / static_cast<double>(rate);
    const double grace = std::chrono::duration<double>(serving_.limits.bodyGrace).count();
    waitUntil(bodyPace_, bodyStart_ + grace + earned, [](Connection& self) {
      if (self.requestRead_ || self.closed_) return;
      self.leaveWaiting();
      ++self.serving_.closedByLimits;
      self.closeNow();
    });
  }

  // Runs `due` on the connections' thread once the process clock reads `at`, unless the timer
  // is cancelled or set again first. On the real clock the timer waits the time left; a virtual
  // clock is looked at again shortly.
  void waitUntil(asio::steady_timer& timer, double at, void (*due)(Connection&)) {
    const double left = at - base::now();
    if (left <= 0) {
      due(*this);
      return;
    }
    if (base::Clock::current().isVirtual()) {
      timer.expires_after(kVirtualClockLook);
    } else {
      timer.expires_after(std::chrono::duration_cast<std::chrono::steady_clock::duration>(
          std::chrono::duration<double>(left)));
    }
    timer.async_wait([self = shared_from_this(), &timer, at, due](const std::error_code& error) {
      if (!error) self->waitUntil(timer, at, due);
    });
  }

  void handle() {
    requestRead_ = true;
    leaveWaiting();
    deadline_.cancel();
    bodyPace_.cancel();
    if (!serving_.handlerPool) {
      reply(serving_.handler(request_));
      return;
    }
    std::string lane = serving_.limits.laneOf ? serving_.limits.laneOf(request_) : std::string();
    if (lane.empty()) lane = "connection " + std::to_string(number_);
    serving_.handlerPool->post(lane, [self = shared_from_this()] {
      HttpAnswer answer = self->serving_.handler(self->request_);
      asio::post(self->socket_.get_executor(),
                 [self, answer = std::move(answer)] { self->reply(answer); });
    });
  }

  void reply(const HttpAnswer& reply) {
    if (reply.notBefore > base::now()) {
      // Answered late: looked at again when its time has come, or shortly on a virtual clock.
      waitsForItsTime(true, reply.notBefore);
      const double left = reply.notBefore - base::now();
      timer_.expires_after(base::Clock::current().isVirtual()
                               ? std::chrono::duration_cast<std::chrono::steady_clock::duration>(kVirtualClockLook)
                               : std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                     std::chrono::duration<double>(left)));
      timer_.async_wait([self = shared_from_this(), reply](const std::error_code& error) {
        if (!error) self->reply(reply);
      });
      return;
    }
    waitsForItsTime(false);
    if (reply.gate && !reply.gate->isOpen()) {
      // Looked at again shortly on this thread; the server's destruction cuts the wait.
      timer_.expires_after(std::chrono::milliseconds(2));
      timer_.async_wait([self = shared_from_this(), reply](const std::error_code& error) {
        if (!error) self->reply(reply);
      });
      return;
    }
    if (reply.delay.count() > 0) {
      timer_.expires_after(reply.delay);
      timer_.async_wait([self = shared_from_this(), reply](const std::error_code& error) {
        if (!error) self->answer(reply);
      });
    } else {
      answer(reply);
    }
  }

  void waitsForItsTime(bool waits, double at = 0) {
    if (waits == waitingForItsTime_) return;
    waitingForItsTime_ = waits;
    std::lock_guard lock(serving_.turnsMutex);
    if (waits) {
      turnAt_ = serving_.turns.emplace(at, socket_.native_handle());
      if (base::Clock::current().isVirtual()) {
        if (!serving_.turnMarks) serving_.turnMarks = base::Queue::createSerial("serving.turns");
        turnMark_ = base::Timer::create(0, false, [](base::Timer&) {});
        turnMark_->setFireDate(at);
        turnMark_->schedule(serving_.turnMarks->runLoop());
      }
      return;
    }
    serving_.turns.erase(turnAt_);
    if (turnMark_) turnMark_->invalidate();
    turnMark_.reset();
  }

  // `unread`: the rest of the body is not read; what still comes of it is taken and dropped for
  // a moment after the answer, so that the client, still sending, reads the answer rather than
  // a reset.
  void answer(const HttpAnswer& reply, bool unread = false) {
    // The request is done with: its body holds nothing more.
    releaseBody();
    closed_ = true;
    cancelTimers();
    out_ = "HTTP/1.1 " + std::to_string(reply.status) + " " + reasonOf(reply.status) + "\r\n";
    if (!reply.contentType.empty()) out_ += "Content-Type: " + reply.contentType + "\r\n";
    for (const auto& [name, value] : reply.headers) out_ += name + ": " + value + "\r\n";
    out_ += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
    out_ += "Connection: close\r\n\r\n";
    out_ += reply.body;
    asio::async_write(socket_, asio::buffer(out_),
                      [self = shared_from_this(), unread](const std::error_code& error, size_t) {
                        std::error_code ignored;
                        if (!unread || error) {
                          self->socket_.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
                          self->socket_.close(ignored);
                          return;
                        }
                        self->socket_.shutdown(asio::ip::tcp::socket::shutdown_send, ignored);
                        self->deadline_.expires_after(kDropUnreadTime);
                        self->deadline_.async_wait([self](const std::error_code&) {
                          std::error_code ignored;
                          self->socket_.close(ignored);
                        });
                        self->dropUnread();
                      });
  }

  void dropUnread() {
    // One per thread that runs connections: nothing is read from it.
    thread_local char dropped[4096];
    socket_.async_read_some(asio::buffer(dropped),
                            [self = shared_from_this()](const std::error_code& error, size_t) {
                              if (!error) {
                                self->dropUnread();
                                return;
                              }
                              self->deadline_.cancel();
                              std::error_code ignored;
                              self->socket_.close(ignored);
                            });
  }

  // The answer of a server that holds too much for bodies still coming, or too many of them.
  void refuseBusy() {
    // A read under way ends here, before the bytes it reads into are let go.
    std::error_code ignored;
    socket_.cancel(ignored);
    answer(HttpAnswer{503, "text/plain", "busy"}, true);
  }

  void closeNow() {
    closed_ = true;
    cancelTimers();
    releaseBody();
    std::error_code ignored;
    socket_.close(ignored);
  }

  void cancelTimers() {
    deadline_.cancel();
    headDeadline_.cancel();
    bodyPace_.cancel();
  }

  // What the body holds now, counted to the server.
  void countHeld() {
    const size_t now = request_.body.capacity();
    serving_.heldBodyBytes += now;
    serving_.heldBodyBytes -= held_;
    held_ = now;
  }

  void releaseBody() {
    serving_.heldBodyBytes -= held_;
    held_ = 0;
    std::string().swap(request_.body);
  }

  // Off the lists of connections waiting for their requests (on the connections' thread).
  void leaveWaiting() {
    if (incompleteAt_) serving_.incomplete.erase(*incompleteAt_);
    incompleteAt_.reset();
    if (awaitingBodyAt_) serving_.awaitingBody.erase(*awaitingBodyAt_);
    awaitingBodyAt_.reset();
  }

  asio::ip::tcp::socket socket_;
  asio::steady_timer timer_;
  // The request's deadline, its head's and its body's pace.
  asio::steady_timer deadline_;
  asio::steady_timer headDeadline_;
  asio::steady_timer bodyPace_;
  HttpServing& serving_;
  const uint64_t number_;
  // The whole head arrived; the whole request; closed or answered.
  bool headRead_ = false;
  bool requestRead_ = false;
  bool closed_ = false;
  size_t contentLength_ = 0;
  // When the head ended, on the process clock.
  double bodyStart_ = 0;
  // The body's bytes counted to the server.
  size_t held_ = 0;
  // Whether the answer is counted as waiting for its time.
  bool waitingForItsTime_ = false;
  // Its place among the server's turns, and (on a virtual clock) the timer that marks its time.
  std::multimap<double, int>::iterator turnAt_;
  std::shared_ptr<base::Timer> turnMark_;
  // Its places on the lists of connections waiting for their requests, while it is there.
  std::optional<std::list<std::weak_ptr<Connection>>::iterator> incompleteAt_;
  std::optional<std::list<std::weak_ptr<Connection>>::iterator> awaitingBodyAt_;
  // The head (and what arrived behind it); a longer head fails its read.
  asio::streambuf head_{LoopbackHttpServer::kMaxHeadSize};
  HttpRequestRecord request_;
  std::string out_;
};

}  // namespace

std::string HttpRequestRecord::header(const std::string& name) const {
  const std::string wanted = lowerCase(name);
  for (const auto& [key, value] : headers)
    if (lowerCase(key) == wanted) return value;
  return {};
}

class LoopbackHttpServer::Impl {
 public:
  Impl(Handler handler, uint16_t port, Limits limits) {
    serving_.handler = std::move(handler);
    serving_.limits = limits;
    const asio::ip::tcp::endpoint loopback(asio::ip::address_v4::loopback(), port);
    acceptor_.open(loopback.protocol());
    acceptor_.set_option(asio::ip::tcp::acceptor::reuse_address(true));
    acceptor_.bind(loopback);
    acceptor_.listen();
    port_ = acceptor_.local_endpoint().port();
    acceptNext();
    if (limits.handlerThreads > 0) {
      handlerPool_ = std::make_unique<LanePool>(limits.handlerThreads);
      serving_.handlerPool = handlerPool_.get();
    }
    thread_ = std::thread([this] {
      base::nameThisThread("serving.accept");
      context_.run();
    });
  }

  ~Impl() {
    context_.stop();
    thread_.join();
    handlerPool_.reset();
  }

  uint16_t port() const { return port_; }
  int failedAccepts() const { return serving_.failedAccepts; }
  int closedByLimits() const { return serving_.closedByLimits; }
  size_t heldBodyBytes() const { return serving_.heldBodyBytes; }
  int answersWaitingForTheirTime(bool onlyAwaited) { return serving_.answersWaitingForTheirTime(onlyAwaited); }
  void setRefusing(bool refusing) { refusing_ = refusing; }

 private:
  void acceptNext() {
    acceptor_.async_accept([this](const std::error_code& error, asio::ip::tcp::socket socket) {
      if (error == asio::error::operation_aborted) return;
      if (error) {
        // Out of descriptors, or a connection that ended while it waited: the connections that
        // are here go on, and accepting starts again shortly.
        ++serving_.failedAccepts;
        acceptRetry_.expires_after(std::chrono::milliseconds(50));
        acceptRetry_.async_wait([this](const std::error_code& waited) {
          if (!waited) acceptNext();
        });
        return;
      }
      if (refusing_) {
        // Reset rather than a clean end, as a connection that never reached its host.
        std::error_code ignored;
        socket.set_option(asio::socket_base::linger(true, 0), ignored);
        socket.close(ignored);
      } else if (serving_.limits.maxConnections != 0 &&
          serving_.open.load() >= serving_.limits.maxConnections && !evictOldestIncomplete()) {
        ++serving_.closedByLimits;
        std::error_code ignored;
        socket.close(ignored);
      } else {
        std::make_shared<Connection>(std::move(socket), serving_)->start();
      }
      acceptNext();
    });
  }

  // Room for a new connection at the cap: the oldest one that sent no whole request yet closes.
  bool evictOldestIncomplete() {
    while (!serving_.incomplete.empty()) {
      std::shared_ptr<Connection> oldest = serving_.incomplete.front().lock();
      if (!oldest) {
        serving_.incomplete.pop_front();
        continue;
      }
      // Taken off the list either way.
      if (oldest->evictIfIncomplete()) return true;
    }
    return false;
  }

  HttpServing serving_;
  asio::io_context context_;
  asio::executor_work_guard<asio::io_context::executor_type> work_ =
      asio::make_work_guard(context_);
  asio::ip::tcp::acceptor acceptor_{context_};
  asio::steady_timer acceptRetry_{context_};
  uint16_t port_ = 0;
  std::atomic<bool> refusing_{false};
  std::unique_ptr<LanePool> handlerPool_;
  std::thread thread_;
};

LoopbackHttpServer::LoopbackHttpServer(Handler handler, uint16_t port)
    : LoopbackHttpServer(std::move(handler), port, Limits{}) {}
LoopbackHttpServer::LoopbackHttpServer(Handler handler, uint16_t port, Limits limits)
    : impl_(std::make_unique<Impl>(std::move(handler), port, limits)) {}
LoopbackHttpServer::~LoopbackHttpServer() = default;

uint16_t LoopbackHttpServer::port() const { return impl_->port(); }
std::string LoopbackHttpServer::baseUrl() const {
  return "http://127.0.0.1:" + std::to_string(port());
}
int LoopbackHttpServer::failedAccepts() const { return impl_->failedAccepts(); }
int LoopbackHttpServer::closedByLimits() const { return impl_->closedByLimits(); }
size_t LoopbackHttpServer::heldBodyBytes() const { return impl_->heldBodyBytes(); }
int LoopbackHttpServer::answersWaitingForTheirTime() const { return impl_->answersWaitingForTheirTime(false); }
int LoopbackHttpServer::answersStillAwaited() const { return impl_->answersWaitingForTheirTime(true); }
void LoopbackHttpServer::setRefusing(bool refusing) { impl_->setRefusing(refusing); }

}  // namespace serving
