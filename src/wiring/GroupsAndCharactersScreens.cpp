#include "wiring/GroupsAndCharactersScreens.h"

#include <memory>
#include <string>

#include "app/ScreenRegistry.h"
#include "discover/GuildMembersViewController.h"
#include "discover/PeopleArePlayingController.h"
#include "feed/compose/SendNewsViewController.h"
#include "app/MImageCache.h"
#include "messages/NoticeAssistantController.h"
#include "wiring/ScreenConfig.h"

void GroupsAndCharactersScreens::registerAll() {
  // The notices the user sent to groups.
  ScreenRegistry::registerScreen("NoticeAssistantController", [](const base::Json&) {
    return std::make_shared<NoticeAssistantController>();
  });
  // The members of a guild, to invite to a group: {"guildStr", "realmStr", "gameidStr"}.
  ScreenRegistry::registerScreen("GuildMembersViewController", [](const base::Json& config) {
    auto guild = std::make_shared<GuildMembersViewController>();
    guild->setGuildStr(ScreenConfig::given(config, "guildStr"));
    guild->setRealmStr(ScreenConfig::given(config, "realmStr"));
    guild->setGameidStr(ScreenConfig::given(config, "gameidStr"));
    return guild;
  });
  // Who in a group plays what: {"groupId"}.
  ScreenRegistry::registerScreen("PeopleArePlayingController", [](const base::Json& config) {
    auto playing = std::make_shared<PeopleArePlayingController>();
    playing->setGroupId(ScreenConfig::given(config, "groupId"));
    return playing;
  });
  // The post composer: {"titleImage", "titleImageName", "isComeFromMe", "defaultContent"}. A picture
  // is no text: "titleImage" is the key under which the opener keeps the attached picture in the
  // shared image cache while the composer is made; "titleImageName" is its file in the upload
  // folder.
  ScreenRegistry::registerScreen("SendNewsViewController", [](const base::Json& config) {
    auto composer = std::make_shared<SendNewsViewController>();
    if (const std::string key = ScreenConfig::given(config, "titleImage"); !key.empty())
      composer->setTitleImage(MImageCache::sharedImageCache().cachedImage(key));
    composer->setTitleImageName(ScreenConfig::given(config, "titleImageName"));
    composer->setIsComeFromMe(ScreenConfig::flag(config, "isComeFromMe"));
    composer->setDefaultContent(ScreenConfig::given(config, "defaultContent"));
    return composer;
  });
}
