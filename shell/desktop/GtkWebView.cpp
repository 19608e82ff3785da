/*
 * Shows a WebKitGTK page as a view in the app's layer tree. Navigation started by the view asks
 * the delegate in mayStart(), which notes the address so that the engine's policy check does not
 * ask again; navigation started by the page asks from that check. Engine signals become delegate
 * calls, with the view kept alive meanwhile. place() works out which parts of the page lie
 * uncovered and stores them in the placement, which the draw handler reads. The synchronous script
 * and snapshot calls run the main loop until an answer or a time-out.
 */
#include "desktop/GtkWebView.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cmath>
#include <optional>
#include <typeinfo>
#include <utility>

#include "base/Clock.h"
#include "desktop/GtkFrameConfinement.h"
#include "desktop/GtkWebViewHost.h"
#include "ui/Image.h"
#include "ui/Layer.h"
#include "ui/LoadMoreFooterView.h"
#include "ui/RefreshHeaderView.h"
#include "ui/ScrollView.h"
#include "ui/Window.h"

namespace desktop {

namespace {

// The texts the phone gives its load errors.
constexpr const char* kCancelledText = "已取消";
constexpr const char* kTimedOutText = "请求超时。";
constexpr const char* kUnsupportedURLText = "不支持的URL";
constexpr const char* kCannotFindHostText = "未能找到使用指定主机名的服务器。";
constexpr const char* kCannotConnectText = "未能连接到服务器。";
constexpr const char* kNotConnectedText = "似乎已断开与互联网的连接。";
constexpr const char* kUntrustedText = "此服务器的证书无效。";

// Starts with the unknown code and the engine's own message, and replaces both where domain and
// code are recognised. The domain is tested first because GLib error codes repeat between domains.
// A null error keeps the unknown code with an empty description.
ui::WebError errorFor(const GError* error, const std::string& url) {
  ui::WebError result{ui::WebError::kUnknown, error != nullptr ? error->message : "", url};
  if (error == nullptr) return result;
  auto set = [&](int64_t code, const char* text) {
    result.code = code;
    result.description = text;
  };
  if (error->domain == WEBKIT_NETWORK_ERROR) {
    if (error->code == WEBKIT_NETWORK_ERROR_CANCELLED) set(ui::WebError::kCancelled, kCancelledText);
    if (error->code == WEBKIT_NETWORK_ERROR_UNKNOWN_PROTOCOL) set(ui::WebError::kUnsupportedURL, kUnsupportedURLText);
  } else if (error->domain == WEBKIT_POLICY_ERROR) {
    // The engine gave the load up (the answer cannot be shown, a navigation took its place).
    if (error->code == WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE) {
      set(ui::WebError::kCancelled, kCancelledText);
    } else {
      set(ui::WebError::kUnsupportedURL, kUnsupportedURLText);
    }
  } else if (error->domain == G_RESOLVER_ERROR) {
    set(ui::WebError::kCannotFindHost, kCannotFindHostText);
  } else if (error->domain == G_TLS_ERROR) {
    set(ui::WebError::kServerCertificateUntrusted, kUntrustedText);
  } else if (error->domain == G_IO_ERROR) {
    switch (error->code) {
      case G_IO_ERROR_CANCELLED: set(ui::WebError::kCancelled, kCancelledText); break;
      case G_IO_ERROR_TIMED_OUT: set(ui::WebError::kTimedOut, kTimedOutText); break;
      case G_IO_ERROR_HOST_NOT_FOUND: set(ui::WebError::kCannotFindHost, kCannotFindHostText); break;
      case G_IO_ERROR_NETWORK_UNREACHABLE: set(ui::WebError::kNotConnectedToInternet, kNotConnectedText); break;
      case G_IO_ERROR_CONNECTION_REFUSED:
      case G_IO_ERROR_HOST_UNREACHABLE:
      case G_IO_ERROR_CONNECTION_CLOSED: set(ui::WebError::kCannotConnectToHost, kCannotConnectText); break;
      // Stays unknown, with the message GLib gave.
      default: break;
    }
  }
  return result;
}

ui::WebViewNavigationType typeOf(WebKitNavigationType type) {
  switch (type) {
    case WEBKIT_NAVIGATION_TYPE_LINK_CLICKED: return ui::WebViewNavigationType::LinkClicked;
    case WEBKIT_NAVIGATION_TYPE_FORM_SUBMITTED: return ui::WebViewNavigationType::FormSubmitted;
    case WEBKIT_NAVIGATION_TYPE_BACK_FORWARD: return ui::WebViewNavigationType::BackForward;
    case WEBKIT_NAVIGATION_TYPE_RELOAD: return ui::WebViewNavigationType::Reload;
    case WEBKIT_NAVIGATION_TYPE_FORM_RESUBMITTED: return ui::WebViewNavigationType::FormResubmitted;
    case WEBKIT_NAVIGATION_TYPE_OTHER: return ui::WebViewNavigationType::Other;
  }
  // Reached for a value outside the enumerators above, which a C enumeration can hold.
  return ui::WebViewNavigationType::Other;
}

// A header name that comes several times ends with its last value, as each assignment replaces the
// one before. The engine has no headers for a request that is not HTTP, and the map then stays
// empty.
ui::WebRequest requestOf(WebKitURIRequest* request) {
  ui::WebRequest result;
  const char* uri = webkit_uri_request_get_uri(request);
  result.url = uri != nullptr ? uri : "";
  if (SoupMessageHeaders* headers = webkit_uri_request_get_http_headers(request)) {
    SoupMessageHeadersIter iter;
    soup_message_headers_iter_init(&iter, headers);
    const char* name = nullptr;
    const char* value = nullptr;
    while (soup_message_headers_iter_next(&iter, &name, &value)) result.headers[name] = value;
  }
  return result;
}

// ---- Where a view shows ----

// The layer's values as shown now (animations applied); `keep` holds the copy when one is made.
const ui::Layer& shown(const ui::Layer& layer, std::shared_ptr<ui::Layer>& keep) {
  if (!layer.hasAnimations()) return layer;
  // The returned reference points into `keep`, so the caller must hold `keep` for as long as it
  // reads the values.
  keep = layer.presentationLayer();
  return *keep;
}

bool isInvisible(const ui::Layer& layer) { return layer.isHidden() || layer.opacity() < 0.01; }

// Whether the layer paints anything of its own (a container without background does not).
bool paintsSomething(const ui::Layer& model, const ui::Layer& state) {
  // `model` gives the contents and the type, `state` the values an animation may be changing. A
  // subclass of Layer counts as painting whatever its values are, as its drawing need not show in
  // these properties.
  return !state.backgroundColor().isClear() || model.contents() != nullptr || model.backingImage() != nullptr ||
         (state.borderWidth() > 0 && !state.borderColor().isClear()) ||
         (state.shadowOpacity() > 0 && !state.shadowColor().isClear()) || typeid(model) != typeid(ui::Layer);
}

// No clip means unlimited, so the rectangle itself becomes the clip. An empty result is different:
// nothing can show there.
std::optional<ui::Rect> clipped(const std::optional<ui::Rect>& clip, const ui::Rect& rect) {
  if (!clip) return rect;
  return clip->intersection(rect);
}

// Whether the layer paints only a colour fill through which what lies under it shows (a dimming
// layer): a plain layer with a translucent background and nothing else of its own.
bool isTint(const ui::Layer& model, const ui::Layer& state, double opacity) {
  // The opacity of the layers around counts too: a fill of alpha 0.4 at opacity 0.5 gives 0.2, a
  // tint, while alpha 1 at opacity 1 gives 1 and hides what is below. Contents, a border or a
  // shadow could not be repeated as one flat colour over the page.
  return typeid(model) == typeid(ui::Layer) && model.contents() == nullptr && model.backingImage() == nullptr &&
         !state.backgroundColor().isClear() && state.backgroundColor().alpha * opacity < 1 &&
         !(state.borderWidth() > 0 && !state.borderColor().isClear()) &&
         !(state.shadowOpacity() > 0 && !state.shadowColor().isClear());
}

// Screen rectangles of what is painted above the page; a dimming layer over the whole page dims
// it instead of cutting it away.
struct OcclusionWalk {
  const ui::Layer* page = nullptr;
  // The part of the page left by its clip, in screen points; a tint has to cover all of it.
  ui::Rect pageRect;
  bool passed = false;
  std::vector<ui::Rect> above;
  // Kept in the order the layers are met, which is the paint order, with the surrounding opacity
  // already multiplied into the colour.
  std::vector<std::pair<ui::Rect, ui::Color>> tints;

