/*
 * Shows a web page described by dataDic_ and lets the user share it, from the top bar or on the
 * page's own command. dataDic_ yields two addresses: the one to load, which on the application
 * server's pages carries the session token, and sharedUrl_, to which no token is added. Command
 * addresses are caught in shouldStartLoadWithRequest and become app actions. A share starts in
 * shareToOthers with a picture of the page; for a friend or the circle it may need an upload,
 * after which isShareType_ tells uploadSucceeded which of the two to continue. mmType_ selects the
 * share title and the menu.
 */
#include "web/H5PublicViewController.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "app/Custom_tabbar.h"
#include "app/GameCommon.h"
#include "app/ScreenRegistry.h"
#include "app/TempData.h"
#include "base/Folders.h"
#include "base/NotificationCenter.h"
#include "base/PercentEscape.h"
#include "base/UserDefaults.h"
#include "net/AppServer.h"
#include "net/UpLoadFileService.h"
#include "render/Painter.h"
#include "sdk/Analytics.h"
#include "sdk/QQ.h"
#include "sdk/WeChat.h"
#include "sdk/Weibo.h"
#include "store/DataStoreManager.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/GraphicsContext.h"
#include "ui/Image.h"
#include "ui/NavigationController.h"
#include "ui/Pasteboard.h"
#include "ui/ProgressHUD.h"
#include "ui/Screen.h"
#include "web/ChannelSendCircleController.h"
#include "web/ShareDynamicMsgService.h"
#include "widgets/ShareMenuController.h"
#include "web/ShareToOther.h"
#include "web/WebPageBridge.h"
#include "widgets/FriendlyLoadingView.h"

namespace {

// Commands that the shared bridge's perform does not take; shouldStartLoadWithRequest deals with
// them itself.
constexpr std::string_view kH5ShareClick = "onShareClick";
constexpr std::string_view kH5UserListener = "onClickUserListener";
constexpr std::string_view kH5LookCurrent = "lookCurrentClick";
constexpr std::string_view kH5ShareMsgAction = "onShareMsgAction";

// A text read as a yes: optional blanks, an optional sign, zeros, then 1-9 or Y/y/T/t.
bool h5BoolValue(const std::string& text) {
  size_t at = text.find_first_not_of(" \t\n");
  if (at == std::string::npos) return false;
  if (text[at] == '+' || text[at] == '-') ++at;
  while (at < text.size() && text[at] == '0') ++at;
  // Reached with text such as "0", "000" or a lone sign: nothing is left to read, so the answer is
  // no.
  if (at >= text.size()) return false;
  const char first = text[at];
  // "007" stops at 7 and "-1" at 1, both a yes; "true" is a yes by its first letter, while "no"
  // and "false" are not.
  return (first >= '1' && first <= '9') || first == 'Y' || first == 'y' || first == 'T' || first == 't';
}

// Reads leading digits, so "1abc" gives 1. Text without a number and numbers too large for the
// type make stoll throw, and both end as 0.
int64_t h5IntValue(const std::string& text) {
  try {
    return std::stoll(text);
  } catch (...) {
    return 0;
  }
}

std::string h5Unescaped(const std::string& text) {
  if (text.empty()) return text;
  // Text that can't be unescaped is used as it stands, so a stray percent sign doesn't lose the
  // whole value.
  return base::percentUnescape(text).value_or(text);
}

bool h5IsAbsolute(const std::string& address) {
  return address.find("http://") != std::string::npos || address.find("https://") != std::string::npos;
}

// The query joined to an address: after "?" when it has none, else after "&".
std::string h5JoinQuery(const std::string& address, const std::string& query) {
  if (query.empty()) return address;
  // "a.html?" takes "x=1" directly. Without this test it would become "a.html?&x=1".
  if (!address.empty() && (address.back() == '?' || address.back() == '&')) return address + query;
  // "a.html" becomes "a.html?x=1", and "a.html?b=2" becomes "a.html?b=2&x=1".
  return address + (address.find('?') == std::string::npos ? "?" : "&") + query;
}

std::string h5Default(const std::string& key) {
  return GameCommon::getNewStringWithId(base::UserDefaults::standard().stringForKey(key).value_or(""));
}

}  // namespace

