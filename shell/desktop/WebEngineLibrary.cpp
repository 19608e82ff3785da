// The web engine (WebKitGTK, with its JavaScript engine and HTTP library) is not linked into the
// program: loading it and the hundred libraries it needs took about half of the program's start,
// before its first frame, and most sessions show no web page at all. Its functions that the web
// views call are defined here instead; the first call loads the engine and each one finds its
// function in it once. Nothing else changes for the callers, which include the engine's headers
// and call its functions by their names.

#include <dlfcn.h>
#include <webkit2/webkit2.h>

#include <cstdlib>

#include "base/Log.h"

namespace {

// The engine's library, loaded at the first call; the program cannot show a web page without it,
// as it could not start without it when it was linked.
void* webEngineLibrary() {
  // The lambda runs once, even when two threads make the first call together, because C++ makes
  // the others wait until the static is set. Later calls only return the stored handle. The handle
  // is not closed here, so function pointers found through it stay usable.
  static void* const handle = [] {
    // RTLD_NOW binds the library's undefined functions during loading, so an incomplete
    // installation fails here and not in the middle of a later call. RTLD_LOCAL keeps the engine's
    // symbols out of the global lookup, which is why they have to be asked for through the handle.
    void* loaded = dlopen(ZORVI_WEB_ENGINE_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (loaded == nullptr) {
      // dlerror clears its message as it returns it, so it is read once and kept: a second call
      // would give null, and appending null to a std::string is undefined.
      const char* reason = dlerror();
      base::log::error(std::string("cannot load the web engine ") + ZORVI_WEB_ENGINE_LIBRARY + ": " +
                       (reason != nullptr ? reason : "unknown reason"));
      // A null handle must not get out of here: the static would keep it, and with glibc dlsym
      // takes null as the default search, which could find the forwarding functions of this
      // program instead of the engine's.
      std::abort();
    }
    return loaded;
  }();
  return handle;
}

// The engine's function of that name (the engine's own libraries included), with the type the
// headers declare it with.
template <class Function>
Function* webEngineFunction(const char* name) {
  // With a real handle, dlsym looks in that library and then in the libraries it depends on, not
  // in the program itself. So the name leads to the engine's function and not back to the function
  // of the same name defined below, which would call itself without end.
  void* found = dlsym(webEngineLibrary(), name);
  // Stopping here names the missing function in the log; a null kept in the caller's static
  // pointer would crash without a reason at the call through it.
  if (found == nullptr) {
    base::log::error(std::string("the web engine has no function ") + name);
    std::abort();
  }
  // The cast is unchecked: dlsym knows only the name, so a wrong type argument compiles and then
  // passes arguments wrongly. When adding a function, copy its type from the header and keep the
  // string equal to the function's own name.
  return reinterpret_cast<Function*>(found);
}

}  // namespace

extern "C" {

// ---- Types and error domains (for the headers' casts and checks) ----

GType webkit_web_view_get_type(void) {
  // This is the pattern of the functions below: the static is filled at this function's first
  // call, under the same once-only guarantee as the handle, and afterwards a call costs one check
  // and one indirect jump. The headers declare the same functions, so a definition whose
  // parameters differ from theirs does not compile.
  static auto* const real = webEngineFunction<GType(void)>("webkit_web_view_get_type");
  return real();
}

// The headers' cast and type-check macros for this class expand to a call of this function, so a
// caller may reach it without writing its name.
GType webkit_navigation_policy_decision_get_type(void) {
  static auto* const real = webEngineFunction<GType(void)>("webkit_navigation_policy_decision_get_type");
  return real();
}

GType webkit_response_policy_decision_get_type(void) {
  static auto* const real = webEngineFunction<GType(void)>("webkit_response_policy_decision_get_type");
  return real();
}

// Asking for a type is enough to load the whole engine, as this goes through the same lookup as
// the other calls.
GType webkit_user_content_filter_store_get_type(void) {
  static auto* const real = webEngineFunction<GType(void)>("webkit_user_content_filter_store_get_type");
  return real();
}

// WEBKIT_NETWORK_ERROR in the headers is a macro for this call, so comparing an error's domain
// with it comes here. The quark is a number given out at run time and has to come from the engine
// itself.
GQuark webkit_network_error_quark(void) {
  static auto* const real = webEngineFunction<GQuark(void)>("webkit_network_error_quark");
  return real();
}

// WEBKIT_POLICY_ERROR expands to this call in the same way.
GQuark webkit_policy_error_quark(void) {
  static auto* const real = webEngineFunction<GQuark(void)>("webkit_policy_error_quark");
  return real();
}

// ---- The web context, its settings and contents ----

WebKitWebContext* webkit_web_context_get_default(void) {
  // The context belongs to the engine; callers borrow it and must not unref it.
  static auto* const real = webEngineFunction<WebKitWebContext*(void)>("webkit_web_context_get_default");
  return real();
}

void webkit_web_context_clear_cache(WebKitWebContext* context) {
  static auto* const real = webEngineFunction<void(WebKitWebContext*)>("webkit_web_context_clear_cache");
  real(context);
}

WebKitUserContentManager* webkit_user_content_manager_new(void) {
  // The caller receives its own reference to the new manager and has to release it or hand it on.
  static auto* const real = webEngineFunction<WebKitUserContentManager*(void)>("webkit_user_content_manager_new");
  return real();
}

void webkit_user_content_manager_add_filter(WebKitUserContentManager* manager, WebKitUserContentFilter* filter) {
  static auto* const real = webEngineFunction<void(WebKitUserContentManager*, WebKitUserContentFilter*)>(
      "webkit_user_content_manager_add_filter");
  real(manager, filter);
}

WebKitUserContentFilterStore* webkit_user_content_filter_store_new(const gchar* storage_path) {
  static auto* const real =
      webEngineFunction<WebKitUserContentFilterStore*(const gchar*)>("webkit_user_content_filter_store_new");
  return real(storage_path);
}

void webkit_user_content_filter_store_save(WebKitUserContentFilterStore* store, const gchar* identifier,
                                           GBytes* source, GCancellable* cancellable,
                                           GAsyncReadyCallback callback, gpointer user_data) {
  // This returns before the filter is compiled and saved. The callback and user_data go through
  // untouched, so whatever user_data points to has to live until the callback has run.
  static auto* const real = webEngineFunction<void(WebKitUserContentFilterStore*, const gchar*, GBytes*,
                                                GCancellable*, GAsyncReadyCallback, gpointer)>(
      "webkit_user_content_filter_store_save");
  real(store, identifier, source, cancellable, callback, user_data);
}

// To be called from the callback of the save above, with the same store and the result given
// there. It returns null and fills error on failure; otherwise the caller owns the filter and
// gives it back with webkit_user_content_filter_unref.
WebKitUserContentFilter* webkit_user_content_filter_store_save_finish(WebKitUserContentFilterStore* store,
                                                                      GAsyncResult* result, GError** error) {
  static auto* const real =
      webEngineFunction<WebKitUserContentFilter*(WebKitUserContentFilterStore*, GAsyncResult*, GError**)>(
          "webkit_user_content_filter_store_save_finish");
  return real(store, result, error);
}

void webkit_user_content_filter_unref(WebKitUserContentFilter* user_content_filter) {
  static auto* const real = webEngineFunction<void(WebKitUserContentFilter*)>("webkit_user_content_filter_unref");
  real(user_content_filter);
}

void webkit_settings_set_enable_developer_extras(WebKitSettings* settings, gboolean enabled) {
  // gboolean is an int in GLib, not a C++ bool, so the type here has to say gboolean for the
  // argument to be passed as the engine expects.
  static auto* const real =
      webEngineFunction<void(WebKitSettings*, gboolean)>("webkit_settings_set_enable_developer_extras");
  real(settings, enabled);
}

void webkit_settings_set_javascript_can_open_windows_automatically(WebKitSettings* settings, gboolean enabled) {
  static auto* const real = webEngineFunction<void(WebKitSettings*, gboolean)>(
      "webkit_settings_set_javascript_can_open_windows_automatically");
  real(settings, enabled);
}

// ---- Requests, navigations and their decisions ----

WebKitURIRequest* webkit_uri_request_new(const gchar* uri) {
  // The caller owns the returned request and releases it with g_object_unref.
  static auto* const real = webEngineFunction<WebKitURIRequest*(const gchar*)>("webkit_uri_request_new");
  return real(uri);
}

// The string belongs to the request, so a caller that needs it for longer has to copy it.
const gchar* webkit_uri_request_get_uri(WebKitURIRequest* request) {
  static auto* const real = webEngineFunction<const gchar*(WebKitURIRequest*)>("webkit_uri_request_get_uri");
  return real(request);
}

// The headers are the request's own and not a copy: changes made with the soup functions at the
// end apply to this request. The result can be null for a request that carries no HTTP headers.
SoupMessageHeaders* webkit_uri_request_get_http_headers(WebKitURIRequest* request) {
  static auto* const real =
      webEngineFunction<SoupMessageHeaders*(WebKitURIRequest*)>("webkit_uri_request_get_http_headers");
  return real(request);
}

WebKitNavigationAction* webkit_navigation_policy_decision_get_navigation_action(
    WebKitNavigationPolicyDecision* decision) {
  // The action is lent by the decision and must not be freed; it leads on to the request and the
  // kind of navigation through the two functions below.
  static auto* const real = webEngineFunction<WebKitNavigationAction*(WebKitNavigationPolicyDecision*)>(
      "webkit_navigation_policy_decision_get_navigation_action");
  return real(decision);
}

WebKitURIRequest* webkit_navigation_action_get_request(WebKitNavigationAction* navigation) {
  static auto* const real =
      webEngineFunction<WebKitURIRequest*(WebKitNavigationAction*)>("webkit_navigation_action_get_request");
  return real(navigation);
}

WebKitNavigationType webkit_navigation_action_get_navigation_type(WebKitNavigationAction* navigation) {
  static auto* const real = webEngineFunction<WebKitNavigationType(WebKitNavigationAction*)>(
      "webkit_navigation_action_get_navigation_type");
  return real(navigation);
}

// A policy decision is answered once, either with this or with webkit_policy_decision_ignore. A
// handler that answers later has to hold a reference to the decision until then.
void webkit_policy_decision_use(WebKitPolicyDecision* decision) {
  static auto* const real = webEngineFunction<void(WebKitPolicyDecision*)>("webkit_policy_decision_use");
  real(decision);
}

void webkit_policy_decision_ignore(WebKitPolicyDecision* decision) {
  static auto* const real = webEngineFunction<void(WebKitPolicyDecision*)>("webkit_policy_decision_ignore");
  real(decision);
}

gboolean webkit_response_policy_decision_is_mime_type_supported(WebKitResponsePolicyDecision* decision) {
  static auto* const real = webEngineFunction<gboolean(WebKitResponsePolicyDecision*)>(
      "webkit_response_policy_decision_is_mime_type_supported");
  return real(decision);
}

WebKitBackForwardListItem* webkit_back_forward_list_get_back_item(WebKitBackForwardList* back_forward_list) {
  // Null when there is no page to go back to, so the result needs a check before its address is
  // asked for.
  static auto* const real = webEngineFunction<WebKitBackForwardListItem*(WebKitBackForwardList*)>(
      "webkit_back_forward_list_get_back_item");
  return real(back_forward_list);
}

WebKitBackForwardListItem* webkit_back_forward_list_get_forward_item(WebKitBackForwardList* back_forward_list) {
  // Null at the newest page, as with the back item at the oldest.
  static auto* const real = webEngineFunction<WebKitBackForwardListItem*(WebKitBackForwardList*)>(
      "webkit_back_forward_list_get_forward_item");
  return real(back_forward_list);
}

const gchar* webkit_back_forward_list_item_get_uri(WebKitBackForwardListItem* list_item) {
  static auto* const real =
      webEngineFunction<const gchar*(WebKitBackForwardListItem*)>("webkit_back_forward_list_item_get_uri");
  return real(list_item);
}

// ---- The web view ----

WebKitSettings* webkit_web_view_get_settings(WebKitWebView* web_view) {
  static auto* const real = webEngineFunction<WebKitSettings*(WebKitWebView*)>("webkit_web_view_get_settings");
  return real(web_view);
}

void webkit_web_view_set_zoom_level(WebKitWebView* web_view, gdouble zoom_level) {
  // The level is a factor: 1.0 is the normal size and 1.5 shows the page half as large again.
  static auto* const real = webEngineFunction<void(WebKitWebView*, gdouble)>("webkit_web_view_set_zoom_level");
  real(web_view, zoom_level);
}

void webkit_web_view_load_request(WebKitWebView* web_view, WebKitURIRequest* request) {
  static auto* const real =
      webEngineFunction<void(WebKitWebView*, WebKitURIRequest*)>("webkit_web_view_load_request");
  real(web_view, request);
}

void webkit_web_view_load_html(WebKitWebView* web_view, const gchar* content, const gchar* base_uri) {
  // base_uri is what relative links in content are resolved against; it may be null. It has the
  // same type as content, so the compiler does not notice the two being swapped.
  static auto* const real =
      webEngineFunction<void(WebKitWebView*, const gchar*, const gchar*)>("webkit_web_view_load_html");
  real(web_view, content, base_uri);
}

void webkit_web_view_reload(WebKitWebView* web_view) {
  static auto* const real = webEngineFunction<void(WebKitWebView*)>("webkit_web_view_reload");
  real(web_view);
}

void webkit_web_view_stop_loading(WebKitWebView* web_view) {
  static auto* const real = webEngineFunction<void(WebKitWebView*)>("webkit_web_view_stop_loading");
  real(web_view);
}

gboolean webkit_web_view_is_loading(WebKitWebView* web_view) {
  static auto* const real = webEngineFunction<gboolean(WebKitWebView*)>("webkit_web_view_is_loading");
  return real(web_view);
}

const gchar* webkit_web_view_get_uri(WebKitWebView* web_view) {
  // Null before the view has been given anything to load; the string belongs to the view and can
  // change as the view navigates.
  static auto* const real = webEngineFunction<const gchar*(WebKitWebView*)>("webkit_web_view_get_uri");
  return real(web_view);
}

gdouble webkit_web_view_get_estimated_load_progress(WebKitWebView* web_view) {
  // The value runs from 0.0 to 1.0, so 0.25 means about a quarter loaded.
  static auto* const real =
      webEngineFunction<gdouble(WebKitWebView*)>("webkit_web_view_get_estimated_load_progress");
  return real(web_view);
}

gboolean webkit_web_view_can_go_back(WebKitWebView* web_view) {
  static auto* const real = webEngineFunction<gboolean(WebKitWebView*)>("webkit_web_view_can_go_back");
  return real(web_view);
}

gboolean webkit_web_view_can_go_forward(WebKitWebView* web_view) {
  static auto* const real = webEngineFunction<gboolean(WebKitWebView*)>("webkit_web_view_can_go_forward");
  return real(web_view);
}

void webkit_web_view_go_back(WebKitWebView* web_view) {
  static auto* const real = webEngineFunction<void(WebKitWebView*)>("webkit_web_view_go_back");
  real(web_view);
}

void webkit_web_view_go_forward(WebKitWebView* web_view) {
  static auto* const real = webEngineFunction<void(WebKitWebView*)>("webkit_web_view_go_forward");
  real(web_view);
}

WebKitBackForwardList* webkit_web_view_get_back_forward_list(WebKitWebView* web_view) {
  static auto* const real =
      webEngineFunction<WebKitBackForwardList*(WebKitWebView*)>("webkit_web_view_get_back_forward_list");
  return real(web_view);
}

void webkit_web_view_evaluate_javascript(WebKitWebView* web_view, const char* script, gssize length,
                                         const char* world_name, const char* source_uri,
                                         GCancellable* cancellable, GAsyncReadyCallback callback,
                                         gpointer user_data) {
  // A length of -1 means that script ends at its null character, and a null world_name selects the
  // page's own script world. world_name and source_uri share a type, so their order has to be
  // watched by hand. The script's value arrives later, through the callback.
  static auto* const real = webEngineFunction<void(WebKitWebView*, const char*, gssize, const char*, const char*,
                                                GCancellable*, GAsyncReadyCallback, gpointer)>(
      "webkit_web_view_evaluate_javascript");
  real(web_view, script, length, world_name, source_uri, cancellable, callback, user_data);
}

// Called from the callback with the view and the result passed to it. A script that throws gives
// null and an error; otherwise the caller owns the value and releases it with g_object_unref.
JSCValue* webkit_web_view_evaluate_javascript_finish(WebKitWebView* web_view, GAsyncResult* result,
                                                     GError** error) {
  static auto* const real = webEngineFunction<JSCValue*(WebKitWebView*, GAsyncResult*, GError**)>(
      "webkit_web_view_evaluate_javascript_finish");
  return real(web_view, result, error);
}

void webkit_web_view_get_snapshot(WebKitWebView* web_view, WebKitSnapshotRegion region,
                                  WebKitSnapshotOptions options, GCancellable* cancellable,
                                  GAsyncReadyCallback callback, gpointer user_data) {
  // Like the script call, this only starts the work; the picture is fetched in the callback with
  // the finish function below.
  static auto* const real = webEngineFunction<void(WebKitWebView*, WebKitSnapshotRegion, WebKitSnapshotOptions,
                                                GCancellable*, GAsyncReadyCallback, gpointer)>(
      "webkit_web_view_get_snapshot");
  real(web_view, region, options, cancellable, callback, user_data);
}

cairo_surface_t* webkit_web_view_get_snapshot_finish(WebKitWebView* web_view, GAsyncResult* result,
                                                     GError** error) {
  // The caller owns the surface and frees it with cairo_surface_destroy; on failure the result is
  // null and error is set.
  static auto* const real = webEngineFunction<cairo_surface_t*(WebKitWebView*, GAsyncResult*, GError**)>(
      "webkit_web_view_get_snapshot_finish");
  return real(web_view, result, error);
}

// ---- The JavaScript engine's values ----

gboolean jsc_value_is_undefined(JSCValue* value) {
  // Undefined and null are separate JavaScript values, so a caller that wants to treat both as no
  // result has to ask this function and the next one.
  static auto* const real = webEngineFunction<gboolean(JSCValue*)>("jsc_value_is_undefined");
  return real(value);
}

gboolean jsc_value_is_null(JSCValue* value) {
  static auto* const real = webEngineFunction<gboolean(JSCValue*)>("jsc_value_is_null");
  return real(value);
}

char* jsc_value_to_string(JSCValue* value) {
  // The text is newly allocated for the caller, who frees it with g_free.
  static auto* const real = webEngineFunction<char*(JSCValue*)>("jsc_value_to_string");
  return real(value);
}

// ---- The HTTP library's headers ----

void soup_message_headers_iter_init(SoupMessageHeadersIter* iter, SoupMessageHeaders* hdrs) {
  // This function is found through the engine's handle because dlsym also searches the libraries
  // the engine depends on. The iterator is the caller's own, usually on the stack, and has to be
  // set up here before the first step.
  static auto* const real =
      webEngineFunction<void(SoupMessageHeadersIter*, SoupMessageHeaders*)>("soup_message_headers_iter_init");
  real(iter, hdrs);
}

gboolean soup_message_headers_iter_next(SoupMessageHeadersIter* iter, const char** name, const char** value) {
  // False means there are no more headers, and then name and value are not to be read. The strings
  // belong to the headers, which must not be changed while the iteration goes on.
  static auto* const real = webEngineFunction<gboolean(SoupMessageHeadersIter*, const char**, const char**)>(
      "soup_message_headers_iter_next");
  return real(iter, name, value);
}

void soup_message_headers_replace(SoupMessageHeaders* hdrs, const char* name, const char* value) {
  // Existing values of that name are dropped first, so one value remains.
  static auto* const real = webEngineFunction<void(SoupMessageHeaders*, const char*, const char*)>(
      "soup_message_headers_replace");
  real(hdrs, name, value);
}

}  // extern "C"