  void visit(const ui::Layer& layer, const ui::AffineTransform& parent, const std::optional<ui::Rect>& clip,
             double opacity = 1) {
    // Paint order decides what is above: ancestors and earlier siblings come before this point,
    // and layers visited afterwards lie over the page. The page's own sublayers are not visited,
    // so they never cut it.
    if (&layer == page) {
      passed = true;
      return;
    }
    std::shared_ptr<ui::Layer> keep;
    const ui::Layer& state = shown(layer, keep);
    if (isInvisible(state)) return;
    const double alpha = opacity * state.opacity();
    const ui::AffineTransform toScreen = state.transformToSuperlayer().concat(parent);
    const ui::Rect rect = toScreen.apply(state.bounds());
    if (passed && paintsSomething(layer, state)) {
      const auto visible = clipped(clip, rect);
      if (visible && !visible->isEmpty()) {
        // The intersection has to give the page's rectangle back unchanged. A translucent layer
        // over only a part of the page goes to `above` instead: that part is cut out of the page
        // and the painted window shows there.
        if (isTint(layer, state, alpha) && visible->intersection(pageRect) == pageRect) {
          const ui::Color fill = state.backgroundColor();
          tints.emplace_back(*visible, fill.withAlpha(fill.alpha * alpha));
        } else {
          above.push_back(*visible);
        }
      }
    }
    // Only a masking layer limits its children to its bounds; the others let them paint outside,
    // so the clip from above is handed on as it is.
    const std::optional<ui::Rect> inner = state.masksToBounds() ? clipped(clip, rect) : clip;
    if (inner && inner->isEmpty()) return;
    // The children come from the model layer, because `page` is matched by address and a child of
    // the shown copy need not have the same one.
    for (const auto& sublayer : layer.sublayersInPaintOrder()) visit(*sublayer, toScreen, inner, alpha);
  }
};

// Rounds away from the middle, so a pixel touched only in part is included. At scale 1.5, x 1 with
// width 3 runs from 1.5 to 6, which gives x0 = 1, x1 = 6 and a width of 5.
cairo_rectangle_int_t outward(const ui::Rect& rect, double scale) {
  const int x0 = static_cast<int>(std::floor(rect.origin.x * scale));
  const int y0 = static_cast<int>(std::floor(rect.origin.y * scale));
  const int x1 = static_cast<int>(std::ceil((rect.origin.x + rect.size.width) * scale));
  const int y1 = static_cast<int>(std::ceil((rect.origin.y + rect.size.height) * scale));
  return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

// ---- The engine side ----

class GtkWebView::Engine {
 public:
  explicit Engine(GtkWebView& owner) : owner_(owner) {
    WebKitWebContext* context = webkit_web_context_get_default();
    WebKitUserContentManager* contents = webkit_user_content_manager_new();
    // The manager is prepared before the view takes it, hence before a first page can load.
    GtkFrameConfinement::apply(contents);
    view_ = WEBKIT_WEB_VIEW(
        g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager", contents, nullptr));
    // Turns the floating reference of a new widget into the engine's own, so that place() can take
    // the page out of a container without destroying it.
    g_object_ref_sink(view_);
    g_object_unref(contents);
    WebKitSettings* settings = webkit_web_view_get_settings(view_);
    webkit_settings_set_enable_developer_extras(settings, FALSE);
    webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
    // Keeps the page's layout in the phone's points: at scale 2, a widget 750 units wide gives the
    // page 375 CSS pixels.
    webkit_web_view_set_zoom_level(view_, GtkWebViewHost::scale());
    cancellable_ = g_cancellable_new();
    g_signal_connect(view_, "decide-policy", G_CALLBACK(onDecidePolicy), this);
    g_signal_connect(view_, "load-changed", G_CALLBACK(onLoadChanged), this);
    g_signal_connect(view_, "load-failed", G_CALLBACK(onLoadFailed), this);
    g_signal_connect(view_, "notify::estimated-load-progress", G_CALLBACK(onProgress), this);
    g_signal_connect(view_, "create", G_CALLBACK(onCreate), this);
    g_signal_connect(view_, "enter-fullscreen", G_CALLBACK(onEnterFullscreen), this);
    g_signal_connect(view_, "leave-fullscreen", G_CALLBACK(onLeaveFullscreen), this);
    // This handler gets the view as its data, not the engine, so the destructor has to disconnect
    // by both pointers.
    g_signal_connect(view_, "draw", G_CALLBACK(onDraw), &owner_);
    g_signal_connect(view_, "scroll-event", G_CALLBACK(onScroll), this);
  }

  ~Engine() {
    // Scripts still running end with a cancelled error, on which scriptFinished() drops the
    // answer.
    g_cancellable_cancel(cancellable_);
    g_object_unref(cancellable_);
    // The handlers go before the load is stopped and the widget destroyed; otherwise the signals
    // of that teardown would still reach an owner that is being destroyed.
    g_signal_handlers_disconnect_by_data(view_, this);
    g_signal_handlers_disconnect_by_data(view_, &owner_);
    webkit_web_view_stop_loading(view_);
    gtk_widget_destroy(GTK_WIDGET(view_));
    g_object_unref(view_);
  }

  WebKitWebView* view() const { return view_; }
  // The next navigation to the address was allowed already.
  void approve(const std::string& url) { approved_ = url; }
  GCancellable* cancellable() const { return cancellable_; }

  void load(const ui::WebRequest& request) {
    lastRequest_ = request;
    WebKitURIRequest* uriRequest = webkit_uri_request_new(request.url.c_str());
    if (SoupMessageHeaders* headers = webkit_uri_request_get_http_headers(uriRequest)) {
      // Replacing sets a name once; appending would send it twice if the new request already
      // carried it.
      for (const auto& [name, value] : request.headers) soup_message_headers_replace(headers, name.c_str(), value.c_str());
    }
    webkit_web_view_load_request(view_, uriRequest);
    g_object_unref(uriRequest);
  }

  void loadHTML(const std::string& html, const std::string& baseURL) {
    lastRequest_ = ui::WebRequest{baseURL.empty() ? "about:blank" : baseURL, {}};
    webkit_web_view_load_html(view_, html.c_str(), baseURL.empty() ? nullptr : baseURL.c_str());
  }

  // Before the engine has an address, the last request asked for stands in. While the two
  // addresses agree, that request is returned with its headers; once a link or a redirect has led
  // elsewhere, the result is the current address without headers.
  ui::WebRequest request() const {
    const char* uri = webkit_web_view_get_uri(view_);
    if (uri == nullptr || *uri == '\0') return lastRequest_;
    if (lastRequest_.url == uri) return lastRequest_;
    return ui::WebRequest{uri, {}};
  }

 private:
  // The delegate is asked before every navigation of the page or its frames; a new window is
  // not made: its navigation, when allowed, loads in this view.
  static gboolean onDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                 gpointer data) {
    auto* self = static_cast<Engine*>(data);
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
      // Nothing is downloaded: an answer the page cannot show ends its load (as interrupted).
      if (!webkit_response_policy_decision_is_mime_type_supported(WEBKIT_RESPONSE_POLICY_DECISION(decision))) {
        webkit_policy_decision_ignore(decision);
        return TRUE;
      }
      // FALSE leaves the decision to the engine's default handling.
      return FALSE;
    }
    WebKitNavigationAction* action =
        webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const ui::WebRequest request = requestOf(webkit_navigation_action_get_request(action));
    const ui::WebViewNavigationType navigationType = typeOf(webkit_navigation_action_get_navigation_type(action));
    if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && self->approved_) {
      // The navigation the view itself started after asking (a load, a reload, back or forward,
      // a new-window navigation taken in): not asked again.
      const bool approved = *self->approved_ == request.url;
      // The next navigation uses the approval up, whether it matches or not. Left standing, it
      // would let a later visit to the same address pass unasked.
      self->approved_.reset();
      if (approved) {
        webkit_policy_decision_use(decision);
        return TRUE;
      }
    }
    // Kept while the delegate runs: it may let the view go.
    const auto keep = self->owner_.weak_from_this().lock();
    ui::WebViewDelegate* delegate = self->owner_.delegate();
    // Without a delegate the navigation is allowed.
    const bool allowed = delegate == nullptr || delegate->shouldStartLoadWithRequest(self->owner_, request, navigationType);
    if (!allowed) {
      webkit_policy_decision_ignore(decision);
    } else if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
      webkit_policy_decision_ignore(decision);
      // Noted before load(), whose navigation comes back to this handler; without it the delegate
      // would be asked twice about one click.
      self->approved_ = request.url;
      self->load(request);
    } else {
      webkit_policy_decision_use(decision);
    }
    return TRUE;
  }

