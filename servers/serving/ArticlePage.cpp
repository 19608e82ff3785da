#include "serving/ArticlePage.h"

#include "serving/LoopbackHttpServer.h"

namespace serving {

std::optional<std::string> ArticlePage::idOf(const HttpRequestRecord& record, std::string_view pagePath) {
  if (record.method != "GET" || std::string_view(record.path).substr(0, pagePath.size()) != pagePath)
    return std::nullopt;
  const std::string id = record.path.substr(pagePath.size());
  return id.substr(0, id.find('?'));
}

std::string ArticlePage::escaped(std::string_view text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '&': out += "&amp;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

HttpAnswer ArticlePage::document(const std::string& head, const std::string& body) {
  return HttpAnswer{
      200, "text/html;charset=UTF-8",
      "<!DOCTYPE html><html><head><meta charset=\"utf-8\">" + head + "</head><body>" + body + "</body></html>"};
}

HttpAnswer ArticlePage::notFound() { return HttpAnswer{404, "text/plain;charset=UTF-8", "not found"}; }

}  // namespace serving
