#pragma once
// What a launch of the program leaves in the process, put back before the next one with the same
// steps the test programs take after every case (support/reset/ScreenState.h and AppState.h):
// alerts and action sheets left up go down (no button counts as tapped), the application object,
// the tab bar, the activity pop-up and the user's database are as before a launch, and the
// singletons forget the session. So a window left over by one start (the rating prompt, the
// activity card) never takes the next start's first tap. Between the screens' steps and the app's
// the launch's delegate is released; the work it queued runs last.

#include <memory>

class AppDelegate;

namespace bench_support {

// Brings the launch down (the delegate released) and puts the process back as before it.
void resetAfterLaunch(std::shared_ptr<AppDelegate>& delegate);

}  // namespace bench_support
