/*
 * Shows a character's web page and turns the page's commands and the user's taps into native
 * steps. The selected identity yields the share and load addresses; links with the bridge's scheme
 * are intercepted and run as commands. A share takes a picture first, and the in-app targets
 * upload it and continue in uploadSucceeded(), where isShareType_ chooses between the circle
 * composer and the friend card. imgName keeps the uploaded picture's key and is cleared whenever
 * another character is taken. Views must come from create(), since the constructor makes no
 * subviews.
 */
#include "characters/pages/ZVCharacterView.h"

#include "app/CharacterGuideView2.h"
#include "app/Custom_tabbar.h"
#include "app/GameCommon.h"
#include "app/ScreenRegistry.h"
#include "app/TempData.h"
#include "base/Log.h"
#include "base/PercentEscape.h"
#include "base/UserDefaults.h"
#include "characters/AgainstRecordController.h"
#include "characters/pages/CharacterPageAddress.h"
#include "characters/pages/CharacterPageShare.h"
#include "net/AppServer.h"
#include "net/UpLoadFileService.h"
#include "render/Painter.h"
#include "sdk/Analytics.h"
#include "ui/Application.h"
#include "ui/GraphicsContext.h"
#include "ui/Image.h"
#include "ui/Layer.h"
#include "ui/LoadMoreFooterView.h"
#include "ui/Pasteboard.h"
#include "ui/ProgressHUD.h"
#include "ui/ProgressView.h"
#include "ui/RefreshHeaderView.h"
#include "ui/ScrollView.h"
#include "web/H5PublicViewController.h"
#include "web/ChannelSendCircleController.h"
#include "web/ShareDynamicMsgService.h"
#include "web/WebPageBridge.h"

namespace {

// The page's commands beside those of the bridge (WebPageBridge::k...).
constexpr std::string_view kCharacterViewShareClick = "onShareClick";
constexpr std::string_view kCharacterViewLookCurrent = "lookCurrentClick";
constexpr std::string_view kCharacterViewUserListener = "onClickUserListener";
constexpr std::string_view kCharacterViewRecordItem = "onRecordItemClick";
constexpr std::string_view kCharacterViewPullSuccess = "onPullSuccess";

}  // namespace

ZVCharacterView::ZVCharacterView(const ui::Rect& frame) : BaseView(frame) {}

ZVCharacterView::~ZVCharacterView() {
  // The web view's delegate is the progress proxy, which points back at this view. Detaching it
  // keeps a web view that is held elsewhere from calling into destroyed objects. The pointer is
  // null when create() was not used.
  if (m_myWebView) m_myWebView->setDelegate(nullptr);
}

std::shared_ptr<ZVCharacterView> ZVCharacterView::create(const ui::Rect& frame) {
  auto view = std::make_shared<ZVCharacterView>(frame);
  const ui::Rect bounds = view->bounds();
  view->m_myWebView = ui::WebView::create(ui::Rect::make(0, 0, bounds.width(), bounds.height()));
  view->progressProxy_ = std::make_shared<ui::WebViewProgress>();
  // The proxy takes the web view's delegate slot and is given this view twice, for the page's
  // callbacks and for the progress. Making this view the direct delegate would cut off the
  // progress.
  view->progressProxy_->setWebViewProxyDelegate(view.get());
  view->progressProxy_->setProgressDelegate(view.get());
  view->m_myWebView->setDelegate(view->progressProxy_.get());
  view->addheadView(view->m_myWebView->scrollView());
  view->addFootView(view->m_myWebView->scrollView());
  view->addSubview(view->m_myWebView);
  // Added after the web view so that the bar lies over the top of the page.
  view->progressView_ = std::make_shared<ui::ProgressView>(ui::ProgressViewStyle::Default, ui::Rect::make(0, 0, bounds.width(), 5));
  view->addSubview(view->progressView_);
  view->baseViewAddFriendlyLoadingView(bounds);
  auto hud = std::make_shared<ui::ProgressHUD>(*view);
  hud->setLabelText("加载中...");
  view->addSubview(hud);
  view->setHud(hud);
  return view;
}

