#include "wiring/ProfileAndDiscoverScreens.h"

#include <memory>
#include <string>

#include "accounts/ChannelSortedController.h"
#include "accounts/FindPageSetHobbyViewController.h"
#include "app/ScreenRegistry.h"
#include "channels/MyChannelListController.h"
#include "characters/TitleObjDetailViewController.h"
#include "characters/binding/AuthViewController.h"
#include "characters/binding/BinRoleViewController.h"
#include "feed/CircleWithMeViewController.h"
#include "feed/MyCircleViewController.h"
#include "feed/PersonCircleViewController.h"
#include "groups/GroupListViewController.h"
#include "groups/LookForGroupViewController.h"
#include "groups/MyGroupInfomationController2.h"
#include "groups/MyGroupListController.h"
#include "settings/FeedBackViewController.h"
#include "settings/RuleViewController.h"
#include "settings/SetViewController.h"
#include "wiring/ScreenConfig.h"

// The helpers sit in a namespace of their own within the file's: the wiring's files compile in
// batches, and the other registrations have readers of the same names.
namespace {
namespace profile_and_discover {

template <typename Screen>
void registerPlain(const char* name) {
  ScreenRegistry::registerScreen(name, [](const base::Json&) { return std::make_shared<Screen>(); });
}

// The personal tab's rows and a user's page.
void registerPersonalScreens() {
  registerPlain<GroupListViewController>("GroupListViewController");
  registerPlain<FindPageSetHobbyViewController>("FindPageSetHobbyViewController");
  registerPlain<FeedBackViewController>("FeedBackViewController");
  registerPlain<SetViewController>("SetViewController");
  // One's own posts: {"userId", "nickNmaeStr", "imageStr"}.
  ScreenRegistry::registerScreen("MyCircleViewController", [](const base::Json& config) {
    auto screen = std::make_shared<MyCircleViewController>();
    screen->setUserId(ScreenConfig::given(config, "userId"));
    screen->setNickNmaeStr(ScreenConfig::given(config, "nickNmaeStr"));
    screen->setImageStr(ScreenConfig::given(config, "imageStr"));
    return screen;
  });
  // Another user's posts: {"userId", "shipType"}.
  ScreenRegistry::registerScreen("PersonCircleViewController", [](const base::Json& config) {
    auto screen = std::make_shared<PersonCircleViewController>();
    screen->userId = ScreenConfig::given(config, "userId");
    screen->shipType = ScreenConfig::given(config, "shipType");
    return screen;
  });
  // The notices about one's posts: {"userId"}.
  ScreenRegistry::registerScreen("CircleWithMeViewController", [](const base::Json& config) {
    auto screen = std::make_shared<CircleWithMeViewController>();
    screen->setUserId(ScreenConfig::given(config, "userId"));
    return screen;
  });
  // A rules page of the help pages: {"myUrl"}.
  ScreenRegistry::registerScreen("RuleViewController", [](const base::Json& config) {
    auto screen = std::make_shared<RuleViewController>();
    screen->myUrl = ScreenConfig::given(config, "myUrl");
    return screen;
  });
  // The cards of titles, opened at one: {"titleObjArray", "showIndex", "isFriendTitle"}.
  ScreenRegistry::registerScreen("TitleObjDetailViewController", [](const base::Json& config) {
    auto screen = std::make_shared<TitleObjDetailViewController>();
    if (const base::Json* titles = ScreenConfig::handed(config, "titleObjArray", base::Json::value_t::array)) {
      screen->setTitleObjArray(*titles);
    }
    screen->setShowIndex(ScreenConfig::number(config, "showIndex"));
    screen->setIsFriendTitle(ScreenConfig::flag(config, "isFriendTitle"));
    return screen;
  });
  // A user's channels and groups: {"userId"}; one group's page: {"groupId", "shiptypeCount"}.
  ScreenRegistry::registerScreen("MyChannelListController", [](const base::Json& config) {
    auto screen = std::make_shared<MyChannelListController>();
    screen->userId = ScreenConfig::given(config, "userId");
    return screen;
  });
  ScreenRegistry::registerScreen("MyGroupListController", [](const base::Json& config) {
    auto screen = std::make_shared<MyGroupListController>();
    screen->userId = ScreenConfig::given(config, "userId");
    return screen;
  });
  ScreenRegistry::registerScreen("MyGroupInfomationController2", [](const base::Json& config) {
    auto screen = std::make_shared<MyGroupInfomationController2>();
    screen->setGroupId(ScreenConfig::given(config, "groupId"));
    screen->setShiptypeCount(ScreenConfig::number(config, "shiptypeCount"));
    return screen;
  });
}

// The discover screens' openings.
void registerDiscoverScreens() {
  registerPlain<LookForGroupViewController>("LookForGroupViewController");
  // The ranking of public accounts of a game: {"gameId", "channelId"}.
  ScreenRegistry::registerScreen("ChannelSortedController", [](const base::Json& config) {
    auto screen = std::make_shared<ChannelSortedController>();
    screen->setGameId(ScreenConfig::given(config, "gameId"));
    screen->setChannelId(ScreenConfig::given(config, "channelId"));
    return screen;
  });
  // The certification of a character another account holds:
  // {"Type", "gameId", "isComeFromFirstOpen", "paramsString"}.
  ScreenRegistry::registerScreen("AuthViewController", [](const base::Json& config) {
    auto screen = std::make_shared<AuthViewController>();
    screen->Type = ScreenConfig::given(config, "Type");
    screen->gameId = ScreenConfig::given(config, "gameId");
    screen->isComeFromFirstOpen = ScreenConfig::flag(config, "isComeFromFirstOpen");
    screen->paramsString = ScreenConfig::given(config, "paramsString");
    return screen;
  });
  // Inviting a character's player, or reporting the character: {"dataDic", "type" ("1" an
  // invitation), "gameId"}.
  ScreenRegistry::registerScreen("BinRoleViewController", [](const base::Json& config) {
    auto screen = std::make_shared<BinRoleViewController>();
    if (const base::Json* character = ScreenConfig::handed(config, "dataDic", base::Json::value_t::object)) {
      screen->dataDic = *character;
    }
    screen->type = ScreenConfig::given(config, "type");
    screen->gameId = ScreenConfig::given(config, "gameId");
    return screen;
  });
}

}  // namespace profile_and_discover
}  // namespace

void ProfileAndDiscoverScreens::registerAll() {
  using namespace profile_and_discover;
  registerPersonalScreens();
  registerDiscoverScreens();
}
