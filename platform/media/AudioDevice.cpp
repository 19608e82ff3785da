/*
 * Hands out one shared device, making the PulseAudio one when current() finds none.
 */
#include "media/AudioDevice.h"

#include <mutex>

#include "media/PulseAudioDevice.h"

namespace media {

namespace {
std::mutex gMutex;
std::shared_ptr<AudioDevice> gInstalled;
}  // namespace

std::shared_ptr<AudioDevice> AudioDevice::current() {
  std::lock_guard lock(gMutex);
  if (!gInstalled) gInstalled = std::make_shared<PulseAudioDevice>();
  return gInstalled;
}

void AudioDevice::install(std::shared_ptr<AudioDevice> device) {
  std::lock_guard lock(gMutex);
  // A null device empties the slot, so the next current() makes a new default.
  gInstalled = std::move(device);
}

}  // namespace media