// The four fields must be set before reloadWebView(), which builds both addresses from them.
void ZVCharacterView::selectCharacter(const base::Json& characterDic) {
  characterName = GameCommon::fieldText(characterDic, "name");
  characterId = GameCommon::fieldText(characterDic, "id");
  realmName = GameCommon::fieldText(characterDic, "simpleRealm");
  gameId = GameCommon::fieldText(characterDic, "gameid");
  // A new character never shares the screenshot uploaded for another one.
  imgName.clear();
  if (!base::UserDefaults::standard().boolForKey(CharacterGuideView2::kHaveUsedKey) && gameId == "2")
    buideGuideView();
  reloadWebView();
}

void ZVCharacterView::buideGuideView() {
  // Marked as used when the guide is shown, not when it is closed, so selecting a further
  // character does not stack a second one.
  base::UserDefaults::standard().setBool(CharacterGuideView2::kHaveUsedKey, true);
  auto guide = std::make_shared<CharacterGuideView2>(ui::Rect::make(0, 0, bounds().width(), bounds().height()));
  addSubview(guide);
}

void ZVCharacterView::reloadWebView() {
  const std::string base = CharacterPageAddress::base(characterName, realmName, characterId, gameId);
  // The share address is kept for later shares, while the one with the token goes straight to the
  // web view and is not stored.
  myURL = CharacterPageAddress::shareAddress(base);
  m_myWebView->loadRequest(CharacterPageAddress::loadAddress(base));
  // A no-more-data state was set for the former page's list, so it must not carry over to the new
  // one.
  if (auto* more = dynamic_cast<ui::LoadMoreFooterView*>(footer().get()); more && more->hasNoMoreData())
    more->setNoMoreData(false);
}

// Builds the addresses again instead of repeating the last request, so a token stored in the
// meantime is used.
void ZVCharacterView::baseViewReloadData() { reloadWebView(); }

// Searches by type and gives null when the scroll view has no footer. Callers cast the result with
// dynamic_cast, which passes a null on, so they need to test only the cast pointer.
std::shared_ptr<ui::View> ZVCharacterView::footer() const {
  for (const auto& subview : m_myWebView->scrollView()->subviews())
    if (dynamic_cast<ui::LoadMoreFooterView*>(subview.get())) return subview;
  return nullptr;
}

bool ZVCharacterView::headerIsRefreshing() const {
  for (const auto& subview : m_myWebView->scrollView()->subviews())
    if (auto* header = dynamic_cast<ui::RefreshHeaderView*>(subview.get()); header && header->isRefreshing()) return true;
  return false;
}

bool ZVCharacterView::footerIsLoading() const {
  auto* more = dynamic_cast<ui::LoadMoreFooterView*>(footer().get());
  return more && more->isLoading();
}

void ZVCharacterView::headerRefreshing() {
  // Only one pull runs at a time: while the footer loads, the header is ended at once and the page
  // is not asked. Otherwise the header keeps refreshing until the page reports "onPullSuccess" and
  // runCommand() ends it. footerRefreshing() mirrors this.
  if (footerIsLoading()) {
    endHeaderFreshing(*m_myWebView->scrollView());
    return;
  }
  m_myWebView->stringByEvaluatingJavaScriptFromString(
      "var script = document.createElement('script');script.type = 'text/javascript';"
      "script.text = \"function askrefresh(b)\"; document.getElementsByTagName('head')[0].appendChild(script);");
  m_myWebView->stringByEvaluatingJavaScriptFromString("askrefresh(b);");
}

void ZVCharacterView::footerRefreshing() {
  if (headerIsRefreshing()) {
    endFooterFreshing(*m_myWebView->scrollView());
    return;
  }
  m_myWebView->stringByEvaluatingJavaScriptFromString(
      "var script = document.createElement('script');script.type = 'text/javascript';"
      "script.text = \"function doadd()\"; document.getElementsByTagName('head')[0].appendChild(script);");
  m_myWebView->stringByEvaluatingJavaScriptFromString("doadd();");
}

