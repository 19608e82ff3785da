// The team-push preference list in the program launched on the stand-ins, reached from 消息's
// team assistant as 夜雨 reaches it: a preference added through its form, deleted again with a
// swipe, and the list's rows still opening afterwards.

#include <string>

#include <gtest/gtest.h>

#include "support/app/LaunchedApp.h"
#include "support/app/VisibleViews.h"
#include "teams/push/AddTeamMsgPushController.h"
#include "teams/push/TeamAssistantController.h"
#include "teams/push/TeamMsgPushCell.h"
#include "teams/push/TeamMsgPushController.h"
#include "ui/Button.h"
#include "ui/Label.h"

namespace team_push_list_launched_test {

namespace {

using test::LaunchedApp;

constexpr ui::Point kBack{20, 42};
constexpr ui::Point kTopRight{290, 42};

TeamMsgPushController* openList(LaunchedApp& app) {
  if (!app.selectTab(3)) return nullptr;
  const bool shown = app.waitUntil([&] {
    if (LaunchedApp::showsText("组队助手")) return true;
    app.wheel(ui::Point{160, 300}, 0, 2000);
    app.wait(0.5);
    return LaunchedApp::showsText("组队助手");
  });
  if (!shown || !app.tapText("组队助手") || app.frontmostAs<TeamAssistantController>() == nullptr) return nullptr;
  app.tap(kTopRight);
  return app.frontmostAs<TeamMsgPushController>();
}

TeamMsgPushCell* rowWithText(LaunchedApp& app, const std::string& subtitle) {
  for (auto* row : test::visibleViewsOfKind<TeamMsgPushCell>(app))
    if (row->contentLabel->text() == subtitle) return row;
  return nullptr;
}

// 夜雨 adds a preference for her second character (排位, 上分, leader a girl), deletes it with a
// swipe, and then opens the preference that is left.
TEST(TeamPushListLaunchedTest, AfterASwipedDeletionTheRowsLeftStillOpen) {
  LaunchedApp::Options options;
  options.user = test::demoUserB();
  LaunchedApp app(options);
  ASSERT_TRUE(app.launched());
  TeamMsgPushController* list = openList(app);
  ASSERT_NE(list, nullptr) << "the preference list did not open";
  ASSERT_NE(rowWithText(app, "推送:包含上分 语音"), nullptr) << "the demo preference is not listed";

  app.tap(kTopRight);
  ASSERT_NE(app.frontmostAs<AddTeamMsgPushController>(), nullptr);
  ASSERT_TRUE(app.tapText("请选择角色"));
  ASSERT_TRUE(app.tapText("夜雨法师"));
  ASSERT_TRUE(app.tapText("请选择分类"));
  ASSERT_TRUE(app.tapText("排位"));
  ASSERT_TRUE(app.tapText("包含关键字"));
  ASSERT_TRUE(app.tapText("上分"));
  ASSERT_TRUE(app.tapText("队长性别"));
  ASSERT_TRUE(app.tapText("女"));
  app.tap(kTopRight);
  ASSERT_EQ(app.frontmostAs<TeamMsgPushController>(), list) << "the new preference was not saved";
  TeamMsgPushCell* added = rowWithText(app, "推送:包含上分 队长是妹子");
  ASSERT_NE(added, nullptr) << ::testing::PrintToString(LaunchedApp::visibleTexts());

  const ui::Rect row = added->convertRectToView(added->bounds(), nullptr);
  app.drag(ui::Point{row.maxX() - 80, row.midY()}, ui::Point{row.x() + 40, row.midY()});
  ASSERT_TRUE(app.tapText("删除"));
  ASSERT_EQ(rowWithText(app, "推送:包含上分 队长是妹子"), nullptr) << "the deleted preference is still listed";

  TeamMsgPushCell* left = rowWithText(app, "推送:包含上分 语音");
  ASSERT_NE(left, nullptr);
  ASSERT_TRUE(app.tap(*left->titleLabel));
  auto* edit = app.frontmostAs<AddTeamMsgPushController>();
  ASSERT_NE(edit, nullptr) << "a tap on the preference left opened nothing";
  EXPECT_EQ(edit->type, "update");
  app.tap(kBack);
  EXPECT_EQ(app.frontmostAs<TeamMsgPushController>(), list);
}

}  // namespace

}  // namespace team_push_list_launched_test
