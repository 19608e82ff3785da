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
#include "feed/PersonCircleViewController.h"
#include "feed/ReplyViewController.h"
#include "feed/TopicInfoListController.h"
#include "feed/ZVCircleReplyViewController.h"
#include "feed/base/AlbumOperationView.h"
#include "feed/cells/CircleHeadCell.h"
#include "feed/cells/ReplyCell.h"
#include "feed/cells/WBRetweetView.h"
#include "feed/cells/WBStatusView.h"
#include "feed/cells/ZVCircleofFriendsTableViewCell.h"
#include "feed/comments/CommentBottomView.h"
#include "feed/records/WBComment.h"
#include "feed/records/WBStatus.h"
#include "feed/records/ReplyStatus.h"
#include "feed/records/ZVCircleReplyLayout.h"
#include "feed/records/ZVCircleofFriendsLayout.h"
#include "base/Text.h"
#include "ui/Label.h"
#include "ui/RichTextLayout.h"
#include "profile/page/MyStateTableCell.h"
#include "profile/page/NewUserInfoController.h"
#include "ui/RichTextLabel.h"
#include "support/app/LaunchedApp.h"
#include "support/app/OtherUser.h"
#include "support/ViewsOfKind.h"
#include "ui/Button.h"
#include "ui/GrowingTextView.h"
#include "ui/TableView.h"

namespace circle_post_changes_launched_test {

namespace {

using test::LaunchedApp;

using test::collect;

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

// Her new post with eight comments of her own: her circle offers the page of all of them. Empty
// when the post or a comment was not taken.
std::string herNewPostWithEightComments(LaunchedApp& app) {
  const std::string postId = herNewPost(app);
  if (postId.empty()) return "";
  for (int i = 0; i < 8; ++i) {
    const auto commented = app.other().call("186", base::Json{{"messageId", postId}, {"comment", "补充" + std::to_string(i)}});
    EXPECT_TRUE(commented.ok) << commented.error.dump();
    if (!commented.ok) return "";
  }
  return postId;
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
  if (*c.words) {
    ASSERT_TRUE(serverHasComment(app, postId, c.words)) << "the comment did not reach the server";
  }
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

// 夜雨's circle, from her head picture on the post in the friend circle and "动态" on her page.
PersonCircleViewController* openHerCircle(LaunchedApp& app, CircleHeadViewController& circle, const std::string& postId) {
  auto* cell = cellOf(app, circle, postId, [](CircleHeadCell& c) -> ui::View& { return *c.headImgBtn; });
  if (cell == nullptr || !app.tap(*cell->headImgBtn)) return nullptr;
  auto* page = app.frontmostAs<NewUserInfoController>();
  if (page == nullptr) return nullptr;
  std::vector<MyStateTableCell*> rows;
  collect(*page->view(), rows);
  if (rows.empty() || !app.tap(*rows.front())) return nullptr;
  app.settle();
  return app.frontmostAs<PersonCircleViewController>();
}

// The layout her circle shows for the post, and its row scrolled into sight with the part wanted.
std::shared_ptr<ZVCircleofFriendsLayout> layoutOf(PersonCircleViewController& list, const std::string& postId) {
  for (const auto& layout : list.layouts())
    if (layout && layout->status->uid == postId) return layout;
  return nullptr;
}
ZVCircleofFriendsTableViewCell* herRowOf(LaunchedApp& app, PersonCircleViewController& list, const std::string& postId,
                                         const std::function<ui::View&(WBStatusView&)>& part) {
  for (int turn = 0; turn < 12; ++turn) {
    std::vector<ZVCircleofFriendsTableViewCell*> rows;
    collect(*list.tableView(), rows);
    for (auto* row : rows) {
      const auto tag = static_cast<size_t>(row->tag());
      if (tag < list.layouts().size() && list.layouts()[tag]->status->uid == postId &&
          LaunchedApp::isVisible(part(*row->statusView())))
        return row;
    }
    app.wheel(ui::Point{160, 400}, 0, 150);
  }
  return nullptr;
}

// A like given on the post's page opened from her circle shows in her circle on return, and its
// pop-up then takes the like back; the friend circle beneath follows both.
TEST(CirclePostChangesBeneathLaunchedTest, ALikeOnThePostsPageShowsInHerCircleBeneath) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  const std::string postId = herNewPost(app);
  ASSERT_FALSE(postId.empty());
  auto* circle = openCircle(app);
  ASSERT_NE(circle, nullptr);
  auto* list = openHerCircle(app, *circle, postId);
  ASSERT_NE(list, nullptr);
  auto* row = herRowOf(app, *list, postId, [](WBStatusView& v) -> ui::View& { return *v.retweetView; });
  ASSERT_NE(row, nullptr) << "the post shows no link card in her circle";
  ASSERT_TRUE(app.tap(*row->statusView()->retweetView));
  auto* page = app.frontmostAs<OnceDynamicViewController>();
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(app.waitUntil([page] { return !page->m_userid().empty(); }));
  ASSERT_TRUE(app.tap(*page->likeButton()));
  app.settle();
  ASSERT_TRUE(serverHasMyLike(app, postId));
  ASSERT_TRUE(app.pressEscape());
  app.settle();
  ASSERT_EQ(app.frontmost(), list);
  ASSERT_NE(layoutOf(*list, postId), nullptr);
  EXPECT_TRUE(layoutOf(*list, postId)->status->isZan) << "her circle shows the post unliked";
  EXPECT_EQ(layoutOf(*list, postId)->status->zanNum, 1);

  row = herRowOf(app, *list, postId, [](WBStatusView& v) -> ui::View& { return *v.menuButton; });
  ASSERT_NE(row, nullptr);
  ASSERT_TRUE(app.tap(*row->statusView()->menuButton));
  ASSERT_TRUE(app.tap(*list->operationView()->likeButton));
  app.settle();
  EXPECT_FALSE(serverHasMyLike(app, postId)) << "her circle's like gave the like again instead of taking it back";
  ASSERT_TRUE(app.pressEscape());
  ASSERT_TRUE(app.pressEscape());
  app.settle();
  ASSERT_EQ(app.frontmost(), circle);
  EXPECT_EQ(GameCommon::fieldText(*rowOf(*circle, postId), "isZan"), "0");
}

// A comment written on the comments page opened from her circle shows under the post in her
// circle and in the friend circle when the user comes back.
TEST(CirclePostChangesBeneathLaunchedTest, ACommentOnHerCirclesCommentsPageShowsInBothCircles) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  const std::string postId = herNewPostWithEightComments(app);
  ASSERT_FALSE(postId.empty());
  auto* circle = openCircle(app);
  ASSERT_NE(circle, nullptr);
  auto* list = openHerCircle(app, *circle, postId);
  ASSERT_NE(list, nullptr);
  auto* row = herRowOf(app, *list, postId, [](WBStatusView& v) -> ui::View& { return *v.moreCommentLabel; });
  ASSERT_NE(row, nullptr) << "no line offering all the comments";
  ASSERT_TRUE(app.tap(*row->statusView()->moreCommentLabel));
  auto* page = app.frontmostAs<ZVCircleReplyViewController>();
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(app.waitUntil([page] { return page->layouts().size() == 8; }));
  constexpr const char* kWords = "第九条";
  ASSERT_TRUE(app.tap(*page->bottomView()->textView()->internalTextView()));
  ASSERT_TRUE(app.type(kWords));
  ASSERT_TRUE(app.pressReturn());
  app.settle();
  ASSERT_TRUE(serverHasComment(app, postId, kWords));

