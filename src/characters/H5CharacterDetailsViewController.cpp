/*
 * Shows a game character's web pages and turns the command addresses those pages open into native
 * actions. The character fields, msgStr, isCharacterInfoPage and myURL describe the page on show,
 * and are set before a load because the load stores a snapshot of them. Going back in the web view
 * restores the snapshot, so sharing, ranking and binding follow the visible page. Sharing to a
 * friend or to the circle runs over several callbacks: a picture is taken, uploaded, and then used
 * according to isShareType.
 */
#include "characters/H5CharacterDetailsViewController.h"

#include "app/Custom_tabbar.h"
#include "app/GameCommon.h"
#include "app/ScreenRegistry.h"
#include "base/NotificationCenter.h"
#include "base/PercentEscape.h"
#include "base/UserDefaults.h"
#include "characters/CharacterAndTitleService.h"
#include "characters/CharacterDetailsViewController.h"
#include "characters/pages/CharacterPageAddress.h"
#include "characters/pages/CharacterPageShare.h"
#include "chat/transport/MessageService.h"
#include "net/AppServer.h"
#include "net/RequestCode.h"
#include "net/RequestForResultManager.h"
#include "net/UpLoadFileService.h"
#include "render/Painter.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/GraphicsContext.h"
#include "ui/Image.h"
#include "ui/Layer.h"
#include "ui/NavigationController.h"
#include "ui/PopupMenu.h"
#include "ui/ProgressHUD.h"
#include "ui/ProgressView.h"
#include "ui/Screen.h"
#include "web/ChannelSendCircleController.h"
#include "web/ShareDynamicMsgService.h"
#include "web/WebPageBridge.h"

namespace {

// The commands of the character pages; the bridge performs those that every page host answers.
constexpr std::string_view kDetailsLookCurrent = "lookCurrentClick";
constexpr std::string_view kDetailsRecordItem = "onRecordItemClick";
constexpr std::string_view kDetailsRoleItem = "onRoleItemClick";
constexpr std::string_view kDetailsUserListener = "onClickUserListener";

// The fields of a command's comma-separated argument.
std::vector<std::string> detailsFields(const std::string& address, std::string_view command) {
  return CharacterPageAddress::listOf(WebPageBridge::argumentText(address, command));
}

// A key that was never stored reads as empty text, so an address built from it still carries the
// parameter, with no value.
std::string detailsStored(const char* key) {
  return base::UserDefaults::standard().stringForKey(key).value_or("");
}

}  // namespace

H5CharacterDetailsViewController::~H5CharacterDetailsViewController() {
  // The web view was given a raw pointer to progressProxy_, which can be freed together with this
  // controller. Clearing it keeps a web view that lives longer from calling a dead object. webView
  // is null if the view was never loaded.
  if (webView) webView->setDelegate(nullptr);
}

std::weak_ptr<H5CharacterDetailsViewController> H5CharacterDetailsViewController::weakDetails() {
  // Works only while a shared_ptr owns the controller, so it can't be used in a constructor.
  // Buttons, menus and requests capture the weak pointer, so that they neither keep the screen
  // alive nor touch it once it is gone.
  return std::static_pointer_cast<H5CharacterDetailsViewController>(shared_from_this());
}

