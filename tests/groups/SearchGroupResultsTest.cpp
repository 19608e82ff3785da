// The group search results against the fake application server: the search of each kind and
// its title, pages of 20 with the offset growing by 20, empty pages, "查询无结果" closing the
// page, and the position fix of same city.

#include <memory>
#include <string>
#include <vector>

#include "GroupBrowserFixture.h"
#include "groups/MyGroupInfomationController2.h"
#include "groups/SearchGroupViewController.h"
#include "ui/TableView.h"

namespace group_pages::search_group_results_test {

namespace {

// Runs the search results page through its kinds of search, its paging and its two failures.
// page() builds a page with every criterion filled in, open() shows it and waits for the first
// answer, and pull() triggers a refresh and returns the parameters it sent. A changed server
// answer applies to the requests that follow, so tests set it just before the pull that should
// receive it.
class SearchGroupResultsTest : public GroupListTest {
 protected:
  // All criteria are set whatever the kind, so the parameters sent reveal which one the kind
  // picks: comeType 3 sends the realm as tagId, not the tag "7".
  std::shared_ptr<SearchGroupViewController> page(int64_t comeType) {
    auto results = std::make_shared<SearchGroupViewController>();
    results->setComeType(comeType);
    results->setConditiona("夜猫");
    results->setTitleName("搜索结果");
    results->setGameid("2");
    results->setGroupType("9");
    results->setTagsId("7");
    results->setRealmStr("艾欧尼亚");
    results->setGroupJie("钻石");
    results->setGroupOwner("老K");
    return results;
  }
  // Shows the page and waits for its first answer to be handled.
  void open(const std::shared_ptr<SearchGroupViewController>& results, const std::string& code) {
    show(results);
    // Counts from the start of the test, so open() suits only the first page using this code;
    // tests that show several pages count from the number before.
    ASSERT_TRUE(server_.waitForRequests(code, 1));
    settle("SearchGroupViewController");
  }
  // Up asks the footer for the next page, otherwise the header starts over. On return the answer
  // has been handled, so the caller can read the list at once.
  Json pull(SearchGroupViewController& results, bool up, const std::string& code) {
    const size_t before = server_.requests(code).size();
    if (up) {
      results.footerRefreshing();
    } else {
      results.headerRefreshing();
    }
    EXPECT_TRUE(server_.waitForRequests(code, before + 1));
    settle("SearchGroupViewController");
    return server_.requests(code).back().params();
  }
};

TEST_F(SearchGroupResultsTest, EachKindSendsItsSearchUnderItsTitle) {
  // Kind 6 sends the device's position, so one must be in place before its page is shown.
  placeDevice(31.2, 121.5);
  server_.answer("234", Answer::entity(groups(2)));
  server_.answer("348", Answer::entity(groups(2)));
  // The offset goes out as a number but the page size as text; the comparison below tells the two
  // apart.
  const Json page0 = {{"firstResult", 0}, {"maxSize", "20"}};
  auto with = [&](Json extra) {
    Json all = page0;
    all.update(extra);
    return all;
  };
  // Only kind 0 shows the title it was given; the others have fixed titles of their own.
  const struct {
    int64_t comeType;
    const char* code;
    const char* title;
    Json params;
  } cases[] = {
      {0, "234", "搜索结果", with({{"param", "夜猫"}})},
      {1, "348", "兴趣群", with({{"gameid", "2"}, {"groupType", "9"}, {"tagId", "7"}})},
      {3, "348", "同服群", with({{"gameid", "2"}, {"groupType", "9"}, {"tagId", "艾欧尼亚"}})},
      {5, "348", "同阶群", with({{"gameid", "2"}, {"groupType", "9"}, {"tagId", "钻石"}})},
      {6, "348", "同城群", with({{"gameid", "2"}, {"groupType", "9"}, {"lat", 31.2}, {"lng", 121.5}})},
      {7, "348", "粉丝群", with({{"gameid", "2"}, {"groupType", "9"}, {"tagId", "老K"}})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.comeType);
    const size_t before = server_.requests(c.code).size();
    auto results = page(c.comeType);
    show(results);
    ASSERT_TRUE(server_.waitForRequests(c.code, before + 1));
    settle("SearchGroupViewController");
    // Compares the whole set, so a criterion sent by the wrong kind fails as well as a missing
    // one.
    EXPECT_EQ(server_.requests(c.code).back().params(), c.params);
    EXPECT_TRUE(shows(*results->view(), c.title));
    EXPECT_EQ(results->groupList().size(), 2u);
  }
}

// Leaving out the empty tag belongs to the first load alone: the pull-down also asks for the first
// page, yet sends tagId as an empty text.
TEST_F(SearchGroupResultsTest, AnInterestSearchWithoutATagLeavesItOutOfTheFirstPageOnly) {
  server_.answer("348", Answer::entity(groups(20)));
  auto results = page(1);
  results->setTagsId("");
  open(results, "348");
  EXPECT_FALSE(server_.requests("348")[0].params().contains("tagId"));
  EXPECT_EQ(pull(*results, true, "348")["tagId"], "");
  EXPECT_EQ(pull(*results, false, "348")["tagId"], "");
}

// The offset counts pages asked for, not rows held: after 20 and 7 groups the list has 27 rows,
// but the next request starts at 40.
TEST_F(SearchGroupResultsTest, PagesGrowTheOffsetByTwentyWhateverTheyHold) {
  server_.answer("234", Answer::entity(groups(20)));
  auto results = page(0);
  open(results, "234");
  server_.answer("234", Answer::entity(groups(7, 21)));
  EXPECT_EQ(pull(*results, true, "234")["firstResult"], 20);
  EXPECT_EQ(results->groupList().size(), 27u);
  EXPECT_EQ(results->tableView()->numberOfRows(0), 27);

  // An empty later page changes nothing and keeps the offset.
  server_.answer("234", Answer::entity(Json::array()));
  EXPECT_EQ(pull(*results, true, "234")["firstResult"], 40);
  // Asking from 40 a second time shows that the empty answer did not move the offset on.
  EXPECT_EQ(pull(*results, true, "234")["firstResult"], 40);
  EXPECT_EQ(results->groupList().size(), 27u);
  EXPECT_EQ(ui::UiTestDriver::visibleAlert(), nullptr);

  // A pull-down starts over.
  server_.answer("234", Answer::entity(groups(3, 100)));
  EXPECT_EQ(pull(*results, false, "234")["firstResult"], 0);
  EXPECT_EQ(ids(results->groupList()), (std::vector<std::string>{"100", "101", "102"}));
  // The offset already points at the next page: 20 after a fresh first page, even though it held
  // only three groups.
  EXPECT_EQ(results->offset(), 20);
}

// Covers both ways to an empty first page: at once on opening, and by a pull-down after rows were
// shown.
TEST_F(SearchGroupResultsTest, NoResultSaysSoAndClosesThePage) {
  const struct {
    bool afterRows;
  } cases[] = {{false}, {true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.afterRows);
    server_.answer("234", Answer::entity(c.afterRows ? groups(2) : Json::array()));
    auto results = page(0);
    const size_t before = server_.requests("234").size();
    show(results);
    ASSERT_TRUE(server_.waitForRequests("234", before + 1));
    settle("SearchGroupViewController");
    if (c.afterRows) {
      EXPECT_EQ(ui::UiTestDriver::visibleAlert(), nullptr);
      server_.answer("234", Answer::entity(Json::array()));
      pull(*results, false, "234");
    }
    EXPECT_EQ(alertMessage(), SearchGroupViewController::kNoResultText);
    // The page stays beneath the alert and closes only when "确定" is pressed.
    EXPECT_EQ(top(), results.get());
    EXPECT_TRUE(driver_.pressAlertButton("确定"));
    driver_.finishTransitions();
    EXPECT_EQ(top(), second_.get());
  }
}

// No position is placed here, so the same-city search fails before it sends anything. The alert is
// what the test waits for, as no request will come.
TEST_F(SearchGroupResultsTest, ARefusedPositionKeepsThePageOpenAndEmpty) {
  auto results = page(6);
  show(results);
  EXPECT_TRUE(test::pumpMainUntil([] { return ui::UiTestDriver::visibleAlert() != nullptr; }));
  EXPECT_EQ(alertMessage(), SearchGroupViewController::kLocationFailedText);
  driver_.wait(0.5);
  EXPECT_FALSE(results->hud->isShowing());
  EXPECT_TRUE(server_.requests("348").empty());
  EXPECT_TRUE(driver_.pressAlertButton("确定"));
  driver_.finishTransitions();
  // Unlike an empty result, confirming this alert does not close the page.
  EXPECT_EQ(top(), results.get());
}

TEST_F(SearchGroupResultsTest, ARowOpensTheGroupsInformationPage) {
  server_.answer("348", Answer::entity(groups(3, 60)));
  auto results = page(3);
  open(results, "348");
  // groups(3, 60) numbers its groups 60, 61 and 62, so row 2 must open group 62.
  results->didSelectRow(*results->tableView(), {0, 2});
  driver_.finishTransitions();
  auto* info = dynamic_cast<MyGroupInfomationController2*>(top());
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->groupId(), "62");
}

}  // namespace

}  // namespace group_pages::search_group_results_test
