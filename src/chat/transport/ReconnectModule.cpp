/*
 * Turns the stream's callbacks into one repeating timer on the module queue. A sign-in clears the
 * failure count, a disconnect arms the timer, and each tick asks the stream to connect if it is
 * disconnected. A successful connection does not end the timer; its later ticks find the stream
 * busy and do nothing.
 */
#include "chat/transport/ReconnectModule.h"

#include <algorithm>
#include <cmath>

#include "app/TempData.h"
#include "base/Clock.h"
#include "base/Log.h"
#include "base/Queue.h"
#include "base/Timer.h"
#include "chat/transport/ChatStream.h"

ReconnectModule::ReconnectModule(base::Queue* moduleQueue)
    : moduleQueue_(moduleQueue ? moduleQueue : &base::Queue::main()) {}

ReconnectModule::~ReconnectModule() { stop(); }

// The module must already be owned by a shared_ptr, or shared_from_this() throws. The stream is
// held as a plain pointer, not owned.
void ReconnectModule::activate(ChatStream& stream) {
  stream_ = &stream;
  stream.registerModule(shared_from_this());
  stream.addDelegate(std::static_pointer_cast<ChatStreamDelegate>(shared_from_this()),
                     moduleQueue_);
}

void ReconnectModule::stop() {
  if (timer_) timer_->invalidate();
  timer_.reset();
}

void ReconnectModule::xmppStreamDidAuthenticate(ChatStream&) {
  shouldReconnect_ = true;
  signedInSinceDisconnect_ = true;
  failedConnects_ = 0;
}

void ReconnectModule::xmppStreamWasToldToDisconnect(ChatStream&) {
  shouldReconnect_ = false;
  stop();
}

void ReconnectModule::xmppStreamDidDisconnect(ChatStream&, const std::optional<ChatStreamError>&) {
  // Runs before the early return, so failures count even while reconnecting is off.
  if (!signedInSinceDisconnect_) ++failedConnects_;
  signedInSinceDisconnect_ = false;
  if (!autoReconnect() || !shouldReconnect()) return;
  // First attempt after reconnectDelay, then one every reconnectTimerInterval.
  stop();
  // Weak, so that the timer does not keep its own owner alive.
  std::weak_ptr<ReconnectModule> weak = weak_from_this();
  timer_ = base::Timer::create(reconnectTimerInterval_, true, [weak](base::Timer&) {
    if (auto self = weak.lock()) self->maybeAttemptReconnect();
  });
  timer_->setFireDate(base::now() + firstDelay());
  timer_->schedule(moduleQueue_->runLoop());
}

// With a delay of 2, failures 1 to 6 give 2, 4, 8, 16, 32 and 64 seconds; from there the cap
// holds. The exponent stops at 15.
double ReconnectModule::firstDelay() const {
  if (failedConnects_ <= 1) return reconnectDelay_;
  return std::min(kMaxFirstDelay, reconnectDelay_ * std::pow(2.0, std::min(failedConnects_, 16) - 1));
}

void ReconnectModule::maybeAttemptReconnect() {
  // Asked again at each tick, since the answers may have changed after arming.
  if (!stream_ || !autoReconnect() || !shouldReconnect()) return;
  if (!stream_->isDisconnected()) return;
  base::log::info("reconnecting to the chat server");
  stream_->connectWithTimeout(-1);
}

bool GameXmppReconnect::shouldReconnect() const { return TempData::sharedInstance().isHaveLogin(); }
