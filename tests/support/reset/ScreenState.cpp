#include "support/reset/ScreenState.h"

#include "ui/ActionSheet.h"
#include "ui/AlertView.h"
#include "ui/Application.h"
#include "ui/BackgroundTasks.h"

namespace state_reset {

namespace {

// A dismissal still fading keeps its alert up; the loops stop rather than wait for it.
constexpr int kMostLeftUp = 64;

}  // namespace

void putBackScreens() {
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
  ui::Application::shared().resetForTesting();
  ui::BackgroundTasks::shared().resetForTesting();
}

}  // namespace state_reset
