#include "characters/binding/AuthViewController.h"

#include <array>
#include <string_view>

#include "app/GameCommon.h"
#include "app/TempData.h"
#include "base/PercentEscape.h"
#include "base/UserDefaults.h"
#include "characters/CharacterAndTitleService.h"
#include "net/AppServer.h"
#include "net/UserManager.h"
#include "ui/AlertView.h"
#include "ui/NavigationController.h"
#include "ui/Pasteboard.h"
#include "ui/ProgressHUD.h"
#include "ui/Screen.h"
#include "web/H5PublicViewController.h"

namespace {

constexpr std::string_view kAuthLableItemClick = "objc://onLableItemClick";
constexpr std::string_view kAuthCloseWindows = "objc://closeWindows";
constexpr std::string_view kAuthPageFinish = "objc://onPageFinish";
constexpr std::string_view kAuthCopyClick = "objc://onCopyClick";
constexpr std::string_view kAuthChannelContent = "objc://actionToChannelContent";

// The address with every "<command>/" taken out.
std::string authArgumentText(std::string address, std::string_view command) {
  const std::string prefix = std::string(command) + "/";
  for (size_t at = address.find(prefix); at != std::string::npos; at = address.find(prefix))
    address.erase(at, prefix.size());
  return address;
}

// That text unescaped and read as JSON; null when it cannot be.
base::Json authArgument(const std::string& address, std::string_view command) {
  // The command is taken out before unescaping, so an escaped copy of it inside the argument is
  // left alone. Failed unescaping and failed parsing both end in a null value, which callers must
  // expect.
  const auto text = base::percentUnescape(authArgumentText(address, command));
  if (!text) return nullptr;
  auto parsed = base::parseJson(*text);
  return parsed ? *parsed : base::Json();
}

}  // namespace

AuthViewController::~AuthViewController() {
  // The web view was given a plain pointer to this screen, so it must be cleared before the screen
  // goes away.
  if (m_myWebView_) m_myWebView_->setDelegate(nullptr);
  if (webViewAlert_) webViewAlert_->setDelegate({});
}

std::string AuthViewController::pageAddress(const std::string& token, const std::string& type,
                                            const std::string& paramsString) {
  // The token is escaped by itself first, so that an "&" or "=" in it cannot split the query.
  // paramsString is appended as it stands and may therefore carry several pairs.
  std::string query = "token=" + base::percentEscapeValue(token) + "&type=" + type + "&from=from_client_ios";
  if (!GameCommon::isEmtity(paramsString)) query += "&" + paramsString;
  return base::percentEscapeAddress(AppServer::address() + kPagePath + query);
}

void AuthViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  const ui::Size screen = ui::Screen::main().size();
  m_myWebView_ = ui::WebView::create(ui::Rect::make(0, startX, screen.width, screen.height - startX));
  m_myWebView_->setAutoresizingMask(ui::AutoresizingMask::FlexibleWidth | ui::AutoresizingMask::FlexibleHeight);
  m_myWebView_->setDelegate(this);
  view()->addSubview(m_myWebView_);
  // With no stored token the page is still requested, with an empty "token=".
  const std::string token = base::UserDefaults::standard().stringForKey("MyToken").value_or("");
  m_myWebView_->loadRequest(pageAddress(token, Type, paramsString));

  hud = std::make_shared<ui::ProgressHUD>(*view());
  hud->setLabelText("加载中...");
  view()->addSubview(hud);
  setTopViewWithTitle(kTitle, true);
}

void AuthViewController::viewWillDisappear(bool animated) {
  BaseViewController::viewWillDisappear(animated);
  // After this a tap on an alert that is still showing no longer reaches the screen, so it cannot
  // pop or reload anything.
  if (webViewAlert_) webViewAlert_->setDelegate({});
}

bool AuthViewController::shouldStartLoadWithRequest(ui::WebView& webView, const ui::WebRequest& request,
                                                     ui::WebViewNavigationType) {
  static constexpr std::array kCommands = {kAuthLableItemClick, kAuthCloseWindows, kAuthPageFinish,
                                           kAuthCopyClick, kAuthChannelContent};
  const std::string& address = request.url;
  bool isCommand = false;
  // The command may stand anywhere in the address, not just at its start. runCommand tests the
  // same way, so the two agree on what a command is.
  for (auto command : kCommands) isCommand = isCommand || address.find(command) != std::string::npos;
  if (!isCommand) return true;
  // Refused as a navigation in every case; obeyed only from the server's own pages.
  if (AppServer::isOwnPage(webView.request().url)) runCommand(address);
  return false;
}