  // GTK does not clip a child window's drawing to its shape: the page draws only its visible
  // parts (the painted window shows through the rest). GTK restores the context after each
  // handler, so the engine's own drawing runs here and the signal stops. The engine reads the
  // context's clip as the part of the page to draw and, drawing through the GPU, places a clip
  // shorter than the page upside down (a bar over the page's foot would blank as much of its
  // head): a page partly covered is drawn whole into a picture of its own, of which only the
  // visible parts are painted.
  static gboolean onDraw(GtkWidget* widget, cairo_t* cr, gpointer data) {
    const Placement& placement = static_cast<GtkWebView*>(data)->placement();
    // TRUE stops the signal before the engine's own drawing, so a page that is not placed paints
    // nothing.
    if (!placement.shown) return TRUE;
    const int width = gtk_widget_get_allocated_width(widget);
    const int height = gtk_widget_get_allocated_height(widget);
    // True only for a single part that starts at the page's corner and reaches at least its
    // allocated size; then the engine may draw straight into the window's context.
    const bool whole = placement.visibleParts.size() == 1 && placement.visibleParts.front().origin == ui::Point{} &&
                       placement.visibleParts.front().size.width >= width &&
                       placement.visibleParts.front().size.height >= height;
    for (const ui::Rect& part : placement.visibleParts) {
      cairo_rectangle(cr, part.origin.x, part.origin.y, part.size.width, part.size.height);
    }
    cairo_clip(cr);
    if (whole || width <= 0 || height <= 0) {
      // The class's method is called directly, since emitting the signal again would come back to
      // this handler.
      GTK_WIDGET_GET_CLASS(widget)->draw(widget, cr);
      paintTints(cr, placement);
      return TRUE;
    }
    // The picture is made in device pixels: a page of 300 by 200 at a factor of 2 gets 600 by 400.
    // The device scale set on it lets the engine go on drawing in the page's units.
    const int scale = gtk_widget_get_scale_factor(widget);
    cairo_surface_t* picture = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width * scale, height * scale);
    cairo_surface_set_device_scale(picture, scale, scale);
    cairo_t* offscreen = cairo_create(picture);
    GTK_WIDGET_GET_CLASS(widget)->draw(widget, offscreen);
    cairo_destroy(offscreen);
    // The clip made from the visible parts is still set on `cr`, so painting the whole picture
    // changes only those parts.
    cairo_set_source_surface(cr, picture, 0, 0);
    cairo_paint(cr);
    cairo_surface_destroy(picture);
    paintTints(cr, placement);
    return TRUE;
  }

  // The dimming views over the page, painted over it (in the page's own units, as the placement).
  static void paintTints(cairo_t* cr, const Placement& placement) {
    // Painted in list order, so that overlapping tints blend as their layers would. The caller's
    // clip is still in force and keeps them off the parts cut from the page.
    for (const auto& tint : placement.tints) {
      cairo_set_source_rgba(cr, tint.color.red, tint.color.green, tint.color.blue, tint.color.alpha);
      cairo_rectangle(cr, tint.rect.origin.x, tint.rect.origin.y, tint.rect.size.width, tint.rect.size.height);
      cairo_fill(cr);
    }
  }

  // Null means that no view is made for a window the page asks for. New-window navigations seen by
  // onDecidePolicy() do not depend on it, as they are ignored there and loaded into this view.
  static GtkWidget* onCreate(WebKitWebView*, WebKitNavigationAction*, gpointer) { return nullptr; }

  // Seen before the engine scrolls the page, which it still does.
  static gboolean onScroll(GtkWidget*, GdkEventScroll* event, gpointer data) {
    auto* self = static_cast<Engine*>(data);
    // Only the sign is passed on, so a full notch and a slight touchpad move count the same.
    // Purely sideways scrolling leaves this at 0 and is not reported.
    double dy = 0;
    if (event->direction == GDK_SCROLL_UP) {
      dy = -1;
    } else if (event->direction == GDK_SCROLL_DOWN) {
      dy = 1;
    } else if (event->direction == GDK_SCROLL_SMOOTH) {
      double dx = 0;
      gdk_event_get_scroll_deltas(reinterpret_cast<GdkEvent*>(event), &dx, &dy);
    }
    if (dy != 0) {
      const auto keep = self->owner_.weak_from_this().lock();
      self->owner_.wheelMoved(dy > 0);
    }
    return FALSE;
  }

  // A video of the page goes full screen (the engine goes on with it) or leaves it.
  static gboolean onEnterFullscreen(WebKitWebView*, gpointer data) {
    auto* self = static_cast<Engine*>(data);
    const auto keep = self->owner_.weak_from_this().lock();
    self->owner_.videoDidEnterFullscreen();
    return FALSE;
  }
  static gboolean onLeaveFullscreen(WebKitWebView*, gpointer data) {
    auto* self = static_cast<Engine*>(data);
    const auto keep = self->owner_.weak_from_this().lock();
    self->owner_.videoDidExitFullscreen();
    return FALSE;
  }

  static void onLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
    auto* self = static_cast<Engine*>(data);
    const auto keep = self->owner_.weak_from_this().lock();
    ui::WebViewDelegate* delegate = self->owner_.delegate();
    if (event == WEBKIT_LOAD_STARTED) {
      // Cleared for each load; otherwise one failure would hold back the finish report of the
      // loads after it.
      self->failed_ = false;
      // A new page counts as being at its top until a wheel move measures it, so the first turn
      // upwards may already refresh.
      self->owner_.pageAtTop_ = true;
      if (delegate != nullptr) delegate->webViewDidStartLoad(self->owner_);
    } else if (event == WEBKIT_LOAD_FINISHED) {
      // A failed load finishes too; it was reported as a failure.
      if (!self->failed_ && delegate != nullptr) delegate->webViewDidFinishLoad(self->owner_);
    }
  }

  static gboolean onLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error, gpointer data) {
    auto* self = static_cast<Engine*>(data);
    const auto keep = self->owner_.weak_from_this().lock();
    // Set before the delegate hears of the failure, so that the finished event that follows is not
    // reported as a success.
    self->failed_ = true;
    const ui::WebError webError = errorFor(error, uri != nullptr ? uri : "");
    if (ui::WebViewDelegate* delegate = self->owner_.delegate()) delegate->didFailLoadWithError(self->owner_, webError);
    // Handled: the page stays as it was, without the engine's error page.
    return TRUE;
  }

  static void onProgress(WebKitWebView* view, GParamSpec*, gpointer data) {
    auto* self = static_cast<Engine*>(data);
    const auto keep = self->owner_.weak_from_this().lock();
    const double progress = webkit_web_view_get_estimated_load_progress(view);
    if (ui::WebViewDelegate* delegate = self->owner_.delegate()) delegate->webViewDidChangeProgress(self->owner_, progress);
  }

  GtkWebView& owner_;
  WebKitWebView* view_ = nullptr;
  GCancellable* cancellable_ = nullptr;
  ui::WebRequest lastRequest_;
  // The address of one navigation already agreed to, or empty when the next one has to ask. A
  // later approval replaces an earlier one.
  std::optional<std::string> approved_;
  bool failed_ = false;
};

