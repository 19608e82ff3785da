#include "net/RequestBodySerializer.h"

#include <algorithm>

#include "base/Log.h"

namespace {

void replaceAll(std::string& text, std::string_view from, std::string_view to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

bool sameName(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return std::tolower(x) == std::tolower(y); });
}

bool hasHeader(const io::HttpRequest& request, std::string_view name) {
  return std::any_of(request.headers.begin(), request.headers.end(),
                     [&](const auto& header) { return sameName(header.first, name); });
}

}  // namespace

std::string RequestBodySerializer::bodyForParameters(const base::Json& parameters) {
  // Texts that are not valid UTF-8 are written with replacement characters rather than failing.
  std::string text = parameters.dump(-1, ' ', false, base::Json::error_handler_t::replace);
  replaceAll(text, "%", "%25");
  replaceAll(text, "&", "%26");
  replaceAll(text, "+", "%2B");
  return "body=" + text;
}

void RequestBodySerializer::setDefaultHeader(std::string name, std::string value) {
  for (auto& header : defaultHeaders_) {
    if (sameName(header.first, name)) {
      header.second = std::move(value);
      return;
    }
  }
  defaultHeaders_.emplace_back(std::move(name), std::move(value));
}

io::HttpRequest RequestBodySerializer::requestBySerializingRequest(
    io::HttpRequest request, const base::Json& parameters) const {
  for (const auto& header : defaultHeaders_)
    if (!hasHeader(request, header.first)) request.headers.push_back(header);
  if (parameters.is_null()) return request;

  request.body = bodyForParameters(parameters);
  base::log::line("发送数据:" + bodyForParameters(base::log::maskSecrets(parameters)));
  if (!hasHeader(request, "Content-Type")) request.headers.emplace_back("Content-Type", kFormContentType);
  return request;
}
