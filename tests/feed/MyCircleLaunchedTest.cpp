// "我的动态" in the program launched on the stand-ins as 晨风, reached from the own tab's personal
// menu: a post deleted on its post screen leaves the list and the stored latest post follows the
// list; an answer that holds no page ends the waiting (overlay and both pull controls).

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/GameCommon.h"
#include "feed/CircleWithMeViewController.h"
#include "feed/FriendsForZanMeController.h"
#include "feed/MyCircleViewController.h"
#include "feed/OnceDynamicViewController.h"
#include "feed/ReplyViewController.h"
#include "feed/cells/MyCircleCell.h"
#include "serving/AppRequest.h"
#include "serving/RequestTable.h"
#include "serving/ServingStore.h"
#include "serving/StandInServers.h"
#include "profile/views/activeBaseCell.h"
#include "store/DataStoreManager.h"
#include "support/app/LaunchedApp.h"
#include "support/ViewsOfKind.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/LoadMoreFooterView.h"
#include "ui/RefreshHeaderView.h"
#include "ui/Screen.h"
#include "ui/GrowingTextView.h"
#include "ui/TableView.h"

namespace my_circle_launched_test {

namespace {

using test::LaunchedApp;

// 晨风's two posts in the demo world, newest first.
constexpr const char* kNewest = "今天终于上钻石了，感谢队友们的配合！";
constexpr const char* kOlder = "版本更新说明，打野的朋友们注意了";

// The own tab, its personal menu (the top bar's right button), then "我的动态".
MyCircleViewController* openMyCircle(LaunchedApp& app) {
  if (!app.selectTab(4)) return nullptr;
  app.tap(ui::Point{ui::Screen::main().bounds().width() - 30, 42});
  if (!app.tapText("我的动态")) return nullptr;
  return app.frontmostAs<MyCircleViewController>();
}

std::vector<std::string> listedTexts(const MyCircleViewController& list) {
  std::vector<std::string> texts;
  for (const auto& post : list.dataArray()) texts.push_back(GameCommon::fieldText(post, "msg"));
  return texts;
}

using test::collect;

template <typename Kind>
std::vector<Kind*> all(ui::View& view) {
  std::vector<Kind*> found;
  collect(view, found);
  return found;
}

using test::firstIn;

// The post screen of the listed post with this text, its row tapped where the text shows (the
// row's button lies over it); null, with the test failed, when no row shows it or the tap opens
// nothing.
OnceDynamicViewController* openPost(LaunchedApp& app, MyCircleViewController& list, const std::string& text) {
  MyCircleCell* row = nullptr;
  for (auto* cell : all<MyCircleCell>(*list.view()))
    if (cell->titleLabel->text() == text) row = cell;
  if (row == nullptr) {
    ADD_FAILURE() << "no row shows the post " << text;
    return nullptr;
  }
  if (!app.tap(*row->clickBtn)) {
    ADD_FAILURE() << "the row of the post " << text << " takes no tap";
    return nullptr;
  }
  return app.frontmostAs<OnceDynamicViewController>();
}

// 晨风's circle, then the post screen of his newest post; nullptr (and a test failure) when either
// does not open.
OnceDynamicViewController* openNewestPost(LaunchedApp& app) {
  if (!app.launched()) {
    ADD_FAILURE() << "the program did not launch";
    return nullptr;
  }
  auto* list = openMyCircle(app);
  if (list == nullptr) {
    ADD_FAILURE() << "his circle did not open";
    return nullptr;
  }
  return openPost(app, *list, kNewest);
}

TEST(MyCircleLaunchedTest, APostDeletedOnItsPostScreenLeavesTheListAndTheLatestPostFollows) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  auto* list = openMyCircle(app);
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(listedTexts(*list), (std::vector<std::string>{kNewest, kOlder}));
  ASSERT_TRUE(app.waitUntil([] {
    return GameCommon::fieldText(DataStoreManager::queryLatestDynamic(GameCommon::myUserId()), "msg") == kNewest;
  })) << "the list keeps its first row as the latest post";

  auto* post = openPost(app, *list, kNewest);
  ASSERT_NE(post, nullptr);
  // The post screen's more menu, its "删除" and the confirmation.
  app.tap(ui::Point{ui::Screen::main().bounds().width() - 30, 42});
  ASSERT_TRUE(app.tapText("删除"));
  ASSERT_TRUE(app.tapText("确定"));
  app.wait(1);

