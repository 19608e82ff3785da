/*
 * Shows one server page in a web view and reacts to its loading events. A subclass names the page
 * through pageAddress() and calls setUpPage() once its view exists; from then on the web view's
 * callbacks drive the overlay, the failure alert and the script bridge.
 */
#include "settings/FaqWebViewController.h"

#include "base/Log.h"
#include "net/AppServer.h"
#include "ui/AlertView.h"
#include "ui/ProgressHUD.h"
#include "ui/Screen.h"
#include "web/WebPageBridge.h"

FaqWebViewController::~FaqWebViewController() {
  // The accessor shares the web view, so it may outlive this screen and must not keep a pointer to
  // it. It is null if setUpPage() never ran.
  if (contentWebView_) contentWebView_->setDelegate(nullptr);
}

std::string FaqWebViewController::faqAddress(const std::string& page) {
  return AppServer::address() + kFolder + page;
}

void FaqWebViewController::setUpPage(const std::string& title) {
  const ui::Size screen = ui::Screen::main().size();
  contentWebView_ = ui::WebView::create(ui::Rect::make(0, startX, screen.width, screen.height - startX));
  contentWebView_->setDelegate(this);
  view()->addSubview(contentWebView_);
  hud = std::make_shared<ui::ProgressHUD>(*view());
  hud->setLabelText("加载中..");
  view()->addSubview(hud);
  setTopViewWithTitle(title, true);
  // Loading comes last because the callbacks it triggers use hud without a null check.
  contentWebView_->loadRequest(pageAddress());
}

void FaqWebViewController::webViewDidStartLoad(ui::WebView&) { hud->show(true); }

void FaqWebViewController::webViewDidFinishLoad(ui::WebView&) { hud->hide(true); }

void FaqWebViewController::didFailLoadWithError(ui::WebView& webView, const ui::WebError& error) {
  hud->hide(true);
  // A cancelled load still has to take the overlay down, but it is not reported as a failure.
  if (error.code == ui::WebError::kCancelled) return;
  webView.stopLoading();
  base::log::line("error:" + error.description);
  auto alert = std::make_shared<ui::AlertView>(
      "提示", "加载失败", std::static_pointer_cast<FaqWebViewController>(shared_from_this()), "知道了",
      std::vector<std::string>{"重新加载"});
  alert->setTag(kFailureAlertTag);
  alert->show();
}

bool FaqWebViewController::shouldStartLoadWithRequest(ui::WebView& webView, const ui::WebRequest& request,
                                                      ui::WebViewNavigationType) {
  using Bridge = WebPageBridge;
  // A request that the bridge handles is a command, not a page, so false keeps the web view from
  // navigating to it.
  if (Bridge::runFirst(*this, webView, request.url,
                       {Bridge::kLableItemClick, Bridge::kPageFinish, Bridge::kCopyClick, Bridge::kChannelContent}))
    return false;
  if (answersPurchase() && Bridge::runFirst(*this, webView, request.url, {Bridge::kPurchaseOfGoods})) return false;
  return true;
}

void FaqWebViewController::clickedButtonAtIndex(ui::AlertView& alert, int64_t buttonIndex) {
  if (alert.tag() != kFailureAlertTag) {
    BaseViewController::clickedButtonAtIndex(alert, buttonIndex);
    return;
  }
  // Loads the screen's own page again, even if the failure happened on a page reached from it.
  if (buttonIndex != alert.cancelButtonIndex() && contentWebView_) contentWebView_->loadRequest(pageAddress());
}
