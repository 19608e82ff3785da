#pragma once
// A desktop window on the test's virtual display, with the app launched in it through the
// application delegate, and real pointer input through the X server (XTest, by xdotool).

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ui/Geometry.h"

class AppDelegate;

namespace desktop {
class GtkPhoneWindow;
}

namespace test {

class DesktopFixture : public ::testing::Test {
 protected:
  // Skips (with the reason) where no display can be made.
  void SetUp() override;
  void TearDown() override;

  // Shows the window (which launches the app) and waits until its screen settled.
  void openWindow(std::shared_ptr<AppDelegate> delegate);
  // Runs GTK's main loop until the condition holds, at most `seconds` of real time (a bound for
  // a broken test, never a wait the test relies on). Answers the condition's last value.
  bool pumpUntil(const std::function<bool()>& condition, double seconds = 10);
  // Waits for the screen to settle.
  bool settle() { return pumpUntil([this] { return isSettled(); }); }
  bool isSettled() const;

  // Real pointer input through the X server at a screen point (in points): a click of the
  // first button, or `notches` steps of the wheel (positive scrolls down). Answers whether
  // xdotool ran.
  bool click(ui::Point screenPoint);
  bool wheel(ui::Point screenPoint, int notches);
  // The first button pressed (down) or released there.
  bool press(ui::Point screenPoint, bool down);

  // PNG width and height from the file's header (0, 0 when it is no PNG).
  static std::pair<int, int> pngSize(const std::string& png);

  std::unique_ptr<desktop::GtkPhoneWindow> window;
  std::shared_ptr<AppDelegate> delegate;

 private:
  bool xdotool(const std::vector<std::string>& arguments);
  // The xdotool command that moves the pointer there (empty when the window is not shown).
  std::vector<std::string> moveTo(ui::Point screenPoint) const;
};

}  // namespace test
