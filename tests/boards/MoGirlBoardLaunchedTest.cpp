// The board of the second tab in the launched program on the stand-ins, as a demo user goes
// about it: a photo of the wall opens its post with the photo, the text, the poster and the count
// the card shows, and a like given there is the card's like.

#include <string>

#include <gtest/gtest.h>

#include "boards/MMoGirlView.h"
#include "boards/MMogirlViewController.h"
#include "boards/WaterFCell.h"
#include "feed/OnceDynamicViewController.h"
#include "feed/ReplyViewController.h"
#include "support/app/LaunchedApp.h"
#include "ui/Button.h"
#include "ui/CollectionView.h"
#include "ui/GrowingTextView.h"
#include "ui/TableView.h"
#include "ui/TextView.h"
#include "ui/ImageView.h"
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

// 晨风 taps the first photo of his game's board: its post shows the poster, the photo and its
// text, and the likes the card counts; his like and his comment there count on the card.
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

}  // namespace

}  // namespace mogirl_board_launched_test
