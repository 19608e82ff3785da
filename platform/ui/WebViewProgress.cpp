#include "ui/WebViewProgress.h"

namespace ui {

bool WebViewProgress::shouldStartLoadWithRequest(WebView& webView, const WebRequest& request,
                                                 WebViewNavigationType navigationType) {
  return proxy_ == nullptr || proxy_->shouldStartLoadWithRequest(webView, request, navigationType);
}

void WebViewProgress::webViewDidStartLoad(WebView& webView) {
  report(0);
  if (proxy_ != nullptr) proxy_->webViewDidStartLoad(webView);
}

void WebViewProgress::webViewDidFinishLoad(WebView& webView) {
  if (proxy_ != nullptr) proxy_->webViewDidFinishLoad(webView);
  loadEnded(webView);
}

void WebViewProgress::didFailLoadWithError(WebView& webView, const WebError& error) {
  if (proxy_ != nullptr) proxy_->didFailLoadWithError(webView, error);
  loadEnded(webView);
}

void WebViewProgress::webViewDidChangeProgress(WebView& webView, double progress) {
  if (proxy_ != nullptr) proxy_->webViewDidChangeProgress(webView, progress);
  // Only rising estimates of a load under way; the end is reported by loadEnded.
  if (webView.isLoading() && progress > progress_ && progress < 1) report(progress);
}

void WebViewProgress::loadEnded(WebView& webView) {
  // A load replaced by a newer one fails while the view is already busy again: not an end.
  if (!webView.isLoading()) report(1);
}

void WebViewProgress::report(double fraction) {
  progress_ = fraction;
  if (progressDelegate_ != nullptr) progressDelegate_->webViewProgressUpdateProgress(*this, fraction);
  if (progressBlock_) {
    auto block = progressBlock_;
    block(fraction);
  }
}

}  // namespace ui
