#include "characters/AgainstRecordController.h"

#include "app/Custom_tabbar.h"
#include "app/GameCommon.h"
#include "app/ScreenRegistry.h"
#include "base/PercentEscape.h"
#include "base/UserDefaults.h"
#include "characters/CharacterHelperController.h"
#include "characters/pages/CharacterPageAddress.h"
#include "characters/pages/CharacterPageShare.h"
#include "chat/transport/MessageService.h"
#include "net/AppServer.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/URLCache.h"
#include "web/ShareDynamicMsgService.h"
#include "web/WebPageBridge.h"

namespace {

// A field of a command unescaped once; one that is no valid escape as it stands.
std::string unescapedField(const std::string& field) { return base::percentUnescape(field).value_or(field); }

}  // namespace

// Calls ui::ViewController directly, so anything MainCharacterInfoViewController does on appearing
// is skipped.
void AgainstRecordController::viewWillAppear(bool animated) { ui::ViewController::viewWillAppear(animated); }

void AgainstRecordController::viewDidLoad() {
  // Has to come first: m_myWebView is used right after it without a null check.
  MainCharacterInfoViewController::viewDidLoad();
  const ui::Size screen = ui::Screen::main().size();
  m_myWebView->setFrame(ui::Rect::make(0, startX, screen.width, screen.height - startX));
  cacheCharacterInfo = base::Json::object();
  setTopViewWithTitle(kTitle, true);
  // Goes with isCharacterInfoPage starting as false: the screen opens as a record page.
  msgStr = "战绩";

  // The page holds the buttons, so handlers holding the page strongly would keep both alive for
  // good. With a weak pointer a tap after the page is gone does nothing. The cast relies on the
  // page being owned by a shared_ptr.
  auto weak = std::weak_ptr<AgainstRecordController>(std::static_pointer_cast<AgainstRecordController>(shared_from_this()));
  backButton = std::make_shared<ui::Button>(ui::Rect::make(screen.width * 0.25 - 22, marginTop, 45, 44));
  backButton->setImage(ui::Image::named("closeBtn"), ui::ControlState::Normal);
  // Stays hidden until backButtonClick has gone one step back in the page history.
  backButton->setHidden(true);
  backButton->addTarget([weak](ui::Control&) {
    if (auto page = weak.lock()) page->closeButtonClick();
  }, ui::ControlEvents::TouchUpInside);
  view()->addSubview(backButton);
  shareBtn = std::make_shared<ui::Button>(ui::Rect::make(screen.width - 65, marginTop, 65, 44));
  shareBtn->setImage(ui::Image::named("shareButton"), ui::ControlState::Normal);
  shareBtn->addTarget([weak](ui::Control&) {
    if (auto page = weak.lock()) page->shareBtnAction();
  }, ui::ControlEvents::TouchUpInside);
  view()->addSubview(shareBtn);
  // For game "4" helpButton stays null, so later uses of it need a check.
  if (gameId() != "4") {
    helpButton = std::make_shared<ui::Button>(ui::Rect::make(screen.width * 0.75 - 22, marginTop, 44, 44));
    helpButton->setImage(ui::Image::named("introduction_a1"), ui::ControlState::Normal);
    helpButton->setImage(ui::Image::named("introduction_b1"), ui::ControlState::Highlighted);
    helpButton->addTarget([weak](ui::Control&) {
      if (auto page = weak.lock()) page->helphelp();
    }, ui::ControlEvents::TouchUpInside);
    view()->addSubview(helpButton);
  }
  reloadWebView();
}

// ---- Loading ----

void AgainstRecordController::loadAddress(const std::string& address, const std::string& identity) {
  if (!m_myWebView) return;
  // A card's address may be any peer's: the session goes to the server's own pages only.
  const bool own = AppServer::isOwnPage(address);
  // Read at each load, so a token stored since the last one is picked up; a missing token is sent
  // as an empty value.
  const std::string token = base::UserDefaults::standard().stringForKey("MyToken").value_or("");
  // The token and identity are joined with "&", so an own address is expected to have its "?"
  // already, as the one from reloadCharacterWebView does. Any other address is loaded without
  // either. Escaping comes last and covers the appended parts too.
  m_myWebView->loadRequest(base::percentEscapeAddress(own ? address + "&token=" + token + identity : address));
}

void AgainstRecordController::reloadWebView() { reloadRecordWebView(myURL()); }

void AgainstRecordController::reloadRecordWebView(const std::string& address) {
  // Keeps the address without token and identity. reloadWebView passes myURL() back in here, and a
  // stored token would be added a second time on every reload.
  setMyURL(address);
  loadAddress(address, "&from=ios");
}

