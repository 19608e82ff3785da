#pragma once
// The process's audio session: its category (how the app uses sound), whether it is active,
// whether an input is available, and the events of the sound system: interruptions and route
// changes with their reason. Listeners run on the thread that raises the event (the device layer
// and tests raise them on the main thread).

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>

#include "base/Json.h"

namespace media {

enum class AudioSessionCategory { SoloAmbient, Playback, Record, PlayAndRecord };

// "SoloAmbient", "Playback", "Record", "PlayAndRecord".
std::string audioSessionCategoryName(AudioSessionCategory category);

enum class AudioSessionInterruption { Begin, End };

// Why the route changed (the value of kRouteChangeReasonKey in a change's dictionary).
enum AudioSessionRouteChangeReason : int32_t {
  kRouteChangeReasonUnknown = 0,
  kRouteChangeReasonNewDeviceAvailable = 1,    // headphones plugged in
  kRouteChangeReasonOldDeviceUnavailable = 2,  // headphones pulled out
  kRouteChangeReasonCategoryChange = 3,        // the session's category changed
  kRouteChangeReasonOverride = 4,
  kRouteChangeReasonWakeFromSleep = 6,
  kRouteChangeReasonNoSuitableRoute = 7,
  kRouteChangeReasonRouteConfigurationChange = 8,
};

class AudioSession {
 public:
  using Token = uint64_t;
  using InterruptionListener = std::function<void(AudioSessionInterruption)>;
  // The change's dictionary: {kRouteChangeReasonKey: reason}.
  using RouteChangeListener = std::function<void(const base::Json& change)>;
  using InputAvailabilityListener = std::function<void(bool available)>;

  static constexpr const char* kRouteChangeReasonKey = "OutputDeviceDidChange_Reason";

  static AudioSession& sharedInstance();

  AudioSessionCategory category() const;
  // A change of category while the session is active reroutes the sound: the route-change
  // listeners hear reason 3.
  bool setCategory(AudioSessionCategory category);
  bool isActive() const;
  bool setActive(bool active);
  bool isInputAvailable() const;

  Token addInterruptionListener(InterruptionListener listener);
  Token addRouteChangeListener(RouteChangeListener listener);
  Token addInputAvailabilityListener(InputAvailabilityListener listener);
  void removeListener(Token token);

  // Raised by the sound system (and by tests). An interruption's begin deactivates the session.
  void raiseInterruption(AudioSessionInterruption state);
  void raiseRouteChange(int32_t reason);
  void setInputAvailable(bool available);

  // The session as the process starts: solo ambient, inactive, input available, no listeners.
  void resetForTesting();

 private:
  AudioSession() = default;
  template <typename Listener>
  std::vector<Listener> listenersOf(const std::map<Token, Listener>& from) const;

  mutable std::mutex mutex_;
  AudioSessionCategory category_ = AudioSessionCategory::SoloAmbient;
  bool active_ = false;
  bool inputAvailable_ = true;
  Token nextToken_ = 1;
  std::map<Token, InterruptionListener> interruptionListeners_;
  std::map<Token, RouteChangeListener> routeChangeListeners_;
  std::map<Token, InputAvailabilityListener> inputListeners_;
};

}  // namespace media
