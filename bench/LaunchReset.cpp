/*
 * Undoes one launch in a fixed order; an empty delegate is accepted, so it can also run before a
 * launch.
 */
#include "LaunchReset.h"

#include "app/AppDelegate.h"
#include "base/RunLoop.h"
#include "support/reset/AppState.h"
#include "support/reset/ScreenState.h"

namespace bench_support {

void resetAfterLaunch(std::shared_ptr<AppDelegate>& delegate) {
  state_reset::putBackScreens();
  delegate.reset();
  state_reset::putBackApp();
  base::RunLoop::main().runUntilIdle();
}

}  // namespace bench_support
