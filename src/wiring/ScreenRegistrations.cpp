#include "wiring/ScreenRegistrations.h"

#include <memory>
#include <string>

#include "accounts/ChannelViewController.h"
#include "accounts/RSSChannelDetailsViewController.h"
#include "accounts/RSSChannelViewController.h"
#include "app/ScreenRegistry.h"
#include "channels/ChannelContentControllFactory.h"
#include "channels/ChannelNotificationController.h"
#include "characters/CharacterListController.h"
#include "characters/H5CharacterDetailsViewController.h"
#include "characters/MyTitleObjViewController.h"
#include "characters/ViewController.h"
#include "characters/binding/AddCharacterViewController.h"
#include "discover/AddFriendsViewController.h"
#include "discover/friends/NewFriendRecommendViewController.h"
#include "feed/OnceDynamicViewController.h"
#include "groups/JoinApplyViewController.h"
#include "judging/matches/LookCurrentController.h"
#include "pay/PayViewController.h"
#include "profile/UserLeveController.h"
#include "profile/page/NewUserInfoController.h"
#include "settings/HelpViewController.h"
#include "signin/LoginViewController.h"
#include "signin/NewRegisterViewController.h"
#include "teams/push/TeamAssistantController.h"
#include "web/H5PublicViewController.h"
#include "web/OtherWebViewController.h"
#include "wiring/ChatScreens.h"
#include "wiring/GroupsAndCharactersScreens.h"
#include "wiring/FeedBoardsJudgingScreens.h"
#include "wiring/ChannelsAccountsTeamsScreens.h"
#include "wiring/ProfileAndDiscoverScreens.h"
#include "wiring/AppScreens.h"
#include "wiring/ScreenConfig.h"

namespace {

void registerMessageRowScreens() {
  // The messages tab's group-notices row opens the groups' notifications page.
  ScreenRegistry::registerScreen("JoinApplyViewController", [](const base::Json&) {
    return std::make_shared<JoinApplyViewController>();
  });
  // Its team-assistant row opens the team assistant.
  ScreenRegistry::registerScreen("TeamAssistantController", [](const base::Json&) {
    return std::make_shared<TeamAssistantController>();
  });
  // The channels row opens the subscribed public accounts.
  ScreenRegistry::registerScreen("RSSChannelViewController", [](const base::Json&) {
    return std::make_shared<RSSChannelViewController>();
  });
  // The channel notices row opens the notices about one's channel content.
  ScreenRegistry::registerScreen("ChannelNotificationController", [](const base::Json& config) {
    auto page = std::make_shared<ChannelNotificationController>();
    page->setNotificationType(ScreenConfig::text(config, "notificationType"));
    return page;
  });
}

}  // namespace

