#include "desktop/DesktopHost.h"

#include <cstdio>
#include <cstring>

#include <gtk/gtk.h>

#include "base/Log.h"
#include "desktop/Compositor.h"
#include "desktop/GtkPhoneWindow.h"
#include "ui/Application.h"
#include "ui/ApplicationMain.h"

namespace desktop {

namespace {

constexpr const char* kUsage = "usage: zorvi [--screenshot FILE]";
// How often, and for how long at most, a screenshot run looks for the settled frame.
constexpr guint kSettleCheckMs = 10;
constexpr double kSettleLimitSeconds = 10;

}  // namespace

std::optional<Options> parseOptions(int argc, char** argv, std::string* error) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i] != nullptr ? argv[i] : "";
    if (argument == "--screenshot") {
      if (i + 1 >= argc || argv[i + 1] == nullptr || *argv[i + 1] == '\0') {
        if (error != nullptr) *error = "--screenshot needs a file";
        return std::nullopt;
      }
      options.screenshot = std::filesystem::path(argv[++i]);
    } else if (argument.rfind("--screenshot=", 0) == 0 && argument.size() > 13) {
      options.screenshot = std::filesystem::path(argument.substr(13));
    } else {
      if (error != nullptr) *error = "unknown argument: " + argument;
      return std::nullopt;
    }
  }
  return options;
}

bool openWithDesktop(const std::string& url) {
  GError* failure = nullptr;
  const bool opened = g_app_info_launch_default_for_uri(url.c_str(), nullptr, &failure) != FALSE;
  // Only the caller knows what becomes of a link the desktop did not take (the program may show
  // it on a page of its own), so this tells no failure of its own.
  if (!opened) {
    base::log::debug(std::string("the desktop took no application for a link: ") +
                     (failure != nullptr ? failure->message : "no handler"));
  }
  if (failure != nullptr) g_error_free(failure);
  return opened;
}

bool openDisplay(int* argc, char*** argv) {
  // The window shows pixels the program painted itself and needs no OpenGL. Left on, GDK opens
  // the GL driver while it connects to the display (a software one loads a whole compiler where
  // there is no graphics card), which holds the first frame back by up to a second. Web pages
  // then composite in software. A GDK_GL the user set is kept.
  g_setenv("GDK_GL", "disable", FALSE);
  return gtk_init_check(argc, argv) != FALSE;
}

void installDesktopHost() { ui::setApplicationHost(runDesktop); }

int runDesktop(int argc, char** argv, ui::Application& application) {
  std::string error;
  const auto options = parseOptions(argc, argv, &error);
  if (!options) {
    std::fprintf(stderr, "zorvi: %s\n%s\n", error.c_str(), kUsage);
    return 1;
  }
  // GTK reads its own options (--display ...) out of an argument list of its own.
  int gtkArgc = 1;
  char* gtkArgv0 = argv[0];
  char** gtkArgv = &gtkArgv0;
  if (!openDisplay(&gtkArgc, &gtkArgv)) {
    std::fprintf(stderr, "zorvi: cannot open the display (is DISPLAY set?)\n");
    return 1;
  }
  application.setOpenURLHandler(openWithDesktop);

  int status = 0;
  GtkPhoneWindow window(application);
  window.setOnClosed([] { gtk_main_quit(); });

  struct Screenshot {
    GtkPhoneWindow* window;
    std::filesystem::path path;
    gint64 deadline;
    int* status;
    bool done = false;
  } shot{&window, options->screenshot.value_or(std::filesystem::path()),
         g_get_monotonic_time() + static_cast<gint64>(kSettleLimitSeconds * G_USEC_PER_SEC), &status, false};
  guint settleCheck = 0;
  if (options->screenshot) {
    settleCheck = g_timeout_add(
        kSettleCheckMs,
        [](gpointer data) -> gboolean {
          auto* shot = static_cast<Screenshot*>(data);
          const bool late = g_get_monotonic_time() > shot->deadline;
          if (!shot->window->isSettled() && !late) return G_SOURCE_CONTINUE;
          if (late) {
            base::log::warn("the screen did not settle; writing it as it stands");
            shot->window->renderFrameNow();
          }
          if (!shot->window->compositor().writePng(shot->path)) {
            std::fprintf(stderr, "zorvi: cannot write %s\n", shot->path.c_str());
            *shot->status = 1;
          }
          shot->done = true;
          shot->window->close();
          return G_SOURCE_REMOVE;
        },
        &shot);
  }
  window.show();
  gtk_main();
  // Closed before the screen settled: the check goes with the window.
  if (settleCheck != 0 && !shot.done) g_source_remove(settleCheck);
  return status;
}

}  // namespace desktop
