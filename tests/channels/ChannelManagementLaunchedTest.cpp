// The management menu of a channel, in the program launched on the stand-ins: its owner reaches
// it from 频道详情 and goes on from it to the edit screen and the help pages; a member is offered
// none of it.

#include <string>

#include <gtest/gtest.h>

#include "ChannelsTabRoute.h"
#include "channels/ChannelDetailViewController.h"
#include "channels/ChannelEditControler.h"
#include "channels/ChannelInfoController.h"
#include "channels/ManagerChannelController.h"
#include "support/app/LaunchedApp.h"
#include "ui/Screen.h"
#include "web/OtherWebViewController.h"

namespace channel_management_launched_test {

namespace {

using channels_tab_route::openChannels;
using test::LaunchedApp;

void tapTopRight(LaunchedApp& app) { app.tap(ui::Point{ui::Screen::main().bounds().width() - 30, 42}); }

// 频道详情 of the channel of that name, opened from the channels tab; nullptr when a step fails.
ChannelInfoController* openInformation(LaunchedApp& app, const std::string& channel) {
  if (!openChannels(app) || !app.tapText(channel) || !app.frontmostAs<ChannelDetailViewController>()) return nullptr;
  tapTopRight(app);
  return app.frontmostAs<ChannelInfoController>();
}

TEST(ChannelManagementLaunchedTest, OnlyTheOwnerIsOfferedTheMenu) {
  struct Case {
    const char* channel;
    bool owner;
  };
  for (const Case c : {Case{"艾泽拉斯茶馆", true}, Case{"截图分享站", false}}) {
    SCOPED_TRACE(c.channel);
    LaunchedApp app;
    ASSERT_TRUE(app.launched());
    ASSERT_NE(openInformation(app, c.channel), nullptr);
    // Loaded: the owner's row names 夜雨 on her channel, the last row offers him his delete.
    ASSERT_TRUE(LaunchedApp::showsText(c.owner ? "删除频道" : "夜雨"));
    EXPECT_EQ(LaunchedApp::showsText("管理频道"), c.owner) << ::testing::PrintToString(LaunchedApp::visibleTexts());
  }
}

TEST(ChannelManagementLaunchedTest, TheOwnersMenuLeadsToTheEditScreenAndTheHelpPages) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  auto* info = openInformation(app, "艾泽拉斯茶馆");
  ASSERT_NE(info, nullptr);
  ASSERT_TRUE(app.tapText("管理频道"));
  auto* menu = app.frontmostAs<ManagerChannelController>();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->channelInfo()["name"], "艾泽拉斯茶馆");
  EXPECT_TRUE(LaunchedApp::showsText("常见问题"));
  EXPECT_TRUE(LaunchedApp::showsText("如何使频道风靡Zorvi"));

  ASSERT_TRUE(app.tapText("编辑频道信息"));
  auto* edit = app.frontmostAs<ChannelEditControler>();
  ASSERT_NE(edit, nullptr);
  EXPECT_TRUE(LaunchedApp::showsText("艾泽拉斯茶馆")) << ::testing::PrintToString(LaunchedApp::visibleTexts());
  app.tap(ui::Point{22, 42});
  ASSERT_EQ(app.frontmost(), menu);

  ASSERT_TRUE(app.tapText("常见问题"));
  auto* help = app.frontmostAs<OtherWebViewController>();
  ASSERT_NE(help, nullptr);
  EXPECT_TRUE(LaunchedApp::showsText("常见问题"));
}

}  // namespace

}  // namespace channel_management_launched_test
