/*
 * Wires the request table to an HTTP server on the loopback address and turns each HTTP request
 * into an answer. The constructor lets every subsystem add its codes, then starts the server,
 * whose handler threads call respond(). That tries the character pages, the added page handlers
 * and the web pages in turn, and only then the JSON endpoint, which the table answers. laneOf()
 * sorts requests into lanes so that clients share the handler threads.
 */
#include "serving/StandInAppServer.h"

#include "base/Log.h"
#include "base/LogBounds.h"
#include "serving/AccountBook.h"
#include "serving/AppRequest.h"
#include "serving/CharacterRequests.h"
#include "serving/ChatRequests.h"
#include "serving/CloudRequests.h"
#include "serving/DescriptorShare.h"
#include "serving/LoopbackHttpServer.h"
#include "serving/WebPages.h"

namespace serving {

StandInAppServer::StandInAppServer(AccountBook& accounts, CloudStorage& cloud, Settings settings,
                                   SmsSink sms, uint16_t port, size_t maxConnections,
                                   std::chrono::milliseconds headTime)
    : settings_(std::move(settings)), table_(accounts) {
  // Reads settings_, not the parameter, which the initializer list has already moved from.
  accountRequests_ = std::make_unique<AccountRequests>(accounts, settings_, std::move(sms));
  chatRequests_ = std::make_unique<ChatRequests>(settings_);
  cloudRequests_ = std::make_unique<CloudRequests>(cloud);
  accountRequests_->addTo(table_);
  chatRequests_->addTo(table_);
  cloudRequests_->addTo(table_);
  // Requests are small JSON envelopes; the handlers (password digests, the store) run off the
  // thread that reads the connections, on a few threads the clients take turns on. A connection
  // that sends no request soon is closed, and one more than the cap closes the oldest such.
  LoopbackHttpServer::Limits limits;
  limits.maxConnections = maxConnections != 0 ? maxConnections : DescriptorShare::connectionCap();
  limits.maxBodySize = kMaxRequestSize;
  limits.readDeadline = std::chrono::seconds(10);
  // Zero or a negative time falls back to kHeadTime, 5 seconds.
  limits.headDeadline = headTime.count() > 0 ? headTime : kHeadTime;
  limits.maxHeldBodyBytes = kHeldRequestBytes;
  limits.minBodyBytesPerSecond = LoopbackHttpServer::kLeastBodyBytesPerSecond;
  limits.bodyGrace = LoopbackHttpServer::kBodyGrace;
  limits.handlerThreads = kHandlerThreads;
  limits.laneOf = &StandInAppServer::laneOf;
  characterRequests_ =
      std::make_unique<CharacterRequests>(accounts, accounts.store(), settings_.characters);
  characterRequests_->setPictureBase(settings_.cloudDownloadUrl);
  characterRequests_->addTo(table_);
  WebPages::addTo(table_, accounts.store());
  // Created after all the handlers, because respond() uses the table and characterRequests_ and
  // may run as soon as the server listens.
  server_ = std::make_unique<LoopbackHttpServer>(
      [this](const HttpRequestRecord& record) { return respond(record); }, port, limits);
}

StandInAppServer::~StandInAppServer() { server_.reset(); }

// A POST to the endpoint with token "abc" gives "session abc", and one without a token gives "open
// " and its code. Anything else is a page: "/a?x=1" and "/a" share the lane "page /a", since the
// query is cut off.
std::string StandInAppServer::laneOf(const HttpRequestRecord& record) {
  if (record.method != "POST" || record.path != kRequestPath)
    return "page " + record.path.substr(0, record.path.find('?'));
  const AppRequest request = AppRequest::fromRecord(record);
  const std::string token = request.token();
  return token.empty() ? "open " + request.code() : "session " + token;
}

uint16_t StandInAppServer::port() const { return server_->port(); }
std::string StandInAppServer::baseUrl() const { return server_->baseUrl(); }
int StandInAppServer::answersWaitingForTheirTime() const { return server_->answersWaitingForTheirTime(); }
int StandInAppServer::answersStillAwaited() const { return server_->answersStillAwaited(); }

void StandInAppServer::addPages(PageHandler handler) {
  std::lock_guard lock(pagesMutex_);
  pages_.push_back(std::move(handler));
}

HttpAnswer StandInAppServer::respond(const HttpRequestRecord& record) {
  if (!reachable_) return HttpAnswer{503, "text/plain;charset=UTF-8", "unreachable"};
  if (CharacterRequests::servesPage(record.path)) return characterRequests_->page(record);
  std::vector<PageHandler> pageHandlers;
  {
    // The handlers are copied so that they run without the lock; a slow one does not hold up other
    // requests, and one may itself call addPages().
    std::lock_guard lock(pagesMutex_);
    pageHandlers = pages_;
  }
  // The first handler to give an answer wins, in the order they were added.
  for (const auto& pages : pageHandlers)
    if (auto answer = pages(record)) return *answer;
  if (WebPages::servesPage(record.path)) return WebPages::page(record);
  if (record.method != "POST" || record.path != kRequestPath)
    return HttpAnswer{404, "text/plain;charset=UTF-8", "not found"};
  const AppRequest request = AppRequest::fromRecord(record);
  base::Json whole;
  // Catching here keeps a failure inside its own request: the client still gets HTTP 200, with the
  // refusal in the JSON body.
  try {
    whole = table_.answer(request);
  } catch (const std::exception& error) {
    // A request shaped unlike the program's (a value of another kind) is refused, not a crash.
    base::log::warn(std::string("app server: request \"") + base::log::shortened(request.code()) +
                    "\" could not be answered: " + error.what());
    whole = RequestTable::refused("请求无效");
  }
  HttpAnswer answer{200, "application/json;charset=UTF-8", base::toJsonText(whole)};
  // Passes on the time until which the server holds the finished answer back.
  answer.notBefore = request.answerNotBefore;
  return answer;
}

}  // namespace serving
