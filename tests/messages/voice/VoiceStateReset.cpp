// The voice share of the reset after every case: nothing plays, the audio session, the
// proximity sensor and the sound device are as a new process finds them.

#include "device/Proximity.h"
#include "media/AudioDevice.h"
#include "media/AudioSession.h"
#include "messages/voice/PlayerManager.h"
#include "messages/voice/RecorderManager.h"
#include "support/ProcessReset.h"

namespace {

const bool kRegistered = [] {
  test::addResetStep([] {
    RecorderManager::sharedManager().resetForTesting();
    PlayerManager::sharedManager().resetForTesting();
    media::AudioSession::sharedInstance().resetForTesting();
    device::Proximity::shared().resetForTesting();
    media::AudioDevice::install(nullptr);
  });
  return true;
}();

}  // namespace
