/*
 * Shows a character's keyword page and shares a picture of it or its link. viewDidLoad builds the
 * addresses, starts the load and puts the progress bar, the waiting panel and the share button
 * over the web view. clickShareBtn either copies the link or hands it to an outside service at
 * once, or takes the in-app way: save the picture, upload it, then open the circle composer or the
 * send panel. isShareType_ remembers which of the two follows the upload, and imageId_ keeps the
 * uploaded picture's key for later shares.
 */
#include "web/WebSelectViewController.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include <fmt/format.h>

#include "app/Custom_tabbar.h"
#include "app/GameCommon.h"
#include "base/Folders.h"
#include "base/PercentEscape.h"
#include "base/UserDefaults.h"
#include "net/AppServer.h"
#include "net/UpLoadFileService.h"
#include "render/Painter.h"
#include "sdk/Analytics.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/GraphicsContext.h"
#include "ui/Image.h"
#include "ui/Layer.h"
#include "ui/NavigationController.h"
#include "ui/Pasteboard.h"
#include "ui/ProgressHUD.h"
#include "ui/ProgressView.h"
#include "ui/Screen.h"
#include "ui/ScrollView.h"
#include "ui/WebView.h"
#include "web/ChannelSendCircleController.h"
#include "web/ShareDynamicMsgService.h"
#include "web/ShareToOther.h"

namespace {

std::string keywordPageUnescaped(const std::string& text) {
  if (text.empty()) return text;
  // Text that percentUnescape rejects is kept as it stands instead of turning empty.
  return base::percentUnescape(text).value_or(text);
}

}  // namespace

WebSelectViewController::~WebSelectViewController() {
  // The web view was given the proxy as a plain pointer, and progressProxy_, declared after
  // m_webview_, is destroyed before it.
  if (m_webview_) m_webview_->setDelegate(nullptr);
}

std::weak_ptr<WebSelectViewController> WebSelectViewController::weakPage() {
  return std::static_pointer_cast<WebSelectViewController>(shared_from_this());
}

void WebSelectViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  imageId_.clear();
  const ui::Size screen = ui::Screen::main().size();
  m_webview_ = ui::WebView::create(ui::Rect::make(0, startX, screen.width, screen.height - startX));
  m_webview_->setScalesPageToFit(true);
  view()->addSubview(m_webview_);
  // Unescaping first makes "a%20b" and "a b" give the same address. strurl_ is the form that gets
  // shared, so the token must not be added to it.
  strurl_ = AppServer::address() + kPagePath + "?realm=" + keywordPageUnescaped(realm_) +
            "&characterName=" + keywordPageUnescaped(name_) + "&from=ios";
  // The token goes only to a page of the server's own origin, and only into the address that is
  // loaded.
  str_ = AppServer::isOwnPage(strurl_)
             ? strurl_ + "&token=" + base::UserDefaults::standard().stringForKey("MyToken").value_or("")
             : strurl_;
  requestUrl_ = base::percentEscapeAddress(str_);

  progressView_ = std::make_shared<ui::ProgressView>(ui::ProgressViewStyle::Default,
                                                     ui::Rect::make(0, startX, screen.width, 3));
  view()->addSubview(progressView_);
  // The proxy sits between the web view and this page: it receives the delegate calls and reports
  // progress to webViewProgressUpdateProgress. Its links are set before loadRequest so that the
  // start of the load is not missed.
  progressProxy_ = std::make_shared<ui::WebViewProgress>();
  m_webview_->setDelegate(progressProxy_.get());
  progressProxy_->setWebViewProxyDelegate(this);
  progressProxy_->setProgressDelegate(this);
  m_webview_->loadRequest(requestUrl_);

  hud = std::make_shared<ui::ProgressHUD>(*view());
  hud->setLabelText("请稍等...");
  view()->addSubview(hud);

  setTopViewWithTitle(kTitle, true);
  const auto weak = weakPage();
  // The page owns the button, so a strong capture here would keep both alive for ever.
  shareButton_ = rightButton(ui::Image::named("shareButton"), nullptr, [weak](ui::Control& sender) {
    if (auto self = weak.lock()) self->shareBtnClick(&sender);
  });
  view()->addSubview(shareButton_);
}

