// The own tab against the stand-ins: the public-accounts row announces the current game's
// newest account once, a tap on the row takes the announcement away, a newer account is
// announced again; and when another user signs in, the tab asks for his counters.

#include <memory>
#include <string>
#include <vector>

#include "app/AppDelegate.h"
#include "app/GameCommon.h"
#include "app/TempData.h"
#include "base/Folders.h"
#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "base/UserDefaults.h"
#include "io/Reachability.h"
#include "net/PullMsgManager.h"
#include "profile/MainPersonalViewController.h"
#include "profile/personal/FriendFirstCell.h"
#include "profile/personal/PersonalMenuCell.h"
#include "servers/StandInFixture.h"
#include "serving/AccountBook.h"
#include "serving/PublicAccountDirectoryRequests.h"
#include "serving/PublicAccountRequests.h"
#include "store/DataStoreManager.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"
#include "ui/UiTestDriver.h"
#include "ui/Window.h"
#include "widgets/TextButton.h"

namespace personal_tab_through_the_stand_ins_test {

using Json = base::Json;

// Drives the real tab screen in a window, with the program pointed at local servers that SetUp has
// started. A test signs in first, which opens that user's store, and only then creates tab_ and
// pushes it on navigation_. The row helpers read what the tab shows from its table cells, so they
// need tab_ to be set. News is counted in news_ by a notification observer, and pullNews waits on
// that count. TearDown takes the screen down before it closes the store and clears the shared
// state.
class PersonalTabThroughTheStandInsTest : public test::StandInTest {
 protected:
  static constexpr const char* kPhone = "13800000001";

  void SetUp() override {
    test::StandInTest::SetUp();
    setenv("ZORVI_APP_SERVER", servers_->app().baseUrl().c_str(), 1);
    servers_->publicAccounts().seedOnce(servers_->cloud());
    base::Folders::ensure(base::Folders::documents());
    app_.reach = io::Reachability::reachabilityForInternetConnection();
    app_.reach->setStatusForTesting(io::NetworkStatus::ReachableViaWiFi);
    AppDelegate::setShared(&app_);
    auto& center = base::NotificationCenter::defaultCenter();
    // The block captures the fixture, so TearDown must remove this observer before the fixture is
    // destroyed.
    center.addObserver(this, "getNewRRSInfo", nullptr, [this](const base::Notification&) { ++news_; });
    window_ = std::make_shared<ui::Window>();
    // An empty page lies at the bottom of the stack, so that TearDown can pop the tab off.
    navigation_ = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
    navigation_->setNavigationBarHidden(true);
    window_->setRootViewController(navigation_);
    window_->makeKeyAndVisible();
    // The number is also the tail of a defaults key that TearDown clears: "NewChlInfoAndGameid_2_"
    // becomes "NewChlInfoAndGameid_2_13800000001".
    base::UserDefaults::standard().setString("MyPhoneNum", kPhone);
  }
  void TearDown() override {
    driver_.wait(2);
    navigation_->popToRootViewController(false);
    driver_.finishTransitions();
    tab_.reset();
    window_->setHidden(true);
    // Queued work runs out while the observer, the store and the shared delegate are still in
    // place; the lines below remove them.
    base::drainAllLoops();
    base::NotificationCenter::defaultCenter().removeObserver(this);
    DataStoreManager::tearDownDataBase();
    AppDelegate::setShared(nullptr);
    TempData::sharedInstance().setCharacterInfo(nullptr);
    GameCommon::removeDefaultsInfo(GameCommon::selectedCharacterKey());
    auto& defaults = base::UserDefaults::standard();
    for (const std::string& key : std::vector<std::string>{"MyUserId", "MyToken", "MyPhoneNum", "lastUserId_Personal",
                                                           std::string("NewChlInfoAndGameid_2_") + kPhone})
      defaults.removeObjectForKey(key);
    for (const char* user : {"10001", "10002"}) defaults.removeObjectForKey(std::string("userShipTypeNumInfo_") + user);
    test::StandInTest::TearDown();
  }

  void signInAs(const std::string& userId) {
    // Work queued under the former user finishes before his store is closed and the id and token
    // change.
    base::drainAllLoops();
    DataStoreManager::tearDownDataBase();
    auto& defaults = base::UserDefaults::standard();
    defaults.setString("MyUserId", userId);
    defaults.setString("MyToken", servers_->accounts().issueToken(userId));
    DataStoreManager::setDefaultDataBase(userId, "LocalStore");
  }
  // Reloads first, so that the cell reflects the tab's present state, then scrolls without
  // animation and lays out, so that the row is on screen when its cell is asked for.
  std::shared_ptr<ui::TableViewCell> rowAt(int64_t section, int64_t row) {
    auto& table = *tab_->tableView();
    table.reloadData();
    table.scrollToRow(ui::IndexPath{section, row}, ui::TableViewScrollPosition::Top, false);
    window_->layoutIfNeeded();
    return table.cellForRow(ui::IndexPath{section, row});
  }
  // The public-accounts row's announcement ("" when none shows).
  std::string badge() {
    auto row = std::dynamic_pointer_cast<FriendFirstCell>(rowAt(2, 1));
    // A missing row or a cell of another class also reads as "", just like a hidden label.
    if (!row || row->fansLabel->isHidden()) return "";
    return row->fansLabel->text();
  }
  // The news the pull service brings now has been handled.
  void pullNews() {
    // Taken before the request, so that even an answer arriving at once raises the count above it.
    const int before = news_;
    PullMsgManager::singleton().requestNewRRS();
    // A timeout here ends only this helper; the calling test records the failure and goes on.
    ASSERT_TRUE(test::pumpMainUntil([&] { return news_ > before; }));
    base::drainAllLoops();
  }
  std::string fans() {
    auto menu = std::dynamic_pointer_cast<PersonalMenuCell>(rowAt(0, 1));
    // "?" stands for a missing cell and equals no expected counter, so the comparison fails
    // instead of passing by chance.
    return menu ? menu->fansTb->titleTextLabel()->text() : "?";
  }
  std::string followed() {
    auto menu = std::dynamic_pointer_cast<PersonalMenuCell>(rowAt(0, 1));
    return menu ? menu->attentionTb->titleTextLabel()->text() : "?";
  }

