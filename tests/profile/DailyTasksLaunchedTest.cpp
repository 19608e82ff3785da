// The daily tasks of the own tab's 每日任务 in the program launched on the stand-ins, as they follow
// what the user did.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "chat/screen/KKChatController.h"
#include "feed/compose/SendNewsViewController.h"
#include "profile/UserLeveController.h"
#include "profile/levels/UserLeveMsgCell.h"
#include "support/app/LaunchedApp.h"
#include "support/app/OtherUser.h"
#include "support/app/VisibleViews.h"
#include "ui/Button.h"
#include "ui/GrowingTextView.h"
#include "widgets/ZVButton.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/TextView.h"

namespace daily_tasks_launched_test {

namespace {

using test::LaunchedApp;

constexpr ui::Point kBack{20, 42};

ui::Point topRight() { return ui::Point{ui::Screen::main().bounds().width() - 30, 42}; }

UserLeveMsgCell* taskRow(LaunchedApp& app, const std::string& name) {
  for (auto* row : test::visibleViewsOfKind<UserLeveMsgCell>(app))
    if (row->titleText->text() == name) return row;
  return nullptr;
}

// 晨风 posts in his circle; his 每日任务 then counts "发布一条动态" done: its button collects the
// experience instead of explaining the task again.
TEST(DailyTasksLaunchedTest, APostOfTheDayFinishesThePostTask) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(app.selectTab(4));
  ASSERT_TRUE(app.tapText("朋友圈"));
  app.tap(topRight());
  auto* composer = app.frontmostAs<SendNewsViewController>();
  ASSERT_NE(composer, nullptr) << ::testing::PrintToString(LaunchedApp::visibleTexts());
  ASSERT_TRUE(app.tap(*composer->dynamicTV()));
  ASSERT_TRUE(app.type("今天也要上分"));
  app.tap(topRight());  // 完成
  ASSERT_TRUE(app.waitUntil([&] { return app.frontmostAs<SendNewsViewController>() == nullptr; }))
      << "the post was not published";
  app.wait(1.5);  // "发表成功" goes

  app.tap(kBack);
  ASSERT_TRUE(app.tapText("每日任务"));
  auto* tasks = app.frontmostAs<UserLeveController>();
  ASSERT_NE(tasks, nullptr) << ::testing::PrintToString(LaunchedApp::visibleTexts());
  auto* row = taskRow(app, "发布一条动态");
  ASSERT_NE(row, nullptr) << ::testing::PrintToString(LaunchedApp::visibleTexts());
  ASSERT_TRUE(app.tap(*row->stateButton));
  EXPECT_FALSE(LaunchedApp::showsText("任务提示")) << "the task still reads as not done";
  app.wait(1.5);  // the notice of the experience goes
  row = taskRow(app, "发布一条动态");
  ASSERT_NE(row, nullptr);
  EXPECT_TRUE(row->stateButton->isHidden() && !row->stateText->isHidden()) << "the experience was not collected";
}

// 晨风 answers his friend 夜雨 in their chat; his 每日任务 then counts "和好友聊天" done, and its
// experience can be collected.
TEST(DailyTasksLaunchedTest, AChatWithAFriendFinishesTheChatTask) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(app.otherWrites("在吗"));
  ASSERT_TRUE(app.selectTab(3));
  ASSERT_TRUE(app.tapText(test::demoUserB().name));
  auto* chat = app.frontmostAs<KKChatController>();
  ASSERT_NE(chat, nullptr);
  ASSERT_TRUE(app.tap(*chat->textView));
  ASSERT_TRUE(app.type("在的，来一把"));
  ASSERT_TRUE(app.pressReturn());
  ASSERT_TRUE(app.other().receive([](const ChatMsg& message) { return message.body == "在的，来一把"; }).has_value())
      << "夜雨 never got the answer";

  app.tap(kBack);  // back to the conversations
  ASSERT_EQ(app.frontmostAs<KKChatController>(), nullptr) << "the chat stayed";
  ASSERT_TRUE(app.selectTab(4));
  ASSERT_TRUE(app.tapText("每日任务"));
  ASSERT_NE(app.frontmostAs<UserLeveController>(), nullptr) << ::testing::PrintToString(LaunchedApp::visibleTexts());
  auto* row = taskRow(app, "和好友聊天");
  ASSERT_NE(row, nullptr) << ::testing::PrintToString(LaunchedApp::visibleTexts());
  ASSERT_TRUE(app.tap(*row->stateButton));
  EXPECT_FALSE(LaunchedApp::showsText("任务提示")) << "the task still reads as not done";
  app.wait(1.5);  // the notice of the experience goes
  row = taskRow(app, "和好友聊天");
  ASSERT_NE(row, nullptr);
  EXPECT_TRUE(row->stateButton->isHidden() && !row->stateText->isHidden()) << "the experience was not collected";
}

}  // namespace

}  // namespace daily_tasks_launched_test
