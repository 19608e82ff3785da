/*
 * Reads the page's window size and scroll position by evaluating one script expression per number
 * and parsing the text it returns.
 */
#include "web/WebViewQueries.h"

#include <string>

#include "ui/WebView.h"

namespace {

// The whole number a script result starts with (0 when it starts with none).
double webViewQueriesNumber(ui::WebView& webView, const std::string& script) {
  const std::string text = webView.stringByEvaluatingJavaScriptFromString(script);
  try {
    // stoll stops at the first character that is no digit, so "12.75" gives 12; it throws for
    // "undefined" or an overflowing number, and both then read 0.
    return static_cast<double>(std::stoll(text));
  } catch (...) {
    return 0;
  }
}

}  // namespace

namespace WebViewQueries {

ui::Size windowSize(ui::WebView& webView) {
  const double width = webViewQueriesNumber(webView, "window.innerWidth");
  const double height = webViewQueriesNumber(webView, "window.innerHeight");
  return {width, height};
}

ui::Point scrollOffset(ui::WebView& webView) {
  const double x = webViewQueriesNumber(webView, "window.pageXOffset");
  const double y = webViewQueriesNumber(webView, "window.pageYOffset");
  return {x, y};
}

}  // namespace WebViewQueries
