#pragma once
// A small HTTP/1.1 server on 127.0.0.1 with a thread of its own: one request per connection,
// answered by a handler, optionally after a real delay. The stand-in application server and the
// tests' fake both stand on it. Heads are bounded, bodies by the server's own bound, and a body
// grows only as its bytes arrive; a server that faces untrusted clients also bounds the bytes all
// its unfinished bodies hold, caps its connections (making room for a new one by closing the
// oldest that has not sent its whole request yet), gives each request and each head a deadline,
// wants a body to keep coming at a least rate, and runs its handler on a few threads of its own,
// shared fairly by its clients, so that slow work never stops the reading and one client's many
// requests never stop everyone else's.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace serving {

struct HttpRequestRecord {
  std::string method;
  std::string path;
  // In arrival order, names as sent.
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  // The address the connection came from ("127.0.0.1"; "" when it could not be read).
  std::string peer;

  // The first header of that name (compared without case), or "".
  std::string header(const std::string& name) const;
};

// What a request's head (its request line and headers, up to the blank line) says.
struct HttpHead {
  std::string method;
  std::string path;
  std::vector<std::pair<std::string, std::string>> headers;
  // The Content-Length (0 without one); a length that is no number or above the bound the head
  // was read with is beyond it (bound + 1).
  size_t contentLength = 0;
  bool chunked = false;
  // Two Content-Length headers that name different lengths: nobody can tell where the body ends,
  // and the request is refused.
  bool conflictingLengths = false;

  // Reads the head (with or without its closing blank line; lines end in CR LF). Any bytes make
  // some head: a line without a colon is no header, and nothing is read past the text.
  static HttpHead read(std::string_view head, size_t maxBodySize);
};

// Keeps the answers that name it until it is opened: a test holds a request unanswered while it
// looks at what the program shows meanwhile, with no real time in play.
class AnswerGate {
 public:
  void open() { open_ = true; }
  bool isOpen() const { return open_; }

 private:
  std::atomic<bool> open_{false};
};

struct HttpAnswer {
  int status = 200;
  // No Content-Type header when empty.
  std::string contentType = "application/json";
  std::string body;
  // Real time to wait before answering (short; the server's destruction cuts it).
  std::chrono::milliseconds delay{0};
  // When set, the answer waits until the gate opens (the delay counts from then).
  std::shared_ptr<const AnswerGate> gate{};
  // More headers, written as they are after the Content-Type (the server writes Content-Length
  // and Connection itself).
  std::vector<std::pair<std::string, std::string>> headers{};
  // The time on the process clock (base::now()) before which the answer is not written (0: at
  // once): a busy client is answered late rather than refused. The connection waits on the
  // server's thread, holding no handler thread.
  double notBefore = 0;
};

class LoopbackHttpServer {
 public:
  // Runs on the server's thread, once per complete request.
  using Handler = std::function<HttpAnswer(const HttpRequestRecord&)>;
  // Bodies above this size are refused (413) without being read.
  static constexpr size_t kMaxBodySize = 64 * 1024 * 1024;
  // A request line and headers above this size are refused (431).
  static constexpr size_t kMaxHeadSize = 16 * 1024;

  // The least pace of a body for servers that face untrusted clients, after its grace: a client
  // on this machine sends far faster, one that trickles holds a connection for nothing. The pace
  // is kept on the process clock (a test's virtual clock moves it).
  static constexpr size_t kLeastBodyBytesPerSecond = 4 * 1024;
  static constexpr std::chrono::milliseconds kBodyGrace{3000};

  // The client a request is counted to, for the fair share of the handler's threads.
  using LaneOf = std::function<std::string(const HttpRequestRecord&)>;

  struct Limits {
    // Connections open at once (0: no cap). At the cap a new connection closes the oldest one
    // that has not sent its whole request yet (its head or its body); when every one has, the new
    // one is closed as soon as it is accepted. Connections waiting for the rest of their bodies
    // hold at most three quarters of the cap: past that the oldest of them is refused (503), so
    // that the rest stays for requests that come whole.
    size_t maxConnections = 0;
    size_t maxBodySize = kMaxBodySize;
    // The bytes all requests whose bodies are still coming (or not yet answered) may hold
    // together (0: no bound). A body that would grow past it is refused (503) and its bytes let
    // go; a new body is refused while the bound is reached.
    size_t maxHeldBodyBytes = 0;
    // A body must keep coming at this many bytes a second at least, counted from the end of its
    // head after the grace (0: any pace); a slower one closes its connection.
    size_t minBodyBytesPerSecond = 0;
    std::chrono::milliseconds bodyGrace{0};
    // The whole request must arrive within this time (0: no deadline), else the connection
    // closes.
    std::chrono::milliseconds readDeadline{0};
    // The head must arrive within this time (0: no deadline of its own): a connection that sends
    // no request closes soon.
    std::chrono::milliseconds headDeadline{0};
    // Threads of their own the handler runs on instead of the thread that reads and writes the
    // connections (0): with more than one, a slow request holds up no other.
    int handlerThreads = 0;
    // With threads of its own: the client each request is counted to (each connection its own
    // when unset or ""). A client's requests run one at a time, in order, and the clients take
    // turns.
    LaneOf laneOf;
  };

  // Listens on 127.0.0.1:port; port 0 lets the system choose. Throws std::system_error when the
  // port cannot be taken.
  explicit LoopbackHttpServer(Handler handler, uint16_t port = 0);
  LoopbackHttpServer(Handler handler, uint16_t port, Limits limits);
  ~LoopbackHttpServer();
  LoopbackHttpServer(const LoopbackHttpServer&) = delete;
  LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

  uint16_t port() const;
  // "http://127.0.0.1:<port>"
  std::string baseUrl() const;
  // Accepts that failed (out of descriptors) and were retried; connections a limit closed.
  int failedAccepts() const;
  int closedByLimits() const;
  // What the bodies of requests not yet answered hold now (their allocations).
  size_t heldBodyBytes() const;
  // Answers made whose time (HttpAnswer::notBefore) the process clock has not reached yet: one
  // whose time has come counts no longer, written or not. On a virtual clock each of those times
  // is a timer's date, so that a clock moved past it stops there and its answer is waited for.
  int answersWaitingForTheirTime() const;
  // Of those, the ones whose clients still wait for them: a client that gave up on its request
  // (closed its connection) awaits nothing, though its answer is still made at its time.
  int answersStillAwaited() const;
  // For tests of a program cut off from the network: while true, every connection is closed as
  // soon as it is accepted, before a byte is read, so that no request is answered.
  void setRefusing(bool refusing);

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace serving
