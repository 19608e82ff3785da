/*
 * Builds frames for sending and cuts received bytes back into frames. The decoder appends each
 * read to one buffer and moves an offset past every frame it returns, so several frames can be
 * taken from one read without shifting bytes. Consumed bytes are removed only when more input is
 * needed or the next read arrives. Callers append a read, then ask for frames until none comes
 * back.
 */
#include "chat/transport/ChatFrame.h"

namespace {

constexpr unsigned char kTypeTag = 0x0D;  // field 1, 32-bit fixed
constexpr unsigned char kSizeTag = 0x15;  // field 2, 32-bit fixed

void appendInt32(std::string& out, int32_t value) {
  const auto bits = static_cast<uint32_t>(value);
  // Lowest byte first: 300 is 0x0000012C and goes out as 2C 01 00 00.
  for (int shift = 0; shift < 32; shift += 8)
    out.push_back(static_cast<char>((bits >> shift) & 0xFF));
}

int32_t readInt32(std::string_view bytes, size_t at) {
  uint32_t bits = 0;
  // The unsigned cast stops a byte of 0x80 or more from being sign-extended over the bits already
  // gathered.
  for (int i = 3; i >= 0; --i) bits = (bits << 8) | static_cast<unsigned char>(bytes[at + i]);
  return static_cast<int32_t>(bits);
}

}  // namespace

std::string encodeChatFrameHeader(ChatFrameHeader header) {
  std::string out;
  out.reserve(kChatFrameHeaderSize);
  out.push_back(static_cast<char>(kTypeTag));
  appendInt32(out, header.type);
  out.push_back(static_cast<char>(kSizeTag));
  appendInt32(out, header.size);
  return out;
}

std::string encodeChatFrame(int32_t type, std::string_view body) {
  std::string frame = encodeChatFrameHeader({type, static_cast<int32_t>(body.size())});
  frame.reserve(kChatFrameHeaderSize + body.size());
  frame.append(body);
  return frame;
}

std::optional<ChatFrameHeader> decodeChatFrameHeader(std::string_view bytes) {
  if (bytes.size() != kChatFrameHeaderSize) return std::nullopt;
  const auto first = static_cast<unsigned char>(bytes[0]);
  const auto second = static_cast<unsigned char>(bytes[5]);
  // Each field is a tag and four value bytes, so the tags sit at 0 and 5 and the values at 1 and
  // 6.
  if (first == kTypeTag && second == kSizeTag)
    return ChatFrameHeader{readInt32(bytes, 1), readInt32(bytes, 6)};
  if (first == kSizeTag && second == kTypeTag)
    return ChatFrameHeader{readInt32(bytes, 6), readInt32(bytes, 1)};
  return std::nullopt;
}

void ChatFrameDecoder::append(std::string_view bytes) {
  if (broken_) return;
  // Frames handed out before stay readable until now; once all held bytes are read, the buffer
  // starts over instead of growing.
  if (offset_ == buffer_.size()) {
    buffer_.clear();
    offset_ = 0;
  }
  buffer_.append(bytes);
}

std::optional<ChatFrame> ChatFrameDecoder::next() {
  const std::optional<ChatFrameView> frame = nextView();
  if (!frame) return std::nullopt;
  return ChatFrame{frame->type, std::string(frame->body)};
}

std::optional<ChatFrameView> ChatFrameDecoder::nextView() {
  if (broken_) return std::nullopt;
  const std::string_view held = std::string_view(buffer_).substr(offset_);
  if (held.size() < kChatFrameHeaderSize) {
    compact();
    return std::nullopt;
  }
  const auto header = decodeChatFrameHeader(held.substr(0, kChatFrameHeaderSize));
  // The size is checked before it is cast to size_t, where a negative one would become huge.
  if (!header || header->size < 0 || header->size > kChatFrameMaxBodySize) {
    breakStream();
    return std::nullopt;
  }
  const size_t frameSize = kChatFrameHeaderSize + static_cast<size_t>(header->size);
  if (held.size() < frameSize) {
    compact();
    return std::nullopt;
  }
  // Only the offset moves; the bytes stay in place so that the returned body view remains valid.
  offset_ += frameSize;
  const std::string_view body = held.substr(kChatFrameHeaderSize, static_cast<size_t>(header->size));
  return ChatFrameView{header->type, body};
}

void ChatFrameDecoder::reset() {
  buffer_ = {};
  offset_ = 0;
  broken_ = false;
}

// Erasing shifts the remaining bytes to the front, which invalidates views handed out earlier.
void ChatFrameDecoder::compact() {
  if (offset_ == 0) return;
  buffer_.erase(0, offset_);
  offset_ = 0;
}

// Dropping the held bytes also brings pendingSize() to 0; only reset() makes the decoder usable
// again.
void ChatFrameDecoder::breakStream() {
  broken_ = true;
  buffer_ = {};
  offset_ = 0;
}
