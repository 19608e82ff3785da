// The members' list of a channel in the program launched on the stand-ins, reached from 频道详情's
// 全部 as 晨风 reaches it, with 夜雨 among the members: a page that fails to come leaves the list
// able to ask for it again.

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ChannelsTabRoute.h"
#include "channels/ChannelDetailViewController.h"
#include "channels/ChannelInfoController.h"
#include "channels/ChannelMemberViewController.h"
#include "serving/AppRequest.h"
#include "serving/RequestTable.h"
#include "serving/StandInAppServer.h"
#include "serving/StandInServers.h"
#include "support/app/LaunchedApp.h"
#include "support/app/OtherUser.h"
#include "ui/LoadMoreFooterView.h"
#include "ui/PullToRefreshHeader.h"
#include "ui/Screen.h"

namespace channel_members_launched_test {

namespace {

using channels_tab_route::collect;
using channels_tab_route::openChannels;
using test::LaunchedApp;

// What the stand-ins' members request ("763") was asked for, and a switch that has it refused.
struct MembersRequests {
  std::atomic<bool> refuse{false};
  std::atomic<int> laterPages{0};
};

LaunchedApp::Options membersCounted(const std::shared_ptr<MembersRequests>& seen) {
  LaunchedApp::Options options;
  options.beforeLaunch = [seen](serving::StandInServers& servers) {
    auto& table = servers.app().table();
    auto served = table.handler("763");
    table.add("763", serving::RequestTable::Access::Session,
              [seen, served](const serving::AppRequest& request, const std::string& userId) {
                if (!request.param("lastResultId").empty()) ++seen->laterPages;
                if (seen->refuse) return serving::RequestTable::refused("服务器繁忙");
                return served(request, userId);
              });
  };
  return options;
}

}  // namespace

// 晨风 asks for the next members and the server refuses: the error shows, the footer and the
// header stop turning, and a second tap on the footer asks again, this time with an answer.
TEST(ChannelMembersLaunchedTest, AFailedNextPageLeavesTheFooterAbleToAskAgain) {
  auto seen = std::make_shared<MembersRequests>();
  LaunchedApp app(membersCounted(seen));
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(app.other().call("757", {{"channelId", "cg1001"}}).ok);
  ASSERT_TRUE(app.other().call("779", {{"channelId", "cg1001"}}).ok);
  ASSERT_NE(openChannels(app), nullptr);
  ASSERT_TRUE(app.tapText("艾泽拉斯茶馆"));
  ASSERT_NE(app.frontmostAs<ChannelDetailViewController>(), nullptr);
  app.tap(ui::Point{ui::Screen::main().bounds().width() - 30, 42});
  ASSERT_NE(app.frontmostAs<ChannelInfoController>(), nullptr);
  ASSERT_TRUE(app.tapText("全部"));
  auto* members = app.frontmostAs<ChannelMemberViewController>();
  ASSERT_NE(members, nullptr);
  ASSERT_TRUE(LaunchedApp::showsText("夜雨")) << ::testing::PrintToString(LaunchedApp::visibleTexts());

  std::vector<ui::LoadMoreFooterView*> footers;
  collect(*members->view(), footers);
  ASSERT_EQ(footers.size(), 1u);
  ui::LoadMoreFooterView& footer = *footers.front();
  ASSERT_TRUE(LaunchedApp::isVisible(footer)) << "the footer under the members";

  seen->refuse = true;
  ASSERT_TRUE(app.tap(footer));
  EXPECT_EQ(seen->laterPages, 1);
  EXPECT_TRUE(LaunchedApp::showsToast("服务器繁忙"));
  EXPECT_FALSE(footer.isLoading()) << "the footer turns on after the failure and takes no more taps";
  std::vector<ui::PullToRefreshHeader*> headers;
  collect(*members->view(), headers);
  for (auto* header : headers) EXPECT_FALSE(header->isRefreshing());

  seen->refuse = false;
  ASSERT_TRUE(app.tap(footer));
  EXPECT_EQ(seen->laterPages, 2) << "the next page is never asked for again";
  EXPECT_FALSE(footer.isLoading());
  EXPECT_TRUE(LaunchedApp::showsText("夜雨"));
}

}  // namespace channel_members_launched_test