// The full-screen observers hold a bare this and the web view a bare delegate pointer, so both
// ties are cut before the members go.
H5PublicViewController::~H5PublicViewController() {
  base::NotificationCenter::defaultCenter().removeObserver(this);
  if (webView_) webView_->setDelegate(nullptr);
}

// For callbacks that may run after the screen is gone or that its own views store. The screen must
// already be owned by a shared_ptr.
std::weak_ptr<H5PublicViewController> H5PublicViewController::weakHost() {
  return std::static_pointer_cast<H5PublicViewController>(shared_from_this());
}

// The details may arrive as JSON text or as a ready object. Text is parsed in place, and text that
// isn't a JSON object leaves an empty one, so a second call finds nothing to do.
void H5PublicViewController::readDataDic() {
  if (!dataDic_.is_string()) return;
  auto parsed = base::parseJson(dataDic_.get<std::string>());
  dataDic_ = parsed && parsed->is_object() ? *parsed : base::Json::object();
}

void H5PublicViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  const ui::Size screen = ui::Screen::main().size();
  const ui::Rect frame = ui::Rect::make(0, startX, screen.width, screen.height - startX);
  webView_ = ui::WebView::create(frame);
  webView_->setDelegate(this);
  view()->addSubview(webView_);

  const auto weak = weakHost();
  loadingView_ = std::make_shared<FriendlyLoadingView>(frame);
  loadingView_->setBackgroundColor(ui::Color::rgb255(243, 243, 243));
  loadingView_->setReloadButtonClickedCompleted(std::function<void()>([weak] {
    if (auto self = weak.lock()) self->loadWebView();
  }));
  view()->addSubview(loadingView_);

  hud = std::make_shared<ui::ProgressHUD>(*view());
  hud->setLabelText(kLoadingText);
  view()->addSubview(hud);

  // Has to come before the field reads below, which expect an object and not its text.
  readDataDic();
  setTopViewWithTitle(GameCommon::fieldText(dataDic_, "title"), true);
  const bool hasHelp = h5BoolValue(GameCommon::fieldText(dataDic_, "hasHelp"));
  const bool hasShared = h5BoolValue(GameCommon::fieldText(dataDic_, "hasShared"));
  // shareSource_ keeps the address as given. loadWebView builds sharedUrl_ from it afresh each
  // time, so a reload doesn't add the identity and query twice.
  shareSource_ = GameCommon::fieldText(dataDic_, "sharedUrl");
  sharedUrl_ = shareSource_;
  requestUrl_ = GameCommon::fieldText(dataDic_, "url");

  if (mmType_ == kChannelPage) {
    shareTitle_ = GameCommon::fieldText(dataDic_, "title");
  } else {
    const base::Json params = dataDic_.is_object() && dataDic_.contains("params") ? dataDic_["params"] : base::Json();
    characterid_ = GameCommon::fieldText(params, "characterid");
    // Name and realm may come percent-escaped and are shown in the title, so they are turned back
    // into plain text. The two ids are taken as they are.
    characterName_ = h5Unescaped(GameCommon::fieldText(params, "characterName"));
    gameid_ = GameCommon::fieldText(params, "gameid");
    realm_ = h5Unescaped(GameCommon::fieldText(params, "realm"));
    // Realm "R" and name "N" give "分享R-N的角色详情". The page can replace this title later through
    // onShareMsgAction.
    shareTitle_ = "分享" + realm_ + "-" + characterName_ + "的角色详情";
  }
  shareMsg_.clear();

  const double top = ui::Application::shared().systemVersionNumber() >= 7 ? 20 : 0;
  if (hasHelp) {
    // Next to a share button the help button is centred on three quarters of the width: on a
    // 320-point screen 240 - 22 = 218. Alone it takes the right-hand place at 320 - 65 = 255.
    const double x = hasShared ? screen.width * 3 / 4 - 22 : screen.width - 65;
    helpButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect::make(x, top, 44, 44));
    helpButton_->setImage(ui::Image::named("introduction_a1"), ui::ControlState::Normal);
    helpButton_->setImage(ui::Image::named("introduction_b1"), ui::ControlState::Highlighted);
    helpButton_->addTarget(
        [weak](ui::Control&) {
          if (auto self = weak.lock()) self->helpAction();
        },
        ui::ControlEvents::TouchUpInside);
    view()->addSubview(helpButton_);
  }
  if (hasShared) {
    shareButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect::make(screen.width - 65, top, 65, 44));
    shareButton_->setImage(ui::Image::named("shareButton"), ui::ControlState::Normal);
    shareButton_->addTarget(
        [weak](ui::Control&) {
          if (auto self = weak.lock()) self->shareBtnAction();
        },
        ui::ControlEvents::TouchUpInside);
    view()->addSubview(shareButton_);
  }
  // Last, because it reads requestUrl_ and shareSource_ and its progress is shown in the views
  // built above.
  loadWebView();
}

