#pragma once
// The owner of the one chat connection: asks the application server where the chat server is
// (request "116"), connects the signed-in user, keeps the connection up across network changes
// and losses, closes it in the background, sends message elements and hands every received
// message, as the incoming message dictionary, to the dispatch on the chat queue. The dispatch
// (which handler takes which message) stands above the connection; the launch connects it.

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "base/Json.h"
#include "chat/transport/AutoPingModule.h"
#include "chat/transport/ChatStreamDelegate.h"
#include "chat/transport/PingModule.h"

namespace base {
class Queue;
class Timer;
struct Notification;
}  // namespace base

class ChatStream;
struct OutgoingReceipt;
class GameXmppReconnect;

class XMPPHelper : public ChatStreamDelegate,
                   public AutoPingModuleDelegate,
                   public PingModuleDelegate {
 public:
  // How often disconnect() asks the stream at most.
  static constexpr int kDisconnectPasses = 11;
  // After the chat server's address could not be had, in the foreground and signed in: the
  // seconds until it is asked for again (the reconnect module's own interval).
  static constexpr double kAddressRetryInterval = 20;

  // Takes a received element and its incoming message dictionary, on the chat queue.
  using MessageDispatch = std::function<void(const MessageStanza& message, base::Json& dict)>;
  // Where every connection hands what it receives; until one is set a received message is
  // dropped. Set before a connection starts; an empty one disconnects the dispatch.
  static void setMessageDispatch(MessageDispatch dispatch);

  // Listens for the reachability monitor's changes (io::Reachability). The stream comes with
  // setupStream().
  XMPPHelper();
  ~XMPPHelper() override;
  XMPPHelper(const XMPPHelper&) = delete;
  XMPPHelper& operator=(const XMPPHelper&) = delete;

  // Creates the stream, the chat queue "com.dispatch.xmpphelper" and the reconnect, auto-ping
  // and ping modules. Call once, on the main thread.
  void setupStream();

  // Starts the connect sequence when the stream is disconnected and a user is signed in;
  // always answers true.
  virtual bool connect();
  // Request "116", then connect to the address it names. Posts "startConnect" first and
  // "connectFail" when no address comes back.
  void doConnectXmpp();
  // Closes the stream: asks it to disconnect until it no longer reports itself signed in,
  // at most kDisconnectPasses times.
  virtual void disconnect();

  bool isConnected() const;
  bool isConnecting() const;
  bool isDisconnected() const;

  // Hands the element to the stream when signed in; false at once otherwise (nothing queued).
  bool sendMessage(const MessageStanza& message);
  // The same for a receipt held as its texts (see OutgoingReceipt).
  bool sendReceipt(const OutgoingReceipt& receipt);

  // The reachability change handler: the notification's object is the io::Reachability that
  // posted it, and its current status is the one acted on.
  void appBecomeActiveWithNet(const base::Notification& notification);

  bool isBackground() const { return isBackground_; }
  // On the main thread. Going to the background drops a pending second ask for the address.
  void setIsBackground(bool background);

  // Nullptr before setupStream().
  ChatStream* xmppStream() const { return xmppStream_.get(); }
  PingModule* xmppPing() const { return xmppPing_.get(); }
  GameXmppReconnect* xmppReconnect() const { return xmppReconnect_.get(); }
  AutoPingModule* xmppAutoPing() const { return xmppAutoPing_.get(); }
  base::Queue* chatQueue() const { return chatQueue_.get(); }

  // The incoming message dictionary of a received element, or nothing when the element is
  // dropped (no id unless its msgtype is "newGroupMsgNumber", type "error", or no sender).
  static std::optional<base::Json> messageDictionary(const MessageStanza& message);

  // ChatStreamDelegate, on the chat queue. A connection that signed in and then ended is asked
  // for again at once; one that ended before signing in (refused, closed, timed out, never
  // reached) is left to the reconnect module, which comes back later each time.
  // Only what is received goes to the dispatch.
  bool hearsSentMessages() const override { return false; }
  void xmppStreamWillConnect(ChatStream& sender) override;
  void xmppStreamDidAuthenticate(ChatStream& sender) override;
  void xmppStreamDidDisconnect(ChatStream& sender,
                               const std::optional<ChatStreamError>& error) override;
  void xmppStreamDidReceiveMessage(ChatStream& sender, const MessageStanza& message) override;

  // Module callbacks, on the main queue.
  void xmppAutoPingDidTimeout(AutoPingModule& sender) override;
  void xmppPingDidNotReceivePong(PingModule& sender, const std::string& pingId,
                                 double timeout) override;

 private:
  void connectWithAnswer(const base::Json& entity);
  // On the main queue: no address came back. Posts "connectFail" and, in the foreground while
  // signed in, asks again kAddressRetryInterval later (once at a time), since no disconnect
  // follows that would bring the reconnect module in.
  void addressFailed();
  // From the stream's queue: asks for the address again on the main queue, if still signed in and
  // in the foreground there.
  void connectAgainOnMain();

  std::unique_ptr<ChatStream> xmppStream_;
  std::shared_ptr<base::Queue> chatQueue_;
  std::shared_ptr<PingModule> xmppPing_;
  std::shared_ptr<GameXmppReconnect> xmppReconnect_;
  std::shared_ptr<AutoPingModule> xmppAutoPing_;
  // Written on the main thread, read on the chat queue.
  std::atomic<bool> isBackground_ = false;
  // Chat queue only: whether the current connection signed in.
  bool signedInSinceConnect_ = false;
  // Chat queue only: whether the address was asked for again after a refused sign-in, since the
  // last sign-in.
  bool askedAfterRefusal_ = false;
  // Main thread only: the pending second ask for the address, if any.
  std::shared_ptr<base::Timer> addressRetry_;
  // Callbacks that may outlive the owner check it on the main thread.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
