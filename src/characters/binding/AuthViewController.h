#pragma once
// The certification page of the application server, on which a user claims a game character
// (most often one that another account holds). The page reports through "objc://" addresses;
// only pages of the application server's own origin are obeyed. A certification during the
// binding after sign-up completes that binding and closes the binding flow; elsewhere the
// screen returns to its opener.

#include <memory>
#include <string>

#include "app/screen/BaseViewController.h"
#include "ui/WebView.h"

namespace ui {
class AlertView;
}

class AuthViewController : public BaseViewController, public ui::WebViewDelegate {
 public:
  static constexpr const char* kTitle = "认证游戏角色";
  static constexpr const char* kPagePath = "/share/certificate.html?";
  static constexpr int64_t kLoadFailedAlertTag = 301;

  AuthViewController() = default;
  ~AuthViewController() override;

  // The page's address: the server's address, the path, "token=<token>&type=<Type>&from=
  // from_client_ios" and "&" with paramsString when it is not empty, escaped as an address.
  static std::string pageAddress(const std::string& token, const std::string& type,
                                 const std::string& paramsString);

  void viewDidLoad() override;
  void viewWillDisappear(bool animated) override;
  // The page certified the character.
  void closeWindows();

  // ---- ui::WebViewDelegate ----
  bool shouldStartLoadWithRequest(ui::WebView& webView, const ui::WebRequest& request,
                                  ui::WebViewNavigationType navigationType) override;
  void webViewDidStartLoad(ui::WebView& webView) override;
  void webViewDidFinishLoad(ui::WebView& webView) override;
  void didFailLoadWithError(ui::WebView& webView, const ui::WebError& error) override;

  void clickedButtonAtIndex(ui::AlertView& alert, int64_t buttonIndex) override;

  std::string Type;
  std::string gameId;
  bool isComeFromFirstOpen = false;
  std::string paramsString;

  const std::shared_ptr<ui::WebView>& webView() const { return m_myWebView_; }
  const std::shared_ptr<ui::AlertView>& webViewAlert() const { return webViewAlert_; }

 private:
  // Runs the page's command in the address; false when the address holds none.
  bool runCommand(const std::string& address);

  std::shared_ptr<ui::WebView> m_myWebView_;
  std::shared_ptr<ui::AlertView> webViewAlert_;
};
