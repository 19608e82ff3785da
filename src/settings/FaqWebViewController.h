#pragma once
// A page of the application server's "/faq/" folder in a web view: the loading overlay while a
// page loads, an alert that offers to load the page again after a failure, and the script
// bridge's common commands (the purchase command only where the screen answers it).

#include <memory>
#include <string>

#include "app/screen/BaseViewController.h"
#include "ui/WebView.h"

class FaqWebViewController : public BaseViewController, public ui::WebViewDelegate {
 public:
  static constexpr const char* kFolder = "/faq/";
  static constexpr int64_t kFailureAlertTag = 4040;

  ~FaqWebViewController() override;

  // The server's address followed by "/faq/" and the page (nothing escaped).
  static std::string faqAddress(const std::string& page);
  // The page the screen opened with.
  virtual std::string pageAddress() const = 0;

  const std::shared_ptr<ui::WebView>& contentWebView() const { return contentWebView_; }

  void webViewDidStartLoad(ui::WebView& webView) override;
  void webViewDidFinishLoad(ui::WebView& webView) override;
  void didFailLoadWithError(ui::WebView& webView, const ui::WebError& error) override;
  bool shouldStartLoadWithRequest(ui::WebView& webView, const ui::WebRequest& request,
                                  ui::WebViewNavigationType navigationType) override;
  void clickedButtonAtIndex(ui::AlertView& alert, int64_t buttonIndex) override;

 protected:
  // Builds the web view below the top bar, the overlay "加载中.." and the top bar, then loads the
  // screen's page.
  void setUpPage(const std::string& title);
  // Whether the rules' purchase command is answered.
  virtual bool answersPurchase() const { return false; }

 private:
  std::shared_ptr<ui::WebView> contentWebView_;
};
