// What the launched program counts and dates on the stand-ins: a channel's member count after the
// user follows it or checks in, the gag wall's title, the other user's comments reaching the
// circle's about-me bar while the program runs, and the "x分钟前" of the friend circle and of
// the gag wall when they show again later.

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "app/Custom_tabbar.h"
#include "app/DateTimeManager.h"
#include "app/GameCommon.h"
#include "base/Clock.h"
#include "base/NumberText.h"
#include "boards/gagwall/GagWallCell.h"
#include "boards/gagwall/ZVGagWallController.h"
#include "channels/ChannelContentControllFactory.h"
#include "channels/ChannelDetailViewController.h"
#include "discover/nearby/NearPersonViewController.h"
#include "discover/nearby/NearTypeView.h"
#include "feed/AboutMeView.h"
#include "feed/circle/FriendCircleTopView.h"
#include "support/app/OtherUser.h"
#include "store/DataStoreManager.h"
#include "feed/CircleHeadViewController.h"
#include "feed/cells/CircleHeadCell.h"
#include "messages/MessageScreens.h"
#include "serving/ServingStore.h"
#include "serving/StandInServers.h"
#include "support/app/LaunchedApp.h"
#include "support/ViewsOfKind.h"
#include "channels/views/ChannelContentBottomView.h"
#include "widgets/ImageTextButton.h"
#include "ui/AttributedString.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"

namespace counts_and_times_launched_test {

namespace {

using base::Json;
using test::LaunchedApp;

using test::collect;

std::string titleOf(const BaseViewController& screen) {
  const auto& label = screen.baseTitleLabel;
  if (!label) return "";
  return label->attributedText() ? label->attributedText()->string() : label->text();
}

// 晨风 follows 艾泽拉斯茶馆, which 夜雨 follows already: the title counts him at once.
TEST(CountsAndTimesLaunchedTest, AFollowCountsTheUserAmongTheChannelsMembers) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(app.selectTab(3));
  auto& navigation = dynamic_cast<ui::NavigationController&>(*app.tabBar().selectedViewController());
  const auto screen = std::dynamic_pointer_cast<ChannelDetailViewController>(
      ChannelContentControllFactory::bubbleChannelContrntController(
          Json{{"id", "cg1001"}, {"type", "1"}, {"name", "艾泽拉斯茶馆"}, {"subscriberTotal", "1"},
               {"memberNickName", "茶客"}, {"comparison", "位"}, {"isGuanZhu", "0"}}));
  ASSERT_NE(screen, nullptr);
  navigation.pushViewController(screen, true);
  app.settle();
  EXPECT_EQ(titleOf(*screen), "艾泽拉斯茶馆\n1位茶客");
  ASSERT_NE(screen->bottomView(), nullptr);
  // What the bar's follow button does.
  screen->attentionChannel();
  app.settle();
  EXPECT_EQ(screen->isGuanZhu, "1");
  EXPECT_EQ(titleOf(*screen), "艾泽拉斯茶馆\n2位茶客");
}

// 夜雨 checks in on 全民偶遇: the title counts her among the players the list now shows.
TEST(CountsAndTimesLaunchedTest, ACheckInCountsTheUserAmongThePlayersAtOnce) {
  LaunchedApp::Options options;
  // Women may check in.
  options.user = test::demoUserB();
  LaunchedApp app(options);
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(app.selectTab(1));
  ASSERT_TRUE(app.tapText("全民偶遇"));
  auto* nearby = app.frontmostAs<NearPersonViewController>();
  ASSERT_NE(nearby, nullptr);
  const size_t listed = nearby->dataDic().size();
  ASSERT_GT(listed, 0U);
  EXPECT_EQ(titleOf(*nearby), "全民偶遇\n" + std::to_string(listed) + "位玩家");

  ASSERT_TRUE(app.tapText("打卡"));
  ASSERT_NE(nearby->typeview(), nullptr);
  ASSERT_TRUE(app.tap(*nearby->typeview()->moodButton(1)));
  ASSERT_EQ(nearby->dataDic().size(), listed + 1);
  EXPECT_EQ(titleOf(*nearby), "全民偶遇\n" + std::to_string(listed + 1) + "位玩家");
}

// The gag wall's title is its name over the count of those who posted on it, its measure word
// and what it calls them.
TEST(CountsAndTimesLaunchedTest, TheGagWallsTitleCountsItsPosters) {
  LaunchedApp::Options options;
  // The wall is on the discovery tab of a character of game 2.
  options.user = test::demoUserB();
  LaunchedApp app(options);
  ASSERT_TRUE(app.launched());
  std::string posters;
  app.servers().store().read(
      [&](serving::ServingStore::Work& work) { posters = work.text("SELECT COUNT(DISTINCT poster) FROM gag_posts"); });
  ASSERT_GT(base::integerValue(posters), 0);
  ASSERT_TRUE(app.selectTab(1));
  ASSERT_TRUE(app.tapText("吐槽墙"));
  auto* wall = app.frontmostAs<ZVGagWallController>();
  ASSERT_NE(wall, nullptr);
  EXPECT_EQ(titleOf(*wall), "吐槽墙\n" + posters + "位吐槽君");
}

// 夜雨 comments on 晨风's post and answers his comment on hers, through the stand-ins' own
// requests, while his program runs: his circle's about-me bar counts both when he opens it.
TEST(CountsAndTimesLaunchedTest, TheOthersCommentAndReplyReachTheCircleWhileTheProgramRuns) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  const auto counted = [] {
    const auto counters = DataStoreManager::querymessageWithUserid(GameCommon::myUserId());
    return counters ? int64_t{counters->mineCount} : 0;
  };
  const int64_t before = counted();
  const auto postOf = [&](const std::string& author, const std::string& text) {
    std::string id;
    app.servers().store().read([&](serving::ServingStore::Work& work) {
      id = work.text("SELECT id FROM feed_posts WHERE userid = ? AND body LIKE ?", {author, "%" + text + "%"});
    });
    return id;
  };
  const std::string his = postOf(test::demoUserA().userId, "今天终于上钻石了");
  const std::string hers = postOf(test::demoUserB().userId, "周末开黑的截图");
  ASSERT_FALSE(his.empty());
  ASSERT_FALSE(hers.empty());
  ASSERT_TRUE(app.other().call("186", Json{{"messageId", his}, {"comment", "恭喜上钻"}}).ok);
  ASSERT_TRUE(app.other()
                  .call("186", Json{{"messageId", hers}, {"comment", "好呀，周末见"}, {"destUserid", test::demoUserA().userId}})
                  .ok);

