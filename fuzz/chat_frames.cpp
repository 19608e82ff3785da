// Fuzzes the chat frame reader and the frame bodies: the bytes are cut into reads of varying
// length as the socket would deliver them, every complete frame is decoded as each message kind,
// and a decoded message must encode and decode to itself.

#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "chat/transport/ChatFrame.h"
#include "chat/transport/ChatWireMessages.h"

namespace {

template <typename Decode>
void roundTrip(std::string_view body, Decode decode) {
  auto message = decode(body);
  if (message && decode(encodeChatBody(*message)) != message) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) {
    return 0;
  }
  // The first byte chooses the read length (1 to 256 bytes).
  size_t readLength = size_t(data[0]) + 1;
  std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  ChatFrameDecoder decoder;
  while (!bytes.empty() && !decoder.isBroken()) {
    size_t n = std::min(readLength, bytes.size());
    decoder.append(bytes.substr(0, n));
    bytes.remove_prefix(n);
    while (auto frame = decoder.next()) {
      if (frame->body.size() > size_t(kChatFrameMaxBodySize)) {
        std::abort();
      }
      roundTrip(frame->body, decodeChatLogin);
      roundTrip(frame->body, decodeChatOfflineMsg);
      roundTrip(frame->body, decodeChatMsg);
      roundTrip(frame->body, decodeChatHeart);
    }
  }
  return 0;
}
