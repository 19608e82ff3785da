/*
 * Shows a server-built web page under a native top bar and turns certain addresses the page tries
 * to open into native actions. The screen's setup reads gender and game once, and later loads
 * reuse them. The web view's start, finish and fail callbacks drive both the loading overlay and
 * isLoading_, which makes the load methods ignore calls while a page is on its way. A per-user
 * flag in the user defaults, written when a load finishes, decides whether the next load counts as
 * a first visit.
 */
#include "boards/MMoGirlViewH5Controller.h"

#include "app/Custom_tabbar.h"
#include "app/GameCommon.h"
#include "app/ScreenRegistry.h"
#include "app/TempData.h"
#include "base/PercentEscape.h"
#include "base/UserDefaults.h"
#include "net/AppServer.h"
#include "net/RequestTaskService.h"
#include "store/DataStoreManager.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Image.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/Screen.h"
#include "web/WebPageBridge.h"
#include "widgets/FriendlyLoadingView.h"

namespace {

constexpr const char* kMoGirlPageClassName = "MMoGirlViewH5Controller";

}  // namespace

MMoGirlViewH5Controller::~MMoGirlViewH5Controller() {
  // The accessor hands out the shared web view, so it can outlive this screen; clearing the
  // delegate keeps it from calling a destroyed object.
  if (m_myWebView_) m_myWebView_->setDelegate(nullptr);
}

std::string MMoGirlViewH5Controller::firstVisitKey() {
  // The user id is part of the key, so accounts on one device keep separate flags: id "42" gives
  // "isFirstMMogirlAndUserid42".
  return "isFirstMMogirlAndUserid" + GameCommon::defaultsText("MyUserId");
}

void MMoGirlViewH5Controller::viewDidLoad() {
  BaseViewController::viewDidLoad();
  setTopViewWithTitle(kTitle, true);
  const ui::Size screen = ui::Screen::main().size();
  fanPaiBtn_ = std::make_shared<ui::Button>(ui::Rect::make(screen.width - 65, 20, 65, 44));
  fanPaiBtn_->setHidden(true);
  fanPaiBtn_->setImage(ui::Image::named("fanPaiZi"), ui::ControlState::Normal);
  fanPaiBtn_->addTarget([this](ui::Control&) { fanPaiBtnAction(); }, ui::ControlEvents::TouchUpInside);
  const base::Json user = DataStoreManager::getUserInfoFromDbByUserid(GameCommon::myUserId());
  genderStr_ = GameCommon::fieldText(user, "gender");
  // Female users alone ever see the button.
  if (genderStr_ == "1") view()->addSubview(fanPaiBtn_);
  // An unknown gender goes to the page as "0", so the query never carries an empty value.
  if (genderStr_.empty()) genderStr_ = "0";
  gameid_ = TempData::sharedInstance().getGameid();
  const ui::Rect frame = ui::Rect::make(0, startX, screen.width, screen.height - startX);
  m_myWebView_ = ui::WebView::create(frame);
  m_myWebView_->setDelegate(this);
  view()->addSubview(m_myWebView_);
  friendlyLoadingView = std::make_shared<FriendlyLoadingView>(frame);
  friendlyLoadingView->setBackgroundColor(ui::Color::rgb255(243, 243, 243));
  friendlyLoadingView->setReloadButtonClickedCompleted([this] { loadWebView(); });
  view()->addSubview(friendlyLoadingView);
  loadWebView();
}

void MMoGirlViewH5Controller::loadWebView() {
  if (isLoading_ || !m_myWebView_) return;
  myUrl_ = AppServer::address() + "/magicgirls/allpics.html?gameid=" + gameid_ + "&gender=" + genderStr_ +
           "&token=" + GameCommon::defaultsText("MyToken") + "&from=ios";
  // The visit flag goes on a copy: myUrl_ stays without it because fanPaiBtnAction appends its own
  // "isFirst=0".
  std::string address = myUrl_;
  if (GameCommon::defaultsText(firstVisitKey()).empty()) {
    address += "&isFirst=1";
  } else {
    // For users other than "1" this shows nothing, since their button was never added to the view.
    fanPaiBtn_->setHidden(false);
    address += "&isFirst=0";
  }
  m_myWebView_->loadRequest(base::percentEscapeAddress(address));
}

void MMoGirlViewH5Controller::fanPaiBtnAction() {
  if (isLoading_ || !m_myWebView_) return;
  // The button stays hidden after a tap until the page sends kFlipCardCommand or loadWebView runs
  // again on a later visit.
  fanPaiBtn_->setHidden(true);
  m_myWebView_->loadRequest(base::percentEscapeAddress(myUrl_ + "&isFirst=0&click=clicked"));
}

void MMoGirlViewH5Controller::leave() {
  if (auto* navigation = navigationController()) navigation->popViewController(true);
  RequestTaskService::singleton().clearRequest(kMoGirlPageClassName);
}

void MMoGirlViewH5Controller::backButtonClick(ui::Control*) { leave(); }

void MMoGirlViewH5Controller::webViewDidStartLoad(ui::WebView&) {
  isLoading_ = true;
  showfriendlyLoadingText();
}

void MMoGirlViewH5Controller::webViewDidFinishLoad(ui::WebView&) {
  isLoading_ = false;
  if (hud) hud->hide(true);
  // Written only here, so a first load that fails still counts as a first visit when reloaded.
  if (GameCommon::defaultsText(firstVisitKey()).empty()) base::UserDefaults::standard().setString(firstVisitKey(), "1");
  hidefriendlyLoadingText();
}

void MMoGirlViewH5Controller::didFailLoadWithError(ui::WebView& webView, const ui::WebError& error) {
  isLoading_ = false;
  if (hud) hud->hide(true);
  // A cancelled load is not shown to the user as a failure.
  if (error.code == ui::WebError::kCancelled) return;
  errorfriendlyLoadingText();
  webView.stopLoading();
}

bool MMoGirlViewH5Controller::shouldStartLoadWithRequest(ui::WebView& webView, const ui::WebRequest& request,
                                                         ui::WebViewNavigationType) {
  using Bridge = WebPageBridge;
  const std::string& address = request.url;
  // This command is tried before the others and ends the handling when it matches.
  if (Bridge::runFirst(*this, webView, address, {Bridge::kLableItemClick})) return false;
  bool command = false;
  // The board's own commands come only from the server's own pages, as the common ones do.
  const bool obeyed = Bridge::obeys(webView);
  if (Bridge::holds(address, kBackCommand)) {
    // Set even when the command is not obeyed, so a command address is never loaded as a page.
    command = true;
    if (obeyed) leave();
  }
  if (Bridge::holds(address, kPhotoCommand)) {
    command = true;
    const std::string postId = Bridge::argumentText(address, kPhotoCommand);
    if (obeyed && !GameCommon::isEmtity(postId)) {
      if (auto post = ScreenRegistry::make("OnceDynamicViewController", base::Json{{"messageid", postId}})) {
        Custom_tabbar::showTabBar().hideTabBar(true);
        if (auto* navigation = navigationController()) navigation->pushViewController(post, true);
      }
    }
  }
  if (Bridge::holds(address, kFlipCardCommand)) {
    command = true;
    if (obeyed && fanPaiBtn_->isHidden()) fanPaiBtn_->setHidden(false);
  }
  if (Bridge::runFirst(*this, webView, address,
                       {Bridge::kPageFinish, Bridge::kCopyClick, Bridge::kChannelContent, Bridge::kPurchaseOfGoods}))
    command = true;
  // False stops the web view from opening the address; one that matches no command loads normally.
  return !command;
}