  ASSERT_EQ(app.frontmost(), list) << "the post screen goes back to the list";
  EXPECT_EQ(listedTexts(*list), (std::vector<std::string>{kOlder}));
  for (auto* cell : all<MyCircleCell>(*list->view()))
    if (LaunchedApp::isVisible(*cell)) {
      EXPECT_NE(cell->titleLabel->text(), kNewest);
    }
  EXPECT_TRUE(app.waitUntil([] {
    return GameCommon::fieldText(DataStoreManager::queryLatestDynamic(GameCommon::myUserId()), "msg") == kOlder;
  })) << "the stored latest post stays "
      << DataStoreManager::queryLatestDynamic(GameCommon::myUserId()).dump();
}

// A long press on a row of 晨风's own list offers "删除", which deletes the post on the server and
// takes its row away; the top bar's right button there opens his about-me notices.
TEST(MyCircleLaunchedTest, ALongPressDeletesAnOwnPostAndTheTopButtonOpensTheNotices) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  auto* list = openMyCircle(app);
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(listedTexts(*list), (std::vector<std::string>{kNewest, kOlder}));
  MyCircleCell* row = nullptr;
  for (int turn = 0; turn < 6 && row == nullptr; ++turn) {
    for (auto* cell : all<MyCircleCell>(*list->view()))
      if (LaunchedApp::isVisible(*cell) && cell->tag() == 1) row = cell;
    if (row == nullptr) app.wheel(ui::Point{160, 400}, 0, 100);
  }
  ASSERT_NE(row, nullptr) << ::testing::PrintToString(LaunchedApp::visibleTexts());
  const ui::Rect pressed = row->clickBtn->convertRectToView(row->clickBtn->bounds(), nullptr);
  app.longPress(ui::Point{pressed.midX(), pressed.midY()});
  ASSERT_TRUE(app.tapText("删除")) << ::testing::PrintToString(LaunchedApp::visibleTexts());
  ASSERT_TRUE(app.waitUntil([&] { return listedTexts(*list) == std::vector<std::string>{kNewest}; }));
  EXPECT_TRUE(LaunchedApp::showsText("删除成功"));
  std::string left;
  app.servers().store().read([&](serving::ServingStore::Work& work) {
    left = work.text("SELECT COUNT(*) FROM feed_posts WHERE body LIKE ?", {std::string("%") + kOlder + "%"});
  });
  EXPECT_EQ(left, "0");
  app.wait(2);

  ASSERT_TRUE(LaunchedApp::isVisible(*list->aboutMeButton()));
  ASSERT_TRUE(app.tap(*list->aboutMeButton()));
  EXPECT_NE(app.frontmostAs<CircleWithMeViewController>(), nullptr) << ::testing::PrintToString(LaunchedApp::visibleTexts());
}

// A comment deleted through its row's menu on the comments page of 晨风's newest post: the post
// screen under the page loads the post again out of sight and shows no overlay there (one in no
// window is a programming error, which fails the test); back on it, its back arrow leaves it.
TEST(MyCircleLaunchedTest, ACommentDeletedOnItsPageReloadsThePostBeneathWithNoOverlayOutOfSight) {
  LaunchedApp app;
  auto* post = openNewestPost(app);
  ASSERT_NE(post, nullptr);
  ASSERT_TRUE(app.tap(*post->commentButton()));
  auto* comments = app.frontmostAs<ReplyViewController>();
  ASSERT_NE(comments, nullptr);

  constexpr const char* kComment = "这条等下删掉";
  ASSERT_TRUE(app.tap(*comments->textView));
  ASSERT_TRUE(app.type(kComment));
  ASSERT_TRUE(app.pressReturn());
  ASSERT_TRUE(app.waitUntil([&] { return LaunchedApp::showsText(kComment); })) << "the comment did not show";
  ui::View* row = LaunchedApp::visibleViewWithText(kComment);
  ASSERT_NE(row, nullptr);
  const ui::Rect shown = row->convertRectToView(row->bounds(), nullptr);
  app.longPress({shown.midX(), shown.midY()});
  ASSERT_TRUE(app.tapText("删除"));
  ASSERT_TRUE(app.waitUntil([&] { return !LaunchedApp::showsText(kComment); })) << "the comment stayed";
  app.wait(1);
  EXPECT_EQ(app.frontmost(), comments);
  // Back on the post screen, which has loaded its post again, the back arrow leaves it for the list.
  for (int i = 0; i < 3 && app.frontmost() == comments; ++i) {
    ASSERT_TRUE(app.pressEscape());
    app.settle();
  }
  ASSERT_EQ(app.frontmost(), post);
  ASSERT_TRUE(app.pressEscape());
  app.settle();
  EXPECT_NE(app.frontmostAs<MyCircleViewController>(), nullptr) << "the back arrow did not leave the post screen";
}

// A comment sent on the comments page opened from the post screen counts on the post screen's
// bottom bar when the user comes back to it, as the server counts it; the back arrow then leaves
// the post screen.
TEST(MyCircleLaunchedTest, ACommentSentFromThePostScreenCountsOnItWhenTheUserComesBack) {
  LaunchedApp app;
  auto* post = openNewestPost(app);
  ASSERT_NE(post, nullptr);
  ASSERT_TRUE(app.waitUntil([&] { return post->nickLabel()->text() == "晨风"; })) << "the post did not load";
  const std::string before = post->commentLabel()->text();
  ASSERT_FALSE(before.empty());
  ASSERT_TRUE(app.tap(*post->commentButton()));
  auto* comments = app.frontmostAs<ReplyViewController>();
  ASSERT_NE(comments, nullptr);

  constexpr const char* kComment = "补一句";
  ASSERT_TRUE(app.tap(*comments->textView));
  ASSERT_TRUE(app.type(kComment));
  ASSERT_TRUE(app.pressReturn());
  ASSERT_TRUE(app.waitUntil([] { return LaunchedApp::showsText("评论成功"); })) << "the comment was not sent";
  ASSERT_TRUE(app.pressEscape());
  app.settle();
  ASSERT_EQ(app.frontmost(), post);
  const std::string after = std::to_string(std::stoll(before) + 1);
  EXPECT_TRUE(app.waitUntil([&] { return post->commentLabel()->text() == after; }))
      << "the post screen still counts " << post->commentLabel()->text() << " comments";
  // The count stands in the bar in the window (under the comment button, which takes its taps).
  EXPECT_NE(post->commentLabel()->window(), nullptr);
  EXPECT_TRUE(LaunchedApp::isVisible(*post->commentButton()));
  ASSERT_TRUE(app.pressEscape());
  app.settle();
  EXPECT_NE(app.frontmostAs<MyCircleViewController>(), nullptr) << "the back arrow did not leave the post screen";
}

