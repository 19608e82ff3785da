#include "characters/MainCharacterInfoViewController.h"

#include "app/CharacterGuideView2.h"
#include "app/Custom_tabbar.h"
#include "app/GameCommon.h"
#include "app/ScreenRegistry.h"
#include "app/TempData.h"
#include "base/Log.h"
#include "base/UserDefaults.h"
#include "characters/AgainstRecordController.h"
#include "characters/pages/CharacterPageAddress.h"
#include "characters/pages/CharacterPageShare.h"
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
#include "ui/ProgressHUD.h"
#include "ui/ProgressView.h"
#include "ui/Screen.h"
#include "web/ChannelSendCircleController.h"
#include "web/ShareDynamicMsgService.h"
#include "web/WebPageBridge.h"

// The web view is shared and holds only a raw delegate pointer to the progress proxy, a member
// that dies with this object. Detaching it stops callbacks into freed memory should the view live
// longer; the check covers a controller whose view never loaded.
MainCharacterInfoViewController::~MainCharacterInfoViewController() {
  if (m_myWebView) m_myWebView->setDelegate(nullptr);
}

// Builds the views but requests no page itself; loading goes through reloadWebView, which uses
// m_myWebView unchecked and so needs this to have run.
void MainCharacterInfoViewController::viewDidLoad() {
  BaseScrollerController::viewDidLoad();
  msgStr = "角色";
  shareUserDic = base::Json::object();
  const ui::Size screen = ui::Screen::main().size();
  // The page fills what the title area and the tab bar leave: with a screen 800 high, startX 64
  // and a bar of 50, it is 686 high.
  m_myWebView = ui::WebView::create(ui::Rect::make(0, startX, screen.width, screen.height - startX - kTabBarHeight));
  progressProxy_ = std::make_shared<ui::WebViewProgress>();
  // The proxy sits between the web view and this controller: it receives the view's events, passes
  // them on here and derives the progress fraction from them. It is a member because the web view
  // gets only its raw pointer.
  progressProxy_->setWebViewProxyDelegate(this);
  progressProxy_->setProgressDelegate(this);
  m_myWebView->setDelegate(progressProxy_.get());
  view()->addSubview(m_myWebView);
  progressView_ = std::make_shared<ui::ProgressView>(ui::ProgressViewStyle::Default,
                                                     ui::Rect::make(0, startX, screen.width, 5));
  // Added after the web view, so that the bar is drawn over the page's top edge.
  view()->addSubview(progressView_);
  baseViewAddFriendlyLoadingView(ui::Rect::make(0, startX, screen.width, screen.height - startX));
  hud = std::make_shared<ui::ProgressHUD>(*view());
  hud->setLabelText("加载中...");
  view()->addSubview(hud);
  initBaseTopTitleView(kTitle, {});
  if (baseTopView() && baseTopView()->rightButton()) baseTopView()->rightButton()->setHidden(true);
}

void MainCharacterInfoViewController::viewDidAppear(bool animated) {
  // The window stands upright and never turns, so there is no orientation to force back.
  BaseScrollerController::viewDidAppear(animated);
}

// Choosing the character already shown returns early, so neither the page nor the stored
// screenshot key is touched.
void MainCharacterInfoViewController::selectCharacter(SelectCharacterMenu* menu, const base::Json& characterDic) {
  if (!isChangCharacter(characterDic)) return;
  BaseScrollerController::selectCharacter(menu, characterDic);
  characterName_ = GameCommon::fieldText(characterDic, "name");
  characterId_ = GameCommon::fieldText(characterDic, "id");
  realmName_ = GameCommon::fieldText(characterDic, "simpleRealm");
  gameId_ = GameCommon::fieldText(characterDic, "gameid");
  // The stored key belongs to the previous character's screenshot; left in place, pushSendNews2
  // would reuse it for the new one.
  imgName.clear();
  // The guide appears once, and only for game "2"; selecting a character of another game leaves
  // the flag unset, so the guide can still come later.
  if (!base::UserDefaults::standard().boolForKey(CharacterGuideView2::kHaveUsedKey) && gameId_ == "2")
    buideGuideView();
  reloadWebView();
}

