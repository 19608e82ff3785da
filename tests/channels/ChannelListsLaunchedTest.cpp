// The full-screen channel lists in the program launched on the stand-ins as 晨风, reached from
// the channels tab as a person reaches them.

#include <string>

#include <gtest/gtest.h>

#include "channels/AttentionChannelListViewController.h"
#include "channels/ChannelListView.h"
#include "channels/ChannelListViewController.h"
#include "channels/ChannelSeachControlView.h"
#include "ui/TableView.h"
#include "support/app/LaunchedApp.h"
#include "ui/Label.h"
#include "ui/TextLayout.h"

namespace channel_lists_launched_test {

namespace {

using test::LaunchedApp;

// The channels tab with 晨风's game-1 character chosen in the top bar's character menu.
bool openChannels(LaunchedApp& app) {
  if (!app.selectTab(0)) return false;
  app.tap(ui::Point{40, 42});
  if (!app.tapText("晨风剑客")) return false;
  if (LaunchedApp::showsText("确定")) app.tapText("确定");
  return true;
}

}  // namespace

// 晨风 swipes away 公会招募, the one channel he follows: the list says in both its lines that it
// is empty and where to follow channels, none of it cut.
TEST(ChannelListsLaunchedTest, TheEmptyFollowedListShowsBothLinesOfItsText) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(openChannels(app));
  ASSERT_TRUE(app.tapText("我关注的频道"));
  auto* list = app.frontmostAs<AttentionChannelListViewController>();
  ASSERT_NE(list, nullptr);
  const ui::View* row = LaunchedApp::visibleViewWithText("公会招募");
  ASSERT_NE(row, nullptr);
  const ui::Point onRow = row->convertPointToView({10, 5}, nullptr);
  app.drag({280, onRow.y}, {80, onRow.y});
  ASSERT_TRUE(app.tapText("删除"));
  ASSERT_TRUE(app.waitUntil([] { return !LaunchedApp::showsText("公会招募"); }));

  const auto& label = list->msgLabel();
  ASSERT_NE(label, nullptr);
  ASSERT_TRUE(LaunchedApp::isVisible(*label));
  EXPECT_EQ(label->text(), "没有频道真可怕\r\n你可以在“聊游戏”内关注你感兴趣的");
  const ui::Rect frame = label->frame();
  const double needed = label->sizeThatFits({frame.width(), ui::TextLayout::kUnlimited}).height;
  EXPECT_GE(frame.height(), needed) << "the label cuts its second line";
  // The text stays on the screen, inside the list.
  const ui::Rect shown = label->convertRectToView(label->bounds(), nullptr);
  const ui::Rect table = list->m_tableView()->convertRectToView(list->m_tableView()->bounds(), nullptr);
  EXPECT_GE(shown.minY(), table.minY());
  EXPECT_LE(shown.maxY(), table.maxY());
}

// A keyword that finds nothing is named whole in the search panel's answer, also when it takes
// two lines.
TEST(ChannelListsLaunchedTest, ALongKeywordThatFindsNothingIsNamedWhole) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(openChannels(app));
  auto* tab = app.frontmostAs<ChannelListViewController>();
  ASSERT_NE(tab, nullptr);
  // The search row sits above the list's first row: the wheel brings it down.
  const auto& table = tab->channelListView()->m_tableView();
  for (int turn = 0; turn < 10 && table->contentOffset().y > 0; ++turn) app.wheel({160, 300}, 0, -10);
  app.tap(ui::Point{160, 86});
  const auto& panel = tab->m_searchControl();
  ASSERT_NE(panel, nullptr) << "the search row opened nothing";
  ASSERT_TRUE(LaunchedApp::isVisible(*panel));
  const std::string keyword = "一个谁也没有起过的特别长特别长特别长的频道名字";
  ASSERT_TRUE(app.type(keyword));
  const std::string answer = "未找到\"" + keyword + "\"相关频道";
  ASSERT_TRUE(app.waitUntil([&] { return panel->msgLabel() && panel->msgLabel()->text() == answer; }));
  const auto& label = *panel->msgLabel();
  ASSERT_TRUE(LaunchedApp::isVisible(label));
  const ui::Rect frame = label.frame();
  EXPECT_GE(frame.height(), label.sizeThatFits({frame.width(), ui::TextLayout::kUnlimited}).height)
      << "the label cuts the keyword";
}

}  // namespace channel_lists_launched_test
