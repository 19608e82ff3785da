#pragma once
// A window: the root of a view tree on the screen. Windows stack by level, then by the order they
// were made visible; touches go to the topmost visible window that takes them.

#include <map>
#include <memory>
#include <vector>

#include "ui/Touch.h"
#include "ui/View.h"

namespace ui {

class TouchDispatcher;
class ViewController;

inline constexpr double kWindowLevelNormal = 0;
inline constexpr double kWindowLevelStatusBar = 1000;
inline constexpr double kWindowLevelAlert = 2000;

class Window : public View {
 public:
  // A hidden window with the screen's bounds.
  Window();
  explicit Window(const Rect& frame);
  ~Window() override;

  // ---- Root view controller: its view fills the window ----
  const std::shared_ptr<ViewController>& rootViewController() const { return rootViewController_; }
  void setRootViewController(std::shared_ptr<ViewController> controller);

  // ---- Stacking and key status (the key window receives text input) ----
  double windowLevel() const { return windowLevel_; }
  void setWindowLevel(double level) { windowLevel_ = level; }
  // Shows the window on top of the windows of its level and makes it the key window.
  void makeKeyAndVisible();
  // Shows the window on top of the windows of its level without taking key status.
  void makeVisible();
  void makeKeyWindow();
  bool isKeyWindow() const;
  // Hides the window; a key window hands key status to the topmost visible normal window.
  void resignVisible();

  // ---- First responder (the text input classes keep it here) ----
  // The view that receives keyboard input in this window, or nullptr. Non-owning: the text
  // input classes set it when a view becomes first responder and clear it when it resigns or
  // leaves the window.
  View* firstResponder() const { return firstResponder_; }
  void setFirstResponder(View* view) { firstResponder_ = view; }

  // ---- The windows of the process ----
  static Window* keyWindow();
  // Every live window, back to front (by level, then by the order they were made visible).
  static std::vector<Window*> windows();
  // The topmost visible window whose views take a touch at a point of the screen, or nullptr.
  static Window* windowForTouchAt(Point screenPoint);

  // ---- Touches from the desktop shell (screen coordinates) ----
  // A finger coming down goes to the window that takes it; later phases of that finger follow it.
  static void sendTouch(int finger, Point screenPoint, TouchPhase phase);
  // A turn of the mouse wheel over a point: the innermost scroll view there that can scroll
  // moves by the amounts (points). False when no such view is under the point.
  static bool sendWheel(Point screenPoint, double dx, double dy);
  // The dispatcher that feeds this window's tree.
  TouchDispatcher& touchDispatcher();

 protected:
  // Keeps the root controller's view filling the window.
  void layoutSubviews() override;

 private:
  void bringToFrontOfLevel();

  std::shared_ptr<ViewController> rootViewController_;
  double windowLevel_ = kWindowLevelNormal;
  unsigned long long stackOrder_ = 0;
  View* firstResponder_ = nullptr;
  std::unique_ptr<TouchDispatcher> dispatcher_;
};

}  // namespace ui