// ---- The view ----

GtkWebView::GtkWebView(const ui::Rect& frame) : ui::WebView(frame), engine_(std::make_unique<Engine>(*this)) {
  GtkWebViewHost::add(this);
}

GtkWebView::~GtkWebView() {
  // Taken off the host first, because widget() reads the engine, which is gone after the next
  // line.
  GtkWebViewHost::remove(this);
  engine_.reset();
}

GtkWidget* GtkWebView::widget() const { return GTK_WIDGET(engine_->view()); }

// The view's own navigations ask the delegate before anything happens (a refusal leaves a load
// under way alone); the engine's policy check for them then goes through without asking again.
bool GtkWebView::mayStart(const ui::WebRequest& request, ui::WebViewNavigationType type) {
  // Holds the view while the delegate decides, as engine_ is still needed after the answer.
  auto keep = weak_from_this().lock();
  if (delegate() != nullptr && !delegate()->shouldStartLoadWithRequest(*this, request, type)) return false;
  // onDecidePolicy() compares the exact text, so this has to be the address the engine will name
  // for the navigation.
  engine_->approve(request.url);
  return true;
}

void GtkWebView::loadRequest(const ui::WebRequest& request) {
  if (mayStart(request, ui::WebViewNavigationType::Other)) engine_->load(request);
}

