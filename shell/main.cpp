// The desktop program: the app in a phone-sized window.

#include <memory>

#include "app/AppDelegate.h"
#include "desktop/DesktopHost.h"
#include "ui/ApplicationMain.h"

int main(int argc, char** argv) {
  desktop::installDesktopHost();
  return ui::applicationMain(argc, argv, std::make_shared<AppDelegate>());
}
