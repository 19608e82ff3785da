#pragma once
// The system sounds on the desktop: the alert plays the freedesktop sound theme's
// "message-new-instant" through libcanberra; a desktop has no vibration motor, so the vibration
// is a log line. Without an audio device the alert is a debug line and nothing else.

#include <mutex>

#include "media/SystemSounds.h"

struct ca_context;

namespace media {

class ThemeSystemSounds final : public SystemSounds {
 public:
  // The theme's event played for the new-message alert.
  static constexpr const char* kNewMessageEvent = "message-new-instant";

  ThemeSystemSounds() = default;
  ~ThemeSystemSounds() override;
  ThemeSystemSounds(const ThemeSystemSounds&) = delete;
  ThemeSystemSounds& operator=(const ThemeSystemSounds&) = delete;

  void play(SystemSoundID id) override;

 private:
  // Opens the context on first use; nullptr when no audio device can be reached (tried once).
  ca_context* context();
  void playAlert();

  std::mutex mutex_;
  ca_context* context_ = nullptr;
  bool opened_ = false;
};

}  // namespace media
