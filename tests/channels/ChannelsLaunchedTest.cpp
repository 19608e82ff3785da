// The channels tab in the program launched on the stand-ins as 晨风, reached as a person reaches
// it: the list's section titles scroll away with their sections.

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "channels/ChannelListView.h"
#include "channels/ChannelListViewController.h"
#include "support/app/LaunchedApp.h"
#include "ui/Screen.h"
#include "ui/TableView.h"

namespace channels_launched_test {

namespace {

using test::LaunchedApp;

template <typename Kind>
void collect(ui::View& view, std::vector<Kind*>& found) {
  if (auto* kind = dynamic_cast<Kind*>(&view)) found.push_back(kind);
  for (const auto& sub : view.subviews()) collect(*sub, found);
}

// The channels tab with 晨风's game-1 character chosen in the top bar's character menu.
ChannelListViewController* openChannels(LaunchedApp& app) {
  if (!app.selectTab(0)) return nullptr;
  app.tap(ui::Point{40, 42});
  if (!app.tapText("晨风剑客")) return nullptr;
  // The channel guide's first start.
  if (LaunchedApp::showsText("确定")) app.tapText("确定");
  return app.frontmostAs<ChannelListViewController>();
}

TEST(ChannelsLaunchedTest, TheListsSectionTitleScrollsAwayWithItsSection) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  auto* tab = openChannels(app);
  ASSERT_NE(tab, nullptr);
  ASSERT_TRUE(LaunchedApp::showsText("推荐频道"));
  ASSERT_TRUE(LaunchedApp::showsText("本周最强职业投票")) << "the last recommended channel";
  const ui::Rect list = tab->channelListView()->m_tableView()->frame();
  const ui::Point middle{list.midX(), list.midY() + 64};
  // Until the first recommended channel has passed the top while the last one still shows.
  for (int turn = 0; turn < 40 && LaunchedApp::showsText("艾泽拉斯茶馆"); ++turn) app.wheel(middle, 0, 10);
  ASSERT_FALSE(LaunchedApp::showsText("艾泽拉斯茶馆"));
  ASSERT_TRUE(LaunchedApp::showsText("本周最强职业投票"));
  EXPECT_FALSE(LaunchedApp::showsText("推荐频道")) << "the section title stays pinned over its rows";
}

}  // namespace

}  // namespace channels_launched_test
