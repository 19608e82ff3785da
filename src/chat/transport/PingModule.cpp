/*
 * Keeps the unanswered pings in a map by id, each with its send time and a one-shot timer. Sending
 * adds an entry, and the matching result or the timer, whichever comes first, removes it and tells
 * the delegates. The map has no lock, so calls belong on the module queue. A ping made before
 * activate() is not sent and can only time out.
 */
#include "chat/transport/PingModule.h"

#include "base/Clock.h"
#include "base/Log.h"
#include "base/Queue.h"
#include "base/Timer.h"
#include "chat/transport/ChatStream.h"

PingModule::PingModule(base::Queue* moduleQueue)
    : moduleQueue_(moduleQueue ? moduleQueue : &base::Queue::main()) {}

PingModule::~PingModule() { cancelAll(); }

// shared_from_this() needs the module to be owned by a shared_ptr already.
void PingModule::activate(ChatStream& stream) {
  stream_ = &stream;
  stream.registerModule(shared_from_this());
  stream.addDelegate(std::static_pointer_cast<ChatStreamDelegate>(shared_from_this()),
                     moduleQueue_);
}

void PingModule::addDelegate(PingModuleDelegate* delegate, base::Queue* queue) {
  delegates_.add(delegate, queue);
}

void PingModule::removeDelegate(PingModuleDelegate* delegate) { delegates_.remove(delegate); }

std::string PingModule::sendPingToServerWithTimeout(double timeout) {
  std::string pingId = ChatStream::generateUUID();
  // Held weakly, so a waiting timer does not keep the module alive.
  std::weak_ptr<PingModule> weak = weak_from_this();
  Pending pending{base::now(), timeout, nullptr};
  pending.timer = base::Timer::scheduled(
      timeout, false,
      [weak, pingId](base::Timer&) {
        if (auto self = weak.lock()) self->pingTimedOut(pingId);
      },
      &moduleQueue_->runLoop());
  // Stored before sending, so that the answer finds its entry.
  pending_[pingId] = std::move(pending);
  if (stream_) stream_->sendElement(IqStanza::pingQuery(pingId));
  return pingId;
}

bool PingModule::xmppStreamDidReceiveIQ(ChatStream&, const IqStanza& iq) {
  if (!iq.isResult()) return false;
  auto it = pending_.find(iq.id());
  if (it == pending_.end()) return false;
  it->second.timer->invalidate();
  // Sent at 100.0 and answered at 100.25 gives 0.25.
  const double roundTrip = base::now() - it->second.sentAt;
  // Copied because erasing the entry destroys its key.
  const std::string pingId = it->first;
  pending_.erase(it);
  delegates_.invoke([this, pingId, roundTrip](PingModuleDelegate& delegate) {
    delegate.xmppPingDidReceivePong(*this, pingId, roundTrip);
  });
  return true;
}

void PingModule::xmppStreamDidDisconnect(ChatStream&, const std::optional<ChatStreamError>&) {
  cancelAll();
}

void PingModule::pingTimedOut(const std::string& pingId) {
  auto it = pending_.find(pingId);
  // Already answered or cancelled: nothing to report.
  if (it == pending_.end()) return;
  const double timeout = it->second.timeout;
  pending_.erase(it);
  base::log::info("ping " + pingId + " got no answer");
  delegates_.invoke([this, pingId, timeout](PingModuleDelegate& delegate) {
    delegate.xmppPingDidNotReceivePong(*this, pingId, timeout);
  });
}

void PingModule::cancelAll() {
  for (auto& [id, pending] : pending_) pending.timer->invalidate();
  pending_.clear();
}
