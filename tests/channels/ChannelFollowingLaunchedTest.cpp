// Following a channel and leaving it again in the program launched on the stand-ins, as 晨风 does
// it from a channel's own screen and its 频道详情: the head of the channel's screen counts him among
// the members while he follows, and no longer once he has left; back on the channels tab, its row
// of followed channels counts the channels he follows now.

#include <string>

#include <gtest/gtest.h>

#include "ChannelsTabRoute.h"
#include "app/screen/BaseViewController.h"
#include "channels/ChannelDetailViewController.h"
#include "channels/ChannelInfoController.h"
#include "channels/ZVSonChannelViewController.h"
#include "support/app/LaunchedApp.h"
#include "ui/Label.h"
#include "ui/Screen.h"

namespace channel_following_launched_test {

namespace {

using channels_tab_route::openChannels;
using test::LaunchedApp;

struct Channel {
  const char* name;
  // The members' line of the head with no one following, and with 晨风 following.
  const char* none;
  const char* one;
};

void PrintTo(const Channel& channel, std::ostream* out) { *out << channel.name; }

// The two-line head of the screen shown: the channel's name over its members' count.
std::string headOf(LaunchedApp& app) {
  auto* screen = dynamic_cast<BaseViewController*>(app.frontmost());
  return screen && screen->baseTitleLabel ? screen->baseTitleLabel->text() : std::string();
}

class ChannelFollowingLaunchedTest : public ::testing::TestWithParam<Channel> {};

}  // namespace

TEST_P(ChannelFollowingLaunchedTest, TheHeadCountsTheUserWhileHeFollowsAndNotAfterHeLeft) {
  const Channel channel = GetParam();
  const std::string name = channel.name;
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  ASSERT_NE(openChannels(app), nullptr);
  // The collections stand further down the list.
  if (!LaunchedApp::showsText(name)) app.wheel(ui::Point{160, 300}, 0, 400);
  ASSERT_TRUE(app.tapText(name));
  auto* shown = app.frontmost();
  ASSERT_TRUE(app.frontmostAs<ChannelDetailViewController>() || app.frontmostAs<ZVSonChannelViewController>())
      << "the channel's screen";
  ASSERT_EQ(headOf(app), name + "\n" + channel.none);

  ASSERT_TRUE(app.tapText("关注频道"));
  ASSERT_EQ(headOf(app), name + "\n" + channel.one) << "the follow is not counted";

  app.tap(ui::Point{ui::Screen::main().bounds().width() - 30, 42});
  ASSERT_NE(app.frontmostAs<ChannelInfoController>(), nullptr);
  ASSERT_TRUE(app.tapText("取消关注"));
  ASSERT_EQ(app.frontmost(), shown) << "left, back at the channel";
  EXPECT_EQ(headOf(app), name + "\n" + channel.none) << "he still counts among the members after leaving";
  EXPECT_TRUE(LaunchedApp::showsText("关注频道")) << "following is offered again";
}

// 晨风 follows one channel of game 1 (公会招募). He follows 截图分享站 and goes back to the tab: the
// row of his followed channels counts two at once, without a pull; he leaves it again from its
// 频道详情 and goes back: one.
TEST(ChannelFollowedRowLaunchedTest, TheRowOfFollowedChannelsCountsAChannelFollowedAndLeft) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  auto* tab = openChannels(app);
  ASSERT_NE(tab, nullptr);
  ASSERT_TRUE(app.waitUntil([] { return LaunchedApp::showsText("共1个频道"); }))
      << ::testing::PrintToString(LaunchedApp::visibleTexts());
  ASSERT_TRUE(app.tapText("截图分享站"));
  ASSERT_NE(app.frontmostAs<ChannelDetailViewController>(), nullptr);
  ASSERT_TRUE(app.tapText("关注频道"));
  ASSERT_TRUE(app.pressEscape());
  ASSERT_EQ(app.frontmostAs<ChannelListViewController>(), tab);
  EXPECT_TRUE(app.waitUntil([] { return LaunchedApp::showsText("共2个频道"); }))
      << "the row keeps the count it had: " << ::testing::PrintToString(LaunchedApp::visibleTexts());
  EXPECT_FALSE(LaunchedApp::showsText("截图分享站")) << "the channel followed stays among the others";

  // He leaves it from its 频道详情, reached from the row of his followed channels.
  ASSERT_TRUE(app.tapText("我关注的频道"));
  ASSERT_TRUE(app.waitUntil([] { return LaunchedApp::showsText("截图分享站"); }))
      << ::testing::PrintToString(LaunchedApp::visibleTexts());
  ASSERT_TRUE(app.tapText("截图分享站"));
  ASSERT_NE(app.frontmostAs<ChannelDetailViewController>(), nullptr);
  app.tap(ui::Point{ui::Screen::main().bounds().width() - 30, 42});
  ASSERT_NE(app.frontmostAs<ChannelInfoController>(), nullptr);
  ASSERT_TRUE(app.tapText("取消关注"));
  // Back through the channel and the list of his followed channels.
  for (int back = 0; back < 3 && app.frontmostAs<ChannelListViewController>() == nullptr; ++back)
    ASSERT_TRUE(app.pressEscape());
  ASSERT_EQ(app.frontmostAs<ChannelListViewController>(), tab);
  EXPECT_TRUE(app.waitUntil([] { return LaunchedApp::showsText("共1个频道"); }))
      << "the row keeps the count it had: " << ::testing::PrintToString(LaunchedApp::visibleTexts());
}

INSTANTIATE_TEST_SUITE_P(UserChannelAndCollection, ChannelFollowingLaunchedTest,
                         ::testing::Values(Channel{"截图分享站", "0名摄影师", "1名摄影师"},
                                           Channel{"新手合辑", "0位新人", "1位新人"}));

}  // namespace channel_following_launched_test
