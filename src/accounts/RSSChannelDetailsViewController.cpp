/*
 * Brings one article from its id to the screen and on to a friend. The reply to getDataFromNet is
 * kept in iDataSource_, and loading, the channel link and sharing all read from it. The web view
 * reports to progressProxy_, which has this controller as its proxy delegate and its progress
 * delegate. A load that fails raises failureView_, whose button leads back into loadWebView. The
 * article id has to be set before the view loads, because viewDidLoad sends the request.
 * isClickImage_ ties the script bridge to the full-screen notices: while it is set, they do not
 * turn the screen.
 */
#include "accounts/RSSChannelDetailsViewController.h"

#include <fstream>
#include <sstream>

#include <fmt/format.h>

#include "accounts/ChannelViewController.h"
#include "accounts/OwnBackButton.h"
#include "app/AppDelegate.h"
#include "app/Custom_tabbar.h"
#include "app/GameCommon.h"
#include "base/Folders.h"
#include "base/Log.h"
#include "base/NotificationCenter.h"
#include "base/Text.h"
#include "base/UserDefaults.h"
#include "chat/transport/MessageService.h"
#include "media/PictureBrowser.h"
#include "media/VideoPlayerController.h"
#include "net/AppServer.h"
#include "net/ImageService.h"
#include "net/RequestCode.h"
#include "net/RequestForResultManager.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/NavigationController.h"
#include "ui/Pasteboard.h"
#include "ui/ProgressHUD.h"
#include "ui/Screen.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/View.h"
#include "ui/WebView.h"
#include "ui/WebViewProgressView.h"
#include "ui/Window.h"
#include "ui/WindowNotifications.h"
#include "web/ArticleShare.h"
#include "web/ChannelSendCircleController.h"
#include "web/ShareDynamicMsgService.h"
#include "web/ShareToOther.h"
#include "web/WebPageBridge.h"
#include "widgets/FriendlyLoadingView.h"

namespace {

// A default that was never stored is passed on as an empty string, so callers need no separate
// test for a missing key.
std::string articleDefault(const char* key) {
  return GameCommon::getNewStringWithId(base::UserDefaults::standard().stringForKey(key).value_or(""));
}

}  // namespace

// The web view is shared and may outlive this object, while its delegate, progressProxy_, is a
// member and dies here. Clearing the delegate keeps a late web view event from reaching a
// destroyed proxy.
RSSChannelDetailsViewController::~RSSChannelDetailsViewController() {
  base::NotificationCenter::defaultCenter().removeObserver(this);
  if (contentWebView_) contentWebView_->setDelegate(nullptr);
}

// Callbacks take this weak pointer, so a late reply neither keeps a closed page alive nor touches
// a destroyed one. It needs the controller to be owned by a shared_ptr already, so it cannot be
// used from a constructor.
std::weak_ptr<RSSChannelDetailsViewController> RSSChannelDetailsViewController::weakPage() {
  return std::static_pointer_cast<RSSChannelDetailsViewController>(shared_from_this());
}

// Reads from the last article record received, which is an empty object until the first reply.
std::string RSSChannelDetailsViewController::field(const char* key) const {
  return GameCommon::fieldText(iDataSource_, key);
}

void RSSChannelDetailsViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  setTopViewWithTitle(kTitle, false);
  const ui::Size screen = ui::Screen::main().size();
  const auto weak = weakPage();

  hud = std::make_shared<ui::ProgressHUD>(*view());
  hud->setLabelText("加载中...");
  view()->addSubview(hud);

  const double height = view()->bounds().size.height;
  // The web view fills what is left below the top bar: in a view 667 high with startX at 64 it is
  // 603 high.
  contentWebView_ = ui::WebView::create(ui::Rect::make(0, startX, screen.width, height - startX));
  auto tap = std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer& recognizer) {
    if (auto self = weak.lock()) self->tapRecognized(recognizer);
  });
  // Touches still go through to the page, so links and scripts keep working while the recognizer
  // looks for taps on pictures.
  tap->setCancelsTouchesInView(false);
  tap->setDelegate(this);
  contentWebView_->addGestureRecognizer(tap);
  view()->addSubview(contentWebView_);

  failureView_ = std::make_shared<FriendlyLoadingView>(ui::Rect::make(0, startX, screen.width, screen.height - startX));
  failureView_->setBackgroundColor(ui::Color::rgb255(243, 243, 243));
  failureView_->setHidden(true);
  // The controller owns failureView_, which holds this callback; a strong pointer here would close
  // a cycle and keep both alive.
  failureView_->setReloadButtonClickedCompleted(std::function<void()>([weak] {
    if (auto self = weak.lock()) self->reloadWebView();
  }));
  view()->addSubview(failureView_);

  progressView_ = std::make_shared<ui::WebViewProgressView>(ui::Rect::make(0, startX, screen.width, 3));
  view()->addSubview(progressView_);
  progressProxy_.setWebViewProxyDelegate(this);
  progressProxy_.setProgressDelegate(this);
  // The web view's delegate is the proxy, so this controller's own web view methods are reached
  // through it. Setting the controller here directly would cut the progress bar off from the load.
  contentWebView_->setDelegate(&progressProxy_);

  const double top = marginTop;
  auto share = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect::make(screen.width - 65, top, 65, 44));
  share->setBackgroundImage(ui::Image::named("shareButton"), ui::ControlState::Normal);
  share->addTarget(
      [weak](ui::Control&) {
        if (auto self = weak.lock()) self->showFilterMenu();
      },
      ui::ControlEvents::TouchUpInside);
  view()->addSubview(share);
  m_shareButton_ = share;

  view()->addSubview(hud);
  // Asked for only now, because the replies use the hud, the web view and the failure view built
  // above.
  getDataFromNet();

  OwnBackButton::addTo(*this);
}

void RSSChannelDetailsViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  Custom_tabbar::showTabBar().hideTabBar(true);
  // These two callbacks hold a bare this, so the registration must not outlive the screen:
  // viewWillDisappear takes it back.
  RssPageBridge::observeFullScreen(this, *view(), [this] { videoStarted(); }, [this] { videoFinished(); });
}

void RSSChannelDetailsViewController::viewWillDisappear(bool animated) {
  BaseViewController::viewWillDisappear(animated);
  RssPageBridge::stopObservingFullScreen(this);
}

void RSSChannelDetailsViewController::videoStarted() {
  // A picture or film opened by openPicture or movie sets the flag, and the full-screen notice
  // then leaves the orientation alone. videoFinished makes the same test, so the two stay in step.
  if (!isClickImage_) setOrientationLandscape();
}

void RSSChannelDetailsViewController::videoFinished() {
  if (!isClickImage_) setOrientationPortrait();
}

// ---- The article ----

void RSSChannelDetailsViewController::getDataFromNet() {
  // The test is whether an id was set, not whether it has text: an empty id given to
  // setDetailMsgId is still sent.
  if (!hasDetailMsgId_) return;
  if (hud) hud->show(true);
  const auto weak = weakPage();
  RequestForResultManager::singleton().requestResult(
      base::Json{{"infoId", detailMsgId_}}, [] {}, RequestCode::kPublicAccounts357,
      [weak](const io::HttpOperationRef&, const base::Json& entity) {
        auto self = weak.lock();
        if (!self) return;
        if (self->hud) self->hud->hide(true);
        // A reply that is not an object has no fields to read, so the earlier record stays and no
        // load starts.
        if (!entity.is_object()) return;
        self->iDataSource_ = entity;
        self->loadWebView();
      },
      [weak](const io::HttpOperationRef&, const base::Json& error) {
        auto self = weak.lock();
        if (!self) return;
        self->showErrorMsg(error);
        if (self->hud) self->hud->hide(true);
      },
      className());
}

// With the token T, an own page "page?id=7" loads as "page?id=7&token=T&from=ios", and "page" as
// "page?token=T&from=ios". An empty token leaves the address as it came.
std::string RSSChannelDetailsViewController::articleAddress(const std::string& urlLink, const std::string& token) {
  if (token.empty() || !AppServer::isOwnPage(urlLink)) return urlLink;
  std::string address = urlLink;
  const char joint = address.find('?') == std::string::npos ? '?' : '&';
  // An address already ending in "?" or "&" gets no second joint. Calling back() needs a non-empty
  // address; loadWebView turns an empty link away before it gets here.
  if (address.back() != '?' && address.back() != '&') address += joint;
  return address + "token=" + token + "&from=ios";
}

void RSSChannelDetailsViewController::showFailure() {
  // Clearing the hidden flag shows nothing for a view that has no parent, so it is put back first.
  if (!failureView_->superview()) view()->addSubview(failureView_);
  failureView_->setHidden(false);
  failureView_->showReloadViewWithText(kLoadFailedText);
}

void RSSChannelDetailsViewController::loadWebView() {
  // Without a record there is no link to judge yet, so this neither loads nor reports a failure.
  if (iDataSource_.empty()) return;
  const std::string link = field("url_link");
  // No address: nothing to load, and the reader is told so.
  if (link.empty()) {
    showFailure();
    return;
  }
  // The token is read anew at each load, so a reload uses the one stored at that moment.
  myUrl_ = articleAddress(link, articleDefault("MyToken"));
  contentWebView_->loadRequest(myUrl_);
}

// Loads again from the record already held, without asking the server for the article a second
// time. The loading text stays until the web view reports that it finished or failed.
void RSSChannelDetailsViewController::reloadWebView() {
  failureView_->showFriendlyLoadingViewWithText("正在加载中...", true);
  loadWebView();
}

void RSSChannelDetailsViewController::webViewProgressUpdateProgress(ui::WebViewProgress&, double fraction) {
  RssPageBridge::showProgress(*progressView_, fraction);
}