void AgainstRecordController::reloadCharacterWebView() {
  auto escaped = [](const std::string& value) { return GameCommon::encodeToPercentEscapeString(value); };
  // Each value is escaped on its own, so an "&" or "=" in a character's name stays part of the
  // name and does not start another parameter. For game id "1" the address ends its path in 1.html
  // and closes with gameid=1.
  setMyURL(AppServer::address() + CharacterPageAddress::kPagePath + escaped(gameId()) + ".html?realm=" +
           escaped(realmName()) + "&characterName=" + escaped(characterName()) + "&characterid=" +
           escaped(characterId()) + "&gameid=" + escaped(gameId()));
  // isMine goes into the loaded address alone and stays out of myURL(), and so out of the share
  // card.
  loadAddress(myURL(), "&isMine=1&from=ios");
}

void AgainstRecordController::loadCharacterRecordWebView(const std::string& path, const std::string& cId,
                                                         const std::string& cName, const std::string& rName,
                                                         const std::string& gId) {
  // The fields are set before the load, because the request it starts is recorded together with
  // them. A field that cannot be unescaped is used as it came.
  setCharacterId(unescapedField(cId));
  setCharacterName(unescapedField(cName));
  setRealmName(unescapedField(rName));
  setGameId(unescapedField(gId));
  reloadRecordWebView(AppServer::address() + path);
}

void AgainstRecordController::loadCharacterInfoWebView(const std::string& cId, const std::string& cName,
                                                       const std::string& rName, const std::string& gId) {
  setCharacterId(unescapedField(cId));
  setCharacterName(unescapedField(cName));
  setRealmName(unescapedField(rName));
  setGameId(unescapedField(gId));
  // Builds its address from the four fields just set, so it cannot move above them.
  reloadCharacterWebView();
}

void AgainstRecordController::selectCharacter(SelectCharacterMenu*, const base::Json&) {}

// ---- The page's commands and the pages' characters ----

bool AgainstRecordController::shouldStartLoadWithRequest(ui::WebView& webView, const ui::WebRequest& request,
                                                         ui::WebViewNavigationType navigationType) {
  const std::string& address = request.url;
  // Has to match the commands runCommand handles: a name found here alone would stop the
  // navigation and then do nothing, and a name found there alone would never reach it from this
  // method.
  static constexpr const char* kCommands[] = {
      "lookCurrentClick", "onLableItemClick", "onRecordItemClick", "onRoleItemClick", "onClickUserListener",
      "onPageFinish", "onCopyClick", "actionToChannelContent", "actionToPurchaseOfGoods"};
  for (const char* command : kCommands) {
    // The command is looked for anywhere in the address, not just at its start.
    if (address.find("objc://" + std::string(command)) == std::string::npos) continue;
    // Only the server's own pages are obeyed; another page's command does nothing.
    if (WebPageBridge::obeys(webView)) runCommand(address);
    return false;
  }
  // Other is the type of loads started by code, as loadAddress does. The record is filed under the
  // address as requested, with the token and escapes, because that is the text a later step back
  // is looked up by.
  if (navigationType == ui::WebViewNavigationType::Other) {
    cacheCharacterInfo[address] = createCharacterInfo();
  } else if (navigationType == ui::WebViewNavigationType::BackForward) {
    // Puts back the fields recorded when this address was loaded, including msgStr and the page
    // kind.
    initCharacterInfoForRequest(address);
  }
  return true;
}

// Returns true when the address names a command known here, even if it carries too few fields to
// act on, and false when it names none.
bool AgainstRecordController::runCommand(const std::string& address) {
  auto holds = [&address](std::string_view command) {
    return address.find("objc://" + std::string(command)) != std::string::npos;
  };
  if (holds("lookCurrentClick")) {
    const auto fields = CharacterPageAddress::listOf(WebPageBridge::argumentText(address, "lookCurrentClick"));
    // The fields are game id, realm and character name, in that order. With fewer the command
    // counts as handled and nothing opens.
    if (fields.size() < 3) return true;
    Custom_tabbar::showTabBar().hideTabBar(true);
    auto look = ScreenRegistry::make("LookCurrentController", base::Json{{"pigId", ""},
                                                                         {"gameid", unescapedField(fields[0])},
                                                                         {"realm", unescapedField(fields[1])},
                                                                         {"characterName", unescapedField(fields[2])}});
    if (auto* navigation = navigationController(); navigation && look) navigation->pushViewController(look, true);
    return true;
  }
  // Each command is carried out as named: a shared command of the base's set is never looked for
  // in the address (an address may hold the share command beside one of these).
  if (holds("onLableItemClick")) return runNamedCommand("onLableItemClick", address);
  if (holds("onRecordItemClick")) {
    const auto fields = CharacterPageAddress::listOf(WebPageBridge::argumentText(address, "onRecordItemClick"));
    // Set ahead of the load so that the new page's record holds them. getShareStr and
    // sendDynamicToFriend choose by this flag.
    isCharacterInfoPage = false;
    msgStr = "战绩";
    // Needs path, character id, character name, realm and game id, in that order.
    if (fields.size() < 5) return true;
    DetectNetwork();
    loadCharacterRecordWebView(fields[0], fields[1], fields[2], fields[3], fields[4]);
    return true;
  }
  if (holds("onRoleItemClick")) {
    // Each field is unescaped once, after the split, so an escaped comma stays in its field.
    const auto fields = CharacterPageAddress::listOf(WebPageBridge::argumentText(address, "onRoleItemClick"));
    isCharacterInfoPage = true;
    msgStr = "角色";
    // One field fewer than a record command, as the path is built from the fields and not sent by
    // the page.
    if (fields.size() < 4) return true;
    DetectNetwork();
    loadCharacterInfoWebView(fields[0], fields[1], fields[2], fields[3]);
    return true;
  }
  // The remaining commands are run by the base under the name found; if an address holds several,
  // the first in this list wins.
  for (const char* command :
       {"onClickUserListener", "onPageFinish", "onCopyClick", "actionToChannelContent", "actionToPurchaseOfGoods"})
    if (holds(command)) return runNamedCommand(command, address);
  return false;
}