  AppDelegate app_;
  int news_ = 0;
  std::shared_ptr<ui::Window> window_;
  std::shared_ptr<ui::NavigationController> navigation_;
  std::shared_ptr<MainPersonalViewController> tab_;
  ui::UiTestDriver driver_;
};

TEST_F(PersonalTabThroughTheStandInsTest, TheNewestAccountIsAnnouncedOnceAndATapTakesItAway) {
  signInAs("10001");
  // The user's chosen character plays game 2.
  GameCommon::saveDefaultsInfo(Json{{"id", "c9201"}, {"gameid", "2"}, {"name", "夜行者"}, {"realm", "华东一区"}},
                               GameCommon::selectedCharacterKey());
  // The character is in place before the tab is created; the check of getGameid below shows that
  // the tab's appearing has not replaced it.
  TempData::sharedInstance().setCharacterInfo(
      base::makeJsonRef(GameCommon::getDefaultsInfo(GameCommon::selectedCharacterKey())));
  tab_ = std::make_shared<MainPersonalViewController>();
  navigation_->pushViewController(tab_, false);
  driver_.finishTransitions();
  ASSERT_EQ(TempData::sharedInstance().getGameid(), "2");

  pullNews();
  // The text may come after the notification, so the row is built and read anew on each poll.
  ASSERT_TRUE(test::pumpMainUntil([&] { return badge() == "峡谷情报站"; })) << badge();
  // A tap on the row opens the accounts and takes the announcement away.
  auto row = rowAt(2, 1);
  ASSERT_NE(row, nullptr);
  driver_.tap(*row);
  driver_.finishTransitions();
  EXPECT_NE(navigation_->topViewController(), tab_.get());
  navigation_->popToViewController(tab_.get(), false);
  driver_.finishTransitions();
  EXPECT_EQ(badge(), "");
  // The same account again is not announced again.
  pullNews();
  // pullNews has already seen the news arrive, so an empty badge here does not merely mean that
  // the answer is still on its way.
  EXPECT_EQ(badge(), "");
  // A newer account of the game is.
  servers_->publicDirectory().seedOnce(servers_->cloud());
  pullNews();
  EXPECT_EQ(badge(), "赛事快报");
}

TEST_F(PersonalTabThroughTheStandInsTest, AnotherUserSignedInGetsHisOwnCountersWhenTheTabShowsAgain) {
  // 10002 follows 10001: 10001 has a fan, 10002 follows one user.
  signInAs("10002");
  // Sent with 10002's token, so he is the follower and 10001 the one followed.
  ASSERT_TRUE(call("109", {{"frienduserid", "10001"}, {"type", "1"}}, servers_->accounts().issueToken("10002")).ok);
  signInAs("10001");
  tab_ = std::make_shared<MainPersonalViewController>();
  navigation_->pushViewController(tab_, false);
  driver_.finishTransitions();
  // Only the start of the text is compared: "1" passes, and so would "1" with more text after it.
  ASSERT_TRUE(test::pumpMainUntil([&] { return fans().rfind("1", 0) == 0; })) << fans();
  EXPECT_EQ(followed(), "0");
  EXPECT_EQ(base::UserDefaults::standard().stringForKey("lastUserId_Personal"), "10001");

  // Another screen over the tab, another user meanwhile; back on the tab, his counters come.
  navigation_->pushViewController(std::make_shared<ui::ViewController>(), false);
  driver_.finishTransitions();
  signInAs("10002");
  navigation_->popToViewController(tab_.get(), false);
  driver_.finishTransitions();
  // Checked without waiting for the counters: the id is stored as the tab reappears.
  EXPECT_EQ(base::UserDefaults::standard().stringForKey("lastUserId_Personal"), "10002");
  // The tab showed "0" followed and a fan count starting with "1" for 10001, so "1" and "0" can't
  // be his leftover values.
  ASSERT_TRUE(test::pumpMainUntil([&] { return followed() == "1"; })) << followed();
  EXPECT_EQ(fans(), "0");
}

}  // namespace personal_tab_through_the_stand_ins_test
