// What 夜雨 takes back on 晨风's post, a like withdrawn and given again or a comment she deletes,
// leaves him no notice of it: his circle's bar counts what still stands and his about-me list
// shows each like and comment that stands once.

#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/GameCommon.h"
#include "feed/AboutMeView.h"
#include "feed/CircleHeadViewController.h"
#include "feed/CircleWithMeViewController.h"
#include "feed/circle/FriendCircleTopView.h"
#include "media/UIImageViewNetImage.h"
#include "serving/FeedInteractionRequests.h"
#include "serving/ServingStore.h"
#include "serving/StandInServers.h"
#include "store/DataStoreManager.h"
#include "support/app/LaunchedApp.h"
#include "support/app/OtherUser.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace about_me_taken_back_launched_test {

namespace {

using base::Json;
using test::LaunchedApp;

struct TakenBack {
  const char* name;
  // The post of 晨风's that she acts on (by its text), one she has not liked yet.
  const char* post;
  // What she does, through the application server as herself.
  void (*act)(test::OtherUser& her, const std::string& post);
  const char* kind;  // the notices' "type" that she leaves
  int standing;      // her notices of that kind on the post that still stand
};

void likeTakeBackAndLikeAgain(test::OtherUser& her, const std::string& post) {
  for (const char* expected : {"1", "0", "1"}) {
    const auto answer = her.call("185", Json{{"messageId", post}});
    ASSERT_TRUE(answer.ok);
    ASSERT_EQ(GameCommon::fieldText(answer.entity, "isZan"), expected);
  }
}

void commentTwiceAndDeleteOne(test::OtherUser& her, const std::string& post) {
  const auto kept = her.call("186", Json{{"messageId", post}, {"comment", "留着这条"}});
  ASSERT_TRUE(kept.ok);
  const auto gone = her.call("186", Json{{"messageId", post}, {"comment", "删掉这条"}});
  ASSERT_TRUE(gone.ok);
  ASSERT_TRUE(her.call("195", Json{{"commentId", GameCommon::fieldText(gone.entity, "id")}}).ok);
}

void PrintTo(const TakenBack& c, std::ostream* os) { *os << c.name; }

class AboutMeTakenBackLaunchedTest : public ::testing::TestWithParam<TakenBack> {};

Json part(const Json& notice, const char* key) {
  return notice.is_object() && notice.contains(key) ? notice[key] : Json();
}

// The head picture key the user's account holds.
std::string headOf(LaunchedApp& app, const std::string& userId) {
  std::string user;
  app.servers().store().read([&](serving::ServingStore::Work& work) {
    user = work.text("SELECT user FROM accounts WHERE user_id = ?", {userId});
  });
  return GameCommon::fieldText(base::parseJson(user, false).value_or(Json()), "img");
}

int64_t unreadNow() {
  const auto counters = DataStoreManager::querymessageWithUserid(GameCommon::myUserId());
  return counters ? counters->mineCount : 0;
}

}  // namespace

TEST_P(AboutMeTakenBackLaunchedTest, OnlyWhatStillStandsIsCountedAndListed) {
  const TakenBack& c = GetParam();
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  app.settle();
  std::string post;
  app.servers().store().read([&](serving::ServingStore::Work& work) {
    post = work.text("SELECT id FROM feed_posts WHERE userid = ? AND body LIKE ? AND likes NOT LIKE ?",
                     {test::demoUserA().userId, std::string("%") + c.post + "%",
                      "%\"" + test::demoUserB().userId + "\"%"});
  });
  ASSERT_FALSE(post.empty()) << "no post of his that she has not liked";
  const int64_t before = unreadNow();
  c.act(app.other(), post);
  if (::testing::Test::HasFatalFailure()) return;

  ASSERT_TRUE(app.selectTab(4));
  ASSERT_TRUE(app.tapText("朋友圈"));
  auto* circle = app.frontmostAs<CircleHeadViewController>();
  ASSERT_NE(circle, nullptr);
  auto& bar = *circle->friendCircleTopView()->aboutMeView;
  ASSERT_TRUE(app.waitUntil([&] { return unreadNow() > before && LaunchedApp::isVisible(*bar.abobtMeImageView); }));
  EXPECT_EQ(unreadNow() - before, c.standing) << "the bar counts what she took back";
  EXPECT_EQ(bar.aboutMeLabel->text(), std::to_string(unreadNow()) + "条新消息");

  ASSERT_TRUE(app.tap(*bar.abobtMeImageView));
  auto* notices = app.frontmostAs<CircleWithMeViewController>();
  ASSERT_NE(notices, nullptr);
  ASSERT_TRUE(app.waitUntil([&] { return !notices->dataArray().empty(); }));
  int hers = 0;
  for (const auto& notice : notices->dataArray()) {
    if (GameCommon::fieldText(part(notice, "user"), "userid") != test::demoUserB().userId) continue;
    if (GameCommon::fieldText(part(notice, "dynamicMsg"), "id") != post) continue;
    if (GameCommon::fieldText(notice, "type") != c.kind) continue;
    // Of her comments, those of this test (she has older ones there).
    const std::string words = GameCommon::fieldText(notice, "commentMsg");
    if (words != "" && words != "留着这条" && words != "删掉这条") continue;
    ++hers;
    EXPECT_NE(GameCommon::fieldText(notice, "commentMsg"), "删掉这条") << "a deleted comment is still listed";
  }
  EXPECT_EQ(hers, c.standing) << notices->dataArray().dump();
  if (std::string(c.kind) == serving::FeedInteractionRequests::kCommentNotice) {
    EXPECT_TRUE(LaunchedApp::showsText("留着这条"));
    EXPECT_FALSE(LaunchedApp::showsText("删掉这条"));
  }
}

