// The app's share of the reset after every test case: what a case put in place of the real thing
// goes first (image views read the system's connection again, the photo library is the device's
// folders again, and the device was never asked for its position), then what the program leaves
// goes as after a benchmark's start (support/reset/AppState.h: the database closed, the tab bar
// and the pop-ups gone, the singletons' session forgotten; the home folder, with the database's
// file, is emptied next), and a fresh recorder stands for the system sounds (no case makes a real
// sound).

#include "device/LocationService.h"
#include "device/PhotoLibrary.h"
#include "media/SystemSoundRecorder.h"
#include "media/UIImageViewNetImage.h"
#include "support/ProcessReset.h"
#include "support/reset/AppState.h"

namespace {

void resetAppState() {
  UIImageViewNetImage::setReachability(nullptr);
  device::PhotoLibrary::setShared(nullptr);
  device::LocationDevice::shared().resetForTesting();
  state_reset::putBackApp();
  media::SystemSoundRecorder::install();
}

const bool kAppStateResetRegistered = [] {
  media::SystemSoundRecorder::install();
  test::addResetStep(resetAppState);
  return true;
}();

}  // namespace
