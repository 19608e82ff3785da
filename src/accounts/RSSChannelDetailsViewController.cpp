#include "accounts/RSSChannelDetailsViewController.h"

#include <fstream>
#include <sstream>

#include <fmt/format.h>

#include "accounts/ChannelViewController.h"
#include "app/AppDelegate.h"
#include "app/Custom_tabbar.h"
#include "app/GameCommon.h"
#include "app/GameIntroduceController.h"
#include "base/Folders.h"
#include "base/Log.h"
#include "base/NotificationCenter.h"
#include "base/Text.h"
#include "base/UserDefaults.h"
#include "chat/transport/MessageService.h"
#include "media/PictureBrowser.h"
#include "media/VideoPlayerController.h"
#include "net/ImageService.h"
#include "net/RequestCode.h"
#include "net/RequestForResultManager.h"
#include "settings/ReportViewController.h"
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
#include "web/ChannelSendCircleController.h"
#include "web/ShareDynamicMsgService.h"
#include "web/ShareToOther.h"
#include "web/WebPageBridge.h"
#include "widgets/FriendlyLoadingView.h"

namespace {

constexpr std::string_view kSubscribeClick = "onSubscribeClick";
constexpr std::string_view kAttentionClick = "onAttentionClick";
constexpr std::string_view kDyortClick = "onDyortClick";
constexpr std::string_view kProfielClick = "onProfielClick";
constexpr std::string_view kCxClick = "onCxClick";
constexpr const char* kReportWord = "onReportClick";
constexpr const char* kPicturePrefix = "pmqprotocol:http";

std::string articleDefault(const char* key) {
  return GameCommon::getNewStringWithId(base::UserDefaults::standard().stringForKey(key).value_or(""));
}

std::string articleReadResource(const std::string& file) {
  std::ifstream in(base::Folders::resources() / file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

RSSChannelDetailsViewController::~RSSChannelDetailsViewController() {
  base::NotificationCenter::defaultCenter().removeObserver(this);
  if (contentWebView_) contentWebView_->setDelegate(nullptr);
}

std::weak_ptr<RSSChannelDetailsViewController> RSSChannelDetailsViewController::weakPage() {
  return std::static_pointer_cast<RSSChannelDetailsViewController>(shared_from_this());
}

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

  const double height = view()->bounds().size.height;
  contentWebView_ = ui::WebView::create(ui::Rect::make(0, startX, screen.width, height - startX));
  auto tap = std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer& recognizer) {
    if (auto self = weak.lock()) self->tapRecognized(recognizer);
  });
  tap->setCancelsTouchesInView(false);
  tap->setDelegate(this);
  contentWebView_->addGestureRecognizer(tap);
  view()->addSubview(contentWebView_);

  failureView_ = std::make_shared<FriendlyLoadingView>(ui::Rect::make(0, startX, screen.width, screen.height - startX));
  failureView_->setBackgroundColor(ui::Color::rgb255(243, 243, 243));
  failureView_->setHidden(true);
  failureView_->setReloadButtonClickedCompleted(std::function<void()>([weak] {
    if (auto self = weak.lock()) self->reloadWebView();
  }));
  view()->addSubview(failureView_);

  progressView_ = std::make_shared<ui::WebViewProgressView>(ui::Rect::make(0, startX, screen.width, 3));
  view()->addSubview(progressView_);
  progressProxy_.setWebViewProxyDelegate(this);
  progressProxy_.setProgressDelegate(this);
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
  getDataFromNet();

  auto back = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect::make(0, top, 40, 44));
  back->setImage(ui::Image::named("backButton"), ui::ControlState::Normal);
  back->setImage(ui::Image::named("backButton_click"), ui::ControlState::Highlighted);
  back->setBackgroundColor(ui::Color::clear());
  back->addTarget(
      [weak](ui::Control& sender) {
        if (auto self = weak.lock()) self->backButtonClick(&sender);
      },
      ui::ControlEvents::TouchUpInside);
  view()->addSubview(back);
}

void RSSChannelDetailsViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  Custom_tabbar::showTabBar().hideTabBar(true);
  auto& center = base::NotificationCenter::defaultCenter();
  const ui::Window* window = view()->window();
  center.addObserver(this, ui::kWindowDidBecomeVisibleNotification, window,
                     [this](const base::Notification&) { videoStarted(); });
  center.addObserver(this, ui::kWindowDidBecomeHiddenNotification, window,
                     [this](const base::Notification&) { videoFinished(); });
}

void RSSChannelDetailsViewController::viewWillDisappear(bool animated) {
  BaseViewController::viewWillDisappear(animated);
  auto& center = base::NotificationCenter::defaultCenter();
  center.removeObserver(this, ui::kWindowDidBecomeVisibleNotification);
  center.removeObserver(this, ui::kWindowDidBecomeHiddenNotification);
}

void RSSChannelDetailsViewController::videoStarted() {
  if (!isClickImage_) setOrientationLandscape();
}

void RSSChannelDetailsViewController::videoFinished() {
  if (!isClickImage_) setOrientationPortrait();
}

// ---- The article ----

void RSSChannelDetailsViewController::getDataFromNet() {
  if (!hasDetailMsgId_) return;
  if (hud) hud->show(true);
  const auto weak = weakPage();
  RequestForResultManager::singleton().requestResult(
      base::Json{{"infoId", detailMsgId_}}, [] {}, RequestCode::kPublicAccounts357,
      [weak](const io::HttpOperationRef&, const base::Json& entity) {
        auto self = weak.lock();
        if (!self) return;
        if (self->hud) self->hud->hide(true);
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

std::string RSSChannelDetailsViewController::articleAddress(const std::string& urlLink, const std::string& token) {
  if (token.empty() || !GameIntroduceController::isApplicationServerPage(urlLink)) return urlLink;
  std::string address = urlLink;
  const char joint = address.find('?') == std::string::npos ? '?' : '&';
  if (address.back() != '?' && address.back() != '&') address += joint;
  return address + "token=" + token + "&from=ios";
}

void RSSChannelDetailsViewController::showFailure() {
  if (!failureView_->superview()) view()->addSubview(failureView_);
  failureView_->setHidden(false);
  failureView_->showReloadViewWithText(kLoadFailedText);
}

void RSSChannelDetailsViewController::loadWebView() {
  if (iDataSource_.empty()) return;
  const std::string link = field("url_link");
  // No address: nothing to load, and the reader is told so.
  if (link.empty()) {
    showFailure();
    return;
  }
  myUrl_ = articleAddress(link, articleDefault("MyToken"));
  contentWebView_->loadRequest(myUrl_);
}

void RSSChannelDetailsViewController::reloadWebView() {
  failureView_->showFriendlyLoadingViewWithText("正在加载中...", true);
  loadWebView();
}

void RSSChannelDetailsViewController::webViewProgressUpdateProgress(ui::WebViewProgress&, double fraction) {
  auto& app = ui::Application::shared();
  if (fraction == 0) {
    app.setNetworkActivityIndicatorVisible(true);
    progressView_->setProgress(0, false);
    ui::View::animate(kProgressFade, [bar = progressView_] { bar->setAlpha(1); });
  } else if (fraction >= 1) {
    app.setNetworkActivityIndicatorVisible(false);
    const double delay = 1 - progressView_->progress();
    ui::View::animate(kProgressFade, delay, ui::ViewAnimationOptions::None, [bar = progressView_] { bar->setAlpha(0); });
  }
  progressView_->setProgress(fraction, false);
}

void RSSChannelDetailsViewController::webViewDidFinishLoad(ui::WebView& webView) {
  // Hidden, not removed: a later load of the page may fail again.
  failureView_->setHidden(true);
  changeWebViewStyle(webView);
}

void RSSChannelDetailsViewController::didFailLoadWithError(ui::WebView& webView, const ui::WebError& error) {
  if (error.code == ui::WebError::kCancelled) {
    failureView_->setHidden(true);
    return;
  }
  webView.stopLoading();
  showFailure();
}

void RSSChannelDetailsViewController::changeWebViewStyle(ui::WebView& webView) {
  const int maxwidth = static_cast<int>(ui::Screen::main().size().width - 10);
  webView.stringByEvaluatingJavaScriptFromString(fmt::format(
      "var script = document.createElement('script');"
      "script.type = 'text/javascript';"
      "script.text = \"function ResizeImages() {{ "
      "var myimg,oldwidth,oldheight;"
      "var maxwidth={};"
      "for(i=0;i <document.images.length;i++){{"
      "myimg = document.images[i];"
      "if(myimg.width > maxwidth){{"
      "oldwidth = myimg.width;"
      "oldheight = myimg.height;"
      "myimg.style.width = '';"
      "myimg.style.height = '';"
      "myimg.width = maxwidth;"
      "myimg.height = oldheight * (maxwidth/oldwidth);"
      "}}"
      "}}"
      "}}\";"
      "document.getElementsByTagName('head')[0].appendChild(script);",
      maxwidth));
  webView.stringByEvaluatingJavaScriptFromString("ResizeImages();");
}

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
  isClickImage_ = false;
  const std::string& address = request.url;
  if (!runCommand(address)) return true;
  // A command never loads; it runs only for the application server's own pages.
  return false;
}

bool RSSChannelDetailsViewController::runCommand(const std::string& address) {
  const bool obeyed = contentWebView_ && WebPageBridge::obeys(*contentWebView_);
  auto* navigation = navigationController();
  const size_t split = address.find("://");
  const bool picture = split != std::string::npos && address.substr(0, split) == kPicturePrefix;
  // The first command of the first group decides.
  if (WebPageBridge::holds(address, WebPageBridge::kLableItemClick)) {
    if (obeyed) WebPageBridge::perform(*this, WebPageBridge::kLableItemClick, address);
    return true;
  }
  if (WebPageBridge::holds(address, kSubscribeClick)) {
    if (!obeyed) return true;
    auto detail = std::make_shared<ChannelViewController>();
    detail->setChannelId(WebPageBridge::argumentText(address, kSubscribeClick));
    if (navigation) navigation->pushViewController(detail, true);
    return true;
  }
  if (WebPageBridge::holds(address, kAttentionClick)) {
    if (obeyed) clickWebRSSBtn(WebPageBridge::argumentText(address, kAttentionClick));
    return true;
  }
  if (picture) {
    if (obeyed) openPicture("http://" + address.substr(split + 3));
    return true;
  }
  // Both of these may run.
  bool held = false;
  if (WebPageBridge::holds(address, kDyortClick)) {
    held = true;
    const size_t equals = address.find('=');
    if (obeyed && equals != std::string::npos) {
      const size_t next = address.find('=', equals + 1);
      const std::string value = address.substr(equals + 1, next == std::string::npos ? std::string::npos : next - equals - 1);
      if (value == "0") clickWebRSSBtn(field("chlId"));
    }
  }
  if (WebPageBridge::holds(address, kProfielClick)) {
    held = true;
    if (obeyed) clickSpanView();
  }
  // Then the first of these.
  if (address.find(kReportWord) != std::string::npos) {
    if (obeyed) {
      auto report = std::make_shared<ReportViewController>();
      // The report form keeps a channel's reported item here; kind "4" is a public account's.
      report->setChannelContentId(WebPageBridge::argumentText(address, kReportWord));
      report->setRepoType("4");
      if (navigation) navigation->pushViewController(report, true);
    }
    return true;
  }
  if (WebPageBridge::holds(address, kCxClick)) {
    if (obeyed) {
      isClickImage_ = true;
      movie(WebPageBridge::argumentText(address, kCxClick));
    }
    return true;
  }
  return WebPageBridge::runFirst(*this, *contentWebView_, address,
                                 {WebPageBridge::kPageFinish, WebPageBridge::kCopyClick, WebPageBridge::kChannelContent}) ||
         held;
}

void RSSChannelDetailsViewController::openPicture(const std::string& address) {
  isClickImage_ = true;
  auto browser = std::make_shared<PictureBrowser>(ui::Rect{});
  browser->showWithPictureURLs({address}, 0);
}

void RSSChannelDetailsViewController::clickWebRSSBtn(const std::string& chlId) {
  showMessageWindowWithContent("订阅成功", 0);
  base::NotificationCenter::defaultCenter().post("RssChannel_ToChannelMsgViewController", nullptr,
                                                 base::Json{{"chlId", chlId}, {"isShow", "NO"}});
  auto detail = std::make_shared<ChannelViewController>();
  detail->setChannelId(chlId);
  if (auto* navigation = navigationController()) navigation->pushViewController(detail, true);
}

void RSSChannelDetailsViewController::clickSpanView() {
  auto detail = std::make_shared<ChannelViewController>();
  detail->setChannelId(field("chlId"));
  if (auto* navigation = navigationController()) navigation->pushViewController(detail, true);
}

void RSSChannelDetailsViewController::tapRecognized(ui::GestureRecognizer& recognizer) {
  if (!contentWebView_) return;
  const ui::Point p = recognizer.locationInView(contentWebView_.get());
  const std::string size = contentWebView_->stringByEvaluatingJavaScriptFromString("window.innerWidth");
  const double innerWidth = std::strtod(size.c_str(), nullptr);
  const double frameWidth = contentWebView_->frame().size.width;
  const double r = innerWidth > 0 && frameWidth > 0 ? innerWidth / frameWidth : 1;
  const double x = p.x * r;
  const double y = p.y * r;
  contentWebView_->stringByEvaluatingJavaScriptFromString(articleReadResource("JSTools.js"));
  const std::string tags = contentWebView_->stringByEvaluatingJavaScriptFromString(
      "getHTMLElementsAtPoint(" + base::formatFixed6(x) + "," + base::formatFixed6(y) + ");");
  const std::string src = contentWebView_->stringByEvaluatingJavaScriptFromString(
      "getLinkSRCAtPoint(" + base::formatFixed6(x) + "," + base::formatFixed6(y) + ");");
  base::log::debug("src : " + tags);
  base::log::debug("src : " + src);
  if (tags.find(",A,") == std::string::npos && tags.find(",IMG,") != std::string::npos) openPicture(src);
}

// ---- Sharing ----

std::string RSSChannelDetailsViewController::limitedTitle(const std::string& title) {
  if (base::utf16Length(title) <= kTitleLimit) return title;
  size_t cut = kTitleLimit;
  const char16_t last = base::utf16At(title, cut - 1);
  if (last >= 0xD800 && last <= 0xDBFF) --cut;
  return base::utf16SubstringTo(title, cut);
}

void RSSChannelDetailsViewController::clickShareBtn(ShareMenuController&, int64_t shareType, ui::Button*) {
  const std::string title = field("title");
  const std::string introduction = field("introduction");
  const std::string link = field("url_link");
  const std::string shareLink = link + "&toshare=share";
  const std::string img = field("img");
  auto& sharer = ShareToOther::singleton();
  switch (shareType) {
    case 0:
      shareToZorviFriend();
      break;
    case 1: {
      auto circle = std::make_shared<ChannelSendCircleController>();
      circle->setIChannelContent(title);
      circle->setIChannelImg(img);
      circle->setIChannelUrlLink(link);
      circle->setIChannelId(field("chlId"));
      circle->setITitle(title);
      if (auto* navigation = navigationController()) navigation->pushViewController(circle, true);
      break;
    }
    case 2:
    case 3:
      sharer.changeScene(shareType == 2 ? 0 : 1);
      sharer.sendAppExtendContent_friendWithImageId(img, limitedTitle(title.empty() ? introduction : title),
                                                    introduction, shareLink);
      break;
    case 4:
    case 5: {
      const std::string qqTitle = title.empty() ? "分享自" + field("ownUserNickName") + "的动态" : title;
      sharer.onShareToQQPreviewImageURL(limitedTitle(qqTitle), introduction, shareLink,
                                        ImageService::getImageString(img).value_or(""), shareType == 5);
      break;
    }
    case 6: {
      const std::string weiboTitle = title.empty() ? introduction : "《" + title + "》";
      sharer.shareTosinassWithImageId(img, limitedTitle(weiboTitle), introduction, shareLink);
      break;
    }
    case 7:
      ui::Pasteboard::general().setString(link);
      showMessageWindowWithContent("已复制", 0);
      break;
    default:
      break;
  }
  sharedSuccessFromWebViewCallBack(contentWebView_);
}

void RSSChannelDetailsViewController::shareToZorviFriend() {
  auto picker = std::make_shared<SelectUserController>();
  picker->setDelegate(this);
  presentViewController(picker, true);
}

void RSSChannelDetailsViewController::didSelectUser(SelectUserController&, const base::Json& userInfo) {
  shareUserDic_ = userInfo;
  setShareView();
}

void RSSChannelDetailsViewController::setShareView() {
  const std::string nickname = GameCommon::fieldText(shareUserDic_, "nickname");
  const std::string title = field("title");
  shareView_ = std::make_shared<ShareDynamicView>(view()->frame());
  shareView_->setShareDelegate(this);
  view()->addSubview(shareView_);
  shareView_->setTextToView(title.empty() ? "分享" + nickname + "的动态" : title, field("introduction"), nickname,
                            ImageService::getImageOneId(field("chlImg")).value_or(""));
}

void RSSChannelDetailsViewController::shareToFriend(ShareDynamicView&) { sendDynamicToFriend(); }

void RSSChannelDetailsViewController::sendDynamicToFriend() {
  const std::string articleId = field("id");
  if (iDataSource_.empty() || GameCommon::isEmtity(articleId)) {
    showMessageWithContent(kNetworkText, ui::Point{});
    return;
  }
  const std::string title = field("title");
  const std::string payload =
      MessageService::createPayLoadStr(ImageService::getImageOneId(field("chlImg")).value_or(""), title, "1", articleId,
                                       field("introduction"), "3", "1");
  const auto weak = weakPage();
  ShareDynamicMsgService::singleton().sendToFriend2(
      title, GameCommon::fieldText(shareUserDic_, "userid"),
      [weak] {
        if (auto self = weak.lock()) self->showMessageWindowWithContent("发送成功", 0);
      },
      [weak](const std::string&) {
        if (auto self = weak.lock()) self->showMessageWindowWithContent("发送失败", 0);
      },
      payload);
}

// ---- Full-screen video ----

void RSSChannelDetailsViewController::movie(const std::string& address) {
  if (moviePlayer_) moviePlayer_->dismiss();
  moviePlayer_ = VideoPlayerController::initWithFrame(view()->bounds());
  const auto weak = weakPage();
  const std::weak_ptr<VideoPlayerController> player = moviePlayer_;
  moviePlayer_->setDimissCompleteBlock([weak, player] {
    auto self = weak.lock();
    if (self && self->moviePlayer_ == player.lock()) self->moviePlayer_.reset();
  });
  moviePlayer_->setContentURL(address);
  view()->addSubview(moviePlayer_->view());
  moviePlayer_->fullScreenButtonClick();
}

void RSSChannelDetailsViewController::setOrientationLandscape() {
  if (auto* app = AppDelegate::shared()) app->allowRotation = true;
}

void RSSChannelDetailsViewController::setOrientationPortrait() {
  // The desktop window never turned: forbidding rotation again is all there is to undo.
  if (auto* app = AppDelegate::shared()) app->allowRotation = false;
}
