#pragma once
// Display frames on the virtual clock: time passes as the desktop program's frames see it.

namespace base {

class VirtualClock;

// Moves the clock forward by `seconds` as one frame sees it pass: the main loop fires the timers
// that fall due on the way, in order, and runs the work they queue; every other loop only learns
// the new time and goes on with its own work on its own thread meanwhile. Nothing waits for
// another loop, so work still running elsewhere (a page read, a decode) finishes in some later
// frame. Call on the main thread.
void tickFrame(VirtualClock& clock, double seconds);

}  // namespace base
