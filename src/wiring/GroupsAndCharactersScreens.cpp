#include "wiring/GroupsAndCharactersScreens.h"

#include <memory>
#include <string>

#include "app/GameCommon.h"
#include "app/ScreenRegistry.h"
#include "base/NumberText.h"
#include "discover/GuildMembersViewController.h"
#include "discover/PeopleArePlayingController.h"
#include "feed/SendNewsViewController.h"
#include "app/MImageCache.h"
#include "messages/NoticeAssistantController.h"

// The wiring's files are compiled together: the helpers of this one keep to a namespace of its own.
namespace groups_and_characters_screens {
namespace {

// A field read as the rows hand their settings (trimmed, numbers as text).
std::string configText(const base::Json& config, const char* key) { return GameCommon::fieldText(config, key); }

// A text the opener hands as it is (an id, a typed text), untrimmed; other values read as text.
std::string handedText(const base::Json& config, const char* key) {
  if (config.is_object()) {
    if (auto it = config.find(key); it != config.end() && it->is_string()) return it->get<std::string>();
  }
  return configText(config, key);
}

}  // namespace
}  // namespace groups_and_characters_screens

void GroupsAndCharactersScreens::registerAll() {
  using groups_and_characters_screens::configText;
  using groups_and_characters_screens::handedText;
  // The notices the user sent to groups.
  ScreenRegistry::registerScreen("NoticeAssistantController", [](const base::Json&) {
    return std::make_shared<NoticeAssistantController>();
  });
  // The members of a guild, to invite to a group: {"guildStr", "realmStr", "gameidStr"}.
  ScreenRegistry::registerScreen("GuildMembersViewController", [](const base::Json& config) {
    auto guild = std::make_shared<GuildMembersViewController>();
    guild->setGuildStr(handedText(config, "guildStr"));
    guild->setRealmStr(handedText(config, "realmStr"));
    guild->setGameidStr(handedText(config, "gameidStr"));
    return guild;
  });
  // Who in a group plays what: {"groupId"}.
  ScreenRegistry::registerScreen("PeopleArePlayingController", [](const base::Json& config) {
    auto playing = std::make_shared<PeopleArePlayingController>();
    playing->setGroupId(handedText(config, "groupId"));
    return playing;
  });
  // The post composer: {"titleImage", "titleImageName", "isComeFromMe", "defaultContent"}. A picture
  // is no text: "titleImage" is the key under which the opener keeps the attached picture in the
  // shared image cache while the composer is made; "titleImageName" is its file in the upload
  // folder.
  ScreenRegistry::registerScreen("SendNewsViewController", [](const base::Json& config) {
    auto composer = std::make_shared<SendNewsViewController>();
    if (const std::string key = handedText(config, "titleImage"); !key.empty())
      composer->setTitleImage(MImageCache::sharedImageCache().cachedImage(key));
    composer->setTitleImageName(handedText(config, "titleImageName"));
    composer->setIsComeFromMe(base::boolValue(configText(config, "isComeFromMe")));
    composer->setDefaultContent(handedText(config, "defaultContent"));
    return composer;
  });
}