void MainCharacterInfoViewController::buideGuideView() {
  base::UserDefaults::standard().setBool(CharacterGuideView2::kHaveUsedKey, true);
  const ui::Size screen = ui::Screen::main().size();
  view()->addSubview(std::make_shared<CharacterGuideView2>(
      ui::Rect::make(0, startX, screen.width, screen.height - startX - kTabBarHeight)));
}

// Both addresses come from the same base: one form is kept in myURL_ for sharing, the other is
// what the web view loads. Call it after the four character fields are set.
void MainCharacterInfoViewController::reloadWebView() {
  const std::string base = CharacterPageAddress::base(characterName_, realmName_, characterId_, gameId_);
  myURL_ = CharacterPageAddress::shareAddress(base);
  m_myWebView->loadRequest(CharacterPageAddress::loadAddress(base));
}

void MainCharacterInfoViewController::baseViewReloadData() { reloadWebView(); }

// Copies the current character fields into the new screen, so a caller opening another character's
// record must update the fields first, as onRecordItemClick does.
void MainCharacterInfoViewController::toRecordPage(const std::string& address) {
  Custom_tabbar::showTabBar().hideTabBar(true);
  auto record = std::make_shared<AgainstRecordController>();
  record->setMyURL(address);
  record->setCharacterId(characterId_);
  record->setCharacterName(characterName_);
  record->setGameId(gameId_);
  record->setRealmName(realmName_);
  push(record);
}

// Does nothing for a null controller or outside a navigation stack, so the results of
// ScreenRegistry::make can be handed over unchecked.
void MainCharacterInfoViewController::push(const std::shared_ptr<ui::ViewController>& controller) {
  if (!controller) return;
  if (auto* navigation = navigationController()) navigation->pushViewController(controller, true);
}

// Zero or less starts a load: the bar is reset and faded in. One or more ends it and fades the bar
// out; values between only move the bar.
void MainCharacterInfoViewController::webViewProgressUpdateProgress(ui::WebViewProgress&, double fraction) {
  auto& application = ui::Application::shared();
  auto bar = progressView_;
  if (fraction <= 0) {
    application.setNetworkActivityIndicatorVisible(true);
    bar->setProgress(0);
    ui::View::animate(0.27, [bar] { bar->setAlpha(1); });
  } else if (fraction >= 1) {
    application.setNetworkActivityIndicatorVisible(false);
    // The delay is the part of the bar still unfilled before this update: at 0.7 the fade waits
    // 0.3, at 1 it starts at once. The lambda holds its own reference, keeping the bar alive until
    // the animation runs.
    ui::View::animate(0.27, std::max(0.0, 1 - bar->progress()), ui::ViewAnimationOptions::None,
                      [bar] { bar->setAlpha(0); }, nullptr);
  }
  // Must stay last, because the fade-out delay above reads the bar's previous progress.
  bar->setProgress(fraction, false);
}

bool MainCharacterInfoViewController::shouldStartLoadWithRequest(ui::WebView& webView, const ui::WebRequest& request,
                                                                 ui::WebViewNavigationType) {
  const std::string& address = request.url;
  // Only the server's own pages are obeyed; any other page's command loads nothing.
  const bool obeyed = WebPageBridge::obeys(webView);
  // A command that was handled must not load as well, hence false. One that runNamedCommand
  // declines falls through and, on an obeyed page, loads like any address.
  if (obeyed && runCommand(address)) return false;
  return obeyed || address.find("objc://") == std::string::npos ||
         address.find("objc://onPullSuccess") != std::string::npos;
}

