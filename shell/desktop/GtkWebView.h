#pragma once
// The web view of the desktop program: a WebKitGTK page laid over the painted window where its
// view is. The page widgets live in a pass-through layer above the window's painted area (see
// GtkWebViewHost); before every frame the window paints, each page is moved and sized to its
// view's place on screen (as shown, animations included), hidden with its view, its window or
// any ancestor, and cut away where views painted above it (alerts, toasts, menus) cover it, so
// that those show, and take touches, through the hole. A view that only dims the whole page (a
// sheet's or an alert's translucent ground) is laid over the page as a tint instead. The view's
// own painted layer (its background) is what shows where the page is cut or hidden.
//
// Navigations ask the delegate first, with the full address and the kind of navigation; a
// refusal drops the navigation. A view made after GtkFrameConfinement::confineTo keeps the frames
// of the application server's pages to the server's origin. Load start, finish and failure follow the engine's main-frame
// load; a stopped or superseded load, or one the engine interrupted, fails with
// WebError::kCancelled. The page is zoomed so that one CSS pixel is one point.

#include <memory>
#include <string>
#include <vector>

#include "ui/Color.h"
#include "ui/Geometry.h"
#include "ui/WebView.h"

typedef struct _GtkWidget GtkWidget;

namespace desktop {

class GtkWebView : public ui::WebView {
 public:
  // Where the page is, in the host's units (points times the host's scale).
  struct Placement {
    bool shown = false;
    // The page's full rectangle (the page lays out at this size even where it is cut).
    ui::Rect rect;
    // The parts left visible, in the page's own coordinates (empty when hidden; the whole page
    // when nothing covers it).
    std::vector<ui::Rect> visibleParts;
    // Colours laid over the page where dimming views cover all of it (a sheet's or an alert's
    // dimmed ground), in the page's own coordinates.
    struct Tint {
      ui::Rect rect;
      ui::Color color;
      bool operator==(const Tint&) const = default;
    };
    std::vector<Tint> tints;
  };

  // Needs an installed host (GtkWebViewHost::install), which makes ui::WebView::create() give
  // these; GTK must be initialised.
  explicit GtkWebView(const ui::Rect& frame);
  ~GtkWebView() override;

  // The WebKitWebView.
  GtkWidget* widget() const;
  const Placement& placement() const { return placement_; }
  // Recomputes the placement from the view tree and applies it to the widget.
  void place();

  // ---- ui::WebView ----
  void loadRequest(const ui::WebRequest& request) override;
  using ui::WebView::loadRequest;
  void loadHTMLString(const std::string& html, const std::string& baseURL) override;
  // The engine's picture of the visible page (waiting as stringByEvaluatingJavaScriptFromString does).
  std::shared_ptr<ui::Image> snapshot() override;
  void reload() override;
  void stopLoading() override;
  bool isLoading() const override;
  ui::WebRequest request() const override;
  double estimatedProgress() const override;
  bool canGoBack() const override;
  bool canGoForward() const override;
  void goBack() override;
  void goForward() override;
  // The engine runs scripts asynchronously: this waits for the answer (at most
  // kScriptWaitMilliseconds of real time; empty after that) while GLib's main context dispatches
  // the engine's messages, which may run other ready GLib sources too. Prefer
  // evaluateJavaScript.
  std::string stringByEvaluatingJavaScriptFromString(const std::string& script) override;
  void evaluateJavaScript(const std::string& script, ScriptCompletion completion) override;

  static constexpr int kScriptWaitMilliseconds = 3000;
  // Seconds after a refresh by the wheel before the wheel at the page's top refreshes it again.
  static constexpr double kRefreshPause = 1;

  // The WebKit side (signals, policy, loads, drawing clip).
  class Engine;

 protected:
  void layoutSubviews() override;
  void didMoveToSuperview() override;

 private:
  bool mayStart(const ui::WebRequest& request, ui::WebViewNavigationType type);
  // The page scrolls itself under the wheel, so the pull controls on the view's scroll view (a
  // refresh header above its content, a load-more footer below it) never see it move: a notch
  // down that leaves the page at its end makes the footer load, and a notch up while the page
  // already stood at its top makes the header refresh, as pulling the list does on a phone.
  void wheelMoved(bool down);
  bool hasPullControls() const;
  void pullAtEdge(bool top);

  std::unique_ptr<Engine> engine_;
  Placement placement_;
  // Where the page stood after the last notch (a new page starts at its top).
  bool pageAtTop_ = true;
  // When the wheel last refreshed the page: a burst of notches at the top refreshes it once.
  double lastRefreshAt_ = -1;
};

}  // namespace desktop