void H5CharacterDetailsViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  // These three values must be in place before the first load at the end of this method, whose
  // snapshot is written into cacheCharacterInfo.
  msgStr = kCharacterWord;
  isCharacterInfoPage = true;
  cacheCharacterInfo = base::Json::object();
  setTopViewWithTitle(kTitle, true);
  const ui::Size screen = ui::Screen::main().size();
  webView = ui::WebView::create(ui::Rect::make(0, startX, screen.width, screen.height - startX));
  webView->setAutoresizingMask(ui::AutoresizingMask::FlexibleWidth | ui::AutoresizingMask::FlexibleHeight);
  // The web view talks to the proxy, and the proxy gets this controller twice: for the web view's
  // own callbacks and for the progress fraction. Making the controller the web view's direct
  // delegate would cut off the progress bar.
  progressProxy_ = std::make_shared<ui::WebViewProgress>();
  progressProxy_->setWebViewProxyDelegate(this);
  progressProxy_->setProgressDelegate(this);
  webView->setDelegate(progressProxy_.get());
  view()->addSubview(webView);
  // Added after the web view and at the same top edge, so the bar is drawn over the page.
  progressView = std::make_shared<ui::ProgressView>(ui::ProgressViewStyle::Default,
                                                    ui::Rect::make(0, startX, screen.width, 5));
  view()->addSubview(progressView);

  auto weak = weakDetails();
  backBtn = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect::make(0, marginTop, 40, 44));
  backBtn->setImage(ui::Image::named("backButton"), ui::ControlState::Normal);
  backBtn->setImage(ui::Image::named("backButton_click"), ui::ControlState::Highlighted);
  backBtn->addTarget([weak](ui::Control& sender) {
    if (auto self = weak.lock()) self->backButtonClick(&sender);
  }, ui::ControlEvents::TouchUpInside);
  view()->addSubview(backBtn);
  closeBtn = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect::make(45, marginTop, 40, 44));
  closeBtn->setImage(ui::Image::named("closeBtn"), ui::ControlState::Normal);
  // Stays hidden until backButtonClick has made a first step back inside the web view.
  closeBtn->setHidden(true);
  closeBtn->addTarget([weak](ui::Control&) {
    if (auto self = weak.lock()) self->closeButtonClick();
  }, ui::ControlEvents::TouchUpInside);
  view()->addSubview(closeBtn);
  // The same test as in shareBtnClick, which decides whether a tap opens the menu or goes straight
  // to sharing. Change both together.
  const bool menu = gameId_ == "1" || canBandCharacter_;
  shareBtn = rightButton(ui::Image::named(menu ? "dian" : "shareButton"), nullptr,
                         ui::Rect::make(screen.width - 65, marginTop, 65, 44), [weak](ui::Control&) {
                           if (auto self = weak.lock()) self->shareBtnClick();
                         });
  view()->addSubview(shareBtn);

  hud = std::make_shared<ui::ProgressHUD>(*view());
  hud->setLabelText("加载中...");
  view()->addSubview(hud);
  // Comes last, when the delegate chain and the overlay exist. gameId_, realm_, characterName_ and
  // characterId_ must have been set before the view loads, since the address is made of them.
  loadCharacterInfoPage();
}

// ---- Pages ----

void H5CharacterDetailsViewController::loadAddress(const std::string& address) {
  webView->loadRequest(base::percentEscapeAddress(address));
}

void H5CharacterDetailsViewController::loadCharacterInfoPage() {
  // Each value escaped once, so that a name holding "&" or "=" stays one field.
  auto value = [](const std::string& text) { return GameCommon::encodeToPercentEscapeString(text); };
  // The game id also picks the page: for game "1" the path ends in "1.html". A name "A&B" goes in
  // as "A%26B".
  const std::string base = AppServer::address() + CharacterPageAddress::kPagePath + gameId_ + ".html?" +
                           "realm=" + value(realm_) + "&characterName=" + value(characterName_) +
                           "&characterid=" + value(characterId_) + "&gameid=" + value(gameId_);
  // myURL stops before the token. It is the address handed on when sharing and kept in the
  // snapshots, while the token is added only to the request itself.
  myURL = base + "&userid=" + detailsStored("MyUserId");
  loadAddress(myURL + "&token=" + detailsStored("MyToken") + "&isMine=1&from=ios");
}

void H5CharacterDetailsViewController::reloadRecordWebView(const std::string& address) {
  // The user's identity goes only to the application server's own pages.
  if (!AppServer::isOwnPage(address)) {
    myURL = address;
    loadAddress(address);
    return;
  }
  // The parameters are appended with "&", so the address has to bring its own "?" and query.
  myURL = address + "&userid=" + detailsStored("MyUserId");
  loadAddress(myURL + "&token=" + detailsStored("MyToken") + "&from=ios");
}

void H5CharacterDetailsViewController::loadCharacterInfoWebView(const std::string& characterId,
                                                                const std::string& name, const std::string& realm,
                                                                const std::string& gameId) {
  // The fields change before the load because the address is built from them and the load's
  // snapshot copies them.
  characterId_ = characterId;
  characterName_ = name;
  realm_ = realm;
  gameId_ = gameId;
  loadCharacterInfoPage();
}

