/*
 * Shows a game's introduction page in a web view and turns certain page addresses into native
 * actions. viewDidLoad builds the web view, lays the loading view over it and then loads the page;
 * the web view's callbacks switch the loading view between its loading, hidden and error states,
 * and its reload button loads the page again. Each navigation passes through
 * shouldStartLoadWithRequest, which lets ordinary addresses load and refuses command addresses,
 * acting on them only when the bridge accepts the page. The bind command and the finish button end
 * at the weakly held delegate, except that a topic opens the character screen directly.
 */
#include "app/GameIntroduceController.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <string_view>

#include "app/GameCommon.h"
#include "base/Json.h"
#include "base/PercentEscape.h"
#include "base/UserDefaults.h"
#include "characters/binding/AddCharacterViewController.h"
#include "net/AppServer.h"
#include "pay/PayViewController.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Image.h"
#include "ui/NavigationController.h"
#include "ui/Pasteboard.h"
#include "ui/Screen.h"
#include "web/WebPageBridge.h"
#include "widgets/FriendlyLoadingView.h"

namespace {

constexpr std::string_view kBindBtnClick = "onBindBtnClick";

std::string lower(std::string_view text) {
  std::string result(text);
  // The unsigned char parameter matters: std::tolower is undefined for negative values, which a
  // plain char can hold for non-ASCII bytes.
  std::transform(result.begin(), result.end(), result.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return result;
}

// "scheme://host[:port]" of an address in lower case, the default port written out; nullopt for
// an address without a scheme or a host.
std::optional<std::string> originOf(std::string_view address) {
  const size_t separator = address.find("://");
  if (separator == std::string_view::npos || separator == 0) return std::nullopt;
  const std::string scheme = lower(address.substr(0, separator));
  std::string_view authority = address.substr(separator + 3);
  // The authority ends at the first slash, question mark or hash, so an '@' or ':' later in the
  // path or query cannot be taken for part of the host.
  authority = authority.substr(0, authority.find_first_of("/?#"));
  // Drops user information up to the last '@': "user:pw@host:8080" becomes "host:8080". Left in,
  // its colon would be read below as the start of the port.
  if (const size_t at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
  std::string_view host = authority;
  std::string_view port;
  // An IPv6 host has colons of its own, so it is cut at its closing bracket: "[::1]:8080" gives
  // host "[::1]" and port "8080". Anything but a colon after the bracket makes the address
  // invalid.
  if (authority.starts_with('[')) {
    const size_t close = authority.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    host = authority.substr(0, close + 1);
    const std::string_view after = authority.substr(close + 1);
    if (!after.empty() && !after.starts_with(':')) return std::nullopt;
    if (!after.empty()) port = after.substr(1);
  } else if (const size_t colon = authority.find(':'); colon != std::string_view::npos) {
    host = authority.substr(0, colon);
    port = authority.substr(colon + 1);
  }
  if (host.empty()) return std::nullopt;
  std::string portText(port);
  // With the default filled in, an https address without a port equals one that spells out 443.
  // For a scheme other than http and https the port stays empty and the result ends in a colon.
  if (portText.empty()) portText = scheme == "https" ? "443" : scheme == "http" ? "80" : "";
  return scheme + "://" + lower(host) + ":" + portText;
}

}  // namespace

std::string GameIntroduceController::pageAddress(const std::string& gameId, const std::string& token) {
  return base::percentEscapeAddress(AppServer::address() + "/newgameintrox/newgame_" + gameId + ".html?token=" + token +
                       "&gameid=" + gameId + "&from=ios");
}

bool GameIntroduceController::isApplicationServerPage(const std::string& address) {
  const auto page = originOf(address);
  const auto server = originOf(AppServer::address());
  // Both must have parsed before they are compared, since two empty optionals compare equal and
  // would make two unreadable addresses count as the same origin.
  return page && server && *page == *server;
}

GameIntroduceController::~GameIntroduceController() {
  // The web view holds this controller as a plain pointer and may outlive it if shared elsewhere,
  // so the pointer is cleared first.
  if (m_myWebView_) m_myWebView_->setDelegate(nullptr);
}

void GameIntroduceController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  setTopViewWithTitle(kTitle, !binFinish_);
  const ui::Size screen = ui::Screen::main().size();
  // The callbacks below are kept by views this controller owns; a strong pointer in them would
  // form a cycle and keep the screen alive. shared_from_this() also requires that a shared_ptr
  // already owns the controller.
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
  view()->addSubview(friendlyLoadingView);

  loadWebViewPage();
}

void GameIntroduceController::loadWebViewPage() {
  if (!m_myWebView_) return;
  // Read on each load, so a reload after the stored token changed sends the new one.
  const std::string token = base::UserDefaults::standard().stringForKey("MyToken").value_or("");
  m_myWebView_->loadRequest(pageAddress(gameId_, token));
}

void GameIntroduceController::webViewDidStartLoad(ui::WebView&) { showfriendlyLoadingText(); }

void GameIntroduceController::webViewDidFinishLoad(ui::WebView&) { hidefriendlyLoadingText(); }

void GameIntroduceController::didFailLoadWithError(ui::WebView& webView, const ui::WebError& error) {
  // A cancelled load is no failure to show, so the loading view stays as it is.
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
  // The first name in kCommands order that the address holds wins, so one navigation runs at most
  // one command.
  const auto command = std::find_if(kCommands.begin(), kCommands.end(),
                                    [&](std::string_view name) { return Bridge::holds(address, name); });
  if (command == kCommands.end()) return true;
  // A command is refused as a navigation in every case; only the server's own pages are obeyed.
  if (!Bridge::obeys(webView)) return false;
  // Binding depends on isTopic_ and the delegate, which this class holds, so it is handled here
  // and not by the shared bridge.
  if (*command == kBindBtnClick) {
    onBin();
  } else {
    Bridge::perform(*this, *command, address);
  }
  return false;
}

void GameIntroduceController::doneOnClick(ui::Control*) {
  if (auto delegate = delegate_.lock()) delegate->doneBtnOnClick(*this);
}

void GameIntroduceController::onBin() {
  if (isTopic_) {
    auto screen = std::make_shared<AddCharacterViewController>();
    screen->setGameId(gameId_);
    screen->setIsTopic(true);
    if (auto* navigation = navigationController()) navigation->pushViewController(screen, true);
    return;
  }
  if (auto delegate = delegate_.lock()) delegate->binBtnOnClick(*this);
}
