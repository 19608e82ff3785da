#pragma once
// What a launch of the program leaves in the process, put back before the next one, as the test
// programs put it back after every case: alerts and action sheets left up go down (no button
// counts as tapped), the activity pop-up laid over the window goes, the application object, the
// tab bar and the user's database are as before a launch, and the singletons forget the session,
// the server's address, the users, the teams, the games and their launch pictures, the unread counts and the
// drafts. So a window left over by one start (the rating prompt, the activity card) never takes
// the next start's first tap.

#include <memory>

class AppDelegate;

namespace bench_support {

// Brings the launch down (the delegate released) and puts the process back as before it.
void resetAfterLaunch(std::shared_ptr<AppDelegate>& delegate);

}  // namespace bench_support
