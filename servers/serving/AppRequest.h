#pragma once
// One request to the application server as it arrived: the HTTP record, the "body=" form's text
// with the program's escaping undone, and the envelope parsed from it.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/Json.h"

namespace serving {

struct HttpRequestRecord;

struct AppRequest {
  std::string method;
  std::string path;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string rawBody;
  // The address the request came from.
  std::string peer;
  // The value of the "body" field, decoded ("" when the body is not "body=...").
  std::string bodyText;
  // The envelope parsed from bodyText; null when it is not JSON.
  base::Json envelope;
  // The time on the process clock before which the answer goes out (0: at once): a handler that
  // slows a busy client sets it rather than refuse him.
  mutable double answerNotBefore = 0;

  static AppRequest fromRecord(const HttpRequestRecord& record);

  std::string header(const std::string& name) const;
  // The envelope's "method" as text ("" when none).
  std::string code() const;
  // The envelope's "params" when it is an object, else an empty object.
  base::Json params() const;
  // A text field of the parameters (numbers as their decimal text; "" when missing).
  std::string param(const std::string& key) const;
  // The envelope's top-level "token" as text ("" when none).
  std::string token() const;

  // Undoes the program's escaping of the body text: "%25" -> "%", "%26" -> "&", "%2B" -> "+",
  // in one pass; nothing else is touched.
  static std::string decodeBodyText(std::string_view escaped);
};

}  // namespace serving
