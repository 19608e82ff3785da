#include "desktop/GtkFrameConfinement.h"

#include <webkit2/webkit2.h>

#include <optional>
#include <string_view>

#include "base/Folders.h"
#include "base/Log.h"

namespace desktop {

namespace {

constexpr const char* kRuleName = "server-frames";

// The rule asked for: the server's origin, and its compiled form once a view needed it.
struct Confinement {
  std::optional<std::string> origin;
  bool compiled = false;
  WebKitUserContentFilter* rule = nullptr;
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

struct Compilation {
  bool done = false;
  WebKitUserContentFilter* filter = nullptr;
  std::string error;
};

void compiled(GObject* store, GAsyncResult* result, gpointer data) {
  auto* compilation = static_cast<Compilation*>(data);
  GError* error = nullptr;
  compilation->filter = webkit_user_content_filter_store_save_finish(WEBKIT_USER_CONTENT_FILTER_STORE(store), result, &error);
  if (error != nullptr) {
    compilation->error = error->message;
    g_error_free(error);
  }
  compilation->done = true;
}

// The rule of the server's origin, compiled now, waiting for the engine while GLib's main context
// runs; nullptr (logged) when it cannot be made.
WebKitUserContentFilter* compiledRule(const std::string& origin) {
  const std::filesystem::path folder = base::Folders::caches() / "WebKitContentRules";
  if (!base::Folders::ensure(folder)) {
    base::log::error("the frame rule of the server's pages has no folder: " + folder.string());
    return nullptr;
  }
  const std::string rules = rulesFor(origin);
  WebKitUserContentFilterStore* store = webkit_user_content_filter_store_new(folder.c_str());
  GBytes* source = g_bytes_new(rules.data(), rules.size());
  Compilation compilation;
  webkit_user_content_filter_store_save(store, kRuleName, source, nullptr, compiled, &compilation);
  while (!compilation.done) g_main_context_iteration(nullptr, TRUE);
  g_bytes_unref(source);
  g_object_unref(store);
  if (compilation.filter == nullptr) {
    base::log::error("the frame rule of the server's pages did not compile: " + compilation.error);
    return nullptr;
  }
  return compilation.filter;
}

}  // namespace

bool GtkFrameConfinement::confineTo(const std::string& serverAddress) {
  Confinement& current = confinement();
  if (current.rule != nullptr) webkit_user_content_filter_unref(current.rule);
  current = Confinement{originOf(serverAddress), false, nullptr};
  return current.origin.has_value();
}

void GtkFrameConfinement::prepare() {
  Confinement& current = confinement();
  if (!current.origin || current.compiled) return;
  current.compiled = true;
  current.rule = compiledRule(*current.origin);
}

void GtkFrameConfinement::apply(WebKitUserContentManager* manager) {
  // A view made before the rule was prepared waits for it here.
  prepare();
  const Confinement& current = confinement();
  if (current.rule != nullptr) webkit_user_content_manager_add_filter(manager, current.rule);
}

}  // namespace desktop