  ASSERT_TRUE(app.selectTab(4));
  ASSERT_TRUE(app.tapText("朋友圈"));
  auto* circle = app.frontmostAs<CircleHeadViewController>();
  ASSERT_NE(circle, nullptr);
  EXPECT_EQ(counted(), before + 2);
  const auto& bar = *circle->friendCircleTopView()->aboutMeView;
  EXPECT_FALSE(bar.abobtMeImageView->isHidden());
  EXPECT_EQ(bar.aboutMeLabel->text(), std::to_string(before + 2) + "条新消息");
}

// The circle's rows tell how long ago a post was when the circle shows again, not when it loaded.
TEST(CountsAndTimesLaunchedTest, TheCirclesTimesAreThoseOfWhenItShowsAgain) {
  const std::string text = "今天终于上钻石了，感谢队友们的配合！";
  LaunchedApp::Options options;
  // The post was written a quarter of an hour before the start, on the program's clock (past the
  // ten minutes a post reads "刚刚").
  options.beforeLaunch = [&](serving::StandInServers& servers) {
    servers.store().write([&](serving::ServingStore::Work& work) {
      work.run("UPDATE feed_posts SET created = ? WHERE body LIKE ?",
               {static_cast<int64_t>((base::now() - 15 * 60) * 1000), "%" + text + "%"});
      return true;
    });
  };
  LaunchedApp app(options);
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(app.selectTab(4));
  ASSERT_TRUE(app.tapText("朋友圈"));
  ASSERT_NE(app.frontmostAs<CircleHeadViewController>(), nullptr);
  const auto shownTime = [&]() -> std::string {
    std::vector<CircleHeadCell*> cells;
    collect(app.window(), cells);
    for (CircleHeadCell* cell : cells)
      if (cell->titleLabel && (cell->titleLabel->text().find(text) != std::string::npos ||
                               (cell->titleLabel->attributedText() &&
                                cell->titleLabel->attributedText()->string().find(text) != std::string::npos)))
        return cell->timeLabel->text();
    return "";
  };
  // Below the circle's cover.
  for (int turn = 0; turn < 4 && shownTime().empty(); ++turn) app.wheel(ui::Point{160, 400}, 0, 150);
  const std::string before = shownTime();
  ASSERT_NE(before.find("分钟前"), std::string::npos) << "the post shows " << before << "; on screen: "
                                                     << ::testing::PrintToString(LaunchedApp::visibleTexts());

  // Twenty minutes on a screen opened over the circle, then back.
  auto* circle = app.frontmostAs<CircleHeadViewController>();
  circle->navigationController()->pushViewController(MessageScreens::make("AttentionMessageViewController"), true);
  app.settle();
  ASSERT_NE(app.frontmost(), circle);
  app.wait(20 * 60);
  ASSERT_TRUE(app.pressEscape());
  ASSERT_EQ(app.frontmost(), circle);
  const std::string after = shownTime();
  EXPECT_NE(after, before) << "the time of the loading stays";
  const int64_t passed = base::integerValue(after) - base::integerValue(before);
  EXPECT_TRUE(passed == 20 || passed == 21) << before << " then " << after;
}

