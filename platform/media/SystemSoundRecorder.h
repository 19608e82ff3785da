#pragma once
// A system-sound player for tests: plays nothing and records each signal with the time of the
// process clock at which it was given.

#include <memory>
#include <mutex>
#include <vector>

#include "media/SystemSounds.h"

namespace media {

class SystemSoundRecorder final : public SystemSounds {
 public:
  struct Signal {
    SystemSoundID id = 0;
    double time = 0;  // process clock
    bool operator==(const Signal&) const = default;
  };

  // Makes a recorder and installs it as the process's player.
  static std::shared_ptr<SystemSoundRecorder> install();

  void play(SystemSoundID id) override;

  std::vector<Signal> signals() const;
  // The signals of one id, in order.
  std::vector<Signal> signalsOf(SystemSoundID id) const;
  void clear();

 private:
  mutable std::mutex mutex_;
  std::vector<Signal> signals_;
};

}  // namespace media
