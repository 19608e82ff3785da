/*
 * Detects a silent server with one single-shot timer, one arrival time and at most one awaited
 * ping id. Sign-in records the arrival time and arms the timer; when it fires, the silence check
 * either moves the timer on or sends a ping. The pong or its time-out clears the awaited id and
 * arms the timer again, which keeps the cycle going until a disconnect clears all three. An
 * arrival time being present is what marks the module as signed in.
 */
#include "chat/transport/AutoPingModule.h"

#include <algorithm>

#include "base/Clock.h"
#include "base/Queue.h"
#include "base/Timer.h"
#include "chat/transport/ChatStream.h"

// Members initialise in declaration order: ownQueue_ must stay declared before moduleQueue_, and
// that before pinger_, since each is built from the one before.
AutoPingModule::AutoPingModule(base::Queue* moduleQueue)
    : ownQueue_(moduleQueue ? nullptr : base::Queue::createSerial("xmpp.autoPing")),
      moduleQueue_(moduleQueue ? moduleQueue : ownQueue_.get()),
      pinger_(std::make_shared<PingModule>(moduleQueue_)) {}

AutoPingModule::~AutoPingModule() {
  auto detach = [this] {
    if (silenceTimer_) silenceTimer_->invalidate();
    pinger_->removeDelegate(this);
  };
  // The own queue may be running the ping module's callbacks; a given queue is its owner's.
  if (ownQueue_) {
    onModuleQueue(detach);
  } else {
    detach();
  }
}

void AutoPingModule::onModuleQueue(const std::function<void()>& work) const {
  moduleQueue_->sync(work);
}

void AutoPingModule::activate(ChatStream& stream) {
  onModuleQueue([&] {
    stream_ = &stream;
    // shared_from_this needs the module to be held by a shared_ptr already; otherwise it throws
    // std::bad_weak_ptr.
    stream.registerModule(shared_from_this());
    stream.addDelegate(std::static_pointer_cast<ChatStreamDelegate>(shared_from_this()),
                       moduleQueue_);
    pinger_->activate(stream);
    pinger_->addDelegate(this, moduleQueue_);
  });
}

void AutoPingModule::addDelegate(AutoPingModuleDelegate* delegate, base::Queue* queue) {
  onModuleQueue([&] { delegates_.add(delegate, queue); });
}

void AutoPingModule::removeDelegate(AutoPingModuleDelegate* delegate) {
  onModuleQueue([&] { delegates_.remove(delegate); });
}

double AutoPingModule::pingInterval() const {
  double result = 0;
  onModuleQueue([&] { result = pingInterval_; });
  return result;
}

void AutoPingModule::setPingInterval(double seconds) {
  // A timer already running keeps its fire date: a longer interval is honoured when it fires, a
  // shorter one only from the next arming.
  onModuleQueue([&] { pingInterval_ = seconds; });
}

double AutoPingModule::pingTimeout() const {
  double result = 0;
  onModuleQueue([&] { result = pingTimeout_; });
  return result;
}

void AutoPingModule::setPingTimeout(double seconds) {
  onModuleQueue([&] { pingTimeout_ = seconds; });
}

bool AutoPingModule::respondsToQueries() const {
  bool result = false;
  onModuleQueue([&] { result = respondsToQueries_; });
  return result;
}

void AutoPingModule::setRespondsToQueries(bool on) {
  onModuleQueue([&] { respondsToQueries_ = on; });
}

std::optional<double> AutoPingModule::lastReceiveTime() const {
  std::optional<double> result;
  onModuleQueue([&] { result = latestArrival(); });
  return result;
}

void AutoPingModule::xmppStreamDidAuthenticate(ChatStream&) {
  lastReceiveTime_ = base::now();
  awaitedPing_.reset();
  armTimer(*lastReceiveTime_ + pingInterval_);
}

bool AutoPingModule::xmppStreamDidReceiveIQ(ChatStream&, const IqStanza& iq) {
  // Refreshed only while signed in, because setting it after a disconnect would make the module
  // look signed in again.
  if (lastReceiveTime_) lastReceiveTime_ = base::now();
  if (respondsToQueries_ && iq.isPingQuery() && stream_) {
    stream_->sendElement(iq.resultAnswer());
    return true;
  }
  return false;
}

void AutoPingModule::xmppStreamDidDisconnect(ChatStream&, const std::optional<ChatStreamError>&) {
  stop();
}

void AutoPingModule::xmppPingDidReceivePong(PingModule&, const std::string& pingId, double) {
  // An empty awaitedPing_ differs from every id, so answers arriving after stop() are ignored too.
  if (awaitedPing_ != pingId) return;
  awaitedPing_.reset();
  delegates_.invoke([this](AutoPingModuleDelegate& d) { d.xmppAutoPingDidReceivePong(*this); });
  if (const std::optional<double> latest = latestArrival()) armTimer(*latest + pingInterval_);
}

// The next wait counts from now: with nothing new received, the last arrival plus the interval is
// already past and would bring another ping at once.
void AutoPingModule::xmppPingDidNotReceivePong(PingModule&, const std::string& pingId, double) {
  if (awaitedPing_ != pingId) return;
  awaitedPing_.reset();
  delegates_.invoke([this](AutoPingModuleDelegate& d) { d.xmppAutoPingDidTimeout(*this); });
  // Still signed in (nobody closed the connection): keep watching.
  if (lastReceiveTime_) armTimer(base::now() + pingInterval_);
}

std::optional<double> AutoPingModule::latestArrival() const {
  if (!lastReceiveTime_) return std::nullopt;
  return stream_ ? std::max(*lastReceiveTime_, stream_->lastMessageReceivedAt()) : *lastReceiveTime_;
}

void AutoPingModule::armTimer(double fireDate) {
  if (silenceTimer_) silenceTimer_->invalidate();
  // The timer is held by the module, so a strong capture would form a cycle and keep both alive.
  std::weak_ptr<AutoPingModule> weak = weak_from_this();
  silenceTimer_ = base::Timer::create(0, false, [weak](base::Timer&) {
    if (auto self = weak.lock()) self->checkSilence();
  });
  silenceTimer_->setFireDate(fireDate);
  silenceTimer_->schedule(moduleQueue_->runLoop());
}

// Fires when the interval may have run out since the last arrival; anything that came in
// meanwhile moves the next check on.
void AutoPingModule::checkSilence() {
  const std::optional<double> latest = latestArrival();
  // No re-arming while a ping is awaited; its pong or time-out does that.
  if (!latest || awaitedPing_) return;
  const double due = *latest + pingInterval_;
  // With an interval of 60, sign-in at 0 and a message at 45, the timer fires at 60, finds 105 due
  // and waits until then.
  if (base::now() < due) {
    armTimer(due);
    return;
  }
  awaitedPing_ = pinger_->sendPingToServerWithTimeout(pingTimeout_);
  delegates_.invoke([this](AutoPingModuleDelegate& d) { d.xmppAutoPingDidSendPing(*this); });
}

void AutoPingModule::stop() {
  if (silenceTimer_) silenceTimer_->invalidate();
  silenceTimer_.reset();
  lastReceiveTime_.reset();
  awaitedPing_.reset();
}
