// The media share of the reset after every case: the audio session, the proximity sensor and
// the sound device as a new process finds them.

#include "device/Proximity.h"
#include "media/AudioDevice.h"
#include "media/AudioSession.h"
#include "support/ProcessReset.h"

namespace {

const bool kRegistered = [] {
  test::addResetStep([] {
    media::AudioSession::sharedInstance().resetForTesting();
    device::Proximity::shared().resetForTesting();
    media::AudioDevice::install(nullptr);
  });
  return true;
}();

}  // namespace