// The keys are read back by initCharacterInfoForRequest, so a change has to be made in both. The
// flag is stored as 1 or 0 because it is read there as a number.
base::Json AgainstRecordController::createCharacterInfo() const {
  return base::Json{{"id", characterId()},        {"name", characterName()}, {"gameid", gameId()},
                    {"simpleRealm", realmName()}, {"msgStr", msgStr},        {"myUrl", myURL()},
                    {"isCharacterInfoPage", isCharacterInfoPage ? 1 : 0}};
}

void AgainstRecordController::initCharacterInfoForRequest(const std::string& address) {
  // An address without a record is read as a null one, so the fields are overwritten in that case
  // too and do not keep the values of the page being left.
  const base::Json record = cacheCharacterInfo.is_object() && cacheCharacterInfo.contains(address)
                                ? cacheCharacterInfo[address]
                                : base::Json();
  setCharacterName(GameCommon::fieldText(record, "name"));
  setCharacterId(GameCommon::fieldText(record, "id"));
  setRealmName(GameCommon::fieldText(record, "simpleRealm"));
  setGameId(GameCommon::fieldText(record, "gameid"));
  msgStr = GameCommon::fieldText(record, "msgStr");
  setMyURL(GameCommon::fieldText(record, "myUrl"));
  isCharacterInfoPage = GameCommon::fieldNumber(record, "isCharacterInfoPage") != 0;
}

// ---- Back, close and help ----

void AgainstRecordController::backButtonClick(ui::Control*) {
  if (m_myWebView && m_myWebView->canGoBack()) {
    // Arrives in shouldStartLoadWithRequest as BackForward, and the character fields are restored
    // there.
    m_myWebView->goBack();
    // The cache is the shared one, so other users of it lose their stored responses as well.
    ui::URLCache::sharedURLCache().removeAllCachedResponses();
    // From the first step back on, the close button offers a way out past the rest of the page
    // history.
    if (backButton) backButton->setHidden(false);
    return;
  }
  // Reached when the web view has no earlier page: the records are dropped and the screen itself
  // is left.
  cacheCharacterInfo = base::Json::object();
  if (auto* navigation = navigationController()) navigation->popViewController(true);
}

// Ignores the page history and goes to the root screen, where backButtonClick leaves by a single
// screen.
void AgainstRecordController::closeButtonClick() {
  cacheCharacterInfo = base::Json::object();
  if (auto* navigation = navigationController()) navigation->popToRootViewController(true);
}

void AgainstRecordController::helphelp() {
  if (auto* navigation = navigationController())
    navigation->pushViewController(std::make_shared<CharacterHelperController>(), true);
}

// ---- The in-app share card ----

void AgainstRecordController::sendDynamicToFriend() {
  // A character page is shared with the base's card; the code below builds the card of a record.
  if (isCharacterInfoPage) {
    MainCharacterInfoViewController::sendDynamicToFriend();
    return;
  }
  const std::string title = CharacterPageShare::text(realmName(), characterName(), msgStr);
  // Without a chosen user shareUserDic may be no object, and the addressee is then empty.
  const std::string addressee = shareUserDic.is_object() ? GameCommon::fieldText(shareUserDic, "userid") : "";
  // The arguments are told apart by position alone. The card carries myURL() and not the address
  // that was loaded, so the token added by loadAddress stays out of it.
  const std::string payload = MessageService::createPayLoadStr3(
      GameCommon::isEmtity(imgName) ? "" : imgName, title, "1", "", "", "3", "3", characterId(), gameId(),
      characterName(), realmName(), myURL());
  // Sending may finish after the page has been closed; the result message is then dropped.
  auto weak = std::weak_ptr<AgainstRecordController>(std::static_pointer_cast<AgainstRecordController>(shared_from_this()));
  ShareDynamicMsgService::singleton().sendToFriend2(
      title, addressee,
      [weak] {
        if (auto page = weak.lock()) page->showMessageWindowWithContent("发送成功", 0);
      },
      [weak] {
        if (auto page = weak.lock()) page->showMessageWindowWithContent("发送失败", 0);
      },
      payload);
}
