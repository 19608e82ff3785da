// The media share of the reset after every case: the audio session, the proximity sensor and
// the sound device as a new process finds them; a recorder stands for the system sounds.

#include "device/Proximity.h"
#include "media/AudioDevice.h"
#include "media/AudioSession.h"
#include "media/SystemSoundRecorder.h"
#include "support/ProcessReset.h"

namespace {

const bool kRegistered = [] {
  media::SystemSoundRecorder::install();
  test::addResetStep([] {
    media::AudioSession::sharedInstance().resetForTesting();
    device::Proximity::shared().resetForTesting();
    media::AudioDevice::install(nullptr);
    media::SystemSoundRecorder::install();
  });
  return true;
}();

}  // namespace