// The first command found decides, in the order of the tests. True means that the command was
// recognised, even if its argument was unusable and nothing was done.
bool AuthViewController::runCommand(const std::string& address) {
  auto* navigation = navigationController();
  auto holds = [&address](std::string_view command) { return address.find(command) != std::string::npos; };
  if (holds(kAuthLableItemClick)) {
    auto screen = std::make_shared<H5PublicViewController>();
    screen->setDataDic(authArgument(address, kAuthLableItemClick));
    if (navigation) navigation->pushViewController(screen, true);
    return true;
  }
  if (holds(kAuthCloseWindows)) {
    if (authArgumentText(address, kAuthCloseWindows) == "0")
      closeWindows();
    else
      showMessageWithContent("认证失败");
    return true;
  }
  if (holds(kAuthPageFinish)) {
    if (navigation) navigation->popViewController(true);
    return true;
  }
  if (holds(kAuthCopyClick)) {
    const base::Json argument = authArgument(address, kAuthCopyClick);
    // Without a JSON object the pasteboard keeps its content and no message appears.
    if (!argument.is_object()) return true;
    ui::Pasteboard::general().setString(GameCommon::fieldText(argument, "content"));
    showMessageWindowWithContent("已复制", 0);
    return true;
  }
  if (holds(kAuthChannelContent)) {
    actionToChannelInfo(authArgument(address, kAuthChannelContent));
    return true;
  }
  return false;
}

void AuthViewController::closeWindows() {
  auto* navigation = navigationController();
  // Outside the first binding, success only leads back to the opener; the records below are not
  // touched.
  if (!isComeFromFirstOpen) {
    if (navigation) navigation->popViewController(true);
    return;
  }
  // The game id, the binding flag and the refresh of user and characters come before the closing,
  // since they belong to completing the binding.
  UserManager::singleton().addNewGameId(GameCommon::getNewStringWithId(gameId));
  TempData::sharedInstance().isBindingRolesWithBool(true);
  const std::string userId = base::UserDefaults::standard().stringForKey("MyUserId").value_or("");
  UserManager::singleton().requestUserFromNet(base::Json(userId));
  CharacterAndTitleService::singleton().getCharacterInfo(userId);
  // The binding flow lies on a stack of its own: it closes as a whole.
  if (navigation)
    navigation->dismissViewController(true);
  else
    dismissViewController(true);
}

void AuthViewController::webViewDidStartLoad(ui::WebView&) {
  // viewDidLoad starts the page load before it creates the HUD, hence the null check.
  if (hud) hud->show(true);
}

void AuthViewController::webViewDidFinishLoad(ui::WebView&) {
  if (hud) hud->hide(true);
}

void AuthViewController::didFailLoadWithError(ui::WebView& webView, const ui::WebError& error) {
  if (hud) hud->hide(true);
  // A cancelled load is not reported as a failure, but the HUD has already been hidden for it.
  if (error.code == ui::WebError::kCancelled) return;
  webView.stopLoading();
  webViewAlert_ = std::make_shared<ui::AlertView>("提示", "加载失败", std::weak_ptr<ui::AlertViewDelegate>(std::static_pointer_cast<AuthViewController>(shared_from_this())), "知道了",
                                                  std::vector<std::string>{"重新加载"});
  // The tag lets clickedButtonAtIndex tell this alert from those that the base class handles.
  webViewAlert_->setTag(kLoadFailedAlertTag);
  webViewAlert_->show();
}

void AuthViewController::clickedButtonAtIndex(ui::AlertView& alert, int64_t buttonIndex) {
  if (alert.tag() != kLoadFailedAlertTag) {
    BaseViewController::clickedButtonAtIndex(alert, buttonIndex);
    return;
  }
  if (buttonIndex == alert.cancelButtonIndex()) {
    if (auto* navigation = navigationController()) navigation->popViewController(true);
  } else if (m_myWebView_) {
    // The page is asked for again: after a failed load the web view may hold no page to reload.
    const std::string token = base::UserDefaults::standard().stringForKey("MyToken").value_or("");
    // The address is built anew, so a token stored since the first attempt is used.
    m_myWebView_->loadRequest(pageAddress(token, Type, paramsString));
  }
}
