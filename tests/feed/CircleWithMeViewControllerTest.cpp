// The about-me notices: the empty prompt, rows of likes and comments, paging by the last notice
// and deleting a notice only once the server took it.

#include <memory>
#include <string>

#include "app/GameCommon.h"
#include "feed/CircleWithMeViewController.h"
#include "feed/FeedFixture.h"
#include "feed/OnceDynamicViewController.h"
#include "feed/cells/CircleMeCell.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/TableView.h"
#include "widgets/FriendlyLoadingView.h"

namespace circle_with_me_view_controller_test {

namespace {

using Answer = serving::ScriptedAppServer::Answer;
using Json = base::Json;

// The post id is derived from the notice id, so notice "28" belongs to post "p28"; the paging test
// relies on this to tell which post a tapped row opened.
Json notice(const std::string& id, const std::string& type, const std::string& comment = "") {
  return Json{{"aboutMeId", id},
              {"user", {{"userid", "20002"}, {"nickname", "Bo"}, {"img", ""}, {"gender", "0"}}},
              {"dynamicMsg", {{"id", "p" + id}, {"msg", "my post"}, {"img", ""}}},
              {"type", type},
              {"commentMsg", comment},
              {"createDate", "1700000000000"}};
}

}  // namespace

class CircleWithMeTest : public FeedTest {
 protected:
  // The order matters: the screen's requests are cleared and the screen is popped and released
  // while the base fixture still stands, and the loops are drained before FeedTest::TearDown takes
  // it down. A test that never called open() leaves screen_ null and skips the popping.
  void TearDown() override {
    driver_.wait(2);
    RequestTaskService::singleton().clearRequest("CircleWithMeViewController");
    if (screen_) {
      navigation_->popToRootViewController(false);
      driver_.finishTransitions();
      screen_.reset();
    }
    base::drainAllLoops();
    FeedTest::TearDown();
  }
  // Returns only after the screen has sent its first "343", so a test must script its answers
  // before calling this. The reference stays valid as long as screen_ holds the screen.
  CircleWithMeViewController& open() {
    screen_ = std::make_shared<CircleWithMeViewController>();
    screen_->setUserId(kMe);
    push(screen_);
    EXPECT_TRUE(server_.waitForRequests("343", 1));
    return *screen_;
  }
  std::shared_ptr<CircleWithMeViewController> screen_;
};

TEST_F(CircleWithMeTest, NoNoticesShowThePromptAndAPullUpAsksForTheFirstPageAgain) {
  server_.answer("343", Answer::entity(Json::array()));
  auto& screen = open();
  ASSERT_TRUE(until([&] { return screen.friendlyLoadingView->loadingLabel()->text() == "您还没有与我相关消息!"; }));
  EXPECT_EQ(sent("343").front(), (Json{{"maxSize", "20"}}));
  screen.refresh();
  ASSERT_TRUE(server_.waitForRequests("343", 2));
  // With no rows there is no last notice to page from, so the second request must leave aboutMeId
  // out and ask for the first page again.
  EXPECT_FALSE(sent("343")[1].contains("aboutMeId"));
}

TEST_F(CircleWithMeTest, LikesAndCommentsHaveTheirRowsAndPagesFollowTheLastNotice) {
  const double W = ui::Screen::main().size().width;
  Json first = Json::array();
  first.push_back(notice("30", "4"));
  first.push_back(notice("29", "5", "nice[ab] "));
  // The first "343" gets these two notices once; later ones fall to the standing answer below,
  // which serves as the second page.
  server_.answerOnce("343", Answer::entity(first));
  server_.answer("343", Answer::entity(Json::array({notice("28", "7", "ok")})));
  auto& screen = open();
  ASSERT_TRUE(until([&] { return screen.dataArray().size() == 2; }));
  auto& table = *screen.m_myTableView();

  auto like = std::dynamic_pointer_cast<CircleMeCell>(screen.cellForRow(table, ui::IndexPath{0, 0}));
  EXPECT_DOUBLE_EQ(screen.heightForRow(table, ui::IndexPath{0, 0}), 80);
  EXPECT_FALSE(like->xinImage->isHidden());
  // A like carries no text of its own, so its title stays empty and the row keeps the height of
  // 80.
  EXPECT_EQ(like->titleLabel->text(), "");
  EXPECT_DOUBLE_EQ(like->timeLabel->frame().origin.y, 43);
  EXPECT_EQ(like->nickNameLabel->text(), "Bo");
  EXPECT_FALSE(like->contentsLabel->isHidden());
  EXPECT_EQ(like->contentsLabel->text(), "my post");

  auto comment = std::dynamic_pointer_cast<CircleMeCell>(screen.cellForRow(table, ui::IndexPath{0, 1}));
  EXPECT_TRUE(comment->xinImage->isHidden());
  const double h = CircleWithMeViewController::commentHeight("nice[ab] ");
  EXPECT_DOUBLE_EQ(comment->titleLabel->frame().size.height, h + 10);
  EXPECT_DOUBLE_EQ(comment->titleLabel->frame().size.width, W - 135);
  // The row grows with the text only once h passes 10: a text 20 high gives 90, while one 8 high
  // gives 78 and is held at 80.
  EXPECT_DOUBLE_EQ(screen.heightForRow(table, ui::IndexPath{0, 1}), std::max(80.0, h + 70));

  screen.refresh();
  ASSERT_TRUE(until([&] { return screen.dataArray().size() == 3; }));
  // The exact comparison shows that the id of the last row, "29", went out as the paging mark, not
  // that of the first row, "30".
  EXPECT_EQ(sent("343")[1], (Json{{"maxSize", "20"}, {"aboutMeId", "29"}}));

  // Row 2 exists only because the second page was appended after the first two notices, so its
  // post must be "p28".
  screen.didSelectRow(table, ui::IndexPath{0, 2});
  driver_.finishTransitions();
  auto* post = dynamic_cast<OnceDynamicViewController*>(navigation_->topViewController());
  ASSERT_NE(post, nullptr);
  EXPECT_EQ(post->messageid(), "p28");
}

TEST_F(CircleWithMeTest, ASwipedNoticeGoesOnlyWhenTheServerTookIt) {
  server_.answer("343", Answer::entity(Json::array({notice("30", "4"), notice("29", "4")})));
  // The first deletion is refused with code "1" and the text 失败; the ones after it succeed.
  server_.answerOnce("344", Answer::entity("失败", "1"));
  server_.answer("344", Answer::entity(""));
  auto& screen = open();
  ASSERT_TRUE(until([&] { return screen.dataArray().size() == 2; }));
  auto& table = *screen.m_myTableView();
  EXPECT_TRUE(screen.canEditRow(table, ui::IndexPath{0, 1}));
  screen.commitEditingStyle(table, ui::TableViewCellEditingStyle::Delete, ui::IndexPath{0, 1});
  ASSERT_TRUE(server_.waitForRequests("344", 1));
  // Waiting for the message proves the refusal has been handled. Without it the size check below
  // could pass merely because the answer had not arrived yet.
  ASSERT_TRUE(until([&] { return showsText(*screen.view(), "失败") || showsText(*window_, "失败"); }));
  EXPECT_EQ(screen.dataArray().size(), 2u);
  // The same index path can be used again because the refused row is still in its place.
  screen.commitEditingStyle(table, ui::TableViewCellEditingStyle::Delete, ui::IndexPath{0, 1});
  ASSERT_TRUE(server_.waitForRequests("344", 2));
  EXPECT_EQ(sent("344")[1], (Json{{"aboutMeId", "29"}}));
  ASSERT_TRUE(until([&] { return screen.dataArray().size() == 1; }));
  EXPECT_EQ(screen.dataArray()[0]["aboutMeId"], "30");
}

}  // namespace circle_with_me_view_controller_test
