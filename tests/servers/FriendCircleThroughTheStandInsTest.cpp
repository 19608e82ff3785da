// One demo user comments on and likes the other's post through the program's own screens; the
// other then finds the notices in his about-me list, which names the first user, and the comment
// on the post's comments page. The two screens are drawn to PNG files for looking at.

#include <filesystem>
#include <memory>
#include <string>

#include "app/AppDelegate.h"
#include "app/GameCommon.h"
#include "base/Clock.h"
#include "base/Folders.h"
#include "base/RunLoop.h"
#include "base/UserDefaults.h"
#include "feed/CircleHeadViewController.h"
#include "feed/CircleWithMeViewController.h"
#include "feed/AboutMeView.h"
#include "feed/ReplyViewController.h"
#include "feed/circle/FriendCircleTopView.h"
#include "net/PullMsgManager.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "feed/cells/FriendsCircleCell.h"
#include "io/Reachability.h"
#include "net/RequestTaskService.h"
#include "render/Snapshot.h"
#include "servers/StandInFixture.h"
#include "serving/AccountBook.h"
#include "store/DataStoreManager.h"
#include "ui/GrowingTextView.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"
#include "ui/UiTestDriver.h"
#include "ui/Window.h"

namespace friend_circle_through_the_stand_ins_test {

using Json = base::Json;

class FriendCircleThroughTheStandInsTest : public test::StandInTest {
 protected:
  // The servers come up first because the program is given their address. The navigation gets an
  // empty root controller, so popping to the root takes the tested screens off without touching
  // the window.
  void SetUp() override {
    test::StandInTest::SetUp();
    restart(true);
    setenv("ZORVI_APP_SERVER", servers_->app().baseUrl().c_str(), 1);
    base::Folders::ensure(base::Folders::documents());
    app_.reach = io::Reachability::reachabilityForInternetConnection();
    // Set by hand so that the outcome does not hang on the network of the machine running the
    // test.
    app_.reach->setStatusForTesting(io::NetworkStatus::ReachableViaWiFi);
    AppDelegate::setShared(&app_);
    window_ = std::make_shared<ui::Window>();
    navigation_ = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
    navigation_->setNavigationBarHidden(true);
    window_->setRootViewController(navigation_);
    window_->makeKeyAndVisible();
    window_->layoutIfNeeded();
  }
  // The order matters: requests are cleared and screens popped first, then the queued work is
  // drained while the database and the shared app still exist, and the servers go last. The shared
  // pointer refers to a member of this fixture and must be unset before the fixture is destroyed.
  void TearDown() override {
    driver_.wait(2);
    for (const char* owner : {"CircleHeadViewController", "ReplyViewController", "CircleWithMeViewController"})
      RequestTaskService::singleton().clearRequest(owner);
    navigation_->popToRootViewController(false);
    driver_.finishTransitions();
    window_->setHidden(true);
    base::drainAllLoops();
    DataStoreManager::tearDownDataBase();
    AppDelegate::setShared(nullptr);
    auto& defaults = base::UserDefaults::standard();
    defaults.removeObjectForKey("MyUserId");
    defaults.removeObjectForKey("MyToken");
    test::StandInTest::TearDown();
  }
  // Draining first lets work queued for the earlier user finish on his own database rather than on
  // the next one's. The id and token are in place before the new database is opened.
  void signInAs(const std::string& userId) {
    base::drainAllLoops();
    DataStoreManager::tearDownDataBase();
    auto& defaults = base::UserDefaults::standard();
    defaults.setString("MyUserId", userId);
    defaults.setString("MyToken", servers_->accounts().issueToken(userId));
    DataStoreManager::setDefaultDataBase(userId, "LocalStore");
  }
  // Pushes without animation and hands back the concrete type, so a test can reach the screen's
  // own members. The caller then owns the screen together with the navigation.
  template <class Screen>
  std::shared_ptr<Screen> show(std::shared_ptr<Screen> screen) {
    navigation_->pushViewController(screen, false);
    driver_.finishTransitions();
    return screen;
  }
  // Draws the whole window, not just the top screen. The size check only rules out a next to empty
  // file; how the picture looks is not compared.
  void snapshot(const std::string& name) {
    window_->layoutIfNeeded();
    driver_.wait(1);
    const auto path = test::temporaryHome() / "snapshots" / name;
    ASSERT_TRUE(render::writePng(*window_->layer(), path));
    EXPECT_GT(std::filesystem::file_size(path), 1000u);
  }

