#pragma once
// The web page of one stored article as the stand-ins serve it: the article's id read from a GET
// under the pages' path (the address's query left out), its texts escaped into an HTML document
// of UTF-8 text, and the answer for an id no store holds.

#include <optional>
#include <string>
#include <string_view>

namespace serving {

struct HttpAnswer;
struct HttpRequestRecord;

class ArticlePage {
 public:
  // The id a GET of "<pagePath><id>[?query]" asks for; nothing for any other request.
  static std::optional<std::string> idOf(const HttpRequestRecord& record, std::string_view pagePath);
  // The text with <, >, &, " and ' written as entities.
  static std::string escaped(std::string_view text);
  // The text as a script's string literal (quoted, JSON escapes), with <, >, & and ' written as
  // \u escapes as well: safe inside a script element and, escaped(), inside an attribute.
  static std::string scriptString(std::string_view text);
  // The document: `head` after the charset's meta element, `body` inside the body element.
  static HttpAnswer document(const std::string& head, const std::string& body);
  // 404 "not found", as plain text.
  static HttpAnswer notFound();
};

}  // namespace serving
