// The comments page of 晨风's own post in the program launched on the stand-ins: he starts an
// answer to 夜雨's comment there, and the comment goes (he deletes it from its menu, or she deletes
// it and he pulls the page down); the bar no longer offers to answer it, and what he sends goes
// out as a comment on the post.

#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/GameCommon.h"
#include "feed/AboutMeView.h"
#include "feed/CircleHeadViewController.h"
#include "feed/CircleWithMeViewController.h"
#include "feed/OnceDynamicViewController.h"
#include "feed/ReplyViewController.h"
#include "feed/cells/CircleMeCell.h"
#include "feed/cells/ReplyCell.h"
#include "feed/circle/FriendCircleTopView.h"
#include "serving/ServingStore.h"
#include "serving/StandInServers.h"
#include "support/app/LaunchedApp.h"
#include "support/app/OtherUser.h"
#include "support/ViewsOfKind.h"
#include "ui/Button.h"
#include "ui/GrowingTextView.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableView.h"
#include "ui/Window.h"

namespace reply_page_launched_test {

namespace {

using base::Json;
using test::LaunchedApp;

using test::collect;

// The row of the comments page showing this text, on screen.
ReplyCell* visibleRowWith(ui::Window& window, const std::string& words) {
  std::vector<ReplyCell*> rows;
  collect(window, rows);
  for (auto* row : rows)
    if (LaunchedApp::isVisible(*row) && row->commentLabel->text() == words) return row;
  return nullptr;
}

constexpr const char* kHers = "这条马上要删";

struct CommentGoes {
  const char* name;
  // Takes her comment away while his answer to it is begun on the page.
  void (*take)(LaunchedApp& app, ReplyViewController& page, const std::string& commentId);
};

// He long-presses her comment and chooses "删除" (the post is his).
void heDeletesIt(LaunchedApp& app, ReplyViewController&, const std::string&) {
  ReplyCell* row = visibleRowWith(app.window(), kHers);
  ASSERT_NE(row, nullptr);
  const ui::Rect label = row->commentLabel->convertRectToView(row->commentLabel->bounds(), nullptr);
  app.longPress(ui::Point{label.midX(), label.midY()});
  ASSERT_TRUE(app.tapText("删除")) << ::testing::PrintToString(LaunchedApp::visibleTexts());
}

// She deletes it on her side; he pulls the page down to load it again.
void sheDeletesItAndHePulls(LaunchedApp& app, ReplyViewController& page, const std::string& commentId) {
  ASSERT_TRUE(app.other().call("195", Json{{"commentId", commentId}}).ok);
  const ui::Rect list = page.m_replyTabel()->convertRectToView(page.m_replyTabel()->bounds(), nullptr);
  app.drag(ui::Point{list.midX(), list.minY() + 20}, ui::Point{list.midX(), list.minY() + 220}, 12, 0.5);
  app.settle();
}

void PrintTo(const CommentGoes& c, std::ostream* os) { *os << c.name; }

// 晨风's demo post of reaching diamond, as the stand-ins hold it.
std::string hisDiamondPost(LaunchedApp& app) {
  std::string post;
  app.servers().store().read([&](serving::ServingStore::Work& work) {
    post = work.text("SELECT id FROM feed_posts WHERE userid = ? AND body LIKE ?",
                     {test::demoUserA().userId, "%今天终于上钻石了%"});
  });
  return post;
}

class ReplyPageLaunchedTest : public ::testing::TestWithParam<CommentGoes> {};

}  // namespace

TEST_P(ReplyPageLaunchedTest, AnAnswerToACommentThatWentIsSentAsAComment) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  const std::string post = hisDiamondPost(app);
  ASSERT_FALSE(post.empty());
  const auto hers = app.other().call("186", Json{{"messageId", post}, {"comment", kHers}});
  ASSERT_TRUE(hers.ok);

  // His post's page, through the notice of her comment in his about-me list.
  ASSERT_TRUE(app.selectTab(4));
  ASSERT_TRUE(app.tapText("朋友圈"));
  auto* circle = app.frontmostAs<CircleHeadViewController>();
  ASSERT_NE(circle, nullptr);
  auto& bar = *circle->friendCircleTopView()->aboutMeView;
  ASSERT_TRUE(app.waitUntil([&] { return LaunchedApp::isVisible(*bar.abobtMeImageView); }));
  ASSERT_TRUE(app.tap(*bar.abobtMeImageView));
  ASSERT_NE(app.frontmostAs<CircleWithMeViewController>(), nullptr);
  ASSERT_TRUE(app.waitUntil([&] { return LaunchedApp::visibleViewWithText(kHers) != nullptr; }));
  ASSERT_TRUE(app.tapText(kHers));
  auto* page = app.frontmostAs<OnceDynamicViewController>();
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(app.waitUntil([page] { return !page->m_userid().empty(); }));
  ASSERT_TRUE(app.tap(*page->commentButton()));
  auto* comments = app.frontmostAs<ReplyViewController>();
  ASSERT_NE(comments, nullptr);

