// The character news reached as a person reaches it, in the program launched on the stand-ins as
// either demo user: the server's news of one of his characters brings the character-news row to
// the messages tab with the news itself (not its JSON text); the row opens 角色动态, whose row
// shows the heading, the news and the game's picture, and whose tap opens his characters.

#include <string>

#include <gtest/gtest.h>

#include "characters/CharacterListController.h"
#include "messages/MainMessageListViewController.h"
#include "messages/MessageView.h"
#include "messages/OtherMsgsViewController.h"
#include "messages/ZVRoleTrendCell.h"
#include "serving/MessageKeeper.h"
#include "serving/StandInServers.h"
#include "support/app/LaunchedApp.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/TableView.h"

namespace character_dynamics_launched_test {

namespace {

using test::LaunchedApp;

constexpr const char* kHeading = "角色战绩更新";

struct NewsCase {
  const char* name;
  bool second;
  // His character the news is about, as the news and his characters' list name it.
  const char* character;
};

class CharacterDynamicsLaunchedTest : public ::testing::TestWithParam<NewsCase> {};

TEST_P(CharacterDynamicsLaunchedTest, TheNewsRowOpensTheListWhoseRowOpensHisCharacters) {
  const NewsCase& c = GetParam();
  LaunchedApp::Options options;
  options.user = c.second ? test::demoUserB() : test::demoUserA();
  LaunchedApp app(options);
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(app.selectTab(3));
  const std::string news = std::string(c.character) + "的战绩已更新，快去看看吧";
  ASSERT_TRUE(app.waitUntil([&] {
    app.wait(MessageView::kRefreshInterval);
    return LaunchedApp::showsText(kHeading);
  })) << "no character-news row in the messages tab";
  EXPECT_TRUE(LaunchedApp::showsText(news)) << "the row does not show the news";
  // His program's receipt reaches the server, which keeps the news for him no longer.
  const std::string userId = options.user.userId;
  EXPECT_TRUE(app.waitUntil([&] { return app.servers().keeper().keptCount(userId) == 0; }))
      << app.servers().keeper().keptCount(userId) << " message(s) still kept for " << userId;

  ASSERT_TRUE(app.tapText(kHeading));
  auto* list = app.frontmostAs<OtherMsgsViewController>();
  ASSERT_NE(list, nullptr) << "the row opened no character-news list";
  EXPECT_TRUE(LaunchedApp::showsText("角色动态"));
  ASSERT_EQ(list->m_tableData().size(), 1u);
  auto& table = *list->m_myTableView();
  table.layoutIfNeeded();
  auto* row = dynamic_cast<ZVRoleTrendCell*>(table.cellForRow(ui::IndexPath{0, 0}).get());
  ASSERT_NE(row, nullptr);
  EXPECT_TRUE(LaunchedApp::isVisible(*row->contentLabel));
  EXPECT_EQ(row->nameLabel->text(), kHeading);
  EXPECT_TRUE(LaunchedApp::showsText(news));
  EXPECT_TRUE(app.waitUntil([&] { return row->headImageV->image() != nullptr; }))
      << "no picture of the character's game";

  ASSERT_TRUE(app.tap(*row->contentLabel));
  ASSERT_NE(app.frontmostAs<CharacterListController>(), nullptr) << "the news opened no list of his characters";
  EXPECT_TRUE(app.waitUntil([&] { return LaunchedApp::showsText(c.character); }));
  ASSERT_TRUE(app.pressEscape());
  EXPECT_EQ(app.frontmostAs<OtherMsgsViewController>(), list);
}

INSTANTIATE_TEST_SUITE_P(BothDemoUsers, CharacterDynamicsLaunchedTest,
                         ::testing::Values(NewsCase{"Chenfeng", false, "晨风剑客"},
                                           NewsCase{"Yeyu", true, "夜雨星辰"}),
                         [](const ::testing::TestParamInfo<NewsCase>& info) { return info.param.name; });

// The only news taken away in 角色动态, swiped off its row or cleared with the top bar's button and
// 确认: the messages tab, gone back to, shows the character-news row no more.
struct RemovalCase {
  const char* name;
  bool clearAll;
};

class CharacterDynamicsRemovalLaunchedTest : public ::testing::TestWithParam<RemovalCase> {};

TEST_P(CharacterDynamicsRemovalLaunchedTest, TheOnlyNewsRemovedTakesTheRowOffTheMessagesTab) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(app.selectTab(3));
  ASSERT_TRUE(app.waitUntil([&] {
    app.wait(MessageView::kRefreshInterval);
    return LaunchedApp::showsText(kHeading);
  })) << "no character-news row in the messages tab";
  ASSERT_TRUE(app.tapText(kHeading));
  auto* list = app.frontmostAs<OtherMsgsViewController>();
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->m_tableData().size(), 1u);
  if (GetParam().clearAll) {
    app.tap(ui::Point{ui::Screen::main().bounds().width() - 30, 42});
    ASSERT_TRUE(LaunchedApp::showsText("您确认要清除吗？"));
    ASSERT_TRUE(app.tapText("确认"));
  } else {
    auto& table = *list->m_myTableView();
    table.layoutIfNeeded();
    auto* row = table.cellForRow(ui::IndexPath{0, 0}).get();
    ASSERT_NE(row, nullptr);
    const ui::Rect onScreen = row->convertRectToView(row->bounds(), nullptr);
    app.drag({onScreen.maxX() - 20, onScreen.midY()}, {onScreen.minX() + 60, onScreen.midY()});
    ASSERT_TRUE(app.tapText("删除")) << "the swipe offers no 删除";
    EXPECT_TRUE(app.waitUntil([&] { return list->m_tableData().empty(); }));
    ASSERT_TRUE(app.pressEscape());
  }
  ASSERT_TRUE(app.waitUntil([&] { return app.frontmostAs<MainMessageListViewController>() != nullptr; }));
  app.wait(MessageView::kRefreshInterval);
  EXPECT_FALSE(LaunchedApp::showsText(kHeading)) << "the character-news row outlives its news";
}

INSTANTIATE_TEST_SUITE_P(Ways, CharacterDynamicsRemovalLaunchedTest,
                         ::testing::Values(RemovalCase{"Swiped", false}, RemovalCase{"ClearedAll", true}),
                         [](const ::testing::TestParamInfo<RemovalCase>& info) { return info.param.name; });

}  // namespace

}  // namespace character_dynamics_launched_test
