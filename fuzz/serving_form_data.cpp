// Fuzzes the stand-ins' reader of multipart form bodies (the cloud storage's uploads): the first
// line of the input is the Content-Type, the rest the body. Nothing may crash, and what the parts
// hold comes from the body: no part is larger than the body, nor all of them together.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "serving/FormData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t lineEnd = input.find('\n');
  const std::string_view contentType = input.substr(0, lineEnd);
  const std::string_view body =
      lineEnd == std::string_view::npos ? std::string_view() : input.substr(lineEnd + 1);
  const auto parts = serving::parseFormData(contentType, body);
  if (!parts) return 0;
  size_t total = 0;
  for (const serving::FormPart& part : *parts) {
    total += part.data.size() + part.name.size() + part.contentType.size();
    if (part.fileName) total += part.fileName->size();
  }
  if (total > body.size()) std::abort();
  return 0;
}
