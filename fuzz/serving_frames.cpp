// Fuzzes the stand-in chat server's reading of frame bodies: every input is decoded as a sign-in,
// a message and a heartbeat; a decoded body must encode and decode to itself, and a message must
// survive its trip through the kept form (named fields as JSON) unchanged.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "serving/ChatWire.h"

namespace {

template <typename Decode>
void servingFramesRoundTrip(std::string_view body, Decode decode) {
  const auto decoded = decode(body);
  if (!decoded) return;
  const auto again = decode(decoded->encode());
  if (!again || again->fields() != decoded->fields()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view body(reinterpret_cast<const char*>(data), size);
  servingFramesRoundTrip(body, [](std::string_view bytes) { return serving::login::decode(bytes); });
  servingFramesRoundTrip(body, [](std::string_view bytes) { return serving::heart::decode(bytes); });
  servingFramesRoundTrip(body, [](std::string_view bytes) { return serving::msg::decode(bytes); });
  if (const auto message = serving::msg::decode(body)) {
    const serving::WireTexts kept = serving::msg::fromJson(serving::msg::toJson(*message));
    if (kept.fields() != message->fields()) std::abort();
  }
  return 0;
}