bool MainCharacterInfoViewController::runCommand(const std::string& address) {
  static constexpr const char* kCommands[] = {
      "onLableItemClick", "onShareClick",           "lookCurrentClick", "onClickUserListener",    "onPageFinish",
      "onCopyClick",      "actionToChannelContent", "onRecordItemClick", "actionToPurchaseOfGoods"};
  // Matches by substring, and the first name found decides the result, even when it is false. A
  // new command needs an entry here and a branch in runNamedCommand; if its name begins with
  // another command's name, it must come before that one.
  for (const char* command : kCommands)
    if (address.find("objc://" + std::string(command)) != std::string::npos) return runNamedCommand(command, address);
  return false;
}

// Returns true when the command was consumed, even if nothing opened; false lets the request load.
bool MainCharacterInfoViewController::runNamedCommand(std::string_view command, const std::string& address) {
  auto holds = [command](std::string_view name) { return command == name; };
  // The commands every page host answers alike.
  for (std::string_view shared : {WebPageBridge::kLableItemClick, WebPageBridge::kPageFinish, WebPageBridge::kCopyClick,
                                  WebPageBridge::kChannelContent, WebPageBridge::kPurchaseOfGoods})
    if (holds(shared)) return WebPageBridge::perform(*this, command, address);
  if (holds("onShareClick")) {
    ShowShareControl();
    return true;
  }
  if (holds("lookCurrentClick")) {
    Custom_tabbar::showTabBar().hideTabBar(true);
    sdk::Analytics::shared().event("request_meTabLookCurrent");
    // Reads the application's current character rather than this controller's fields, which
    // onRecordItemClick may have changed. With no current character, the lookups run on an empty
    // value.
    const base::JsonRef current = TempData::sharedInstance().getCharacterInfo();
    const base::Json character = current ? *current : base::Json();
    push(ScreenRegistry::make("LookCurrentController",
                              base::Json{{"pigId", ""},
                                         {"characterName", GameCommon::fieldText(character, "name")},
                                         {"gameid", GameCommon::fieldText(character, "gameid")},
                                         {"realm", GameCommon::fieldText(character, "simpleRealm")}}));
    return true;
  }
  if (holds("onClickUserListener")) {
    push(ScreenRegistry::make(
        "NewUserInfoController",
        base::Json{{"userId", GameCommon::getNewStringWithId(WebPageBridge::argumentText(address, "onClickUserListener"))},
                   {"className", className()}}));
    return true;
  }
  if (holds("onRecordItemClick")) {
    const auto fields = CharacterPageAddress::listOf(WebPageBridge::argumentText(address, "onRecordItemClick"));
    // The argument must hold path, id, name, realm and game, in that order. A shorter list is
    // swallowed: no field changes, no screen opens and the request is not loaded.
    if (fields.size() < 5) return true;
    characterId_ = fields[1];
    characterName_ = fields[2];
    realmName_ = fields[3];
    gameId_ = fields[4];
    // The fields now describe the tapped character, so the earlier screenshot key no longer fits.
    imgName.clear();
    toRecordPage(AppServer::address() + fields[0]);
    return true;
  }
  return false;
}

void MainCharacterInfoViewController::webViewDidStartLoad(ui::WebView&) { showfriendlyLoadingText(); }

void MainCharacterInfoViewController::webViewDidFinishLoad(ui::WebView&) {
  if (hud) hud->hide(true);
  hidefriendlyLoadingText();
}

void MainCharacterInfoViewController::didFailLoadWithError(ui::WebView& webView, const ui::WebError& error) {
  if (hud) hud->hide(true);
  // A cancelled load, such as one replaced by a newer request, is no failure; returning here keeps
  // the error text from covering the page that follows.
  if (error.code == ui::WebError::kCancelled) return;
  errorfriendlyLoadingText();
  webView.stopLoading();
}

// ---- Sharing ----

void MainCharacterInfoViewController::shareBtnAction() { ShowShareControl(); }

