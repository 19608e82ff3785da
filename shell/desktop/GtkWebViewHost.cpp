/*
 * Keeps one process-wide record of the overlay, the page layer, the frame clock and the registered
 * pages, and has the pages placed before the window paints. Installing builds the widgets and sets
 * the web view factory; realizing the overlay then supplies the clock, whose before-paint signal
 * runs the placing. Uninstalling or destroying the overlay stops the clock and empties the layer,
 * but leaves the list of views alone, since views leave it only through remove.
 */
#include "desktop/GtkWebViewHost.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "desktop/GtkWebView.h"
#include "ui/URLCache.h"
#include "ui/WebView.h"

namespace desktop {

namespace {

// The overlay, layer and clock pointers each hold a reference of their own; the views are plain
// pointers, so a view must be removed before it dies.
struct Host {
  GtkWidget* overlay = nullptr;
  GtkWidget* pages = nullptr;
  double scale = 1;
  GdkFrameClock* clock = nullptr;
  gulong beforePaint = 0;
  std::vector<GtkWebView*> views;
};

Host& host() {
  static Host h;
  return h;
}

void onBeforePaint(GdkFrameClock*, gpointer) { GtkWebViewHost::placeAll(); }


// Moves the before-paint handler to another clock, or just drops it for nullptr. The early return
// keeps a clock from being connected twice, which would place the pages twice a frame.
void watchClock(GdkFrameClock* clock) {
  Host& h = host();
  if (h.clock == clock) return;
  if (h.clock != nullptr) {
    g_signal_handler_disconnect(h.clock, h.beforePaint);
    g_object_unref(h.clock);
  }
  h.clock = clock;
  h.beforePaint = 0;
  if (clock != nullptr) {
    g_object_ref(clock);
    h.beforePaint = g_signal_connect(clock, "before-paint", G_CALLBACK(onBeforePaint), nullptr);
  }
}

// A widget has its window's frame clock only once realized, so the clock is fetched here and not
// in install.
void onRealize(GtkWidget* widget, gpointer) { watchClock(gtk_widget_get_frame_clock(widget)); }

void onUnrealize(GtkWidget*, gpointer) { watchClock(nullptr); }

// Takes the pages out of the layer, so that they outlive it (their views still use them).
void releasePages() {
  Host& h = host();
  for (GtkWebView* view : h.views) {
    // GTK removes a widget only from its actual parent, so a page outside the layer is skipped.
    if (gtk_widget_get_parent(view->widget()) == h.pages) gtk_container_remove(GTK_CONTAINER(h.pages), view->widget());
  }
}

void onOverlayDestroyed(GtkWidget* widget, gpointer) {
  Host& h = host();
  if (h.overlay != widget) return;
  ui::WebView::setFactory({});
  // Handlers of "destroy" run before the container destroys its children, so the pages can still
  // be taken out here.
  releasePages();
  watchClock(nullptr);
  g_object_unref(h.pages);
  g_object_unref(h.overlay);
  h.pages = nullptr;
  h.overlay = nullptr;
}

}  // namespace

GtkWidget* GtkWebViewHost::install(GtkWidget* paintedArea, double scale) {
  uninstall();
  Host& h = host();
  h.scale = scale;
  h.overlay = gtk_overlay_new();
  // Turns the floating reference into an owned one, given back on uninstall or destruction.
  g_object_ref_sink(h.overlay);
  gtk_container_add(GTK_CONTAINER(h.overlay), paintedArea);
  h.pages = gtk_fixed_new();
  g_object_ref_sink(h.pages);
  gtk_widget_set_halign(h.pages, GTK_ALIGN_FILL);
  gtk_widget_set_valign(h.pages, GTK_ALIGN_FILL);
  gtk_overlay_add_overlay(GTK_OVERLAY(h.overlay), h.pages);
  // The layer itself takes no input: the painted area gets it wherever no page shows.
  gtk_overlay_set_overlay_pass_through(GTK_OVERLAY(h.overlay), h.pages, TRUE);
  gtk_widget_show(paintedArea);
  gtk_widget_show(h.pages);
  g_signal_connect(h.overlay, "realize", G_CALLBACK(onRealize), nullptr);
  g_signal_connect(h.overlay, "unrealize", G_CALLBACK(onUnrealize), nullptr);
  g_signal_connect(h.overlay, "destroy", G_CALLBACK(onOverlayDestroyed), nullptr);
  ui::WebView::setFactory([](const ui::Rect& frame) -> std::shared_ptr<ui::WebView> {
    return std::make_shared<GtkWebView>(frame);
  });
  ui::URLCache::sharedURLCache().setClearer([] { webkit_web_context_clear_cache(webkit_web_context_get_default()); });
  return h.overlay;
}

void GtkWebViewHost::uninstall() {
  Host& h = host();
  if (h.overlay == nullptr) return;
  ui::WebView::setFactory({});
  ui::URLCache::sharedURLCache().setClearer({});
  // The overlay may live on in its container, and a later realize would start the clock again.
  // Handlers are matched by function and data, so the nullptr must be the one given in install.
  g_signal_handlers_disconnect_by_func(h.overlay, reinterpret_cast<gpointer>(onRealize), nullptr);
  g_signal_handlers_disconnect_by_func(h.overlay, reinterpret_cast<gpointer>(onUnrealize), nullptr);
  g_signal_handlers_disconnect_by_func(h.overlay, reinterpret_cast<gpointer>(onOverlayDestroyed), nullptr);
  watchClock(nullptr);
  releasePages();
  g_object_unref(h.pages);
  g_object_unref(h.overlay);
  h.pages = nullptr;
  h.overlay = nullptr;
}

bool GtkWebViewHost::isInstalled() { return host().overlay != nullptr; }

double GtkWebViewHost::scale() { return host().scale; }

GtkWidget* GtkWebViewHost::pageLayer() { return host().pages; }

void GtkWebViewHost::placeAll() {
  // A page placed may not remove another, but copy anyway: placing runs no app code.
  const std::vector<GtkWebView*> views = host().views;
  for (GtkWebView* view : views) view->place();
}

void GtkWebViewHost::requestPlacement() {
  // Before realization there is no clock and the request is dropped.
  if (host().clock != nullptr) gdk_frame_clock_request_phase(host().clock, GDK_FRAME_CLOCK_PHASE_UPDATE);
}

void GtkWebViewHost::add(GtkWebView* view) { host().views.push_back(view); }

void GtkWebViewHost::remove(GtkWebView* view) {
  auto& views = host().views;
  views.erase(std::remove(views.begin(), views.end(), view), views.end());
}

}  // namespace desktop
