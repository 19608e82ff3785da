// The desktop's back keys in the launched program: every screen it opens by name (the screens the
// message rows, the channel openers and the web pages' help button make), shown over the first
// screen of a tab, is left with Escape, after whatever lies over it was closed first; a
// character's ranking, which pages sideways and keeps the edge swipe, is left with Escape and
// with Alt+Left as with its back arrow; the friend circle is left with the first Escape after its
// cover's sheet has closed.

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/Custom_tabbar.h"
#include "app/GameCommon.h"
#include "channels/ChannelContentControllFactory.h"
#include "characters/CharacterDetailsViewController.h"
#include "characters/records/RankingViewController.h"
#include "feed/CircleHeadViewController.h"
#include "feed/circle/FriendCircleTopView.h"
#include "messages/MessageScreens.h"
#include "serving/ServingStore.h"
#include "serving/StandInServers.h"
#include "support/app/LaunchedApp.h"
#include "ui/ActionSheet.h"
#include "ui/ImageView.h"
#include "ui/KeyCommand.h"
#include "ui/NavigationController.h"
#include "web/H5PublicViewController.h"

namespace back_keys_leave_every_screen_test {

namespace {

using base::Json;
using test::LaunchedApp;

struct Named {
  std::string what;
  std::function<std::shared_ptr<ui::ViewController>()> make;
};

// A channel of that type from the stand-ins' demo world, as the channel lists hand it over.
Json demoChannel(LaunchedApp& app, int64_t type) {
  Json channel{{"type", std::to_string(type)}, {"id", ""}, {"name", ""}};
  app.servers().store().read([&](serving::ServingStore::Work& work) {
    auto rows = work.rows("SELECT id, name, owner FROM channels WHERE type = ? ORDER BY position LIMIT 1", {type});
    if (rows.empty()) rows = work.rows("SELECT id, name, owner FROM channels ORDER BY position LIMIT 1");
    if (rows.empty()) return;
    channel["id"] = GameCommon::fieldText(Json{{"v", rows[0][0]}}, "v");
    channel["name"] = GameCommon::fieldText(Json{{"v", rows[0][1]}}, "v");
    channel["userid"] = GameCommon::fieldText(Json{{"v", rows[0][2]}}, "v");
  });
  return channel;
}

std::vector<Named> everyScreenByName(LaunchedApp& app) {
  const Json character{{"characterName", "晨风剑客"}, {"realm", "艾欧尼亚"}, {"gameID", "1"},
                       {"gameId", "1"},             {"characterId", "c1001"}};
  const std::vector<std::pair<std::string, Json>> messages = {
      {"JoinApplyViewController", nullptr},
      {"CharacterListController", Json{{"isFromMeet", "0"}}},
      {"ViewController", character},
      {"H5CharacterDetailsViewController", character},
      {"MyTitleObjViewController", nullptr},
      {"TeamAssistantController", nullptr},
      {"RSSChannelViewController", nullptr},
      {"ChannelNotificationController", Json{{"notificationType", "1"}}},
      {"AttentionMessageViewController", nullptr},
      {"NoticeAssistantController", nullptr},
      {"OtherMsgsViewController", nullptr},
      {"AddFriendsViewController", nullptr},
      {"NewFriendRecommendViewController", nullptr},
      {"NewUserInfoController", Json{{"userId", test::demoUserB().userId}, {"className", "MessageViewController"}}},
      // A name no part of the program registered opens the least screen.
      {"NoSuchScreenController", nullptr},
  };
  std::vector<Named> named;
  for (const auto& [name, config] : messages)
    named.push_back({name, [name = name, config = config] { return MessageScreens::make(name, config); }});
  for (int64_t type = 1; type <= ChannelContentControllFactory::kMaxKnownType; ++type) {
    const Json channel = demoChannel(app, type);
    named.push_back({"channel type " + std::to_string(type),
                     [channel] { return ChannelContentControllFactory::bubbleChannelContrntController(channel); }});
  }
  named.push_back({"web page help", [] { return H5PublicViewController::helpScreenMaker()(); }});
  return named;
}

bool inStack(const ui::NavigationController& navigation, const ui::ViewController* screen) {
  const auto& stack = navigation.viewControllers();
  return std::any_of(stack.begin(), stack.end(), [&](const auto& held) { return held.get() == screen; });
}

// Presses the key until the screen has left the stack (at most three times: an alert or a sheet
// over it, a keyboard, then the screen); every press must be taken.
bool leaveWith(LaunchedApp& app, ui::NavigationController& navigation, const ui::ViewController* screen,
               bool altLeft) {
  for (int press = 0; press < 3 && inStack(navigation, screen); ++press) {
    const bool taken = altLeft ? app.pressAltLeft() : app.pressEscape();
    EXPECT_TRUE(taken) << "press " << press << " was not taken";
    if (!taken) return false;
  }
  return !inStack(navigation, screen);
}

TEST(BackKeysLeaveEveryScreenTest, EscapeLeavesEveryScreenOpenedByName) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(app.selectTab(3));
  auto* navigation = dynamic_cast<ui::NavigationController*>(app.tabBar().selectedViewController());
  ASSERT_NE(navigation, nullptr);
  const ui::ViewController* root = navigation->viewControllers().front().get();