void ZVCharacterView::toRecordPage(const std::string& address) {
  Custom_tabbar::showTabBar().hideTabBar(true);
  auto record = std::make_shared<AgainstRecordController>();
  // The record screen gets copies of the current fields, so a caller that switches character must
  // set them before calling this.
  record->setMyURL(address);
  record->setCharacterId(characterId);
  record->setCharacterName(characterName);
  record->setGameId(gameId);
  record->setRealmName(realmName);
  pushController(record);
}

void ZVCharacterView::pushController(const std::shared_ptr<ui::ViewController>& controller) {
  if (delegate && controller) delegate->pushViewController(controller);
}

// ---- The page ----

void ZVCharacterView::webViewProgressUpdateProgress(ui::WebViewProgress&, double fraction) {
  auto& application = ui::Application::shared();
  // A shared copy for the animation blocks, which may still run after this view is gone.
  auto bar = progressView_;
  if (fraction <= 0) {
    application.setNetworkActivityIndicatorVisible(true);
    bar->setProgress(0);
    ui::View::animate(kBarFade, [bar] { bar->setAlpha(1); });
  } else if (fraction >= 1) {
    application.setNetworkActivityIndicatorVisible(false);
    // The bar still holds the previous progress here, as the new fraction is set only at the end.
    // A jump from 0.7 to 1 therefore waits 0.3 before fading, and one from 0 waits 1, which leaves
    // the filled bar visible for a moment.
    const double delay = std::max(0.0, 1 - bar->progress());
    ui::View::animate(kBarFade, delay, ui::ViewAnimationOptions::None, [bar] { bar->setAlpha(0); }, nullptr);
  }
  bar->setProgress(fraction, false);
}

bool ZVCharacterView::shouldStartLoadWithRequest(ui::WebView& webView, const ui::WebRequest& request,
                                                 ui::WebViewNavigationType) {
  const std::string& address = request.url;
  // An ordinary address loads as usual. For a command the result depends only on whether it is
  // "onPullSuccess", not on whether runCommand() accepted it; the others return false and so do
  // not navigate.
  if (address.find(WebPageBridge::kScheme) == std::string::npos) return true;
  const bool pullSuccess = WebPageBridge::holds(address, kCharacterViewPullSuccess);
  // Commands are obeyed from the server's own pages only.
  if (WebPageBridge::obeys(webView) && runCommand(address)) return pullSuccess;
  return pullSuccess;
}