void H5PublicViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  Custom_tabbar::showTabBar().hideTabBar(true);
  auto& center = base::NotificationCenter::defaultCenter();
  const ui::Window* window = view()->window();
  // Removed first so that appearing twice in a row doesn't register the observers twice and turn
  // the screen twice for one video.
  center.removeObserver(this, ui::WebView::kVideoDidEnterFullscreenNotification);
  center.removeObserver(this, ui::WebView::kVideoDidExitFullscreenNotification);
  // These callbacks hold a bare this, so they must be removed before the screen is destroyed;
  // viewWillDisappear and the destructor both do it.
  center.addObserver(this, ui::WebView::kVideoDidEnterFullscreenNotification, window,
                     [this](const base::Notification&) { videoStarted(); });
  center.addObserver(this, ui::WebView::kVideoDidExitFullscreenNotification, window,
                     [this](const base::Notification&) { videoFinished(); });
}

// A screen that is no longer in front must not change the orientation for a video.
void H5PublicViewController::viewWillDisappear(bool animated) {
  BaseViewController::viewWillDisappear(animated);
  auto& center = base::NotificationCenter::defaultCenter();
  center.removeObserver(this, ui::WebView::kVideoDidEnterFullscreenNotification);
  center.removeObserver(this, ui::WebView::kVideoDidExitFullscreenNotification);
}

void H5PublicViewController::videoStarted() { setOrientationLandscape(); }

void H5PublicViewController::videoFinished() { setOrientationPortrait(); }

// Serves the first load and the reload button alike. The same query from "params" goes on both
// addresses, so the shared link names the same content as the loaded page. With params {"id":"5"},
// an address ending in "&crealm=" gains "&id=5".
void H5PublicViewController::loadWebView() {
  readDataDic();
  const base::Json params = dataDic_.is_object() && dataDic_.contains("params") ? dataDic_["params"] : base::Json();
  const std::string query = getParamsUrlStr(params);
  sharedUrl_ = h5JoinQuery(getShareUrlString(shareSource_), query);
  const std::string page = h5JoinQuery(getRequestUrlString(requestUrl_), query);
  // Escaping comes last, over the joined address.
  if (webView_) webView_->loadRequest(base::percentEscapeAddress(page));
}

// ---- Addresses ----

std::string H5PublicViewController::identityPrefix(const std::string& address) const {
  const std::string prefix = h5IsAbsolute(address) ? address : AppServer::address() + address;
  return prefix + (address.find('?') == std::string::npos ? "?" : "&");
}

std::string H5PublicViewController::getRequestUrlString(const std::string& address) const {
  const std::string full = h5IsAbsolute(address) ? address : AppServer::address() + address;
  // The identity goes only to the application server's own pages.
  if (!AppServer::isOwnPage(full)) return full;
  std::string userId = h5Default("MyUserId");
  // The gender comes from the local record of the signed-in user and is looked up just when there
  // is a user id.
  std::string gender =
      GameCommon::isEmtity(userId) ? "" : GameCommon::fieldText(DataStoreManager::getUserInfoFromDbByUserid(userId), "gender");
  // The page receives the word "noparam" instead of an empty value.
  if (GameCommon::isEmtity(userId)) userId = "noparam";
  if (GameCommon::isEmtity(gender)) gender = "noparam";
  const std::string token = h5Default("MyToken");
  return identityPrefix(address) + "cuserid=" + userId + "&token=" + token + "&cgender=" + gender +
         "&from=ios&isMine=1&" + getCharacterUrlStr();
}

