// The channels on a user's page, in the program launched on the stand-ins: 晨风 opens 夜雨's page
// from a search and taps each channel listed there; each opens a channel she keeps, with its
// information, never "频道不存在".

#include <string>

#include <gtest/gtest.h>

#include "app/GameCommon.h"
#include "channels/ChannelDetailViewController.h"
#include "channels/base/BaseChannelContentController.h"
#include "profile/page/NewUserInfoController.h"
#include "support/app/LaunchedApp.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"

namespace user_page_channels_launched_test {

namespace {

using test::LaunchedApp;

// The channel record the channel screen in front holds (a channel of posts, or one of the other
// kinds); nullptr when no channel screen is in front.
const base::Json* channelInFront(LaunchedApp& app) {
  if (auto* posts = app.frontmostAs<ChannelDetailViewController>()) return &posts->channelInfoDict();
  if (auto* other = app.frontmostAs<BaseChannelContentController>()) return &other->channelInfoDict();
  return nullptr;
}

NewUserInfoController* openHerPage(LaunchedApp& app) {
  if (!app.selectTab(4) || !app.tapText("添加好友") || !app.tapText("ZorviID/Zorvi昵称/手机号") ||
      !app.type(test::demoUserB().name) || !app.pressReturn() || !app.tapText(test::demoUserB().name))
    return nullptr;
  return app.frontmostAs<NewUserInfoController>();
}

TEST(UserPageChannelsLaunchedTest, EveryChannelOnAPageOpensAChannelThatIsThere) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  auto* page = openHerPage(app);
  ASSERT_NE(page, nullptr);
  app.settle();
  const base::Json channels = page->myChannelList();
  ASSERT_FALSE(channels.empty()) << "her page lists no channel";
  for (size_t row = 0; row < channels.size(); ++row) {
    const std::string name = GameCommon::fieldText(channels[row], "name");
    SCOPED_TRACE(name);
    // The channels' rows are the sixth section of the page.
    const auto path = ui::IndexPath::forRow(static_cast<int64_t>(row), 5);
    page->m_myTableView()->scrollToRow(path, ui::TableViewScrollPosition::Middle, false);
    app.settle();
    auto cell = page->m_myTableView()->cellForRow(path);
    ASSERT_NE(cell, nullptr);
    ASSERT_TRUE(app.tap(*cell));
    const base::Json* channel = channelInFront(app);
    ASSERT_NE(channel, nullptr);
    EXPECT_FALSE(LaunchedApp::showsToast("频道不存在"));
    EXPECT_EQ(GameCommon::fieldText(*channel, "name"), name);
    EXPECT_EQ(GameCommon::fieldText(*channel, "masterId"), test::demoUserB().userId);
    app.frontmost()->navigationController()->popViewController(false);
    app.settle();
    ASSERT_EQ(app.frontmostAs<NewUserInfoController>(), page);
  }
}

}  // namespace

}  // namespace user_page_channels_launched_test
