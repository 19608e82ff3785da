// The about-me notices in the program launched on the stand-ins as 晨风: 夜雨 likes and comments
// on his post, his circle's bar leads to the list, whose rows show her, what she did and open the
// post and her page.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/GameCommon.h"
#include "app/screen/BaseViewController.h"
#include "feed/AboutMeView.h"
#include "feed/CircleHeadViewController.h"
#include "feed/CircleWithMeViewController.h"
#include "feed/OnceDynamicViewController.h"
#include "feed/cells/CircleMeCell.h"
#include "feed/circle/FriendCircleTopView.h"
#include "serving/ServingStore.h"
#include "serving/StandInServers.h"
#include "store/DataStoreManager.h"
#include "support/app/LaunchedApp.h"
#include "support/app/OtherUser.h"
#include "support/ViewsOfKind.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableView.h"
#include "ui/Window.h"
#include "ui/Image.h"

namespace about_me_launched_test {

namespace {

using base::Json;
using test::LaunchedApp;

using test::collect;

// Reads the post's id straight from the server's store by author and a piece of its text, so the
// tests need no fixed ids. Callers check for an empty result before they use it.
std::string postOf(LaunchedApp& app, const std::string& author, const std::string& text) {
  std::string id;
  app.servers().store().read([&](serving::ServingStore::Work& work) {
    id = work.text("SELECT id FROM feed_posts WHERE userid = ? AND body LIKE ?", {author, "%" + text + "%"});
  });
  return id;
}

}  // namespace

TEST(AboutMeLaunchedTest, TheOthersLikeAndCommentAreRowsThatOpenThePostAndHerPage) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  const std::string post = postOf(app, test::demoUserA().userId, "今天终于上钻石了");
  ASSERT_FALSE(post.empty());
  // The like toggles: where she liked the post already, the first call takes her like back.
  auto liked = app.other().call("185", Json{{"messageId", post}});
  ASSERT_TRUE(liked.ok);
  if (GameCommon::fieldText(liked.entity, "isZan") == "0") liked = app.other().call("185", Json{{"messageId", post}});
  ASSERT_EQ(GameCommon::fieldText(liked.entity, "isZan"), "1");
  ASSERT_TRUE(app.other().call("186", Json{{"messageId", post}, {"comment", "恭喜上钻"}}).ok);

  ASSERT_TRUE(app.selectTab(4));
  ASSERT_TRUE(app.tapText("朋友圈"));
  auto* circle = app.frontmostAs<CircleHeadViewController>();
  ASSERT_NE(circle, nullptr);
  auto& bar = *circle->friendCircleTopView()->aboutMeView;
  ASSERT_TRUE(LaunchedApp::isVisible(*bar.abobtMeImageView));
  // The label is compared with the stored count, not with 2, because notices from before this test
  // may be unread as well.
  const auto unread = DataStoreManager::querymessageWithUserid(GameCommon::myUserId());
  ASSERT_TRUE(unread && unread->mineCount > 0);
  EXPECT_EQ(bar.aboutMeLabel->text(), std::to_string(unread->mineCount) + "条新消息");
  // The arrow at the bar's right end, which tells that the bar leads somewhere, has its picture.
  ui::ImageView* arrow = nullptr;
  // The arrow has no member of its own to reach it by, so it is found as the image view in the bar
  // that is not the head picture.
  for (const auto& sub : bar.abobtMeImageView->subviews())
    if (auto* picture = dynamic_cast<ui::ImageView*>(sub.get()); picture && picture != bar.aboutMeHeadImgView.get())
      arrow = picture;
  ASSERT_NE(arrow, nullptr);
  EXPECT_TRUE(LaunchedApp::isVisible(*arrow));
  EXPECT_TRUE(arrow->image() && !arrow->image()->isEmpty()) << "the bar's arrow shows no picture";
  ASSERT_TRUE(app.tap(*bar.abobtMeImageView));
  auto* notices = app.frontmostAs<CircleWithMeViewController>();
  ASSERT_NE(notices, nullptr);
  // The rows arrive from the server after the screen is shown. At least two are awaited, as older
  // notices may be listed too.
  ASSERT_TRUE(app.waitUntil([&] { return notices->dataArray().size() >= 2; }));
  const auto counters = DataStoreManager::querymessageWithUserid(GameCommon::myUserId());
  // Opening the list marks the notices as read. Both a missing counter record and a count of zero
  // mean that nothing is unread.
  EXPECT_TRUE(!counters || counters->mineCount == 0);
  EXPECT_TRUE(LaunchedApp::showsText("与我相关"));
  EXPECT_TRUE(LaunchedApp::showsText("夜雨"));
  EXPECT_TRUE(LaunchedApp::showsText("恭喜上钻")) << ::testing::PrintToString(LaunchedApp::visibleTexts());

  std::vector<CircleMeCell*> rows;
  collect(app.window(), rows);
  CircleMeCell* like = nullptr;
  CircleMeCell* comment = nullptr;
  // Hidden cells are skipped, since the window's view tree can hold cells that are not on screen.
  // The like is recognised by its visible xinImage, the comment by its words.
  for (auto* row : rows) {
    if (!LaunchedApp::isVisible(*row)) continue;
    if (LaunchedApp::isVisible(*row->xinImage)) like = row;
    if (row->titleLabel->text().find("恭喜上钻") != std::string::npos) comment = row;
  }
  ASSERT_NE(like, nullptr);
  ASSERT_NE(comment, nullptr);
  EXPECT_EQ(like->nickNameLabel->text(), "夜雨");
  EXPECT_FALSE(like->timeLabel->text().empty());

