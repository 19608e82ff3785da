#pragma once
// The web content page: a content item that is no video shown as a page of the application
// server (the session token only for the server's own pages), with the content page's bars of
// likes, comments and sharing, a progress bar, pictures fitted to the screen, the script bridge
// of the public-account pages, taps on pictures opening the picture browser, and full-screen page
// videos allowed to turn the window.

#include <memory>
#include <string>

#include "accounts/RssPageBridge.h"
#include "ui/WebView.h"
#include "ui/WebViewProgress.h"
#include "accounts/base/BaseRssChannelViewController.h"

namespace ui {
class GestureRecognizer;
class WebViewProgressView;
}  // namespace ui

class VideoPlayerController;

class MoviewWebViewController : public BaseRssChannelViewController,
                                public ui::WebViewDelegate,
                                public ui::WebViewProgressDelegate,
                                public RssPageBridge::Host {
 public:
  static constexpr const char* kNoDataText = "暂时没有没有数据";

  ~MoviewWebViewController() override;

  // The page's address; once loaded, the address as it was loaded.
  const std::string& URL_LINK() const { return URL_LINK_; }
  void setURL_LINK(std::string value) { URL_LINK_ = std::move(value); }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void relodeWebview();
  void changeWebViewStyle(ui::WebView& webView);
  void videoStarted();
  void videoFinished();
  void tapRecognized(ui::GestureRecognizer& recognizer);
  bool gestureRecognizerShouldRecognizeSimultaneously(ui::GestureRecognizer&, ui::GestureRecognizer&) override {
    return true;
  }
  void backButtonClick(ui::Control* sender) override;
  void clickShareBtn(ShareMenuController& sheet, int64_t shareType, ui::Button* shareButton) override;

  // ---- ui::WebViewDelegate, ui::WebViewProgressDelegate ----
  void webViewDidStartLoad(ui::WebView& webView) override;
  bool shouldStartLoadWithRequest(ui::WebView& webView, const ui::WebRequest& request,
                                  ui::WebViewNavigationType navigationType) override;
  void webViewDidFinishLoad(ui::WebView& webView) override;
  void didFailLoadWithError(ui::WebView& webView, const ui::WebError& error) override;
  void webViewProgressUpdateProgress(ui::WebViewProgress& progress, double fraction) override;

  // ---- The script bridge ----
  BaseViewController& bridgeScreen() override { return *this; }
  std::string bridgeChannelId() const override { return detailText("chlId"); }
  void clickWebRSSBtn(const std::string& chlId) override;
  void openPicture(const std::string& address) override;
  void movie(const std::string& address) override;

  const std::shared_ptr<ui::WebView>& webView() const { return m_webview_; }
  const std::shared_ptr<ui::WebViewProgressView>& progressView() const { return progressView_; }
  const std::shared_ptr<VideoPlayerController>& moviePlayer() const { return moviePlayer_; }
  bool isClickImage() const { return isClickImage_; }

 private:
  std::weak_ptr<MoviewWebViewController> weakWeb();

  std::string URL_LINK_;
  std::shared_ptr<ui::WebView> m_webview_;
  std::shared_ptr<ui::WebViewProgressView> progressView_;
  ui::WebViewProgress progressProxy_;
  std::shared_ptr<VideoPlayerController> moviePlayer_;
  bool isClickImage_ = false;
};
