// The groups page of the own tab against the fake application server: it opens on "热门群组",
// asks for the user's groups ("230") only when "我的群组" is shown or a refresh is announced, shows
// them from the store and then from the server by numeric id, and lets users of level 5 start
// the creation. Also the list of another user's groups ("671") and the type chooser that the
// create button opens.

#include <memory>
#include <string>
#include <vector>

#include "GroupBrowserFixture.h"
#include "app/AppDelegate.h"
#include "base/NotificationCenter.h"
#include "base/UserDefaults.h"
#include "chat/screen/KKChatController.h"
#include "groups/BuildGroupViewController.h"
#include "groups/GroupListViewController.h"
#include "groups/InviteManViewController.h"
#include "groups/MyGroupInfomationController2.h"
#include "groups/MyGroupListController.h"
#include "groups/MyGroupView.h"
#include "groups/SelectGroupsPageController.h"
#include "io/Reachability.h"
#include "net/FansAndZanCountManager.h"
#include "ui/TableView.h"
#include "discover/views/NewFindPageCell.h"
#include "widgets/XLScrollViewer.h"

namespace group_pages::groups_page_test {

namespace {

// Drives the groups screens through their buttons, notices and table callbacks while server_ plays
// the application server, then reads back the rows, the alerts and the top controller. In the page
// tests, SetUp places a character and answers "257", open() builds the page, and the test turns
// the scroller to the second page, whose rows come from DataStoreManager and the "230" answer. The
// group store, the user defaults, the notification center and the shared AppDelegate outlive a
// test, so what is left there has to be removed again. An answer must be set before the step that
// sends its request.
const Json kCharacter = {{"id", "c7"}, {"gameid", "2"}, {"simpleRealm", "艾欧尼亚"}};

class GroupsPageTest : public GroupListTest {
 protected:
  void SetUp() override {
    GroupListTest::SetUp();
    setCharacter(kCharacter);
    // The page opens on the hot list, so the answer has to be ready before open(). groups(2, 70)
    // gives the ids 70 and 71, apart from the ids the tests use for the user's own groups.
    server_.answer("257", Answer::entity(groups(2, 70)));
  }
  void TearDown() override {
    // Gives up the fixture's own reference first, so that page_ does not keep the page alive past
    // the base TearDown.
    page_.reset();
    DataStoreManager::deleteAllDSGroupList();
    // The user defaults outlast a fixture, so a fan count left under this user's key would be
    // there for the next test.
    base::UserDefaults::standard().removeObjectForKey(std::string("fansCount") + kMe);
    GroupListTest::TearDown();
  }

  // Makes a new page on each call, so a test that loops gets a page built after the state it has
  // just stored. The scroller has not been turned to the user's own groups by then.
  void open() {
    page_ = std::make_shared<GroupListViewController>();
    show(page_);
    settle("GroupView");
  }
  // Waits until the store holds exactly as many groups as were given, so that a page opened next
  // finds them. This needs a store that starts empty: with one group already there, saving two
  // others would make 3, not 2, and the wait would fail.
  void storeGroups(const Json& list) {
    for (const auto& group : list) DataStoreManager::saveDSGroupList(group);
    EXPECT_TRUE(test::pumpMainUntil([&] { return DataStoreManager::queryGroupInfoList().size() == list.size(); }));
  }
  // A null level leaves the key out, which is the case of a user whose level is unknown. The
  // handler writes to a local by reference, so the loop is pumped until it has fired; the wait
  // also puts the save before the page that the caller opens next.
  void storeLevel(const char* level) {
    Json user = {{"userid", kMe}, {"nickname", "我"}};
    if (level) user["level"] = level;
    bool saved = false;
    DataStoreManager::newSaveAllUserWithUserManagerList(user, "1", [&](bool ok, std::string) { saved = ok; });
    EXPECT_TRUE(test::pumpMainUntil([&] { return saved; }));
  }
  // Gives the ids in the order of the page's array, so a comparison checks the sorting as well as
  // which groups are there.
  std::vector<std::string> myRows() { return ids(page_->myGroupView()->myGroupArray()); }

