#pragma once
// The plain web page screen: any page at an address, to which it adds the signed-in user's id
// and token when the page is the application server's own, with an optional title bar, a thin load progress bar and a back button that first
// walks back through the page's history. It answers the common script bridge commands.

#include <memory>
#include <string>

#include "app/screen/BaseViewController.h"
#include "ui/WebViewProgress.h"

namespace ui {
class ProgressView;
class WebView;
}  // namespace ui

class OtherWebViewController : public BaseViewController,
                               public ui::WebViewDelegate,
                               public ui::WebViewProgressDelegate {
 public:
  static constexpr double kBarFade = 0.27;

  OtherWebViewController() = default;
  ~OtherWebViewController() override;

  // The title as given (kept for the screens that read it).
  std::string leastTitle() const { return titletext_; }
  const std::string& urlLink() const { return urlLink_; }
  void setUrlLink(std::string value) { urlLink_ = std::move(value); }
  const std::string& titletext() const { return titletext_; }
  void setTitletext(std::string value) { titletext_ = std::move(value); }
  // "1" shows the title bar; set at all (any value) the page starts under the top area.
  const std::string& isShowTitle() const { return isShowTitle_; }
  void setIsShowTitle(std::string value) { isShowTitle_ = std::move(value); }

  void viewDidLoad() override;
  void reloadWebView();
  void backButtonClick(ui::Control* sender) override;
  // The address loaded: on the application server's own pages urlLink with
  // "&userid=…&token=…&from=ios" (after "?" when it has none); any other page as it is.
  std::string pageAddress() const;

  // ---- ui::WebViewProgressDelegate ----
  void webViewProgressUpdateProgress(ui::WebViewProgress& progress, double fraction) override;
  // ---- ui::WebViewDelegate ----
  bool shouldStartLoadWithRequest(ui::WebView& webView, const ui::WebRequest& request,
                                  ui::WebViewNavigationType navigationType) override;
  void didFailLoadWithError(ui::WebView& webView, const ui::WebError& error) override;

  const std::shared_ptr<ui::WebView>& m_myWebView() const { return m_myWebView_; }
  const std::shared_ptr<ui::ProgressView>& progressView() const { return progressView_; }

 private:
  std::string urlLink_;
  std::string titletext_;
  std::string isShowTitle_;
  std::shared_ptr<ui::WebView> m_myWebView_;
  std::shared_ptr<ui::ProgressView> progressView_;
  std::shared_ptr<ui::WebViewProgress> progressProxy_;
};
