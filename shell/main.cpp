// The desktop program: the app in a phone-sized window.

#include <memory>

#include "app/AppDelegate.h"
#include "desktop/DesktopHost.h"
#include "desktop/GtkFrameConfinement.h"
#include "desktop/OutboxComposer.h"
#include "device/LocationService.h"
#include "net/AppServer.h"
#include "media/PhotoPickerSource.h"
#include "ui/ApplicationMain.h"

int main(int argc, char** argv) {
  desktop::installDesktopHost();
  // Documents from elsewhere never run inside the server's pages, whose script bridge is obeyed.
  desktop::GtkFrameConfinement::confineTo(AppServer::address());
  // The stand-in device stands where ZORVI_POSITION says, else near the demo users.
  device::LocationDevice::shared().applyDesktopSetting();
  // Text messages go to the outbox file of the home folder, once the user has seen where.
  desktop::OutboxComposer::install();
  // Pictures of the photo library are chosen in the program's own photo picker.
  PhotoPickerSource::install();
  return ui::applicationMain(argc, argv, std::make_shared<AppDelegate>());
}