  // A tap on the row's name opens the post; her page opens from the head picture, tapped at the
  // end of this test.
  ASSERT_TRUE(app.tap(*comment->nickNameLabel));
  auto* detail = app.frontmostAs<OnceDynamicViewController>();
  ASSERT_NE(detail, nullptr);
  EXPECT_EQ(detail->messageid(), post);
  // The screen is up before its post has loaded, so the text is awaited. find() == 0 demands that
  // the post begins with these words.
  EXPECT_TRUE(app.waitUntil([&] { return GameCommon::fieldText(detail->dataDic(), "msg").find("今天终于上钻石了") == 0; }))
      << detail->dataDic().dump();
  ASSERT_TRUE(app.pressEscape());
  ASSERT_EQ(app.frontmost(), notices);

  // A swipe on the like's row offers "删除", which deletes the notice on the server and takes the row.
  const size_t before = notices->dataArray().size();
  // Converted to window coordinates, which the drag works in. The swipe runs leftwards at
  // mid-height, from 20 points inside the right edge to 40 inside the left; a row from 0 to 320 is
  // dragged from 300 to 40.
  const ui::Rect swiped = like->convertRectToView(like->bounds(), nullptr);
  app.drag(ui::Point{swiped.maxX() - 20, swiped.midY()}, ui::Point{swiped.minX() + 40, swiped.midY()});
  app.settle();
  ASSERT_TRUE(app.tapText("删除")) << ::testing::PrintToString(LaunchedApp::visibleTexts());
  ASSERT_TRUE(app.waitUntil([&] { return notices->dataArray().size() == before - 1; }));
  // "4" is the type of a like. The check covers the whole list, so it also relies on no other like
  // being there.
  for (const auto& left : notices->dataArray()) EXPECT_NE(GameCommon::fieldText(left, "type"), "4");
  std::string kept;
  app.servers().store().read([&](serving::ServingStore::Work& work) {
    // Asks the server's store as well, because a row gone from the screen alone could return with
    // the next refresh. The count is read as text, hence "0".
    kept = work.text("SELECT COUNT(*) FROM feed_notices WHERE owner = ? AND type = '4' AND postId = ?",
                     {test::demoUserA().userId, post});
  });
  EXPECT_EQ(kept, "0");

  ASSERT_TRUE(app.tap(*comment->headImgBtn));
  EXPECT_NE(app.frontmost(), notices);
  auto* page = dynamic_cast<BaseViewController*>(app.frontmost());
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->className(), "NewUserInfoController");
}

}  // namespace about_me_launched_test

namespace about_me_launched_test {

// 夜雨 comments on his post while 晨风 reads his about-me list above his circle, and the program
// learns of it when its window comes back: back on the circle, the bar shows it.
TEST(AboutMeLaunchedTest, ANoticeThatCameWhileTheCircleWasCoveredShowsOnItsBarOnReturn) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  const std::string post = postOf(app, test::demoUserA().userId, "今天终于上钻石了");
  ASSERT_FALSE(post.empty());
  ASSERT_TRUE(app.selectTab(4));
  ASSERT_TRUE(app.tapText("朋友圈"));
  auto* circle = app.frontmostAs<CircleHeadViewController>();
  ASSERT_NE(circle, nullptr);
  auto& bar = *circle->friendCircleTopView()->aboutMeView;
  // This test has made no notice yet, so the bar can be here just for notices that were unread at
  // launch.
  ASSERT_TRUE(app.waitUntil([&] { return LaunchedApp::isVisible(*bar.abobtMeImageView); }));
  ASSERT_TRUE(app.tap(*bar.abobtMeImageView));
  ASSERT_NE(app.frontmostAs<CircleWithMeViewController>(), nullptr);
  // The count must be back at zero before she comments; otherwise the count of exactly 1 awaited
  // below could not be put down to her new comment.
  ASSERT_TRUE(app.waitUntil([] {
    const auto counters = DataStoreManager::querymessageWithUserid(GameCommon::myUserId());
    return !counters || counters->mineCount == 0;
  }));

  ASSERT_TRUE(app.other().call("186", Json{{"messageId", post}, {"comment", "又上分了"}}).ok);
  // Leaving and re-entering the foreground makes the program learn of the comment while the list
  // still covers the circle. The circle's bar therefore has to catch up when it is uncovered.
  app.enterBackground();
  app.enterForeground();
  ASSERT_TRUE(app.waitUntil([] {
    const auto counters = DataStoreManager::querymessageWithUserid(GameCommon::myUserId());
    return counters && counters->mineCount == 1;
  })) << "the program never learnt of her comment";

  ASSERT_TRUE(app.pressEscape());
  app.settle();
  // It must be the same circle as before, not a new one: bar refers into its views, and a rebuilt
  // screen would not test the refresh on return.
  ASSERT_EQ(app.frontmost(), circle);
  EXPECT_TRUE(LaunchedApp::isVisible(*bar.abobtMeImageView)) << "the circle's bar does not show the new notice";
  EXPECT_EQ(bar.aboutMeLabel->text(), "1条新消息");
}

}  // namespace about_me_launched_test
