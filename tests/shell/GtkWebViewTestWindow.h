#pragma once
// A desktop window for the web view tests: a GTK window of the phone's size holding a painted
// area wrapped by the web view host (scale 2), a visible screen-sized ui::Window over it, and a
// pump that runs GTK's main loop (and the app's main run loop) until an event has arrived.

#include <gtk/gtk.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "base/RunLoop.h"
#include "desktop/GtkWebViewHost.h"
#include "shell/XvfbDisplay.h"
#include "ui/Screen.h"
#include "ui/Window.h"

namespace test {

class GtkWebViewTestWindow {
 public:
  static constexpr double kScale = 2;

  // Whether the window could be made; `why` says why not (no display).
  static bool available(std::string* why) {
    if (!XvfbDisplay::ensure(why)) return false;
    static const bool opened = gtk_init_check(nullptr, nullptr) != FALSE;
    if (!opened && why != nullptr) *why = "GTK could not open the display";
    return opened;
  }

  GtkWebViewTestWindow() {
    window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(window_), 640, 1136);
    gtk_container_add(GTK_CONTAINER(window_), desktop::GtkWebViewHost::install(gtk_drawing_area_new(), kScale));
    gtk_widget_show_all(window_);
    screen = std::make_shared<ui::Window>(ui::Screen::main().bounds());
    screen->makeKeyAndVisible();
    // Work posted to the app's run loop wakes GTK's.
    base::RunLoop::main().setWakeupHandler([] { g_main_context_wakeup(nullptr); });
  }

  ~GtkWebViewTestWindow() {
    base::RunLoop::main().setWakeupHandler({});
    screen->setHidden(true);
    screen.reset();
    gtk_widget_destroy(window_);
    desktop::GtkWebViewHost::uninstall();
    // Lets GTK finish with the window before the next case.
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
  }

  GtkWebViewTestWindow(const GtkWebViewTestWindow&) = delete;
  GtkWebViewTestWindow& operator=(const GtkWebViewTestWindow&) = delete;

  GtkWidget* gtkWindow() const { return window_; }

  // Runs both loops until `done` holds or `limit` of real time has passed (a bound for a broken
  // engine, not a wait: the loop sleeps only until the next event). Returns `done()`.
  static bool pumpUntil(const std::function<bool()>& done,
                        std::chrono::milliseconds limit = std::chrono::milliseconds(20000)) {
    bool over = false;
    const guint timer = g_timeout_add(static_cast<guint>(limit.count()), [](gpointer flag) -> gboolean {
      *static_cast<bool*>(flag) = true;
      return G_SOURCE_REMOVE;
    }, &over);
    while (!done() && !over) {
      base::RunLoop::main().runOnce();
      if (done()) break;
      g_main_context_iteration(nullptr, TRUE);
    }
    if (!over) g_source_remove(timer);
    return done();
  }

  std::shared_ptr<ui::Window> screen;

 private:
  GtkWidget* window_ = nullptr;
};

}  // namespace test