// Tests the commands in order and runs the first one found. True means the command was recognised,
// even when its argument was unusable or there is nothing to do here, as for the page-finish
// command.
bool ZVCharacterView::runCommand(const std::string& address) {
  using Bridge = WebPageBridge;
  auto holds = [&address](std::string_view command) { return Bridge::holds(address, command); };
  // A view has no navigation of its own: the bridge's commands are carried out here, the screens
  // they open pushed through the delegate.
  if (holds(Bridge::kLableItemClick)) {
    auto page = std::make_shared<H5PublicViewController>();
    page->setDataDic(Bridge::argument(address, Bridge::kLableItemClick));
    pushController(page);
    return true;
  }
  if (holds(kCharacterViewShareClick)) {
    ShowShareControl();
    return true;
  }
  if (holds(kCharacterViewLookCurrent)) {
    Custom_tabbar::showTabBar().hideTabBar(true);
    sdk::Analytics::shared().event("request_meTabLookCurrent");
    const base::JsonRef current = TempData::sharedInstance().getCharacterInfo();
    // Copies the current character, or uses a null value when there is none, so the reference is
    // not followed when empty.
    const base::Json character = current ? *current : base::Json();
    pushController(ScreenRegistry::make("LookCurrentController",
                                        base::Json{{"pigId", ""},
                                                   {"characterName", GameCommon::fieldText(character, "name")},
                                                   {"gameid", GameCommon::fieldText(character, "gameid")},
                                                   {"realm", GameCommon::fieldText(character, "simpleRealm")}}));
    return true;
  }
  if (holds(kCharacterViewUserListener)) {
    pushController(ScreenRegistry::make(
        "NewUserInfoController",
        base::Json{{"userId", GameCommon::getNewStringWithId(Bridge::argumentText(address, kCharacterViewUserListener))},
                   {"className", "ZVCharacterView"}}));
    return true;
  }
  if (holds(Bridge::kPageFinish)) return true;
  if (holds(Bridge::kCopyClick)) {
    const base::Json argument = Bridge::argument(address, Bridge::kCopyClick);
    // An argument that is no dictionary leaves the pasteboard as it was and shows no message.
    if (!argument.is_object()) return true;
    ui::Pasteboard::general().setString(GameCommon::fieldText(argument, "content"));
    showMessageWindowWithContent(kCopiedText, 0);
    return true;
  }
  if (holds(Bridge::kChannelContent)) return true;
  if (holds(kCharacterViewRecordItem)) {
    const auto fields = CharacterPageAddress::listOf(Bridge::argumentText(address, kCharacterViewRecordItem));
    // The fields are path, id, name, realm and game: "/r.html,7,N,R,2" sets characterId to "7" and
    // gameId to "2", and opens the server's address followed by "/r.html". With fewer than five
    // nothing is changed; further ones are ignored.
    if (fields.size() < 5) return true;
    characterId = fields[1];
    characterName = fields[2];
    realmName = fields[3];
    gameId = fields[4];
    // Another character's page: its screenshot is not this one's.
    imgName.clear();
    toRecordPage(AppServer::address() + fields[0]);
    return true;
  }
  if (holds(Bridge::kPurchaseOfGoods)) {
    const base::Json argument = Bridge::argument(address, Bridge::kPurchaseOfGoods);
    pushController(ScreenRegistry::make("PayViewController",
                                        base::Json{{"goodsId", GameCommon::fieldText(argument, "goodsId")},
                                                   {"sellerId", GameCommon::fieldText(argument, "sellerId")}}));
    return true;
  }
  if (holds(kCharacterViewPullSuccess)) {
    const std::string text = Bridge::argumentText(address, kCharacterViewPullSuccess);
    base::log::debug("onPullSuccess " + base::log::escaped(text));
    int64_t code = -1;
    try {
      code = std::stoll(text);
    } catch (...) {
      // std::stoll throws on text without a leading number and on overflow. The -1 matches no case
      // below, so no message appears, but the running pull is still ended.
      code = -1;
    }
    auto* more = dynamic_cast<ui::LoadMoreFooterView*>(footer().get());
    if (code == 0) {
      if (more && more->hasNoMoreData()) more->setNoMoreData(false);
    } else if (code == 1) {
      showMessageWithContent(kLoadFailedText);
    } else if (code == 2) {
      showMessageWithContent(kTimedOutText);
    } else if (code == 3) {
      showMessageWithContent(kNoMoreText);
    }
    if (headerIsRefreshing()) {
      endHeaderFreshing(*m_myWebView->scrollView());
    } else if (footerIsLoading()) {
      endFooterFreshing(*m_myWebView->scrollView());
    }
    // Comes after the footer's loading has been ended, so that no-more-data is the state it is
    // left in.
    if (code == 3 && more) more->setNoMoreData(true);
    return true;
  }
  return false;
}

void ZVCharacterView::webViewDidStartLoad(ui::WebView&) { showfriendlyLoadingText(); }

void ZVCharacterView::webViewDidFinishLoad(ui::WebView&) {
  if (hud()) hud()->hide(true);
  hidefriendlyLoadingText();
}

void ZVCharacterView::didFailLoadWithError(ui::WebView& webView, const ui::WebError& error) {
  if (hud()) hud()->hide(true);
  // A cancelled load, such as one replaced by a newer load, is not a failure to show. The HUD is
  // hidden before this test, so it goes away either way.
  if (error.code == ui::WebError::kCancelled) return;
  errorfriendlyLoadingText();
  webView.stopLoading();
}

