#pragma once
// The heartbeat: once signed in, whenever nothing has come from the server for pingInterval it
// sends one ping and gives it pingTimeout to be answered; without an answer its delegates hear
// of the time-out. Anything received counts as a sign of life. Its work runs on its module
// queue; the settings and delegates may be changed from any thread.

#include <functional>
#include <memory>
#include <optional>

#include "chat/transport/ChatModule.h"
#include "chat/transport/ChatStreamDelegate.h"
#include "chat/transport/MulticastDelegate.h"
#include "chat/transport/PingModule.h"

namespace base {
class Queue;
class Timer;
}  // namespace base

class AutoPingModule;

class AutoPingModuleDelegate {
 public:
  virtual ~AutoPingModuleDelegate() = default;
  virtual void xmppAutoPingDidSendPing(AutoPingModule& sender) {}
  virtual void xmppAutoPingDidReceivePong(AutoPingModule& sender) {}
  virtual void xmppAutoPingDidTimeout(AutoPingModule& sender) {}
};

class AutoPingModule : public ChatModule,
                       public ChatStreamDelegate,
                       public PingModuleDelegate,
                       public std::enable_shared_from_this<AutoPingModule> {
 public:
  // Work, timers and stream callbacks run on `moduleQueue`; without one, on a serial queue of
  // the module's own ("xmpp.autoPing"), so a busy main thread never holds the heartbeat back.
  explicit AutoPingModule(base::Queue* moduleQueue = nullptr);
  ~AutoPingModule() override;

  // Attaches itself and its own ping module to the stream.
  void activate(ChatStream& stream);
  void addDelegate(AutoPingModuleDelegate* delegate, base::Queue* queue);
  void removeDelegate(AutoPingModuleDelegate* delegate);

  base::Queue& moduleQueue() const { return *moduleQueue_; }

  double pingInterval() const;
  void setPingInterval(double seconds);
  double pingTimeout() const;
  void setPingTimeout(double seconds);
  // Whether pings that the server sends are answered.
  bool respondsToQueries() const;
  void setRespondsToQueries(bool on);

  // When something last arrived; none while not signed in.
  std::optional<double> lastReceiveTime() const;

  // What arrives counts as a sign of life; what is sent does not. A received message is not handed
  // to the module's queue (a thread woken for every message): the module asks the stream when the
  // last one came.
  bool hearsSentMessages() const override { return false; }
  bool hearsReceivedMessages() const override { return false; }
  void xmppStreamDidAuthenticate(ChatStream& sender) override;
  bool xmppStreamDidReceiveIQ(ChatStream& sender, const IqStanza& iq) override;
  void xmppStreamDidDisconnect(ChatStream& sender,
                               const std::optional<ChatStreamError>& error) override;

  void xmppPingDidReceivePong(PingModule& sender, const std::string& pingId,
                              double roundTrip) override;
  void xmppPingDidNotReceivePong(PingModule& sender, const std::string& pingId,
                                 double timeout) override;

 private:
  // The later of what the module heard (the sign-in, an IQ) and the stream's last message; none
  // while not signed in.
  std::optional<double> latestArrival() const;
  void armTimer(double fireDate);
  void checkSilence();
  void stop();
  // Runs `work` on the module queue and waits for it (inline when already there).
  void onModuleQueue(const std::function<void()>& work) const;

  // Set when the module made its queue itself.
  std::shared_ptr<base::Queue> ownQueue_;
  base::Queue* moduleQueue_ = nullptr;
  ChatStream* stream_ = nullptr;
  std::shared_ptr<PingModule> pinger_;
  MulticastDelegate<AutoPingModuleDelegate> delegates_;
  double pingInterval_ = 60;
  double pingTimeout_ = 10;
  bool respondsToQueries_ = false;
  std::optional<double> lastReceiveTime_;
  std::optional<std::string> awaitedPing_;
  std::shared_ptr<base::Timer> silenceTimer_;
};