  for (const Named& entry : everyScreenByName(app)) {
    SCOPED_TRACE(entry.what);
    if (!app.selectTab(3)) continue;
    auto screen = entry.make();
    ASSERT_NE(screen, nullptr) << "no screen made";
    navigation->pushViewController(screen, true);
    app.settle();
    ASSERT_TRUE(inStack(*navigation, screen.get())) << "the screen did not open";
    EXPECT_TRUE(leaveWith(app, *navigation, screen.get(), false)) << "Escape did not leave the screen";
    // Whatever the screen left open goes with the next presses; the tab's first screen stays.
    for (int press = 0; press < 3 && navigation->viewControllers().size() > 1; ++press) app.pressEscape();
    while (ui::KeyCommand::frontmostOverlay() != nullptr && app.pressEscape()) {
    }
    if (navigation->viewControllers().size() > 1) navigation->popToRootViewController(false);
    app.settle();
    ASSERT_EQ(navigation->viewControllers().front().get(), root);
  }
}

TEST(BackKeysLeaveEveryScreenTest, TheBackKeysLeaveACharactersRankingAsItsBackArrowDoes) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(app.selectTab(3));
  auto* navigation = dynamic_cast<ui::NavigationController*>(app.tabBar().selectedViewController());
  ASSERT_NE(navigation, nullptr);
  for (const bool altLeft : {false, true}) {
    SCOPED_TRACE(altLeft ? "Alt+Left" : "Escape");
    // The character's rankings page, and the row of one quantity on it, as the character page
    // opens them.
    auto details = std::make_shared<CharacterDetailsViewController>();
    details->characterId = "c1001";
    details->gameId = "1";
    details->userId = test::demoUserA().userId;
    details->myViewType = 1;
    navigation->pushViewController(details, false);
    app.settle();
    ASSERT_TRUE(app.waitUntil([&] { return !details->m_nameArray.empty(); })) << "no rankings listed";
    ASSERT_TRUE(app.tapText(GameCommon::fieldText(details->m_nameArray[0], "value1")));
    auto* ranking = app.frontmostAs<RankingViewController>();
    ASSERT_NE(ranking, nullptr) << "the ranking did not open";
    EXPECT_TRUE(leaveWith(app, *navigation, ranking, altLeft));
    EXPECT_EQ(app.frontmost(), details.get());
    navigation->popToRootViewController(false);
    app.settle();
  }
}

// A tap on the friend circle's cover offers to change it: the sheet closes with its cancel button
// or with the first back key, and the next back key leaves the circle.
TEST(BackKeysLeaveEveryScreenTest, TheBackKeysLeaveTheCircleAfterItsCoverSheet) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  for (const bool cancelled : {true, false}) {
    SCOPED_TRACE(cancelled ? "sheet cancelled" : "sheet closed with Escape");
    ASSERT_TRUE(app.selectTab(4));
    ASSERT_TRUE(app.tapText("朋友圈"));
    auto* circle = app.frontmostAs<CircleHeadViewController>();
    ASSERT_NE(circle, nullptr);
    auto* navigation = circle->navigationController();
    ASSERT_NE(navigation, nullptr);
    ASSERT_TRUE(app.tap(*circle->friendCircleTopView()->topImageView));
    ASSERT_NE(LaunchedApp::actionSheet(), nullptr) << "no sheet over the cover";
    if (cancelled) {
      ASSERT_TRUE(app.tapText("取消"));
    } else {
      EXPECT_TRUE(app.pressEscape());
    }
    EXPECT_EQ(LaunchedApp::actionSheet(), nullptr);
    EXPECT_EQ(app.frontmost(), circle);
    EXPECT_TRUE(app.pressEscape());
    EXPECT_FALSE(inStack(*navigation, circle)) << "the first Escape after the sheet did not leave the circle";
    navigation->popToRootViewController(false);
    app.settle();
  }
}

}  // namespace

}  // namespace back_keys_leave_every_screen_test
