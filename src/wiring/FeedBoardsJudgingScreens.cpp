#include "wiring/FeedBoardsJudgingScreens.h"

#include <memory>
#include <string>

#include "app/GameCommon.h"
#include "app/ScreenRegistry.h"
#include "base/NumberText.h"
#include "characters/AgainstRecordController.h"
#include "discover/nearby/NearPersonViewController.h"
#include "discover/samerealm/ZVSameRealmController.h"
#include "discover/search/SearchWithCharacterController.h"
#include "feed/CircleHeadViewController.h"
#include "feed/ReplyViewController.h"
#include "judging/matches/RecordController.h"
#include "judging/profile/OthersPigInfoViewController.h"
#include "settings/ReportViewController.h"
#include "channels/SearchTeamViewController.h"

// The wiring's files are compiled as one unit, so these helpers keep to a namespace of this file.
namespace feed_boards_judging_screens {

// A field read as the rows hand their settings (GameCommon's reading: trimmed, numbers as text).
std::string text(const base::Json& config, const char* key) { return GameCommon::fieldText(config, key); }

// A text the opener hands as it is (an address, a name typed by a user), untrimmed; other values
// read as text.
std::string given(const base::Json& config, const char* key) {
  if (config.is_object()) {
    if (auto it = config.find(key); it != config.end() && it->is_string()) return it->get<std::string>();
  }
  return text(config, key);
}

bool flag(const base::Json& config, const char* key) { return base::boolValue(text(config, key)); }

}  // namespace feed_boards_judging_screens

void FeedBoardsJudgingScreens::registerAll() {
  namespace read = feed_boards_judging_screens;
  // The comments of one post: {"isPushByMyself", "messageid", "isHaveArticle", "isPigPage",
  // "isMoGirl", "pageMark", "indexRow", "pigId"}.
  ScreenRegistry::registerScreen("ReplyViewController", [](const base::Json& config) {
    auto screen = std::make_shared<ReplyViewController>();
    screen->setIsPushByMyself(read::flag(config, "isPushByMyself"));
    screen->setMessageid(read::given(config, "messageid"));
    screen->setIsHaveArticle(read::flag(config, "isHaveArticle"));
    screen->setIsPigPage(read::flag(config, "isPigPage"));
    screen->setIsMoGirl(read::flag(config, "isMoGirl"));
    screen->setPageMark(read::given(config, "pageMark"));
    screen->setIndexRow(base::integerValue(read::text(config, "indexRow")));
    screen->setPigId(read::given(config, "pigId"));
    return screen;
  });
  // A user's friend circle: {"userId"}.
  ScreenRegistry::registerScreen("CircleHeadViewController", [](const base::Json& config) {
    auto screen = std::make_shared<CircleHeadViewController>();
    screen->setUserId(read::given(config, "userId"));
    return screen;
  });
  // A character's battle record or page of the server: {"myURL", "characterId", "characterName",
  // "gameId", "realmName"}.
  ScreenRegistry::registerScreen("AgainstRecordController", [](const base::Json& config) {
    auto screen = std::make_shared<AgainstRecordController>();
    screen->setMyURL(read::given(config, "myURL"));
    screen->setCharacterId(read::given(config, "characterId"));
    screen->setCharacterName(read::given(config, "characterName"));
    screen->setGameId(read::given(config, "gameId"));
    screen->setRealmName(read::given(config, "realmName"));
    return screen;
  });
  // Reporting a user, a group, a post or a channel's content: {"repoType", "userId", "groupId",
  // "dynamiId", "chilId", "channelContentId"}.
  ScreenRegistry::registerScreen("ReportViewController", [](const base::Json& config) {
    auto screen = std::make_shared<ReportViewController>();
    screen->setRepoType(read::given(config, "repoType"));
    screen->setUserId(read::given(config, "userId"));
    screen->setGroupId(read::given(config, "groupId"));
    screen->setDynamiId(read::given(config, "dynamiId"));
    screen->setChilId(read::given(config, "chilId"));
    screen->setChannelContentId(read::given(config, "channelContentId"));
    return screen;
  });
  // The nearby check-in channel: {"type", "channelId"}.
  ScreenRegistry::registerScreen("NearPersonViewController", [](const base::Json& config) {
    auto screen = std::make_shared<NearPersonViewController>();
    screen->type = base::integerValue(read::text(config, "type"));
    screen->channelId = read::given(config, "channelId");
    return screen;
  });
  // The players of the user's realm, the finding of teams and the search of a character.
  ScreenRegistry::registerScreen("ZVSameRealmController", [](const base::Json&) {
    return std::make_shared<ZVSameRealmController>();
  });
  ScreenRegistry::registerScreen("SearchTeamViewController", [](const base::Json&) {
    return std::make_shared<SearchTeamViewController>();
  });
  ScreenRegistry::registerScreen("SearchWithCharacterController", [](const base::Json&) {
    return std::make_shared<SearchWithCharacterController>();
  });
  // The judgements of a character: {"ptmId", "characterName", "realm", "isMe"}.
  ScreenRegistry::registerScreen("OthersPigInfoViewController", [](const base::Json& config) {
    auto screen = std::make_shared<OthersPigInfoViewController>();
    screen->setPtmId(read::given(config, "ptmId"));
    screen->setCharacterName(read::given(config, "characterName"));
    screen->setRealm(read::given(config, "realm"));
    screen->setIsMe(read::flag(config, "isMe"));
    return screen;
  });
  // The user's matches to judge teammates in: {"pigId", "isLookCurrentMatch"}.
  ScreenRegistry::registerScreen("RecordController", [](const base::Json& config) {
    auto screen = std::make_shared<RecordController>();
    screen->setPigId(read::given(config, "pigId"));
    screen->setIsLookCurrentMatch(read::flag(config, "isLookCurrentMatch"));
    return screen;
  });
}
