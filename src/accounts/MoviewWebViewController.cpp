/*
 * Shows a content item in a web view and connects the page to native pictures, videos and
 * subscriptions. The web view reports to progressProxy_, which passes page events and the progress
 * fraction on to this class. Each navigation is offered to RssPageBridge first and loads only if
 * the bridge does not take it. isClickImage_ links the parts: opening a picture or movie sets it,
 * the next navigation clears it, and the full-screen callbacks read it to decide whether to turn
 * the window.
 */
#include "accounts/MoviewWebViewController.h"

#include "accounts/ChannelViewController.h"
#include "accounts/RSSChannelDetailsViewController.h"
#include "app/GameCommon.h"
#include "base/NotificationCenter.h"
#include "base/PercentEscape.h"
#include "media/PictureBrowser.h"
#include "media/VideoPlayerController.h"
#include "net/RequestTaskService.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/ScrollView.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/View.h"
#include "ui/WebViewProgressView.h"
#include "ui/Window.h"
#include "ui/WindowNotifications.h"
#include "web/WebPageBridge.h"

// webView() shares ownership, so the web view may outlive this screen. Its delegate is the member
// progressProxy_ and its scroll view's delegate is this object, so both pointers must be cleared
// before they dangle.
MoviewWebViewController::~MoviewWebViewController() {
  base::NotificationCenter::defaultCenter().removeObserver(this);
  if (m_webview_) {
    m_webview_->setDelegate(nullptr);
    m_webview_->scrollView()->setDelegate(nullptr);
  }
}

std::weak_ptr<MoviewWebViewController> MoviewWebViewController::weakWeb() {
  return std::static_pointer_cast<MoviewWebViewController>(shared_from_this());
}

void MoviewWebViewController::viewDidLoad() {
  BaseRssChannelViewController::viewDidLoad();
  view()->setBackgroundColor(ui::Color::rgb255(247, 247, 247));
  relodeWebview();
}

void MoviewWebViewController::viewWillAppear(bool animated) {
  // The base screen's own appearance steps do not run here.
  ui::ViewController::viewWillAppear(animated);
  // The callbacks hold a plain this, so the observation must end while the screen still exists;
  // viewWillDisappear stops it under the same key.
  RssPageBridge::observeFullScreen(this, *view(), [this] { videoStarted(); }, [this] { videoFinished(); });
}

void MoviewWebViewController::viewWillDisappear(bool animated) {
  BaseRssChannelViewController::viewWillDisappear(animated);
  RssPageBridge::stopObservingFullScreen(this);
}

void MoviewWebViewController::relodeWebview() {
  const ui::Size screen = ui::Screen::main().size();
  const double W = screen.width;
  const double H = screen.height;
  const double T = startX;
  const auto weak = weakWeb();

  m_webview_ = ui::WebView::create(ui::Rect::make(0, T, W, H - T));
  m_webview_->setScalesPageToFit(true);
  m_webview_->scrollView()->setDelegate(this);
  auto tap = std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer& recognizer) {
    if (auto self = weak.lock()) self->tapRecognized(recognizer);
  });
  // Lets the page still receive the touch, so links and buttons work although the recognizer sees
  // the same tap.
  tap->setCancelsTouchesInView(false);
  tap->setDelegate(this);
  m_webview_->addGestureRecognizer(tap);
  view()->addSubview(m_webview_);

  baseViewAddFriendlyLoadingView(ui::Rect::make(0, T, W, H - kBarHeight - T));
  progressView_ = std::make_shared<ui::WebViewProgressView>(ui::Rect::make(0, T, W, 3));
  view()->addSubview(progressView_);

  createBottomView();
  setShowRightButton(true);

  progressProxy_.setWebViewProxyDelegate(this);
  progressProxy_.setProgressDelegate(this);
  // The proxy stands between the web view and this class; setting this directly would cut off the
  // progress reports. It has to be in place before loadRequest so that the first load is seen.
  m_webview_->setDelegate(&progressProxy_);

  // Looks for "http" anywhere in the text, which "https" passes too. An empty address fails, and
  // the page then shows only the message over the views already built.
  if (URL_LINK_.find("http") == std::string::npos) {
    showMessageWithContent(kNoDataText);
    return;
  }
  // articleAddress gets the token along with the address and has to decide whether it is added.
  // Escaping comes last so that it covers the finished address.
  URL_LINK_ = base::percentEscapeAddress(
      RSSChannelDetailsViewController::articleAddress(URL_LINK_, GameCommon::defaultsText("MyToken")));
  m_webview_->loadRequest(URL_LINK_);
}

