// Judging as 晨风 goes about it in the program launched on the stand-ins: from the gag wall he
// picks a teammate of his last match, writes a judgement of him and is back on the wall, where
// the judgement shows; the judged teammate's pig counts it.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/GameCommon.h"
#include "boards/gagwall/ZVGagWallController.h"
#include "boards/gagwall/ZVGagwallView.h"
#include "channels/views/ChannelContentBottomView.h"
#include "feed/cells/CircleHeadCell.h"
#include "judging/compose/CreatePigTeamCommentController.h"
#include "judging/feed/OtherMPigView.h"
#include "judging/matches/RecordController.h"
#include "judging/profile/OthersPigInfoViewController.h"
#include "serving/StandInServers.h"
#include "support/app/LaunchedApp.h"
#include "support/app/OtherUser.h"
#include "support/ViewsOfKind.h"
#include "ui/Button.h"
#include "ui/Screen.h"
#include "ui/Label.h"
#include "ui/ProgressHUD.h"
#include "ui/TextView.h"
#include "ui/Window.h"
#include "widgets/ImageTextButton.h"

namespace judging_road_launched_test {

namespace {

using base::Json;
using test::LaunchedApp;

using test::collect;

// A toast lies over the whole window and takes no touches: shown is on the window, on top of
// what the screens show, and not faded.
bool toastShows(LaunchedApp& app, const std::string& text) {
  for (const auto& view : app.window().subviews()) {
    auto* label = dynamic_cast<ui::Label*>(view.get());
    if (label && label->text() == text && !label->isHidden() && label->alpha() > 0.01 &&
        app.window().bounds().intersects(label->frame()))
      return true;
  }
  return false;
}

bool showsSoon(LaunchedApp& app, const std::string& text) {
  return app.waitUntil([&] {
    if (LaunchedApp::showsText(text)) return true;
    app.wait(0.5);
    return false;
  });
}

TEST(JudgingRoadLaunchedTest, AJudgementOfATeammateGoesOutAndTheWallShowsIt) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  app.closeActivityPopUp();
  ASSERT_TRUE(app.selectTab(1));
  ASSERT_TRUE(app.tapText("吐槽墙"));
  auto* wall = app.frontmostAs<ZVGagWallController>();
  ASSERT_NE(wall, nullptr);
  app.settle();
  ASSERT_TRUE(app.tap(*wall->bottomView()->publishBtn()));
  auto* matches = app.frontmostAs<RecordController>();
  ASSERT_NE(matches, nullptr);
  EXPECT_TRUE(LaunchedApp::showsText("选择吐槽对象"));
  ASSERT_TRUE(showsSoon(app, "峡谷新星"));
  ASSERT_TRUE(app.tapText("峡谷新星"));
  auto* composer = app.frontmostAs<CreatePigTeamCommentController>();
  ASSERT_NE(composer, nullptr) << "the teammate opened no composer";
  EXPECT_TRUE(LaunchedApp::showsText("吐槽"));
  EXPECT_TRUE(LaunchedApp::showsText("匿名发送"));
  ASSERT_TRUE(app.tap(*composer->dynamicTV()));
  ASSERT_TRUE(app.type("短一点"));
  ASSERT_TRUE(app.tap(*composer->addButton()));
  EXPECT_TRUE(LaunchedApp::alert() != nullptr && LaunchedApp::showsText("至少7个字哦!"));
  ASSERT_TRUE(app.tapText("知道啦"));
  // The click on the button ended the typing: the text is tapped again to go on.
  EXPECT_EQ(LaunchedApp::firstResponder(), nullptr);
  ASSERT_TRUE(app.tap(*composer->dynamicTV()));
  ASSERT_TRUE(app.type("，团战从来不来，一直在野区"));
  ASSERT_TRUE(app.tap(*composer->addButton()));
  app.wait(1);
  EXPECT_EQ(app.frontmostAs<ZVGagWallController>(), wall) << "the send did not return to the wall";
  const auto& rows = wall->mGagwallView()->m_dataArray();
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(GameCommon::fieldText(rows[0], "msg"), "短一点，团战从来不来，一直在野区");
}

// Without a network the judgement stays in the composer, with the network's message, and goes
// out once the network is back.
TEST(JudgingRoadLaunchedTest, AJudgementSentWithoutANetworkStaysToBeSentAgain) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  app.closeActivityPopUp();
  ASSERT_TRUE(app.selectTab(1));
  ASSERT_TRUE(app.tapText("吐槽墙"));
  auto* wall = app.frontmostAs<ZVGagWallController>();
  ASSERT_NE(wall, nullptr);
  app.settle();
  ASSERT_TRUE(app.tap(*wall->bottomView()->publishBtn()));
  ASSERT_TRUE(showsSoon(app, "峡谷新星"));
  ASSERT_TRUE(app.tapText("峡谷新星"));
  auto* composer = app.frontmostAs<CreatePigTeamCommentController>();
  ASSERT_NE(composer, nullptr);
  ASSERT_TRUE(app.tap(*composer->dynamicTV()));
  ASSERT_TRUE(app.type("团战从来不来，一直在野区"));
  app.networkGoes();
  ASSERT_TRUE(app.tap(*composer->addButton()));
  EXPECT_TRUE(toastShows(app, "猪皮太厚遮挡了网络信号请检查网络"));
  EXPECT_EQ(app.frontmostAs<CreatePigTeamCommentController>(), composer);
  EXPECT_EQ(composer->dynamicTV()->text(), "团战从来不来，一直在野区");
  EXPECT_FALSE(composer->hud && LaunchedApp::isVisible(*composer->hud)) << "the overlay stays up";
  app.networkReturns();
  ASSERT_TRUE(app.tap(*composer->addButton()));
  app.wait(1);
  EXPECT_EQ(app.frontmostAs<ZVGagWallController>(), wall);
  const auto& rows = wall->mGagwallView()->m_dataArray();
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(GameCommon::fieldText(rows[0], "msg"), "团战从来不来，一直在野区");
}

