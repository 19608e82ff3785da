// The management menu of a channel, in the program launched on the stand-ins: its owner reaches
// it from 频道详情 and goes on from it to the edit screen and the help pages; a member is offered
// none of it.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ChannelsTabRoute.h"
#include "channels/AttentionChannelListViewController.h"
#include "channels/ChannelAbstractViewController.h"
#include "channels/ChannelDetailViewController.h"
#include "channels/ChannelEditControler.h"
#include "channels/ChannelInfoController.h"
#include "channels/ManagerChannelController.h"
#include "serving/AccountBook.h"
#include "serving/StandInAppServer.h"
#include "serving/StandInServers.h"
#include "support/app/AppServerCall.h"
#include "support/app/LaunchedApp.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Screen.h"
#include "ui/TextField.h"
#include "web/OtherWebViewController.h"

namespace channel_management_launched_test {

namespace {

using channels_tab_route::collect;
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

// The conditions page's 创建频道 button, as the + of the channels tab opens it; nullptr when a
// step fails.
ui::Button* createButtonOfConditions(LaunchedApp& app) {
  tapTopRight(app);
  auto* conditions = app.frontmostAs<ChannelAbstractViewController>();
  if (conditions == nullptr) return nullptr;
  std::vector<ui::Button*> buttons;
  collect(*conditions->view(), buttons);
  for (auto* button : buttons)
    if (button->titleForState(ui::ControlState::Normal).value_or("") == "创建频道") return button;
  return nullptr;
}

// 晨风 has made as many channels as one may and deletes one of them from its 频道详情: the
// conditions of making one are met again, and 创建频道 can be tapped.
TEST(ChannelManagementLaunchedTest, ADeletedChannelNoLongerCountsAmongTheChannelsItsOwnerMade) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  // His own session on another device, which makes the channels as the steps of making one do.
  const std::string token = app.servers().accounts().issueToken(app.user().userId);
  for (const char* name : {"晨风的一号频道", "晨风的二号频道", "晨风的三号频道"}) {
    const auto made = test::callAppServer(app.servers().app().baseUrl(), "759",
                                          {{"name", name}, {"gameid", "1"}, {"type", "1"}, {"intro", "一起开黑"},
                                           {"masterNickName", "频主"}, {"memberNickName", "勇士"},
                                           {"comparison", "位"}, {"characterId", "c1001"}},
                                          token);
    ASSERT_TRUE(made.ok) << name << ": " << made.error.dump();
  }
  ASSERT_TRUE(openChannels(app));
  ui::Button* create = createButtonOfConditions(app);
  ASSERT_NE(create, nullptr);
  ASSERT_FALSE(create->isEnabled()) << "three made: the last condition is not met";
  ASSERT_TRUE(app.pressEscape());

  ASSERT_TRUE(app.tapText("我关注的频道"));
  ASSERT_NE(app.frontmostAs<AttentionChannelListViewController>(), nullptr);
  ASSERT_TRUE(app.waitUntil([] { return LaunchedApp::showsText("晨风的三号频道"); }));
  ASSERT_TRUE(app.tapText("晨风的三号频道"));
  ASSERT_NE(app.frontmostAs<ChannelDetailViewController>(), nullptr);
  tapTopRight(app);
  ASSERT_NE(app.frontmostAs<ChannelInfoController>(), nullptr);
  ASSERT_TRUE(app.tapText("删除频道"));
  ui::AlertView* alert = LaunchedApp::alert();
  ASSERT_NE(alert, nullptr);
  ASSERT_TRUE(app.tap(*alert->textFieldAtIndex(0)));
  ASSERT_TRUE(app.type("我要删除"));
  ASSERT_TRUE(app.tapText("确定"));
  ASSERT_NE(app.frontmostAs<ChannelListViewController>(), nullptr) << "deleted, back at the channels tab";

  create = createButtonOfConditions(app);
  ASSERT_NE(create, nullptr);
  EXPECT_TRUE(create->isEnabled()) << "the deleted channel still counts: "
                                   << ::testing::PrintToString(LaunchedApp::visibleTexts());
}

}  // namespace

}  // namespace channel_management_launched_test
