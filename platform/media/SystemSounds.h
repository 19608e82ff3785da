#pragma once
// The phone's short system sounds: the new-message alert (1007) and the vibration (4095), played
// by number. The desktop's sound theme is the default player; tests install a recorder.

#include <cstdint>
#include <memory>

namespace media {

using SystemSoundID = uint32_t;

// The new-message alert tone.
inline constexpr SystemSoundID kSystemSoundNewMessage = 1007;
// The vibration pulse.
inline constexpr SystemSoundID kSystemSoundVibrate = 4095;

class SystemSounds {
 public:
  virtual ~SystemSounds() = default;

  // Gives the signal of `id` at once and returns; unknown numbers give nothing. Any thread.
  virtual void play(SystemSoundID id) = 0;

  // The player of the process: the sound theme's unless another was installed.
  static std::shared_ptr<SystemSounds> current();
  // Installs a player; nullptr goes back to the sound theme's.
  static void install(std::shared_ptr<SystemSounds> sounds);
};

}  // namespace media
