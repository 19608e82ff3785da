#pragma once
// A view that shows a web page: loads an address or HTML text, asks its delegate before each
// navigation, reports the start, end or failure of each load, runs scripts in the page and keeps
// a back / forward history. Abstract: create() makes the engine the process installed (the
// desktop program installs a real one; otherwise pages come from a ScriptedWebView).

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "ui/DelegatePtr.h"
#include "ui/View.h"

namespace ui {

class Image;
class ScrollView;
class WebView;

enum class WebViewNavigationType { LinkClicked, FormSubmitted, BackForward, Reload, FormResubmitted, Other };

// What a navigation asks for: an address and the header fields sent with it.
struct WebRequest {
  std::string url;
  std::map<std::string, std::string> headers;
  bool operator==(const WebRequest&) const = default;
};

// Why a load failed: a code of the URL loading system and a text for people.
struct WebError {
  // The load was stopped, or a newer one replaced it.
  static constexpr int64_t kCancelled = -999;
  static constexpr int64_t kUnknown = -1;
  static constexpr int64_t kTimedOut = -1001;
  static constexpr int64_t kUnsupportedURL = -1002;
  static constexpr int64_t kCannotFindHost = -1003;
  static constexpr int64_t kCannotConnectToHost = -1004;
  static constexpr int64_t kNotConnectedToInternet = -1009;
  static constexpr int64_t kServerCertificateUntrusted = -1202;
  // A script run in the page threw, or could not run.
  static constexpr int64_t kScriptFailed = 4;

  int64_t code = 0;
  std::string description;
  std::string url;
  bool operator==(const WebError&) const = default;
};

class WebViewDelegate : public virtual DelegateTarget {
 public:
  virtual ~WebViewDelegate() = default;
  // Asked before every navigation (loads, links, forms, back / forward, reloads); false cancels it
  // before anything starts.
  virtual bool shouldStartLoadWithRequest(WebView& webView, const WebRequest& request,
                                          WebViewNavigationType navigationType) {
    return true;
  }
  virtual void webViewDidStartLoad(WebView& webView) {}
  virtual void webViewDidFinishLoad(WebView& webView) {}
  // Also with WebError::kCancelled when a load is stopped or replaced by a newer one.
  virtual void didFailLoadWithError(WebView& webView, const WebError& error) {}
  // The engine's estimate of the current load, 0 ... 1, whenever it changes.
  virtual void webViewDidChangeProgress(WebView& webView, double progress) {}
};

class WebView : public View {
 public:
  using Factory = std::function<std::shared_ptr<WebView>(const Rect& frame)>;

  // A web view of the installed engine.
  static std::shared_ptr<WebView> create(const Rect& frame);
  // Replaces the engine (an empty factory goes back to scripted pages). Main thread.
  static void setFactory(Factory factory);

  ~WebView() override;

  WebViewDelegate* delegate() const { return delegate_.get(); }
  void setDelegate(WebViewDelegate* delegate) { delegate_ = delegate; }

  // ---- Loading ----
  virtual void loadRequest(const WebRequest& request) = 0;
  void loadRequest(std::string url, std::map<std::string, std::string> headers = {}) {
    loadRequest(WebRequest{std::move(url), std::move(headers)});
  }
  // Shows the HTML text as a page at `baseURL` (about:blank when empty).
  virtual void loadHTMLString(const std::string& html, const std::string& baseURL) = 0;
  virtual void reload() = 0;
  virtual void stopLoading() = 0;
  virtual bool isLoading() const = 0;
  // The request of the page shown or being loaded.
  virtual WebRequest request() const = 0;
  // 0 ... 1 for the current load; 1 when idle after a load.
  virtual double estimatedProgress() const = 0;

  // ---- History ----
  virtual bool canGoBack() const = 0;
  virtual bool canGoForward() const = 0;
  virtual void goBack() = 0;
  virtual void goForward() = 0;

  // Runs a script in the page and returns its result as text (empty when it has none).
  virtual std::string stringByEvaluatingJavaScriptFromString(const std::string& script) = 0;
  // Runs a script in the page; the completion gets its result as text (empty when it has none)
  // and no error, or an error (kScriptFailed when the script threw) and an empty text. Always
  // later on the main run loop, never inside the call; not at all once the view is gone.
  using ScriptCompletion = std::function<void(const std::string& result, const WebError* error)>;
  virtual void evaluateJavaScript(const std::string& script, ScriptCompletion completion) = 0;

  // A picture of the page as it is shown, at the view's size; null when the engine has none.
  virtual std::shared_ptr<Image> snapshot() { return nullptr; }

  // ---- Full-screen video ----
  // Posted when a video of the page goes full screen and when it leaves full screen again; the
  // object is the window the web view is in (nullptr when it is in none).
  static constexpr const char* kVideoDidEnterFullscreenNotification = "WebViewVideoDidEnterFullscreenNotification";
  static constexpr const char* kVideoDidExitFullscreenNotification = "WebViewVideoDidExitFullscreenNotification";
  bool isShowingFullscreenVideo() const { return showingFullscreenVideo_; }

  bool scalesPageToFit() const { return scalesPageToFit_; }
  void setScalesPageToFit(bool scales);
  // The page's scrolling area (its content size is the page's size).
  const std::shared_ptr<ScrollView>& scrollView() const { return scrollView_; }

 protected:
  explicit WebView(const Rect& frame);

  // ---- Hooks ----
  virtual void scalesPageToFitDidChange() {}
  // Engines call these when a video of the page enters or leaves full screen: they post the
  // notices (each once per change).
  void videoDidEnterFullscreen();
  void videoDidExitFullscreen();

  void layoutSubviews() override;

 private:
  DelegatePtr<WebViewDelegate> delegate_;
  bool scalesPageToFit_ = false;
  bool showingFullscreenVideo_ = false;
  std::shared_ptr<ScrollView> scrollView_;
};

}  // namespace ui
