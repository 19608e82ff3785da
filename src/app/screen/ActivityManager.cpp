/*
 * Turns a server answer into a pop-up card, and a tap on that card into a pushed screen.
 * getActivity() compares the answer with the stored last activity and, if the id differs, stores
 * it and hands it to showActivityView(), which makes this object the card's delegate. The card's
 * button comes back through onClickButtonAction() to actionBannerInfo(), which picks a screen by
 * the numeric type and pushes it.
 */
#include "app/screen/ActivityManager.h"

#include <cstdlib>
#include <memory>
#include <string>

#include "app/screen/ActivityView.h"
#include "app/Custom_tabbar.h"
#include "app/GameCommon.h"
#include "app/ScreenRegistry.h"
#include "net/RequestCode.h"
#include "net/RequestForResultManager.h"
#include "ui/AlertView.h"
#include "ui/NavigationController.h"

namespace {

constexpr const char* kOwner = "ActivityManager";
// The alert shown for a channel kind this version cannot open.
constexpr int64_t kOldVersionAlertTag = 21;

// A text's leading decimal integer, as the number reading of a text gives it: 0 for an empty or
// non-numeric text.
int64_t integerOf(const std::string& text) { return std::strtoll(text.c_str(), nullptr, 10); }

void pushOnSelectedTab(const std::shared_ptr<ui::ViewController>& screen) {
  if (!screen) return;
  auto& tabBar = Custom_tabbar::showTabBar();
  // The cast gives null both for no controller and for one that is not a navigation controller;
  // either way nothing is pushed and the tab bar stays as it is.
  auto* navigation = dynamic_cast<ui::NavigationController*>(tabBar.getCurrentController());
  if (!navigation) return;
  tabBar.hideTabBar(true);
  navigation->pushViewController(screen, true);
}

}  // namespace

ActivityManager& ActivityManager::sharedActivityManager() {
  // The manager is never deleted, so the request callback and the pop-up's unowned delegate
  // pointer can hold its bare address.
  static ActivityManager* manager = new ActivityManager();
  return *manager;
}

void ActivityManager::getActivity() {
  const base::Json character = GameCommon::getDefaultsInfo(GameCommon::selectedCharacterKey());
  const std::string gameId = GameCommon::fieldText(character, "gameid");
  if (gameId.empty()) return;
  RequestForResultManager::singleton().requestResult(
      base::Json{{"gameid", gameId}}, [] {}, RequestCode::kCurrentActivity,
      [this](const io::HttpOperationRef&, const base::Json& entity) {
        if (!entity.is_object() || entity.empty()) return;
        // The stored activity is read when the answer comes, not when the request goes out. Ids
        // are compared as text: stored "7" against an answer of "7" shows nothing, "8" shows the
        // card.
        const base::Json stored = GameCommon::getDefaultsInfo(kActivityInfoKey);
        const bool isNew = !stored.is_object() || stored.empty() ||
                           GameCommon::fieldText(stored, "id") != GameCommon::fieldText(entity, "id");
        if (!isNew) return;
        // Stored before the card is shown, so an activity counts as seen even if the user closes
        // the card without opening it.
        GameCommon::saveDefaultsInfo(entity, kActivityInfoKey);
        showActivityView(entity);
      },
      [](const io::HttpOperationRef&, const base::Json&) {}, kOwner);
}

void ActivityManager::showActivityView(const base::Json& activityInfo) {
  auto view = ActivityView::suspendedActivityView();
  view->delegate = this;
  view->showActivityView(activityInfo);
}

void ActivityManager::onClickButtonAction(ActivityView&, const base::Json& activityInfo) {
  actionBannerInfo(activityInfo);
}

void ActivityManager::actionBannerInfo(const base::Json& info) {
  if (!info.is_object()) return;
  // An empty or non-numeric type reads as 0 and so takes the web page branch.
  const int64_t type = integerOf(GameCommon::fieldText(info, "type"));
  // Absent shareParams become a null value, which the is_object() checks below turn down.
  const base::Json shareParams = info.contains("shareParams") ? info["shareParams"] : base::Json();
  if (type == 0) {
    if (shareParams.is_object()) {
      pushOnSelectedTab(ScreenRegistry::make("H5PublicViewController", base::Json{{"dataDic", shareParams}, {"mmType", 100}}));
    } else {
      pushOnSelectedTab(ScreenRegistry::make(
          "OtherWebViewController",
          base::Json{{"urlLink", GameCommon::fieldText(info, "url")}, {"titletext", "活动"}, {"isShowTitle", "1"}}));
    }
    return;
  }
  // Types such as 4 or -1 end here, so the last branch below stands for exactly 3.
  if (type < 1 || type > 3) return;
  const base::Json params =
      shareParams.is_object() && shareParams.contains("params") ? shareParams["params"] : base::Json();
  if (!params.is_object()) return;
  if (type == 1) {
    pushOnSelectedTab(ScreenRegistry::make("RSSChannelDetailsViewController",
                                           base::Json{{"detailMsgId", GameCommon::fieldText(params, "id")}}));
  } else if (type == 2) {
    pushOnSelectedTab(
        ScreenRegistry::make("OnceDynamicViewController", base::Json{{"messageid", GameCommon::fieldText(params, "id")}}));
  } else {
    // The channel type goes through a number and back, which normalises it: "05" becomes "5" and
    // an empty text becomes "0".
    const base::Json channel = {
        {"id", GameCommon::fieldText(params, "channelId")},
        {"type", std::to_string(integerOf(GameCommon::fieldText(params, "channelType")))},
        {"shareParams", {{"params", base::Json::object()}}}};
    auto screen = ScreenRegistry::make("ChannelContentController", channel);
    // Only this branch tells the user that no screen could be made; in the others
    // pushOnSelectedTab() drops a null screen silently.
    if (!screen) {
      auto alert = std::make_shared<ui::AlertView>("您的版本太旧啦", "这是一个新的频道种类, 只有更新版本才能为您展示哦.",
                                                   std::weak_ptr<ui::AlertViewDelegate>{}, "知道啦");
      alert->setTag(kOldVersionAlertTag);
      alert->show();
      return;
    }
    pushOnSelectedTab(screen);
  }
}
