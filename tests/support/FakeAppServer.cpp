#include "support/FakeAppServer.h"

namespace test {

std::string FakeAppServer::Request::header(const std::string& name) const {
  return HttpRequestRecord{method, path, headers, rawBody}.header(name);
}

std::string FakeAppServer::Request::code() const {
  if (!envelope.is_object() || !envelope.contains("method")) return {};
  const auto& method = envelope["method"];
  return method.is_string() ? method.get<std::string>() : method.dump();
}

FakeAppServer::Answer FakeAppServer::Answer::entity(base::Json entity, base::Json errorcode) {
  base::Json whole = {{"errorcode", std::move(errorcode)}};
  if (!entity.is_null()) whole["entity"] = std::move(entity);
  return json(whole);
}

FakeAppServer::Answer FakeAppServer::Answer::json(const base::Json& whole) {
  Answer made;
  made.body = whole.dump();
  return made;
}

FakeAppServer::Answer FakeAppServer::Answer::expiredSession(base::Json errorcode,
                                                            base::Json entity) {
  return Answer::entity(std::move(entity), std::move(errorcode));
}

FakeAppServer::Answer FakeAppServer::Answer::text(std::string body, std::string contentType) {
  Answer made;
  made.body = std::move(body);
  made.contentType = std::move(contentType);
  return made;
}

FakeAppServer::Answer FakeAppServer::Answer::empty() { return text("", "text/html;charset=UTF-8"); }

FakeAppServer::Answer FakeAppServer::Answer::httpError(int status, std::string body) {
  Answer made = text(std::move(body), "text/html;charset=UTF-8");
  made.status = status;
  return made;
}

FakeAppServer::Answer FakeAppServer::Answer::delayed(std::chrono::milliseconds by) const {
  Answer made = *this;
  made.delay = by;
  return made;
}

FakeAppServer::FakeAppServer()
    : server_(std::make_unique<LoopbackHttpServer>(
          [this](const HttpRequestRecord& record) { return respond(record); })) {}

// The server goes first: its thread may still be answering.
FakeAppServer::~FakeAppServer() { server_.reset(); }

std::string FakeAppServer::baseUrl() const { return server_->baseUrl(); }
std::string FakeAppServer::requestUrl() const { return baseUrl() + kRequestPath; }

void FakeAppServer::answer(const std::string& code, Answer answer) {
  std::lock_guard lock(mutex_);
  responders_.erase(code);
  standing_[code] = std::move(answer);
}

void FakeAppServer::answerOnce(const std::string& code, Answer answer) {
  std::lock_guard lock(mutex_);
  once_[code].push_back(std::move(answer));
}

void FakeAppServer::setFallback(Answer answer) {
  std::lock_guard lock(mutex_);
  fallback_ = std::move(answer);
}

void FakeAppServer::answerWith(const std::string& code, Responder respond) {
  std::lock_guard lock(mutex_);
  standing_.erase(code);
  responders_[code] = std::move(respond);
}

std::vector<FakeAppServer::Request> FakeAppServer::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

std::vector<FakeAppServer::Request> FakeAppServer::requests(const std::string& code) const {
  std::vector<Request> matching;
  for (auto& request : requests())
    if (request.code() == code) matching.push_back(std::move(request));
  return matching;
}

bool FakeAppServer::waitForRequests(size_t count, std::chrono::milliseconds limit) const {
  return pumpMainUntil([&] { return requests().size() >= count; }, limit);
}

bool FakeAppServer::waitForRequests(const std::string& code, size_t count,
                                    std::chrono::milliseconds limit) const {
  return pumpMainUntil([&] { return requests(code).size() >= count; }, limit);
}

std::string FakeAppServer::decodeBodyText(std::string_view escaped) {
  std::string out;
  out.reserve(escaped.size());
  for (size_t i = 0; i < escaped.size(); ++i) {
    const std::string_view rest = escaped.substr(i, 3);
    if (rest == "%25") {
      out.push_back('%');
    } else if (rest == "%26") {
      out.push_back('&');
    } else if (rest == "%2B") {
      out.push_back('+');
    } else {
      out.push_back(escaped[i]);
      continue;
    }
    i += 2;
  }
  return out;
}

HttpAnswer FakeAppServer::respond(const HttpRequestRecord& record) {
  Request request;
  request.method = record.method;
  request.path = record.path;
  request.headers = record.headers;
  request.rawBody = record.body;
  constexpr std::string_view kField = "body=";
  if (std::string_view(record.body).substr(0, kField.size()) == kField) {
    request.bodyText = decodeBodyText(std::string_view(record.body).substr(kField.size()));
    request.envelope = base::parseJson(request.bodyText, false).value_or(nullptr);
  }
  const std::string code = request.code();

  std::unique_lock lock(mutex_);
  requests_.push_back(request);
  std::optional<Answer> chosen;
  if (auto queued = once_.find(code); queued != once_.end() && !queued->second.empty()) {
    chosen = std::move(queued->second.front());
    queued->second.pop_front();
  } else if (auto responder = responders_.find(code); responder != responders_.end()) {
    // Called outside the lock: the responder may look at what the fake recorded.
    Responder respond = responder->second;
    lock.unlock();
    const Answer answer = respond(request);
    return HttpAnswer{answer.status, answer.contentType, answer.body, answer.delay};
  } else if (auto standing = standing_.find(code); standing != standing_.end()) {
    chosen = standing->second;
  } else if (fallback_) {
    chosen = fallback_;
  } else {
    chosen = Answer::httpError(404, "no answer scripted for code \"" + code + "\"");
  }
  return HttpAnswer{chosen->status, chosen->contentType, chosen->body, chosen->delay};
}

}  // namespace test
