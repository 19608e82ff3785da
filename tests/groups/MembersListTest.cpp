// The group member list: sections as the server sends them, the search by nickname alone, the
// rows' names and times, and the members stored before anybody is told.

#include <memory>
#include <string>
#include <vector>

#include "GroupPagesFixture.h"
#include "base/NotificationCenter.h"
#include "groups/GroupMemberInfoManager.h"
#include "groups/MembersListViewController.h"
#include "groups/NewGroupMemberCell.h"
#include "profile/page/NewUserInfoController.h"
#include "ui/SearchBar.h"
#include "ui/TextField.h"
#include "ui/TableView.h"
#include "widgets/MySearchBar.h"

namespace group_pages::members_list_test {

namespace {

// Drives the member list page against a scripted server: open() sets a list of sections as the
// answer to request 332, shows the page for group 500 and waits until the answer has been taken.
// Meanwhile an observer compares the store with expected_ at the moment the page's notice is
// heard, so a test that cares about the outcome sets expected_ before open(). The tests then read
// the table, the search results and the store. Fields given to member() as extra replace its
// defaults.
Json member(const std::string& userId, const std::string& nickname, Json extra = Json::object()) {
  Json m = {{"userid", userId}, {"nickname", nickname}, {"gender", "0"}, {"img", "h" + userId},
            {"simpleRealm", "艾欧尼亚"}, {"gameid", "1"}, {"msg", ""}, {"cTime", ""},
            {"updateUserLocationDate", ""}};
  m.update(extra);
  return m;
}

class MembersListTest : public GroupPageTest {
 protected:
  void SetUp() override {
    GroupPageTest::SetUp();
    token_ = base::NotificationCenter::defaultCenter().addObserver(
        this, "uploadFinishGroupMemberInfo", nullptr, [this](const base::Notification&) {
          // What a listener finds in the store at the moment it hears.
          storedWhenPosted_.push_back(!DataStoreManager::queryGroupUserList("500").empty() &&
                                      DataStoreManager::queryGroupUserList("500").size() == expected_);
        });
  }
  void TearDown() override {
    // The handler captures this fixture, so it has to be gone before the fixture is.
    base::NotificationCenter::defaultCenter().removeObserver(token_);
    GroupPageTest::TearDown();
  }

  std::shared_ptr<MembersListViewController> open(const Json& sections) {
    server_.answer("332", Answer::entity(sections));
    auto page = std::make_shared<MembersListViewController>();
    page->setGroupId("500");
    show(page);
    // Requests are counted from the start of the test, so a second open() must wait for the second
    // one; waiting for 1 again would succeed at once on the old request.
    EXPECT_TRUE(server_.waitForRequests("332", ++asked_));
    settle(*page);
    return page;
  }

  // Until the answer has been taken: the overlay shown for it has gone again.
  void settle(MembersListViewController& page) {
    // A page whose hud is not there yet counts as unsettled.
    EXPECT_TRUE(test::pumpMainUntil([&] {
      driver_.wait(0.5);
      return page.hud && !page.hud->isShowing();
    }));
  }

  // The search display's results for a text, through the bar.
  std::vector<std::string> search(MembersListViewController& page, const std::string& text) {
    page.searchBar()->becomeFirstResponder();
    // Cleared first because the text is typed in: without this a search for "CHEN" after "晨风"
    // would look for both together.
    page.searchBar()->setText("");
    page.searchBar()->searchField()->insertText(text);
    auto& results = *page.searchDisplay()->searchResultsTableView();
    results.reloadData();
    std::vector<std::string> found;
    // The table gives the number of rows and searchResults() the members behind them, so the ids
    // come back in the order shown.
    for (int64_t row = 0; row < results.numberOfRows(0); ++row)
      found.push_back(page.searchResults()[static_cast<size_t>(row)]["userid"]);
    return found;
  }

