// The likers of a post or a judgement: the title with the count, pages of twenty by the last
// like's id, and the empty prompt.

#include <memory>
#include <string>

#include "app/GameCommon.h"
#include "feed/FeedFixture.h"
#include "feed/FriendsForZanMeController.h"
#include "ui/Label.h"
#include "ui/TableView.h"
#include "widgets/FriendlyLoadingView.h"

namespace friends_for_zan_me_controller_test {

namespace {

using Answer = serving::ScriptedAppServer::Answer;
using Json = base::Json;

// Likes first..first+count-1 of a post with 45 likes, as the server pages them.
Json likes(int first, int count) {
  Json page = Json::array();
  // Each row carries two different ids, "z20" and "j20" for row 20, so a test can tell which field
  // the screen took its cursor from.
  for (int i = first; i < first + count; ++i)
    page.push_back(Json{{"zanId", "z" + std::to_string(i)}, {"id", "j" + std::to_string(i)},
                        {"userid", std::to_string(30000 + i)}, {"nickname", "U" + std::to_string(i)},
                        {"gender", i % 2 ? "1" : "0"}, {"msg", ""}});
  return page;
}

}  // namespace

// Holds one open screen at a time. A test scripts the server's answers first, then calls open(),
// whose push leads to the first request.
class FriendsForZanMeTest : public FeedTest {
 protected:
  void TearDown() override {
    driver_.wait(2);
    // Requests are filed under the controller's class name, so this drops them before the screen
    // goes.
    RequestTaskService::singleton().clearRequest("FriendsForZanMeController");
    if (screen_) {
      // Popping and finishing the transition come before the reset, while screen_ still keeps the
      // controller alive.
      navigation_->popToRootViewController(false);
      driver_.finishTransitions();
      screen_.reset();
    }
    FeedTest::TearDown();
  }
  // The id, count and kind are set before the push, so the title and first request already have
  // them. The reference holds only while screen_ does.
  FriendsForZanMeController& open(bool pig, const std::string& count) {
    screen_ = std::make_shared<FriendsForZanMeController>();
    screen_->setMessageid("77");
    screen_->setZanNum(count);
    screen_->setIsPigPage(pig);
    push(screen_);
    return *screen_;
  }
  std::shared_ptr<FriendsForZanMeController> screen_;
};

TEST_F(FriendsForZanMeTest, FortyFiveLikersComeTwentyTwentyAndFive) {
  struct Case {
    bool pig;
    const char* code;
    const char* cursorKey;
    Json firstParams;
  } cases[] = {
      {false, "329", "zanId", {{"messageId", "77"}, {"maxSize", "20"}}},
      {true, "409", "praiseId", {{"judgeId", "77"}, {"userid", kMe}, {"maxSize", "20"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    server_.answerOnce(c.code, Answer::entity(likes(1, 20)));
    server_.answerOnce(c.code, Answer::entity(likes(21, 20)));
    server_.answerOnce(c.code, Answer::entity(likes(41, 5)));
    server_.answer(c.code, Answer::entity(Json::array()));
    // The count "3" differs from the 45 rows served, which shows that the title repeats the number
    // handed in.
    auto& screen = open(c.pig, "3");
    EXPECT_TRUE(showsText(*screen.view(), "赞过的人(3)"));
    ASSERT_TRUE(until([&] { return screen.resultArray().size() == 20; }));
    EXPECT_EQ(sent(c.code)[0], c.firstParams);
    // 20 + 20 = 40, then 40 + 5 = 45, and the empty fourth page leaves 45.
    for (size_t total : {40u, 45u, 45u}) {
      const size_t asked = sent(c.code).size();
      screen.footerRefreshing();
      // In the last round the list already has 45 rows, so the size check alone would pass before
      // the request went out.
      ASSERT_TRUE(server_.waitForRequests(c.code, asked + 1));
      ASSERT_TRUE(until([&] { return screen.resultArray().size() == total; }));
    }
    // The cursor is the last row's like id: "zanId" for a post, "id" for a judgement.
    EXPECT_EQ(sent(c.code)[1][c.cursorKey], c.pig ? "j20" : "z20");
    // Index 3 is the fourth request, sent after row 45 had become the last.
    EXPECT_EQ(sent(c.code)[3][c.cursorKey], c.pig ? "j45" : "z45");
    navigation_->popToRootViewController(false);
    driver_.finishTransitions();
    RequestTaskService::singleton().clearRequest("FriendsForZanMeController");
    screen_.reset();
  }
}

TEST_F(FriendsForZanMeTest, NoLikersPromptAndARowShowsItsLiker) {
  server_.answer("329", Answer::entity(Json::array()));
  auto& screen = open(false, "");
  EXPECT_TRUE(showsText(*screen.view(), "赞过的人()"));
  ASSERT_TRUE(until([&] { return screen.friendlyLoadingView->loadingLabel()->text() == "暂无数据!"; }));
  EXPECT_EQ(FriendsForZanMeController::headPlaceholderImage("1"), "people_woman.png");
  EXPECT_EQ(FriendsForZanMeController::genderImage("1"), "gender_girl");
}

}  // namespace friends_for_zan_me_controller_test
