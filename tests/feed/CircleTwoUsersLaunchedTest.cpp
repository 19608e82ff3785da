// The friend circle as the two demo users meet there, in the program launched on the stand-ins as
// 晨风 with 夜雨 on the other side: what one does under the other's post reaches the other.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/GameCommon.h"
#include "db/Record.h"
#include "feed/CircleHeadViewController.h"
#include "feed/FriendsForZanMeController.h"
#include "feed/PersonCircleViewController.h"
#include "feed/cells/WBStatusView.h"
#include "feed/cells/ZVCircleofFriendsTableViewCell.h"
#include "feed/records/WBStatus.h"
#include "feed/records/ZVCircleofFriendsLayout.h"
#include "messages/MessageScreens.h"
#include "profile/page/MyStateTableCell.h"
#include "profile/page/NewUserInfoController.h"
#include "base/Text.h"
#include "ui/NavigationController.h"
#include "ui/RichTextLabel.h"
#include "ui/RichTextLayout.h"
#include "feed/cells/CircleHeadCell.h"
#include "feed/compose/SendNewsViewController.h"
#include "feed/views/UserZanView.h"
#include "profile/views/activeBaseCell.h"
#include "store/DataStoreManager.h"
#include "support/TestEnvironment.h"
#include "support/app/LaunchedApp.h"
#include "support/app/OtherUser.h"
#include "support/ViewsOfKind.h"
#include "ui/Button.h"
#include "ui/GrowingTextView.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/TextView.h"

namespace circle_two_users_launched_test {

namespace {

using test::LaunchedApp;
using Json = base::Json;

using test::collect;

CircleHeadViewController* openCircle(LaunchedApp& app) {
  if (!app.selectTab(4) || !app.tapText("朋友圈")) return nullptr;
  app.settle();
  return app.frontmostAs<CircleHeadViewController>();
}

// The visible post of 夜雨 whose menu button shows, scrolled into sight.
CircleHeadCell* herPost(LaunchedApp& app, CircleHeadViewController& circle) {
  for (int turn = 0; turn < 12; ++turn) {
    std::vector<CircleHeadCell*> rows;
    collect(*circle.view(), rows);
    for (auto* row : rows)
      if (row->nickNameLabel->text() == test::demoUserB().name && LaunchedApp::isVisible(*row->openBtn)) return row;
    app.wheel(ui::Point{160, 400}, 0, 150);
  }
  return nullptr;
}

std::string postIdOf(CircleHeadViewController& circle, const CircleHeadCell& cell) {
  const auto& rows = circle.m_dataArray();
  const auto index = static_cast<size_t>(cell.tag() - 100);
  return index < rows.size() && rows[index] ? GameCommon::fieldText(*rows[index], "id") : std::string();
}

bool listsComment(const Json& page, const std::string& text) {
  if (!page.is_array()) return false;
  for (const auto& comment : page)
    if (GameCommon::fieldText(comment, "comment") == text) return true;
  return false;
}

// 晨风 comments 夜雨's post while the network is away: the comment waits in the store, goes out when
// the network comes back, and 夜雨 then finds it under her post and hears of it.
TEST(CircleTwoUsersLaunchedTest, ACommentMadeOfflineReachesTheAuthorWhenTheNetworkReturns) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  auto* circle = openCircle(app);
  ASSERT_NE(circle, nullptr);
  auto* post = herPost(app, *circle);
  ASSERT_NE(post, nullptr);
  const std::string postId = postIdOf(*circle, *post);
  ASSERT_FALSE(postId.empty());
  // What 夜雨 has heard of so far is handed over now, so that the count below is this comment's.
  app.other().call("345");

  app.networkGoes();
  ASSERT_TRUE(app.tap(*post->openBtn));
  ASSERT_TRUE(app.tap(*post->commentBtn));
  ASSERT_NE(circle->textView, nullptr);
  constexpr const char* kWords = "断网时写的评论";
  ASSERT_TRUE(app.type(kWords));
  ASSERT_TRUE(app.pressReturn());
  app.settle();
  EXPECT_EQ(DataStoreManager::queryallcomments().size(), 1u) << "the comment was not kept for later";

