#include "desktop/GtkFrameConfinement.h"

#include <webkit2/webkit2.h>

#include <cstdint>
#include <optional>
#include <string_view>

#include "base/Folders.h"
#include "base/Log.h"

namespace desktop {

namespace {

constexpr const char* kRuleName = "server-frames";

// The rule asked for: the server's origin, and its compiled form once it was prepared. Each
// confineTo() is a generation of its own: a compilation that ends after a later one began is
// dropped.
struct Confinement {
  enum class State { Asked, Compiling, Done };
  std::optional<std::string> origin;
  State state = State::Asked;
  WebKitUserContentFilter* rule = nullptr;
  uint64_t generation = 0;
};

Confinement& confinement() {
  static Confinement current;
  return current;
}

// "scheme://host[:port]" as the engine writes the address of a page of the server (lower case,
// IPv6 in brackets, no default port); nothing without a scheme and a host.
std::optional<std::string> originOf(const std::string& address) {
  GUri* uri = g_uri_parse(address.c_str(), G_URI_FLAGS_NONE, nullptr);
  if (uri == nullptr) return std::nullopt;
  const char* schemeText = g_uri_get_scheme(uri);
  const char* hostText = g_uri_get_host(uri);
  std::optional<std::string> origin;
  if (schemeText != nullptr && hostText != nullptr && *hostText != '\0') {
    gchar* scheme = g_ascii_strdown(schemeText, -1);
    gchar* host = g_ascii_strdown(hostText, -1);
    const int port = g_uri_get_port(uri);
    const int defaultPort = g_str_equal(scheme, "https") ? 443 : g_str_equal(scheme, "http") ? 80 : -1;
    std::string text = std::string(scheme) + "://";
    text += std::string(host).find(':') != std::string::npos ? "[" + std::string(host) + "]" : std::string(host);
    if (port > 0 && port != defaultPort) text += ":" + std::to_string(port);
    origin = text;
    g_free(scheme);
    g_free(host);
  }
  g_uri_unref(uri);
  return origin;
}

// The addresses of the origin's documents, as a content-rule pattern inside a JSON string.
std::string patternOf(const std::string& origin) {
  std::string pattern = "^";
  for (char c : origin) {
    if (std::string_view(".*+?^$()[]{}|\\").find(c) != std::string_view::npos) pattern += "\\\\";
    pattern += c;
  }
  return pattern + "/";
}

// Frame documents are refused inside the server's pages, then allowed again when they come from
// the server.
std::string rulesFor(const std::string& origin) {
  const std::string server = patternOf(origin);
  return "[{\"trigger\":{\"url-filter\":\".*\",\"resource-type\":[\"document\"],\"load-context\":[\"child-frame\"],"
         "\"if-top-url\":[\"" + server + "\"]},\"action\":{\"type\":\"block\"}},"
         "{\"trigger\":{\"url-filter\":\"" + server + "\",\"resource-type\":[\"document\"],"
         "\"load-context\":[\"child-frame\"]},\"action\":{\"type\":\"ignore-previous-rules\"}}]";
}

// What the compilation of one generation's rule needs until its end.
struct Compilation {
  uint64_t generation = 0;
  GBytes* source = nullptr;
};

// The end of a compilation: the rule is in force for its generation (any wait for it ends),
// unless a later confineTo() came meanwhile.
void compiled(GObject* store, GAsyncResult* result, gpointer data) {
  auto* compilation = static_cast<Compilation*>(data);
  GError* error = nullptr;
  WebKitUserContentFilter* filter =
      webkit_user_content_filter_store_save_finish(WEBKIT_USER_CONTENT_FILTER_STORE(store), result, &error);
  Confinement& current = confinement();
  if (compilation->generation != current.generation) {
    if (filter != nullptr) webkit_user_content_filter_unref(filter);
  } else {
    if (filter == nullptr)
      base::log::error(std::string("the frame rule of the server's pages did not compile: ") +
                       (error != nullptr ? error->message : "no reason given"));
    current.rule = filter;
    current.state = Confinement::State::Done;
  }
  if (error != nullptr) g_error_free(error);
  g_bytes_unref(compilation->source);
  g_object_unref(store);
  delete compilation;
}

// Starts compiling the rule of the current generation; false (logged) when it cannot start.
bool startCompiling(Confinement& current) {
  const std::filesystem::path folder = base::Folders::caches() / "WebKitContentRules";
  if (!base::Folders::ensure(folder)) {
    base::log::error("the frame rule of the server's pages has no folder: " + folder.string());
    return false;
  }
  const std::string rules = rulesFor(*current.origin);
  auto* compilation = new Compilation{current.generation, g_bytes_new(rules.data(), rules.size())};
  WebKitUserContentFilterStore* store = webkit_user_content_filter_store_new(folder.c_str());
  webkit_user_content_filter_store_save(store, kRuleName, compilation->source, nullptr, compiled, compilation);
  return true;
}

}  // namespace

bool GtkFrameConfinement::confineTo(const std::string& serverAddress) {
  Confinement& current = confinement();
  if (current.rule != nullptr) webkit_user_content_filter_unref(current.rule);
  current = Confinement{originOf(serverAddress), Confinement::State::Asked, nullptr, current.generation + 1};
  return current.origin.has_value();
}

void GtkFrameConfinement::prepare() {
  Confinement& current = confinement();
  if (!current.origin || current.state == Confinement::State::Done) return;
  if (current.state == Confinement::State::Asked) {
    current.state = Confinement::State::Compiling;
    if (!startCompiling(current)) {
      current.state = Confinement::State::Done;
      return;
    }
  }
  // Also when the wait is already under way further up (a view made while the rule compiles):
  // the compilation's end is seen by every wait.
  const uint64_t generation = current.generation;
  while (current.generation == generation && current.state == Confinement::State::Compiling)
    g_main_context_iteration(nullptr, TRUE);
}

void GtkFrameConfinement::apply(WebKitUserContentManager* manager) {
  // A view made before the rule was prepared waits for it here.
  prepare();
  const Confinement& current = confinement();
  if (current.rule != nullptr) webkit_user_content_manager_add_filter(manager, current.rule);
}

}  // namespace desktop
