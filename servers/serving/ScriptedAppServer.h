#pragma once
// An application server answered from a script: HTTP on loopback that reads the "body=" form and
// its envelope, answers by request code ("method") from what its owner scripts, and records every
// request. The tests' fake application server is one.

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
#include "serving/AppRequest.h"
#include "serving/LoopbackHttpServer.h"

namespace serving {

class ScriptedAppServer {
 public:
  static constexpr const char* kRequestPath = "/gravon/request";

  using Request = AppRequest;

  // What the server sends back. Made with the helpers below; `delayed` turns any into a slow one,
  // `heldBy` into one that waits for its gate.
  struct Answer {
    int status = 200;
    std::string contentType = "application/json;charset=UTF-8";
    std::string body;
    std::chrono::milliseconds delay{0};
    std::shared_ptr<const AnswerGate> gate{};

    // {"errorcode": errorcode, "entity": entity}; the entity is left out when it is null.
    static Answer entity(base::Json entity, base::Json errorcode = "0");
    // Any JSON text as the whole answer (an answer without "errorcode", a bare array ...).
    static Answer json(const base::Json& whole);
    // The expired session: errorcode "100001" (or as given: a number, padded text ...).
    static Answer expiredSession(base::Json errorcode = "100001", base::Json entity = "登录已过期");
    static Answer text(std::string body, std::string contentType = "text/html;charset=UTF-8");
    static Answer empty();
    static Answer httpError(int status, std::string body = "error");
    Answer delayed(std::chrono::milliseconds by) const;
    // The same answer, kept back until the gate opens.
    Answer heldBy(std::shared_ptr<const AnswerGate> gate) const;
  };

  ScriptedAppServer();
  ~ScriptedAppServer();
  ScriptedAppServer(const ScriptedAppServer&) = delete;
  ScriptedAppServer& operator=(const ScriptedAppServer&) = delete;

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
  const std::string baseUrl_;
};

}  // namespace serving
