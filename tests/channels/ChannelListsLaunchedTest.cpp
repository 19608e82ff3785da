// The full-screen channel lists in the program launched on the stand-ins as 晨风, reached from
// the channels tab as a person reaches them.

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ChannelsTabRoute.h"
#include "channels/AttentionChannelListViewController.h"
#include "channels/ChannelListView.h"
#include "channels/ChannelListViewController.h"
#include "channels/ChannelListCell.h"
#include "channels/ChannelSeachControlView.h"
#include "serving/AppRequest.h"
#include "serving/RequestTable.h"
#include "serving/StandInAppServer.h"
#include "serving/StandInServers.h"
#include "ui/TableView.h"
#include "support/app/LaunchedApp.h"
#include "support/app/OtherUser.h"
#include "ui/Label.h"
#include "ui/TextLayout.h"
#include "ui/Window.h"

namespace channel_lists_launched_test {

namespace {

using test::LaunchedApp;
using channels_tab_route::openChannels;
using channels_tab_route::collect;

constexpr const char* kNoMoreText = "没有更多适合您的频道";

// A toast lies on the window over the screens and takes no touches: it shows while it is on the
// window, inside it, not hidden and not faded.
bool toastShows(LaunchedApp& app, const std::string& text) {
  for (const auto& view : app.window().subviews()) {
    auto* label = dynamic_cast<ui::Label*>(view.get());
    if (label && label->text() == text && !label->isHidden() && label->alpha() > 0.01 &&
        app.window().bounds().intersects(label->frame()))
      return true;
  }
  return false;
}

// The list turned down to its end, where its footer asks for the next page, which has nothing.
ChannelListView* listAtItsEnd(LaunchedApp& app) {
  auto* tab = app.frontmostAs<ChannelListViewController>();
  if (tab == nullptr) return nullptr;
  ChannelListView* list = tab->channelListView().get();
  ui::TableView& table = *list->m_tableView();
  const ui::Rect shown = table.convertRectToView(table.bounds(), nullptr);
  const ui::Point middle{shown.midX(), shown.midY()};
  for (int turn = 0; turn < 40; ++turn) {
    const double end = table.contentSize().height - table.bounds().height();
    if (table.contentOffset().y >= end - 1) break;
    app.wheel(middle, 0, 120);
  }
  return list;
}


}  // namespace

// The "nothing more" toast of the list's end is the channels tab's: it shows there when the user
// stays, and neither shows nor stays over a channel opened right after reaching the end.
TEST(ChannelListsLaunchedTest, TheNoMoreChannelsToastStaysWithTheChannelsTab) {
  struct Case {
    const char* what;
    double secondsBeforeOpening;  // < 0: stays on the list
  };
  const Case cases[] = {{"staying on the list", -1}, {"opening a channel at once", 0}, {"opening a channel as the toast shows", 0.6}};
  for (const auto& one : cases) {
    SCOPED_TRACE(one.what);
    LaunchedApp app;
    ASSERT_TRUE(app.launched());
    ASSERT_TRUE(openChannels(app));
    ChannelListView* list = listAtItsEnd(app);
    ASSERT_NE(list, nullptr);
    ASSERT_FALSE(list->m_resultArray2().empty()) << "no further channels to page through";
    if (one.secondsBeforeOpening < 0) {
      bool shown = false;
      for (int step = 0; step < 10 && !shown; ++step) {
        app.wait(0.1);
        shown = toastShows(app, kNoMoreText);
      }
      EXPECT_TRUE(shown) << "the end of the list said nothing";
      continue;
    }
    if (one.secondsBeforeOpening > 0) app.wait(one.secondsBeforeOpening);
    ChannelListCell* row = nullptr;
    std::function<void(ui::View&)> find = [&](ui::View& view) {
      if (auto* cell = dynamic_cast<ChannelListCell*>(&view); cell && LaunchedApp::isVisible(*cell)) row = cell;
      for (const auto& sub : view.subviews()) find(*sub);
    };
    find(*list->m_tableView());
    ASSERT_NE(row, nullptr) << "no channel row shows";
    ASSERT_TRUE(app.tap(*row));
    ASSERT_EQ(app.frontmostAs<ChannelListViewController>(), nullptr) << "the row opened no channel";
    for (int step = 0; step < 20; ++step) {
      EXPECT_FALSE(toastShows(app, kNoMoreText)) << "the list's toast shows over the channel at step " << step;
      app.wait(0.1);
    }
  }
}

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

// The list pulled down with the wheel at its top loads again, and the search row is tapped before
// the answer came: the search left with 取消 finds the list back at its top, the refresh header
// out of sight.
TEST(ChannelListsLaunchedTest, TheSearchLeftWithCancelFindsTheRefreshedListAtItsTop) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(openChannels(app));
  auto* tab = app.frontmostAs<ChannelListViewController>();
  ASSERT_NE(tab, nullptr);
  const auto& table = tab->channelListView()->m_tableView();
  for (int turn = 0; turn < 10 && table->contentOffset().y > 0; ++turn) app.wheel({160, 300}, 0, -10);
  // The wheel turned up and, while the list loads again, a tap on the search row: as the
  // desktop window hands them over, the answer still on its way.
  ui::Window::sendWheel({160, 300}, 0, -120);
  app.touchDown(ui::Point{160, 86});
  app.touchUp(ui::Point{160, 86});
  app.settle();
  const auto& panel = tab->m_searchControl();
  ASSERT_NE(panel, nullptr) << "the search row opened nothing";
  ASSERT_TRUE(app.tapText("取消"));
  app.wait(1);
  EXPECT_FALSE(LaunchedApp::showsText("下拉刷新")) << "the refresh header stayed open";
  EXPECT_DOUBLE_EQ(table->contentOffset().y, -table->contentInset().top);
}

