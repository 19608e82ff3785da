#pragma once
// Keeps the frames of the application server's pages to the server's own origin: inside a page
// whose main document comes from the server, a frame's document from any other origin is not
// loaded (a WebKit content rule, applied in the page's process before the frame's request goes
// out, also after redirects). The pages' script bridge obeys only the server's pages; the engine
// does not say which frame a navigation comes from, and a frame may navigate the main page
// itself, so every document inside such a page comes from the server. Pages of other origins keep
// their frames.

#include <string>

typedef struct _WebKitUserContentManager WebKitUserContentManager;

namespace desktop {

class GtkFrameConfinement {
 public:
  // The rule for the server at `serverAddress` (its scheme, host and port); an empty or malformed
  // address lifts it. Views made afterwards follow it. Returns whether a rule is asked for. The
  // web engine is not needed yet: the rule is compiled by prepare().
  static bool confineTo(const std::string& serverAddress);
  // Compiles the rule asked for, unless it is compiled already (the compiled form is kept among
  // the caches), waiting for the engine while GLib's main context runs. A rule that cannot be
  // made is logged, and views go without it. The program calls it once its first frame is shown.
  static void prepare();
  // Gives a view's content manager the rule in force, if any, prepared first if it was not.
  static void apply(WebKitUserContentManager* manager);
};

}  // namespace desktop
