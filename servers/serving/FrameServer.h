#pragma once
// A chat frame server: real TCP on loopback, speaking the chat frame format (a 10-byte header,
// then the body), plain or over TLS. Records every frame its clients send (unless told not to),
// hands each to an optional handler, sends frames to a connection, echoes heartbeats, and can
// drop or stall connections. The stand-in chat server and the tests' fake both stand on it.
// Waits are real but bounded, and end as soon as their condition holds.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace serving {

class FrameServer {
 public:
  struct Frame {
    int32_t type = 0;
    std::string body;
    // 1 for the first connection accepted, 2 for the next, ...
    int connection = 0;

    bool operator==(const Frame&) const = default;
  };

  static constexpr int32_t kHeartType = 4;
  // Generous for slow machines; a wait ends as soon as its condition holds.
  static constexpr std::chrono::milliseconds kWaitLimit{10000};

  // What the server presents over TLS: PEM files of its certificate chain and of its key.
  struct Tls {
    std::string chainFile;
    std::string keyFile;
  };

  // What the server lets a client do; every bound is off (0) by default. A server that faces
  // clients it does not trust (the stand-in chat server) sets them all.
  struct Limits {
    // Connections open at once. At the cap a new connection closes the oldest one that has sent
    // no sign-in frame yet (with sign-in rules); when there is none, the new one is closed as
    // soon as it is accepted.
    size_t maxConnections = 0;
    // Before markSignedIn(): only frames of this type (0: any) of at most this many body bytes;
    // anything else closes the connection. The connection closes too when its sign-in frame has
    // not arrived within the deadline (the time the server then takes to answer is not counted).
    int32_t signInFrameType = 0;
    size_t signInFrameMaxSize = 0;
    std::chrono::milliseconds signInDeadline{0};
    // A signed-in connection that sends nothing for this long is closed.
    std::chrono::milliseconds idleTimeout{0};
    // Bytes queued to a connection and not yet written; a frame that would pass the bound
    // closes the connection instead (a client that never reads). A frame alone in the queue
    // always goes.
    size_t maxQueuedOutput = 0;
  };

  // Runs on the server's thread for every whole frame, in arrival order, after it is recorded.
  using FrameHandler = std::function<void(const Frame& frame)>;
  // Runs on the server's thread when a connection has closed, by either side.
  using CloseHandler = std::function<void(int connection)>;

  // Listens on 127.0.0.1 on the port (0: one the system chooses); with `tls`, every connection
  // starts with a TLS handshake and frames travel inside the session. Throws std::system_error
  // when the port cannot be taken.
  explicit FrameServer(std::optional<Tls> tls = std::nullopt, uint16_t port = 0);
  ~FrameServer();
  FrameServer(const FrameServer&) = delete;
  FrameServer& operator=(const FrameServer&) = delete;

  // Set before the first client connects.
  void setFrameHandler(FrameHandler handler);
  void setCloseHandler(CloseHandler handler);
  // Frames are kept for frames() and the waits; on by default. A long-running server turns it
  // off.
  void setRecordsFrames(bool on);
  // Set before the first client connects.
  void setLimits(const Limits& limits);
  // The connection has signed in: the sign-in rules of the limits end and the idle rule
  // begins. Takes effect at once when called from the handlers.
  void markSignedIn(int connection);
  // Connections the limits closed (a cap, a deadline, a frame refused before sign-in, output
  // that was never read), and accepts that failed (out of descriptors) and were retried.
  int closedByLimits() const;
  int failedAccepts() const;

  std::string host() const { return "127.0.0.1"; }
  uint16_t port() const;

  // Every frame received so far, of every connection, in arrival order.
  std::vector<Frame> frames() const;
  int connectionCount() const;
  // Whether the latest connection is still open.
  bool isClientConnected() const;
  // A client sent a header that is not one (wrong tag bytes, size below 0 or above 16 MiB); the
  // server closed that connection.
  bool sawBrokenHeader() const;
  // TLS handshakes that failed (the client refused the certificate, or spoke no TLS); each such
  // connection was closed without reading a frame.
  int failedHandshakes() const;

  bool waitForConnection(int count = 1, std::chrono::milliseconds limit = kWaitLimit);
  bool waitForFrames(size_t count, std::chrono::milliseconds limit = kWaitLimit);
  // Until the latest connection is closed, by either side.
  bool waitForClientGone(std::chrono::milliseconds limit = kWaitLimit);
  bool waitForFailedHandshakes(int count, std::chrono::milliseconds limit = kWaitLimit);

  // To the latest connection: one frame (header and body) or any bytes at all.
  void sendFrame(int32_t type, std::string_view body);
  void sendBytes(std::string_view bytes);
  // To the connection of that number, when it is still open (callable from the handlers).
  void sendFrameTo(int connection, int32_t type, std::string_view body);
  // Whole frames one after another (appendFrame), in one write.
  void sendBytesTo(int connection, std::string bytes);
  void closeConnection(int connection);
  // Writes the bytes to that connection after what is queued before them, then closes it (a
  // frame cut short, or one followed by the end of the connection).
  void sendBytesThenClose(int connection, std::string_view bytes);
  // That connection alone: stops reading it (and so answering its heartbeats), or stops writing
  // to it (what would be written is dropped), until it closes. Its peer sees a silent server.
  void stopReading(int connection);
  void stopWriting(int connection);
  // Runs `sends` on the calling thread; what it asks of the connections (the calls above) is
  // done in the order asked, handed to the server's thread together once it returns.
  void sendTogether(const std::function<void()>& sends);

  // The frame's bytes: header and body.
  static std::string frameBytes(int32_t type, std::string_view body);
  static void appendFrame(std::string& out, int32_t type, std::string_view body);

  // Heartbeat frames are sent back unchanged as they arrive; on by default.
  void setAnswersHeartbeats(bool on);
  // Closes the latest connection.
  void dropConnection();
  // Stops reading (and so recording and answering) until resume(); what arrives meanwhile
  // waits in the system's buffers.
  void stall();
  void resume();

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace serving