  std::shared_ptr<GroupListViewController> page_;
};

TEST_F(GroupsPageTest, OpensOnHotGroupsAndAsksForMyGroupsOnlyWhenTheyAreWanted) {
  open();
  EXPECT_EQ(page_->scroll()->currentIndex(), 0);
  EXPECT_TRUE(page_->groupView()->isLoaded());
  EXPECT_EQ(server_.requests("257").size(), 1u);
  EXPECT_EQ(ids(page_->groupView()->groupList()), (std::vector<std::string>{"70", "71"}));
  // The second page exists already but has asked for nothing. The counts below build on this zero:
  // two notices and one visit make 3.
  EXPECT_TRUE(server_.requests("230").empty());
  EXPECT_FALSE(page_->myGroupView()->isLoad());

  // A refresh reaches the page that was never shown, and so does the edit notice.
  server_.answer("230", Answer::entity(groups(1, 5)));
  for (const char* name : {"RefreshMyGroupList", "refelsh_groupInfo_tq"}) {
    SCOPED_TRACE(name);
    // Read again in each round, because the first notice has already raised the count: the rounds
    // wait for 1 and then for 2.
    const size_t before = server_.requests("230").size();
    base::NotificationCenter::defaultCenter().post(name);
    ASSERT_TRUE(server_.waitForRequests("230", before + 1));
    settle("MyGroupView");
  }

  // The first visit loads; later visits do not.
  page_->scroll()->changScrollerIndex(1);
  // The first visit asks although the notices have already brought the rows: a refresh by notice
  // does not stand for a visit.
  ASSERT_TRUE(server_.waitForRequests("230", 3));
  settle("MyGroupView");
  EXPECT_TRUE(page_->myGroupView()->isLoad());
  page_->scroll()->changScrollerIndex(0);
  page_->scroll()->changScrollerIndex(1);
  settle("MyGroupView");
  EXPECT_EQ(server_.requests("230").size(), 3u);
  // The request names no user. The null test comes first, so params() is read just when the
  // envelope carries something there.
  EXPECT_TRUE(server_.requests("230").back().envelope["params"].is_null() ||
              server_.requests("230").back().params().empty());
}

TEST_F(GroupsPageTest, MyGroupsShowTheStoreThenTheServerByNumericId) {
  // The ids tell a numeric sort from a text sort. As text, 10 comes before 9 and the server's
  // three would end up as 10, 100, 9; by number they are 9, 10 and then 9, 10, 100, as expected
  // below.
  storeGroups(Json::array({{{"groupId", "10"}, {"groupName", "十"}}, {{"groupId", "9"}, {"groupName", "九"}}}));
  server_.answer("230", Answer::entity(Json::array({{{"groupId", "100"}}, {{"groupId", "10"}}, {{"groupId", "9"}}})));
  open();
  page_->scroll()->changScrollerIndex(1);
  // Checked before waiting for the request, so these two rows are the stored ones; the server's
  // answer makes them three.
  EXPECT_EQ(myRows(), (std::vector<std::string>{"9", "10"}));
  ASSERT_TRUE(server_.waitForRequests("230", 1));
  settle("MyGroupView");
  EXPECT_EQ(myRows(), (std::vector<std::string>{"9", "10", "100"}));
  // The server's list is also written back to the store. This is polled, as the write need not be
  // finished when the rows are shown.
  EXPECT_TRUE(test::pumpMainUntil([] { return DataStoreManager::queryGroupInfoList().size() == 3; }));
  EXPECT_EQ(page_->myGroupView()->m_myTableView()->numberOfRows(0), 3);

  // An empty list empties the page and the store.
  server_.answer("230", Answer::entity(Json::array()));
  // Asks directly, since turning the scroller again sends nothing once the page has been visited.
  page_->refreshMyGroupListNet();
  ASSERT_TRUE(server_.waitForRequests("230", 2));
  settle("MyGroupView");
  EXPECT_TRUE(myRows().empty());
  EXPECT_TRUE(DataStoreManager::queryGroupInfoList().empty());
}

TEST_F(GroupsPageTest, AFailedListKeepsTheStoredRowsAndOffersAReload) {
  storeGroups(Json::array({{{"groupId", "3"}}}));
  server_.answer("230", Answer::httpError(500));
  open();
  page_->scroll()->changScrollerIndex(1);
  ASSERT_TRUE(server_.waitForRequests("230", 1));
  settle("MyGroupView");
  // A status 500 is a failure and not an empty list, so the stored row stays, whereas an empty
  // list would have cleared it.
  EXPECT_EQ(myRows(), (std::vector<std::string>{"3"}));
  const auto& overlay = page_->myGroupView()->friendlyLoadingView();
  ASSERT_NE(overlay, nullptr);
  EXPECT_EQ(overlay->textLabel()->text(), "加载失败，轻触屏幕重新加载");
  // Replaced before the reload, which would otherwise meet the 500 again.
  server_.answer("230", Answer::entity(groups(2, 4)));
  overlay->reloadButtonClicked();
  ASSERT_TRUE(server_.waitForRequests("230", 2));
  settle("MyGroupView");
  // The stored 3 is gone: a list that arrives replaces the rows and is not added to them.
  EXPECT_EQ(myRows(), (std::vector<std::string>{"4", "5"}));
}

TEST_F(GroupsPageTest, TheCreateButtonNeedsLevelFive) {
  const struct {
    const char* level;
    bool opens;
  } cases[] = {{nullptr, false}, {"4", false}, {"5", true}, {"12", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level ? c.level : "none");
    storeLevel(c.level);
    open();
    page_->rightBtnOnClick(*page_->baseTopView(), 0);
    driver_.finishTransitions();
    if (c.opens) {
      EXPECT_NE(dynamic_cast<SelectGroupsPageController*>(top()), nullptr);
      EXPECT_EQ(ui::UiTestDriver::visibleAlert(), nullptr);
    } else {
      EXPECT_EQ(top(), page_.get());
      EXPECT_EQ(alertMessage(), GroupListViewController::kLevelText);
      // The alert has to go, or it would still be visible in the next case, and the "5" that
      // follows the "4" expects none.
      EXPECT_TRUE(driver_.pressAlertButton("确定"));
    }
  }
}

TEST_F(GroupsPageTest, ACreatedGroupTurnsThePageToMyGroups) {
  server_.answer("230", Answer::entity(groups(1, 8)));
  open();
  // The notice turns the scroller without a tap, and this turn counts as the first visit, so it
  // sends the "230" request by itself.
  base::NotificationCenter::defaultCenter().post("changeScrollViewer");
  EXPECT_EQ(page_->scroll()->currentIndex(), 1);
  ASSERT_TRUE(server_.waitForRequests("230", 1));
  settle("MyGroupView");
  EXPECT_EQ(myRows(), (std::vector<std::string>{"8"}));
}

// Takes the controller that a row hands to its host and keeps it instead of pushing it, so the
// test can look at it without a navigation stack. presented starts as true, so the expected false
// can come from nothing but a call.
class RecordingHost : public MyGroupViewDelegate {
 public:
  void tagOnClick(ui::View&, std::shared_ptr<ui::ViewController> viewController, bool present) override {
    opened = std::move(viewController);
    presented = present;
  }
  std::shared_ptr<ui::ViewController> opened;
  bool presented = true;
};

TEST_F(GroupsPageTest, AMyGroupRowOpensTheGroupsChat) {
  auto page = MyGroupView::initWithFrame(ui::Rect::make(0, 0, 320, 500));
  RecordingHost host;
  page->setDelegate(&host);
  page->setGroupList(groups(2, 30));
  // Section 0, row 1: the second of the groups 30 and 31, hence the chat with "31".
  page->didSelectRow(*page->m_myTableView(), {0, 1});
  auto* chat = dynamic_cast<KKChatController*>(host.opened.get());
  ASSERT_NE(chat, nullptr);
  EXPECT_EQ(chat->chatWithUser, "31");
  EXPECT_EQ(chat->type, "group");
  EXPECT_FALSE(host.presented);
  // host is declared after page and so is destroyed before it; clearing the delegate keeps the
  // view from pointing at a dead host.
  page->setDelegate(nullptr);
}

// ---- Another user's groups ----

TEST_F(GroupsPageTest, AUsersGroupsKeepTheServersOrderAndTheirRowsOnAnEmptyAnswer) {
  // The numeric sort of the user's own groups would turn 10, 9 into 9, 10, so an unchanged order
  // shows that this list does not use it.
  server_.answer("671", Answer::entity(Json::array({{{"groupId", "10"}}, {{"groupId", "9"}}})));
  auto list = std::make_shared<MyGroupListController>();
  // Set before show(), because a list without a user sends no request.
  list->userId = "20002";
  show(list);
  ASSERT_TRUE(server_.waitForRequests("671", 1));
  settle("MyGroupListController");
  EXPECT_EQ(server_.requests("671")[0].params(), (Json{{"userid", "20002"}}));
  EXPECT_EQ(ids(list->myGroupArray()), (std::vector<std::string>{"10", "9"}));

  server_.answer("671", Answer::entity(Json::array()));
  list->baseViewReloadData();
  ASSERT_TRUE(server_.waitForRequests("671", 2));
  settle("MyGroupListController");
  EXPECT_EQ(ids(list->myGroupArray()), (std::vector<std::string>{"10", "9"}));

  // Taps a row that outlived the empty answer, which shows that the kept rows still lead
  // somewhere: row 1 is group 9.
  list->didSelectRow(*list->m_myTableView(), {0, 1});
  driver_.finishTransitions();
  auto* info = dynamic_cast<MyGroupInfomationController2*>(top());
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->groupId(), "9");
}

TEST_F(GroupsPageTest, AUserListWithoutAUserAsksNothing) {
  auto list = std::make_shared<MyGroupListController>();
  show(list);
  // There is no request to wait for, so whatever is queued is run first; a request posted to a
  // loop would then be seen.
  base::drainAllLoops();
  EXPECT_TRUE(server_.requests("671").empty());
  EXPECT_TRUE(list->myGroupArray().empty());
}

// ---- The type chooser ----

TEST_F(GroupsPageTest, TheTypeChooserListsTheTypesOfTheGame) {
  // Game 2 has two more types after the first one, so a row number means different things per
  // game: row 1 is the fans' group for game 1 and the same-server group for game 2.
  const struct {
    const char* gameid;
    std::vector<std::string> titles;
  } cases[] = {{"1", {"同城群组", "粉丝群组", "兴趣群组"}},
               {"3", {"同城群组", "粉丝群组", "兴趣群组"}},
               {"2", {"同城群组", "同服群组", "同阶群组", "粉丝群组", "兴趣群组"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.gameid);
    setCharacter(Json{{"id", "c1"}, {"gameid", c.gameid}});
    auto chooser = std::make_shared<SelectGroupsPageController>();
    show(chooser);
    auto& table = *chooser->m_tableView();
    ASSERT_EQ(table.numberOfRows(0), static_cast<int64_t>(c.titles.size()));
    for (size_t row = 0; row < c.titles.size(); ++row) {
      auto cell = std::dynamic_pointer_cast<NewFindPageCell>(
          chooser->cellForRow(table, {0, static_cast<int64_t>(row)}));
      ASSERT_NE(cell, nullptr);
      EXPECT_EQ(cell->nameLabel()->text(), c.titles[row]);
    }
  }
}

TEST_F(GroupsPageTest, TheChosenTypeLeadsToItsNextStep) {
  // The three ends of a tap: the invitation screen, the naming screen without an invitation, or an
  // alert with the chooser still on top.
  enum Next { Invite, Name, FansAlert };
  // The type passed on is not the row: for game 2, row 1 gives type 3 and row 2 gives type 2,
  // while type 4 is row 2 for game 1 and row 4 for game 2. The fans' group is tried at 1999 and
  // 2000, on either side of its bound.
  const struct {
    const char* gameid;
    int64_t row;
    int64_t fans;
    Next next;
    int64_t type;
  } cases[] = {{"1", 0, 0, Invite, 0},      {"1", 1, 1999, FansAlert, 1}, {"1", 1, 2000, Invite, 1},
               {"2", 1, 0, Invite, 3},      {"2", 2, 0, Invite, 2},       {"1", 2, 0, Name, 4},
               {"2", 4, 0, Name, 4}};
  // The invitation opens only with a network.
  AppDelegate app;
  app.reach = io::Reachability::reachabilityForInternetConnection();
  app.reach->setStatusForTesting(io::NetworkStatus::ReachableViaWiFi);
  AppDelegate::setShared(&app);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.gameid) + " row " + std::to_string(c.row) + " fans " + std::to_string(c.fans));
    // Written in each case, zero included, so the 2000 of an earlier case does not carry over.
    FansAndZanCountManager::singleton().saveFansCount(kMe, c.fans);
    setCharacter(Json{{"id", "c1"}, {"gameid", c.gameid}});
    auto chooser = std::make_shared<SelectGroupsPageController>();
    show(chooser);
    chooser->didSelectRow(*chooser->m_tableView(), {0, c.row});
    driver_.finishTransitions();
    switch (c.next) {
      case Invite: {
        auto* next = dynamic_cast<InviteManViewController*>(top());
        ASSERT_NE(next, nullptr);
        EXPECT_EQ(next->shiptypeCount(), c.type);
        EXPECT_EQ(next->gameid(), c.gameid);
        EXPECT_EQ(next->characterId(), "c1");
        break;
      }
      case Name: {
        auto* next = dynamic_cast<BuildGroupViewController*>(top());
        ASSERT_NE(next, nullptr);
        EXPECT_EQ(next->groupType(), "4");
        EXPECT_EQ(next->gameId(), c.gameid);
        EXPECT_EQ(next->characterId(), "c1");
        break;
      }
      case FansAlert:
        EXPECT_EQ(top(), chooser.get());
        EXPECT_EQ(alertMessage(), SelectGroupsPageController::kFansText);
        EXPECT_TRUE(driver_.pressAlertButton("知道了"));
        break;
    }
    // A same-city invitation without a position says so; the next case starts clean.
    while (auto* alert = ui::UiTestDriver::visibleAlert()) alert->dismissWithClickedButtonIndex(0, false);
    // Lets requests of the invitation screen finish, so that a late answer does not fall into the
    // next case.
    settle("InviteManViewController");
  }
  // app is a local of this test, so the shared pointer must not be left pointing at it.
  AppDelegate::setShared(nullptr);
}

TEST_F(GroupsPageTest, AGoneCharacterNeverReachesANextStep) {
  setCharacter(Json{{"id", "c1"}, {"gameid", "2"}, {"failedmsg", "404"}});
  auto chooser = std::make_shared<SelectGroupsPageController>();
  show(chooser);
  EXPECT_EQ(alertMessage(), SelectGroupsPageController::kGoneText);
  // The character does have the game "2"; the chooser leaves its own empty because of the failure
  // mark.
  EXPECT_EQ(chooser->gameid(), "");
  EXPECT_TRUE(driver_.pressAlertButton("知道了"));
  driver_.finishTransitions();
  // The alert's button also closes the chooser, which puts the controller below it back on top.
  EXPECT_EQ(top(), second_.get());
}

}  // namespace

}  // namespace group_pages::groups_page_test