  ReplyCell* row = nullptr;
  ASSERT_TRUE(app.waitUntil([&] { return (row = visibleRowWith(app.window(), kHers)) != nullptr; }));
  ASSERT_TRUE(app.tap(*row->commentLabel));
  ASSERT_EQ(comments->textView->placeholder(), "回复 " + test::demoUserB().name + "：");

  GetParam().take(app, *comments, GameCommon::fieldText(hers.entity, "id"));
  if (::testing::Test::HasFatalFailure()) return;
  ASSERT_TRUE(app.waitUntil([&] { return visibleRowWith(app.window(), kHers) == nullptr; }));
  EXPECT_EQ(comments->textView->placeholder(), "") << "the bar still answers the comment that went";

  constexpr const char* kMine = "谢谢大家";
  ASSERT_TRUE(app.tap(*comments->textView));
  ASSERT_TRUE(app.type(kMine));
  ASSERT_TRUE(app.pressReturn());
  app.settle();
  const auto list = app.other().call("328", Json{{"messageId", post}, {"maxSize", "20"}});
  ASSERT_TRUE(list.ok);
  bool sent = false;
  for (const auto& comment : list.entity) {
    if (GameCommon::fieldText(comment, "comment") != kMine) continue;
    sent = true;
    EXPECT_FALSE(comment.contains("destUser")) << "sent as an answer to the comment that went: " << comment.dump();
  }
  EXPECT_TRUE(sent) << list.entity.dump();
}

INSTANTIATE_TEST_SUITE_P(HowItWent, ReplyPageLaunchedTest,
                         ::testing::Values(CommentGoes{"HeDeletesIt", heDeletesIt},
                                           CommentGoes{"SheDeletesItAndHePulls", sheDeletesItAndHePulls}),
                         [](const ::testing::TestParamInfo<CommentGoes>& info) { return std::string(info.param.name); });

// Her comment a moment ago on his post reads as its comments read everywhere: "刚刚" on its row in
// his about-me list and on the comments screen of the post opened from there.
TEST(ReplyPageTimesLaunchedTest, HerNewCommentReadsJustNowInTheAboutMeListAndOnTheCommentsScreen) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  const std::string post = hisDiamondPost(app);
  ASSERT_FALSE(post.empty());
  constexpr const char* kWords = "恭喜上钻";
  ASSERT_TRUE(app.other().call("186", Json{{"messageId", post}, {"comment", kWords}}).ok);

  ASSERT_TRUE(app.selectTab(4));
  ASSERT_TRUE(app.tapText("朋友圈"));
  auto* circle = app.frontmostAs<CircleHeadViewController>();
  ASSERT_NE(circle, nullptr);
  auto& bar = *circle->friendCircleTopView()->aboutMeView;
  ASSERT_TRUE(app.waitUntil([&] { return LaunchedApp::isVisible(*bar.abobtMeImageView); }));
  ASSERT_TRUE(app.tap(*bar.abobtMeImageView));
  auto* notices = app.frontmostAs<CircleWithMeViewController>();
  ASSERT_NE(notices, nullptr);
  CircleMeCell* notice = nullptr;
  ASSERT_TRUE(app.waitUntil([&] {
    std::vector<CircleMeCell*> rows;
    collect(*notices->view(), rows);
    for (auto* row : rows)
      if (LaunchedApp::isVisible(*row) && row->commentStr == kWords) notice = row;
    return notice != nullptr;
  })) << "no notice of her comment";
  EXPECT_EQ(notice->timeLabel->text(), "刚刚") << "in the about-me list";

  ASSERT_TRUE(app.tapText(kWords));
  auto* page = app.frontmostAs<OnceDynamicViewController>();
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(app.waitUntil([page] { return !page->m_userid().empty(); }));
  ASSERT_TRUE(app.tap(*page->commentButton()));
  ASSERT_NE(app.frontmostAs<ReplyViewController>(), nullptr);
  ReplyCell* row = nullptr;
  ASSERT_TRUE(app.waitUntil([&] { return (row = visibleRowWith(app.window(), kWords)) != nullptr; }));
  EXPECT_EQ(row->timeLabel->text(), "刚刚") << "on the comments screen";
}

}  // namespace reply_page_launched_test
