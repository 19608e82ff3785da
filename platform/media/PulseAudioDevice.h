#pragma once
// The sound server's device through its simple API: one blocking stream per capture or output,
// served by a thread of its own. With no sound server running, starting either fails.

#include "media/AudioDevice.h"

namespace media {

class PulseAudioDevice final : public AudioDevice {
 public:
  std::unique_ptr<AudioCapture> makeCapture(const AudioStreamDescription& format) override;
  std::unique_ptr<AudioOutput> makeOutput(const AudioStreamDescription& format) override;
};

}  // namespace media
