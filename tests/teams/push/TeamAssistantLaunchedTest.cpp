// The team assistant in the program launched on the stand-ins, as 夜雨 goes about it from 消息:
// she joins a recommended team from its row, and the assistant, opened again, counts her in.

#include <string>

#include <gtest/gtest.h>

#include "support/app/LaunchedApp.h"
#include "support/app/VisibleViews.h"
#include "teams/info/ItemInfoViewController.h"
#include "teams/push/TeamAssistantCell.h"
#include "teams/push/TeamAssistantController.h"
#include "ui/Label.h"

namespace team_assistant_launched_test {

namespace {

using test::LaunchedApp;

TeamAssistantController* openInbox(LaunchedApp& app) {
  if (!app.selectTab(3)) return nullptr;
  if (auto* open = app.frontmostAs<TeamAssistantController>()) return open;
  const bool shown = app.waitUntil([&] {
    if (LaunchedApp::showsText("组队助手")) return true;
    app.wheel(ui::Point{160, 300}, 0, 2000);
    app.wait(0.5);
    return LaunchedApp::showsText("组队助手");
  });
  if (!shown || !app.tapText("组队助手")) return nullptr;
  return app.frontmostAs<TeamAssistantController>();
}

TEST(TeamAssistantLaunchedTest, ATeamJoinedFromItsRowCountsTheNewMemberWhenTheAssistantOpensAgain) {
  LaunchedApp::Options options;
  options.user = test::demoUserB();
  LaunchedApp app(options);
  ASSERT_TRUE(app.launched());
  ASSERT_NE(openInbox(app), nullptr) << "the team assistant did not open";
  auto rows = test::visibleViewsOfKind<TeamAssistantCell>(app);
  ASSERT_EQ(rows.size(), 1u) << "the demo recommendation is not listed";
  const std::string before = rows.front()->titleLabel->text();
  ASSERT_EQ(before.rfind("[1/5]", 0), 0u) << before;

  ASSERT_TRUE(app.tap(*rows.front()->titleLabel));
  ASSERT_NE(app.frontmostAs<ItemInfoViewController>(), nullptr);
  ASSERT_TRUE(app.tapText("加入队伍"));
  app.wait(2);
  ASSERT_EQ(app.frontmostAs<ItemInfoViewController>(), nullptr) << "the team was not joined";

  app.tap(ui::Point{20, 42});
  while (app.frontmostAs<TeamAssistantController>() != nullptr) app.tap(ui::Point{20, 42});
  ASSERT_NE(openInbox(app), nullptr);
  rows = test::visibleViewsOfKind<TeamAssistantCell>(app);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows.front()->titleLabel->text(), "[2/5]" + before.substr(5))
      << "the assistant still counts the team without her";
}

}  // namespace

}  // namespace team_assistant_launched_test