  app.networkReturns();
  ASSERT_TRUE(app.waitUntil([] { return DataStoreManager::queryallcomments().empty(); }))
      << "the kept comment never went out";
  const auto page = app.other().call("328", Json{{"messageId", postId}, {"maxSize", "20"}});
  ASSERT_TRUE(page.ok) << page.error.dump();
  EXPECT_TRUE(listsComment(page.entity, kWords)) << page.entity.dump();
  const auto notices = app.other().call("345");
  ASSERT_TRUE(notices.ok) << notices.error.dump();
  EXPECT_GE(GameCommon::fieldNumber(notices.entity, "count"), 1) << notices.entity.dump();
}

// 晨风 comments 夜雨's post while the network is away and closes the program before it comes back;
// started again on a network, the program sends the kept comment, and 夜雨 finds it.
TEST(CircleTwoUsersLaunchedTest, ACommentKeptOfflineGoesOutWhenTheProgramStartsAgainOnANetwork) {
  namespace fs = std::filesystem;
  const fs::path state = test::temporaryHome() / "stand-ins";
  std::error_code ignored;
  fs::remove_all(state, ignored);
  LaunchedApp::Options options;
  options.stateFolder = state;
  constexpr const char* kWords = "地铁里写的评论";
  std::string postId;
  {
    LaunchedApp app(options);
    ASSERT_TRUE(app.launched());
    auto* circle = openCircle(app);
    ASSERT_NE(circle, nullptr);
    auto* post = herPost(app, *circle);
    ASSERT_NE(post, nullptr);
    postId = postIdOf(*circle, *post);
    app.networkGoes();
    ASSERT_TRUE(app.tap(*post->openBtn));
    ASSERT_TRUE(app.tap(*post->commentBtn));
    ASSERT_TRUE(app.type(kWords));
    ASSERT_TRUE(app.pressReturn());
    app.settle();
    ASSERT_EQ(DataStoreManager::queryallcomments().size(), 1u);
  }

  LaunchedApp app(options);
  ASSERT_TRUE(app.launched());
  EXPECT_TRUE(app.waitUntil([] { return DataStoreManager::queryallcomments().empty(); }))
      << "the kept comment stays in the store";
  const auto page = app.other().call("328", Json{{"messageId", postId}, {"maxSize", "20"}});
  ASSERT_TRUE(page.ok) << page.error.dump();
  EXPECT_TRUE(listsComment(page.entity, kWords)) << page.entity.dump();
  fs::remove_all(state, ignored);
}

// A comment 晨风 writes under 夜雨's post shows first among its comments, and stays first when the
// circle is opened again and loads the post from the server.
TEST(CircleTwoUsersLaunchedTest, ANewCommentStaysFirstUnderThePostWhenTheCircleLoadsAgain) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  auto* circle = openCircle(app);
  ASSERT_NE(circle, nullptr);
  auto* post = herPost(app, *circle);
  ASSERT_NE(post, nullptr);
  const std::string postId = postIdOf(*circle, *post);
  ASSERT_TRUE(app.tap(*post->openBtn));
  ASSERT_TRUE(app.tap(*post->commentBtn));
  constexpr const char* kWords = "算我一个吧";
  ASSERT_TRUE(app.type(kWords));
  ASSERT_TRUE(app.pressReturn());
  const auto firstComment = [&](CircleHeadViewController& shown) {
    for (const auto& row : shown.m_dataArray())
      if (row && GameCommon::fieldText(*row, "id") == postId && row->contains("commentList") &&
          (*row)["commentList"].is_array() && !(*row)["commentList"].empty())
        return GameCommon::fieldText((*row)["commentList"][0], "comment");
    return std::string();
  };
  EXPECT_EQ(firstComment(*circle), kWords);

  app.tap(ui::Point{20, 42});
  circle = openCircle(app);
  ASSERT_NE(circle, nullptr);
  EXPECT_EQ(firstComment(*circle), kWords) << "the comment moved away from the top once loaded";
}

