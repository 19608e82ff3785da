#pragma once
// A raw connection to the chat server that speaks the program's own frame codec, for what the
// program never sends (a forged sender, another user's token) and for a peer whose every frame a
// test sees. Reads are bounded by a time-out.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "chat/transport/ChatFrame.h"
#include "chat/transport/ChatWireMessages.h"

namespace test {

class RawChatClient {
 public:
  explicit RawChatClient(uint16_t port) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0) return;
    timeval limit{10, 0};
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
      ::close(fd_);
      fd_ = -1;
    }
  }
  ~RawChatClient() {
    if (fd_ >= 0) ::close(fd_);
  }
  RawChatClient(const RawChatClient&) = delete;
  RawChatClient& operator=(const RawChatClient&) = delete;

  // How long a read waits for bytes before next() gives up.
  void setReadLimit(std::chrono::milliseconds limit) {
    timeval value{static_cast<time_t>(limit.count() / 1000),
                  static_cast<suseconds_t>((limit.count() % 1000) * 1000)};
    if (fd_ >= 0) ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &value, sizeof value);
  }
  // Bytes received that do not yet make a whole frame.
  size_t partialBytes() const { return pending_.size(); }

  void send(const std::string& frame) {
    if (fd_ >= 0) (void)!::write(fd_, frame.data(), frame.size());
  }
  // Whether a read met the connection's end (the server closed it).
  bool closedByServer() const { return closed_; }
  // The next whole frame; nothing when the connection ends or stays silent.
  std::optional<ChatFrame> next() {
    for (;;) {
      if (pending_.size() >= kChatFrameHeaderSize) {
        const auto header =
            decodeChatFrameHeader(std::string_view(pending_).substr(0, kChatFrameHeaderSize));
        if (!header) return std::nullopt;
        const size_t whole = kChatFrameHeaderSize + static_cast<size_t>(header->size);
        if (pending_.size() >= whole) {
          ChatFrame frame{header->type, pending_.substr(kChatFrameHeaderSize, header->size)};
          pending_.erase(0, whole);
          return frame;
        }
      }
      char buffer[4096];
      const ssize_t n = fd_ < 0 ? -1 : ::read(fd_, buffer, sizeof buffer);
      if (n == 0) closed_ = true;
      if (n <= 0) return std::nullopt;
      pending_.append(buffer, static_cast<size_t>(n));
    }
  }
  std::optional<ChatOfflineMsg> signIn(const std::string& user, const std::string& token) {
    send(encodeChatFrame(ChatLogin{"chat.zorvi", user, token, "123456789101112", "", "", ""}));
    const auto frame = next();
    if (!frame || frame->type != 2) return std::nullopt;
    return decodeChatOfflineMsg(frame->body);
  }
  std::optional<ChatMsg> nextMsg() {
    const auto frame = next();
    if (!frame || frame->type != 3) return std::nullopt;
    return decodeChatMsg(frame->body);
  }

 private:
  int fd_ = -1;
  std::string pending_;
  bool closed_ = false;
};

}  // namespace test
