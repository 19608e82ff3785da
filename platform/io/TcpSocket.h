#pragma once
// An asynchronous TCP client socket: connects by host name with an optional time-out, writes
// queued buffers in order, reads continuously, and reports to its delegate on a queue. It can
// run TLS over the connection, with the server's certificate checked.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace base {
class Queue;
}

namespace io {

enum class SocketErrorCode {
  AlreadyConnected,  // connect while connecting or connected
  BadAddress,        // empty host or port 0
  HostNotFound,      // name resolution failed
  ConnectionRefused,
  ConnectTimedOut,  // the connect time-out ran out (or the system's own)
  ReadTimedOut,     // armReadTimeout ran out before a chunk arrived
  ClosedByPeer,     // the other side closed the connection
  NetworkError,     // any other failure of the system's socket calls
  TlsFailed,        // no TLS session: certificates unreadable or not trusted, wrong host, bad peer
};

struct SocketError {
  SocketErrorCode code = SocketErrorCode::NetworkError;
  // A readable description for logs.
  std::string text;
};

// An encrypted connection: the server's certificate must chain to a trusted certificate and
// name the host given to connect() (a name, or an address for an address).
struct TlsSettings {
  // A PEM file of the certificates to trust; empty means the system's store.
  std::string caFile;

  bool operator==(const TlsSettings&) const = default;
};

// Callbacks of a TcpSocket, each run on the queue given with the delegate, in the order the
// events happened. Every one is optional.
class TcpSocketDelegate {
 public:
  virtual ~TcpSocketDelegate() = default;

  virtual void didConnect(const std::string& host, uint16_t port) {}
  // One chunk as it came from the connection: frames may be split or joined.
  virtual void didRead(const std::string& bytes) {}
  // The write of that tag has been handed to the system whole.
  virtual void didWrite(int64_t tag) {}
  // Whether didWrite is wanted at all: a delegate that does nothing with it answers false, and no
  // callback is queued for any of its writes.
  virtual bool hearsWrites() const { return true; }
  // The connection ended: no error after disconnect() or disconnectAfterWriting(), else what
  // went wrong. Comes once per connect that started, and is the last callback of it.
  virtual void didDisconnect(const std::optional<SocketError>& error) {}
};

// Socket work runs on the io layer's I/O thread (IoThread); the public operations may be called
// from any thread. Time-outs count on the process clock. One socket can be connected again after
// each disconnect.
class TcpSocket {
 public:
  TcpSocket();
  // The queue must outlive the socket (or the delegate must be cleared first).
  TcpSocket(TcpSocketDelegate* delegate, base::Queue* delegateQueue);
  // Clears the delegate, then disconnects: a socket going away calls nobody.
  ~TcpSocket();
  TcpSocket(const TcpSocket&) = delete;
  TcpSocket& operator=(const TcpSocket&) = delete;

  // Callbacks already queued for the old delegate are dropped. When called from another thread
  // while a callback runs, waits for that callback to return.
  void setDelegate(TcpSocketDelegate* delegate, base::Queue* delegateQueue);

  // TLS for the connects started after this; none (plain TCP) by default. With TLS, didConnect
  // comes once the session is set up and its certificate checked; a session that cannot be set
  // up ends the connect like a failed one, with TlsFailed, before anything is written.
  void setTls(std::optional<TlsSettings> tls);
  std::optional<TlsSettings> tls() const;

  // Starts resolving the host and connecting to it. timeoutSeconds < 0 means no time-out; it
  // covers resolution, connect and TLS handshake together. Returns the error, and reports
  // nothing, when the connect cannot start (already connecting or connected, no host, port 0);
  // otherwise the outcome comes as didConnect or didDisconnect.
  std::optional<SocketError> connect(const std::string& host, uint16_t port,
                                     double timeoutSeconds = -1);

  // Queues bytes for writing; writes go out in the order given, each buffer as one write, and
  // start once connected. Ignored when disconnected or after disconnectAfterWriting().
  void write(std::string bytes, int64_t tag = 0);
  // Closes the connection with ReadTimedOut unless a chunk arrives within the time-out, counted
  // from now; the next chunk disarms it. Only while connecting or connected.
  void armReadTimeout(double seconds);

  // Closes at once, dropping unwritten data. didDisconnect (no error) is queued on the delegate
  // queue before this returns, and no other callback of this connection follows it.
  void disconnect();
  // Stops taking writes, closes once the queued ones are written, then reports didDisconnect
  // with no error.
  void disconnectAfterWriting();

  bool isDisconnected() const;
  bool isConnected() const;

 private:
  class Core;
  std::shared_ptr<Core> core_;
};

}  // namespace io
