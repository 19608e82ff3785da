/*
 * Hosts a web view with a loading and retry view and a progress indicator, and switches between
 * them from the load callbacks. viewDidLoad builds the views and then starts the first load, so
 * the address has to be set before that or be followed by reloadWebView(). A retry tap runs the
 * same reload path.
 */
#include "web/TopicWebViewController.h"

#include "base/PercentEscape.h"
#include "ui/ProgressHUD.h"
#include "ui/Screen.h"
#include "web/WebPageBridge.h"
#include "widgets/FriendlyLoadingView.h"

TopicWebViewController::~TopicWebViewController() {
  // The web view is shared and may outlive this controller, so its raw pointer back is cleared.
  if (mWebView_) mWebView_->setDelegate(nullptr);
}

void TopicWebViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  const ui::Size screen = ui::Screen::main().size();
  const ui::Rect frame = ui::Rect::make(0, startX, screen.width, screen.height - startX);
  mWebView_ = ui::WebView::create(frame);
  mWebView_->setDelegate(this);
  view()->addSubview(mWebView_);

  // The controller owns the loading view, which stores the callback; a strong capture would form a
  // cycle and keep the destructor from running.
  const std::weak_ptr<TopicWebViewController> weak =
      std::static_pointer_cast<TopicWebViewController>(shared_from_this());
  friendlyLoadingView = std::make_shared<FriendlyLoadingView>(frame);
  friendlyLoadingView->setBackgroundColor(ui::Color::rgb255(243, 243, 243));
  friendlyLoadingView->setHidden(true);
  friendlyLoadingView->setReloadButtonClickedCompleted(std::function<void()>([weak] {
    if (auto self = weak.lock()) self->reloadWebView();
  }));
  view()->addSubview(friendlyLoadingView);

  hud = std::make_shared<ui::ProgressHUD>(*view());
  hud->setLabelText(kLoadingText);
  view()->addSubview(hud);
  setTopViewWithTitle(kTitle, true);
  reloadWebView();
}

// The null checks make a call before viewDidLoad do nothing.
void TopicWebViewController::reloadWebView() {
  if (friendlyLoadingView) friendlyLoadingView->showFriendlyLoadingViewWithText(kReloadingText, true);
  if (mWebView_) mWebView_->loadRequest(base::percentEscapeAddress(urlLink_));
}

bool TopicWebViewController::shouldStartLoadWithRequest(ui::WebView& webView, const ui::WebRequest& request,
                                                        ui::WebViewNavigationType) {
  using Bridge = WebPageBridge;
  // The result is negated: when runFirst returns true, the request is refused and the current page
  // stays.
  return !Bridge::runFirst(*this, webView, request.url,
                           {Bridge::kLableItemClick, Bridge::kPageFinish, Bridge::kCopyClick, Bridge::kChannelContent,
                            Bridge::kPurchaseOfGoods});
}

void TopicWebViewController::webViewDidStartLoad(ui::WebView&) {
  if (hud) hud->show(true);
}

void TopicWebViewController::webViewDidFinishLoad(ui::WebView&) {
  if (hud) hud->hide(true);
  if (friendlyLoadingView) friendlyLoadingView->setHidden(true);
}

void TopicWebViewController::didFailLoadWithError(ui::WebView&, const ui::WebError& error) {
  if (hud) hud->hide(true);
  // A cancelled load is not treated as a failure, so the retry view does not cover the page.
  if (error.code == ui::WebError::kCancelled) return;
  if (!friendlyLoadingView) return;
  friendlyLoadingView->setHidden(false);
  friendlyLoadingView->showReloadViewWithText(kFailedText);
}
