/*
 * Turns a recorded HTTP request into what the request handlers read. fromRecord copies the record,
 * unescapes the text after "body=" and parses it once into the envelope. The accessors read that
 * envelope at every call and answer empty text or an empty object when it, or the field asked for,
 * is missing or has another shape.
 */
#include "serving/AppRequest.h"

#include "serving/FieldReader.h"
#include "serving/LoopbackHttpServer.h"

namespace serving {

AppRequest AppRequest::fromRecord(const HttpRequestRecord& record) {
  AppRequest request;
  request.method = record.method;
  request.path = record.path;
  request.headers = record.headers;
  request.rawBody = record.body;
  request.peer = record.peer;
  constexpr std::string_view kField = "body=";
  if (std::string_view(record.body).substr(0, kField.size()) == kField) {
    request.bodyText = decodeBodyText(std::string_view(record.body).substr(kField.size()));
    request.envelope = base::parseJson(request.bodyText, false).value_or(nullptr);
  }
  return request;
}

std::string AppRequest::header(const std::string& name) const {
  return HttpRequestRecord{method, path, headers, rawBody, peer}.header(name);
}

std::string AppRequest::code() const {
  if (!envelope.is_object() || !envelope.contains("method")) return {};
  const auto& value = envelope["method"];
  // A client may send the code as a number or as text: 201 is dumped as "201", the same key as the
  // string.
  return value.is_string() ? value.get<std::string>() : value.dump();
}

base::Json AppRequest::params() const {
  if (envelope.is_object() && envelope.contains("params") && envelope["params"].is_object())
    return envelope["params"];
  return base::Json::object();
}

std::string AppRequest::param(const std::string& key) const {
  const base::Json all = params();
  return all.contains(key) ? FieldReader::paramText(all[key]) : std::string();
}

std::string AppRequest::token() const {
  return envelope.is_object() && envelope.contains("token") ? FieldReader::paramText(envelope["token"]) : std::string();
}

std::string AppRequest::decodeBodyText(std::string_view escaped) {
  std::string out;
  out.reserve(escaped.size());
  for (size_t i = 0; i < escaped.size(); ++i) {
    // Output is never read again, so "%2526" becomes "%26" and not "&". Near the end substr gives
    // fewer than three characters, which match no escape and are copied as they stand.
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

}  // namespace serving
