/*
 * Turns a request and its JSON parameters into a form post. Default headers are merged in first,
 * then the body is written, and the form content type is added last if none is there by then.
 * Header names are compared without regard to case throughout, so a name differing only in case
 * counts as already set.
 */
#include "net/RequestBodySerializer.h"

#include <algorithm>

#include "base/Log.h"

namespace {

// The search resumes after the inserted text, so a replacement containing the searched text, as
// "%25" contains "%", is not replaced again. The searched text must not be empty, or the loop
// would never end.
void requestBodyReplaceAll(std::string& text, std::string_view from, std::string_view to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

bool requestBodySameName(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return std::tolower(x) == std::tolower(y); });
}

bool requestBodyHasHeader(const io::HttpRequest& request, std::string_view name) {
  return std::any_of(request.headers.begin(), request.headers.end(),
                     [&](const auto& header) { return requestBodySameName(header.first, name); });
}

}  // namespace

std::string RequestBodySerializer::bodyForParameters(const base::Json& parameters) {
  // Texts that are not valid UTF-8 are written with replacement characters rather than failing.
  std::string text = parameters.dump(-1, ' ', false, base::Json::error_handler_t::replace);
  // "%" has to go first: "a&b" becomes "a%26b", while escaping "%" after "&" would give "a%2526b".
  requestBodyReplaceAll(text, "%", "%25");
  requestBodyReplaceAll(text, "&", "%26");
  requestBodyReplaceAll(text, "+", "%2B");
  return "body=" + text;
}

void RequestBodySerializer::setDefaultHeader(std::string name, std::string value) {
  for (auto& header : defaultHeaders_) {
    // A match replaces only the value; the header keeps its place and the spelling it was first
    // given.
    if (requestBodySameName(header.first, name)) {
      header.second = std::move(value);
      return;
    }
  }
  defaultHeaders_.emplace_back(std::move(name), std::move(value));
}

io::HttpRequest RequestBodySerializer::requestBySerializingRequest(
    io::HttpRequest request, const base::Json& parameters) const {
  for (const auto& header : defaultHeaders_)
    if (!requestBodyHasHeader(request, header.first)) request.headers.push_back(header);
  // Only null means no body; an empty object still sends "body={}".
  if (parameters.is_null()) return request;

  request.body = bodyForParameters(parameters);
  // The whole body (secrets masked), on the debug console only: it carries phone numbers, user
  // records and chat texts.
  if (base::log::isEnabled(base::log::Level::Debug))
    base::log::debug("发送数据:" + bodyForParameters(base::log::maskSecrets(parameters)));
  // Checked after the merge above, so a "Content-Type" among the default headers also wins over
  // the form type.
  if (!requestBodyHasHeader(request, "Content-Type")) request.headers.emplace_back("Content-Type", kFormContentType);
  return request;
}
