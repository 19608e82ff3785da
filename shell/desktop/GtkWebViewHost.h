#pragma once
// The layer the desktop window's web pages go in, and their placing: an overlay whose lower
// child is the window's painted area and whose upper child, a pass-through layer, holds the
// pages (input reaches a page where it shows and the painted area everywhere else). One per
// process. Installing it makes ui::WebView::create() give WebKitGTK views (desktop::GtkWebView).

typedef struct _GtkWidget GtkWidget;

namespace desktop {

class GtkWebView;

class GtkWebViewHost {
 public:
  // Wraps the window's painted area (a widget not yet in a container) in the overlay, at
  // `scale` widget units per point, and installs the factory of ui::WebView. Returns the
  // overlay, to put where the painted area would have gone.
  static GtkWidget* install(GtkWidget* paintedArea, double scale);
  // Removes the factory (web views made later are scripted ones) and lets go of the overlay
  // (its container keeps it); pages made before leave the layer and show nowhere, but keep
  // working. Also happens when the overlay is destroyed (the window closed).
  static void uninstall();
  static bool isInstalled();
  static double scale();
  // The layer holding the pages (a GtkFixed), or nullptr.
  static GtkWidget* pageLayer();

  // Places every page over its view now. Runs by itself before each frame of the host's window
  // (so a repaint of the window also moves the pages).
  static void placeAll();
  // Asks the window for a frame, which places every page, without repainting anything.
  static void requestPlacement();

  // The live pages (GtkWebView registers itself).
  static void add(GtkWebView* view);
  static void remove(GtkWebView* view);
};

}  // namespace desktop