// The counterpart for links handed to other people: the same identity fields as
// getRequestUrlString, but without "token" and "isMine". A change to the shared fields has to be
// made in both.
std::string H5PublicViewController::getShareUrlString(const std::string& address) const {
  const std::string full = h5IsAbsolute(address) ? address : AppServer::address() + address;
  if (!AppServer::isOwnPage(full)) return full;
  std::string userId = h5Default("MyUserId");
  std::string gender =
      GameCommon::isEmtity(userId) ? "" : GameCommon::fieldText(DataStoreManager::getUserInfoFromDbByUserid(userId), "gender");
  if (GameCommon::isEmtity(userId)) userId = "noparam";
  if (GameCommon::isEmtity(gender)) gender = "noparam";
  return identityPrefix(address) + "cuserid=" + userId + "&cgender=" + gender + "&from=ios&" + getCharacterUrlStr();
}

// Describes the character currently selected in the app, which need not be the one in this page's
// own "params". Name and realm are free text and are escaped, so an "&" within them can't start a
// new field.
std::string H5PublicViewController::getCharacterUrlStr() const {
  const base::JsonRef current = TempData::sharedInstance().getCharacterInfo();
  const base::Json character = current ? *current : base::Json();
  return "cgameid=" + GameCommon::fieldText(character, "gameid") +
         "&ccharacterid=" + GameCommon::fieldText(character, "id") +
         "&ccharactername=" + GameCommon::encodeToPercentEscapeString(GameCommon::fieldText(character, "name")) +
         "&crealm=" + GameCommon::encodeToPercentEscapeString(GameCommon::fieldText(character, "simpleRealm"));
}

std::string H5PublicViewController::getParamsUrlStr(const base::Json& params) const {
  // Missing or empty parameters give an empty query, which h5JoinQuery leaves out without adding a
  // "?".
  if (!params.is_object() || params.empty()) return {};
  std::string query;
  for (auto it = params.begin(); it != params.end(); ++it) {
    if (!query.empty()) query += "&";
    // {"a":"1","b":"x y"} gives "a=1" and "b=x%20y" joined by "&". The separator goes in front of
    // each pair but the first.
    query += it.key() + "=" + GameCommon::encodeToPercentEscapeString(GameCommon::fieldText(params, it.key()));
  }
  return query;
}

// ---- The bridge ----