void H5CharacterDetailsViewController::loadCharacterRecordWebView(const std::string& path,
                                                                  const std::string& characterId,
                                                                  const std::string& name, const std::string& realm,
                                                                  const std::string& gameId) {
  characterId_ = characterId;
  characterName_ = name;
  realm_ = realm;
  gameId_ = gameId;
  // The path is joined directly to the server's address. The other arguments don't enter this
  // address; they only update the fields used for sharing, ranking, binding and the snapshot.
  reloadRecordWebView(AppServer::address() + path);
}

std::string H5CharacterDetailsViewController::getCurrentWebViewUrl(const ui::WebRequest* request) {
  // Gives the cache key for both storing and restoring. The two sides must build it alike, or a
  // step back finds no snapshot.
  return request ? request->url : std::string();
}

base::Json H5CharacterDetailsViewController::createCharacterInfo() const {
  // initCharacterInfoForRequest reads these same key names, so a field added or renamed here needs
  // the same change there.
  return base::Json{{"id", characterId_},       {"name", characterName_}, {"gameid", gameId_},
                    {"simpleRealm", realm_},    {"msgStr", msgStr},       {"myUrl", myURL},
                    {"isCharacterInfoPage", isCharacterInfoPage}};
}

void H5CharacterDetailsViewController::initCharacterInfoForRequest(const ui::WebRequest& request) {
  const std::string key = getCurrentWebViewUrl(&request);
  // An address without a snapshot falls back to an empty object, so isCharacterInfoPage ends up
  // false and nothing of the page being left remains.
  const base::Json snapshot =
      cacheCharacterInfo.contains(key) ? cacheCharacterInfo[key] : base::Json(base::Json::object());
  characterName_ = GameCommon::fieldText(snapshot, "name");
  characterId_ = GameCommon::fieldText(snapshot, "id");
  realm_ = GameCommon::fieldText(snapshot, "simpleRealm");
  gameId_ = GameCommon::fieldText(snapshot, "gameid");
  msgStr = GameCommon::fieldText(snapshot, "msgStr");
  myURL = GameCommon::fieldText(snapshot, "myUrl");
  const auto flag = snapshot.find("isCharacterInfoPage");
  // The type is checked before the read because get<bool> throws on a value that is not a boolean.
  isCharacterInfoPage = flag != snapshot.end() && flag->is_boolean() && flag->get<bool>();
  // The screenshot uploaded for another page's character is not this one's.
  imgName.clear();
}

// ---- The web view ----

bool H5CharacterDetailsViewController::shouldStartLoadWithRequest(ui::WebView& page, const ui::WebRequest& request,
                                                                  ui::WebViewNavigationType navigationType) {
  // The result tells the web view whether to load: false for commands, true for ordinary
  // addresses.
  const std::string& address = request.url;
  if (address.find(WebPageBridge::kScheme) != std::string::npos) {
    // Commands are obeyed from the server's own pages only; no command address loads.
    if (WebPageBridge::obeys(page)) runCommand(address);
    return false;
  }
  if (navigationType == ui::WebViewNavigationType::BackForward) {
    // The fields are put back before the earlier page appears, so a share right after the step
    // back already concerns that page's character.
    initCharacterInfoForRequest(request);
  } else if (navigationType == ui::WebViewNavigationType::Other) {
    // Loads begun in code, as by loadAddress, are expected here, with the fields already
    // describing the new page. Loading the same address again replaces its snapshot. Tapped links
    // load too but store nothing.
    cacheCharacterInfo[getCurrentWebViewUrl(&request)] = createCharacterInfo();
  }
  return true;
}

void H5CharacterDetailsViewController::pushScreen(const std::shared_ptr<ui::ViewController>& screen) {
  if (!screen) return;
  if (auto* stack = navigationController()) stack->pushViewController(screen, true);
}

