#pragma once
// Two questions any web view can answer from its page through script: the size of the page's
// window and how far the page is scrolled, both in the page's own (CSS pixel) coordinates.

#include "ui/Geometry.h"

namespace ui {
class WebView;
}

namespace WebViewQueries {

// (window.innerWidth, window.innerHeight); a result that is no number reads 0.
ui::Size windowSize(ui::WebView& webView);
// (window.pageXOffset, window.pageYOffset); a result that is no number reads 0.
ui::Point scrollOffset(ui::WebView& webView);

}  // namespace WebViewQueries
