/*
 * Turns a sound number into its signal: the alert plays through a libcanberra context that is
 * opened at the first alert and kept until destruction, while the other numbers only write to the
 * log.
 */
#include "media/ThemeSystemSounds.h"

#include <canberra.h>

#include <fmt/format.h>

#include "base/Log.h"

namespace media {

ThemeSystemSounds::~ThemeSystemSounds() {
  if (context_ != nullptr) ca_context_destroy(context_);
}

void ThemeSystemSounds::play(SystemSoundID id) {
  switch (id) {
    case kSystemSoundNewMessage:
      playAlert();
      return;
    case kSystemSoundVibrate:
      base::log::info("vibration");
      return;
    default:
      base::log::debug(fmt::format("system sound {} is not known; nothing played", id));
      return;
  }
}

ca_context* ThemeSystemSounds::context() {
  if (opened_) return context_;
  // Set before the attempt, so a failure is final: later calls skip the creation and return the
  // null context_ at once.
  opened_ = true;
  ca_context* made = nullptr;
  int result = ca_context_create(&made);
  if (result != CA_SUCCESS) {
    base::log::debug(fmt::format("no system sounds: {}", ca_strerror(result)));
    return nullptr;
  }
  ca_context_change_props(made, CA_PROP_APPLICATION_NAME, "Zorvi", CA_PROP_APPLICATION_ID,
                          "zorvi", nullptr);
  result = ca_context_open(made);
  if (result != CA_SUCCESS) {
    base::log::debug(fmt::format("no audio device for system sounds: {}", ca_strerror(result)));
    ca_context_destroy(made);
    return nullptr;
  }
  // Stored only once it is open, so the destructor does not meet a context that was already
  // destroyed above.
  context_ = made;
  return context_;
}

void ThemeSystemSounds::playAlert() {
  // context() takes no lock itself; this one keeps two first alerts on different threads from each
  // opening a context.
  std::lock_guard lock(mutex_);
  ca_context* sounds = context();
  if (sounds == nullptr) {
    base::log::debug("new-message alert not played: no audio device");
    return;
  }
  // Asynchronous: the call returns while the sound plays.
  const int result = ca_context_play(sounds, 0, CA_PROP_EVENT_ID, kNewMessageEvent,
                                     CA_PROP_EVENT_DESCRIPTION, "new message", nullptr);
  if (result != CA_SUCCESS) {
    base::log::debug(fmt::format("new-message alert not played: {}", ca_strerror(result)));
  }
}

}  // namespace media
