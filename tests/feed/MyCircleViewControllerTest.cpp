// "我的动态": the date columns, picture counts and row heights, paging by the twentieth post, a
// new post reloading the first page, and deleting one's own post.

#include <memory>
#include <string>
#include <vector>

#include "app/GameCommon.h"
#include "base/Date.h"
#include "base/NotificationCenter.h"
#include "feed/FeedFixture.h"
#include "feed/MyCircleViewController.h"
#include "feed/cells/MyCircleCell.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/MenuController.h"
#include "ui/TableView.h"

namespace my_circle_view_controller_test {

namespace {

using Answer = serving::ScriptedAppServer::Answer;
using Json = base::Json;

// The id and aboutOthersId differ on purpose ("2" and "a2"), so an assertion shows which of the
// two a request or key was taken from. The default time is the same for each post, which puts them
// on one calendar date unless a test passes another.
Json post(int id, const std::string& img = "", const std::string& created = "1700000000000") {
  return Json{{"id", std::to_string(id)},
              {"aboutOthersId", "a" + std::to_string(id)},
              {"img", img},
              {"title", ""},
              {"msg", "post " + std::to_string(id)},
              {"createDate", created},
              {"userid", "10001"}};
}

// Ids run from first upward, so page(20) ends with post 20, whose aboutOthersId is "a20", and
// page(19) ends with "a19".
Json page(int count, int first = 1) {
  Json list = Json::array();
  for (int i = 0; i < count; ++i) list.push_back(post(first + i));
  return Json{{"coverImg", ""}, {"dynamicMsgList", list}};
}

}  // namespace

// Each test scripts the answer to request 325, opens the screen on the fixture's navigation stack,
// waits until the posts arrive and then calls the controller directly. screen_ owns the controller
// that open() returns by reference, so that reference is good only until screen_ is reset or
// open() is called again.
class MyCircleTest : public FeedTest {
 protected:
  // The menu and the request service are singletons and would carry items and requests into the
  // next test. The screen is popped and the transition finished before screen_ lets go of it, and
  // the loops are drained before the base fixture is taken down.
  void TearDown() override {
    driver_.wait(2);
    ui::MenuController::shared().setMenuItems({});
    RequestTaskService::singleton().clearRequest("MyCircleViewController");
    if (screen_) {
      navigation_->popToRootViewController(false);
      driver_.finishTransitions();
      screen_.reset();
    }
    base::drainAllLoops();
    FeedTest::TearDown();
  }
  // The user id and nickname are set before the push, so they are in place when the screen comes
  // up and asks for its posts.
  MyCircleViewController& open(const std::string& userId = kMe) {
    screen_ = std::make_shared<MyCircleViewController>();
    screen_->setUserId(userId);
    screen_->setNickNmaeStr("晨风");
    push(screen_);
    return *screen_;
  }
  // Asks the controller for the cell, so a row can be checked whether or not it is scrolled into
  // view. The result is null if the row is of another cell type.
  std::shared_ptr<MyCircleCell> cellOf(int64_t row) {
    return std::dynamic_pointer_cast<MyCircleCell>(screen_->cellForRow(*screen_->m_myTableView(), ui::IndexPath{0, row}));
  }
  std::shared_ptr<MyCircleViewController> screen_;
};

// Checks both sides of the page size: with 19 posts the key stays empty, with 20 it is the
// twentieth post's aboutOthersId.
TEST_F(MyCircleTest, TheKeyFollowsTheTwentiethPostOnly) {
  struct Case {
    int posts;
    std::string key;
  } cases[] = {{19, ""}, {20, "a20"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.posts);
    server_.answer("325", Answer::entity(page(c.posts)));
    auto& screen = open();
    ASSERT_TRUE(until([&] { return screen.dataArray().size() == static_cast<size_t>(c.posts); }));
    EXPECT_EQ(screen.aboutOthersId(), c.key);
    EXPECT_EQ(sent("325").back(), (Json{{"userid", kMe}, {"maxSize", "20"}}));
    // Requests of the earlier case are still in the list, so the footer's request is recognised by
    // the count growing by one.
    const size_t asked = sent("325").size();
    screen.footerRefreshing();
    ASSERT_TRUE(server_.waitForRequests("325", asked + 1));
    // After 20 posts the footer's request carries the key; after 19 it goes out without one.
    EXPECT_EQ(sent("325").back().contains("aboutOthersId"), !c.key.empty());
    // The screen must be off the stack and its requests cleared before the next case scripts its
    // own answer to 325.
    navigation_->popToRootViewController(false);
    driver_.finishTransitions();
    RequestTaskService::singleton().clearRequest("MyCircleViewController");
    screen_.reset();
  }
}

TEST_F(MyCircleTest, RowsCountTheirPicturesAndShowTheDateOnceADay) {
  // The img field covers three shapes: "k1,k2," has a trailing comma and counts as 2 pictures, a
  // lone space counts as none, and the last post has no text in it at all.
  Json list = Json::array({post(1, "k1,k2,"), post(2, " "), post(3, "k9", "1703980800000"), post(4, "", "12345")});
  server_.answer("325", Answer::entity(Json{{"dynamicMsgList", list}}));
  auto& screen = open();
  ASSERT_TRUE(until([&] { return screen.dataArray().size() == 4; }));
  auto& table = *screen.m_myTableView();

  auto first = cellOf(0);
  EXPECT_EQ(first->imgCountLabel->text(), "(共2张)");
  EXPECT_FALSE(first->thumbImageView->isHidden());
  // A row with pictures is 100 high; the row whose img is blank is 50 and hides its thumbnail.
  EXPECT_DOUBLE_EQ(screen.heightForRow(table, ui::IndexPath{0, 0}), 100);
  EXPECT_FALSE(first->dataLabel->isHidden());
  EXPECT_EQ(first->titleLabel->text(), "post 1");

  auto blank = cellOf(1);
  EXPECT_DOUBLE_EQ(screen.heightForRow(table, ui::IndexPath{0, 1}), 50);
  EXPECT_TRUE(blank->thumbImageView->isHidden());
  EXPECT_EQ(blank->titleLabel->numberOfLines(), 2);
  // The same calendar date as the row above: no date.
  EXPECT_TRUE(blank->dataLabel->isHidden());

  // A post of the last day of a year carries that year; a short time shows as it came.
  base::setDeviceTimeZone("Asia/Shanghai");
  // 1703980800000 is 2023-12-31 08:00 in Shanghai. It is a Sunday, which a week-based year may
  // already count to 2024, so the calendar year must be used.
  EXPECT_EQ(MyCircleViewController::getDataWithTimeInterval("1703980800000"), "Dec,2023");
  EXPECT_EQ(MyCircleViewController::getDataWithTimeDataInterval("1703980800000"), "31");
  EXPECT_EQ(MyCircleViewController::getDataWithTimeInterval("12345"), "12345");
  // The zone would outlive this test, so the Shanghai setting is ended here.
  base::setDeviceTimeZone("");
}

TEST_F(MyCircleTest, ANewPostReloadsTheFirstPageWhileTheListLives) {
  server_.answer("325", Answer::entity(page(20)));
  auto& screen = open();
  // The key has to be set first: only then does its absence from the second request show that the
  // reload starts at the first page.
  ASSERT_TRUE(until([&] { return screen.aboutOthersId() == "a20"; }));
  base::NotificationCenter::defaultCenter().post("newDynamicSend", nullptr, Json::object());
  ASSERT_TRUE(server_.waitForRequests("325", 2));
  EXPECT_FALSE(sent("325")[1].contains("aboutOthersId"));
  // Covered by another screen it still listens.
  push(std::make_shared<ui::ViewController>());
  base::NotificationCenter::defaultCenter().post("newDynamicSend", nullptr, Json::object());
  ASSERT_TRUE(server_.waitForRequests("325", 3));
}

// Runs the same long press on another user's list, where no menu item appears, and on one's own,
// where the delete item sends request 193 and the row goes.
TEST_F(MyCircleTest, OnlyTheOwnListDeletesAPost) {
  server_.answer("325", Answer::entity(page(2)));
  server_.answer("193", Answer::entity(""));
  auto& other = open("20002");
  ASSERT_TRUE(until([&] { return other.dataArray().size() == 2; }));
  EXPECT_TRUE(other.aboutMeButton()->isHidden());
  other.onLongClickContext(*cellOf(0));
  EXPECT_TRUE(ui::MenuController::shared().menuItems().empty());
  navigation_->popToRootViewController(false);
  driver_.finishTransitions();
  screen_.reset();

  auto& mine = open();
  ASSERT_TRUE(until([&] { return mine.dataArray().size() == 2; }));
  EXPECT_FALSE(mine.aboutMeButton()->isHidden());
  // Row 1 holds post "2", so the request must name "2" and post "1" must remain.
  mine.onLongClickContext(*cellOf(1));
  ASSERT_TRUE(ui::MenuController::shared().performItem("删除"));
  ASSERT_TRUE(server_.waitForRequests("193", 1));
  EXPECT_EQ(sent("193").front(), (Json{{"messageId", "2"}}));
  ASSERT_TRUE(until([&] { return mine.dataArray().size() == 1; }));
  EXPECT_EQ(mine.dataArray()[0]["id"], "1");
}

}  // namespace my_circle_view_controller_test
