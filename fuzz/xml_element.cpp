// Fuzzes the parse of chat elements: whatever the bytes, parsing ends without a crash, and what
// parses writes a compact form that parses back to the same element.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "chat/transport/XmlElement.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto element = XmlElement::parse(text);
  if (!element) {
    return 0;
  }
  // Escaping can make the compact form longer than the input; only the depth bound applies.
  XmlParseLimits limits;
  limits.maxBytes = SIZE_MAX;
  auto again = XmlElement::parse(element->compactString(), limits);
  if (!again || !(*again == *element)) {
    std::abort();
  }
  return 0;
}
