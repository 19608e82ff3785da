#include "web/OtherWebViewController.h"

#include <algorithm>

#include "app/GameCommon.h"
#include "base/PercentEscape.h"
#include "base/UserDefaults.h"
#include "net/AppServer.h"
#include "ui/Application.h"
#include "ui/NavigationController.h"
#include "ui/ProgressView.h"
#include "ui/Screen.h"
#include "ui/WebView.h"
#include "web/WebPageBridge.h"

namespace {
constexpr std::string_view kOtherWebHiddenDynMenu = "hiddenDynMenuViewAction";
}

OtherWebViewController::~OtherWebViewController() {
  if (m_myWebView_) m_myWebView_->setDelegate(nullptr);
}

void OtherWebViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  int64_t showTitle = 0;
  try {
    showTitle = std::stoll(isShowTitle_);
  } catch (...) {
    showTitle = 0;
  }
  if (showTitle != 0) setTopViewWithTitle(titletext_, true);
  const ui::Size screen = ui::Screen::main().size();
  const double top = isShowTitle_.empty() ? 0 : startX;
  m_myWebView_ = ui::WebView::create(ui::Rect::make(0, top, screen.width, screen.height - top));
  view()->addSubview(m_myWebView_);
  progressView_ = std::make_shared<ui::ProgressView>(ui::ProgressViewStyle::Default,
                                                     ui::Rect::make(0, startX, screen.width, 5));
  view()->addSubview(progressView_);
  progressProxy_ = std::make_shared<ui::WebViewProgress>();
  m_myWebView_->setDelegate(progressProxy_.get());
  progressProxy_->setWebViewProxyDelegate(this);
  progressProxy_->setProgressDelegate(this);
  reloadWebView();
}

std::string OtherWebViewController::pageAddress() const {
  // A card or a banner may name any host: the session goes to the server's own pages only.
  if (!AppServer::isOwnPage(urlLink_)) return urlLink_;
  auto& defaults = base::UserDefaults::standard();
  std::string address = urlLink_;
  if (address.find('?') == std::string::npos) address += "?";
  return address + "&userid=" + defaults.stringForKey("MyUserId").value_or("") +
         "&token=" + defaults.stringForKey("MyToken").value_or("") + "&from=ios";
}

void OtherWebViewController::reloadWebView() {
  if (m_myWebView_) m_myWebView_->loadRequest(base::percentEscapeAddress(pageAddress()));
}

void OtherWebViewController::backButtonClick(ui::Control*) {
  if (m_myWebView_ && m_myWebView_->canGoBack()) {
    m_myWebView_->goBack();
    return;
  }
  if (auto* navigation = navigationController()) navigation->popViewController(true);
}

void OtherWebViewController::webViewProgressUpdateProgress(ui::WebViewProgress&, double fraction) {
  auto& application = ui::Application::shared();
  auto bar = progressView_;
  if (!bar) return;
  if (fraction <= 0) {
    application.setNetworkActivityIndicatorVisible(true);
    bar->setProgress(0);
    ui::View::animate(kBarFade, [bar] { bar->setAlpha(1); });
  } else if (fraction >= 1) {
    application.setNetworkActivityIndicatorVisible(false);
    const double delay = std::max(0.0, 1 - bar->progress());
    ui::View::animate(kBarFade, delay, ui::ViewAnimationOptions::None, [bar] { bar->setAlpha(0); }, nullptr);
  }
  bar->setProgress(fraction, false);
}

bool OtherWebViewController::shouldStartLoadWithRequest(ui::WebView& webView, const ui::WebRequest& request,
                                                        ui::WebViewNavigationType) {
  const std::string& address = request.url;
  if (WebPageBridge::holds(address, kOtherWebHiddenDynMenu)) return false;
  using Bridge = WebPageBridge;
  return !Bridge::runFirst(*this, webView, address,
                           {Bridge::kLableItemClick, Bridge::kPageFinish, Bridge::kCopyClick, Bridge::kChannelContent,
                            Bridge::kPurchaseOfGoods});
}

void OtherWebViewController::didFailLoadWithError(ui::WebView& webView, const ui::WebError& error) {
  if (error.code != ui::WebError::kCancelled) webView.stopLoading();
}
