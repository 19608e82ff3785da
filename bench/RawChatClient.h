#pragma once
// A raw client of the chat server for the benchmarks' bare sides: a blocking loopback socket and
// the generated protocol-buffer classes, no layer of the program's own.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "chat/transport/ZorviRoot.pb.h"

namespace bench_support {

// Signs in on construction; the sign-in answer is kept for the caller.
class RawChatClient {
 public:
  RawChatClient(uint16_t port, const std::string& userId, const std::string& token,
                const std::string& domain) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    int on = 1;
    ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    // A frame that never comes fails the read within a bound, not at the server's idle limit.
    timeval limit{20, 0};
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return;
    zorvi::chat::Login login;
    login.set_server(domain);
    login.set_user(userId);
    login.set_password(token);
    login.set_resource("bench");
    writeFrame(1, login.SerializeAsString());
    signedIn_ = readFrame(2, answer_) && answer_.status() == 0;
  }
  ~RawChatClient() {
    if (fd_ >= 0) ::close(fd_);
  }
  RawChatClient(const RawChatClient&) = delete;
  RawChatClient& operator=(const RawChatClient&) = delete;

  bool signedIn() const { return signedIn_; }
  // The connection's socket, for a caller that reads it without blocking once signed in.
  int descriptor() const { return fd_; }
  // The sign-in answer with the messages kept while away.
  const zorvi::chat::OfflineMsg& answer() const { return answer_; }

  void writeFrame(int32_t type, const std::string& body) {
    zorvi::chat::Bound header;
    header.set_type(type);
    header.set_size(static_cast<int32_t>(body.size()));
    const std::string bytes = header.SerializeAsString() + body;
    for (size_t at = 0; at < bytes.size();) {
      const ssize_t n = ::write(fd_, bytes.data() + at, bytes.size() - at);
      if (n <= 0) return;
      at += size_t(n);
    }
  }

  // The next frame of that type (others are skipped), decoded into `out`.
  template <class Message>
  bool readFrame(int32_t type, Message& out) {
    for (;;) {
      std::string head;
      if (!readExactly(10, head)) return false;
      zorvi::chat::Bound header;
      if (!header.ParseFromString(head) || header.size() < 0) return false;
      std::string body;
      if (!readExactly(size_t(header.size()), body)) return false;
      if (header.type() == type) return out.ParseFromString(body);
    }
  }

 private:
  bool readExactly(size_t size, std::string& out) {
    out.resize(size);
    for (size_t at = 0; at < size;) {
      const ssize_t n = ::read(fd_, out.data() + at, size - at);
      if (n <= 0) return false;
      at += size_t(n);
    }
    return true;
  }

  int fd_ = -1;
  bool signedIn_ = false;
  zorvi::chat::OfflineMsg answer_;
};

}  // namespace bench_support
