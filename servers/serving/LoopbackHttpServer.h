#pragma once
// A small HTTP/1.1 server on 127.0.0.1 with a thread of its own: one request per connection,
// answered by a handler, optionally after a real delay. The stand-in application server and the
// tests' fake both stand on it.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace serving {

struct HttpRequestRecord {
  std::string method;
  std::string path;
  // In arrival order, names as sent.
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;

  // The first header of that name (compared without case), or "".
  std::string header(const std::string& name) const;
};

struct HttpAnswer {
  int status = 200;
  // No Content-Type header when empty.
  std::string contentType = "application/json";
  std::string body;
  // Real time to wait before answering (short; the server's destruction cuts it).
  std::chrono::milliseconds delay{0};
};

class LoopbackHttpServer {
 public:
  // Runs on the server's thread, once per complete request.
  using Handler = std::function<HttpAnswer(const HttpRequestRecord&)>;
  // Bodies above this size are refused (413) without being read.
  static constexpr size_t kMaxBodySize = 64 * 1024 * 1024;

  // Listens on 127.0.0.1:port; port 0 lets the system choose. Throws std::system_error when the
  // port cannot be taken.
  explicit LoopbackHttpServer(Handler handler, uint16_t port = 0);
  ~LoopbackHttpServer();
  LoopbackHttpServer(const LoopbackHttpServer&) = delete;
  LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

  uint16_t port() const;
  // "http://127.0.0.1:<port>"
  std::string baseUrl() const;

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace serving