// 夜雨 likes 晨风's post; half an hour later 晨风 opens the post's likers from its like strip and reads
// when she liked it.
TEST(CircleTwoUsersLaunchedTest, TheLikersListTellsWhenTheLikeWasGiven) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  auto* circle = openCircle(app);
  ASSERT_NE(circle, nullptr);
  // 晨风's newest post that nobody likes yet.
  std::string postId;
  for (const auto& row : circle->m_dataArray())
    if (row && postId.empty() && GameCommon::fieldText((*row)["user"], "userid") == test::demoUserA().userId &&
        GameCommon::fieldText(*row, "zanNum") == "0")
      postId = GameCommon::fieldText(*row, "id");
  ASSERT_FALSE(postId.empty());
  ASSERT_TRUE(app.other().call("185", Json{{"messageId", postId}}).ok);
  app.tap(ui::Point{20, 42});
  app.wait(30 * 60);

  circle = openCircle(app);
  ASSERT_NE(circle, nullptr);
  CircleHeadCell* liked = nullptr;
  for (int turn = 0; turn < 12 && liked == nullptr; ++turn) {
    std::vector<CircleHeadCell*> rows;
    collect(*circle->view(), rows);
    for (auto* row : rows)
      if (postIdOf(*circle, *row) == postId && LaunchedApp::isVisible(*row->userZanView)) liked = row;
    if (liked == nullptr) app.wheel(ui::Point{160, 400}, 0, 150);
  }
  ASSERT_NE(liked, nullptr) << "the post shows no like strip";
  ASSERT_TRUE(app.tap(*liked->userZanView));
  auto* likers = app.frontmostAs<FriendsForZanMeController>();
  ASSERT_NE(likers, nullptr);
  std::vector<activeBaseCell*> rows;
  collect(*likers->view(), rows);
  activeBaseCell* hers = nullptr;
  for (auto* row : rows)
    if (row->nameLabel->text() == test::demoUserB().name) hers = row;
  ASSERT_NE(hers, nullptr);
  EXPECT_EQ(hers->timeLabel->text(), "30分钟前");
}

// 晨风 publishes a post and leaves the circle; 夜雨 likes and comments it; two minutes later 晨风
// opens the circle again (the rows of its last visit stand first) and finds her like and comment
// under the post without a pull.
TEST(CircleTwoUsersLaunchedTest, ALikeAndACommentOnANewPostShowWhenTheCircleOpensAgain) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  auto* circle = openCircle(app);
  ASSERT_NE(circle, nullptr);
  app.tap(ui::Point{ui::Screen::main().bounds().width() - 30, 42});
  auto* composer = app.frontmostAs<SendNewsViewController>();
  ASSERT_NE(composer, nullptr);
  ASSERT_TRUE(app.tap(*composer->dynamicTV()));
  constexpr const char* kWords = "周六晚上有人一起冲分吗";
  ASSERT_TRUE(app.type(kWords));
  app.tap(ui::Point{ui::Screen::main().bounds().width() - 30, 42});  // 完成
  ASSERT_TRUE(app.waitUntil([&] { return app.frontmostAs<SendNewsViewController>() == nullptr; }));
  app.wait(1.5);
  const std::string postId = GameCommon::fieldText(DataStoreManager::queryLatestDynamic(app.user().userId), "msgId");
  ASSERT_FALSE(postId.empty());
  app.tap(ui::Point{20, 42});

  constexpr const char* kComment = "我来我来";
  ASSERT_TRUE(app.other().call("185", Json{{"messageId", postId}}).ok);
  ASSERT_TRUE(app.other().call("186", Json{{"messageId", postId}, {"comment", kComment}}).ok);
  app.wait(120);

  circle = openCircle(app);
  ASSERT_NE(circle, nullptr);
  CircleHeadCell* mine = nullptr;
  for (int turn = 0; turn < 12 && mine == nullptr; ++turn) {
    std::vector<CircleHeadCell*> rows;
    collect(*circle->view(), rows);
    for (auto* row : rows)
      if (postIdOf(*circle, *row) == postId && LaunchedApp::isVisible(*row)) mine = row;
    if (mine == nullptr) app.wheel(ui::Point{160, 400}, 0, 150);
  }
  ASSERT_NE(mine, nullptr) << "the new post is not in the circle";
  EXPECT_TRUE(LaunchedApp::isVisible(*mine->userZanView)) << "her like is missing";
  EXPECT_TRUE(LaunchedApp::showsText(test::demoUserB().name)) << ::testing::PrintToString(LaunchedApp::visibleTexts());
  bool commentShown = false;
  for (const auto& text : LaunchedApp::visibleTexts())
    if (text.find(kComment) != std::string::npos) commentShown = true;
  EXPECT_TRUE(commentShown) << ::testing::PrintToString(LaunchedApp::visibleTexts());
}

