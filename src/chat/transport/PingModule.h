#pragma once
// Sends pings to the chat server on request and reports each one's answer or its time-out.
// A ping is a "get" query with a "ping" child and no address; the stream writes it as a
// heartbeat frame and turns the server's echo into the "result" with the same id.

#include <map>
#include <memory>
#include <string>

#include "chat/transport/ChatModule.h"
#include "chat/transport/ChatStreamDelegate.h"
#include "chat/transport/MulticastDelegate.h"

namespace base {
class Queue;
class Timer;
}  // namespace base

class PingModule;

class PingModuleDelegate {
 public:
  virtual ~PingModuleDelegate() = default;
  // The answer came; `roundTrip` in seconds on the process clock.
  virtual void xmppPingDidReceivePong(PingModule& sender, const std::string& pingId,
                                      double roundTrip) {}
  // No answer within the time-out (or the connection closed first).
  virtual void xmppPingDidNotReceivePong(PingModule& sender, const std::string& pingId,
                                         double timeout) {}
};

class PingModule : public ChatModule,
                   public ChatStreamDelegate,
                   public std::enable_shared_from_this<PingModule> {
 public:
  // All of the module's work and its callbacks run on `moduleQueue` (default: the main queue).
  explicit PingModule(base::Queue* moduleQueue = nullptr);
  ~PingModule() override;

  // Attaches to the stream as a module and listener. The stream must outlive the module's use.
  void activate(ChatStream& stream);
  // Reported on `queue`. Plain pointers: the delegate removes itself before it goes away.
  void addDelegate(PingModuleDelegate* delegate, base::Queue* queue);
  void removeDelegate(PingModuleDelegate* delegate);

  // Sends one ping and returns its id; the answer or the time-out is reported to the delegates.
  std::string sendPingToServerWithTimeout(double timeout);

  size_t pendingPings() const { return pending_.size(); }
  base::Queue& moduleQueue() const { return *moduleQueue_; }

  // It reads the answers to its pings only.
  bool hearsSentMessages() const override { return false; }
  bool hearsReceivedMessages() const override { return false; }
  bool xmppStreamDidReceiveIQ(ChatStream& sender, const IqStanza& iq) override;
  void xmppStreamDidDisconnect(ChatStream& sender,
                               const std::optional<ChatStreamError>& error) override;

 private:
  struct Pending {
    double sentAt = 0;
    double timeout = 0;
    std::shared_ptr<base::Timer> timer;
  };

  void pingTimedOut(const std::string& pingId);
  void cancelAll();

  base::Queue* moduleQueue_ = nullptr;
  ChatStream* stream_ = nullptr;
  MulticastDelegate<PingModuleDelegate> delegates_;
  std::map<std::string, Pending> pending_;
};