bool H5PublicViewController::shouldStartLoadWithRequest(ui::WebView& webView, const ui::WebRequest& request,
                                                        ui::WebViewNavigationType) {
  const std::string& address = request.url;
  // Android packages can't be installed on this platform, so a link to one shows a message instead
  // of loading.
  if (address.find(".apk") != std::string::npos) {
    showMessageWithContent(kApkText);
    return false;
  }
  if (address.find(std::string("//") + kAppStoreHost) != std::string::npos) ui::Application::shared().openURL(address);
  using Bridge = WebPageBridge;
  static constexpr std::string_view kCommands[] = {
      Bridge::kLableItemClick, kH5ShareClick,      kH5UserListener,   kH5LookCurrent,          Bridge::kPageFinish,
      Bridge::kCopyClick,      Bridge::kChannelContent, kH5ShareMsgAction, Bridge::kPurchaseOfGoods};
  for (std::string_view command : kCommands) {
    // The first name in kCommands that the address holds decides, and the loop ends there whether
    // or not the command is obeyed.
    if (!Bridge::holds(address, command)) continue;
    // Commands are obeyed only from the server's own pages; none loads as a page.
    if (Bridge::obeys(webView)) {
      // perform returns false for a command it doesn't know; the branches below then cover this
      // screen's own ones.
      if (!Bridge::perform(*this, command, address)) {
        if (command == kH5ShareClick) {
          showShareView();
        } else if (command == kH5UserListener) {
          auto user = ScreenRegistry::make("NewUserInfoController",
                                           base::Json{{"userId", Bridge::argumentText(address, command)},
                                                      {"className", "H5PublicViewController"}});
          if (auto* navigation = navigationController(); navigation && user) navigation->pushViewController(user, true);
        } else if (command == kH5LookCurrent) {
          std::vector<std::string> parts;
          const std::string text = Bridge::argumentText(address, command);
          size_t from = 0;
          // Runs once more after the last comma to take the final piece. "7,R,N" gives "7", "R"
          // and "N"; an empty text gives one empty piece. The split comes before the unescaping,
          // so a comma still written as %2C stays inside its piece.
          for (size_t comma = text.find(','); ; comma = text.find(',', from)) {
            parts.push_back(h5Unescaped(text.substr(from, comma == std::string::npos ? std::string::npos : comma - from)));
            if (comma == std::string::npos) break;
            from = comma + 1;
          }
          // The order is game id, realm, character name. With fewer than three pieces the command
          // does nothing, and pieces beyond the third are ignored.
          if (parts.size() >= 3) {
            Custom_tabbar::showTabBar().hideTabBar(true);
            auto look = ScreenRegistry::make(
                "LookCurrentController",
                base::Json{{"pigId", ""}, {"characterName", parts[2]}, {"gameid", parts[0]}, {"realm", parts[1]}});
            if (auto* navigation = navigationController(); navigation && look) navigation->pushViewController(look, true);
          }
        } else if (command == kH5ShareMsgAction) {
          onShareMsgAction(address);
        }
      }
    }
    return false;
  }
  return true;
}

// Lets the page set what a later share will say. Title and words are replaced even by empty
// values, and an empty title then makes showShareView refuse; the share address is replaced just
// when one is given.
void H5PublicViewController::onShareMsgAction(const std::string& address) {
  const base::Json argument = WebPageBridge::argument(address, kH5ShareMsgAction);
  if (argument.is_null()) return;
  shareTitle_ = GameCommon::fieldText(argument, "title");
  shareMsg_ = GameCommon::fieldText(argument, "sharewords");
  const std::string source = GameCommon::fieldText(argument, "sharedUrl");
  if (!GameCommon::isEmtity(source)) {
    // The raw address is kept as well, because loadWebView rebuilds sharedUrl_ from shareSource_
    // on a reload.
    shareSource_ = source;
    sharedUrl_ = getShareUrlString(source);
  }
  setBaseTopBgColor(GameCommon::colorWithHexString(GameCommon::fieldText(argument, "color")));
  if (!GameCommon::isEmtity(shareTitle_)) setTitleText(shareTitle_);
  const std::string direct = GameCommon::fieldText(argument, "directShare");
  // "directShare" of 1 opens the share menu at once. It comes last so that the menu works with the
  // values just set.
  if (!GameCommon::isEmtity(direct) && h5IntValue(direct) == 1) showShareView();
}

// ---- Loading display ----

void H5PublicViewController::webViewDidStartLoad(ui::WebView&) { showLoadingText(); }

void H5PublicViewController::webViewDidFinishLoad(ui::WebView&) { hideLoadingText(); }

void H5PublicViewController::didFailLoadWithError(ui::WebView& webView, const ui::WebError& error) {
  // The overlay comes down even for a cancelled load, which shows no error afterwards.
  if (hud) hud->hide(true);
  if (error.code == ui::WebError::kCancelled) return;
  errorLoadingText();
  webView.stopLoading();
}

void H5PublicViewController::showLoadingText() {
  // While the loading view is still attached it shows the progress itself; once it is off the
  // screen, the overlay stands in.
  if (loadingView_ && loadingView_->superview()) {
    loadingView_->showFriendlyLoadingViewWithText(kLoadingText, true);
  } else if (hud) {
    // The overlay may still carry the text of a share's upload.
    hud->setLabelText(kLoadingText);
    hud->show(true);
  }
}

