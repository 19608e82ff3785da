// The screens' share of the reset after every test case: what the program leaves goes as after a
// benchmark's start (support/reset/ScreenState.h: alerts and action sheets down, the application
// object and its background tasks as the program started); then the device as a case made it is
// put back: the main screen's size and scale, the pasteboard, and the keyboard's default input
// method.

#include "support/ProcessReset.h"
#include "support/reset/ScreenState.h"
#include "ui/Keyboard.h"
#include "ui/Pasteboard.h"
#include "ui/Screen.h"

namespace {

void resetScreens(ui::Size size, double scale) {
  state_reset::putBackScreens();
  ui::Screen::main().setSize(size);
  ui::Screen::main().setScale(scale);
  ui::Screen::main().setCurrentMode(ui::Size{640, 1136});
  ui::Pasteboard::general().clear();
  ui::Keyboard::shared().setUsesChineseInput(false);
}

const bool kRegistered = [] {
  const ui::Size size = ui::Screen::main().size();
  const double scale = ui::Screen::main().scale();
  test::addResetStep([size, scale] { resetScreens(size, scale); });
  return true;
}();

}  // namespace
