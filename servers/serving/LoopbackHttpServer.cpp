#include "serving/LoopbackHttpServer.h"

#include <algorithm>
#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/read.hpp>
#include <asio/read_until.hpp>
#include <asio/steady_timer.hpp>
#include <asio/streambuf.hpp>
#include <asio/write.hpp>
#include <cctype>
#include <cstdlib>
#include <map>
#include <system_error>
#include <thread>

namespace serving {

namespace {

constexpr size_t kMaxBody = LoopbackHttpServer::kMaxBodySize;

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
                                                     {500, "Server Error"},
                                                     {502, "Bad Gateway"},
                                                     {503, "Service Unavailable"}};
  const auto found = reasons.find(status);
  return found == reasons.end() ? "Status" : found->second;
}

class Connection : public std::enable_shared_from_this<Connection> {
 public:
  Connection(asio::ip::tcp::socket socket, const LoopbackHttpServer::Handler& handler)
      : socket_(std::move(socket)), timer_(socket_.get_executor()), handler_(handler) {}

  void start() {
    asio::async_read_until(socket_, buffer_, "\r\n\r\n",
                           [self = shared_from_this()](const std::error_code& error, size_t size) {
                             if (!error) self->readHead(size);
                           });
  }

 private:
  void readHead(size_t size) {
    std::string head(asio::buffers_begin(buffer_.data()),
                     asio::buffers_begin(buffer_.data()) + static_cast<std::ptrdiff_t>(size));
    buffer_.consume(size);
    size_t lineEnd = head.find("\r\n");
    const std::string requestLine = head.substr(0, lineEnd);
    const auto firstSpace = requestLine.find(' ');
    const auto secondSpace = requestLine.find(' ', firstSpace + 1);
    request_.method = requestLine.substr(0, firstSpace);
    request_.path = requestLine.substr(firstSpace + 1, secondSpace - firstSpace - 1);
    size_t contentLength = 0;
    bool chunked = false;
    while (lineEnd + 2 < head.size()) {
      const size_t start = lineEnd + 2;
      lineEnd = head.find("\r\n", start);
      const std::string line = head.substr(start, lineEnd - start);
      const auto colon = line.find(':');
      if (colon == std::string::npos) continue;
      std::string name = line.substr(0, colon);
      std::string value = line.substr(colon + 1);
      value.erase(0, value.find_first_not_of(' '));
      if (lowerCase(name) == "content-length") {
        // A length that is not a number, or beyond the bound, is refused below.
        char* end = nullptr;
        const unsigned long long read = std::strtoull(value.c_str(), &end, 10);
        contentLength = end == value.c_str() || read > kMaxBody ? kMaxBody + 1 : read;
      }
      if (lowerCase(name) == "transfer-encoding" && lowerCase(value) == "chunked") chunked = true;
      request_.headers.emplace_back(std::move(name), std::move(value));
    }
    if (contentLength > kMaxBody) {
      answer(HttpAnswer{413, "text/plain", "body too large"});
      return;
    }
    if (chunked) {
      answer(HttpAnswer{411, "text/plain", "chunked bodies are not read here"});
      return;
    }
    const size_t buffered = buffer_.size();
    if (buffered >= contentLength) {
      takeBody(contentLength);
      return;
    }
    asio::async_read(
        socket_, buffer_, asio::transfer_exactly(contentLength - buffered),
        [self = shared_from_this(), contentLength](const std::error_code& error, size_t) {
          if (!error) self->takeBody(contentLength);
        });
  }

  void takeBody(size_t length) {
    request_.body.assign(asio::buffers_begin(buffer_.data()),
                         asio::buffers_begin(buffer_.data()) + static_cast<std::ptrdiff_t>(length));
    buffer_.consume(length);
    HttpAnswer reply = handler_(request_);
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
                        self->socket_.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
                        self->socket_.close(ignored);
                      });
  }

  asio::ip::tcp::socket socket_;
  asio::steady_timer timer_;
  // The head and the body; a longer head fails its read and the connection closes.
  asio::streambuf buffer_{kMaxBody + 64 * 1024};
  const LoopbackHttpServer::Handler& handler_;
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
  Impl(Handler handler, uint16_t port) : handler_(std::move(handler)) {
    const asio::ip::tcp::endpoint loopback(asio::ip::address_v4::loopback(), port);
    acceptor_.open(loopback.protocol());
    acceptor_.set_option(asio::ip::tcp::acceptor::reuse_address(true));
    acceptor_.bind(loopback);
    acceptor_.listen();
    port_ = acceptor_.local_endpoint().port();
    acceptNext();
    thread_ = std::thread([this] { context_.run(); });
  }

  ~Impl() {
    context_.stop();
    thread_.join();
  }

  uint16_t port() const { return port_; }

 private:
  void acceptNext() {
    acceptor_.async_accept([this](const std::error_code& error, asio::ip::tcp::socket socket) {
      if (error) return;
      std::make_shared<Connection>(std::move(socket), handler_)->start();
      acceptNext();
    });
  }

  Handler handler_;
  asio::io_context context_;
  asio::executor_work_guard<asio::io_context::executor_type> work_ =
      asio::make_work_guard(context_);
  asio::ip::tcp::acceptor acceptor_{context_};
  uint16_t port_ = 0;
  std::thread thread_;
};

LoopbackHttpServer::LoopbackHttpServer(Handler handler, uint16_t port)
    : impl_(std::make_unique<Impl>(std::move(handler), port)) {}
LoopbackHttpServer::~LoopbackHttpServer() = default;

uint16_t LoopbackHttpServer::port() const { return impl_->port(); }
std::string LoopbackHttpServer::baseUrl() const {
  return "http://127.0.0.1:" + std::to_string(port());
}

}  // namespace serving