// ---- Sharing ----

void ZVCharacterView::shareBtnAction() { ShowShareControl(); }

void ZVCharacterView::ShowShareControl() { showShareAlertView(); }

void ZVCharacterView::clickShareBtn(ShareMenuController&, int64_t shareType, ui::Button*) {
  // Has to run first, as the names passed on the next line, the titles and the card all read the
  // decoded fields.
  getUTF8String();
  shareToOthers(myURL, realmName, characterName, shareType);
}

// Fields taken from a record command may still be escaped: "%E5%BC%A0" becomes "张" here. The
// members themselves are replaced, so later steps of the share see the plain text too.
void ZVCharacterView::getUTF8String() {
  characterId = CharacterPageShare::decoded(characterId);
  characterName = CharacterPageShare::decoded(characterName);
  realmName = CharacterPageShare::decoded(realmName);
  gameId = CharacterPageShare::decoded(gameId);
}

std::string ZVCharacterView::shareTitle() const { return CharacterPageShare::title(realmName, characterName, msgStr); }

std::string ZVCharacterView::shareText() const { return CharacterPageShare::text(realmName, characterName, msgStr); }

std::string ZVCharacterView::shareLink() const { return CharacterPageShare::link(myURL); }

std::shared_ptr<ui::Image> ZVCharacterView::image() const {
  // The engine's picture of the page; the view tree's painting where the engine has none.
  if (auto shot = m_myWebView->snapshot()) return shot;
  // Each side is at least 1, so a view without a size still gets a context to paint into.
  const ui::Size size = m_myWebView->bounds().size;
  auto context = ui::GraphicsContext::makeImageContext({std::max(1.0, size.width), std::max(1.0, size.height)}, 1);
  render::Painter().paint(*m_myWebView->layer(), *context);
  return context->makeImage();
}

void ZVCharacterView::shareToOthers(const std::string&, const std::string&, const std::string&, int64_t shareType) {
  // Taken before any screen is pushed, and kept because a friend share uploads it only after a
  // friend has been picked.
  currentImage_ = image();
  // Held weakly so that the pasteboard callback does not keep the view alive.
  std::weak_ptr<ui::View> weakSelf = weak_from_this();
  const bool known = CharacterPageShare::shareTo(shareType, getShareStr(), currentImage_, shareTitle(), shareLink(), false, [weakSelf] {
    if (auto self = weakSelf.lock()) static_cast<BaseView&>(*self).showMessageWindowWithContent(kCopiedText, 0);
  });
  if (!known) return;
  if (shareType == 0) {
    // Must be set before the upload starts, since uploadSucceeded() has only this flag to tell the
    // two in-app shares apart.
    isShareType_ = false;
    shareToZorviFriend();
  } else if (shareType == 1) {
    isShareType_ = true;
    pushSendNews2();
  }
  // Runs for every known target without waiting for an outcome; for target 0 no friend has been
  // picked yet.
  sharedSuccessFromWebViewCallBack(m_myWebView);
}

// ---- Sharing inside the application ----

void ZVCharacterView::shareToZorviFriend() {
  Custom_tabbar::showTabBar().hideTabBar(true);
  auto picker = std::make_shared<SelectUserController>();
  picker->setDelegate(this);
  pushController(picker);
}

void ZVCharacterView::didSelectUser(SelectUserController&, const base::Json& userInfo) {
  // Kept because the name and the user id are needed only after the upload, for the card and for
  // sending.
  shareUserDic = userInfo;
  if (hud()) {
    hud()->setLabelText(kUploadingText);
    hud()->show(true);
  }
  // A fresh name for each upload, so one screenshot does not overwrite another in the folder.
  const std::string name = GameCommon::shareGameCommon().uuid() + ".jpg";
  uploadPicture(writeImageToFile(currentImage_, name));
}

std::string ZVCharacterView::writeImageToFile(const std::shared_ptr<ui::Image>& picture,
                                              const std::string& imageName) {
  return CharacterPageShare::writeImage(picture, imageName);
}