// Tests the commands one after another, and the first one held by the address wins. The result
// tells whether the command was known. One with too few fields counts as known but does nothing,
// which keeps the field indexes below within range.
bool H5CharacterDetailsViewController::runCommand(const std::string& address) {
  using Bridge = WebPageBridge;
  auto holds = [&address](std::string_view command) { return Bridge::holds(address, command); };
  if (holds(Bridge::kLableItemClick)) return Bridge::perform(*this, Bridge::kLableItemClick, address);
  if (holds(kDetailsLookCurrent)) {
    const auto fields = detailsFields(address, kDetailsLookCurrent);
    if (fields.size() <= 2) return true;
    // Text that can't be unescaped is used as it came instead of being dropped.
    auto field = [&fields](size_t i) { return base::percentUnescape(fields[i]).value_or(fields[i]); };
    Custom_tabbar::showTabBar().hideTabBar(true);
    pushScreen(ScreenRegistry::make(
        "LookCurrentController",
        base::Json{{"pigId", ""}, {"gameid", field(0)}, {"realm", field(1)}, {"characterName", field(2)}}));
    return true;
  }
  if (holds(kDetailsRecordItem)) {
    const auto fields = detailsFields(address, kDetailsRecordItem);
    // The five fields are, in order, path, character id, name, realm and game id.
    if (fields.size() < 5) return true;
    // The mode and its word are switched before the load, because createCharacterInfo copies both
    // into the new page's snapshot. Setting them afterwards would store the record page as a
    // character page.
    isCharacterInfoPage = false;
    msgStr = kRecordWord;
    imgName.clear();
    // The page escapes the character's values; they are kept as they read, escaped again once
    // when an address is made of them.
    auto value = [&fields](size_t i) { return CharacterPageShare::decoded(fields[i]); };
    loadCharacterRecordWebView(fields[0], value(1), value(2), value(3), value(4));
    return true;
  }
  if (holds(kDetailsRoleItem)) {
    const auto fields = detailsFields(address, kDetailsRoleItem);
    // The same values as for a record but without the path, so the character id is field 0 and the
    // game id field 3.
    if (fields.size() < 4) return true;
    isCharacterInfoPage = true;
    msgStr = kCharacterWord;
    // pushSendNews2 uploads a new picture only while imgName is empty; a name left here would put
    // the previous page's picture into the next share.
    imgName.clear();
    auto value = [&fields](size_t i) { return CharacterPageShare::decoded(fields[i]); };
    loadCharacterInfoWebView(value(0), value(1), value(2), value(3));
    return true;
  }
  if (holds(kDetailsUserListener)) {
    pushScreen(ScreenRegistry::make(
        "NewUserInfoController",
        base::Json{{"userId", Bridge::argumentText(address, kDetailsUserListener)},
                   {"className", "H5CharacterDetailsViewController"}}));
    return true;
  }
  // These need nothing from this screen and go to the bridge. An address that holds none of the
  // commands ends in false.
  for (std::string_view command :
       {Bridge::kPageFinish, Bridge::kCopyClick, Bridge::kChannelContent, Bridge::kPurchaseOfGoods})
    if (holds(command)) return Bridge::perform(*this, command, address);
  return false;
}

void H5CharacterDetailsViewController::webViewDidStartLoad(ui::WebView&) {
  if (hud) hud->show(true);
}

void H5CharacterDetailsViewController::webViewDidFinishLoad(ui::WebView&) {
  if (hud) hud->hide(true);
}

void H5CharacterDetailsViewController::didFailLoadWithError(ui::WebView& page, const ui::WebError& error) {
  if (hud) hud->hide(true);
  // A cancelled load, for instance one replaced by a newer load, is no failure of the page. The
  // overlay is already hidden by then.
  if (error.code == ui::WebError::kCancelled) return;
  page.stopLoading();
}

void H5CharacterDetailsViewController::webViewProgressUpdateProgress(ui::WebViewProgress&, double fraction) {
  auto& application = ui::Application::shared();
  // The animations capture this shared pointer instead of the controller, so the bar stays valid
  // until they end even if the screen is closed.
  auto bar = progressView;
  if (fraction <= 0) {
    application.setNetworkActivityIndicatorVisible(true);
    bar->setProgress(0);
    ui::View::animate(kBarFade, [bar] { bar->setAlpha(1); });
  } else if (fraction >= 1) {
    application.setNetworkActivityIndicatorVisible(false);
    // Reads the progress from the previous call, because the new fraction is set only at the end.
    // A bar at 0.6 waits 0.4 before it fades, and a full one fades at once.
    const double delay = std::max(0.0, 1 - bar->progress());
    ui::View::animate(kBarFade, delay, ui::ViewAnimationOptions::None, [bar] { bar->setAlpha(0); }, nullptr);
  }
  bar->setProgress(fraction, false);
}

