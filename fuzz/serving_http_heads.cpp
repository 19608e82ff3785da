// Fuzzes the stand-ins' reader of HTTP request heads: any bytes make some head, nothing is read
// past them, a header never spans a line, and a Content-Length is at most one above the bound.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "serving/LoopbackHttpServer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view head(reinterpret_cast<const char*>(data), size);
  constexpr size_t kBound = 1024;
  const serving::HttpHead read = serving::HttpHead::read(head, kBound);
  if (read.contentLength > kBound + 1) std::abort();
  if (read.method.size() + read.path.size() > head.size()) std::abort();
  size_t lines = 0;
  for (size_t at = head.find("\r\n"); at != std::string_view::npos; at = head.find("\r\n", at + 2))
    ++lines;
  if (read.headers.size() > lines) std::abort();
  for (const auto& [name, value] : read.headers)
    if (name.find("\r\n") != std::string::npos || value.find("\r\n") != std::string::npos)
      std::abort();
  return 0;
}
