/*
 * Reads an article's id from a GET's path and builds the HTML answer around texts the caller has
 * escaped. document puts its head and body in unchanged, so stored text has to pass through
 * escaped or scriptString first.
 */
#include "serving/ArticlePage.h"

#include "base/Json.h"
#include "serving/LoopbackHttpServer.h"

namespace serving {

std::optional<std::string> ArticlePage::idOf(const HttpRequestRecord& record, std::string_view pagePath) {
  if (record.method != "GET" || std::string_view(record.path).substr(0, pagePath.size()) != pagePath)
    return std::nullopt;
  const std::string id = record.path.substr(pagePath.size());
  // With no query find gives npos and substr keeps the whole rest; a path that ends right after
  // pagePath gives an empty id, not nullopt.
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
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string ArticlePage::scriptString(std::string_view text) {
  const std::string literal = base::toJsonText(base::Json(std::string(text)));
  std::string out;
  for (const char c : literal) {
    switch (c) {
      case '<': out += "\\u003c"; break;
      case '>': out += "\\u003e"; break;
      case '&': out += "\\u0026"; break;
      case '\'': out += "\\u0027"; break;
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
