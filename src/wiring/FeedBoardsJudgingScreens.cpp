#include "wiring/FeedBoardsJudgingScreens.h"

#include <memory>
#include <string>

#include "app/ScreenRegistry.h"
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
#include "wiring/ScreenConfig.h"

void FeedBoardsJudgingScreens::registerAll() {
  // The comments of one post: {"isPushByMyself", "messageid", "isHaveArticle", "isPigPage",
  // "isMoGirl", "pageMark", "indexRow", "pigId"}.
  ScreenRegistry::registerScreen("ReplyViewController", [](const base::Json& config) {
    auto screen = std::make_shared<ReplyViewController>();
    screen->setIsPushByMyself(ScreenConfig::flag(config, "isPushByMyself"));
    screen->setMessageid(ScreenConfig::given(config, "messageid"));
    screen->setIsHaveArticle(ScreenConfig::flag(config, "isHaveArticle"));
    screen->setIsPigPage(ScreenConfig::flag(config, "isPigPage"));
    screen->setIsMoGirl(ScreenConfig::flag(config, "isMoGirl"));
    screen->setPageMark(ScreenConfig::given(config, "pageMark"));
    screen->setIndexRow(ScreenConfig::number(config, "indexRow"));
    screen->setPigId(ScreenConfig::given(config, "pigId"));
    return screen;
  });
  // A user's friend circle: {"userId"}.
  ScreenRegistry::registerScreen("CircleHeadViewController", [](const base::Json& config) {
    auto screen = std::make_shared<CircleHeadViewController>();
    screen->setUserId(ScreenConfig::given(config, "userId"));
    return screen;
  });
  // A character's battle record or page of the server: {"myURL", "characterId", "characterName",
  // "gameId", "realmName"}.
  ScreenRegistry::registerScreen("AgainstRecordController", [](const base::Json& config) {
    auto screen = std::make_shared<AgainstRecordController>();
    screen->setMyURL(ScreenConfig::given(config, "myURL"));
    screen->setCharacterId(ScreenConfig::given(config, "characterId"));
    screen->setCharacterName(ScreenConfig::given(config, "characterName"));
    screen->setGameId(ScreenConfig::given(config, "gameId"));
    screen->setRealmName(ScreenConfig::given(config, "realmName"));
    return screen;
  });
  // Reporting a user, a group, a post or a channel's content: {"repoType", "userId", "groupId",
  // "dynamiId", "chilId", "channelContentId"}.
  ScreenRegistry::registerScreen("ReportViewController", [](const base::Json& config) {
    auto screen = std::make_shared<ReportViewController>();
    screen->setRepoType(ScreenConfig::given(config, "repoType"));
    screen->setUserId(ScreenConfig::given(config, "userId"));
    screen->setGroupId(ScreenConfig::given(config, "groupId"));
    screen->setDynamiId(ScreenConfig::given(config, "dynamiId"));
    screen->setChilId(ScreenConfig::given(config, "chilId"));
    screen->setChannelContentId(ScreenConfig::given(config, "channelContentId"));
    return screen;
  });
  // The nearby check-in channel: {"type", "channelId"}.
  ScreenRegistry::registerScreen("NearPersonViewController", [](const base::Json& config) {
    auto screen = std::make_shared<NearPersonViewController>();
    screen->type = ScreenConfig::number(config, "type");
    screen->channelId = ScreenConfig::given(config, "channelId");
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
    screen->setPtmId(ScreenConfig::given(config, "ptmId"));
    screen->setCharacterName(ScreenConfig::given(config, "characterName"));
    screen->setRealm(ScreenConfig::given(config, "realm"));
    screen->setIsMe(ScreenConfig::flag(config, "isMe"));
    return screen;
  });
  // The user's matches to judge teammates in: {"pigId", "isLookCurrentMatch"}.
  ScreenRegistry::registerScreen("RecordController", [](const base::Json& config) {
    auto screen = std::make_shared<RecordController>();
    screen->setPigId(ScreenConfig::given(config, "pigId"));
    screen->setIsLookCurrentMatch(ScreenConfig::flag(config, "isLookCurrentMatch"));
    return screen;
  });
}
