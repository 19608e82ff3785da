/*
 * Runs a loopback HTTP server whose answers are set per request code, and records the requests it
 * gets. respond() picks the first that exists of a queued one-time answer, a responder, a standing
 * answer and the fallback, and otherwise gives a 404. The setters and respond() share their state
 * under one mutex, so answers can be changed while the server runs.
 */
#include "serving/ScriptedAppServer.h"

namespace serving {

ScriptedAppServer::Answer ScriptedAppServer::Answer::entity(base::Json entity,
                                                            base::Json errorcode) {
  base::Json whole = {{"errorcode", std::move(errorcode)}};
  // A null entity leaves the key out, so the body carries the error code alone.
  if (!entity.is_null()) whole["entity"] = std::move(entity);
  return json(whole);
}

ScriptedAppServer::Answer ScriptedAppServer::Answer::json(const base::Json& whole) {
  Answer made;
  made.body = whole.dump();
  return made;
}

ScriptedAppServer::Answer ScriptedAppServer::Answer::expiredSession(base::Json errorcode,
                                                                    base::Json entity) {
  return Answer::entity(std::move(entity), std::move(errorcode));
}

ScriptedAppServer::Answer ScriptedAppServer::Answer::text(std::string body,
                                                          std::string contentType) {
  Answer made;
  made.body = std::move(body);
  made.contentType = std::move(contentType);
  return made;
}

ScriptedAppServer::Answer ScriptedAppServer::Answer::empty() {
  return text("", "text/html;charset=UTF-8");
}

ScriptedAppServer::Answer ScriptedAppServer::Answer::httpError(int status, std::string body) {
  Answer made = text(std::move(body), "text/html;charset=UTF-8");
  made.status = status;
  return made;
}

// Changes a copy, so one answer can serve as the base of several, and a delay and a gate can be
// chained.
ScriptedAppServer::Answer ScriptedAppServer::Answer::delayed(std::chrono::milliseconds by) const {
  Answer made = *this;
  made.delay = by;
  return made;
}

ScriptedAppServer::Answer ScriptedAppServer::Answer::heldBy(
    std::shared_ptr<const AnswerGate> gate) const {
  Answer made = *this;
  made.gate = std::move(gate);
  return made;
}

ScriptedAppServer::ScriptedAppServer()
    : server_(std::make_unique<LoopbackHttpServer>(
          [this](const HttpRequestRecord& record) { return respond(record); })),
      baseUrl_(server_->baseUrl()) {}

// The server goes first: its thread may still be answering (and asking for baseUrl(), which
// therefore reads no member the going server empties).
ScriptedAppServer::~ScriptedAppServer() { server_.reset(); }

std::string ScriptedAppServer::baseUrl() const { return baseUrl_; }
std::string ScriptedAppServer::requestUrl() const { return baseUrl() + kRequestPath; }

// The responder has to go, since respond() looks at responders first and would not reach the
// standing answer. Queued one-time answers stay and are still given first.
void ScriptedAppServer::answer(const std::string& code, Answer answer) {
  std::lock_guard lock(mutex_);
  responders_.erase(code);
  standing_[code] = std::move(answer);
}

// Queued answers are used up in the order they were added, then the code's lasting answer returns:
// with A standing and B and C queued, four requests get B, C, A, A.
void ScriptedAppServer::answerOnce(const std::string& code, Answer answer) {
  std::lock_guard lock(mutex_);
  once_[code].push_back(std::move(answer));
}

void ScriptedAppServer::setFallback(Answer answer) {
  std::lock_guard lock(mutex_);
  fallback_ = std::move(answer);
}

// Drops the standing answer, so of answer() and answerWith() the later call decides for a code.
void ScriptedAppServer::answerWith(const std::string& code, Responder respond) {
  std::lock_guard lock(mutex_);
  standing_.erase(code);
  responders_[code] = std::move(respond);
}

std::vector<ScriptedAppServer::Request> ScriptedAppServer::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

std::vector<ScriptedAppServer::Request> ScriptedAppServer::requests(const std::string& code) const {
  std::vector<Request> matching;
  // requests() takes the lock itself and returns a copy, so moving out of it leaves the server's
  // record whole.
  for (auto& request : requests())
    if (request.code() == code) matching.push_back(std::move(request));
  return matching;
}

std::string ScriptedAppServer::decodeBodyText(std::string_view escaped) {
  return AppRequest::decodeBodyText(escaped);
}

HttpAnswer ScriptedAppServer::respond(const HttpRequestRecord& record) {
  const Request request = AppRequest::fromRecord(record);
  const std::string code = request.code();

  std::unique_lock lock(mutex_);
  // Recorded before an answer is chosen, so a request that ends in a 404 is listed too, and a
  // responder finds its own request among those recorded.
  requests_.push_back(request);
  std::optional<Answer> chosen;
  // A used-up queue stays in the map, so finding the code is not enough.
  if (auto queued = once_.find(code); queued != once_.end() && !queued->second.empty()) {
    chosen = std::move(queued->second.front());
    queued->second.pop_front();
  } else if (auto responder = responders_.find(code); responder != responders_.end()) {
    // Called outside the lock: the responder may look at what the server recorded.
    Responder respond = responder->second;
    // From here the iterator may no longer be used, because answer() can erase the entry; the copy
    // made above keeps the responder alive.
    lock.unlock();
    const Answer answer = respond(request);
    return HttpAnswer{answer.status, answer.contentType, answer.body, answer.delay, answer.gate};
  } else if (auto standing = standing_.find(code); standing != standing_.end()) {
    chosen = standing->second;
  } else if (fallback_) {
    chosen = fallback_;
  } else {
    chosen = Answer::httpError(404, "no answer scripted for code \"" + code + "\"");
  }
  // The delay and the gate are passed on, not waited for here, where the lock is still held and
  // would block other requests.
  return HttpAnswer{chosen->status, chosen->contentType, chosen->body, chosen->delay, chosen->gate};
}

}  // namespace serving
