#pragma once
// The app's share of what a run of the program leaves in the process, put back by the test
// programs after every case and by the benchmarks after every start, once the application
// delegate is gone: the tab bar and the activity pop-up go, the user's database closes, and the
// singletons forget the session, the server's address, the receipts, the device token, the
// users, the groups and teams, the games and their launch pictures, the unread counts, the
// drafts, the photo lists, the location service, the new-message signals and what the sign-in,
// sharing, payment and analytics services were told. A singleton of the app that keeps such
// state is reset here, once, for both.
//
// It needs neither a test framework nor a fake. What a test case installs in place of the real
// thing (a photo library, a connection monitor, the device's answers, a recorder of the system
// sounds) is put back by the test programs themselves.

namespace state_reset {

void putBackApp();

}  // namespace state_reset
