#pragma once
// The phone on the desktop: a GTK window of the main screen's size in points, shown at the
// screen's scale, showing the compositor's pixels. Pointer presses, moves and releases become
// touches of finger 0 (a broken grab cancels them); the wheel turns what is under the pointer (a
// scroll view, a picker's wheel); the input method and the editing keys type into the first responder; minimising,
// restoring and closing drive the application's life cycle. Main thread only.

#include <functional>
#include <memory>
#include <string>

#include "ui/Geometry.h"

typedef struct _GtkWidget GtkWidget;
typedef struct _GtkIMContext GtkIMContext;

namespace ui {
class Application;
}

namespace desktop {

class Compositor;
class GtkClipboardBridge;
class GtkRunLoopDriver;

class GtkPhoneWindow {
 public:
  // How far one wheel notch scrolls, in points.
  static constexpr double kWheelStep = 40;

  // Builds the window (not shown yet) and starts driving the main run loop. GTK must be
  // initialised.
  explicit GtkPhoneWindow(ui::Application& application);
  // Destroys the window; the run loop is no longer driven.
  ~GtkPhoneWindow();
  GtkPhoneWindow(const GtkPhoneWindow&) = delete;
  GtkPhoneWindow& operator=(const GtkPhoneWindow&) = delete;

  // Shows the window; its first showing launches the application (then active).
  void show();
  // Asks the window to close (as the window manager's close button does).
  void close();
  // Called once the window was closed, after the application heard of its termination.
  void setOnClosed(std::function<void()> closed) { onClosed_ = std::move(closed); }
  // Called after every frame that repainted something.
  void setOnFramePainted(std::function<void()> painted) { onFramePainted_ = std::move(painted); }

  // Whether the application launched, nothing is left to run now, nothing animates and the
  // last change is painted.
  bool isSettled() const;
  // Runs a frame now when one is due (the frame clock does it otherwise).
  void renderFrameNow();

  GtkWidget* widget() const { return window_; }
  GtkWidget* canvas() const { return canvas_; }
  GtkIMContext* inputMethod() const { return inputMethod_; }
  Compositor& compositor() const { return *compositor_; }
  bool isLaunched() const { return launched_; }

  // Converts a point of the canvas (GTK's units) to screen points.
  ui::Point toScreenPoint(double x, double y) const;
  // The canvas's GTK units per screen point.
  double unitsPerPoint() const;

 private:
  struct Handlers;
  friend struct Handlers;

  void afterTurn();
  // Whether the keyboard focus is in one of the web pages laid over the canvas.
  bool pageHasFocus() const;
  void requestFrame();
  void frameTick();
  void pointer(ui::Point point, int phase);
  void cancelPointer();
  void wheel(ui::Point point, double dx, double dy);
  void endComposition();
  void preeditChanged();
  void windowStateChanged(bool iconified);
  void closed();

  ui::Application& application_;
  GtkWidget* window_ = nullptr;
  GtkWidget* canvas_ = nullptr;
  GtkIMContext* inputMethod_ = nullptr;
  std::unique_ptr<Compositor> compositor_;
  std::unique_ptr<GtkClipboardBridge> clipboard_;
  std::unique_ptr<GtkRunLoopDriver> driver_;
  std::function<void()> onClosed_;
  std::function<void()> onFramePainted_;
  unsigned tickCallback_ = 0;
  bool launched_ = false;
  bool pointerDown_ = false;
  bool iconified_ = false;
  bool terminated_ = false;
  // Whether a painted frame reached the window yet (the window is black until one does).
  bool frameShown_ = false;
  ui::Point lastPointer_;
  // Cleared when the window goes; GTK callbacks check it.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace desktop
