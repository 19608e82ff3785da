#include "chat/transport/AutoPingModule.h"

#include "base/Clock.h"
#include "base/Queue.h"
#include "base/Timer.h"
#include "chat/transport/ChatStream.h"

AutoPingModule::AutoPingModule(base::Queue* moduleQueue)
    : moduleQueue_(moduleQueue ? moduleQueue : &base::Queue::main()),
      pinger_(std::make_shared<PingModule>(moduleQueue_)) {}

AutoPingModule::~AutoPingModule() {
  if (silenceTimer_) silenceTimer_->invalidate();
  pinger_->removeDelegate(this);
}

void AutoPingModule::activate(ChatStream& stream) {
  stream_ = &stream;
  stream.registerModule(shared_from_this());
  stream.addDelegate(std::static_pointer_cast<ChatStreamDelegate>(shared_from_this()),
                     moduleQueue_);
  pinger_->activate(stream);
  pinger_->addDelegate(this, moduleQueue_);
}

void AutoPingModule::addDelegate(AutoPingModuleDelegate* delegate, base::Queue* queue) {
  delegates_.add(delegate, queue);
}

void AutoPingModule::removeDelegate(AutoPingModuleDelegate* delegate) {
  delegates_.remove(delegate);
}

void AutoPingModule::xmppStreamDidAuthenticate(ChatStream&) {
  lastReceiveTime_ = base::now();
  awaitedPing_.reset();
  armTimer(*lastReceiveTime_ + pingInterval_);
}

bool AutoPingModule::xmppStreamDidReceiveIQ(ChatStream&, const IqStanza& iq) {
  if (lastReceiveTime_) lastReceiveTime_ = base::now();
  if (respondsToQueries_ && iq.isPingQuery() && stream_) {
    stream_->sendElement(iq.resultAnswer());
    return true;
  }
  return false;
}

void AutoPingModule::xmppStreamDidReceiveMessage(ChatStream&, const MessageStanza&) {
  if (lastReceiveTime_) lastReceiveTime_ = base::now();
}

void AutoPingModule::xmppStreamDidDisconnect(ChatStream&, const std::optional<ChatStreamError>&) {
  stop();
}

void AutoPingModule::xmppPingDidReceivePong(PingModule&, const std::string& pingId, double) {
  if (awaitedPing_ != pingId) return;
  awaitedPing_.reset();
  delegates_.invoke([this](AutoPingModuleDelegate& d) { d.xmppAutoPingDidReceivePong(*this); });
  if (lastReceiveTime_) armTimer(*lastReceiveTime_ + pingInterval_);
}

void AutoPingModule::xmppPingDidNotReceivePong(PingModule&, const std::string& pingId, double) {
  if (awaitedPing_ != pingId) return;
  awaitedPing_.reset();
  delegates_.invoke([this](AutoPingModuleDelegate& d) { d.xmppAutoPingDidTimeout(*this); });
  // Still signed in (nobody closed the connection): keep watching.
  if (lastReceiveTime_) armTimer(base::now() + pingInterval_);
}

void AutoPingModule::armTimer(double fireDate) {
  if (silenceTimer_) silenceTimer_->invalidate();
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
  if (!lastReceiveTime_ || awaitedPing_) return;
  const double due = *lastReceiveTime_ + pingInterval_;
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
