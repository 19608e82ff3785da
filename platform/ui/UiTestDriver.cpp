/*
 * Plays user input and life cycle events against the real view tree by moving a virtual clock
 * forward. Each gesture sends touches through the window and waits between them, so that timed
 * work falls due as it would for a user. The press methods look up a button by title in the
 * visible alert or sheet, tap its centre and wait out the dismissal. Finding the progress overlay
 * only inspects the tree, from the topmost window down.
 */
#include "ui/UiTestDriver.h"

#include <cstdlib>
#include <vector>

#include "base/Clock.h"
#include "base/RunLoop.h"
#include "ui/ActionSheet.h"
#include "ui/AlertView.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/ProgressHUD.h"
#include "ui/TouchDriver.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

namespace ui {

void UiTestDriver::wait(double seconds) {
  base::Clock& clock = base::Clock::current();
  if (!clock.isVirtual()) std::abort();  // the driver only runs on a virtual clock
  static_cast<base::VirtualClock&>(clock).advance(seconds);
}

// The extra hundredth of a second carries the clock past the exact end of the animation.
void UiTestDriver::finishTransitions() { wait(ViewController::kTransitionDuration + 0.01); }

void UiTestDriver::tap(Point screenPoint) {
  // Every gesture takes a new finger number, so its touches are not mixed up with those of an
  // earlier one.
  const int finger = nextFinger_++;
  Window::sendTouch(finger, screenPoint, TouchPhase::Began);
  wait(TouchDriver::kTapDuration);
  Window::sendTouch(finger, screenPoint, TouchPhase::Ended);
  wait(0);
}

void UiTestDriver::tap(const View& view) {
  // Takes the middle of the bounds, not of the frame, so the conversion accounts for scrolling and
  // transforms on the way up.
  const Rect b = view.bounds();
  tap(view.convertPointToView({b.midX(), b.midY()}, nullptr));
}

void UiTestDriver::swipeRight(Point from, double distance, double seconds) {
  const int finger = nextFinger_++;
  constexpr int kSteps = 10;
  Window::sendTouch(finger, from, TouchPhase::Began);
  Point at = from;
  for (int i = 1; i <= kSteps; ++i) {
    wait(seconds / kSteps);
    // Each position is worked out from the start, so rounding does not add up. With the defaults a
    // step is 20 points every 0.02 seconds; step 3 lands 60 points right of the start.
    at = {from.x + distance * i / kSteps, from.y};
    Window::sendTouch(finger, at, TouchPhase::Moved);
  }
  Window::sendTouch(finger, at, TouchPhase::Ended);
  wait(0);
}

// ---- Alerts and sheets ----

AlertView* UiTestDriver::visibleAlert() { return AlertView::visibleAlert(); }

ActionSheet* UiTestDriver::visibleActionSheet() { return ActionSheet::visibleActionSheet(); }

Button* UiTestDriver::findButton(View& root, std::string_view title) {
  if (auto* button = dynamic_cast<Button*>(&root)) {
    if (button->titleForState(ControlState::Normal) == std::optional<std::string>(title)) return button;
  }
  // A button whose title differs is still searched, since buttons can hold subviews too.
  for (const auto& sub : root.subviews()) {
    if (Button* found = findButton(*sub, title)) return found;
  }
  return nullptr;
}

// ---- Progress overlays ----

namespace {

bool showsNothing(const View& view) { return view.isHidden() || view.alpha() <= 0.01; }

// Every shown overlay under `view`, depth first.
void collectShownHUDs(View& view, std::vector<ProgressHUD*>& found) {
  // Stops at a hidden view, so overlays inside it are left out even if they count themselves as
  // showing.
  if (showsNothing(view)) return;
  if (auto* hud = dynamic_cast<ProgressHUD*>(&view); hud != nullptr && hud->isShowing()) found.push_back(hud);
  for (const auto& sub : view.subviews()) collectShownHUDs(*sub, found);
}

// Whether a view in front of `view` (a later sibling of it or of an ancestor, or anything in a
// later window) shows at the window point.
bool coveredAt(const View& view, Point windowPoint, const std::vector<Window*>& laterWindows) {
  const View* child = &view;
  // Climbs to the window; at each level only siblings listed after the branch just left are in
  // front of it.
  for (const View* parent = view.superview(); parent != nullptr; child = parent, parent = parent->superview()) {
    const auto siblings = parent->subviews();
    bool after = false;
    for (const auto& sibling : siblings) {
      if (sibling.get() == child) {
        after = true;
        continue;
      }
      if (!after || showsNothing(*sibling)) continue;
      const Point local = sibling->convertPointFromView(windowPoint, nullptr);
      if (sibling->bounds().contains(local)) return true;
    }
  }
  const Point origin = view.window()->frame().origin;
  for (Window* later : laterWindows) {
    if (showsNothing(*later)) continue;
    const Point inLater{windowPoint.x + origin.x - later->frame().origin.x,
                        windowPoint.y + origin.y - later->frame().origin.y};
    for (const auto& sub : later->subviews()) {
      // A later window covers nothing by itself; only its visible direct subviews do.
      if (!showsNothing(*sub) && sub->bounds().contains(sub->convertPointFromView(inLater, nullptr))) return true;
    }
  }
  return false;
}

}  // namespace

ProgressHUD* UiTestDriver::visibleProgressHUD() {
  const auto windows = Window::windows();
  // Counts down with the test before the decrement, so an empty list ends at once instead of
  // wrapping the unsigned index.
  for (size_t w = windows.size(); w-- > 0;) {
    Window* window = windows[w];
    if (showsNothing(*window)) continue;
    std::vector<ProgressHUD*> shown;
    collectShownHUDs(*window, shown);
    const std::vector<Window*> later(windows.begin() + static_cast<long>(w) + 1, windows.end());
    // The list is in depth-first order, so going backwards meets the frontmost overlay first.
    for (auto it = shown.rbegin(); it != shown.rend(); ++it) {
      ProgressHUD* hud = *it;
      // The box is placed by layout, so pending layout must run before its frame is read.
      hud->layoutIfNeeded();
      const Rect box = hud->boxFrame();
      const Point middle = hud->convertPointToView({box.midX(), box.midY()}, nullptr);
      if (!coveredAt(*hud, middle, later)) return hud;
    }
  }
  return nullptr;
}

bool UiTestDriver::pressAlertButton(std::string_view title) {
  AlertView* alert = visibleAlert();
  if (alert == nullptr) return false;
  Button* button = findButton(*alert, title);
  if (button == nullptr) return false;
  // Holds the alert, and with it the button, until the dismissal has run.
  auto keep = alert->shared_from_this();
  tap(*button);
  wait(AlertView::kFadeDuration + 0.01);
  return true;
}

bool UiTestDriver::pressActionSheetButton(std::string_view title) {
  ActionSheet* sheet = visibleActionSheet();
  if (sheet == nullptr) return false;
  Button* button = findButton(*sheet, title);
  if (button == nullptr) return false;
  auto keep = sheet->shared_from_this();
  // Let the sheet finish rising first: moving views take no touches.
  wait(ActionSheet::kSlideDuration);
  tap(*button);
  wait(ActionSheet::kSlideDuration + 0.01);
  return true;
}

// ---- Application life cycle ----

void UiTestDriver::launch(std::shared_ptr<ApplicationDelegate> delegate,
                          const base::Json& launchOptions) {
  Application& app = Application::shared();
  app.setDelegate(std::move(delegate));
  app.launch(launchOptions);
  // Runs the work that launching posted, so the caller sees the settled state.
  base::drainAllLoops();
}

void UiTestDriver::enterBackground() {
  Application::shared().enterBackground();
  base::drainAllLoops();
}

void UiTestDriver::enterForeground() {
  Application::shared().becomeActive();
  base::drainAllLoops();
}

}  // namespace ui