void GtkWebView::loadHTMLString(const std::string& html, const std::string& baseURL) {
  // With no base address the engine names about:blank for such a page, so that is what gets
  // approved.
  if (mayStart(ui::WebRequest{baseURL.empty() ? "about:blank" : baseURL, {}}, ui::WebViewNavigationType::Other)) {
    engine_->loadHTML(html, baseURL);
  }
}

void GtkWebView::reload() {
  const ui::WebRequest current = request();
  // Empty when nothing has loaded and nothing was asked for; the delegate is then not asked.
  if (current.url.empty()) return;
  if (mayStart(current, ui::WebViewNavigationType::Reload)) webkit_web_view_reload(engine_->view());
}

void GtkWebView::stopLoading() { webkit_web_view_stop_loading(engine_->view()); }

bool GtkWebView::isLoading() const { return webkit_web_view_is_loading(engine_->view()) != FALSE; }

ui::WebRequest GtkWebView::request() const { return engine_->request(); }

double GtkWebView::estimatedProgress() const { return webkit_web_view_get_estimated_load_progress(engine_->view()); }

bool GtkWebView::canGoBack() const { return webkit_web_view_can_go_back(engine_->view()) != FALSE; }

bool GtkWebView::canGoForward() const { return webkit_web_view_can_go_forward(engine_->view()) != FALSE; }