// The post screen of 晨风's newest post: its author bar shows the title he shows everywhere,
// "峡谷之巅", under his name.
TEST(MyCircleLaunchedTest, ThePostScreenShowsTheAuthorsTitleUnderHisName) {
  LaunchedApp app;
  auto* post = openNewestPost(app);
  ASSERT_NE(post, nullptr);
  ASSERT_TRUE(app.waitUntil([&] { return post->nickLabel() && post->nickLabel()->text() == "晨风"; }));
  ASSERT_NE(post->titleLabel(), nullptr);
  EXPECT_EQ(post->titleLabel()->text(), "峡谷之巅");
  // Over the author bar's picture, in the window.
  EXPECT_FALSE(post->titleLabel()->isHidden());
  EXPECT_NE(post->titleLabel()->window(), nullptr);
}

// 夜雨's own post, its like count tapped on the post screen: the likers, each with the text of
// his newest post under his name.
TEST(MyCircleLaunchedTest, TheLikersOfAnOwnPostShowTheirNewestPosts) {
  LaunchedApp::Options options;
  options.user = test::demoUserB();
  LaunchedApp app(options);
  ASSERT_TRUE(app.launched());
  auto* list = openMyCircle(app);
  ASSERT_NE(list, nullptr);
  auto rows = all<MyCircleCell>(*list->view());
  ASSERT_FALSE(rows.empty());
  MyCircleCell* first = nullptr;
  for (auto* cell : rows)
    if (cell->tag() == 0) first = cell;
  ASSERT_NE(first, nullptr);
  ASSERT_TRUE(app.tap(*first->clickBtn));
  auto* post = app.frontmostAs<OnceDynamicViewController>();
  ASSERT_NE(post, nullptr);
  ASSERT_TRUE(app.tap(*post->likeButton()));
  auto* likers = app.frontmostAs<FriendsForZanMeController>();
  ASSERT_NE(likers, nullptr) << "the own post's like count opens its likers";
  std::vector<std::string> shown;
  for (auto* cell : all<activeBaseCell>(*likers->view()))
    if (LaunchedApp::isVisible(*cell)) shown.push_back(cell->nameLabel->text() + "|" + cell->distLabel->text());
  std::vector<std::string> expected{"晨风|" + std::string(kNewest), "北辰|魔女榜上看到的高分截图，太强了"};
  std::sort(shown.begin(), shown.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(shown, expected);
}

TEST(MyCircleLaunchedTest, AnAnswerWithoutAPageEndsTheOverlayAndBothPullControls) {
  LaunchedApp::Options options;
  options.beforeLaunch = [](serving::StandInServers& servers) {
    servers.app().table().add("325", serving::RequestTable::Access::Session,
                              [](const serving::AppRequest&, const std::string&) {
                                return serving::RequestTable::ok(base::Json::array());
                              });
  };
  LaunchedApp app(options);
  ASSERT_TRUE(app.launched());
  auto* list = openMyCircle(app);
  ASSERT_NE(list, nullptr);
  EXPECT_FALSE(LaunchedApp::showsText("加载中...")) << "the first load's overlay stays up";

  auto& table = *list->m_myTableView();
  auto* header = firstIn<ui::RefreshHeaderView>(table);
  auto* footer = dynamic_cast<ui::LoadMoreFooterView*>(table.tableFooterView().get());
  ASSERT_NE(header, nullptr);
  ASSERT_NE(footer, nullptr);
  // Pulled down past the header's threshold and let go.
  const ui::Rect frame = table.frame();
  app.drag({frame.midX(), frame.minY() + 120}, {frame.midX(), frame.minY() + 400}, 20, 0.5);
  EXPECT_FALSE(header->isRefreshing()) << "the pull-down header keeps spinning";
  EXPECT_TRUE(header->lastUpdatedDate().has_value()) << "the pull loaded nothing";
  // Under the empty list the footer hides (nothing more to load), and nothing spins.
  EXPECT_TRUE(footer->isHidden()) << "a footer offers more under an empty list";
  EXPECT_FALSE(footer->isLoading()) << "the load-more footer keeps spinning";
  EXPECT_FALSE(LaunchedApp::showsText("加载中..."));
}

}  // namespace

}  // namespace my_circle_launched_test
