#pragma once
// How long this process has run, counted from its start as the kernel recorded it: the loading
// of the libraries and everything before main count too.

namespace desktop {

// Seconds since the process was started (to the kernel's tick, 10 ms on most systems); a negative
// value when the kernel's record cannot be read.
double secondsSinceProcessStart();
// Processor seconds the process has used so far, all its threads together: on a busy machine the
// part of the time above that was the process's own work.
double processorSecondsUsed();

}  // namespace desktop