// ---- Title bar ----

void H5CharacterDetailsViewController::forgetHistory() { cacheCharacterInfo = base::Json::object(); }

void H5CharacterDetailsViewController::backButtonClick(ui::Control*) {
  // The button first walks back through the web view's history and leaves the screen only when
  // none is left. Each step reaches shouldStartLoadWithRequest as BackForward, which restores the
  // character. The close button then offers a direct way out.
  if (webView && webView->canGoBack()) {
    webView->goBack();
    closeBtn->setHidden(false);
    return;
  }
  forgetHistory();
  if (auto* stack = navigationController()) stack->popViewController(true);
}

void H5CharacterDetailsViewController::closeButtonClick() {
  forgetHistory();
  // Closing drops the whole stack down to its root, while the back button removes just this
  // screen.
  if (auto* stack = navigationController()) stack->popToRootViewController(true);
}

void H5CharacterDetailsViewController::shareBtnClick() {
  if (gameId_ == "1" || canBandCharacter_) {
    showActionMenu();
  } else {
    showShareAlertView();
  }
}

void H5CharacterDetailsViewController::showActionMenu() {
  auto weak = weakDetails();
  auto run = [weak](const ui::PopupMenuItem& item) {
    if (auto self = weak.lock()) self->pushMenuItem(item);
  };
  std::vector<ui::PopupMenuItem> items;
  items.push_back(ui::PopupMenuItem{"分享", ui::Image::named("team_position_icon"), true, kShareTag, run});
  // One tag serves two actions. canBandCharacter_ picks the label here and the branch in
  // pushMenuItem, so both must test the same flag; binding wins over ranking, even for game "1".
  items.push_back(ui::PopupMenuItem{canBandCharacter_ ? "绑定" : "排名", ui::Image::named("team_memberlist_icon"), true,
                                    kSecondTag, run});
  const double width = ui::Screen::main().size().width;
  // The anchor lies within the share button's width: on a 375 wide screen it spans 320 to 370, the
  // button 310 to 375.
  ui::PopupMenu::showMenuInView(*view(), ui::Rect::make(width - 55, startX - 40, 50, 25), std::move(items));
}

void H5CharacterDetailsViewController::pushMenuItem(const ui::PopupMenuItem& item) {
  if (item.tag == kShareTag) {
    showShareAlertView();
  } else if (item.tag == kSecondTag) {
    if (canBandCharacter_) {
      bangdingrole();
    } else {
      initToRankPagr();
    }
  }
}

void H5CharacterDetailsViewController::initToRankPagr() {
  Custom_tabbar::showTabBar().hideTabBar(true);
  auto ranking = std::make_shared<CharacterDetailsViewController>();
  // Takes the character from the current fields, so after a step back the ranking concerns the
  // page shown then.
  ranking->characterId = characterId_;
  ranking->gameId = gameId_;
  ranking->myViewType = myViewType_;
  pushScreen(ranking);
}

void H5CharacterDetailsViewController::bangdingrole() {
  auto weak = weakDetails();
  // Binding takes two requests. This one finds the character by game, realm and name, and its
  // answer supplies the ids that addCharacter sends in the second.
  RequestForResultManager::singleton().requestResult(
      base::Json{{"gameid", gameId_}, {"gamerealm", realm_}, {"gamename", characterName_}},
      [weak] {
        auto self = weak.lock();
        if (!self || !self->hud) return;
        // The overlay raised here stays up through the second request, whose success handler hides
        // it. That is why addCharacter passes no callback of this kind.
        self->hud->setLabelText(kBindingText);
        self->hud->show(true);
      },
      RequestCode::kBindCharacter,
      [weak](const io::HttpOperationRef&, const base::Json& entity) {
        auto self = weak.lock();
        if (!self) return;
        self->addCharacter(GameCommon::fieldText(entity, "gameid"), GameCommon::fieldText(entity, "id"));
      },
      hideOverlayAndShowError(), className());
}