void GtkWebView::goBack() {
  // The target is read from the history first, so that the delegate can judge its address before
  // the page moves. Null means there is no earlier page, and the call does nothing.
  WebKitBackForwardListItem* item = webkit_back_forward_list_get_back_item(webkit_web_view_get_back_forward_list(engine_->view()));
  if (item == nullptr) return;
  if (mayStart(ui::WebRequest{webkit_back_forward_list_item_get_uri(item), {}}, ui::WebViewNavigationType::BackForward)) {
    webkit_web_view_go_back(engine_->view());
  }
}

void GtkWebView::goForward() {
  WebKitBackForwardListItem* item =
      webkit_back_forward_list_get_forward_item(webkit_web_view_get_back_forward_list(engine_->view()));
  if (item == nullptr) return;
  if (mayStart(ui::WebRequest{webkit_back_forward_list_item_get_uri(item), {}}, ui::WebViewNavigationType::BackForward)) {
    webkit_web_view_go_forward(engine_->view());
  }
}

// ---- Scripts ----

namespace {

// Travels with a running script and belongs to scriptFinished(). The reference is weak so that a
// pending script does not keep its view alive.
struct ScriptCall {
  std::weak_ptr<ui::View> view;
  ui::WebView::ScriptCompletion completion;
};

// Ends in one of three ways: with the view gone or the call cancelled, the completion is not
// called at all; a failed script gives an empty text and an error; otherwise the value is given as
// text, without an error.
void scriptFinished(GObject* source, GAsyncResult* result, gpointer data) {
  // Ownership is taken at once, so each return below frees the call.
  std::unique_ptr<ScriptCall> call(static_cast<ScriptCall*>(data));
  GError* error = nullptr;
  JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &error);
  // Held to the end of the function, so the view is still there while the completion runs.
  auto view = call->view.lock();
  if (view == nullptr || (error != nullptr && g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED))) {
    if (error != nullptr) g_error_free(error);
    if (value != nullptr) g_object_unref(value);
    return;
  }
  if (value == nullptr) {
    const char* uri = webkit_web_view_get_uri(WEBKIT_WEB_VIEW(source));
    const ui::WebError failure{ui::WebError::kScriptFailed, error != nullptr ? error->message : "",
                               uri != nullptr ? uri : ""};
    if (error != nullptr) g_error_free(error);
    if (call->completion) call->completion({}, &failure);
    return;
  }
  std::string text;
  // Undefined and null give an empty text instead of those words; the number 3 gives "3" and false
  // gives "false".
  if (!jsc_value_is_undefined(value) && !jsc_value_is_null(value)) {
    gchar* chars = jsc_value_to_string(value);
    if (chars != nullptr) text = chars;
    g_free(chars);
  }
  g_object_unref(value);
  if (call->completion) call->completion(text, nullptr);
}

// Ends the wait of the two synchronous calls. It removes its own source, so the waiting side
// removes the source only while the flag is still false.
gboolean scriptWaitOver(gpointer data) {
  *static_cast<bool*>(data) = true;
  return G_SOURCE_REMOVE;
}

// No value means the engine has not answered yet; an empty string means it answered without a
// picture. snapshot() returns null for both, but only the second ends its wait early.
struct SnapshotCall {
  std::optional<std::string> png;
};

// Cairo hands the PNG over in pieces; `closure` is the string that collects them.
cairo_status_t snapshotAppend(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

void snapshotFinished(GObject* source, GAsyncResult* result, gpointer data) {
  auto* call = static_cast<SnapshotCall*>(data);
  GError* error = nullptr;
  cairo_surface_t* surface = webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(source), result, &error);
  std::string png;
  if (surface != nullptr) {
    cairo_surface_write_to_png_stream(surface, snapshotAppend, &png);
    cairo_surface_destroy(surface);
  }
  if (error != nullptr) g_error_free(error);
  // Set after an error as well, with an empty string, because the waiting loop looks only for a
  // value.
  call->png = std::move(png);
}

}  // namespace

std::shared_ptr<ui::Image> GtkWebView::snapshot() {
  // The wait below runs other work of the main loop, which could let the view go; this reference
  // keeps it until the return.
  auto self = shared_from_this();
  auto call = std::make_shared<SnapshotCall>();
  // The call outlives a wait that gives up: it is freed once the engine has answered.
  auto* held = new std::shared_ptr<SnapshotCall>(call);
  webkit_web_view_get_snapshot(
      engine_->view(), WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_NONE, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        // Frees the pointer made for the engine, and the call with it if the waiting side has
        // already left.
        std::unique_ptr<std::shared_ptr<SnapshotCall>> owner(static_cast<std::shared_ptr<SnapshotCall>*>(data));
        snapshotFinished(source, result, owner->get());
      },
      held);
  bool over = false;
  const guint timeout = g_timeout_add(kScriptWaitMilliseconds, scriptWaitOver, &over);
  while (!call->png.has_value() && !over) g_main_context_iteration(nullptr, TRUE);
  // A time-out that fired has removed itself. One still pending must go now, because it points at
  // a local variable.
  if (!over) g_source_remove(timeout);
  if (!call->png || call->png->empty()) return nullptr;
  // The engine draws in device pixels: as many per point as the page's rectangle shows.
  const double scale = bounds().width() > 0 && placement_.rect.width() > 0 ? placement_.rect.width() / bounds().width() : 1;
  // A page placed 750 units wide for bounds of 375 points gives an image of scale 2; before there
  // is a placement the scale is 1.
  return ui::Image::fromBytes(*call->png, scale);
}

