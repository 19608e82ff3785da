#pragma once
// The screens' share of what a run of the program leaves in the process, put back by the test
// programs after every case and by the benchmarks after every start: alerts and action sheets
// left up go down (no button counts as tapped), so that the next one's own show at once and no
// window left over takes its first tap; the application object is as the program started, and
// the background tasks the program began are forgotten. It needs only the view layer, and neither
// a test framework nor a fake: what the device was made to be (its screen, its keyboard, its
// pasteboard) is put back by the test programs themselves.

namespace state_reset {

void putBackScreens();

}  // namespace state_reset