void WebSelectViewController::webViewProgressUpdateProgress(ui::WebViewProgress&, double fraction) {
  auto& application = ui::Application::shared();
  // The animation blocks capture this copy, so the bar lives on if the page goes while a fade is
  // running.
  auto bar = progressView_;
  if (!bar) return;
  if (fraction <= 0) {
    application.setNetworkActivityIndicatorVisible(true);
    bar->setProgress(0);
    ui::View::animate(kBarFade, [bar] { bar->setAlpha(1); });
  } else if (fraction >= 1) {
    application.setNetworkActivityIndicatorVisible(false);
    // bar->progress() is still the previous value here, as the new one is set last. A bar that
    // stood at 0.7 waits 0.3 before fading, one that was nearly full fades almost at once.
    const double delay = std::max(0.0, 1 - bar->progress());
    ui::View::animate(kBarFade, delay, ui::ViewAnimationOptions::None, [bar] { bar->setAlpha(0); }, nullptr);
  }
  bar->setProgress(fraction, false);
}

void WebSelectViewController::shareBtnClick(ui::Control*) {
  sdk::Analytics::shared().event("shareWebView");
  showShareAlertView();
}

std::string WebSelectViewController::shareTitle() const { return "分享" + realm_ + "-" + name_ + "的角色关键词"; }

std::shared_ptr<ui::Image> WebSelectViewController::image() const {
  if (!m_webview_) return nullptr;
  const ui::Size content = m_webview_->scrollView()->contentSize();
  // A page without any content size is pictured at its visible bounds instead, and then a snapshot
  // is tried before painting the layer.
  const ui::Size size = content.width > 0 && content.height > 0 ? content : m_webview_->bounds().size;
  if (content.width <= 0 || content.height <= 0) {
    if (auto shot = m_webview_->snapshot()) return shot;
  }
  auto context = ui::GraphicsContext::makeImageContext({std::max(1.0, size.width), std::max(1.0, size.height)}, 1);
  render::Painter().paint(*m_webview_->scrollView()->layer(), *context);
  return context->makeImage();
}

void WebSelectViewController::clickShareBtn(ShareMenuController&, int64_t shareType, ui::Button*) {
  const std::shared_ptr<ui::Image> picture = image();
  const std::string title = shareTitle();
  auto& sharer = ShareToOther::singleton();
  switch (shareType) {
    case 0:
      // The picture for this way is taken later, in didSelectUser, once a receiver is chosen.
      isShareType_ = false;
      shareToZorviFriend();
      break;
    case 1:
      isShareType_ = true;
      uploadImage(writeImageToFile(picture, GameCommon::shareGameCommon().uuid() + ".jpg"));
      break;
    case 2:
    case 3:
      // Type 2 selects scene 0 and type 3 scene 1; the scene has to be set before the send.
      sharer.changeScene(shareType == 2 ? 0 : 1);
      sharer.sendAppExtendContent_friend(picture, title, "", strurl_);
      break;
    case 4:
    case 5:
      sharer.onShareToQQ(title, "", strurl_, picture ? picture->jpegData(0.8) : std::string(), shareType == 5);
      break;
    case 6:
      sharer.shareTosinassWithImage(picture, title, "", strurl_);
      break;
    case 7:
      ui::Pasteboard::general().setString(strurl_);
      showMessageWindowWithContent("已复制", 0);
      break;
    default:
      break;
  }
}

void WebSelectViewController::shareToZorviFriend() {
  Custom_tabbar::showTabBar().hideTabBar(true);
  auto picker = std::make_shared<SelectUserController>();
  picker->setDelegate(this);
  presentViewController(picker, true);
}

void WebSelectViewController::didSelectUser(SelectUserController&, const base::Json& userInfo) {
  // Stored before the upload because setShareView and sendDynamicToFriend read the receiver from
  // here afterwards.
  shareUserDic_ = userInfo;
  uploadImage(writeImageToFile(image(), GameCommon::shareGameCommon().uuid() + ".jpg"));
}