void GtkWebView::evaluateJavaScript(const std::string& script, ScriptCompletion completion) {
  // Released to the engine, which answers after a cancellation too, so scriptFinished() gets to
  // free it in each case.
  auto* call = new ScriptCall{weak_from_this(), std::move(completion)};
  // The length is given, so the text is not measured by its end mark. The two nulls choose the
  // page's own script world and name no source for the script.
  webkit_web_view_evaluate_javascript(engine_->view(), script.c_str(), static_cast<gssize>(script.size()), nullptr,
                                      nullptr, engine_->cancellable(), scriptFinished, call);
}

std::string GtkWebView::stringByEvaluatingJavaScriptFromString(const std::string& script) {
  // Timers, input and delegate calls may run before this returns, so a caller must expect its own
  // state to have changed. The reference keeps the view through that.
  auto self = shared_from_this();
  // Shared with the completion, which may still run after the wait was given up.
  auto state = std::make_shared<std::optional<std::string>>();
  // A failed script passes an empty text as well, so the wait ends at once and the caller sees the
  // same as for a null value.
  evaluateJavaScript(script, [state](const std::string& result, const ui::WebError*) { *state = result; });
  bool over = false;
  const guint timeout = g_timeout_add(kScriptWaitMilliseconds, scriptWaitOver, &over);
  while (!state->has_value() && !over) g_main_context_iteration(nullptr, TRUE);
  if (!over) g_source_remove(timeout);
  return state->value_or(std::string());
}

// ---- The pull controls ----

void GtkWebView::wheelMoved(bool down) {
  // Without a control to act on, no script is run for the wheel event.
  if (!hasPullControls()) return;
  // Taken before the page is measured again: the refresh needs the page to have been at its top
  // already. A turn that brings it from 30 pixels down to the top only records that; the next turn
  // upwards refreshes.
  const bool wasAtTop = pageAtTop_;
  std::weak_ptr<ui::View> weak = weak_from_this();
  // The answer holds "top ", "bottom", both or neither; a page shorter than the view gives both.
  // Two pixels of slack let a position just short of the end count: with a height of 1000 and a
  // window of 600, 398 + 600 reaches 998 and is the bottom.
  evaluateJavaScript(
      "(function(){var e=document.scrollingElement||document.documentElement;"
      "return (e.scrollTop<=0?'top ':'')+(e.scrollTop+window.innerHeight>=e.scrollHeight-2?'bottom':'');})()",
      [weak, down, wasAtTop](const std::string& edges, const ui::WebError* error) {
        auto view = std::static_pointer_cast<GtkWebView>(weak.lock());
        // After a failed script the edge state stays as it was last measured.
        if (!view || error != nullptr) return;
        const bool top = edges.find("top") != std::string::npos;
        const bool bottom = edges.find("bottom") != std::string::npos;
        view->pageAtTop_ = top;
        if (down && bottom) {
          view->pullAtEdge(false);
        } else if (!down && top && wasAtTop &&
                   (view->lastRefreshAt_ < 0 || base::now() - view->lastRefreshAt_ >= kRefreshPause)) {
          // One long turn sends many events; the time noted here spaces the refreshes by at least
          // kRefreshPause. A negative time stands for no refresh yet.
          view->lastRefreshAt_ = base::now();
          view->pullAtEdge(true);
        }
      });
}

// The direct subviews are searched anew at each call, so controls may come and go without being
// registered here.
bool GtkWebView::hasPullControls() const {
  for (const auto& subview : scrollView()->subviews()) {
    if (dynamic_cast<ui::RefreshHeaderView*>(subview.get()) || dynamic_cast<ui::LoadMoreFooterView*>(subview.get())) {
      return true;
    }
  }
  return false;
}

void GtkWebView::pullAtEdge(bool top) {
  // A copy of the list, since starting a control may run code that adds or removes subviews during
  // the loop.
  const auto subviews = scrollView()->subviews();
  for (const auto& subview : subviews) {
    if (top) {
      if (auto* header = dynamic_cast<ui::RefreshHeaderView*>(subview.get())) {
        header->beginRefreshing();
        return;
      }
    } else if (auto* footer = dynamic_cast<ui::LoadMoreFooterView*>(subview.get())) {
      // Only from its normal state: not while it loads, nor once there is nothing more.
      footer->beginLoading();
      return;
    }
  }
}

// ---- Placing ----

void GtkWebView::layoutSubviews() {
  ui::WebView::layoutSubviews();
  // The page is a GTK widget outside the layer tree, so it does not follow a new layout by itself.
  GtkWebViewHost::requestPlacement();
}

void GtkWebView::didMoveToSuperview() {
  ui::WebView::didMoveToSuperview();
  // Also needed on leaving a superview: place() then finds no window above the view and hides the
  // page.
  GtkWebViewHost::requestPlacement();
}

