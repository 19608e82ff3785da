// The board of the second tab in the launched program on the stand-ins, as a demo user goes
// about it: a photo of the wall opens its post with the photo, the text, the poster and the count
// the card shows, and a like given there is the card's like.

#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "boards/MMoGirlChannelContentController.h"
#include "boards/MMoGirlView.h"
#include "boards/ZVMoGirlView.h"
#include "boards/MMogirlViewController.h"
#include "boards/WaterFCell.h"
#include "feed/OnceDynamicViewController.h"
#include "feed/ReplyViewController.h"
#include "serving/BoardRequests.h"
#include "serving/ServingStore.h"
#include "serving/StandInServers.h"
#include "support/app/LaunchedApp.h"
#include "support/app/OtherUser.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/CollectionView.h"
#include "ui/GrowingTextView.h"
#include "ui/TableView.h"
#include "ui/TextView.h"
#include "ui/ImageView.h"
#include "ui/LoadMoreFooterView.h"
#include "ui/Label.h"
#include "ui/ScriptedWebView.h"

namespace mogirl_board_launched_test {

namespace {

using base::Json;
using test::LaunchedApp;

// The wall of the board tab, once its first page is in.
MMoGirlView* boardWall(LaunchedApp& app) {
  if (!app.selectTab(1)) return nullptr;
  auto* board = app.frontmostAs<MMogirlViewController>();
  if (!board) return nullptr;
  MMoGirlView* wall = board->mmoGirlView().get();
  if (!app.waitUntil([wall] { return !wall->isLoading() && !wall->m_array().empty(); })) return nullptr;
  return wall;
}

std::shared_ptr<WaterFCell> card(MMoGirlView& wall, int64_t index) {
  return std::dynamic_pointer_cast<WaterFCell>(wall.cView()->cellForItem(ui::IndexPath::forItem(index, 0)));
}

// 晨风 taps the first photo of his game's board: its post shows the poster with her title, the
// photo and its text, and the likes the card counts; his like and his comment there count on the card.
TEST(MoGirlBoardLaunchedTest, APhotoOpensItsPostAndItsLikeIsTheCardsLike) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  MMoGirlView* wall = boardWall(app);
  ASSERT_NE(wall, nullptr) << "the board shows no photo";
  const Json item = wall->m_array()[0];
  auto first = card(*wall, 0);
  ASSERT_NE(first, nullptr);
  const std::string likes = first->zanLB->text();
  const std::string nickname = item["user"]["nickname"].get<std::string>();
  ASSERT_FALSE(nickname.empty());

  ASSERT_TRUE(app.tap(*first->imageView));
  auto* post = app.frontmostAs<OnceDynamicViewController>();
  ASSERT_NE(post, nullptr) << "the photo opened no post";
  app.settle();
  EXPECT_FALSE(LaunchedApp::showsText("该动态已被删除"));
  EXPECT_EQ(post->nickLabel()->text(), nickname);
  // Under her name, the title 夜雨 shows everywhere, as on the page of any of her posts.
  if (nickname == "夜雨") {
    EXPECT_EQ(post->titleLabel()->text(), "夜之猎手");
  } else {
    ADD_FAILURE() << "the board's first photo is " << nickname << "'s";
  }
  EXPECT_EQ(post->textLable()->text(), likes);
  EXPECT_EQ(post->m_userid(), item["user"]["userid"].get<std::string>());
  app.wait(1);  // the page's load
  const std::string& page = dynamic_cast<ui::ScriptedWebView&>(*post->mWebView()).html();
  EXPECT_NE(page.find(item["msg"].get<std::string>()), std::string::npos) << page;
  EXPECT_NE(page.find(item["img"].get<std::string>()), std::string::npos) << "no photo: " << page;

  // A like given in the post is the photo's like.
  const bool likedBefore = item["isZan"] == "1";
  ASSERT_TRUE(app.tap(*post->likeButton()));
  app.settle();
  const int64_t expected = std::stoll(likes) + (likedBefore ? -1 : 1);
  EXPECT_EQ(post->textLable()->text(), std::to_string(expected));

  // A comment on it is the photo's comment: it shows in the comments and counts on the card.
  const std::string comments = post->commentLabel()->text();
  ASSERT_TRUE(app.tap(*post->commentButton()));
  auto* reply = app.frontmostAs<ReplyViewController>();
  ASSERT_NE(reply, nullptr);
  app.settle();
  ASSERT_TRUE(app.tap(*reply->textView->internalTextView()));
  ASSERT_TRUE(app.type("好看"));
  ASSERT_TRUE(app.pressReturn());
  app.settle();
  EXPECT_FALSE(LaunchedApp::showsText("动态不存在"));
  ASSERT_EQ(reply->numberOfRows(*reply->m_replyTabel(), 0), 1);
  ASSERT_TRUE(app.pressEscape());
  ASSERT_EQ(app.frontmostAs<OnceDynamicViewController>(), post);

