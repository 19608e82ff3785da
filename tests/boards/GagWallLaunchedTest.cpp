// The gag wall in the program launched on the stand-ins, reached from the second tab as a person
// reaches it: replying to someone's comment under a post, with the tap on that comment.

#include <atomic>
#include <memory>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "app/GameCommon.h"
#include "boards/gagwall/GagWallBaseCell.h"
#include "boards/gagwall/ZVGagWallController.h"
#include "boards/gagwall/ZVGagwallView.h"
#include "channels/views/ChannelContentBottomView.h"
#include "feed/views/CommentCell.h"
#include "judging/compose/CreatePigTeamCommentController.h"
#include "serving/AppRequest.h"
#include "serving/RequestTable.h"
#include "serving/StandInAppServer.h"
#include "serving/StandInServers.h"
#include "support/app/LaunchedApp.h"
#include "support/app/OtherUser.h"
#include "support/app/VisibleViews.h"
#include "ui/Button.h"
#include "ui/TableView.h"
#include "ui/GrowingTextView.h"
#include "ui/Label.h"
#include "ui/LinkTextLabel.h"
#include "ui/TextView.h"
#include "widgets/ImageTextButton.h"

namespace gag_wall_launched_test {

namespace {

using test::LaunchedApp;

ZVGagwallView* openGagWall(LaunchedApp& app) {
  if (!app.selectTab(1) || !app.tapText("吐槽墙")) return nullptr;
  auto* screen = app.frontmostAs<ZVGagWallController>();
  if (screen == nullptr) return nullptr;
  ZVGagwallView* wall = screen->mGagwallView().get();
  if (!app.waitUntil([&] { return !test::visibleViewsOfKind<GagWallBaseCell>(app).empty(); })) return nullptr;
  return wall;
}

// The comment row a person sees whose text starts so, the list turned down until it shows.
CommentCell* shownComment(LaunchedApp& app, const std::string& line) {
  for (int turns = 0; turns < 12; ++turns) {
    for (auto* row : test::visibleViewsOfKind<CommentCell>(app))
      if (row->commentContLabel && row->commentContLabel->text().rfind(line, 0) == 0) return row;
    app.wheel(ui::Point{160, 300}, 0, 150);
    app.wait(0.3);
  }
  return nullptr;
}

// The wall's 频道详情, opened from its top bar, names who keeps it and its tags.
TEST(GagWallLaunchedTest, ItsInformationNamesItsOwnerAndItsTags) {
  LaunchedApp::Options options;
  options.user = test::demoUserB();
  LaunchedApp app(options);
  ASSERT_TRUE(app.launched());
  app.closeActivityPopUp();
  ASSERT_NE(openGagWall(app), nullptr);
  auto* wall = app.frontmostAs<ZVGagWallController>();
  ASSERT_NE(wall, nullptr);
  ASSERT_TRUE(app.tap(*wall->infoButton()));
  ASSERT_TRUE(app.waitUntil([] { return LaunchedApp::showsText("频主"); }))
      << ::testing::PrintToString(LaunchedApp::visibleTexts());
  EXPECT_TRUE(LaunchedApp::showsText("老K")) << ::testing::PrintToString(LaunchedApp::visibleTexts());
  EXPECT_TRUE(LaunchedApp::showsText("#坑队友 #吐槽")) << ::testing::PrintToString(LaunchedApp::visibleTexts());
}

// 夜雨 taps 晨风's comment under 北辰's post about her: the input comes up, asking her reply to
// 晨风, and what she sends is a reply to that comment on the wall.
TEST(GagWallLaunchedTest, TappingAnotherUsersCommentOpensTheInputForAReplyToIt) {
  LaunchedApp::Options options;
  options.user = test::demoUserB();
  LaunchedApp app(options);
  ASSERT_TRUE(app.launched());
  ZVGagwallView* wall = openGagWall(app);
  ASSERT_NE(wall, nullptr) << "the gag wall showed no post";
  CommentCell* comment = shownComment(app, "晨风: 下次一起排位吧");
  ASSERT_NE(comment, nullptr) << ::testing::PrintToString(LaunchedApp::visibleTexts());

  ASSERT_TRUE(app.tap(*comment->commentContLabel));
  EXPECT_TRUE(wall->textView()->isFirstResponder()) << "the tap left no input to write in";
  EXPECT_TRUE(LaunchedApp::isVisible(*wall->inPutView())) << "the input bar stayed below the screen";
  EXPECT_EQ(wall->placeholderText(), "回复 晨风：");

  ASSERT_TRUE(app.type("好的，周末见"));
  ASSERT_TRUE(app.pressReturn());
  EXPECT_NE(shownComment(app, "夜雨 回复 晨风: 好的，周末见"), nullptr)
      << ::testing::PrintToString(LaunchedApp::visibleTexts());
}

// 晨风 opens the gag wall from the boards tab; he does not follow it: before and after his roast
// of a teammate, and when he opens the wall again, its bar offers both "吐槽" and "关注频道".
TEST(GagWallLaunchedTest, AfterARoastTheBarStillOffersToFollowTheWall) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  app.closeActivityPopUp();
  ASSERT_TRUE(app.selectTab(1));
  ASSERT_TRUE(app.tapText("吐槽墙"));
  auto* wall = app.frontmostAs<ZVGagWallController>();
  ASSERT_NE(wall, nullptr);
  app.settle();
  ChannelContentBottomView& bar = *wall->bottomView();
  ASSERT_TRUE(LaunchedApp::isVisible(*bar.publishBtn()));
  ASSERT_TRUE(LaunchedApp::isVisible(*bar.attentionBtn())) << "the wall opened without its follow button";

