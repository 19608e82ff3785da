// Greetings reached as a person reaches them, in the program launched on the stand-ins as either
// demo user: a player he does not know has greeted him, so the messages tab folds that chat into
// one greetings row; the row opens 打招呼 with the stranger's row, whose tap opens the chat with
// him, and the way back leads to the list again.

#include <string>

#include <gtest/gtest.h>

#include "chat/screen/KKChatController.h"
#include "messages/AttentionMessageViewController.h"
#include "messages/AttentionMsgCell.h"
#include "messages/MainMessageListViewController.h"
#include "messages/MessageView.h"
#include "support/app/LaunchedApp.h"
#include "support/app/VisibleViews.h"
#include "ui/Label.h"
#include "ui/TableView.h"

namespace greetings_launched_test {

namespace {

using test::LaunchedApp;

constexpr const char* kStrangerId = "100007";
constexpr const char* kStranger = "远方来客";

struct GreetingCase {
  const char* name;
  bool second;
  const char* greeting;
};

class GreetingsLaunchedTest : public ::testing::TestWithParam<GreetingCase> {};

// Whether the messages list shows the text, scrolled to it as a person would when the rows above
// it (team chats, notices) push it below the screen's edge.
bool listShowsText(LaunchedApp& app, const std::string& text) {
  if (LaunchedApp::showsText(text)) return true;
  const auto lists = test::visibleViewsOfKind<MessageView>(app);
  if (lists.empty()) return false;
  ui::TableView& table = *lists.front()->m_messageTable();
  for (int64_t row = 0; row < table.numberOfRows(0); ++row) {
    table.scrollToRow(ui::IndexPath{0, row}, ui::TableViewScrollPosition::Middle, false);
    table.layoutIfNeeded();
    if (LaunchedApp::showsText(text)) return true;
  }
  return false;
}

TEST_P(GreetingsLaunchedTest, TheGreetingsRowOpensTheListWhoseRowOpensTheChatWithTheStranger) {
  const GreetingCase& c = GetParam();
  LaunchedApp::Options options;
  options.user = c.second ? test::demoUserB() : test::demoUserA();
  LaunchedApp app(options);
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(app.selectTab(3));
  ASSERT_TRUE(app.waitUntil([&] {
    app.wait(MessageView::kRefreshInterval);
    return listShowsText(app, "有新的打招呼信息");
  })) << "no greetings row in the messages tab";
  // The stranger's chat is folded into the greetings row, not listed on its own.
  EXPECT_TRUE(app.waitUntil([&] { return listShowsText(app, std::string(kStranger) + ":" + c.greeting); }));

  ASSERT_TRUE(app.tapText("有新的打招呼信息"));
  auto* list = app.frontmostAs<AttentionMessageViewController>();
  ASSERT_NE(list, nullptr) << "the greetings row opened no greetings list";
  EXPECT_TRUE(LaunchedApp::showsText("打招呼(1)"));
  ASSERT_EQ(list->dataArray().size(), 1u);
  auto& table = *list->m_myTableView();
  table.layoutIfNeeded();
  auto* row = dynamic_cast<AttentionMsgCell*>(table.cellForRow(ui::IndexPath{0, 0}).get());
  ASSERT_NE(row, nullptr);
  EXPECT_TRUE(LaunchedApp::isVisible(*row->contentLabel));
  EXPECT_TRUE(app.waitUntil([&] { return row->nameLabel->text() == kStranger; }));
  EXPECT_TRUE(LaunchedApp::showsText(c.greeting));

  ASSERT_TRUE(app.tap(*row->contentLabel));
  auto* chat = app.frontmostAs<KKChatController>();
  ASSERT_NE(chat, nullptr) << "the greeting opened no chat";
  EXPECT_EQ(chat->chatWithUser, kStrangerId);
  EXPECT_TRUE(app.waitUntil([&] { return LaunchedApp::showsText(c.greeting); }));
  ASSERT_TRUE(app.pressEscape());
  EXPECT_EQ(app.frontmostAs<AttentionMessageViewController>(), list);
}

// The stranger's greeting swiped away in 打招呼: the list and its title count nothing, and the
// messages tab, gone back to, folds no greetings any more.
TEST(GreetingsDeleteLaunchedTest, TheLastGreetingDeletedLeavesNoGreetingsRowInTheMessagesTab) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(app.selectTab(3));
  ASSERT_TRUE(app.waitUntil([&] {
    app.wait(MessageView::kRefreshInterval);
    return listShowsText(app, "有新的打招呼信息");
  })) << "no greetings row in the messages tab";
  const std::string folded = std::string(kStranger) + ":你好，在艾欧尼亚见过你，加个好友一起玩吧？";
  ASSERT_TRUE(app.waitUntil([&] { return listShowsText(app, folded); }));
  ASSERT_TRUE(app.tapText("有新的打招呼信息"));
  auto* list = app.frontmostAs<AttentionMessageViewController>();
  ASSERT_NE(list, nullptr);
  auto& table = *list->m_myTableView();
  table.layoutIfNeeded();
  auto* row = table.cellForRow(ui::IndexPath{0, 0}).get();
  ASSERT_NE(row, nullptr);
  const ui::Rect onScreen = row->convertRectToView(row->bounds(), nullptr);
  app.drag({onScreen.maxX() - 20, onScreen.midY()}, {onScreen.minX() + 60, onScreen.midY()});
  ASSERT_TRUE(app.tapText("删除")) << "the swipe offers no 删除";
  EXPECT_TRUE(app.waitUntil([&] { return LaunchedApp::showsText("打招呼(0)"); }));
  EXPECT_TRUE(list->dataArray().empty());

  ASSERT_TRUE(app.pressEscape());
  ASSERT_NE(app.frontmostAs<MainMessageListViewController>(), nullptr);
  app.wait(MessageView::kRefreshInterval);
  EXPECT_FALSE(listShowsText(app, "有新的打招呼信息")) << "the greetings row outlives its last greeting";
  EXPECT_FALSE(listShowsText(app, folded));
}

INSTANTIATE_TEST_SUITE_P(BothDemoUsers, GreetingsLaunchedTest,
                         ::testing::Values(GreetingCase{"Chenfeng", false, "你好，在艾欧尼亚见过你，加个好友一起玩吧？"},
                                           GreetingCase{"Yeyu", true, "你好，看了你的战绩，想跟你组队，可以吗？"}),
                         [](const ::testing::TestParamInfo<GreetingCase>& info) { return info.param.name; });

}  // namespace

}  // namespace greetings_launched_test