void MoviewWebViewController::webViewProgressUpdateProgress(ui::WebViewProgress&, double fraction) {
  RssPageBridge::showProgress(*progressView_, fraction);
}

void MoviewWebViewController::webViewDidStartLoad(ui::WebView&) { showfriendlyLoadingText(); }

void MoviewWebViewController::didFailLoadWithError(ui::WebView& webView, const ui::WebError& error) {
  // A cancelled load, such as one replaced by a new navigation, is not treated as an error.
  if (error.code == ui::WebError::kCancelled) {
    hidefriendlyLoadingText();
    return;
  }
  webView.stopLoading();
}

void MoviewWebViewController::webViewDidFinishLoad(ui::WebView& webView) {
  hidefriendlyLoadingText();
  // Waits for the end of the load, because the pictures to fit have to be in the page.
  changeWebViewStyle(webView);
}

void MoviewWebViewController::changeWebViewStyle(ui::WebView& webView) { WebPageBridge::fitPictures(webView); }

bool MoviewWebViewController::shouldStartLoadWithRequest(ui::WebView& webView, const ui::WebRequest& request,
                                                         ui::WebViewNavigationType) {
  // Cleared before the bridge runs, because the bridge may call openPicture or movie, which set
  // it; clearing it afterwards would undo that.
  isClickImage_ = false;
  // The result is inverted: true from the bridge means it has handled the address, so the web view
  // must not load it.
  return !RssPageBridge::run(*this, RssPageBridge::Page::Content, webView, request.url);
}

void MoviewWebViewController::clickWebRSSBtn(const std::string& chlId) { RssPageBridge::subscribed(*this, chlId); }

void MoviewWebViewController::openPicture(const std::string& address) {
  isClickImage_ = true;
  RssPageBridge::showPicture(address);
}

void MoviewWebViewController::movie(const std::string& address) {
  isClickImage_ = true;
  // A player still open is dismissed before its replacement starts.
  if (moviePlayer_) moviePlayer_->dismiss();
  const auto weak = weakWeb();
  moviePlayer_ = RssPageBridge::playFullScreen(*view(), address, [weak](VideoPlayerController* player) {
    auto self = weak.lock();
    // The dismissed player is compared with the current one, so a late callback from player A does
    // not drop player B, which has taken its place.
    if (self && self->moviePlayer_.get() == player) self->moviePlayer_.reset();
  });
}

void MoviewWebViewController::tapRecognized(ui::GestureRecognizer& recognizer) {
  if (!m_webview_) return;
  const ui::Point point = recognizer.locationInView(m_webview_.get());
  // A tap that hits no picture gives an empty result and is left to the page.
  if (auto picture = RssPageBridge::tappedPicture(*m_webview_, point, true)) openPicture(*picture);
}

void MoviewWebViewController::videoStarted() {
  // The flag is set while a picture or movie opened through this class is the latest action, and
  // the orientation is then left alone.
  if (!isClickImage_) setOrientationLandscape();
}

void MoviewWebViewController::videoFinished() {
  if (!isClickImage_) setOrientationPortrait();
}

void MoviewWebViewController::backButtonClick(ui::Control* sender) {
  // Back first steps through the web view's own history; only with none left does the base class
  // handle the tap.
  if (m_webview_ && m_webview_->canGoBack()) {
    m_webview_->goBack();
    RequestTaskService::singleton().clearRequest(className());
    return;
  }
  BaseRssChannelViewController::backButtonClick(sender);
}

void MoviewWebViewController::clickShareBtn(ShareMenuController& sheet, int64_t shareType, ui::Button* shareButton) {
  BaseRssChannelViewController::clickShareBtn(sheet, shareType, shareButton);
  sharedSuccessFromWebViewCallBack(m_webview_);
}
