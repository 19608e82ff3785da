#pragma once
// Drives the whole screen in tests (on the virtual clock): taps through the window stack, buttons
// of the visible alert or action sheet by title, and the application's life cycle.

#include <memory>
#include <string_view>

#include "base/Json.h"
#include "ui/Geometry.h"

namespace ui {

class ActionSheet;
class AlertView;
class ApplicationDelegate;
class Button;
class ProgressHUD;
class View;

class UiTestDriver {
 public:
  // ---- Touches (screen coordinates) ----
  void tap(Point screenPoint);
  // Taps the centre of a view that is in a window.
  void tap(const View& view);
  // A right swipe of `distance` points starting at `from`, over `seconds`.
  void swipeRight(Point from, double distance = 200, double seconds = 0.2);
  // Advances the virtual clock, running what falls due.
  void wait(double seconds);
  // Lets an animated push, pop or presentation end.
  void finishTransitions();

  // ---- Alerts and sheets ----
  static AlertView* visibleAlert();
  static ActionSheet* visibleActionSheet();
  // Taps the visible alert's button with that title and waits until the alert has gone.
  // False when no alert is up or it has no such button.
  bool pressAlertButton(std::string_view title);
  bool pressActionSheetButton(std::string_view title);
  // The first button under `root` (depth first) whose title is `title`.
  static Button* findButton(View& root, std::string_view title);

  // ---- Progress overlays ----
  // The progress overlay the user sees: shown, in a visible window and not covered there (no
  // view in front of it, in its window or a window above, holds the middle of its box), with no
  // hidden or transparent view on its way to the window; nullptr when none is.
  static ProgressHUD* visibleProgressHUD();

  // ---- Application life cycle ----
  void launch(std::shared_ptr<ApplicationDelegate> delegate,
              const base::Json& launchOptions = base::Json::object());
  void enterBackground();
  void enterForeground();

 private:
  int nextFinger_ = 100;
};

}  // namespace ui