// Both displays are cleared, since the loading view may have been attached or detached since the
// load began.
void H5PublicViewController::hideLoadingText() {
  if (hud) hud->hide(true);
  if (loadingView_ && loadingView_->superview()) loadingView_->hideLoadingView();
}

void H5PublicViewController::errorLoadingText() {
  // The loading view can offer a reload. Without it the page stays as it is and a short message
  // reports the failure.
  if (loadingView_ && loadingView_->superview()) {
    loadingView_->showReloadViewWithText(kLoadFailedText);
  } else {
    showMessageWithContent(kNetworkText);
  }
}

// One maker shared by all screens of this class, created empty on first use and handed out by
// reference so that it can be assigned from outside.
H5PublicViewController::ScreenMaker& H5PublicViewController::helpScreenMaker() {
  static ScreenMaker maker;
  return maker;
}

void H5PublicViewController::helpAction() {
  const ScreenMaker& maker = helpScreenMaker();
  // Until a maker has been assigned the help button does nothing.
  if (!maker) return;
  if (auto* navigation = navigationController()) navigation->pushViewController(maker(), true);
}

void H5PublicViewController::shareBtnAction() { showShareView(); }

// ---- Sharing ----

void H5PublicViewController::showShareView() {
  // The title heads the shared content, so a page without one can't be shared yet; it may still
  // supply one through onShareMsgAction.
  if (GameCommon::isEmtity(shareTitle_)) {
    showMessageWithContent(kCannotShareText);
    return;
  }
  if (mmType_ != kChannelPage) {
    showShareAlertView();
  } else {
    // A channel page gets the menu built here, while the other pages use the base class's own.
    showShareAlertView(createMenu());
  }
}

base::Json H5PublicViewController::createMenuDict(const std::string& image, const std::string& name,
                                                  const std::string& isOnClick, const ui::Color& textColoc) {
  return ShareMenuController::createDefaultMenuDict(image, name, isOnClick, textColoc);
}

// The numbers 0 to 7 follow the order of kTargets and of the switch in shareToOthers, so an entry
// can't be moved in one place alone.
base::Json H5PublicViewController::createMenu() const {
  const ui::Color on = ui::Color::rgb(0.6, 0.6, 0.6, 1);
  const ui::Color off = ui::Color::rgb(0.6, 0.6, 0.6, 0.5);
  const bool weChat = sdk::WeChat::shared().isInstalled();
  const bool qq = sdk::QQ::shared().isInstalled();
  const bool weibo = sdk::Weibo::shared().isInstalled();
  auto item = [&](int index, const char* name, bool available) {
    // Without WeChat, entry 2 takes the picture "1501share2B", the flag "0" and the paler colour;
    // with it, "1501share2", "1" and the full colour.
    const std::string image = "1501share" + std::to_string(index) + (available ? "" : "B");
    return createMenuDict(image, name, available ? "1" : "0", available ? on : off);
  };
  return base::Json::array({item(0, "Zorvi好友", true), item(1, "Zorvi朋友圈", false), item(2, "微信好友", weChat),
                            item(3, "微信朋友圈", weChat), item(4, "QQ好友", qq), item(5, "QQ说说", qq),
                            item(6, "新浪微博", weibo), item(7, "复制链接", true)});
}

void H5PublicViewController::clickShareBtn(ShareMenuController&, int64_t shareType, ui::Button*) {
  // Title, words and address are read at the moment of the choice, so values the page has set
  // since the menu opened are used.
  shareToOthers(sharedUrl_, shareType, shareTitle_, shareMsg_);
}

// Prefers the web view's own snapshot and otherwise paints its layer. The result is null just when
// there is no web view or the drawing context yields no image.
std::shared_ptr<ui::Image> H5PublicViewController::image() const {
  if (!webView_) return nullptr;
  if (auto shot = webView_->snapshot()) return shot;
  const ui::Size size = webView_->bounds().size;
  // At least one point each way, so a view that has no size yet still gives a valid drawing
  // context.
  auto context = ui::GraphicsContext::makeImageContext({std::max(1.0, size.width), std::max(1.0, size.height)}, 1);
  render::Painter().paint(*webView_->layer(), *context);
  return context->makeImage();
}

