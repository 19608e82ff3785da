// The screens the base screens, the web hosts and the messages tab's add button open by name are
// there from the start of every test program that links the app, so that cases which build a
// screen without launching the program open the same screens it does. The screens of the
// conversation rows come with a launch (support/app/LaunchedApp.h), as in the program.

#include "wiring/ScreenRegistrations.h"

namespace {

const bool kScreensRegistered = [] {
  ScreenRegistrations::registerSharedScreens();
  return true;
}();

}  // namespace