// 夜雨 publishes a post; 晨风 meets it at once in his circle, on her page and in her posts: "刚刚"
// in each, and twelve minutes later, each shown again, "12分钟前" in each.
TEST(CircleTwoUsersLaunchedTest, APostReadsOneTimeInTheCircleOnHerPageAndInHerPosts) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  const std::string words = "刚打完一局，谁来接着排";
  const auto published = app.other().call("184", Json{{"msg", words}, {"img", ""}});
  ASSERT_TRUE(published.ok) << published.error.dump();

  auto* circle = openCircle(app);
  ASSERT_NE(circle, nullptr);
  const auto rowOfHerPost = [&]() -> CircleHeadCell* {
    for (int turn = 0; turn < 12; ++turn) {
      std::vector<CircleHeadCell*> rows;
      collect(*circle->view(), rows);
      for (auto* row : rows)
        if (row->titleLabel && LaunchedApp::isVisible(*row->timeLabel) &&
            (row->titleLabel->text() == words ||
             (row->titleLabel->attributedText() && row->titleLabel->attributedText()->string() == words)))
          return row;
      app.wheel(ui::Point{160, 400}, 0, 150);
    }
    return nullptr;
  };
  CircleHeadCell* row = rowOfHerPost();
  ASSERT_NE(row, nullptr) << ::testing::PrintToString(LaunchedApp::visibleTexts());
  EXPECT_EQ(row->timeLabel->text(), "刚刚") << "in the circle";

  ASSERT_TRUE(app.tap(*row->headImgBtn));
  auto* page = app.frontmostAs<NewUserInfoController>();
  ASSERT_NE(page, nullptr);
  MyStateTableCell* latest = nullptr;
  ASSERT_TRUE(app.waitUntil([&] {
    std::vector<MyStateTableCell*> cells;
    collect(*page->view(), cells);
    latest = cells.empty() ? nullptr : cells.front();
    return latest != nullptr && latest->titleLabel->text() == words;
  })) << "her page does not show her latest post";
  EXPECT_EQ(latest->timeLabel->text(), "刚刚") << "on her page";

  ASSERT_TRUE(app.tap(*latest));
  auto* posts = app.frontmostAs<PersonCircleViewController>();
  ASSERT_NE(posts, nullptr);
  const auto newestTime = [&]() -> std::string {
    std::vector<ZVCircleofFriendsTableViewCell*> cells;
    collect(*posts->tableView(), cells);
    for (auto* cell : cells) {
      const auto& layout = cell->statusView()->layout();
      if (cell->tag() == 0 && layout && layout->status && layout->status->msg == words && cell->statusView()->timeLabel->textLayout())
        return base::trimWhitespace(cell->statusView()->timeLabel->textLayout()->text().string());
    }
    return "";
  };
  ASSERT_TRUE(app.waitUntil([&] { return !newestTime().empty(); })) << "her posts do not show it";
  EXPECT_EQ(newestTime(), "刚刚") << "in her posts";

  // Twelve minutes under another screen, then each is shown again.
  posts->navigationController()->pushViewController(MessageScreens::make("AttentionMessageViewController"), true);
  app.settle();
  app.wait(12 * 60);
  ASSERT_TRUE(app.pressEscape());
  ASSERT_EQ(app.frontmost(), posts);
  EXPECT_EQ(newestTime(), "12分钟前") << "in her posts";
  ASSERT_TRUE(app.pressEscape());
  ASSERT_EQ(app.frontmost(), page);
  app.settle();
  std::vector<MyStateTableCell*> cells;
  collect(*page->view(), cells);
  ASSERT_FALSE(cells.empty());
  EXPECT_EQ(cells.front()->timeLabel->text(), "12分钟前") << "on her page";
  ASSERT_TRUE(app.pressEscape());
  ASSERT_EQ(app.frontmost(), circle);
  row = rowOfHerPost();
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->timeLabel->text(), "12分钟前") << "in the circle";
}

}  // namespace

}  // namespace circle_two_users_launched_test