// 阿杰 comments on 晨风's post and then 夜雨 likes it and takes her like back before he opens his
// circle: the bar counts 阿杰's comment and shows 阿杰's head, not hers.
TEST(AboutMeTakenBackHeadLaunchedTest, TheBarShowsTheHeadOfTheNoticeThatStillStands) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  app.settle();
  std::string post;
  app.servers().store().read([&](serving::ServingStore::Work& work) {
    post = work.text("SELECT id FROM feed_posts WHERE userid = ? AND likes NOT LIKE ? ORDER BY id DESC",
                     {test::demoUserA().userId, "%\"" + test::demoUserB().userId + "\"%"});
  });
  ASSERT_FALSE(post.empty()) << "no post of his that she has not liked";
  const std::string hisHead = headOf(app, "10570");
  const std::string herHead = headOf(app, test::demoUserB().userId);
  ASSERT_FALSE(hisHead.empty());
  ASSERT_NE(hisHead, herHead);
  const int64_t before = unreadNow();

  test::OtherUser jie(app.servers(), "10570", "阿杰");
  ASSERT_TRUE(jie.call("186", Json{{"messageId", post}, {"comment", "这局打得好"}}).ok);
  for (const char* expected : {"1", "0"}) {
    const auto answer = app.other().call("185", Json{{"messageId", post}});
    ASSERT_TRUE(answer.ok);
    ASSERT_EQ(GameCommon::fieldText(answer.entity, "isZan"), expected);
  }

  ASSERT_TRUE(app.selectTab(4));
  ASSERT_TRUE(app.tapText("朋友圈"));
  auto* circle = app.frontmostAs<CircleHeadViewController>();
  ASSERT_NE(circle, nullptr);
  auto& bar = *circle->friendCircleTopView()->aboutMeView;
  ASSERT_TRUE(app.waitUntil([&] { return unreadNow() > before && LaunchedApp::isVisible(*bar.abobtMeImageView); }));
  EXPECT_EQ(unreadNow() - before, 1);
  const std::string shown = UIImageViewNetImage::imageURL(*bar.aboutMeHeadImgView).value_or("");
  EXPECT_NE(shown.find(hisHead), std::string::npos) << "the bar shows " << shown << ", not 阿杰's " << hisHead;
  EXPECT_EQ(shown.find(herHead), std::string::npos) << "the bar shows the head of her withdrawn like";
}

INSTANTIATE_TEST_SUITE_P(
    WhatSheTookBack, AboutMeTakenBackLaunchedTest,
    ::testing::Values(TakenBack{"ALikeWithdrawnAndGivenAgain", "版本更新说明", likeTakeBackAndLikeAgain,
                                serving::FeedInteractionRequests::kLikeNotice, 1},
                      TakenBack{"OneOfTwoCommentsDeleted", "版本更新说明", commentTwiceAndDeleteOne,
                                serving::FeedInteractionRequests::kCommentNotice, 1}),
    [](const ::testing::TestParamInfo<TakenBack>& info) { return std::string(info.param.name); });

}  // namespace about_me_taken_back_launched_test