void H5CharacterDetailsViewController::addCharacter(const std::string& gameId, const std::string& characterId) {
  auto weak = weakDetails();
  RequestForResultManager::singleton().requestResult(
      base::Json{{"gameid", gameId}, {"characterid", characterId}}, nullptr, RequestCode::kAddCharacter,
      [weak](const io::HttpOperationRef&, const base::Json&) {
        auto self = weak.lock();
        if (!self) return;
        if (self->hud) self->hud->hide(true);
        auto& center = base::NotificationCenter::defaultCenter();
        center.post("addGameId", nullptr, base::Json{{"gameId", self->gameId_}});
        // Observers are told only after the server has accepted the character, and the user's
        // characters are then requested again.
        center.post("kUpdataUserInfoFromNet");
        CharacterAndTitleService::singleton().getCharacterInfo(detailsStored("MyUserId"));
        self->showMessageWindowWithContent(kAddedText, 0);
      },
      hideOverlayAndShowError(), className());
}

// ---- Sharing ----

std::string H5CharacterDetailsViewController::shareTitle() const {
  // With realm "R" and name "N" the title reads "分享了R-N的…详情"; without a realm the "R-" is left
  // out. msgStr names the kind of page, so it has to match the page on show.
  const std::string title = GameCommon::isEmtity(realm_)
                                ? "分享了" + characterName_ + "的" + msgStr + "详情"
                                : "分享了" + realm_ + "-" + characterName_ + "的" + msgStr + "详情";
  return CharacterPageShare::decoded(title);
}

std::string H5CharacterDetailsViewController::recordText() const {
  return "分享" + realm_ + "-" + characterName_ + "的" + msgStr + "详情";
}

std::string H5CharacterDetailsViewController::getShareStr() const {
  return isCharacterInfoPage ? "characterinfo" : "record";
}

std::shared_ptr<ui::Image> H5CharacterDetailsViewController::image() const {
  // The web view's own snapshot is preferred. Without one the layer is painted into a bitmap at
  // scale 1, at least 1 by 1 in size so that an unsized view still gives a valid context.
  if (auto shot = webView->snapshot()) return shot;
  const ui::Size size = webView->frame().size;
  auto context = ui::GraphicsContext::makeImageContext({std::max(1.0, size.width), std::max(1.0, size.height)}, 1);
  render::Painter().paint(*webView->layer(), *context);
  return context->makeImage();
}

void H5CharacterDetailsViewController::clickShareBtn(ShareMenuController&, int64_t shareType, ui::Button*) {
  shareToOthers(myURL, shareType);
}

void H5CharacterDetailsViewController::shareToOthers(const std::string& address, int64_t shareType) {
  const std::string link = CharacterPageShare::link(address);
  // The picture is taken now, before the friend picker can cover the page, and kept in
  // currentImage for the upload that follows later.
  currentImage = image();
  auto weak = weakDetails();
  const bool known = CharacterPageShare::shareTo(shareType, getShareStr(), currentImage, shareTitle(), link, true, [weak] {
    if (auto self = weak.lock()) self->showMessageWindowWithContent(kCopiedText, 0);
  });
  // An unknown type ends here, without reporting a share to the page.
  if (!known) return;
  if (shareType == 0) {
    // isShareType is remembered for uploadSucceeded: false leads to the friend preview, true to
    // the circle composer. It has to be set before either path starts an upload.
    isShareType = false;
    shareToZorviFriend();
  } else if (shareType == 1) {
    isShareType = true;
    pushSendNews2();
  }
  sharedSuccessFromWebViewCallBack(webView);
}

void H5CharacterDetailsViewController::shareToZorviFriend() {
  auto picker = std::make_shared<SelectUserController>();
  picker->setDelegate(this);
  presentViewController(picker, true);
}

void H5CharacterDetailsViewController::didSelectUser(SelectUserController&, const base::Json& userInfo) {
  // Kept until the user confirms the preview, when sendDynamicToFriend reads the addressee from
  // it.
  shareUserDic = userInfo;
  if (hud) {
    hud->setLabelText(kUploadingText);
    hud->show(true);
  }
  // The file is written before uploadPicture runs, and writing also dismisses the picker. A new
  // uuid per share keeps the file names apart.
  uploadPicture(writeImageToFile(currentImage, GameCommon::shareGameCommon().uuid() + ".jpg"));
}

