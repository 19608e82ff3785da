#pragma once
// The application server of the tests: HTTP on loopback that reads the "body=" form and its
// envelope, answers by request code ("method") from what each test scripts, and records every
// request. Waits are real but bounded, and pump the main run loop meanwhile.

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Json.h"
#include "support/LoopbackHttpServer.h"

namespace test {

class FakeAppServer {
 public:
  static constexpr const char* kRequestPath = "/gravon/request";
  // Generous for slow machines; a wait ends as soon as its condition holds.
  static constexpr std::chrono::milliseconds kWaitLimit{10000};

  struct Request {
    std::string method;
    std::string path;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string rawBody;
    // The value of the "body" field, decoded ("" when the body is not "body=...").
    std::string bodyText;
    // The envelope parsed from bodyText; null when it is not JSON.
    base::Json envelope;

    std::string header(const std::string& name) const;
    // The envelope's "method" as text ("" when none).
    std::string code() const;
  };

  // What the fake sends back. Made with the helpers below; `delayed` turns any into a slow one.
  struct Answer {
    int status = 200;
    std::string contentType = "application/json;charset=UTF-8";
    std::string body;
    std::chrono::milliseconds delay{0};

    // {"errorcode": errorcode, "entity": entity}; the entity is left out when it is null.
    static Answer entity(base::Json entity, base::Json errorcode = "0");
    // Any JSON text as the whole answer (an answer without "errorcode", a bare array ...).
    static Answer json(const base::Json& whole);
    // The expired session: errorcode "100001" (or as given: a number, padded text ...).
    static Answer expiredSession(base::Json errorcode = "100001",
                                 base::Json entity = "登录已过期");
    static Answer text(std::string body, std::string contentType = "text/html;charset=UTF-8");
    static Answer empty();
    static Answer httpError(int status, std::string body = "error");
    Answer delayed(std::chrono::milliseconds by) const;
  };

  FakeAppServer();
  ~FakeAppServer();
  FakeAppServer(const FakeAppServer&) = delete;
  FakeAppServer& operator=(const FakeAppServer&) = delete;

  // "http://127.0.0.1:<port>"
  std::string baseUrl() const;
  // baseUrl() + kRequestPath
  std::string requestUrl() const;

  // Every later request of the code gets this answer (after the queued one-time answers).
  void answer(const std::string& code, Answer answer);
  // The next request of the code gets this answer; several queue up in order.
  void answerOnce(const std::string& code, Answer answer);
  // For codes without a script: HTTP 404 unless set.
  void setFallback(Answer answer);
  // Every later request of the code is answered by `respond`, called on the server's thread
  // (after the queued one-time answers; it replaces a standing answer of the code).
  using Responder = std::function<Answer(const Request&)>;
  void answerWith(const std::string& code, Responder respond);

  std::vector<Request> requests() const;
  std::vector<Request> requests(const std::string& code) const;
  // Until `count` requests (of the code, when given) have arrived.
  bool waitForRequests(size_t count, std::chrono::milliseconds limit = kWaitLimit) const;
  bool waitForRequests(const std::string& code, size_t count,
                       std::chrono::milliseconds limit = kWaitLimit) const;

  // Undoes the program's escaping of the body text: "%25" -> "%", "%26" -> "&", "%2B" -> "+",
  // in one pass; nothing else is touched.
  static std::string decodeBodyText(std::string_view escaped);

 private:
  HttpAnswer respond(const HttpRequestRecord& record);

  mutable std::mutex mutex_;
  std::vector<Request> requests_;
  std::map<std::string, std::deque<Answer>> once_;
  std::map<std::string, Answer> standing_;
  std::map<std::string, Responder> responders_;
  std::optional<Answer> fallback_;
  std::unique_ptr<LoopbackHttpServer> server_;
};

}  // namespace test
