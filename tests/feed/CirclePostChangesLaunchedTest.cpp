// What 晨风 does to a post on the screens he opens from a list of posts shows in that list when he
// comes back to it, in the program launched on the stand-ins: a like given on the post's page or
// on a topic page, a comment written on the comments screen or on a topic page. Since the like
// request toggles, a list that kept the old state would then send the opposite of what it shows.

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/GameCommon.h"
#include "feed/CircleHeadViewController.h"
#include "feed/OnceDynamicViewController.h"
#include "feed/ReplyViewController.h"
#include "feed/TopicInfoListController.h"
#include "feed/cells/CircleHeadCell.h"
#include "support/app/LaunchedApp.h"
#include "support/app/OtherUser.h"
#include "ui/Button.h"
#include "ui/GrowingTextView.h"
#include "ui/TableView.h"

namespace circle_post_changes_launched_test {

namespace {

using test::LaunchedApp;

template <typename Kind>
void collect(ui::View& view, std::vector<Kind*>& found) {
  if (auto* kind = dynamic_cast<Kind*>(&view)) found.push_back(kind);
  for (const auto& sub : view.subviews()) collect(*sub, found);
}

using Part = std::function<ui::View&(CircleHeadCell&)>;
ui::View& menuButton(CircleHeadCell& cell) { return *cell.openBtn; }
ui::View& linkCard(CircleHeadCell& cell) { return *cell.shareView; }
ui::View& topicTitle(CircleHeadCell& cell) { return *cell.topicTitleBtn; }

// The row of a list (the friend circle, a topic page) of the post; null when it shows none.
template <typename List>
base::JsonRef rowOf(List& list, const std::string& postId) {
  for (const auto& row : list.m_dataArray())
    if (row && GameCommon::fieldText(*row, "id") == postId) return row;
  return nullptr;
}

// The cell of the list showing the post, scrolled into sight with the part wanted.
template <typename List>
CircleHeadCell* cellOf(LaunchedApp& app, List& list, const std::string& postId, const Part& part) {
  list.m_myTableView()->setContentOffset(ui::Point{0, 0}, false);
  app.settle();
  for (int turn = 0; turn < 20; ++turn) {
    std::vector<CircleHeadCell*> cells;
    collect(*list.m_myTableView(), cells);
    for (auto* cell : cells) {
      const auto index = static_cast<size_t>(cell->tag() - 100);
      const auto& rows = list.m_dataArray();
      if (index < rows.size() && rows[index] && GameCommon::fieldText(*rows[index], "id") == postId &&
          LaunchedApp::isVisible(part(*cell)))
        return cell;
    }
    app.wheel(ui::Point{160, 400}, 0, 150);
  }
  return nullptr;
}

// Whether 晨风 is among the post's likers on the server.
bool serverHasMyLike(LaunchedApp& app, const std::string& postId) {
  const auto likers = app.other().call("329", base::Json{{"messageId", postId}, {"maxSize", "50"}});
  EXPECT_TRUE(likers.ok) << likers.error.dump();
  for (const auto& liker : likers.entity)
    if (GameCommon::fieldText(liker, "userid") == test::demoUserA().userId) return true;
  return false;
}

bool serverHasComment(LaunchedApp& app, const std::string& postId, const std::string& words) {
  const auto comments = app.other().call("328", base::Json{{"messageId", postId}, {"maxSize", "20"}});
  EXPECT_TRUE(comments.ok) << comments.error.dump();
  for (const auto& comment : comments.entity)
    if (GameCommon::fieldText(comment, "comment") == words) return true;
  return false;
}

// 夜雨's new post of 上分日记 with a link to a page: nobody has liked or commented it yet. It heads
// 晨风's friend circle and the topic's 最新 list.
std::string herNewPost(LaunchedApp& app) {
  const auto posted = app.other().call("184", base::Json{{"msg", "整理了一份打野路线"},
                                                         {"title", "打野开局三条路线"},
                                                         {"urlLink", "/zorvi/dynamic.html?id=guide"},
                                                         {"dynamicTopicId", "7"}});
  EXPECT_TRUE(posted.ok) << posted.error.dump();
  return GameCommon::fieldText(posted.entity, "id");
}

CircleHeadViewController* openCircle(LaunchedApp& app) {
  if (!app.selectTab(4) || !app.tapText("朋友圈")) return nullptr;
  app.settle();
  return app.frontmostAs<CircleHeadViewController>();
}

// The post's page, from its link card in the list.
template <typename List>
OnceDynamicViewController* openPostPage(LaunchedApp& app, List& list, const std::string& postId) {
  auto* cell = cellOf(app, list, postId, linkCard);
  if (cell == nullptr || !app.tap(*cell->shareView)) return nullptr;
  auto* page = app.frontmostAs<OnceDynamicViewController>();
  if (page == nullptr || !app.waitUntil([page] { return !page->m_userid().empty(); })) return nullptr;
  return page;
}

TopicInfoListController* openTopicLatest(LaunchedApp& app, CircleHeadViewController& circle, const std::string& postId) {
  auto* cell = cellOf(app, circle, postId, topicTitle);
  if (cell == nullptr || !app.tap(*cell->topicTitleBtn)) return nullptr;
  auto* topic = app.frontmostAs<TopicInfoListController>();
  if (topic == nullptr || !app.waitUntil([topic] { return !topic->tempLatsterArray().empty(); })) return nullptr;
  if (!app.tapText("最新")) return nullptr;
  return topic;
}

// The like and a comment through a list's own like-and-comment menu.
template <typename List>
void likeAndCommentInList(LaunchedApp& app, List& list, const std::string& postId, const std::string& words) {
  auto* cell = cellOf(app, list, postId, menuButton);
  ASSERT_NE(cell, nullptr) << "the post is not in the list";
  ASSERT_TRUE(app.tap(*cell->openBtn));
  ASSERT_TRUE(app.tap(*cell->zanBtn));
  cell = cellOf(app, list, postId, menuButton);
  ASSERT_NE(cell, nullptr);
  ASSERT_TRUE(app.tap(*cell->openBtn));
  ASSERT_TRUE(app.tap(*cell->commentBtn));
  ASSERT_TRUE(app.type(words));
  ASSERT_TRUE(app.pressReturn());
  app.settle();
}

// A comment on the comments screen opened from the post's page.
void commentOnTheCommentsScreen(LaunchedApp& app, OnceDynamicViewController& page, const std::string& words) {
  ASSERT_TRUE(app.tap(*page.commentButton()));
  auto* comments = app.frontmostAs<ReplyViewController>();
  ASSERT_NE(comments, nullptr);
  ASSERT_TRUE(app.tap(*comments->textView));
  ASSERT_TRUE(app.type(words));
  ASSERT_TRUE(app.pressReturn());
  ASSERT_TRUE(app.waitUntil([] { return LaunchedApp::showsText("评论成功"); })) << "the comment was not sent";
  ASSERT_TRUE(app.pressEscape());
  app.settle();
  ASSERT_EQ(app.frontmost(), &page);
}

// What the row shows after the user came back: the like and the comment he gave elsewhere, and
// the list's own like button then takes the like back on the server.
template <typename List>
void expectTheListShowsThem(LaunchedApp& app, List& list, const std::string& postId, bool liked,
                            const std::string& words) {
  const auto row = rowOf(list, postId);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(GameCommon::fieldText(*row, "isZan"), liked ? "1" : "0") << "the row shows the like as it was";
  EXPECT_EQ(GameCommon::fieldNumber(*row, "zanNum"), liked ? 1 : 0);
  if (!words.empty()) {
    EXPECT_EQ(GameCommon::fieldNumber(*row, "commentNum"), 1) << "the row does not count the comment";
    bool listed = false;
    for (const auto& comment : (*row)["commentList"])
      listed = listed || GameCommon::fieldText(comment, "comment") == words;
    EXPECT_TRUE(listed) << "the comment written elsewhere is not under the post";
  }
  if (!liked) return;
  auto* cell = cellOf(app, list, postId, menuButton);
  ASSERT_NE(cell, nullptr);
  ASSERT_TRUE(app.tap(*cell->openBtn));
  ASSERT_TRUE(app.tap(*cell->zanBtn));
  app.settle();
  EXPECT_FALSE(serverHasMyLike(app, postId)) << "the list's like button gave the like again instead of taking it back";
  EXPECT_EQ(GameCommon::fieldText(*rowOf(list, postId), "isZan"), "0");
}

struct Case {
  const char* name;
  // From the friend circle to the screen, what the user does there, and back to the circle.
  std::function<void(LaunchedApp&, CircleHeadViewController&, const std::string& postId)> goAndAct;
  bool likes;
  const char* words;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class CirclePostChangesLaunchedTest : public ::testing::TestWithParam<Case> {};

TEST_P(CirclePostChangesLaunchedTest, TheFriendCircleShowsWhatWasDoneToItsPostElsewhere) {
  const Case& c = GetParam();
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  const std::string postId = herNewPost(app);
  ASSERT_FALSE(postId.empty());
  auto* circle = openCircle(app);
  ASSERT_NE(circle, nullptr);
  ASSERT_NE(rowOf(*circle, postId), nullptr) << "her new post is not in the circle";

  c.goAndAct(app, *circle, postId);
  if (::testing::Test::HasFatalFailure()) return;
  ASSERT_EQ(app.frontmost(), circle);
  ASSERT_EQ(serverHasMyLike(app, postId), c.likes) << "the like did not reach the server";
  if (*c.words) ASSERT_TRUE(serverHasComment(app, postId, c.words)) << "the comment did not reach the server";
  expectTheListShowsThem(app, *circle, postId, c.likes, c.words);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, CirclePostChangesLaunchedTest,
    ::testing::Values(
        Case{"ThePostsPage",
             [](LaunchedApp& app, CircleHeadViewController& circle, const std::string& postId) {
               auto* page = openPostPage(app, circle, postId);
               ASSERT_NE(page, nullptr);
               ASSERT_TRUE(app.tap(*page->likeButton()));
               app.settle();
               ASSERT_TRUE(app.pressEscape());
               app.settle();
             },
             true, ""},
        Case{"TheCommentsScreen",
             [](LaunchedApp& app, CircleHeadViewController& circle, const std::string& postId) {
               auto* page = openPostPage(app, circle, postId);
               ASSERT_NE(page, nullptr);
               commentOnTheCommentsScreen(app, *page, "路线很清楚");
               ASSERT_TRUE(app.pressEscape());
               app.settle();
             },
             false, "路线很清楚"},
        Case{"ATopicPage",
             [](LaunchedApp& app, CircleHeadViewController& circle, const std::string& postId) {
               auto* topic = openTopicLatest(app, circle, postId);
               ASSERT_NE(topic, nullptr);
               likeAndCommentInList(app, *topic, postId, "收藏了");
               ASSERT_TRUE(app.pressEscape());
               app.settle();
             },
             true, "收藏了"}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// The other way round: a like given on the post's page opened from a topic page shows on the topic
// page when the user comes back, and its like button then takes the like back.
TEST(CirclePostChangesBeneathLaunchedTest, ALikeOnThePostsPageShowsOnTheTopicPageBeneath) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  const std::string postId = herNewPost(app);
  ASSERT_FALSE(postId.empty());
  auto* circle = openCircle(app);
  ASSERT_NE(circle, nullptr);
  auto* topic = openTopicLatest(app, *circle, postId);
  ASSERT_NE(topic, nullptr);
  ASSERT_NE(rowOf(*topic, postId), nullptr) << "her post is not on the topic's 最新 list";
  auto* page = openPostPage(app, *topic, postId);
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(app.tap(*page->likeButton()));
  app.settle();
  ASSERT_TRUE(app.pressEscape());
  app.settle();
  ASSERT_EQ(app.frontmost(), topic);
  ASSERT_TRUE(serverHasMyLike(app, postId));
  expectTheListShowsThem(app, *topic, postId, true, "");
}

// 晨风 is the demo world's moderator: the page of 夜雨's post, opened from its link card in the
// friend circle, offers him "删除", the server deletes the post, and the circle he comes back to
// no longer shows it.
TEST(CirclePostChangesBeneathLaunchedTest, TheModeratorDeletesAnotherUsersPostFromItsPage) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  const std::string postId = herNewPost(app);
  ASSERT_FALSE(postId.empty());
  auto* circle = openCircle(app);
  ASSERT_NE(circle, nullptr);
  auto* page = openPostPage(app, *circle, postId);
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(page->m_userid(), test::demoUserB().userId);
  ASSERT_TRUE(app.tap(*page->m_shareButton()));
  ASSERT_TRUE(app.tapText("删除")) << "the moderator is offered no deletion";
  ASSERT_TRUE(app.tapText("确定"));
  app.settle();
  EXPECT_FALSE(app.other().call("187", base::Json{{"messageId", postId}}).ok) << "the server kept the post";
  EXPECT_EQ(app.frontmost(), circle) << "the post's page stayed: " << ::testing::PrintToString(LaunchedApp::visibleTexts());
  EXPECT_EQ(rowOf(*circle, postId), nullptr) << "the circle still shows the deleted post";
}

}  // namespace

}  // namespace circle_post_changes_launched_test
