#include "wiring/GroupsAndCharactersScreens.h"

#include <memory>
#include <string>

#include "app/GameCommon.h"
#include "app/ScreenRegistry.h"
#include "base/NumberText.h"
#include "chat/screen/KKChatController.h"
#include "discover/GuildMembersViewController.h"
#include "discover/PeopleArePlayingController.h"
#include "feed/SendNewsViewController.h"
#include "media/MImageCache.h"
#include "messages/NoticeAssistantController.h"
#include "settings/ReportViewController.h"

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
  // A conversation: {"unreadMsgCount", "chatWithUser", "type" ("normal" or "group"), "roomId",
  // "gameId", "isTeam"}; a team's room names its room and game.
  ScreenRegistry::registerScreen("KKChatController", [](const base::Json& config) {
    auto chat = std::make_shared<KKChatController>();
    chat->unreadMsgCount = base::integerValue(configText(config, "unreadMsgCount"));
    chat->chatWithUser = handedText(config, "chatWithUser");
    chat->type = handedText(config, "type");
    chat->roomId = handedText(config, "roomId");
    chat->gameId = handedText(config, "gameId");
    chat->isTeam = base::boolValue(configText(config, "isTeam"));
    return chat;
  });
  // The report form: {"repoType"} and the id of what is reported, one of {"userId", "groupId",
  // "dynamiId", "chilId", "channelContentId"}.
  ScreenRegistry::registerScreen("ReportViewController", [](const base::Json& config) {
    auto report = std::make_shared<ReportViewController>();
    report->setUserId(handedText(config, "userId"));
    report->setGroupId(handedText(config, "groupId"));
    report->setDynamiId(handedText(config, "dynamiId"));
    report->setChilId(handedText(config, "chilId"));
    report->setChannelContentId(handedText(config, "channelContentId"));
    report->setRepoType(handedText(config, "repoType"));
    return report;
  });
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