void MainCharacterInfoViewController::ShowShareControl() { showShareAlertView(); }

void MainCharacterInfoViewController::clickShareBtn(ShareMenuController&, int64_t shareType, ui::Button*) {
  getUTF8String();
  shareToOthers(myURL_, realmName_, characterName_, shareType);
}

// Decodes the fields in place, so the title, message text and card built later in the share all
// use the readable forms.
void MainCharacterInfoViewController::getUTF8String() {
  characterId_ = CharacterPageShare::decoded(characterId_);
  characterName_ = CharacterPageShare::decoded(characterName_);
  realmName_ = CharacterPageShare::decoded(realmName_);
  gameId_ = CharacterPageShare::decoded(gameId_);
}

std::shared_ptr<ui::Image> MainCharacterInfoViewController::image() const {
  // The engine's picture of the page; the view tree's painting where the engine has none.
  if (auto shot = m_myWebView->snapshot()) return shot;
  // The minimum of 1 keeps the context valid for a view without size: 0 by 0 becomes 1 by 1. The
  // picture is drawn at scale 1, whatever the screen's density.
  const ui::Size size = m_myWebView->bounds().size;
  auto context = ui::GraphicsContext::makeImageContext({std::max(1.0, size.width), std::max(1.0, size.height)}, 1);
  render::Painter().paint(*m_myWebView->layer(), *context);
  return context->makeImage();
}

// The three text parameters are ignored; the members are used instead, so clickShareBtn decodes
// them beforehand.
void MainCharacterInfoViewController::shareToOthers(const std::string&, const std::string&, const std::string&,
                                                    int64_t shareType) {
  // Taken before the picker or the composer opens, since both upload paths send this stored
  // picture later.
  currentImage_ = image();
  std::weak_ptr<MainCharacterInfoViewController> weak =
      std::static_pointer_cast<MainCharacterInfoViewController>(shared_from_this());
  // The callback holds a weak reference, as it may fire after the screen has gone. An unknown type
  // ends the share here; known types other than 0 and 1 need nothing more from this controller.
  const bool known = CharacterPageShare::shareTo(
      shareType, getShareStr(), currentImage_, CharacterPageShare::title(realmName_, characterName_, msgStr),
      CharacterPageShare::link(myURL_), true, [weak] {
        if (auto self = weak.lock()) self->showMessageWindowWithContent("已复制", 0);
      });
  if (!known) return;
  if (shareType == 0) {
    // Remembered because the upload finishes later, and uploadSucceeded has only this flag to tell
    // a friend share from a circle share.
    isShareType_ = false;
    shareToZorviFriend();
  } else if (shareType == 1) {
    isShareType_ = true;
    pushSendNews2();
  }
}

void MainCharacterInfoViewController::shareToZorviFriend() {
  Custom_tabbar::showTabBar().hideTabBar(true);
  auto picker = std::make_shared<SelectUserController>();
  picker->setDelegate(this);
  presentViewController(picker, true);
}

// Continues the friend share: the chosen user is kept for the panel and the message, then the
// picture taken earlier is uploaded under a fresh unique name.
void MainCharacterInfoViewController::didSelectUser(SelectUserController&, const base::Json& userInfo) {
  shareUserDic = userInfo;
  if (hud) {
    hud->setLabelText("正在上传图片...");
    hud->show(true);
  }
  uploadPicture(writeImageToFile(currentImage_, GameCommon::shareGameCommon().uuid() + ".jpg"));
}

std::string MainCharacterInfoViewController::writeImageToFile(const std::shared_ptr<ui::Image>& picture,
                                                              const std::string& imageName) {
  // The picker, when it is still up, goes first; the picture is written meanwhile.
  if (presentedViewController()) dismissViewController(true);
  return CharacterPageShare::writeImage(picture, imageName);
}