void ZVCharacterView::uploadPicture(const std::string& path) {
  // Shares ownership of this view while pointing at its upload delegate part, so whoever holds it
  // keeps the view alive for the result. It requires a view owned by a shared_ptr, as create()
  // returns; otherwise shared_from_this() throws.
  std::shared_ptr<CloudUploadDelegate> self(shared_from_this(), static_cast<CloudUploadDelegate*>(this));
  auto uploader = std::make_shared<UpLoadFileService>();
  uploader->simpleUpload(path, self);
}

void ZVCharacterView::uploadSucceeded(const std::string&, const base::Json& ret) {
  if (hud()) hud()->hide(true);
  // Stored before branching, because both the card and the circle composer read imgName. The key
  // also stays for a later circle share of the same character.
  imgName = GameCommon::fieldText(ret, "key");
  if (isShareType_) {
    shareToMyCircle(imgName, myURL);
  } else {
    setShareView();
  }
}

void ZVCharacterView::uploadFailed(const std::string&, const base::Json&) {
  if (hud()) hud()->hide(true);
  showAlertViewWithTitle("提示", kShareFailedText, "确定");
}

std::string ZVCharacterView::friendName() const { return CharacterPageShare::friendName(shareUserDic); }

void ZVCharacterView::setShareView() {
  shareView_ = std::make_shared<ShareDynamicView>(ui::Rect::make(0, 0, bounds().width(), bounds().height()));
  shareView_->setShareDelegate(this);
  // This only presents the card; sending waits until the card view calls shareToFriend().
  shareView_->setTextToView(shareText(), std::nullopt, friendName(), imgName);
  addSubview(shareView_);
}

void ZVCharacterView::shareToFriend(ShareDynamicView&) { sendDynamicToFriend(); }

void ZVCharacterView::sendDynamicToFriend() {
  const std::string addressee = shareUserDic.is_object() ? GameCommon::fieldText(shareUserDic, "userid") : "";
  const std::string payload =
      CharacterPageShare::cardPayload(imgName, shareText(), characterId, gameId, characterName, realmName);
  // The answer may arrive after the view has gone; the weak reference then drops the message.
  std::weak_ptr<ui::View> weakSelf = weak_from_this();
  ShareDynamicMsgService::singleton().sendToFriend2(
      shareText(), addressee,
      [weakSelf] {
        if (auto self = weakSelf.lock()) static_cast<BaseView&>(*self).showMessageWindowWithContent(kSentText, 0);
      },
      [weakSelf] {
        if (auto self = weakSelf.lock()) static_cast<BaseView&>(*self).showMessageWindowWithContent(kSendFailedText, 0);
      },
      payload);
}

// ---- Sharing to the friend circle ----

void ZVCharacterView::pushSendNews2() {
  // A key from an earlier upload of this character is reused, so the picture just taken is not
  // sent. Without one, the upload leads back to shareToMyCircle() through uploadSucceeded().
  if (!GameCommon::isEmtity(imgName)) {
    shareToMyCircle(imgName, myURL);
    return;
  }
  if (hud()) {
    hud()->setLabelText(kWorkingText);
    hud()->show(true);
  }
  uploadPicture(writeImageToFile(currentImage_, GameCommon::shareGameCommon().uuid() + ".jpg"));
}

void ZVCharacterView::shareToMyCircle(const std::string&, const std::string& urlLink) {
  const std::string text = CharacterPageShare::circleText(realmName, characterName, msgStr);
  auto composer = std::make_shared<ChannelSendCircleController>();
  composer->setIChannelContent(text);
  composer->setIChannelImg(imgName);
  // The fragment must come last, as everything after "#" lies outside the query:
  // "...&userid=7#roleInfo". Unlike shareLink(), this address carries no "&toshare=share".
  composer->setIChannelUrlLink(urlLink + "#roleInfo");
  composer->setITitle(text);
  pushController(composer);
}