  ASSERT_TRUE(app.tap(*bar.publishBtn()));
  ASSERT_TRUE(app.waitUntil([&] {
    if (LaunchedApp::showsText("峡谷新星")) return true;
    app.wait(0.5);
    return false;
  }));
  ASSERT_TRUE(app.tapText("峡谷新星"));
  auto* composer = app.frontmostAs<CreatePigTeamCommentController>();
  ASSERT_NE(composer, nullptr);
  ASSERT_TRUE(app.tap(*composer->dynamicTV()));
  ASSERT_TRUE(app.type("团战从来不来，一直在野区"));
  ASSERT_TRUE(app.tap(*composer->addButton()));
  app.wait(1);
  ASSERT_EQ(app.frontmostAs<ZVGagWallController>(), wall) << "the roast did not return to the wall";

  EXPECT_EQ(bar.publishBtn()->mtext(), "吐槽");
  EXPECT_TRUE(LaunchedApp::isVisible(*bar.publishBtn()));
  ASSERT_TRUE(LaunchedApp::isVisible(*bar.attentionBtn())) << "the roast took the follow button away";
  EXPECT_EQ(bar.attentionBtn()->mtext(), "关注频道");

  // Left and opened again, the wall still knows him as no follower.
  app.tap(ui::Point{20, 42});
  ASSERT_NE(app.frontmostAs<ZVGagWallController>(), wall);
  ASSERT_TRUE(app.tapText("吐槽墙"));
  auto* again = app.frontmostAs<ZVGagWallController>();
  ASSERT_NE(again, nullptr);
  app.settle();
  ChannelContentBottomView& barAgain = *again->bottomView();
  EXPECT_TRUE(LaunchedApp::isVisible(*barAgain.publishBtn()));
  ASSERT_TRUE(LaunchedApp::isVisible(*barAgain.attentionBtn())) << "after his roast the wall takes him for a follower";
  ASSERT_TRUE(app.tap(*barAgain.attentionBtn()));
  EXPECT_EQ(again->isGuanZhu, "1");
  EXPECT_FALSE(LaunchedApp::isVisible(*barAgain.attentionBtn()));
}

// 晨风 (the other user) roasts 峡谷新星 twenty-five times: more than the wall's first page.
void roastTwentyFiveTimes(LaunchedApp& app) {
  for (int i = 1; i <= 25; ++i) {
    const auto judged = app.other().call("404", {{"charactername", "峡谷新星"},
                                                 {"realm", "华东一区"},
                                                 {"gameid", "2"},
                                                 {"content", "第" + std::to_string(i) + "次被坑"}});
    ASSERT_TRUE(judged.ok) << judged.error.dump();
  }
}

// 晨风 has roasted 峡谷新星 twenty-five times, so the wall holds more than a page. 夜雨 turns the
// wheel down to its end: the older posts come below the first twenty, each once, and turning on
// at the end, or pulling past it, brings no post twice.
TEST(GagWallLaunchedTest, TurningTheWheelToTheEndBringsTheOlderPosts) {
  LaunchedApp::Options options;
  options.user = test::demoUserB();
  LaunchedApp app(options);
  ASSERT_TRUE(app.launched());
  ASSERT_NO_FATAL_FAILURE(roastTwentyFiveTimes(app));
  ZVGagwallView* wall = openGagWall(app);
  ASSERT_NE(wall, nullptr) << "the gag wall showed no post";
  ASSERT_EQ(wall->m_dataArray().size(), 20u);

  // The wall's last row shown: the oldest post of the second page, the demo world's first.
  const auto lastShown = [&] {
    for (auto* cell : test::visibleViewsOfKind<GagWallBaseCell>(app)) {
      const size_t row = static_cast<size_t>(cell->tag() - GagWallBaseCell::kTagBase);
      if (row + 1 == wall->m_dataArray().size() && wall->m_dataArray()[row].value("id", "") == "1") return true;
    }
    return false;
  };
  for (int turns = 0; turns < 60 && !lastShown(); ++turns) {
    app.wheel(ui::Point{160, 300}, 0, 300);
    app.wait(0.3);
  }
  EXPECT_TRUE(lastShown()) << "the wall ends at " << wall->m_dataArray().size() << " posts";
  for (int turns = 0; turns < 5; ++turns) {
    app.wheel(ui::Point{160, 300}, 0, 300);
    app.wait(0.3);
  }
  app.drag(ui::Point{160, 450}, ui::Point{160, 100});
  app.wait(1);
  std::set<std::string> ids;
  for (const auto& post : wall->m_dataArray()) ids.insert(post.value("id", ""));
  EXPECT_EQ(wall->m_dataArray().size(), 33u);
  EXPECT_EQ(ids.size(), wall->m_dataArray().size()) << "a post came twice";
}

// 晨风 keeps the wall in order: he long-presses the text of 夜雨's post, and its menu offers him
// "删除" besides "复制". He deletes it: it leaves his wall, and 夜雨's wall no longer brings it.
TEST(GagWallLaunchedTest, TheModeratorDeletesAnotherUsersPostForEveryone) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  ZVGagwallView* wall = openGagWall(app);
  ASSERT_NE(wall, nullptr) << "the gag wall showed no post";
  const std::string text = "抢了我两个人头还说我不会玩，服气";
  GagWallBaseCell* cell = nullptr;
  for (auto* shown : test::visibleViewsOfKind<GagWallBaseCell>(app))
    if (shown->titleLabel->text() == text) cell = shown;
  ASSERT_NE(cell, nullptr) << "夜雨's post is not on the wall";
  const size_t row = static_cast<size_t>(cell->tag() - GagWallBaseCell::kTagBase);
  ASSERT_EQ(GameCommon::fieldText(wall->m_dataArray()[row]["fromUser"], "userid"), test::demoUserB().userId);
  const size_t before = wall->m_dataArray().size();

