#pragma once
// Brings the stream back after a disconnect: armed by a disconnect it may reconnect after, it
// tries reconnectDelay later and then every reconnectTimerInterval, each time only while the
// stream is disconnected, with the host name and own address that were set last. After
// connections that ended before signing in (refused, closed or left unanswered by the server,
// or never reached it), the first try comes later and later (doubling, up to kMaxFirstDelay),
// so a server that keeps turning the client away is not tried every few seconds.

#include <memory>
#include <optional>

#include "chat/transport/ChatModule.h"
#include "chat/transport/ChatStreamDelegate.h"

namespace base {
class Queue;
class Timer;
}  // namespace base

class ReconnectModule : public ChatModule,
                        public ChatStreamDelegate,
                        public std::enable_shared_from_this<ReconnectModule> {
 public:
  static constexpr double kDefaultReconnectDelay = 2;
  static constexpr double kDefaultReconnectTimerInterval = 20;
  static constexpr double kMaxFirstDelay = 64;

  // Work and timers run on `moduleQueue` (default: the main queue).
  explicit ReconnectModule(base::Queue* moduleQueue = nullptr);
  ~ReconnectModule() override;

  void activate(ChatStream& stream);

  // Whether disconnects arm the module at all.
  virtual bool autoReconnect() const { return autoReconnect_; }
  void setAutoReconnect(bool on) { autoReconnect_ = on; }
  // Whether the last disconnect is one to recover from: by default, whether the connection had
  // signed in and was not closed on request.
  virtual bool shouldReconnect() const { return shouldReconnect_; }

  double reconnectDelay() const { return reconnectDelay_; }
  void setReconnectDelay(double seconds) { reconnectDelay_ = seconds; }
  double reconnectTimerInterval() const { return reconnectTimerInterval_; }
  void setReconnectTimerInterval(double seconds) { reconnectTimerInterval_ = seconds; }

  // Ends the attempts until the next disconnect arms the module again.
  void stop();
  bool isArmed() const { return timer_ != nullptr; }

  // It acts on the connection's states only.
  bool hearsSentMessages() const override { return false; }
  bool hearsReceivedMessages() const override { return false; }
  void xmppStreamDidAuthenticate(ChatStream& sender) override;
  void xmppStreamWasToldToDisconnect(ChatStream& sender) override;
  void xmppStreamDidDisconnect(ChatStream& sender,
                               const std::optional<ChatStreamError>& error) override;

 private:
  void maybeAttemptReconnect();
  double firstDelay() const;

  base::Queue* moduleQueue_ = nullptr;
  ChatStream* stream_ = nullptr;
  bool autoReconnect_ = false;
  bool shouldReconnect_ = false;
  bool signedInSinceDisconnect_ = false;
  int failedConnects_ = 0;
  double reconnectDelay_ = kDefaultReconnectDelay;
  double reconnectTimerInterval_ = kDefaultReconnectTimerInterval;
  std::shared_ptr<base::Timer> timer_;
};

// The owner's reconnect module: always on, and it reconnects whenever a user is signed in,
// whatever ended the connection.
class GameXmppReconnect : public ReconnectModule {
 public:
  using ReconnectModule::ReconnectModule;
  bool autoReconnect() const override { return true; }
  bool shouldReconnect() const override;
};
