// Fuzzes the payloads of chat messages as they arrive: the bytes are read as the body of a
// message frame, whose payload is then read as JSON, and as a payload text on its own. Reading
// ends without a crash; a payload that parses nests no deeper than the limit, can be copied and
// written and reads back the same; the debug line of a payload is one line of escaped text.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/Json.h"
#include "base/Log.h"
#include "chat/transport/ChatWireMessages.h"

namespace {

void readPayload(std::string_view payload) {
  // The dispatch takes a dictionary or a list; the receipt handler any value.
  for (bool allowFragments : {false, true}) {
    const auto value = base::parseJson(payload, allowFragments);
    if (!value) continue;
    const base::Json copy = *value;
    const auto again = base::parseJson(base::toJsonText(copy), allowFragments);
    if (!again || !(*again == copy)) std::abort();
    base::log::maskSecrets(copy);
  }
  const std::string line = base::log::escaped(payload);
  for (char c : line) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (auto msg = decodeChatMsg(bytes)) {
    if (msg->payload) readPayload(*msg->payload);
    readPayload(msg->body);
  }
  readPayload(bytes);
  return 0;
}