void MainCharacterInfoViewController::uploadPicture(const std::string& path) {
  // Points at the delegate base while sharing ownership with the controller, so a holder of it
  // keeps the whole controller alive. The controller must itself be owned by a shared_ptr, or
  // shared_from_this throws.
  std::shared_ptr<CloudUploadDelegate> self(shared_from_this(), static_cast<CloudUploadDelegate*>(this));
  std::make_shared<UpLoadFileService>()->simpleUpload(path, self);
}

void MainCharacterInfoViewController::uploadSucceeded(const std::string&, const base::Json& ret) {
  if (hud) hud->hide(true);
  // Stored before branching, because the friend panel, the message card and the composer all read
  // the key from imgName.
  imgName = GameCommon::fieldText(ret, "key");
  if (isShareType_) {
    shareToMyCircle(imgName, myURL_);
  } else {
    setShareView();
  }
}

// imgName keeps its earlier value, so after a failed first upload it is still empty and the next
// circle share uploads again.
void MainCharacterInfoViewController::uploadFailed(const std::string&, const base::Json&) {
  if (hud) hud->hide(true);
  showAlertViewWithTitle("提示", "分享失败，请检查网络", "确定");
}

void MainCharacterInfoViewController::setShareView() {
  shareView_ = std::make_shared<ShareDynamicView>(view()->frame());
  shareView_->setShareDelegate(this);
  shareView_->setTextToView(CharacterPageShare::text(realmName_, characterName_, msgStr), std::nullopt,
                            CharacterPageShare::friendName(shareUserDic), imgName);
  view()->addSubview(shareView_);
}

void MainCharacterInfoViewController::shareToFriend(ShareDynamicView&) { sendDynamicToFriend(); }

void MainCharacterInfoViewController::sendDynamicToFriend() {
  const std::string text = CharacterPageShare::text(realmName_, characterName_, msgStr);
  // The addressee comes from the user stored by didSelectUser; anything but an object gives an
  // empty one.
  const std::string addressee = shareUserDic.is_object() ? GameCommon::fieldText(shareUserDic, "userid") : "";
  std::weak_ptr<MainCharacterInfoViewController> weak =
      std::static_pointer_cast<MainCharacterInfoViewController>(shared_from_this());
  ShareDynamicMsgService::singleton().sendToFriend2(
      text, addressee,
      [weak] {
        if (auto self = weak.lock()) self->showMessageWindowWithContent("发送成功", 0);
      },
      [weak] {
        if (auto self = weak.lock()) self->showMessageWindowWithContent("发送失败", 0);
      },
      CharacterPageShare::cardPayload(imgName, text, characterId_, gameId_, characterName_, realmName_));
}

// An existing key skips the upload and opens the composer at once. Selecting a character or
// opening a record clears the key, forcing a new upload; a friend share also fills it, so a circle
// share after it can reuse that picture.
void MainCharacterInfoViewController::pushSendNews2() {
  if (!GameCommon::isEmtity(imgName)) {
    shareToMyCircle(imgName, myURL_);
    return;
  }
  if (hud) {
    hud->setLabelText("处理中");
    hud->show(true);
  }
  uploadPicture(writeImageToFile(currentImage_, GameCommon::shareGameCommon().uuid() + ".jpg"));
}

// The image key is read from imgName, not from the unnamed parameter; both callers pass that same
// member.
void MainCharacterInfoViewController::shareToMyCircle(const std::string&, const std::string& urlLink) {
  const std::string text = CharacterPageShare::circleText(realmName_, characterName_, msgStr);
  auto composer = std::make_shared<ChannelSendCircleController>();
  composer->setIChannelContent(text);
  composer->setIChannelImg(imgName);
  // The suffix is a URL fragment, so it must come last, after any query: "page?id=1" becomes
  // "page?id=1#roleInfo".
  composer->setIChannelUrlLink(urlLink + "#roleInfo");
  composer->setITitle(text);
  push(composer);
}