  ASSERT_TRUE(app.pressEscape());
  app.settle();
  ASSERT_EQ(app.frontmost(), list);
  const auto layout = layoutOf(*list, postId);
  ASSERT_NE(layout, nullptr);
  EXPECT_EQ(layout->status->commentNum, 9u) << "her circle does not count the comment";
  bool listed = false;
  for (const auto& comment : layout->status->commentList) listed = listed || (comment && comment->comment == kWords);
  EXPECT_TRUE(listed) << "her circle does not show the comment";
  ASSERT_TRUE(app.pressEscape());
  ASSERT_TRUE(app.pressEscape());
  app.settle();
  ASSERT_EQ(app.frontmost(), circle);
  EXPECT_EQ(GameCommon::fieldNumber(*rowOf(*circle, postId), "commentNum"), 9) << "the friend circle does not count it";
}

// One comment, one time: her comment written a moment ago reads "刚刚" on the comments page opened
// from her circle and on the comments screen opened from the post's page.
TEST(CirclePostChangesBeneathLaunchedTest, ACommentReadsOneTimeOnBothCommentsPages) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  const std::string postId = herNewPostWithEightComments(app);
  ASSERT_FALSE(postId.empty());
  auto* circle = openCircle(app);
  ASSERT_NE(circle, nullptr);

  auto* page = openPostPage(app, *circle, postId);
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(app.tap(*page->commentButton()));
  auto* comments = app.frontmostAs<ReplyViewController>();
  ASSERT_NE(comments, nullptr);
  const auto screenTime = [&]() -> std::string {
    std::vector<ReplyCell*> rows;
    collect(*comments->view(), rows);
    for (auto* row : rows)
      if (LaunchedApp::isVisible(*row) && row->commentLabel->text() == "补充0") return row->timeLabel->text();
    return "";
  };
  ASSERT_TRUE(app.waitUntil([&] { return !screenTime().empty(); })) << "the comments screen does not show her comment";
  const std::string onTheScreen = screenTime();
  ASSERT_TRUE(app.pressEscape());
  ASSERT_TRUE(app.pressEscape());
  app.settle();
  ASSERT_EQ(app.frontmost(), circle);

  auto* list = openHerCircle(app, *circle, postId);
  ASSERT_NE(list, nullptr);
  auto* row = herRowOf(app, *list, postId, [](WBStatusView& v) -> ui::View& { return *v.moreCommentLabel; });
  ASSERT_NE(row, nullptr) << "no line offering all the comments";
  ASSERT_TRUE(app.tap(*row->statusView()->moreCommentLabel));
  auto* all = app.frontmostAs<ZVCircleReplyViewController>();
  ASSERT_NE(all, nullptr);
  // The time each row of the page draws: its layout's.
  const auto pageTime = [&]() -> std::string {
    for (const auto& layout : all->layouts())
      if (layout && layout->status && layout->status->comment == "补充0" && layout->timeTextLayout)
        return base::trimWhitespace(layout->timeTextLayout->text().string());
    return "";
  };
  ASSERT_TRUE(app.waitUntil([&] { return all->layouts().size() == 8; }));
  ASSERT_TRUE(app.waitUntil([&] { return !pageTime().empty(); })) << "her circle's comments page does not show it";
  EXPECT_EQ(pageTime(), "刚刚") << "on her circle's comments page";
  EXPECT_EQ(onTheScreen, "刚刚") << "on the post's comments screen";
}

}  // namespace

}  // namespace circle_post_changes_launched_test
