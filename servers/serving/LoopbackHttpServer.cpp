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
#include <list>
#include <optional>
#include <cstdlib>
#include <atomic>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>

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
                                                     {400, "Bad Request"},
                                                     {401, "Unauthorized"},
                                                     {403, "Forbidden"},
                                                     {404, "Not Found"},
                                                     {411, "Length Required"},
                                                     {413, "Payload Too Large"},
                                                     {431, "Request Header Fields Too Large"},
                                                     {500, "Server Error"},
                                                     {502, "Bad Gateway"},
                                                     {503, "Service Unavailable"}};
  const auto found = reasons.find(status);
  return found == reasons.end() ? "Status" : found->second;
}

class Connection;

// What the connections share with their server: the handler, the limits, the threads the handler
// runs on (when it has some of its own), the connections still waiting for their heads and the
// counts.
struct HttpServing {
  LoopbackHttpServer::Handler handler;
  LoopbackHttpServer::Limits limits;
  // The handler's own threads (null when the handler runs on the connections' thread).
  LanePool* handlerPool = nullptr;
  // Oldest first; the connections' thread alone reads and changes it. Gone or answered ones are
  // passed over.
  std::list<std::weak_ptr<Connection>> awaitingHead;
  std::atomic<uint64_t> connections{0};
  std::atomic<size_t> open{0};
  std::atomic<int> closedByLimits{0};
  std::atomic<int> failedAccepts{0};
};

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
        serving_(serving),
        number_(++serving.connections) {
    ++serving_.open;
  }
  ~Connection() { --serving_.open; }

  // Closes the connection when it has not sent its whole head yet (on the connections' thread):
  // whether it did.
  bool evictIfAwaitingHead() {
    awaitingAt_.reset();  // taken off the list by the caller
    if (headRead_ || closed_) return false;
    closed_ = true;
    ++serving_.closedByLimits;
    std::error_code ignored;
    socket_.close(ignored);
    return true;
  }

  void start() {
    std::error_code unknown;
    const auto remote = socket_.remote_endpoint(unknown);
    if (!unknown) request_.peer = remote.address().to_string();
    awaitingAt_ = serving_.awaitingHead.insert(serving_.awaitingHead.end(), weak_from_this());
    if (serving_.limits.headDeadline.count() > 0) {
      headDeadline_.expires_after(serving_.limits.headDeadline);
      headDeadline_.async_wait([self = shared_from_this()](const std::error_code& error) {
        if (error || self->headRead_ || self->closed_) return;
        // Connected, and no request within its time.
        self->leaveAwaiting();
        self->closed_ = true;
        ++self->serving_.closedByLimits;
        std::error_code ignored;
        self->socket_.close(ignored);
      });
    }
    if (serving_.limits.readDeadline.count() > 0) {
      deadline_.expires_after(serving_.limits.readDeadline);
      deadline_.async_wait([self = shared_from_this()](const std::error_code& error) {
        if (error) return;
        ++self->serving_.closedByLimits;
        std::error_code ignored;
        self->socket_.close(ignored);
      });
    }
    asio::async_read_until(socket_, head_, "\r\n\r\n",
                           [self = shared_from_this()](const std::error_code& error, size_t size) {
                             self->leaveAwaiting();
                             if (!error) {
                               self->readHead(size);
                             } else if (error == asio::error::not_found) {
                               // The head filled its whole bound without ending.
                               ++self->serving_.closedByLimits;
                               self->answer(HttpAnswer{431, "text/plain", "head too large"});
                             } else {
                               self->deadline_.cancel();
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
    const size_t contentLength = read.contentLength;
    const bool chunked = read.chunked;
    if (read.conflictingLengths) {
      ++serving_.closedByLimits;
      answer(HttpAnswer{400, "text/plain", "conflicting lengths"});
      return;
    }
    if (contentLength > maxBody) {
      ++serving_.closedByLimits;
      answer(HttpAnswer{413, "text/plain", "body too large"});
      return;
    }
    if (chunked) {
      answer(HttpAnswer{411, "text/plain", "chunked bodies are not read here"});
      return;
    }
    // What came behind the head is the body's start.
    const size_t buffered = std::min(head_.size(), contentLength);
    request_.body.assign(asio::buffers_begin(head_.data()),
                         asio::buffers_begin(head_.data()) + static_cast<std::ptrdiff_t>(buffered));
    head_.consume(head_.size());
    if (buffered >= contentLength) {
      handle();
      return;
    }
    request_.body.resize(contentLength);
    asio::async_read(socket_, asio::buffer(request_.body.data() + buffered, contentLength - buffered),
                     [self = shared_from_this()](const std::error_code& error, size_t) {
                       if (!error) {
                         self->handle();
                       } else {
                         self->deadline_.cancel();
                       }
                     });
  }

  void handle() {
    deadline_.cancel();
    if (!serving_.handlerPool) {
      reply(serving_.handler(request_));
      return;
    }
    const std::string lane = serving_.limits.laneOf ? serving_.limits.laneOf(request_)
                                                    : "connection " + std::to_string(number_);
    serving_.handlerPool->post(lane, [self = shared_from_this()] {
      HttpAnswer answer = self->serving_.handler(self->request_);
      asio::post(self->socket_.get_executor(),
                 [self, answer = std::move(answer)] { self->reply(answer); });
    });
  }

  void reply(const HttpAnswer& reply) {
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

  void answer(const HttpAnswer& reply) {
    out_ = "HTTP/1.1 " + std::to_string(reply.status) + " " + reasonOf(reply.status) + "\r\n";
    if (!reply.contentType.empty()) out_ += "Content-Type: " + reply.contentType + "\r\n";
    out_ += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
    out_ += "Connection: close\r\n\r\n";
    out_ += reply.body;
    asio::async_write(socket_, asio::buffer(out_),
                      [self = shared_from_this()](const std::error_code&, size_t) {
                        std::error_code ignored;
                        self->deadline_.cancel();
                        self->socket_.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
                        self->socket_.close(ignored);
                      });
  }

  // Off the list of connections awaiting their heads (on the connections' thread).
  void leaveAwaiting() {
    if (!awaitingAt_) return;
    serving_.awaitingHead.erase(*awaitingAt_);
    awaitingAt_.reset();
  }

  asio::ip::tcp::socket socket_;
  asio::steady_timer timer_;
  // The request's deadline, and its head's.
  asio::steady_timer deadline_;
  asio::steady_timer headDeadline_;
  HttpServing& serving_;
  const uint64_t number_;
  // The whole head arrived; closed by a limit.
  bool headRead_ = false;
  bool closed_ = false;
  // Its place on the list of connections awaiting their heads, while it is there.
  std::optional<std::list<std::weak_ptr<Connection>>::iterator> awaitingAt_;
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
    thread_ = std::thread([this] { context_.run(); });
  }

  ~Impl() {
    context_.stop();
    thread_.join();
    handlerPool_.reset();
  }

  uint16_t port() const { return port_; }
  int failedAccepts() const { return serving_.failedAccepts; }
  int closedByLimits() const { return serving_.closedByLimits; }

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
      if (serving_.limits.maxConnections != 0 &&
          serving_.open.load() >= serving_.limits.maxConnections && !evictOldestAwaitingHead()) {
        ++serving_.closedByLimits;
        std::error_code ignored;
        socket.close(ignored);
      } else {
        std::make_shared<Connection>(std::move(socket), serving_)->start();
      }
      acceptNext();
    });
  }

  // Room for a new connection at the cap: the oldest one that sent no whole head yet closes.
  bool evictOldestAwaitingHead() {
    while (!serving_.awaitingHead.empty()) {
      std::shared_ptr<Connection> oldest = serving_.awaitingHead.front().lock();
      serving_.awaitingHead.pop_front();
      if (oldest && oldest->evictIfAwaitingHead()) return true;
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

}  // namespace serving
