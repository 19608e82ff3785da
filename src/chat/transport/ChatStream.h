#pragma once
// The one connection to the chat server: configuration, states, connect and disconnect, the
// sign-in frame, reading and writing frames, and the listeners that hear about all of it. All of
// its work runs on its own serial queue "xmpp".

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "chat/transport/ChatModule.h"
#include "chat/transport/ChatStreamDelegate.h"
#include "chat/transport/Jid.h"
#include "chat/transport/XmlElement.h"

namespace base {
class Queue;
}
namespace io {
class SrvResolver;
}

enum ChatStreamState : int32_t {
  STATE_XMPP_DISCONNECTED = 0,
  // Looking up the service record of the own address's domain (no host name set).
  STATE_XMPP_RESOLVING_SRV = 1,
  STATE_XMPP_CONNECTING = 2,
  // The sign-in frame is written; waiting for the answer.
  STATE_XMPP_OPENING = 3,
  // Signed in; elements may be sent.
  STATE_XMPP_CONNECTED = 12,
};

// Every operation may be called from any thread. Queries, connect and disconnect wait for the
// stream's queue; setters, sends and registrations return at once. Called on the stream's queue
// (from a listener registered there), each runs inline.
struct OutgoingReceipt;

class ChatStream {
 public:
  static constexpr uint16_t kDefaultPort = 5222;
  // The sign-in answer must have arrived this long after the sign-in frame was written.
  static constexpr double kSignInTimeout = 10;
  // A connect asked for without a time-out gives up after this long.
  static constexpr double kDefaultConnectTimeout = 30;
  // The messages of one read reach each listener's queue in tasks of at most this many, in order.
  static constexpr size_t kMessagesToldTogether = 512;
  // The "resource" of every sign-in.
  static constexpr std::string_view kResource = "123456789101112";
  // The "server" of a sign-in when no own address is set.
  static constexpr std::string_view kDefaultDomain = "chat.zorvi.com";
  // Without a host name the server is found from the service records of this name followed by
  // the own address's domain, looked up for at most kSrvLookupTimeout.
  static constexpr std::string_view kSrvServicePrefix = "_xmpp-client._tcp.";
  static constexpr double kSrvLookupTimeout = 30;
  // The settings read at creation: TLS on when $ZORVI_CHAT_TLS is "1", "true", "yes" or "on";
  // certificates checked against $ZORVI_CHAT_CA_FILE when set, else the system's store.
  static constexpr const char* kTlsVariable = "ZORVI_CHAT_TLS";
  static constexpr const char* kTlsCaFileVariable = "ZORVI_CHAT_CA_FILE";

  // Makes the resolver of each service-record look-up; the DNS by default.
  using SrvResolverFactory = std::function<std::unique_ptr<io::SrvResolver>()>;

  ChatStream();
  // Nobody hears of the connection closing after this.
  virtual ~ChatStream();
  ChatStream(const ChatStream&) = delete;
  ChatStream& operator=(const ChatStream&) = delete;

  // The stream's serial queue; socket callbacks and timers run on it.
  base::Queue& xmppQueue();

  // Configuration, kept across connections. An empty host name means: find the server from the
  // own address's domain.
  std::string hostName() const;
  void setHostName(std::string hostName);
  uint16_t hostPort() const;
  void setHostPort(uint16_t port);
  // The server's address for this connection when the sign-in gave one, else the client's.
  std::optional<Jid> myJID() const;
  void setMyJID(const Jid& jid) { setMyJID_setByClient(jid); }
  void setMyJID_setByClient(const Jid& jid);
  void setMyJID_setByServer(const Jid& jid);
  bool enableBackgroundingOnSocket() const;
  void setEnableBackgroundingOnSocket(bool enable);
  void setSrvResolverFactory(SrvResolverFactory factory);

  // TLS for the connects that start after a change. Off by default, since the chat server
  // speaks plain TCP; on, the server's certificate must be trusted and name the host, or the
  // connect fails like a refused one (ChatSocketErrorDomain, io::SocketErrorCode::TlsFailed)
  // before the sign-in frame leaves.
  bool usesTls() const;
  void setUsesTls(bool on);
  // The PEM file of certificates to trust; empty for the system's store.
  std::string tlsCaFile() const;
  void setTlsCaFile(std::string path);

  // A value of the owner's choosing carried by the stream; read and written from any thread
  // without waiting for the stream's queue.
  std::any tag() const;
  void setTag(std::any tag);

  // Waits for what the stream's queue already holds, so that a change queued before is seen.
  ChatStreamState state() const;
  bool isDisconnected() const;
  // Only the TCP connect (not the look-up, not the wait for the sign-in answer).
  bool isConnecting() const;
  // Signed in.
  bool isConnected() const;
  // Signed in, as last set: read without waiting for the stream's queue (a sender asks it for every
  // message it sends, and a wait would hold the sender until everything queued before had run).
  bool isConnectedNow() const;
  // Never set by the framed sign-in; kept for modules that ask.
  bool isAuthenticated() const;
  // When (base::now()) the stream last handed received messages to its listeners; 0 before the
  // first. Read from any thread without waiting for the stream's queue: a module that only needs
  // to know that something came asks this rather than hearing of every message on its own queue.
  double lastMessageReceivedAt() const;

  // Shared listeners are held weakly; a plain pointer must be removed before it goes away.
  void addDelegate(const std::shared_ptr<ChatStreamDelegate>& delegate, base::Queue* queue);
  void addDelegate(ChatStreamDelegate* delegate, base::Queue* queue);
  // Waits for the stream's queue; calls already queued for the listener are dropped.
  void removeDelegate(ChatStreamDelegate* delegate);

  // Starts connecting; true when started (success comes as xmppStreamDidAuthenticate, failure
  // as xmppStreamDidDisconnect). A negative time-out means kDefaultConnectTimeout. False with
  // ChatStreamInvalidState when not disconnected, ChatStreamInvalidProperty without an own
  // address, or the socket's error when it cannot start.
  virtual bool connectWithTimeout(double timeoutSeconds, ChatStreamError* error = nullptr);
  // Closes at once, dropping writes not yet made. Its xmppStreamDidDisconnect is queued on the
  // stream's queue before this returns, so a query made afterwards answers disconnected.
  void disconnect();

  // A message or a ping query (or any "iq" / "message" / "presence" element). Written only when
  // signed in; otherwise reported as a failure to send with ChatStreamInvalidState. A message's
  // frame is built on the calling thread, so that the stream's queue, which reads the
  // connection, only writes it (again on the queue when a listener filters it). Called from
  // another thread while signed in, with no listener that filters or hears sent messages, the
  // frame goes from the calling thread straight to the socket: it may then go before an element
  // the same thread handed to the queue earlier and that still waits there.
  void sendElement(const XmlElement& element);
  // A receipt, as sendElement() would send its element: the same frame, written from its texts.
  void sendReceipt(OutgoingReceipt receipt);
  void registerModule(std::shared_ptr<ChatModule> module);

  // A new UUID, 36 characters, upper-case.
  static std::string generateUUID();

 private:
  class Core;
  // Destroyed after the queue, so tasks left on the queue never run against a dead core.
  std::unique_ptr<Core> core_;
  std::shared_ptr<base::Queue> queue_;
  mutable std::mutex tagMutex_;
  std::any tag_;
};

// The stream the chat connection owner creates; nothing of its own.
class GameXmppStream : public ChatStream {
 public:
  bool connectWithTimeout(double timeoutSeconds, ChatStreamError* error = nullptr) override {
    return ChatStream::connectWithTimeout(timeoutSeconds, error);
  }
};
