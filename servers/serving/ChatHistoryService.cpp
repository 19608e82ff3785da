/*
 * Runs an HTTP server whose handler reads a POST body as JSON and answers with kept group
 * messages, each as XML text inside the JSON. respond() deals with the HTTP side and answer() with
 * the form, so answer() also works without a connection. The method, the session, the message id
 * and the membership are checked in that order, and the keeper is read only once they have passed.
 * The server calls back into this object, so it is made last and destroyed first.
 */
#include "serving/ChatHistoryService.h"

#include <vector>

#include "base/Log.h"
#include "base/LogBounds.h"
#include "serving/AccountBook.h"
#include "serving/AppRequest.h"
#include "serving/ChatWire.h"
#include "serving/DescriptorShare.h"
#include "serving/FieldReader.h"
#include "serving/GroupBook.h"
#include "serving/LoopbackHttpServer.h"
#include "serving/MessageKeeper.h"
#include "serving/RequestTable.h"

namespace serving {

namespace {

constexpr size_t kMaxRequestSize = 4 * 1024;
// What the queries still on their way may hold together, and the time a new connection has to
// send its query's head.
constexpr size_t kHeldRequestBytes = 1024 * kMaxRequestSize;
constexpr std::chrono::milliseconds kHeadTime{5000};

// Goes over the text once, so the "&" of an entity just written is not escaped again: "a<b&c"
// becomes "a&lt;b&amp;c". Both quotes are replaced because the result also stands inside attribute
// values.
std::string xmlEscaped(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default: out += c;
    }
  }
  return out;
}

// Empty parts are kept, so positions stay fixed: "a__7" gives "a", "" and "7". Text without the
// separator comes back as one part, so the result is never empty.
std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    const size_t cut = text.find(separator, start);
    parts.push_back(text.substr(start, cut - start));
    if (cut == std::string::npos) return parts;
    start = cut + 1;
  }
}

// A whole decimal number of at most 18 digits, or nothing.
std::optional<int64_t> wholeNumber(const std::string& text) {
  // Eighteen nines still fit an int64_t, so the sum below cannot overflow. A sign or a space fails
  // the digit test, so no result is negative.
  if (text.empty() || text.size() > 18) return std::nullopt;
  int64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

}  // namespace

ChatHistoryService::ChatHistoryService(AccountBook& accounts, GroupBook& groups, MessageKeeper& keeper,
                                       uint16_t port, size_t maxConnections)
    : accounts_(accounts), groups_(groups), keeper_(keeper) {
  LoopbackHttpServer::Limits limits;
  limits.maxConnections = maxConnections != 0 ? maxConnections : DescriptorShare::connectionCap();
  limits.maxBodySize = kMaxRequestSize;
  limits.readDeadline = std::chrono::seconds(10);
  limits.headDeadline = kHeadTime;
  // 1024 bodies of the full 4 KiB, 4 MiB together.
  limits.maxHeldBodyBytes = kHeldRequestBytes;
  limits.minBodyBytesPerSecond = LoopbackHttpServer::kLeastBodyBytesPerSecond;
  limits.bodyGrace = LoopbackHttpServer::kBodyGrace;
  limits.handlerThreads = 1;
  // The handler uses the three references, which the initializer list has set before the server
  // exists.
  server_ = std::make_unique<LoopbackHttpServer>(
      [this](const HttpRequestRecord& record) { return respond(record); }, port, limits);
}

// The server goes first, while the members its handler uses are still there. The destructor stands
// here because the header only declares LoopbackHttpServer, and unique_ptr needs the whole type to
// delete it.
ChatHistoryService::~ChatHistoryService() { server_.reset(); }

uint16_t ChatHistoryService::port() const { return server_->port(); }
std::string ChatHistoryService::baseUrl() const { return server_->baseUrl(); }

HttpAnswer ChatHistoryService::respond(const HttpRequestRecord& record) {
  if (record.method != "POST") return HttpAnswer{404, "text/plain;charset=UTF-8", "not found"};
  const AppRequest request = AppRequest::fromRecord(record);
  // Refusals go out with status 200 too; the program tells them apart by the code inside the JSON.
  return HttpAnswer{200, "application/json;charset=UTF-8", base::toJsonText(answer(request.bodyText))};
}

base::Json ChatHistoryService::answer(const std::string& bodyText) {
  const auto form = base::parseJson(bodyText, false);
  if (!form || !form->is_object()) return RequestTable::refused("请求无效");
  if (FieldReader::field(*form, "method") != "query_group_msg") return RequestTable::refused("暂不支持该请求");
  const std::string uid = FieldReader::field(*form, "uid");
  const auto user = accounts_.userOfToken(FieldReader::field(*form, "token"));
  // A valid token is not enough: it must belong to the very user the form names.
  if (!user || uid.empty() || *user != uid) return RequestTable::expiredSession();

  // "g_42_1700" gives group "42" and serial number 1700; parts after the third are ignored.
  const std::vector<std::string> parts = split(FieldReader::field(*form, "msg_id"), '_');
  const std::optional<int64_t> serial = parts.size() >= 3 ? wholeNumber(parts[2]) : std::nullopt;
  // A serial number exists only when there are at least three parts, so testing it first keeps
  // parts[1] within range.
  if (!serial || parts[1].empty()) return RequestTable::refused("消息不存在");
  const std::string& groupId = parts[1];
  if (!groups_.isMember(groupId, uid)) return RequestTable::refused("您不在该群组里");
  // A size that is not a plain number counts as 0, and "200" is cut to 50, so the keeper is asked
  // for 0 to 50 messages.
  const int64_t size = std::min<int64_t>(kMaxSize, wholeNumber(FieldReader::field(*form, "size")).value_or(0));

  base::Json items = base::Json::array();
  for (const WireTexts& message : keeper_.groupHistory(groupId, *serial, size))
    items.push_back(base::Json{{"item", messageElement(msg::toJson(message), groupId)}});
  base::log::info("history service: " + std::to_string(items.size()) + " messages of group \"" +
                  base::log::shortened(groupId) + "\" for user " + uid);
  return RequestTable::ok(std::move(items));
}

// The group id comes from the caller, not from the message's own "groupId" field.
std::string ChatHistoryService::messageElement(const base::Json& named, const std::string& groupId) {
  auto field = [&named](const char* key) { return FieldReader::field(named, key); };
  std::string element = "<message from=\"" + xmlEscaped(field("from")) + "\" to=\"" + xmlEscaped(field("toUser")) +
                        "\" id=\"" + xmlEscaped(field("msgId")) + "\" msgtype=\"" + xmlEscaped(field("msgType")) +
                        "\" msgTime=\"" + xmlEscaped(field("msgTime")) + "\" groupid=\"" + xmlEscaped(groupId) +
                        "\"><body>" + xmlEscaped(field("body")) + "</body>";
  // An empty payload leaves its element out, while the body element is written even when empty.
  if (!field("payload").empty()) element += "<payload>" + xmlEscaped(field("payload")) + "</payload>";
  return element + "</message>";
}

}  // namespace serving
