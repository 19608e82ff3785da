/*
 * Holds the session's state and tells listeners about changes to it. Setters change the state
 * under mutex_, then release it before the raise methods run. Those call copies of the listeners
 * made by listenersOf(), in the order they were added, on the raising thread. One token counter
 * serves all three kinds of listener.
 */
#include "media/AudioSession.h"

#include <vector>

namespace media {

std::string audioSessionCategoryName(AudioSessionCategory category) {
  switch (category) {
    case AudioSessionCategory::SoloAmbient: return "SoloAmbient";
    case AudioSessionCategory::Playback: return "Playback";
    case AudioSessionCategory::Record: return "Record";
    case AudioSessionCategory::PlayAndRecord: return "PlayAndRecord";
  }
  // Reached only by a value outside the enumeration.
  return "SoloAmbient";
}

AudioSession& AudioSession::sharedInstance() {
  // Never deleted, so the session can still be used while other static objects are destroyed at
  // exit.
  static AudioSession* session = new AudioSession;
  return *session;
}

// Copies the listeners so they run without mutex_ and may add or remove listeners themselves. One
// removed during an event can still be called for that event. Callers must not hold mutex_.
template <typename Listener>
std::vector<Listener> AudioSession::listenersOf(const std::map<Token, Listener>& from) const {
  std::lock_guard lock(mutex_);
  std::vector<Listener> listeners;
  for (const auto& [token, listener] : from) listeners.push_back(listener);
  return listeners;
}

AudioSessionCategory AudioSession::category() const {
  std::lock_guard lock(mutex_);
  return category_;
}

bool AudioSession::setCategory(AudioSessionCategory category) {
  bool rerouted = false;
  {
    std::lock_guard lock(mutex_);
    // Going from Playback to Record reroutes only while active; setting the same category again
    // raises nothing.
    rerouted = active_ && category_ != category;
    category_ = category;
  }
  if (rerouted) raiseRouteChange(kRouteChangeReasonCategoryChange);
  return true;
}

bool AudioSession::isActive() const {
  std::lock_guard lock(mutex_);
  return active_;
}

bool AudioSession::setActive(bool active) {
  std::lock_guard lock(mutex_);
  active_ = active;
  return true;
}

bool AudioSession::isInputAvailable() const {
  std::lock_guard lock(mutex_);
  return inputAvailable_;
}

AudioSession::Token AudioSession::addInterruptionListener(InterruptionListener listener) {
  std::lock_guard lock(mutex_);
  interruptionListeners_.emplace(nextToken_, std::move(listener));
  return nextToken_++;
}

AudioSession::Token AudioSession::addRouteChangeListener(RouteChangeListener listener) {
  std::lock_guard lock(mutex_);
  routeChangeListeners_.emplace(nextToken_, std::move(listener));
  return nextToken_++;
}

AudioSession::Token AudioSession::addInputAvailabilityListener(
    InputAvailabilityListener listener) {
  std::lock_guard lock(mutex_);
  inputListeners_.emplace(nextToken_, std::move(listener));
  return nextToken_++;
}

void AudioSession::removeListener(Token token) {
  std::lock_guard lock(mutex_);
  // A token is in at most one of the maps, and erasing an unknown one does nothing.
  interruptionListeners_.erase(token);
  routeChangeListeners_.erase(token);
  inputListeners_.erase(token);
}

void AudioSession::raiseInterruption(AudioSessionInterruption state) {
  // Listeners already find the session inactive when they hear of the beginning. The end does not
  // activate it again; that takes a setActive(true).
  if (state == AudioSessionInterruption::Begin) setActive(false);
  for (const auto& listener : listenersOf(interruptionListeners_)) listener(state);
}

void AudioSession::raiseRouteChange(int32_t reason) {
  const base::Json change = {{kRouteChangeReasonKey, reason}};
  for (const auto& listener : listenersOf(routeChangeListeners_)) listener(change);
}

void AudioSession::setInputAvailable(bool available) {
  {
    std::lock_guard lock(mutex_);
    // Listeners hear only real changes, not a repeat of the present value.
    if (inputAvailable_ == available) return;
    inputAvailable_ = available;
  }
  for (const auto& listener : listenersOf(inputListeners_)) listener(available);
}

void AudioSession::resetForTesting() {
  std::lock_guard lock(mutex_);
  category_ = AudioSessionCategory::SoloAmbient;
  active_ = false;
  inputAvailable_ = true;
  // nextToken_ keeps counting, so a token from before the reset cannot remove a listener added
  // after it.
  interruptionListeners_.clear();
  routeChangeListeners_.clear();
  inputListeners_.clear();
}

}  // namespace media