// 夜雨 posts in 公会招募, the channel 晨风 follows: his followed channels count it, in place of the
// channel's type picture; the row tapped opens the channel with the count gone, and back in the
// list the row shows its type picture again.
TEST(ChannelListsLaunchedTest, AFollowedChannelCountsAnotherUsersPostUntilItIsOpened) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(app.other().call("779", {{"channelId", "cg1008"}}).ok);
  ASSERT_TRUE(app.other().call("761", {{"channelId", "cg1008"}, {"body", "招两个周末能上线的"}}).ok);
  ASSERT_TRUE(openChannels(app));
  ASSERT_TRUE(app.tapText("我关注的频道"));
  auto* list = app.frontmostAs<AttentionChannelListViewController>();
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(app.waitUntil([] { return LaunchedApp::showsText("公会招募"); }));
  const auto rowOf = [&]() -> ChannelListCell* {
    std::vector<ChannelListCell*> rows;
    collect(*list->m_tableView(), rows);
    for (auto* row : rows)
      if (row->nameLable->text() == "公会招募" && LaunchedApp::isVisible(*row->nameLable)) return row;
    return nullptr;
  };
  ChannelListCell* row = rowOf();
  ASSERT_NE(row, nullptr);
  ASSERT_TRUE(LaunchedApp::isVisible(*row->countLable)) << "the new post is not counted";
  EXPECT_EQ(row->countLable->text(), "1");
  EXPECT_TRUE(LaunchedApp::isVisible(*row->channelTypeLable));
  EXPECT_FALSE(LaunchedApp::isVisible(*row->pictureImageView));

  ASSERT_TRUE(app.tap(*row->nameLable));
  ASSERT_NE(app.frontmost(), list) << "the row opened no channel";
  ASSERT_TRUE(app.pressEscape());
  ASSERT_EQ(app.frontmost(), list);
  row = rowOf();
  ASSERT_NE(row, nullptr);
  EXPECT_FALSE(LaunchedApp::isVisible(*row->countLable)) << "the count stayed: " << row->countLable->text();
  EXPECT_TRUE(LaunchedApp::isVisible(*row->pictureImageView));
}