  ASSERT_TRUE(app.pressEscape());
  ASSERT_NE(app.frontmostAs<MMogirlViewController>(), nullptr);
  // The board shows what the server counts once it loads again (a pull, or a change of
  // character): ask it as the pull does.
  wall->getInfoFromNetWithCount(0, true, 4);
  ASSERT_TRUE(app.waitUntil([wall] { return !wall->isLoading(); }));
  EXPECT_EQ(wall->m_array()[0]["zanNum"], std::to_string(expected));
  EXPECT_EQ(wall->m_array()[0]["isZan"], likedBefore ? "0" : "1");
  EXPECT_EQ(wall->m_array()[0]["commentNum"], std::to_string(std::stoll(comments) + 1));
}

// 晨风 likes and comments on a photo's post and goes back to the board: its card counts his like
// and his comment at once, as the post page did, without a pull, and its heart is his like.
TEST(MoGirlBoardLaunchedTest, ALikeAndACommentOnAPhotosPostCountOnItsCardOnReturn) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  MMoGirlView* wall = boardWall(app);
  ASSERT_NE(wall, nullptr) << "the board shows no photo";
  auto first = card(*wall, 0);
  ASSERT_NE(first, nullptr);
  const bool likedBefore = wall->m_array()[0]["isZan"] == "1";
  const int64_t likes = std::stoll(first->zanLB->text());
  const int64_t comments = std::stoll(first->commentLB->text());

  ASSERT_TRUE(app.tap(*first->imageView));
  auto* post = app.frontmostAs<OnceDynamicViewController>();
  ASSERT_NE(post, nullptr) << "the photo opened no post";
  app.settle();
  ASSERT_TRUE(app.tap(*post->likeButton()));
  const std::string liked = std::to_string(likes + (likedBefore ? -1 : 1));
  ASSERT_TRUE(app.waitUntil([&] { return post->textLable()->text() == liked; }));
  ASSERT_TRUE(app.tap(*post->commentButton()));
  auto* reply = app.frontmostAs<ReplyViewController>();
  ASSERT_NE(reply, nullptr);
  app.settle();
  ASSERT_TRUE(app.tap(*reply->textView->internalTextView()));
  ASSERT_TRUE(app.type("好看"));
  ASSERT_TRUE(app.pressReturn());
  ASSERT_TRUE(app.waitUntil([&] { return reply->numberOfRows(*reply->m_replyTabel(), 0) == 1; }));
  ASSERT_TRUE(app.pressEscape());
  ASSERT_TRUE(app.pressEscape());
  ASSERT_NE(app.frontmostAs<MMogirlViewController>(), nullptr);

  first = card(*wall, 0);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->zanLB->text(), liked) << "the card keeps the likes it had";
  EXPECT_EQ(first->commentLB->text(), std::to_string(comments + 1)) << "the card keeps the comments it had";
  EXPECT_EQ(wall->m_array()[0]["isZan"], std::string(likedBefore ? "0" : "1"));
}

// 夜雨 has put 晨风 on her black list, which tells her that he can no longer comment on what she
// posts: his comment on her photo is refused with a word that says why, and the photo keeps none.
TEST(MoGirlBoardLaunchedTest, ACommentOnAPhotoOfOneWhoBlackListedHimIsRefusedWithTheReason) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  const std::string me = test::demoUserA().userId;
  ASSERT_TRUE(app.other().call("226", Json{{"userid", me}}).ok);
  MMoGirlView* wall = boardWall(app);
  ASSERT_NE(wall, nullptr) << "the board shows no photo";
  const Json item = wall->m_array()[0];
  ASSERT_EQ(item["user"]["userid"], test::demoUserB().userId) << "the board's first photo is not hers";
  auto first = card(*wall, 0);
  ASSERT_NE(first, nullptr);
  const auto hisComments = [&] {
    std::string count;
    app.servers().store().read([&](serving::ServingStore::Work& work) {
      count = work.text("SELECT COUNT(*) FROM board_photo_comments WHERE user_id = ?", {me});
    });
    return count;
  };
  const std::string before = hisComments();

  ASSERT_TRUE(app.tap(*first->imageView));
  auto* post = app.frontmostAs<OnceDynamicViewController>();
  ASSERT_NE(post, nullptr) << "the photo opened no post";
  app.settle();
  ASSERT_TRUE(app.tap(*post->commentButton()));
  auto* reply = app.frontmostAs<ReplyViewController>();
  ASSERT_NE(reply, nullptr);
  app.settle();
  ASSERT_TRUE(app.tap(*reply->textView->internalTextView()));
  ASSERT_TRUE(app.type("好看"));
  ASSERT_TRUE(app.pressReturn());
  EXPECT_TRUE(app.waitUntil([] { return LaunchedApp::showsToast("对方已将你拉黑，无法评论"); }))
      << ::testing::PrintToString(LaunchedApp::visibleTexts());
  app.settle();
  EXPECT_EQ(hisComments(), before) << "the photo kept his comment";
}