  // Declared first, so destroyed last, after the window and the navigation.
  AppDelegate app_;
  std::shared_ptr<ui::Window> window_;
  std::shared_ptr<ui::NavigationController> navigation_;
  ui::UiTestDriver driver_;
};

TEST_F(FriendCircleThroughTheStandInsTest, ACommentAndALikeReachThePostsAuthor) {
  const std::string ann = "10001";
  std::string bob;

  // Ann opens her friend circle and finds the newest post of a friend ("Bob") she has not liked.
  signInAs(ann);
  auto circle = show(std::make_shared<CircleHeadViewController>());
  circle->setUserId(ann);
  test::clock().advance(0.02);
  ASSERT_TRUE(test::pumpMainUntil([&] { return !circle->m_dataArray().empty(); }));
  // Both conditions are needed for two notices: a comment on one's own post leaves none, and a
  // like is a toggle, so tapping an already liked post would take the like back. The row stays -1
  // if no post fits.
  int64_t row = -1;
  for (size_t i = 0; i < circle->m_dataArray().size(); ++i)
    if (GameCommon::fieldText((*circle->m_dataArray()[i])["user"], "userid") != ann &&
        GameCommon::fieldText(*circle->m_dataArray()[i], "isZan") == "0") {
      row = static_cast<int64_t>(i);
      bob = GameCommon::fieldText((*circle->m_dataArray()[i])["user"], "userid");
      break;
    }
  ASSERT_GE(row, 0);
  // Asking for the count also resets it to zero, so Bob's later count holds Ann's two deeds alone.
  // The list is not emptied by this: with 3 earlier notices the bar would say 2 and the list would
  // hold 5.
  call("345", Json::object(), servers_->accounts().issueToken(bob));  // the seeded notices go first
  // Notices Bob had before (the demo's replies leave some).
  const size_t earlier = call("343", {{"maxSize", "20"}}, servers_->accounts().issueToken(bob)).entity.size();
  // Copied out because Ann's screen and its data are gone by the time Bob opens the comments page.
  const std::string postId = GameCommon::fieldText(*circle->m_dataArray()[static_cast<size_t>(row)], "id");
  auto cell = std::dynamic_pointer_cast<FriendsCircleCell>(
      circle->cellForRow(*circle->m_myTableView(), ui::IndexPath{0, row}));
  // The comment is opened on the cell's post before the text is set and sent. The trailing space
  // is there on purpose, to be trimmed on the way.
  circle->pinglunWithCircle(*cell);
  circle->textView->setText("打得漂亮[ab] ");
  circle->updateComment();
  circle->zanWithCircle(*cell);
  // Waits for the comment only, until the first one carries an id. That the like arrived too shows
  // later, when Bob's count reaches 2.
  ASSERT_TRUE(test::pumpMainUntil([&] {
    const Json& comments = (*circle->m_dataArray()[static_cast<size_t>(row)])["commentList"];
    return !comments.empty() && !GameCommon::fieldText(comments[0], "id").empty();
  }));
  driver_.wait(2);
  navigation_->popToRootViewController(false);
  driver_.finishTransitions();
  RequestTaskService::singleton().clearRequest("CircleHeadViewController");
  // Drops the test's own hold on the popped screen before the user and the database change.
  circle.reset();

  // Bob's program hears of it: his friend circle shows the about-me bar, and the bar opens the
  // list that names Ann.
  signInAs(bob);
  // Asked for directly instead of waiting for the program to do it. The count must be stored
  // before Bob's circle is shown, since the bar is checked there without another wait.
  PullMsgManager::singleton().requestAboutMeCount();
  ASSERT_TRUE(test::pumpMainUntil([&] {
    auto counters = DataStoreManager::querymessageWithUserid(bob);
    return counters && counters->mineCount == 2;
  }));
  auto bobsCircle = show(std::make_shared<CircleHeadViewController>());
  bobsCircle->setUserId(bob);
  test::clock().advance(0.02);
  auto bar = bobsCircle->friendCircleTopView()->aboutMeView;
  ASSERT_FALSE(bar->abobtMeImageView->isHidden());
  EXPECT_EQ(bar->aboutMeLabel->text(), "2条新消息");
  ASSERT_TRUE(test::pumpMainUntil([&] { return !bobsCircle->m_dataArray().empty(); }));
  snapshot("friend_circle_about_me.png");
  bar->aboutMeClick();
  driver_.finishTransitions();
  // A plain pointer into the navigation's stack; it must not be used after the pop below.
  auto* notices = dynamic_cast<CircleWithMeViewController*>(navigation_->topViewController());
  ASSERT_NE(notices, nullptr);
  ASSERT_TRUE(test::pumpMainUntil([&] { return notices->dataArray().size() == earlier + 2; }));
  // Newest first: the like and the comment.
  for (size_t i = 0; i < 2; ++i) EXPECT_EQ(notices->dataArray()[i]["user"]["userid"], ann);
  snapshot("about_me_notices.png");
  navigation_->popToRootViewController(false);
  driver_.finishTransitions();

  // The comments page of the post shows Ann's comment on top.
  auto page = std::make_shared<ReplyViewController>();
  page->setMessageid(postId);
  page->setIsPushByMyself(true);
  page->setPageMark("朋友圈");
  show(page);
  // Still signed in as Bob, the post's author. The newest comment comes first, so Ann's is at
  // index 0 whatever comments the post had before.
  ASSERT_TRUE(test::pumpMainUntil([&] { return !page->m_dataReply().empty(); }));
  // Sent trimmed.
  EXPECT_EQ(page->m_dataReply()[0]["comment"], "打得漂亮[ab]");
  EXPECT_EQ(page->m_dataReply()[0]["commentUser"]["userid"], ann);
  snapshot("comments_page.png");
}

}  // namespace friend_circle_through_the_stand_ins_test