  const ui::Rect pressed = cell->clickBtn->convertRectToView(cell->clickBtn->bounds(), nullptr);
  app.longPress({pressed.midX(), pressed.midY()});
  ASSERT_TRUE(LaunchedApp::showsText("复制"));
  ASSERT_TRUE(app.tapText("删除"));
  ASSERT_TRUE(app.waitUntil([&] { return wall->m_dataArray().size() == before - 1; }))
      << "the post stayed: " << ::testing::PrintToString(LaunchedApp::visibleTexts());
  for (const auto& post : wall->m_dataArray()) EXPECT_NE(GameCommon::fieldText(post, "msg"), text);

  const auto seen = app.other().call("412", {{"maxSize", "20"}, {"userid", app.other().userId()}});
  ASSERT_TRUE(seen.ok) << seen.error.dump();
  for (const auto& post : seen.entity)
    EXPECT_NE(GameCommon::fieldText(post, "msg"), text) << "夜雨's wall still brings the deleted post";
}

// 晨风 has roasted 峡谷新星 twenty-five times. The first time 夜雨 turns the wheel down to the
// wall's end, the server fails the next page; she turns it on at the end, and the older posts come.
TEST(GagWallLaunchedTest, AfterAFailedPageTheWheelTurnedOnAtTheEndAsksForItAgain) {
  auto failures = std::make_shared<std::atomic<int>>(1);
  LaunchedApp::Options options;
  options.user = test::demoUserB();
  options.beforeLaunch = [failures](serving::StandInServers& servers) {
    auto& table = servers.app().table();
    auto served = table.handler("412");
    table.add("412", serving::RequestTable::Access::Session,
              [served, failures](const serving::AppRequest& request, const std::string& userId) {
                if (!request.param("judgeId").empty() && failures->fetch_sub(1) > 0)
                  return serving::RequestTable::refused("服务器繁忙");
                return served(request, userId);
              });
  };
  LaunchedApp app(options);
  ASSERT_TRUE(app.launched());
  ASSERT_NO_FATAL_FAILURE(roastTwentyFiveTimes(app));
  ZVGagwallView* wall = openGagWall(app);
  ASSERT_NE(wall, nullptr) << "the gag wall showed no post";
  ui::TableView& list = *wall->m_myTableView();
  const auto atTheEnd = [&] {
    return list.contentOffset().y + list.bounds().height() >= list.contentSize().height - 1;
  };
  for (int turns = 0; turns < 60 && (failures->load() > 0 || !atTheEnd()); ++turns) {
    app.wheel(ui::Point{160, 300}, 0, 300);
    app.wait(0.3);
  }
  ASSERT_LE(failures->load(), 0) << "the wall never asked for its next page";
  ASSERT_TRUE(atTheEnd());
  ASSERT_EQ(wall->m_dataArray().size(), 20u);

  for (int turns = 0; turns < 8 && wall->m_dataArray().size() == 20u; ++turns) {
    app.wheel(ui::Point{160, 300}, 0, 300);
    app.wait(0.3);
  }
  EXPECT_EQ(wall->m_dataArray().size(), 33u) << "the wheel at the end brought no older post";
}

}  // namespace

}  // namespace gag_wall_launched_test
