#pragma once
// The desktop program around the application: reads the command line, opens the phone window,
// opens http(s) addresses with the desktop's default handler and runs GTK's main loop until the
// window closes. With --screenshot FILE it writes the first settled frame as PNG and exits.

#include <filesystem>
#include <optional>
#include <string>

namespace ui {
class Application;
}

namespace desktop {

struct Options {
  // Where --screenshot writes the first settled frame; unset, the window stays open.
  std::optional<std::filesystem::path> screenshot;
};

// The options of a command line; nothing (and why in `error`) for one it cannot read.
std::optional<Options> parseOptions(int argc, char** argv, std::string* error);

// Opens http and https addresses with the desktop's default handler (never through a shell);
// answers whether one took it.
bool openWithDesktop(const std::string& url);

// Opens the display for GTK as the program uses it (without OpenGL); false when there is none.
// GTK takes its own options out of the arguments, when given.
bool openDisplay(int* argc, char*** argv);

// Makes runDesktop the host ui::applicationMain runs.
void installDesktopHost();
// The host: answers the exit code (0; 1 when the display, the options or the screenshot fail).
int runDesktop(int argc, char** argv, ui::Application& application);

}  // namespace desktop
