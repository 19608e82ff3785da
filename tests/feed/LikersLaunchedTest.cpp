// The likers lists of a judgement and of a board photo, in the program launched on the stand-ins as
// 夜雨 with 晨风 on the other side: 晨风 likes something of hers a while after it was posted, and
// half an hour later she reads in its likers list when he liked it.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/GameCommon.h"
#include "boards/MMoGirlView.h"
#include "boards/MMogirlViewController.h"
#include "boards/WaterFCell.h"
#include "feed/FriendsForZanMeController.h"
#include "feed/OnceDynamicViewController.h"
#include "feed/cells/CircleHeadCell.h"
#include "feed/views/UserZanView.h"
#include "judging/feed/OtherMPigView.h"
#include "judging/profile/OthersPigInfoViewController.h"
#include "profile/views/activeBaseCell.h"
#include "serving/BoardRequests.h"
#include "serving/StandInServers.h"
#include "support/app/LaunchedApp.h"
#include "support/app/OtherUser.h"
#include "support/ViewsOfKind.h"
#include "ui/Button.h"
#include "ui/CollectionView.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/TableView.h"

namespace likers_launched_test {

namespace {

using test::LaunchedApp;
using Json = base::Json;

// How long after the posting the like comes, and how long after the like the list is read.
constexpr double kLikedAfter = 2 * 3600;
constexpr double kReadAfter = 30 * 60;

using test::collect;

// The time the likers list on top shows beside the liker's name; empty when he is not listed.
std::string likedTimeOf(LaunchedApp& app, const std::string& liker) {
  auto* likers = app.frontmostAs<FriendsForZanMeController>();
  if (likers == nullptr) return "";
  app.settle();
  std::vector<activeBaseCell*> rows;
  collect(*likers->view(), rows);
  for (auto* row : rows)
    if (row->nameLabel->text() == liker) return row->timeLabel->text();
  return "";
}

// 晨风 likes the judgement he wrote of 夜雨星辰, her pig, two hours after it was written; half an hour
// later she opens her pig from the gag wall and taps the judgement's like strip.
TEST(LikersLaunchedTest, AJudgementsLikersListTellsWhenEachLikeWasGiven) {
  LaunchedApp::Options options;
  options.user = test::demoUserB();
  LaunchedApp app(options);
  ASSERT_TRUE(app.launched());
  app.closeActivityPopUp();

  const auto profile = app.other().call("402", Json{{"charactername", "夜雨星辰"}, {"realm", "华东一区"}});
  ASSERT_TRUE(profile.ok) << profile.error.dump();
  const auto judgements =
      app.other().call("403", Json{{"ptmId", GameCommon::fieldText(profile.entity, "id")}, {"maxSize", "20"}});
  ASSERT_TRUE(judgements.ok) << judgements.error.dump();
  std::string judgementId;
  for (const auto& row : judgements.entity)
    if (GameCommon::fieldText(row["user"], "userid") == test::demoUserA().userId)
      judgementId = GameCommon::fieldText(row, "id");
  ASSERT_FALSE(judgementId.empty()) << judgements.entity.dump();
  app.wait(kLikedAfter);
  const auto like =
      app.other().call("406", Json{{"judgeId", judgementId}, {"userId", test::demoUserA().userId}});
  ASSERT_TRUE(like.ok) << like.error.dump();
  app.wait(kReadAfter);

  ASSERT_TRUE(app.selectTab(1));
  ASSERT_TRUE(app.tapText("吐槽墙"));
  const ui::Size screen = ui::Screen::main().bounds().size;
  app.tap(ui::Point{screen.width - 78, 42});
  auto* pig = app.frontmostAs<OthersPigInfoViewController>();
  ASSERT_NE(pig, nullptr);
  MPigView& feed = *pig->pigView();
  ASSERT_TRUE(app.waitUntil([&] {
    for (const auto& row : feed.m_dataArray())
      if (row && GameCommon::fieldText(*row, "id") == judgementId && GameCommon::fieldText(*row, "zanNum") == "1")
        return true;
    app.wait(0.5);
    return false;
  })) << "the judgement never showed its like";

  CircleHeadCell* liked = nullptr;
  for (int turn = 0; turn < 12 && liked == nullptr; ++turn) {
    std::vector<CircleHeadCell*> cells;
    collect(*feed.m_myTableView(), cells);
    for (auto* cell : cells) {
      const auto index = static_cast<size_t>(cell->tag() - 100);
      if (index < feed.m_dataArray().size() && GameCommon::fieldText(*feed.m_dataArray()[index], "id") == judgementId &&
          LaunchedApp::isVisible(*cell->userZanView))
        liked = cell;
    }
    if (liked == nullptr) app.wheel(ui::Point{160, 400}, 0, 150);
  }
  ASSERT_NE(liked, nullptr) << "the judgement shows no like strip";
  ASSERT_TRUE(app.tap(*liked->userZanView));
  ASSERT_NE(app.frontmostAs<FriendsForZanMeController>(), nullptr);
  EXPECT_EQ(likedTimeOf(app, test::demoUserA().name), "30分钟前");
}

// 晨风 likes a photo 夜雨 put on the board two hours before; half an hour later she opens it from the
// board and taps its likes, which open its likers for the photo's poster.
TEST(LikersLaunchedTest, ABoardPhotosLikersListTellsWhenEachLikeWasGiven) {
  LaunchedApp::Options options;
  options.user = test::demoUserB();
  std::string photoId;
  options.beforeLaunch = [&photoId](serving::StandInServers& servers) {
    photoId = servers.boards().addPhoto("2", test::demoUserB().userId, "今晚的晚霞", "demo/board-night.jpg", 300, 400);
  };
  LaunchedApp app(options);
  ASSERT_TRUE(app.launched());
  app.closeActivityPopUp();
  ASSERT_FALSE(photoId.empty());
  app.wait(kLikedAfter);
  const auto like = app.other().call("381", Json{{"magicGirlId", photoId}});
  ASSERT_TRUE(like.ok) << like.error.dump();
  app.wait(kReadAfter);

  ASSERT_TRUE(app.selectTab(1));
  auto* board = app.frontmostAs<MMogirlViewController>();
  ASSERT_NE(board, nullptr);
  MMoGirlView* wall = board->mmoGirlView().get();
  ASSERT_TRUE(app.waitUntil([wall] { return !wall->isLoading() && !wall->m_array().empty(); }));
  // The newest photo comes first.
  ASSERT_EQ(GameCommon::fieldText(wall->m_array()[0], "magicGirlId"), photoId) << wall->m_array()[0].dump();
  auto card = std::dynamic_pointer_cast<WaterFCell>(wall->cView()->cellForItem(ui::IndexPath::forItem(0, 0)));
  ASSERT_NE(card, nullptr);
  ASSERT_TRUE(app.tap(*card->imageView));
  auto* post = app.frontmostAs<OnceDynamicViewController>();
  ASSERT_NE(post, nullptr);
  app.settle();
  ASSERT_EQ(post->textLable()->text(), "1");
  // Her own post: its like button lists who liked it.
  ASSERT_TRUE(app.tap(*post->likeButton()));
  ASSERT_NE(app.frontmostAs<FriendsForZanMeController>(), nullptr);
  EXPECT_EQ(likedTimeOf(app, test::demoUserA().name), "30分钟前");
}

}  // namespace

}  // namespace likers_launched_test
