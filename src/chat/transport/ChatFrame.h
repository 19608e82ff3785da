#pragma once
// Frames of the chat connection: a 10-byte header (the frame's type and its body's size, each a
// little-endian sfixed32 behind its tag byte) and then the body. Encodes headers and cuts the
// bytes read from the connection back into frames.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The frame types. Readers drop frames of any other type.
enum class ChatFrameType : int32_t { Login = 1, OfflineMsg = 2, Msg = 3, Heart = 4 };

inline constexpr size_t kChatFrameHeaderSize = 10;
// The largest body a reader accepts; a header announcing more breaks the connection.
inline constexpr int32_t kChatFrameMaxBodySize = 16 * 1024 * 1024;

struct ChatFrameHeader {
  int32_t type = 0;
  int32_t size = 0;

  bool operator==(const ChatFrameHeader&) const = default;
};

struct ChatFrame {
  int32_t type = 0;
  std::string body;

  bool operator==(const ChatFrame&) const = default;
};

// A complete frame where it lies in the decoder's buffer: the body is a view of bytes the decoder
// keeps until it is next changed (append, next, nextView, reset).
struct ChatFrameView {
  int32_t type = 0;
  std::string_view body;
};

// The 10 header bytes: 0x0D, type, 0x15, size.
std::string encodeChatFrameHeader(ChatFrameHeader header);
// Header and body in one buffer, to be handed to the socket as one write. The body is at most
// kChatFrameMaxBodySize bytes.
std::string encodeChatFrame(int32_t type, std::string_view body);
// Decodes exactly 10 header bytes. Both fields must be there, in either order; anything else is
// not a header. The size is returned as sent, bounds are the reader's business.
std::optional<ChatFrameHeader> decodeChatFrameHeader(std::string_view bytes);

// Reassembles the frames of one connection from its reads, however the reads split or join
// them. A header that is not one, or that announces a size below 0 or above
// kChatFrameMaxBodySize, breaks the decoder before anything is set aside for the body: from then
// on the stream cannot be followed and the connection has to be closed.
class ChatFrameDecoder {
 public:
  // Adds the bytes of one read; ignored once broken.
  void append(std::string_view bytes);
  // The next complete frame in arrival order, of whatever type; nothing when more bytes are
  // needed or the decoder is broken.
  std::optional<ChatFrame> next();
  // The same without copying the body out of the buffer: for readers that decode the body at once.
  std::optional<ChatFrameView> nextView();

  bool isBroken() const { return broken_; }
  // Bytes held for a frame that is not complete yet (a partial header included).
  size_t pendingSize() const { return buffer_.size() - offset_; }
  // Forgets held bytes and a broken state (for a new connection).
  void reset();

 private:
  void compact();
  void breakStream();

  std::string buffer_;
  size_t offset_ = 0;
  bool broken_ = false;
};
