#include "wiring/ChannelsAccountsTeamsScreens.h"

#include <memory>
#include <string>

#include "accounts/ChannelRssContentControllerFactory.h"
#include "accounts/MoviewWebViewController.h"
#include "app/GameCommon.h"
#include "app/ScreenRegistry.h"
#include "base/NumberText.h"
#include "channels/ChannelCommentListViewController.h"
#include "channels/ChannelInfoController.h"
#include "teams/create/ATeamCreateTeamController.h"
#include "web/BaseRssChannelViewController.h"

// The unity build compiles this file with the other registrations: its helpers keep a namespace
// of their own.
namespace channels_accounts_teams_screens {

// A field read as the rows hand their settings (GameCommon's reading: trimmed, numbers as text).
std::string text(const base::Json& config, const char* key) { return GameCommon::fieldText(config, key); }

// A text the opener hands as it is (an id, a name typed by a user), untrimmed; other values read
// as text.
std::string given(const base::Json& config, const char* key) {
  if (config.is_object()) {
    if (auto it = config.find(key); it != config.end() && it->is_string()) return it->get<std::string>();
  }
  return text(config, key);
}

}  // namespace channels_accounts_teams_screens

void ChannelsAccountsTeamsScreens::registerAll() {
  using channels_accounts_teams_screens::given;
  using channels_accounts_teams_screens::text;
  // A channel's information: {"channelId"}.
  ScreenRegistry::registerScreen("ChannelInfoController", [](const base::Json& config) {
    auto screen = std::make_shared<ChannelInfoController>();
    screen->setChannelId(given(config, "channelId"));
    return screen;
  });
  // The comments of one content item: {"contentId", "contentUserId"}.
  ScreenRegistry::registerScreen("ChannelCommentListViewController", [](const base::Json& config) {
    auto screen = std::make_shared<ChannelCommentListViewController>();
    screen->contentId = given(config, "contentId");
    screen->contentUserId = given(config, "contentUserId");
    return screen;
  });
  // The page of one content item of a public account, made from the item's dictionary as the
  // server sends it: the video page for "isVideo" "1", else the web page.
  ScreenRegistry::registerScreen("ChannelRssContentController", [](const base::Json& config) {
    std::shared_ptr<ui::ViewController> screen = ChannelRssContentControllerFactory::bubbleChannelContrntController(config);
    return screen;
  });
  // The web page of one content item: {"uRL_LINK", "contentId", "commentCount", "zanCount",
  // "isZan", "ownerId", "infoId"} (the key of the address follows its setter, setURL_LINK).
  ScreenRegistry::registerScreen("MoviewWebViewController", [](const base::Json& config) {
    auto screen = std::make_shared<MoviewWebViewController>();
    screen->setURL_LINK(given(config, "uRL_LINK"));
    screen->setContentId(given(config, "contentId"));
    screen->setCommentCount(given(config, "commentCount"));
    screen->setZanCount(given(config, "zanCount"));
    screen->setIsZan(given(config, "isZan"));
    screen->setOwnerId(given(config, "ownerId"));
    screen->setInfoId(given(config, "infoId"));
    return screen;
  });
  // Creating a team.
  ScreenRegistry::registerScreen("ATeamCreateTeamController", [](const base::Json&) {
    return std::make_shared<ATeamCreateTeamController>();
  });
}