void H5PublicViewController::shareToOthers(const std::string& url, int64_t shareType, const std::string& shareTitleStr,
                                           const std::string& shareMsgStr) {
  static const char* const kTargets[] = {"mychat", "mycircle", "wxchat", "wxcircle", "qqchat", "qqcircle", "sina", "copy"};
  // Guards the kTargets lookup below, and also ensures that the default branch is reached by 7,
  // the copy target, alone.
  if (shareType < 0 || shareType > 7) return;
  const std::string link = url + "&toshare=share";
  // Taken before the friend picker opens. The later steps, which run after the user's choice, use
  // this picture and take no new one.
  currentImage_ = image();
  sdk::Analytics::shared().event("share_" + getShareStr() + "_" + kTargets[shareType]);
  auto& sharer = ShareToOther::singleton();
  switch (shareType) {
    case 0:
      // Remembered for uploadSucceeded, which runs later and has no other way to tell a friend
      // share from a circle share.
      isShareType_ = false;
      shareToZorviFriend();
      break;
    case 1:
      isShareType_ = true;
      pushSendNews2();
      break;
    case 2:
    case 3:
      // The sharer is one shared object, so the scene is set before each send: 0 for the chat, 1
      // for the circle.
      sharer.changeScene(shareType == 2 ? 0 : 1);
      sharer.sendAppExtendContent_friend(currentImage_, shareTitleStr, shareMsgStr, link);
      break;
    case 4:
    case 5:
      // Without a picture the image data is simply empty. The last argument tells the circle (5)
      // from the chat (4).
      sharer.onShareToQQ(shareTitleStr, shareMsgStr, link, currentImage_ ? currentImage_->jpegData(0.8) : std::string(),
                         shareType == 5);
      break;
    case 6:
      // Just the picture goes to this target; title, words and link are not passed on.
      sharer.shareTosina(currentImage_);
      break;
    default:
      ui::Pasteboard::general().setString(base::percentEscapeAddress(link));
      showMessageWindowWithContent(WebPageBridge::kCopiedText, 0);
      break;
  }
  // Called as soon as the target has been started; an upload or a friend's choice may still be
  // pending.
  sharedSuccessFromWebViewCallBack(webView_);
}

// First step of a share to a friend. The chosen user comes back in didSelectUser, which then
// uploads the picture.
void H5PublicViewController::shareToZorviFriend() {
  Custom_tabbar::showTabBar().hideTabBar(true);
  auto picker = std::make_shared<SelectUserController>();
  picker->setDelegate(this);
  presentViewController(picker, true);
}

void H5PublicViewController::didSelectUser(SelectUserController&, const base::Json& userInfo) {
  shareUserDic_ = userInfo;
  if (hud) {
    hud->setLabelText("正在上传图片...");
    hud->show(true);
  }
  // The uuid gives each picture its own file name, so one share doesn't overwrite the file of
  // another still being uploaded.
  uploadPicture(writeImageToFile(currentImage_, GameCommon::shareGameCommon().uuid() + ".jpg"));
}

std::string H5PublicViewController::writeImageToFile(const std::shared_ptr<ui::Image>& picture,
                                                     const std::string& imageName) {
  // Closes the friend picker, if one is open. It stands before the early return so that the picker
  // goes away even when no file can be written.
  if (presentedViewController()) dismissViewController(true);
  const std::filesystem::path folder = base::Folders::documents() / "shareImage";
  // An empty path is the sign of failure; uploadPicture turns it into the same alert as a failed
  // upload.
  if (!picture || !base::Folders::ensure(folder)) return {};
  const std::string path = (folder / imageName).string();
  // Private to the user, as every file of the home folder.
  return base::writeFileAtomically(path, picture->jpegData(0.7)) ? path : std::string();
}