  base::NotificationCenter::Token token_ = 0;
  std::vector<bool> storedWhenPosted_;
  // Distinct members the store should hold for group 500 when the notice comes.
  size_t expected_ = 0;
  size_t asked_ = 0;
};

TEST_F(MembersListTest, SearchFindsByNicknameAloneOnceEachAndNeverInOtherSections) {
  // User 3 stands in two sections, as an administrator and as an ordinary member, to show that a
  // search lists him once.
  const Json shared = member("3", "老K", {{"alias", "K哥"}});
  const Json sections = Json::array({
      {{"name", "群主"}, {"list", {member("1", "晨风", {{"groupNickName", "风哥"}})}}},
      {{"name", "管理员"}, {"list", {shared}}},
      {{"name", "群成员"}, {"list", {shared, member("4", "chenfeng"), member("5", "晨风")}}},
      {{"name", "游客"}, {"list", {member("6", "晨风的朋友")}}},
  });
  // Six entries but five members, since user 3 appears twice: 1, 3, 4, 5 and 6.
  expected_ = 5;
  auto page = open(sections);
  auto& table = *page->memberTable();
  EXPECT_EQ(table.numberOfSections(), 4);
  EXPECT_EQ(table.numberOfRows(3), 1) << "another name shows";

  // User 6 also has "晨风" in the nickname and is still left out, because the section "游客" is not
  // searched.
  EXPECT_EQ(search(*page, "晨风"), (std::vector<std::string>{"1", "5"}));
  EXPECT_EQ(search(*page, "CHEN"), (std::vector<std::string>{"4"})) << "any case";
  EXPECT_EQ(search(*page, "老K"), (std::vector<std::string>{"3"})) << "one member, once";
  EXPECT_TRUE(search(*page, "K哥").empty()) << "not by alias";
  EXPECT_TRUE(search(*page, "风哥").empty()) << "not by group nickname";
  EXPECT_TRUE(search(*page, "朋友").empty()) << "never in another section";

  // Every member is stored, those of the other section too, before the notice.
  ASSERT_TRUE(test::pumpMainUntil([&] { return !storedWhenPosted_.empty(); }));
  // Comparing the whole vector also proves that the notice was posted exactly once.
  EXPECT_EQ(storedWhenPosted_, std::vector<bool>{true});
  EXPECT_FALSE(DataStoreManager::queryGroupUserInfoByUserId("6", "500").empty());
}

// The name is chosen in the order alias, group nickname, nickname. The text "null" counts as no
// alias and an empty group nickname is passed over, so row 0 falls back to "晨风"; row 1 has all
// three and shows the alias; row 2 shows its group nickname without the surrounding spaces.
TEST_F(MembersListTest, RowsShowTheChosenNameAndAnEmptyTimeOnce) {
  const Json sections = Json::array({{{"name", "群成员"},
                                      {"list",
                                       {member("1", "晨风", {{"alias", "null"}, {"groupNickName", ""}}),
                                        member("2", "夜雨", {{"alias", "小雨"}, {"groupNickName", "雨哥"}}),
                                        member("3", "北辰", {{"groupNickName", " 北北 "}, {"gender", "1"}})}}}});
  expected_ = 3;
  auto page = open(sections);
  auto& table = *page->memberTable();
  table.layoutIfNeeded();
  const std::vector<std::string> names = {"晨风", "小雨", "北北"};
  for (int64_t row = 0; row < 3; ++row) {
    auto cell = std::dynamic_pointer_cast<NewGroupMemberCell>(table.cellForRow(ui::IndexPath{0, row}));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->nameLabel->text(), names[static_cast<size_t>(row)]);
    // Every member here has an empty cTime and an empty msg, so each row shows the fallback texts.
    EXPECT_EQ(cell->timeLabel->text(), "30天前");
    EXPECT_EQ(cell->dynamicLabel->text(), "暂无动态");
  }
  EXPECT_EQ(page->sections()[0]["list"][0]["cTime"], "30天前") << "kept for the next showing";
  // The gender is trimmed before it is compared, and an empty one gets the man's picture.
  EXPECT_EQ(MembersListViewController::headPlaceholderImage(" 1 "), "people_woman.png");
  EXPECT_EQ(MembersListViewController::headPlaceholderImage(""), "people_man.png");

  // The store got the members as loaded.
  ASSERT_TRUE(test::pumpMainUntil([&] { return !storedWhenPosted_.empty(); }));
  // The answer carried " 北北 ", so the stored name is the trimmed one too.
  EXPECT_EQ(DataStoreManager::queryGroupUserInfoByUserId("3", "500")["groupNickName"], "北北");

  driver_.tap(*table.cellForRow(ui::IndexPath{0, 1}));
  driver_.finishTransitions();
  auto* user = dynamic_cast<NewUserInfoController*>(top());
  ASSERT_NE(user, nullptr);
}

TEST_F(MembersListTest, AnAnswerThatIsNoListShowsAndStoresNothing) {
  auto page = open(Json::array());
  EXPECT_EQ(page->memberTable()->numberOfSections(), 0);
  EXPECT_TRUE(search(*page, "晨").empty());

  // The first page's notice must be in before the second page opens, or the count at the end could
  // not tell whose it was.
  ASSERT_TRUE(test::pumpMainUntil([&] { return !storedWhenPosted_.empty(); }));
  stack_.reset();
  // An object in place of the array of sections: the page takes it as no list and posts no notice.
  page = open(Json{{"name", "群主"}});
  // Work still queued could post a late notice, so everything runs out before the count is
  // checked.
  base::drainAllLoops();
  EXPECT_TRUE(page->sections().empty());
  EXPECT_EQ(storedWhenPosted_.size(), 1u) << "only the first (empty) list was announced";
}

}  // namespace

}  // namespace group_pages::members_list_test