// 晨风 scrolls his board to its end: the load-more footer shows under the last photo, the next
// photos come through it, and it is under the new end afterwards.
TEST(MoGirlBoardLaunchedTest, ScrollingToTheEndShowsTheFooterAndLoadsTheNextPhotos) {
  LaunchedApp::Options options;
  // More photos than the first page holds.
  options.beforeLaunch = [](serving::StandInServers& servers) {
    for (int i = 0; i < 8; ++i)
      servers.boards().addPhoto("2", "10002", "又一张" + std::to_string(i), "demo/board-night.jpg", 300, 400);
  };
  LaunchedApp app(options);
  ASSERT_TRUE(app.launched());
  MMoGirlView* wall = boardWall(app);
  ASSERT_NE(wall, nullptr) << "the board shows no photo";
  const size_t first = wall->m_array().size();
  ASSERT_EQ(first, 4u);
  ui::CollectionView& grid = *wall->cView();
  ui::LoadMoreFooterView* footer = nullptr;
  for (const auto& subview : grid.subviews())
    if (auto* found = dynamic_cast<ui::LoadMoreFooterView*>(subview.get())) footer = found;
  ASSERT_NE(footer, nullptr) << "no footer under the photos";

  const ui::Rect frame = grid.convertRectToView(grid.bounds(), nullptr);
  const ui::Point middle{frame.midX(), frame.midY()};
  for (int turn = 0; turn < 40 && wall->m_array().size() == first; ++turn) ASSERT_TRUE(app.wheel(middle, 0, 200));
  EXPECT_GT(wall->m_array().size(), first) << "scrolling to the end loaded nothing";
  EXPECT_FALSE(footer->isLoading());
  EXPECT_EQ(footer->frame().y(), grid.contentSize().height);
  // At the new end the footer shows above the tab bar.
  for (int turn = 0; turn < 40 && !LaunchedApp::isVisible(*footer); ++turn) ASSERT_TRUE(app.wheel(middle, 0, 200));
  EXPECT_TRUE(LaunchedApp::isVisible(*footer));
}

// 晨风 picks his game-1 character: the channels tab recommends the board's channel of that game,
// and it opens the board with the photos posted for game 1.
TEST(MoGirlBoardLaunchedTest, TheChannelsOfAGameOfferItsBoardWhichShowsThatGamesPhotos) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(app.selectTab(0));
  app.tap(ui::Point{40, 42});
  ASSERT_TRUE(app.tapText("晨风剑客"));
  // The channel guide's first start.
  if (LaunchedApp::showsText("确定")) app.tapText("确定");
  const bool offered = app.waitUntil([&] {
    if (LaunchedApp::showsText("魔女榜")) return true;
    app.wheel(ui::Point{160, 300}, 0, 300);
    app.wait(0.3);
    return LaunchedApp::showsText("魔女榜");
  }, std::chrono::milliseconds(8000));
  ASSERT_TRUE(offered) << "no channel of the board: " << ::testing::PrintToString(LaunchedApp::visibleTexts());
  ASSERT_TRUE(app.tapText("魔女榜"));
  auto* board = app.frontmostAs<MMoGirlChannelContentController>();
  ASSERT_NE(board, nullptr);
  ZVMoGirlView* wall = board->mmoGirlView().get();
  ASSERT_TRUE(app.waitUntil([wall] { return !wall->isLoading() && !wall->m_array().empty(); }))
      << "the board's channel shows no photo";
  for (const auto& photo : wall->m_array()) EXPECT_NE(photo["msg"], "夜猫子打野一枚") << "a photo of game 2";
}

// The index of the photo with this text on the wall, or -1.
int64_t photoWithText(MMoGirlView& wall, const std::string& text) {
  for (size_t i = 0; i < wall.m_array().size(); ++i)
    if (wall.m_array()[i]["msg"] == text) return static_cast<int64_t>(i);
  return -1;
}