void H5PublicViewController::uploadPicture(const std::string& path) {
  // Shares ownership with the screen while pointing at its delegate part, so the service receives
  // a proper shared_ptr without a second owner being created.
  std::shared_ptr<CloudUploadDelegate> self(shared_from_this(), static_cast<CloudUploadDelegate*>(this));
  if (path.empty()) {
    // Goes through the failure callback instead of just returning, because the overlay is already
    // up and has to come down.
    uploadFailed(path, nullptr);
    return;
  }
  UpLoadFileService::singleton().simpleUpload(path, self);
}

void H5PublicViewController::uploadSucceeded(const std::string&, const base::Json& ret) {
  if (hud) hud->hide(true);
  // The key stays in imgName_ after the share; pushSendNews2 uses it to skip a further upload.
  imgName_ = GameCommon::fieldText(ret, "key");
  if (isShareType_) {
    shareToMyCircle(imgName_, sharedUrl_);
  } else {
    setShareView();
  }
}

void H5PublicViewController::uploadFailed(const std::string&, const base::Json&) {
  if (hud) hud->hide(true);
  showAlertViewWithTitle("提示", "分享失败，请检查网络", "确定");
}

void H5PublicViewController::setShareView() {
  shareView_ = std::make_shared<ShareDynamicView>(view()->frame());
  shareView_->setShareDelegate(this);
  const std::string alias = GameCommon::fieldText(shareUserDic_, "alias");
  // The alias is shown when there is one, else the friend's nickname.
  const std::string name = GameCommon::isEmtity(alias) ? GameCommon::fieldText(shareUserDic_, "nickname") : alias;
  shareView_->setTextToView(h5Unescaped(shareTitle_), shareMsg_, name, imgName_);
  view()->addSubview(shareView_);
}

// The panel's confirmation: not until now does anything go to the friend, with the picture key and
// title already in place.
void H5PublicViewController::shareToFriend(ShareDynamicView&) { sendDynamicToFriend(); }

void H5PublicViewController::sendDynamicToFriend() {
  // The page's whole dataDic_ travels in "params". The picture is named by its uploaded key, so
  // this must run after uploadSucceeded.
  const base::Json payload = {{"thumb", imgName_},  {"title", shareTitle_}, {"shiptype", "1"},
                              {"messageid", ""},    {"msg", shareMsg_},     {"type", "3"},
                              {"isDyn", "10"},      {"params", dataDic_}};
  // The screen may be closed before the answer comes; the message is then dropped.
  const auto weak = weakHost();
  ShareDynamicMsgService::singleton().sendToFriend2(
      h5Unescaped(shareTitle_), GameCommon::fieldText(shareUserDic_, "userid"),
      [weak] {
        if (auto self = weak.lock()) self->showMessageWindowWithContent("发送成功", 0);
      },
      [weak] {
        if (auto self = weak.lock()) self->showMessageWindowWithContent("发送失败", 0);
      },
      payload.dump());
}

void H5PublicViewController::pushSendNews2() {
  // A picture uploaded earlier from this screen, for a friend or for the circle, is used again and
  // the composer opens at once.
  if (!GameCommon::isEmtity(imgName_)) {
    shareToMyCircle(imgName_, sharedUrl_);
    return;
  }
  if (hud) {
    hud->setLabelText("处理中");
    hud->show(true);
  }
  // The composer opens later, from uploadSucceeded, since isShareType_ is true on this path.
  uploadPicture(writeImageToFile(currentImage_, GameCommon::shareGameCommon().uuid() + ".jpg"));
}

void H5PublicViewController::shareToMyCircle(const std::string&, const std::string& urlLink) {
  auto composer = std::make_shared<ChannelSendCircleController>();
  // The composer's row shows the page's share words, or the title when there are none.
  composer->setIChannelContent(GameCommon::isEmtity(shareMsg_) ? shareTitle_ : shareMsg_);
  composer->setIChannelImg(imgName_);
  // The fragment goes last, behind the query. The address is sharedUrl_ itself, without the
  // "toshare" mark that the outside services and the copied link get.
  composer->setIChannelUrlLink(urlLink + "#roleInfo");
  composer->setITitle(shareTitle_);
  if (auto* navigation = navigationController()) navigation->pushViewController(composer, true);
}
