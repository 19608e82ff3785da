#include "ui/Screen.h"

namespace ui {

Screen& Screen::main() {
  // Main thread only, like every view; never destroyed.
  static Screen* screen = new Screen;
  return *screen;
}

}  // namespace ui
