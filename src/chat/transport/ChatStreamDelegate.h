#pragma once
// What a chat stream tells its listeners. Every callback is optional; each runs on the queue the
// listener registered with, in the order the stream made them.

#include <cstdint>
#include <optional>
#include <string>

#include "chat/transport/IqStanza.h"
#include "chat/transport/MessageStanza.h"
#include "chat/transport/PresenceStanza.h"

class ChatStream;
class ChatModule;

// The domain of the stream's own errors, and its codes.
inline constexpr std::string_view ChatStreamErrorDomain = "ChatStreamErrorDomain";
// Errors the socket reported, passed on with the socket's code (io::SocketErrorCode as integer).
inline constexpr std::string_view ChatSocketErrorDomain = "ChatSocketErrorDomain";

enum ChatStreamErrorCode : int64_t {
  // A connect while not disconnected; a send while not signed in.
  ChatStreamInvalidState = 1,
  // A connect before the own address was set.
  ChatStreamInvalidProperty = 2,
  // The server sent bytes that are not a frame (a bad header, a size out of bounds); the
  // connection was closed because it cannot be followed any more.
  ChatStreamDecodeFailed = 3,
  // The sign-in answer did not accept the sign-in (status 1 or any other than 0).
  ChatStreamSignInRefused = 4,
};

struct ChatStreamError {
  std::string domain;
  int64_t code = 0;
  // Empty when the error carries no description.
  std::string localizedDescription;

  bool operator==(const ChatStreamError&) const = default;
};

class ChatStreamDelegate {
 public:
  virtual ~ChatStreamDelegate() = default;

  // A connect was accepted; the socket connect or the address look-up starts next.
  virtual void xmppStreamWillConnect(ChatStream& sender) {}
  // The TCP connection is open; the sign-in frame goes out next.
  virtual void xmppStreamSocketDidConnect(ChatStream& sender) {}
  // The sign-in frame was handed to the socket; the answer is awaited.
  virtual void xmppStreamDidStartNegotiation(ChatStream& sender) {}
  // The effective own address changed.
  virtual void xmppStreamDidChangeMyJID(ChatStream& sender) {}
  // The server accepted the sign-in: the stream is connected and may send.
  virtual void xmppStreamDidAuthenticate(ChatStream& sender) {}
  virtual void xmppStreamDidRegisterModule(ChatStream& sender, ChatModule& module) {}

  // Outgoing filters: return the element to send (this one or another), or nothing to drop it.
  // Called synchronously on the listener's queue, off the stream's queue, and only for
  // listeners whose filtersOutgoing() answers true.
  virtual bool filtersOutgoing() const { return false; }
  virtual std::optional<IqStanza> xmppStreamWillSendIQ(ChatStream& sender, const IqStanza& iq) {
    return iq;
  }
  virtual std::optional<MessageStanza> xmppStreamWillSendMessage(ChatStream& sender,
                                                                 const MessageStanza& message) {
    return message;
  }

  // Whether the listener is told of every message sent and received (xmppStreamDidSendMessage,
  // xmppStreamDidReceiveMessage). One that does nothing with them answers false, and the stream,
  // which has one of each for every message and receipt, queues none of them for it.
  virtual bool hearsSentMessages() const { return true; }
  virtual bool hearsReceivedMessages() const { return true; }

  // The element's frame was handed to the socket (not yet written).
  virtual void xmppStreamDidSendIQ(ChatStream& sender, const IqStanza& iq) {}
  virtual void xmppStreamDidSendMessage(ChatStream& sender, const MessageStanza& message) {}
  // The element was given to the stream while it was not signed in; nothing was written.
  virtual void xmppStreamDidFailToSendIQ(ChatStream& sender, const IqStanza& iq,
                                         const ChatStreamError& error) {}
  virtual void xmppStreamDidFailToSendMessage(ChatStream& sender, const MessageStanza& message,
                                              const ChatStreamError& error) {}

  // Incoming filters, as the outgoing ones, for listeners whose filtersIncoming() answers true.
  virtual bool filtersIncoming() const { return false; }
  virtual std::optional<IqStanza> xmppStreamWillReceiveIQ(ChatStream& sender, const IqStanza& iq) {
    return iq;
  }
  virtual std::optional<MessageStanza> xmppStreamWillReceiveMessage(
      ChatStream& sender, const MessageStanza& message) {
    return message;
  }

  // A query arrived; every heartbeat echo arrives as a "result" query whose id is the
  // heartbeat's time. Answers whether the listener handled it.
  virtual bool xmppStreamDidReceiveIQ(ChatStream& sender, const IqStanza& iq) { return false; }
  // A chat message arrived, live or kept by the server while the user was away.
  virtual void xmppStreamDidReceiveMessage(ChatStream& sender, const MessageStanza& message) {}

  // The connect time-out ran out before the socket connected.
  virtual void xmppStreamConnectDidTimeout(ChatStream& sender) {}
  // disconnect() was called while not disconnected.
  virtual void xmppStreamWasToldToDisconnect(ChatStream& sender) {}
  // The stream is disconnected: no error after a requested disconnect, else what ended it.
  virtual void xmppStreamDidDisconnect(ChatStream& sender,
                                       const std::optional<ChatStreamError>& error) {}

  // Kept for listeners written against the XML negotiation; the framed stream never calls them.
  virtual void xmppStreamDidConnect(ChatStream& sender) {}
  virtual void xmppStreamDidNotAuthenticate(ChatStream& sender) {}
  virtual void xmppStreamDidReceivePresence(ChatStream& sender, const PresenceStanza& presence) {}
  virtual void xmppStreamDidReceiveError(ChatStream& sender, const XmlElement& error) {}
};