std::string WebSelectViewController::writeImageToFile(const std::shared_ptr<ui::Image>& picture,
                                                      const std::string& imageName) {
  // Closes whatever is presented, such as the user picker, even if saving then fails and an empty
  // path is returned.
  if (presentedViewController()) dismissViewController(true);
  const std::filesystem::path folder = base::Folders::documents() / "shareImage";
  if (!picture || !base::Folders::ensure(folder)) return {};
  const std::string path = (folder / imageName).string();
  // Private to the user, as every file of the home folder.
  return base::writeFileAtomically(path, picture->jpegData(0.7)) ? path : std::string();
}

void WebSelectViewController::uploadImage(const std::string& path) {
  const auto weak = weakPage();
  // The step after the upload, kept in one place because it runs either at once, with a key from
  // before, or from the answer callback. The upload can outlast the page, hence the weak pointer.
  auto shareOn = [weak] {
    auto self = weak.lock();
    if (!self) return;
    if (self->isShareType_) {
      self->shareToMyCircle(self->strurl_);
    } else {
      self->setShareView();
    }
  };
  // A screenshot uploaded by this screen before is used again.
  if (!GameCommon::isEmtity(imageId_)) {
    shareOn();
    return;
  }
  if (hud) hud->show(true);
  UpLoadFileService::singleton().simpleUploadWithBlock(
      path,
      [weak, shareOn](const sdk::CloudResponseInfo& info, const std::string&, const base::Json& answer) {
        auto self = weak.lock();
        if (!self) return;
        if (self->hud) self->hud->hide(true);
        if (!info.isOk() || answer.is_null()) {
          // imageId_ is left as it was, so the next share tries the upload again.
          self->showAlertViewWithTitle("提示", "上传失败,请检查网络", "确定");
          return;
        }
        self->imageId_ = GameCommon::fieldText(answer, "key");
        shareOn();
      },
      [weak](const std::string&, float percent) {
        auto self = weak.lock();
        if (!self || !self->hud) return;
        // percent arrives as a fraction: 0.42 is shown as 42.
        self->hud->setLabelText(fmt::format("正在上传图片 {:.0f}％", static_cast<double>(percent) * 100));
      });
}

void WebSelectViewController::shareToMyCircle(const std::string& url) {
  auto composer = std::make_shared<ChannelSendCircleController>();
  composer->setIChannelContent(shareTitle());
  composer->setITitle(shareTitle());
  composer->setIChannelImg(imageId_);
  composer->setIChannelUrlLink(url + "#roleInfo");
  if (auto* navigation = navigationController()) navigation->pushViewController(composer, true);
}

void WebSelectViewController::setShareView() {
  shareView_ = std::make_shared<ShareDynamicView>(view()->frame());
  // The panel answers through shareToFriend, which sends to the receiver kept in shareUserDic_.
  shareView_->setShareDelegate(this);
  const std::string alias = GameCommon::fieldText(shareUserDic_, "alias");
  shareView_->setTextToView(keywordPageUnescaped(shareTitle()), std::nullopt,
                            GameCommon::isEmtity(alias) ? GameCommon::fieldText(shareUserDic_, "nickname") : alias,
                            imageId_);
  view()->addSubview(shareView_);
}

void WebSelectViewController::shareToFriend(ShareDynamicView&) { sendDynamicToFriend(); }

void WebSelectViewController::sendDynamicToFriend() {
  const std::string title = keywordPageUnescaped(shareTitle());
  // Goes out as JSON text with every value a string, numbers included. The title is unescaped,
  // while name and realm are sent as they were set.
  const base::Json payload = {{"thumb", imageId_}, {"title", title},        {"shiptype", "1"},
                              {"msg", ""},         {"type", "3"},           {"isDyn", "11"},
                              {"characterName", name_}, {"gamerealm", realm_}};
  const auto weak = weakPage();
  ShareDynamicMsgService::singleton().sendToFriend2(
      title, GameCommon::fieldText(shareUserDic_, "userid"),
      [weak] {
        if (auto self = weak.lock()) self->showMessageWithContent("分享成功");
      },
      [weak] {
        if (auto self = weak.lock()) self->showMessageWithContent("分享失败");
      },
      payload.dump());
}