// The post's ••• menu offers 删除 to the poster and to a moderator (晨风 is one on the stand-ins),
// 举报 to everyone else; the server takes a photo's delete from those two only.
TEST(MoGirlBoardLaunchedTest, APhotosPostIsDeletedByItsPosterOrAModeratorOnly) {
  std::string byStranger;
  std::vector<std::string> byNightRain;
  LaunchedApp::Options options;
  options.beforeLaunch = [&](serving::StandInServers& servers) {
    byStranger = servers.boards().addPhoto("2", "10004", "别人的照片", "demo/board-night.jpg", 300, 400);
    for (const char* game : {"1", "2"})
      byNightRain.push_back(servers.boards().addPhoto(game, "10002", "夜雨的照片", "demo/board-night.jpg", 300, 400));
  };
  LaunchedApp app(options);
  ASSERT_TRUE(app.launched());
  // 夜雨 is no moderator: the server refuses her the delete of another's photo.
  const auto refused = app.other().call("193", Json{{"messageId", "mgirl" + byStranger}});
  ASSERT_TRUE(refused.done);
  EXPECT_FALSE(refused.ok);
  EXPECT_TRUE(app.other().call("187", Json{{"messageId", "mgirl" + byStranger}}).ok);

  MMoGirlView* wall = boardWall(app);
  ASSERT_NE(wall, nullptr) << "the board shows no photo";
  const int64_t index = photoWithText(*wall, "夜雨的照片");
  ASSERT_GE(index, 0);
  const std::string photoId = wall->m_array()[static_cast<size_t>(index)]["magicGirlId"].get<std::string>();
  auto photo = card(*wall, index);
  ASSERT_NE(photo, nullptr);
  ASSERT_TRUE(app.tap(*photo->imageView));
  auto* post = app.frontmostAs<OnceDynamicViewController>();
  ASSERT_NE(post, nullptr);
  app.settle();
  ASSERT_EQ(post->m_userid(), "10002");
  ASSERT_TRUE(app.tap(*post->m_shareButton()));
  EXPECT_FALSE(LaunchedApp::showsText("举报"));
  ASSERT_TRUE(app.tapText("删除"));
  ASSERT_NE(LaunchedApp::alert(), nullptr);
  EXPECT_EQ(LaunchedApp::alert()->message(), "您确定要删除吗？");
  ASSERT_TRUE(app.tapText("确定"));
  EXPECT_FALSE(LaunchedApp::showsText("动态不存在"));
  EXPECT_TRUE(LaunchedApp::showsText("删除成功"));
  EXPECT_NE(app.frontmostAs<MMogirlViewController>(), nullptr) << "the deleted post's page stays";
  EXPECT_FALSE(app.other().call("187", Json{{"messageId", "mgirl" + photoId}}).ok);
  // The board no longer lists it.
  wall->getInfoFromNetWithCount(0, true, 4);
  ASSERT_TRUE(app.waitUntil([wall] { return !wall->isLoading(); }));
  EXPECT_EQ(photoWithText(*wall, "夜雨的照片"), -1);
  // Her own photo of the other game she may delete herself.
  for (const auto& id : byNightRain) {
    if (id == photoId) continue;
    EXPECT_TRUE(app.other().call("193", Json{{"messageId", "mgirl" + id}}).ok);
    EXPECT_FALSE(app.other().call("187", Json{{"messageId", "mgirl" + id}}).ok);
  }
}

// 夜雨, no moderator, opens another's photo: the menu offers 举报, not 删除.
TEST(MoGirlBoardLaunchedTest, AnotherPostersPhotoOffersOnlyAReport) {
  LaunchedApp::Options options;
  options.user = test::demoUserB();
  options.beforeLaunch = [](serving::StandInServers& servers) {
    for (const char* game : {"1", "2"})
      servers.boards().addPhoto(game, "10004", "别人的照片", "demo/board-night.jpg", 300, 400);
  };
  LaunchedApp app(options);
  ASSERT_TRUE(app.launched());
  MMoGirlView* wall = boardWall(app);
  ASSERT_NE(wall, nullptr) << "the board shows no photo";
  const int64_t index = photoWithText(*wall, "别人的照片");
  ASSERT_GE(index, 0);
  ASSERT_TRUE(app.tap(*card(*wall, index)->imageView));
  auto* post = app.frontmostAs<OnceDynamicViewController>();
  ASSERT_NE(post, nullptr);
  app.settle();
  ASSERT_EQ(post->m_userid(), "10004");
  ASSERT_TRUE(app.tap(*post->m_shareButton()));
  EXPECT_TRUE(LaunchedApp::showsText("举报"));
  EXPECT_FALSE(LaunchedApp::showsText("删除"));
}

}  // namespace

}  // namespace mogirl_board_launched_test