void RSSChannelDetailsViewController::webViewDidFinishLoad(ui::WebView& webView) {
  // Hidden, not removed: a later load of the page may fail again.
  failureView_->setHidden(true);
  // Runs after each finished load, since a page reached through a link has pictures of its own to
  // fit.
  changeWebViewStyle(webView);
}

void RSSChannelDetailsViewController::didFailLoadWithError(ui::WebView& webView, const ui::WebError& error) {
  // A cancelled load was stopped or replaced by another, which does not mean the page cannot be
  // reached, so no failure is shown.
  if (error.code == ui::WebError::kCancelled) {
    failureView_->setHidden(true);
    return;
  }
  webView.stopLoading();
  showFailure();
}

void RSSChannelDetailsViewController::changeWebViewStyle(ui::WebView& webView) { WebPageBridge::fitPictures(webView); }

// Goes back through the web view's own history first. After one link followed from the article,
// the first press returns to the article and the second leaves the screen.
void RSSChannelDetailsViewController::backButtonClick(ui::Control* sender) {
  if (contentWebView_ && contentWebView_->canGoBack()) {
    contentWebView_->goBack();
    return;
  }
  BaseViewController::backButtonClick(sender);
}

// ---- Script bridge ----

bool RSSChannelDetailsViewController::shouldStartLoadWithRequest(ui::WebView& webView, const ui::WebRequest& request,
                                                                 ui::WebViewNavigationType) {
  // Cleared before the bridge runs, because a command may call openPicture or movie, which set it
  // again. Clearing it afterwards would wipe out what they set.
  isClickImage_ = false;
  if (!RssPageBridge::run(*this, RssPageBridge::Page::Article, webView, request.url)) return true;
  // A command never loads; it runs only for the application server's own pages.
  return false;
}

void RSSChannelDetailsViewController::openPicture(const std::string& address) {
  isClickImage_ = true;
  RssPageBridge::showPicture(address);
}

void RSSChannelDetailsViewController::clickWebRSSBtn(const std::string& chlId) { RssPageBridge::subscribed(*this, chlId); }

void RSSChannelDetailsViewController::clickSpanView() {
  auto detail = std::make_shared<ChannelViewController>();
  detail->setChannelId(field("chlId"));
  if (auto* navigation = navigationController()) navigation->pushViewController(detail, true);
}

// The point is taken in the web view's own coordinates, as the picture is looked up inside that
// view. A tap that hits no picture does nothing here and is left to the page.
void RSSChannelDetailsViewController::tapRecognized(ui::GestureRecognizer& recognizer) {
  if (!contentWebView_) return;
  const ui::Point p = recognizer.locationInView(contentWebView_.get());
  if (auto picture = RssPageBridge::tappedPicture(*contentWebView_, p, false)) openPicture(*picture);
}

// ---- Sharing ----

void RSSChannelDetailsViewController::clickShareBtn(ShareMenuController&, int64_t shareType, ui::Button*) {
  ArticleShare::share(*this, iDataSource_, shareType, [this] { shareToZorviFriend(); });
  sharedSuccessFromWebViewCallBack(contentWebView_);
}

// First step of sending to a friend: the picker answers through didSelectUser, which opens the
// share panel, and the panel's shareToFriend does the sending.
void RSSChannelDetailsViewController::shareToZorviFriend() {
  auto picker = std::make_shared<SelectUserController>();
  picker->setDelegate(this);
  presentViewController(picker, true);
}

void RSSChannelDetailsViewController::didSelectUser(SelectUserController&, const base::Json& userInfo) {
  // Stored before the panel is built, since setShareView reads it at once and sendDynamicToFriend
  // reads it again when the user confirms.
  shareUserDic_ = userInfo;
  setShareView();
}

void RSSChannelDetailsViewController::setShareView() {
  shareView_ = ArticleShare::showShareView(*this, this, iDataSource_, shareUserDic_);
}

void RSSChannelDetailsViewController::shareToFriend(ShareDynamicView&) { sendDynamicToFriend(); }

void RSSChannelDetailsViewController::sendDynamicToFriend() {
  ArticleShare::sendToFriend(weakPage().lock(), iDataSource_, shareUserDic_);
}

// ---- Full-screen video ----

void RSSChannelDetailsViewController::movie(const std::string& address) {
  isClickImage_ = true;
  // An earlier player is dismissed before its pointer is replaced, so two films do not play over
  // the page together.
  if (moviePlayer_) moviePlayer_->dismiss();
  const auto weak = weakPage();
  moviePlayer_ = RssPageBridge::playFullScreen(*view(), address, [weak](VideoPlayerController* player) {
    auto self = weak.lock();
    // The closing player is compared with the current one. If film B has replaced film A, a late
    // close from A must not drop B.
    if (self && self->moviePlayer_.get() == player) self->moviePlayer_.reset();
  });
}
