#pragma once
// Puts the process-wide state back after every test case, so that a test program passes run as
// one process, in any order and repeated, as well as one process per case. The test entry point
// runs it once each case's fixture is gone.

#include <functional>

namespace test {

// Adds a step run after every test case, before the shared steps of resetProcessState(). The
// test programs that link the app register the app's own state (its database, its singletons'
// caches) through it.
void addResetStep(std::function<void()> step);

// Records what resetProcessState() restores: the ZORVI_ environment, the device facts and the
// device's time zone and locale as the program started. Called once by the entry point.
void recordStartState();

// Lets queued work finish, runs the registered steps, then drops the observers registered
// without an owner, empties the user defaults and the home folder, restores the environment and
// the device facts of the start and moves the virtual clock back to the start time (timers keep
// their remaining wait).
void resetProcessState();

}  // namespace test
