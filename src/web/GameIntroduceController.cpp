/*
 * Loads a game's introduction page and turns the page's command addresses into actions of the app.
 * The game id, binFinish_ and isTopic_ are read while the view loads or later, so a caller sets
 * them before showing the screen. Navigations come through shouldStartLoadWithRequest: ordinary
 * ones load, commands are caught, and the bind command goes to onBin while the rest go to the
 * shared bridge. The loading view covers the page and offers a reload, which runs the same
 * loadWebViewPage as the first load.
 */
#include "web/GameIntroduceController.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "app/GameCommon.h"
#include "app/ScreenRegistry.h"
#include "base/Json.h"
#include "base/PercentEscape.h"
#include "base/UserDefaults.h"
#include "net/AppServer.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Image.h"
#include "ui/NavigationController.h"
#include "ui/Pasteboard.h"
#include "ui/Screen.h"
#include "web/WebPageBridge.h"
#include "widgets/FriendlyLoadingView.h"

namespace {

// The one command handled by this screen itself; the other names come from WebPageBridge.
constexpr std::string_view kBindBtnClick = "onBindBtnClick";

}  // namespace

std::string GameIntroduceController::pageAddress(const std::string& gameId, const std::string& token) {
  return base::percentEscapeAddress(AppServer::address() + "/newgameintrox/newgame_" + gameId + ".html?token=" + token +
                       "&gameid=" + gameId + "&from=ios");
}

GameIntroduceController::~GameIntroduceController() {
  if (m_myWebView_) m_myWebView_->setDelegate(nullptr);
}

void GameIntroduceController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  // With binFinish_ set the title bar gets false here and the done button below takes over, so
  // leaving is then up to the delegate.
  setTopViewWithTitle(kTitle, !binFinish_);
  const ui::Size screen = ui::Screen::main().size();
  const std::weak_ptr<GameIntroduceController> weak =
      std::static_pointer_cast<GameIntroduceController>(shared_from_this());
  if (binFinish_) {
    doneButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom,
                                               ui::Rect::make(screen.width - 65, 20, 65, 44));
    doneButton_->setBackgroundImage(ui::Image::named("finish_btn_icon_normal"), ui::ControlState::Normal);
    doneButton_->setBackgroundImage(nullptr, ui::ControlState::Highlighted);
    doneButton_->addTarget(
        [weak](ui::Control& sender) {
          if (auto self = weak.lock()) self->doneOnClick(&sender);
        },
        ui::ControlEvents::TouchUpInside);
    view()->addSubview(doneButton_);
  }
  const ui::Rect frame = ui::Rect::make(0, startX, screen.width, screen.height - startX);
  m_myWebView_ = ui::WebView::create(frame);
  m_myWebView_->setDelegate(this);
  view()->addSubview(m_myWebView_);

  friendlyLoadingView = std::make_shared<FriendlyLoadingView>(frame);
  friendlyLoadingView->setBackgroundColor(ui::Color::rgb255(243, 243, 243));
  friendlyLoadingView->setReloadButtonClickedCompleted(std::function<void()>([weak] {
    if (auto self = weak.lock()) self->loadWebViewPage();
  }));
  // Added after the web view with the same frame, so it covers the page until it is hidden.
  view()->addSubview(friendlyLoadingView);

  loadWebViewPage();
}

void GameIntroduceController::loadWebViewPage() {
  if (!m_myWebView_) return;
  // Read anew for each load, so a reload picks up a token stored since the last try. With none
  // stored the address carries an empty token.
  const std::string token = base::UserDefaults::standard().stringForKey("MyToken").value_or("");
  m_myWebView_->loadRequest(pageAddress(gameId_, token));
}

void GameIntroduceController::webViewDidStartLoad(ui::WebView&) { showfriendlyLoadingText(); }

void GameIntroduceController::webViewDidFinishLoad(ui::WebView&) { hidefriendlyLoadingText(); }

void GameIntroduceController::didFailLoadWithError(ui::WebView& webView, const ui::WebError& error) {
  // A cancelled load, such as one replaced by a newer one, is no failure to show the user.
  if (error.code == ui::WebError::kCancelled) return;
  errorfriendlyLoadingText();
  webView.stopLoading();
}

bool GameIntroduceController::shouldStartLoadWithRequest(ui::WebView& webView, const ui::WebRequest& request,
                                                         ui::WebViewNavigationType) {
  const std::string& address = request.url;
  using Bridge = WebPageBridge;
  static constexpr std::array kCommands = {Bridge::kLableItemClick, kBindBtnClick,           Bridge::kPageFinish,
                                           Bridge::kCopyClick,      Bridge::kChannelContent, Bridge::kPurchaseOfGoods};
  // The first name in kCommands that the address holds decides. An address with none of them is an
  // ordinary link and loads.
  const auto command = std::find_if(kCommands.begin(), kCommands.end(),
                                    [&](std::string_view name) { return Bridge::holds(address, name); });
  if (command == kCommands.end()) return true;
  // A command is refused as a navigation in every case; only the server's own pages are obeyed.
  if (!Bridge::obeys(webView)) return false;
  if (*command == kBindBtnClick) {
    onBin();
  } else {
    Bridge::perform(*this, *command, address);
  }
  return false;
}

void GameIntroduceController::doneOnClick(ui::Control*) {
  // The delegate is held weakly; once it is gone the tap does nothing.
  if (auto delegate = delegate_.lock()) delegate->doneBtnOnClick(*this);
}

// For a topic the screen opens the character form itself, with the game filled in. Otherwise the
// delegate decides how the binding goes on.
void GameIntroduceController::onBin() {
  if (isTopic_) {
    auto screen = ScreenRegistry::make("AddCharacterViewController", base::Json{{"gameId", gameId_}, {"isTopic", true}});
    if (auto* navigation = navigationController(); navigation && screen) navigation->pushViewController(screen, true);
    return;
  }
  if (auto delegate = delegate_.lock()) delegate->binBtnOnClick(*this);
}
