#include "wiring/ChannelsAccountsTeamsScreens.h"

#include <memory>
#include <string>

#include "accounts/ChannelRssContentControllerFactory.h"
#include "accounts/MoviewWebViewController.h"
#include "app/ScreenRegistry.h"
#include "channels/ChannelCommentListViewController.h"
#include "channels/ChannelInfoController.h"
#include "teams/create/ATeamCreateTeamController.h"
#include "accounts/base/BaseRssChannelViewController.h"
#include "wiring/ScreenConfig.h"

void ChannelsAccountsTeamsScreens::registerAll() {
  // A channel's information: {"channelId"}.
  ScreenRegistry::registerScreen("ChannelInfoController", [](const base::Json& config) {
    auto screen = std::make_shared<ChannelInfoController>();
    screen->setChannelId(ScreenConfig::given(config, "channelId"));
    return screen;
  });
  // The comments of one content item: {"contentId", "contentUserId"}.
  ScreenRegistry::registerScreen("ChannelCommentListViewController", [](const base::Json& config) {
    auto screen = std::make_shared<ChannelCommentListViewController>();
    screen->contentId = ScreenConfig::given(config, "contentId");
    screen->contentUserId = ScreenConfig::given(config, "contentUserId");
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
    screen->setURL_LINK(ScreenConfig::given(config, "uRL_LINK"));
    screen->setContentId(ScreenConfig::given(config, "contentId"));
    screen->setCommentCount(ScreenConfig::given(config, "commentCount"));
    screen->setZanCount(ScreenConfig::given(config, "zanCount"));
    screen->setIsZan(ScreenConfig::given(config, "isZan"));
    screen->setOwnerId(ScreenConfig::given(config, "ownerId"));
    screen->setInfoId(ScreenConfig::given(config, "infoId"));
    return screen;
  });
  // Creating a team.
  ScreenRegistry::registerScreen("ATeamCreateTeamController", [](const base::Json&) {
    return std::make_shared<ATeamCreateTeamController>();
  });
}