// 晨风 looks up 峡谷新星 from his pig's 查他人: the judgement someone wrote of him anonymously
// shows as written by "匿名玩家", as the wall shows it, not under an empty name.
TEST(JudgingRoadLaunchedTest, AnAnonymousJudgementOnAPigIsByAnAnonymousPlayer) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  app.closeActivityPopUp();
  ASSERT_TRUE(app.selectTab(1));
  ASSERT_TRUE(app.tapText("吐槽墙"));
  const ui::Size screen = ui::Screen::main().bounds().size;
  app.tap(ui::Point{screen.width - 78, 42});
  ASSERT_NE(app.frontmostAs<OthersPigInfoViewController>(), nullptr);
  ASSERT_TRUE(showsSoon(app, "查他人"));
  ASSERT_TRUE(app.tapText("查他人"));
  ASSERT_TRUE(showsSoon(app, "峡谷新星"));
  ASSERT_TRUE(app.tapText("峡谷新星"));
  auto* pig = app.frontmostAs<OthersPigInfoViewController>();
  ASSERT_NE(pig, nullptr);
  MPigView& feed = *pig->pigView();
  int64_t anonymous = -1;
  ASSERT_TRUE(app.waitUntil([&] {
    for (size_t i = 0; i < feed.m_dataArray().size(); ++i)
      if (GameCommon::fieldText(*feed.m_dataArray()[i], "anonymous") == "1") anonymous = static_cast<int64_t>(i);
    if (anonymous >= 0) return true;
    app.wait(0.5);
    return false;
  })) << "no anonymous judgement of 峡谷新星";
  std::vector<CircleHeadCell*> cells;
  collect(*feed.m_myTableView(), cells);
  CircleHeadCell* row = nullptr;
  for (auto* cell : cells)
    if (cell->rowNumber == anonymous) row = cell;
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->nickNameLabel->text(), "匿名玩家");
  EXPECT_TRUE(LaunchedApp::isVisible(*row->nickNameLabel));
}

}  // namespace

}  // namespace judging_road_launched_test