// The followed channels show while 夜雨 posts in 公会招募: the list learns of it when pulled
// down, which in the desktop window is the wheel turned up at its top.
TEST(ChannelListsLaunchedTest, TheWheelAtTheTopOfTheFollowedListRefreshesIt) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(app.other().call("779", {{"channelId", "cg1008"}}).ok);
  ASSERT_TRUE(openChannels(app));
  ASSERT_TRUE(app.tapText("我关注的频道"));
  auto* list = app.frontmostAs<AttentionChannelListViewController>();
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(app.waitUntil([] { return LaunchedApp::showsText("公会招募"); }));
  const auto counted = [&] {
    std::vector<ChannelListCell*> rows;
    collect(*list->m_tableView(), rows);
    for (auto* row : rows)
      if (row->nameLable->text() == "公会招募" && LaunchedApp::isVisible(*row->countLable))
        return row->countLable->text();
    return std::string();
  };
  ASSERT_EQ(counted(), "");
  ASSERT_TRUE(app.other().call("761", {{"channelId", "cg1008"}, {"body", "招两个周末能上线的"}}).ok);
  app.wait(2);
  ASSERT_EQ(counted(), "") << "the list refreshed by itself, so the wheel's pull is not seen";

  const ui::TableView& table = *list->m_tableView();
  const ui::Rect shown = table.convertRectToView(table.bounds(), nullptr);
  for (int notch = 0; notch < 3; ++notch) app.wheel({shown.midX(), shown.midY()}, 0, -120);
  EXPECT_TRUE(app.waitUntil([&] { return counted() == "1"; })) << "the wheel at the top did not refresh the list";
  app.wait(1);
  EXPECT_DOUBLE_EQ(table.contentOffset().y, -table.contentInset().top) << "the list did not settle back at its top";
}


// The channels list's next page fails to come while the list is turned down to its end, where no
// notch of the wheel scrolls it any more. A turn down there a moment later asks again, as a finger
// pulling past the end does, and the answer (nothing more) is told; the rest of one burst of
// notches asks nothing.
TEST(ChannelListsLaunchedTest, TheWheelAtTheEndAsksAgainForAPageThatFailed) {
  struct Stand {
    std::atomic<int> asked{0};
    std::atomic<bool> failing{true};
  };
  auto stand = std::make_shared<Stand>();
  LaunchedApp::Options options;
  options.beforeLaunch = [stand](serving::StandInServers& servers) {
    auto page = servers.app().table().handler("773");
    servers.app().table().add("773", serving::RequestTable::Access::Session,
                              [stand, page](const serving::AppRequest& request, const std::string& userId) {
                                ++stand->asked;
                                if (stand->failing) return serving::RequestTable::fail("100", "服务器繁忙");
                                return page(request, userId);
                              });
  };
  LaunchedApp app(options);
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(openChannels(app));
  ChannelListView* list = listAtItsEnd(app);
  ASSERT_NE(list, nullptr);
  const ui::TableView& table = *list->m_tableView();
  ASSERT_GE(table.contentOffset().y, table.contentSize().height - table.bounds().height() - 1);
  const int failed = stand->asked;
  ASSERT_GE(failed, 1) << "the end of the list asked for no page";
  stand->failing = false;
  const ui::Rect shown = table.convertRectToView(table.bounds(), nullptr);
  const ui::Point middle{shown.midX(), shown.midY()};
  app.wheel(middle, 0, 120);
  EXPECT_EQ(stand->asked, failed) << "the burst that failed asked again at once";

  app.wait(1.5);
  app.wheel(middle, 0, 120);
  EXPECT_EQ(stand->asked, failed + 1) << "the wheel at the end did not ask again";
  bool told = false;
  for (int step = 0; step < 10 && !told; ++step) {
    app.wait(0.1);
    told = toastShows(app, kNoMoreText);
  }
  EXPECT_TRUE(told) << "the answer was not told";
}

}  // namespace channel_lists_launched_test
