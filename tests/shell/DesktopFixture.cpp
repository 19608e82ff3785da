/*
 * Runs the app in a GTK window on an X display and drives it with real pointer commands. Input
 * leaves through an xdotool process and returns as X events, so a test sees its effect only once
 * pumpUntil has turned the main loop. The input methods need the window that openWindow makes.
 */
#include "DesktopFixture.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cmath>
#include <vector>

#include <gtk/gtk.h>

#include "XvfbDisplay.h"
#include "app/ChannelGuideView.h"
#include "base/UserDefaults.h"
#include "app/AppDelegate.h"
#include "desktop/Compositor.h"
#include "desktop/GtkPhoneWindow.h"
#include "ui/Application.h"

extern char** environ;

namespace test {

void DesktopFixture::SetUp() {
  std::string why;
  if (!XvfbDisplay::ensure(&why)) GTEST_SKIP() << why;
  // Tried once per process, after the display is ensured because GTK connects to it here; later
  // tests reuse the answer.
  static const bool gtkReady = gtk_init_check(nullptr, nullptr) != FALSE;
  if (!gtkReady) GTEST_SKIP() << "GTK cannot open the display " << (getenv("DISPLAY") ? getenv("DISPLAY") : "");
  // The user has seen the channels tab's first-run guide: its fade runs on the virtual clock,
  // which nothing moves here, so the screen would never settle under it.
  base::UserDefaults::standard().setBool(ChannelGuideView::kGuideChannelKey, true);
}

void DesktopFixture::TearDown() {
  base::UserDefaults::standard().removeObjectForKey(ChannelGuideView::kGuideChannelKey);
  window.reset();
  delegate.reset();
  // What the window's going left queued (its destruction's events) runs now.
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
}

void DesktopFixture::openWindow(std::shared_ptr<AppDelegate> appDelegate) {
  delegate = std::move(appDelegate);
  // Set before the window is shown, since showing it launches the app through this delegate.
  ui::Application::shared().setDelegate(delegate);
  window = std::make_unique<desktop::GtkPhoneWindow>(ui::Application::shared());
  window->show();
  ASSERT_TRUE(pumpUntil([this] { return window->isLaunched(); })) << "the window never mapped";
  ASSERT_TRUE(settle()) << "the screen never settled";
}

bool DesktopFixture::isSettled() const { return window && window->isSettled(); }

bool DesktopFixture::pumpUntil(const std::function<bool()>& condition, double seconds) {
  bool late = false;
  // Besides setting the bound, this timer wakes the blocking iteration below, which could
  // otherwise sleep on with no event due.
  const guint limit = g_timeout_add(static_cast<guint>(seconds * 1000), [](gpointer data) -> gboolean {
    *static_cast<bool*>(data) = true;
    return G_SOURCE_REMOVE;
  }, &late);
  bool holds = condition();
  while (!holds && !late) {
    g_main_context_iteration(nullptr, TRUE);
    holds = condition();
  }
  // A timer that fired has removed itself; a pending one must go before `late`, which it writes
  // to, leaves the stack.
  if (!late) g_source_remove(limit);
  return holds;
}

bool DesktopFixture::xdotool(const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  std::vector<std::string> all = {"xdotool"};
  all.insert(all.end(), arguments.begin(), arguments.end());
  // The pointers borrow the strings' buffers, so `all` must be complete by now and stay unchanged
  // until the spawn.
  for (auto& argument : all) argv.push_back(argument.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, "xdotool", nullptr, nullptr, argv.data(), environ) != 0) return false;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::vector<std::string> DesktopFixture::moveTo(ui::Point screenPoint) const {
  GdkWindow* canvas = gtk_widget_get_window(window->canvas());
  if (canvas == nullptr) return {};
  gint x = 0;
  gint y = 0;
  gdk_window_get_origin(canvas, &x, &y);
  const double units = window->unitsPerPoint();
  const int scale = gdk_window_get_scale_factor(canvas);
  // Origin and units count GDK's logical pixels, xdotool device pixels: origin 100, point 20, 1.5
  // units per point and scale 2 give (100 + 30) * 2 = 260.
  const long px = std::lround((x + screenPoint.x * units) * scale);
  const long py = std::lround((y + screenPoint.y * units) * scale);
  return {"mousemove", std::to_string(px), std::to_string(py)};
}

bool DesktopFixture::click(ui::Point screenPoint) {
  std::vector<std::string> arguments = moveTo(screenPoint);
  if (arguments.empty()) return false;
  // Joined to the move in one command, so the pointer is in place before the button goes down.
  arguments.insert(arguments.end(), {"click", "1"});
  return xdotool(arguments);
}

bool DesktopFixture::press(ui::Point screenPoint, bool down) {
  std::vector<std::string> arguments = moveTo(screenPoint);
  if (arguments.empty()) return false;
  arguments.insert(arguments.end(), {down ? "mousedown" : "mouseup", "1"});
  return xdotool(arguments);
}

bool DesktopFixture::wheel(ui::Point screenPoint, int notches) {
  std::vector<std::string> arguments = moveTo(screenPoint);
  if (arguments.empty()) return false;
  // X reports wheel steps as clicks of button 4 (up) and 5 (down): -5 notches become five clicks
  // of button 4.
  arguments.insert(arguments.end(), {"click", "--delay", "1", "--repeat", std::to_string(std::abs(notches)),
                                     notches > 0 ? "5" : "4"});
  return xdotool(arguments);
}

std::pair<int, int> DesktopFixture::pngSize(const std::string& png) {
  static const std::string kSignature = "\x89PNG\r\n\x1a\n";
  // 24 bytes reach the end of the height: signature 8, chunk length 4, type 4, width 4, height 4.
  if (png.size() < 24 || png.compare(0, 8, kSignature) != 0 || png.compare(12, 4, "IHDR") != 0) {
    return {0, 0};
  }
  auto be32 = [&](size_t at) {
    // Big-endian, and unsigned first so that bytes from 0x80 up don't sign-extend: 00 00 02 80
    // gives 2 * 256 + 128 = 640.
    return (static_cast<unsigned char>(png[at]) << 24) | (static_cast<unsigned char>(png[at + 1]) << 16) |
           (static_cast<unsigned char>(png[at + 2]) << 8) | static_cast<unsigned char>(png[at + 3]);
  };
  return {static_cast<int>(be32(16)), static_cast<int>(be32(20))};
}

}  // namespace test
