#pragma once
// Follows the loads of a web view as its delegate, hands every delegate call on to another
// delegate, and reports the load's progress as a fraction: 0 when a load starts, the engine's
// rising estimates, 1 when nothing is loading any more.

#include <functional>

#include "ui/DelegatePtr.h"
#include "ui/WebView.h"

namespace ui {

class WebViewProgress;

class WebViewProgressDelegate : public virtual DelegateTarget {
 public:
  virtual ~WebViewProgressDelegate() = default;
  virtual void webViewProgressUpdateProgress(WebViewProgress& progress, double fraction) {}
};

class WebViewProgress : public WebViewDelegate {
 public:
  // The delegate that hears the web view's calls through this tracker (non-owning).
  WebViewDelegate* webViewProxyDelegate() const { return proxy_.get(); }
  void setWebViewProxyDelegate(WebViewDelegate* delegate) { proxy_ = delegate; }
  WebViewProgressDelegate* progressDelegate() const { return progressDelegate_.get(); }
  void setProgressDelegate(WebViewProgressDelegate* delegate) { progressDelegate_ = delegate; }
  // Runs on each report, after the progress delegate.
  const std::function<void(double)>& progressBlock() const { return progressBlock_; }
  void setProgressBlock(std::function<void(double)> block) { progressBlock_ = std::move(block); }

  // The last fraction reported.
  double progress() const { return progress_; }
  // Reports 0 again.
  void reset() { report(0); }

  bool shouldStartLoadWithRequest(WebView& webView, const WebRequest& request,
                                  WebViewNavigationType navigationType) override;
  void webViewDidStartLoad(WebView& webView) override;
  void webViewDidFinishLoad(WebView& webView) override;
  void didFailLoadWithError(WebView& webView, const WebError& error) override;
  void webViewDidChangeProgress(WebView& webView, double progress) override;

 private:
  void report(double fraction);
  void loadEnded(WebView& webView);

  DelegatePtr<WebViewDelegate> proxy_;
  DelegatePtr<WebViewProgressDelegate> progressDelegate_;
  std::function<void(double)> progressBlock_;
  double progress_ = 0;
};

}  // namespace ui
