/*
 * Stores the sound and vibration switches when the settings screen posts its notifications, and
 * plays the alerts that are on. The observers write "1" or "2" to the user defaults, and the
 * readers take the state from there, so no switch is held in the object itself. The alert path
 * goes through a copy per thread that is renewed when the defaults' change count moves.
 */
#include "settings/MessageSetting.h"

#include <cstdint>
#include <optional>

#include "app/GameCommon.h"
#include "base/NotificationCenter.h"
#include "base/NumberText.h"
#include "base/UserDefaults.h"
#include "messages/SoundSong.h"
#include "messages/VibrationSong.h"

namespace {

// The settings screen reads the same two keys to draw its switches, so both spellings must stay
// equal.
constexpr const char* kSoundKey = "tq_sound_tixing_count";
constexpr const char* kVibrationKey = "tq_Vibration_tixing_count";
constexpr const char* kOn = "1";
// Off needs a value of its own, because a missing key means on.
constexpr const char* kOff = "2";

// A switch is on when its key is missing or holds the integer 1.
bool switchOn(const char* key) {
  const auto stored = base::UserDefaults::standard().objectForKey(key);
  if (!stored) return true;
  const std::string text = GameCommon::getNewStringWithId(*stored).value_or("");
  return base::integerValue(text) == 1;
}

// Both switches as this thread last read them, read again only once the defaults changed: a
// backlog asks for the alert with every message it stores.
struct Switches {
  bool sound = true;
  bool vibration = true;
};

Switches currentSwitches() {
  // One copy per thread needs no lock, though alerts may come from several threads.
  thread_local Switches kept;
  thread_local std::optional<uint64_t> keptAt;
  // The count is taken before the switches are read. A change in between leaves the older count in
  // keptAt, so the next call reads again; the other order could keep an outdated state.
  const uint64_t changes = base::UserDefaults::standard().changeCount();
  // keptAt starts empty and is unequal to any count, so a thread's first call always reads.
  if (keptAt != changes) {
    kept.vibration = switchOn(kVibrationKey);
    kept.sound = switchOn(kSoundKey);
    keptAt = changes;
  }
  return kept;
}

}  // namespace

MessageSetting& MessageSetting::singleton() {
  // C++ creates a local static once, even when several threads get here together.
  static MessageSetting instance;
  return instance;
}

MessageSetting::MessageSetting() {
  auto& center = base::NotificationCenter::defaultCenter();
  // The callbacks hold a plain this, which suits an object that lives until the process ends.
  center.addObserver(this, "tq_sounds_off", nullptr,
                     [this](const base::Notification&) { changeSoundOpen(); });
  center.addObserver(this, "tq_sounds_open", nullptr,
                     [this](const base::Notification&) { changeSoundOff(); });
  center.addObserver(this, "tq_vibration_off", nullptr,
                     [this](const base::Notification&) { changeVibrationOff(); });
  center.addObserver(this, "tq_vibration_open", nullptr,
                     [this](const base::Notification&) { changeVibrationOn(); });
}

// Reads the store directly, not the thread's copy.
bool MessageSetting::isSoundOpen() const { return switchOn(kSoundKey); }

bool MessageSetting::isVibrationopen() const { return switchOn(kVibrationKey); }

void MessageSetting::setSoundOrVibrationopen() {
  const Switches switches = currentSwitches();
  if (switches.sound) SoundSong::soundSong();
  if (switches.vibration) VibrationSong::vibrationSong();
}

void MessageSetting::changeSoundOpen() { base::UserDefaults::standard().setString(kSoundKey, kOn); }

void MessageSetting::changeSoundOff() { base::UserDefaults::standard().setString(kSoundKey, kOff); }

void MessageSetting::changeVibrationOff() {
  base::UserDefaults::standard().setString(kVibrationKey, kOn);
}

void MessageSetting::changeVibrationOn() {
  base::UserDefaults::standard().setString(kVibrationKey, kOff);
}