std::string H5CharacterDetailsViewController::writeImageToFile(const std::shared_ptr<ui::Image>& picture,
                                                               const std::string& imageName) {
  // On the friend path this closes the picker. On the circle path nothing needs to be presented,
  // and the step is then skipped.
  if (presentedViewController()) dismissViewController(true);
  return CharacterPageShare::writeImage(picture, imageName);
}

void H5CharacterDetailsViewController::uploadPicture(const std::string& path) {
  // This pointer shares ownership with the controller but points to its CloudUploadDelegate part,
  // so a holder keeps the whole controller alive. A shared_ptr made from the bare pointer would be
  // a second owner and delete the object twice.
  std::shared_ptr<CloudUploadDelegate> self(shared_from_this(), static_cast<CloudUploadDelegate*>(this));
  auto uploader = std::make_shared<UpLoadFileService>();
  uploader->simpleUpload(path, self);
}

void H5CharacterDetailsViewController::uploadSucceeded(const std::string&, const base::Json& ret) {
  if (hud) hud->hide(true);
  imgName = GameCommon::fieldText(ret, "key");
  // Both share paths meet here. The circle path calls pushSendNews2 again, which goes on to the
  // composer now that imgName holds the uploaded key.
  if (isShareType) {
    pushSendNews2();
  } else {
    setShareView();
  }
}

void H5CharacterDetailsViewController::uploadFailed(const std::string&, const base::Json&) {
  if (hud) hud->hide(true);
  showAlertViewWithTitle("提示", kShareFailedText, "确定");
}

void H5CharacterDetailsViewController::setShareView() {
  // Covers the screen with a preview of the message. Nothing is sent until the view calls
  // shareToFriend.
  shareView = std::make_shared<ShareDynamicView>(view()->frame());
  shareView->setShareDelegate(this);
  shareView->setTextToView(shareTitle(), std::nullopt, CharacterPageShare::friendName(shareUserDic), imgName);
  view()->addSubview(shareView);
}

void H5CharacterDetailsViewController::shareToFriend(ShareDynamicView&) { sendDynamicToFriend(); }

void H5CharacterDetailsViewController::sendDynamicToFriend() {
  // Reading a field needs an object; without a chosen user the addressee stays empty.
  const std::string addressee = shareUserDic.is_object() ? GameCommon::fieldText(shareUserDic, "userid") : "";
  const std::string text = isCharacterInfoPage ? shareTitle() : recordText();
  const std::string thumb = GameCommon::isEmtity(imgName) ? "" : imgName;
  // A character page and a record page use different payload builders, and only the record's takes
  // myURL, as its last argument. The arguments are told apart by position alone, so two swapped
  // texts would still compile.
  const std::string payload =
      isCharacterInfoPage
          ? MessageService::createPayLoadStr2(thumb, text, "1", "", "", "3", "2", characterId_, gameId_,
                                              characterName_, realm_)
          : MessageService::createPayLoadStr3(thumb, text, "1", "", "", "3", "3", characterId_, gameId_,
                                              characterName_, realm_, myURL);
  auto weak = weakDetails();
  ShareDynamicMsgService::singleton().sendToFriend2(
      text, addressee,
      [weak] {
        if (auto self = weak.lock()) self->showMessageWindowWithContent("发送成功", 0);
      },
      [weak] {
        if (auto self = weak.lock()) self->showMessageWindowWithContent("发送失败", 0);
      },
      payload);
}

void H5CharacterDetailsViewController::pushSendNews2() {
  // Runs twice for a new picture: the first call finds imgName empty, starts the upload and
  // returns, and uploadSucceeded makes the second because isShareType is true. A later share of
  // the same page finds the name set and opens the composer at once.
  if (GameCommon::isEmtity(imgName)) {
    if (hud) {
      hud->setLabelText(kCircleWorkingText);
      hud->show(true);
    }
    uploadPicture(writeImageToFile(currentImage, GameCommon::shareGameCommon().uuid() + ".jpg"));
    return;
  }
  const std::string title = shareTitle();
  auto composer = std::make_shared<ChannelSendCircleController>();
  composer->setIChannelContent(title);
  composer->setIChannelImg(imgName);
  // The fragment goes into the composer's link only; myURL itself stays unchanged for further
  // shares.
  composer->setIChannelUrlLink(myURL + "#roleInfo");
  composer->setITitle(title);
  pushScreen(composer);
}