void ScreenRegistrations::registerSharedScreens() {
  // The character menu's manage row and the character notices open the list of characters.
  ScreenRegistry::registerScreen("CharacterListController", [](const base::Json& config) {
    auto list = std::make_shared<CharacterListController>();
    list->setIsFromMeet(ScreenConfig::flag(config, "isFromMeet"));
    return list;
  });
  // A character's page, native or on the web: the character notices, a user's page and the search
  // of characters open it. {"characterName", "realm", "gameID", "characterId", "isSwitch",
  // "isbtn", "isAdd"}.
  ScreenRegistry::registerScreen("ViewController", [](const base::Json& config) {
    auto page = std::make_shared<ViewController>();
    page->setCharacterName(ScreenConfig::text(config, "characterName"));
    page->setRealm(ScreenConfig::text(config, "realm"));
    page->setGameID(ScreenConfig::text(config, "gameID"));
    page->setCharacterId(ScreenConfig::text(config, "characterId"));
    page->setIsSwitch(ScreenConfig::flag(config, "isSwitch"));
    page->setIsbtn(ScreenConfig::flag(config, "isbtn"));
    page->setIsAdd(ScreenConfig::flag(config, "isAdd"));
    return page;
  });
  // {"characterId", "gameId", "characterName", "realm", "myViewType", "canBandCharacter"}.
  ScreenRegistry::registerScreen("H5CharacterDetailsViewController", [](const base::Json& config) {
    auto page = std::make_shared<H5CharacterDetailsViewController>();
    page->setCharacterId(ScreenConfig::text(config, "characterId"));
    page->setGameId(ScreenConfig::text(config, "gameId"));
    page->setCharacterName(ScreenConfig::text(config, "characterName"));
    page->setRealm(ScreenConfig::text(config, "realm"));
    page->setMyViewType(ScreenConfig::number(config, "myViewType"));
    page->setCanBandCharacter(ScreenConfig::flag(config, "canBandCharacter"));
    return page;
  });
  // A title notice and the personal settings open the managing of the shown title.
  ScreenRegistry::registerScreen("MyTitleObjViewController", [](const base::Json&) {
    return std::make_shared<MyTitleObjViewController>();
  });
  // The add button and the recommendations row open the discover screens, titled with the names
  // they were asked for.
  ScreenRegistry::registerScreen("AddFriendsViewController", [](const base::Json&) {
    auto screen = std::make_shared<AddFriendsViewController>();
    screen->setTitle("AddFriendsViewController");
    return screen;
  });
  ScreenRegistry::registerScreen("NewFriendRecommendViewController", [](const base::Json&) {
    auto screen = std::make_shared<NewFriendRecommendViewController>();
    screen->setTitle("NewFriendRecommendViewController");
    return screen;
  });
  // A user's page: {"userId", "className", "tempUserInfo"} (the user as a list showed him, shown
  // until his page loads).
  ScreenRegistry::registerScreen("NewUserInfoController", [](const base::Json& config) {
    auto page = std::make_shared<NewUserInfoController>();
    page->setUserId(ScreenConfig::given(config, "userId"));
    page->setClassName(ScreenConfig::given(config, "className"));
    if (config.is_object() && config.contains("tempUserInfo")) page->setTempUserInfo(config["tempUserInfo"]);
    return page;
  });
  // The user's level and rewards.
  ScreenRegistry::registerScreen("UserLeveController", [](const base::Json&) {
    return std::make_shared<UserLeveController>();
  });
  // A channel's content screen of its type: {"id", "type", "shareParams"}; none for a type this
  // version does not know.
  ScreenRegistry::registerScreen("ChannelContentController", [](const base::Json& config) {
    return ChannelContentControllFactory::bubbleChannelContrntController(config);
  });
  // A public account's article: {"detailMsgId"}.
  ScreenRegistry::registerScreen("RSSChannelDetailsViewController", [](const base::Json& config) {
    auto screen = std::make_shared<RSSChannelDetailsViewController>();
    screen->setDetailMsgId(ScreenConfig::given(config, "detailMsgId"));
    return screen;
  });
  // One post of the friend circle: {"messageid", "isMoGirl"} (a post of the MoGirl board).
  ScreenRegistry::registerScreen("OnceDynamicViewController", [](const base::Json& config) {
    auto screen = std::make_shared<OnceDynamicViewController>();
    screen->setMessageid(ScreenConfig::given(config, "messageid"));
    screen->isMoGirl = ScreenConfig::flag(config, "isMoGirl");
    return screen;
  });
  // The shared web page: {"dataDic", "mmType"}.
  ScreenRegistry::registerScreen("H5PublicViewController", [](const base::Json& config) {
    auto screen = std::make_shared<H5PublicViewController>();
    if (config.is_object() && config.contains("dataDic")) screen->setDataDic(config["dataDic"]);
    screen->setMmType(ScreenConfig::number(config, "mmType"));
    return screen;
  });
  // Any other web page: {"urlLink", "titletext", "isShowTitle"}.
  ScreenRegistry::registerScreen("OtherWebViewController", [](const base::Json& config) {
    auto screen = std::make_shared<OtherWebViewController>();
    screen->setUrlLink(ScreenConfig::given(config, "urlLink"));
    screen->setTitletext(ScreenConfig::given(config, "titletext"));
    screen->setIsShowTitle(ScreenConfig::given(config, "isShowTitle"));
    return screen;
  });
  // Adding a character of a game: {"gameId", "isTopic"}.
  ScreenRegistry::registerScreen("AddCharacterViewController", [](const base::Json& config) {
    auto screen = std::make_shared<AddCharacterViewController>();
    screen->setGameId(ScreenConfig::given(config, "gameId"));
    screen->setIsTopic(ScreenConfig::flag(config, "isTopic"));
    return screen;
  });
  // The help page of a web address: {"myUrl"}.
  ScreenRegistry::registerScreen("HelpViewController", [](const base::Json& config) {
    auto screen = std::make_shared<HelpViewController>();
    screen->setMyUrl(ScreenConfig::given(config, "myUrl"));
    return screen;
  });
  // A channel's page: {"channelId"}.
  ScreenRegistry::registerScreen("ChannelViewController", [](const base::Json& config) {
    auto screen = std::make_shared<ChannelViewController>();
    screen->setChannelId(ScreenConfig::given(config, "channelId"));
    return screen;
  });
  // A character's current match: {"pigId", "characterName", "gameid", "realm"}.
  ScreenRegistry::registerScreen("LookCurrentController", [](const base::Json& config) {
    auto screen = std::make_shared<LookCurrentController>();
    screen->pigId = ScreenConfig::given(config, "pigId");
    screen->characterName = ScreenConfig::given(config, "characterName");
    screen->gameid = ScreenConfig::given(config, "gameid");
    screen->realm = ScreenConfig::given(config, "realm");
    return screen;
  });
  // Buying goods: {"goodsId", "sellerId"}.
  ScreenRegistry::registerScreen("PayViewController", [](const base::Json& config) {
    auto screen = std::make_shared<PayViewController>();
    screen->setGoodsId(ScreenConfig::given(config, "goodsId"));
    screen->setSellerId(ScreenConfig::given(config, "sellerId"));
    return screen;
  });
  // The introduction's sign-in and registration.
  ScreenRegistry::registerScreen("LoginViewController", [](const base::Json&) {
    return std::make_shared<LoginViewController>();
  });
  ScreenRegistry::registerScreen("NewRegisterViewController", [](const base::Json&) {
    return std::make_shared<NewRegisterViewController>();
  });
  ChatScreens::registerAll();
  GroupsAndCharactersScreens::registerAll();
  FeedBoardsJudgingScreens::registerAll();
  ChannelsAccountsTeamsScreens::registerAll();
  ProfileAndDiscoverScreens::registerAll();
  AppScreens::registerAll();
}

void ScreenRegistrations::registerAll() {
  registerMessageRowScreens();
  registerSharedScreens();
}
