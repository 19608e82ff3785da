// The team assistant and its team-push screens in the program launched on the stand-ins, each
// reached from 消息 as a person reaches it, used and left: once the program has settled nothing
// holds a screen that has left its stack.

#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "support/app/LaunchedApp.h"
#include "teams/push/AddTeamMsgPushController.h"
#include "teams/push/PushTimeViewController.h"
#include "teams/push/TeamAssistantController.h"
#include "teams/push/TeamMsgPushController.h"
#include "ui/ViewController.h"

namespace team_push_screens_left_launched_test {

namespace {

using test::LaunchedApp;

constexpr ui::Point kBack{20, 42};
constexpr ui::Point kTopRight{290, 42};

// 消息's team assistant row, turned to where it shows, tapped.
TeamAssistantController* openInbox(LaunchedApp& app) {
  if (!app.selectTab(3)) return nullptr;
  const bool shown = app.waitUntil([&] {
    if (LaunchedApp::showsText("组队助手")) return true;
    app.wheel(ui::Point{160, 300}, 0, 2000);
    app.wait(0.5);
    return LaunchedApp::showsText("组队助手");
  });
  if (!shown || !app.tapText("组队助手")) return nullptr;
  return app.frontmostAs<TeamAssistantController>();
}

struct Visit {
  const char* what;
  // From the inbox to the screen; what it opened.
  std::function<ui::ViewController*(LaunchedApp&)> open;
};

TEST(TeamPushScreensLeftLaunchedTest, TheInboxAndEachTeamPushScreenGoOnceLeft) {
  const Visit visits[] = {
      {"the preference list",
       [](LaunchedApp& app) -> ui::ViewController* {
         app.tap(kTopRight);
         return app.frontmostAs<TeamMsgPushController>();
       }},
      {"adding a preference",
       [](LaunchedApp& app) -> ui::ViewController* {
         app.tap(kTopRight);
         if (app.frontmostAs<TeamMsgPushController>() == nullptr) return nullptr;
         app.tap(kTopRight);
         return app.frontmostAs<AddTeamMsgPushController>();
       }},
      {"editing a preference, its categories open",
       [](LaunchedApp& app) -> ui::ViewController* {
         app.tap(kTopRight);
         if (app.frontmostAs<TeamMsgPushController>() == nullptr || !app.tapText("排位")) return nullptr;
         auto* edit = app.frontmostAs<AddTeamMsgPushController>();
         if (edit == nullptr || !app.tapText("选择分类")) return nullptr;
         return edit;
       }},
      {"the push time window",
       [](LaunchedApp& app) -> ui::ViewController* {
         if (!app.tapText("推送组队时间")) return nullptr;
         return app.frontmostAs<PushTimeViewController>();
       }},
  };
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  for (const auto& visit : visits) {
    SCOPED_TRACE(visit.what);
    TeamAssistantController* inbox = openInbox(app);
    ASSERT_NE(inbox, nullptr) << "the team assistant did not open";
    const std::weak_ptr<ui::ViewController> inboxLeft = inbox->shared_from_this();
    ui::ViewController* screen = visit.open(app);
    ASSERT_NE(screen, nullptr) << "the screen did not open";
    const std::weak_ptr<ui::ViewController> left = screen->shared_from_this();
    for (int steps = 0; steps < 4 && app.frontmost() != inbox; ++steps) {
      // An open category list or tag grid closes first on the way back.
      if (!app.pressEscape()) app.tap(kBack);
    }
    ASSERT_EQ(app.frontmost(), inbox);
    app.wait(2);
    EXPECT_TRUE(left.expired()) << "the screen outlived its leaving";
    app.tap(kBack);
    app.wait(2);
    EXPECT_TRUE(inboxLeft.expired()) << "the team assistant outlived its leaving";
  }
}

}  // namespace

}  // namespace team_push_screens_left_launched_test
