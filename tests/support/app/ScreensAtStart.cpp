// The screens the base screens, the web hosts and the messages tab's add button open by name are
// there from the start of every test program that links the app, so that cases which build a
// screen without launching the program open the same screens it does. The screens of the
// conversation rows come with a launch (support/app/LaunchedApp.h), as in the program. The services
// the launch connects to the rooms above them are connected from the start too.

#include "wiring/ScreenRegistrations.h"
#include "wiring/ServiceConnections.h"

namespace {

const bool kScreensRegistered = [] {
  ServiceConnections::connectAll();
  ScreenRegistrations::registerSharedScreens();
  return true;
}();

}  // namespace
