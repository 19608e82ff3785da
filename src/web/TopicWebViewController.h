#pragma once
// The web page of a friend-circle topic: it shows the page at the address it is given under the
// title "详情", with a reload view after a failed load, and answers the common script bridge
// commands.

#include <memory>
#include <string>

#include "app/screen/BaseViewController.h"
#include "ui/WebView.h"

class TopicWebViewController : public BaseViewController, public ui::WebViewDelegate {
 public:
  static constexpr const char* kTitle = "详情";
  static constexpr const char* kLoadingText = "加载中...";
  static constexpr const char* kReloadingText = "正在加载中...";
  static constexpr const char* kFailedText = "加载失败,\n轻触屏幕重新加载";

  TopicWebViewController() = default;
  ~TopicWebViewController() override;

  const std::string& urlLink() const { return urlLink_; }
  void setUrlLink(std::string value) { urlLink_ = std::move(value); }

  void viewDidLoad() override;
  void reloadWebView();

  // ---- ui::WebViewDelegate ----
  bool shouldStartLoadWithRequest(ui::WebView& webView, const ui::WebRequest& request,
                                  ui::WebViewNavigationType navigationType) override;
  void webViewDidStartLoad(ui::WebView& webView) override;
  void webViewDidFinishLoad(ui::WebView& webView) override;
  void didFailLoadWithError(ui::WebView& webView, const ui::WebError& error) override;

  const std::shared_ptr<ui::WebView>& mWebView() const { return mWebView_; }

 private:
  std::string urlLink_;
  std::shared_ptr<ui::WebView> mWebView_;
};
