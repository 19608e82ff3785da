// The screens' share of the reset after every test case: alerts and action sheets a case left up
// go down (no button counts as tapped), so that the next case's own show at once; the main
// screen's size and scale, the pasteboard, the application object and its background tasks are as
// the program started, and the keyboard's input method is the default one again.

#include "support/ProcessReset.h"
#include "ui/ActionSheet.h"
#include "ui/Application.h"
#include "ui/BackgroundTasks.h"
#include "ui/AlertView.h"
#include "ui/Keyboard.h"
#include "ui/Pasteboard.h"
#include "ui/Screen.h"

namespace {

// A dismissal still fading keeps its alert up; the loops stop rather than wait for it.
constexpr int kMostLeftUp = 64;

void resetScreens(ui::Size size, double scale) {
  for (int i = 0; i < kMostLeftUp; ++i) {
    ui::AlertView* alert = ui::AlertView::visibleAlert();
    if (alert == nullptr) break;
    alert->dismissWithClickedButtonIndex(alert->cancelButtonIndex(), false);
  }
  for (int i = 0; i < kMostLeftUp; ++i) {
    ui::ActionSheet* sheet = ui::ActionSheet::visibleActionSheet();
    if (sheet == nullptr) break;
    sheet->dismissWithClickedButtonIndex(sheet->cancelButtonIndex(), false);
  }
  ui::Screen::main().setSize(size);
  ui::Screen::main().setScale(scale);
  ui::Screen::main().setCurrentMode(ui::Size{640, 1136});
  ui::Pasteboard::general().clear();
  ui::Keyboard::shared().setUsesChineseInput(false);
  ui::Application::shared().resetForTesting();
  ui::BackgroundTasks::shared().resetForTesting();
}

const bool kRegistered = [] {
  const ui::Size size = ui::Screen::main().size();
  const double scale = ui::Screen::main().scale();
  test::addResetStep([size, scale] { resetScreens(size, scale); });
  return true;
}();

}  // namespace