// Works the placement out anew, then compares it with the last one so that GTK is not asked to
// move, resize or reshape an unchanged page. Units change on the way: `rect` and `clip` are screen
// points, next.rect is in GTK units of the page layer, and the visible parts and tints are
// measured from the page's own corner.
void GtkWebView::place() {
  GtkWidget* page = widget();
  GtkWidget* pages = GtkWebViewHost::pageLayer();
  Placement next;

  // The chain from the window down to this view: every one visible, the transforms as shown.
  std::vector<const ui::Layer*> chain;
  // Each ancestor goes to the front, so the outermost layer comes first and the transforms combine
  // from the outside in.
  for (const ui::Layer* l = layer().get(); l != nullptr; l = l->superlayer()) chain.insert(chain.begin(), l);
  ui::Window* window = this->window();
  // The view shows only if its topmost layer is that of its window; a detached branch ends
  // somewhere else.
  bool visible = pages != nullptr && window != nullptr && chain.front() == window->layer().get();
  ui::AffineTransform toScreen;
  std::optional<ui::Rect> clip;
  ui::Rect rect;
  for (const ui::Layer* l : chain) {
    if (!visible) break;
    std::shared_ptr<ui::Layer> keep;
    const ui::Layer& state = shown(*l, keep);
    if (isInvisible(state)) visible = false;
    toScreen = state.transformToSuperlayer().concat(toScreen);
    rect = toScreen.apply(state.bounds());
    // The page's own layer is left out, as its bounds are the rectangle being clipped.
    if (l != chain.back() && state.masksToBounds()) clip = clipped(clip, rect);
  }

  const double scale = GtkWebViewHost::scale();
  cairo_region_t* region = nullptr;
  if (visible && !rect.isEmpty()) {
    // GTK places and sizes widgets in whole units: x 10.3 at scale 1.5 is 15.45 and becomes 15.
    next.rect = ui::Rect::make(std::round(rect.origin.x * scale), std::round(rect.origin.y * scale),
                               std::round(rect.size.width * scale), std::round(rect.size.height * scale));
    const cairo_rectangle_int_t whole{static_cast<int>(next.rect.origin.x), static_cast<int>(next.rect.origin.y),
                                      static_cast<int>(next.rect.size.width), static_cast<int>(next.rect.size.height)};
    region = cairo_region_create_rectangle(&whole);
    if (clip) {
      const cairo_rectangle_int_t inside = outward(*clip, scale);
      cairo_region_intersect_rectangle(region, &inside);
    }
    OcclusionWalk walk;
    walk.page = layer().get();
    // Only the part left by the clip has to be covered, so a dimming layer over just the visible
    // area of a scrolled page still counts as a tint.
    walk.pageRect = clip ? clip->intersection(rect) : rect;
    // One walk goes through the windows in list order, so once the page is passed, the windows
    // after its own count as lying above it.
    for (ui::Window* w : ui::Window::windows()) {
      if (!w->isHidden()) walk.visit(*w->layer(), ui::AffineTransform{}, std::nullopt);
    }
    for (const ui::Rect& above : walk.above) {
      const cairo_rectangle_int_t cut = outward(above, scale);
      cairo_region_subtract_rectangle(region, &cut);
    }
    // From the page layer's coordinates to the page's own, in which the widget's shape and its
    // drawing are measured.
    cairo_region_translate(region, -whole.x, -whole.y);
    for (const auto& [over, fill] : walk.tints) {
      // A tint over the whole screen starts above the page's corner: with the page at y 128 it
      // begins at -128, and the intersection below cuts it back to the page.
      const ui::Rect inPage = ui::Rect::make(over.origin.x * scale - whole.x, over.origin.y * scale - whole.y,
                                             over.size.width * scale, over.size.height * scale);
      next.tints.push_back({inPage.intersection(ui::Rect::make(0, 0, whole.width, whole.height)), fill});
    }
    const int count = cairo_region_num_rectangles(region);
    for (int i = 0; i < count; ++i) {
      cairo_rectangle_int_t part;
      cairo_region_get_rectangle(region, i, &part);
      next.visibleParts.push_back(ui::Rect::make(part.x, part.y, part.width, part.height));
    }
    // A page wholly covered or clipped away has no parts left and is hidden.
    next.shown = count > 0;
  }

  if (next.shown) {
    if (gtk_widget_get_parent(page) != pages) {
      // A widget has one parent at a time, so it leaves the old one first; the engine's reference
      // keeps it alive in between.
      if (GtkWidget* parent = gtk_widget_get_parent(page)) gtk_container_remove(GTK_CONTAINER(parent), page);
      gtk_fixed_put(GTK_FIXED(pages), page, static_cast<int>(next.rect.origin.x), static_cast<int>(next.rect.origin.y));
    } else if (next.rect.origin != placement_.rect.origin || !placement_.shown) {
      gtk_fixed_move(GTK_FIXED(pages), page, static_cast<int>(next.rect.origin.x), static_cast<int>(next.rect.origin.y));
    }
    if (next.rect.size != placement_.rect.size || !placement_.shown) {
      gtk_widget_set_size_request(page, static_cast<int>(next.rect.size.width), static_cast<int>(next.rect.size.height));
    }
    // For a change of tints alone; when the parts change, the branch below queues the drawing.
    if (next.tints != placement_.tints && next.visibleParts == placement_.visibleParts && placement_.shown) {
      gtk_widget_queue_draw(page);
    }
    if (next.visibleParts != placement_.visibleParts || !placement_.shown) {
      const bool whole = next.visibleParts.size() == 1 && next.visibleParts.front().origin == ui::Point{} &&
                         next.visibleParts.front().size == next.rect.size;
      // A null region takes the shape off again for an uncovered page. The input shape follows the
      // same parts, so a press on a covered part goes to the window behind the page.
      gtk_widget_shape_combine_region(page, whole ? nullptr : region);
      gtk_widget_input_shape_combine_region(page, whole ? nullptr : region);
      gtk_widget_queue_draw(page);
    }
    gtk_widget_show(page);
  } else {
    // It stays in its container, so showing it again needs no new insertion.
    gtk_widget_hide(page);
  }
  if (region != nullptr) cairo_region_destroy(region);
  // Stored last, because the comparisons above need the old values; the drawing queued there runs
  // later and reads the new ones.
  placement_ = std::move(next);
}

}  // namespace desktop