// The gag wall's posts tell how long ago they were written when the wall shows again.
TEST(CountsAndTimesLaunchedTest, TheGagWallsTimesAreThoseOfWhenItShowsAgain) {
  LaunchedApp::Options options;
  // The wall is on the discovery tab of a character of game 2.
  options.user = test::demoUserB();
  // Every post was written five minutes before the start, on the program's clock.
  options.beforeLaunch = [](serving::StandInServers& servers) {
    servers.store().write([](serving::ServingStore::Work& work) {
      work.run("UPDATE gag_posts SET created = ?", {static_cast<int64_t>((base::now() - 5 * 60) * 1000)});
      return true;
    });
  };
  LaunchedApp app(options);
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(app.selectTab(1));
  ASSERT_TRUE(app.tapText("吐槽墙"));
  auto* wall = app.frontmostAs<ZVGagWallController>();
  ASSERT_NE(wall, nullptr);
  const auto shownTimes = [&] {
    std::vector<GagWallCell*> cells;
    collect(app.window(), cells);
    std::vector<std::string> times;
    for (GagWallCell* cell : cells)
      if (LaunchedApp::isVisible(*cell) && cell->timeLabel) times.push_back(cell->timeLabel->text());
    return times;
  };
  const auto before = shownTimes();
  ASSERT_FALSE(before.empty()) << "the wall shows no post; on screen: "
                               << ::testing::PrintToString(LaunchedApp::visibleTexts());
  for (const std::string& time : before) ASSERT_NE(time.find("分钟前"), std::string::npos) << time;

  // Twenty minutes on a screen opened over the wall, then back.
  wall->navigationController()->pushViewController(MessageScreens::make("AttentionMessageViewController"), true);
  app.settle();
  ASSERT_NE(app.frontmost(), wall);
  app.wait(20 * 60);
  ASSERT_TRUE(app.pressEscape());
  ASSERT_EQ(app.frontmost(), wall);
  const auto after = shownTimes();
  ASSERT_EQ(after.size(), before.size());
  for (size_t row = 0; row < after.size(); ++row) {
    const int64_t passed = base::integerValue(after[row]) - base::integerValue(before[row]);
    EXPECT_TRUE(passed == 20 || passed == 21) << before[row] << " then " << after[row];
  }
}

}  // namespace

}  // namespace counts_and_times_launched_test
