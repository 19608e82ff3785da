// The group browser on the "搜索群组" screen against the fake application server: the kinds of
// the filter sheet and the request of each, paging and refreshing, empty answers, the search by
// name or number, answers of abandoned kinds and starts, and the position fix of same city.

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "GroupBrowserFixture.h"
#include "groups/GroupSearchTypeView.h"
#include "groups/GroupView.h"
#include "groups/LookForGroupViewController.h"
#include "groups/MyGroupInfomationController2.h"
#include "groups/NewGroupCell.h"
#include "groups/SearchGroupViewController.h"
#include "base/NotificationCenter.h"
#include "ui/ImageView.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/TableView.h"
#include "ui/ViewController.h"
#include "widgets/MySearchBar.h"

namespace group_pages::group_browser_test {

namespace {

// The browser's requests draw on these fields: gameid goes into each kind's request, simpleRealm
// becomes the tagId of "realm", and id becomes the characterId of "class".
const Json kCharacter = {{"id", "c7"}, {"gameid", "2"}, {"simpleRealm", "艾欧尼亚"}, {"name", "角色"}};

// Drives the browser through the calls its controls make and checks what reaches the fake server.
// open() has to come first. choose() and pull() then act, wait for one more request of the given
// code, let its answer be handled and return the parameters that were sent.
class GroupBrowserTest : public GroupListTest {
 protected:
  // Gives up the fixture's hold on the page before the base clears the character and the position
  // that the page works with.
  void TearDown() override {
    page_.reset();
    GroupListTest::TearDown();
  }

  // The answer and the character have to be in place before the page is shown, because showing it
  // sends the first "257" request. With a null character no request goes out, and settle() still
  // returns, as it accepts an owner with no tasks.
  void open(const Json& character, const Answer& hot) {
    server_.answer("257", hot);
    if (!character.is_null()) setCharacter(character);
    page_ = std::make_shared<LookForGroupViewController>();
    show(page_);
    settle("GroupView");
  }
  // Valid after open(); until then page_ is null.
  GroupView& browser() { return *page_->groupView(); }

  // Chooses a kind as the sheet does and waits for its request of `code`.
  Json choose(const std::string& kind, const std::string& code) {
    // Counted before the click, because several kinds share a code: when "realm" is chosen after
    // "nearby", the earlier "348" request must not satisfy the wait.
    const size_t before = server_.requests(code).size();
    browser().onClick(*browser().sortView(), Json{{"tagId", kind}});
    EXPECT_TRUE(server_.waitForRequests(code, before + 1));
    settle("GroupView");
    // The newest request of the code is the one this choice sent; older ones stay in the server's
    // record.
    return server_.requests(code).back().params();
  }
  // Pulls and waits for the request the pull sends.
  Json pull(bool up, const std::string& code = "257") {
    // As in choose(), the count is taken first so that the wait ends on the request of this pull
    // and not on an earlier one.
    const size_t before = server_.requests(code).size();
    if (up) {
      browser().footerRefreshing();
    } else {
      browser().headerRefreshing();
    }
    EXPECT_TRUE(server_.waitForRequests(code, before + 1));
    settle("GroupView");
    return server_.requests(code).back().params();
  }
  std::string prompt() {
    // Without an overlay or its label the prompt reads as empty text, so a test comparing it fails
    // instead of crashing.
    const auto& overlay = browser().friendlyLoadingView();
    return overlay && overlay->textLabel() ? overlay->textLabel()->text() : "";
  }

  std::shared_ptr<LookForGroupViewController> page_;
};

TEST_F(GroupBrowserTest, TheSheetListsTheKindsOfTheGame) {
  // Games "2" and "4" have a sixth kind, 同阶群, at the end of the sheet; for "1" and "3" the list
  // stops at 兴趣群.
  const struct {
    const char* gameid;
    size_t kinds;
    const char* last;
  } cases[] = {{"2", 6, "同阶群"}, {"4", 6, "同阶群"}, {"1", 5, "兴趣群"}, {"3", 5, "兴趣群"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.gameid);
    // Each pass sets its own character and opens a new page, so the sheet is filled for the game
    // of that pass.
    open(Json{{"id", "c1"}, {"gameid", c.gameid}}, Answer::entity(groups(2)));
    browser().ssortButtonOK();
    const Json& rows = browser().sortView()->typeInfosArray();
    ASSERT_EQ(rows.size(), c.kinds);
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(rows[0], (Json{{"tagId", "hot"}, {"tagName", "热门"}}));
    EXPECT_EQ(rows[1]["tagName"], "同城群");
    EXPECT_EQ(rows.back()["tagName"], c.last);
    EXPECT_FALSE(browser().sortView()->isHidden());
    EXPECT_EQ(browser().sortView()->listView()->numberOfRows(0), static_cast<int64_t>(c.kinds));
  }
}

TEST_F(GroupBrowserTest, EachKindSendsItsRequestAtTheCurrentOffset) {
  // "nearby" asks for a position before it sends its request; with none set the fix fails and no
  // "348" would arrive.
  placeDevice(39.9, 116.4);
  open(kCharacter, Answer::entity(groups(3)));
  const auto firstHot = server_.requests("257").front().params();
  EXPECT_EQ(firstHot, (Json{{"firstResult", 0}, {"maxSize", "20"}, {"gameid", "2"}}));
  // JSON numbers compare by value, so 0.0 would pass the check above as well; this one pins the
  // offset to an integer. maxSize, by contrast, travels as the text "20".
  EXPECT_TRUE(firstHot["firstResult"].is_number_integer());

  server_.answer("348", Answer::entity(groups(2, 40)));
  server_.answer("387", Answer::entity(groups(2, 50)));
  const struct {
    const char* kind;
    const char* code;
    Json params;
  } cases[] = {
      {"hot", "257", {{"gameid", "2"}}},
      {"nearby", "348", {{"gameid", "2"}, {"latitude", 39.9}, {"longitude", 116.4}, {"groupType", "0"}, {"childGroupType", "-1"}}},
      {"realm", "348", {{"gameid", "2"}, {"tagId", "艾欧尼亚"}, {"groupType", "3"}}},
      {"fans", "348", {{"gameid", "2"}, {"groupType", "1"}, {"childGroupType", "-2"}}},
      {"interest", "348", {{"gameid", "2"}, {"groupType", "4"}}},
      {"class", "387", {{"gameid", "2"}, {"characterId", "c7"}}},
  };
  // One page goes through the kinds in turn, so each choice also shows that the offset returns to
  // 0 after the pull-up of the kind before.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    Json expected = c.params;
    expected["firstResult"] = 0;
    expected["maxSize"] = "20";
    EXPECT_EQ(choose(c.kind, c.code), expected);
    EXPECT_EQ(browser().tagsId(), c.kind);
    // A pull-up asks for what follows the rows held.
    Json more = expected;
    // choose() has settled, so the list holds the first page of this kind: the pull-up asks from 3
    // for "hot" and from 2 for "fans".
    more["firstResult"] = static_cast<int64_t>(browser().groupList().size());
    EXPECT_EQ(pull(true, c.code), more);
  }
}

TEST_F(GroupBrowserTest, EmptyAnswersAndPaging) {
  open(kCharacter, Answer::entity(Json::array()));
  EXPECT_EQ(prompt(), GroupView::kEmptyText);
  EXPECT_TRUE(browser().groupList().empty());

  server_.answerOnce("257", Answer::entity(groups(20)));
  // The list starts empty here, so these 20 rows come from the pull-down alone.
  pull(false);
  ASSERT_EQ(browser().groupList().size(), 20u);
  EXPECT_EQ(browser().m_GroupTableView()->numberOfRows(0), 20);

  // An empty pull-down keeps the rows; an empty pull-up changes nothing and is asked again.
  server_.answer("257", Answer::entity(Json::array()));
  pull(false);
  EXPECT_EQ(browser().groupList().size(), 20u);
  EXPECT_EQ(pull(true)["firstResult"], 20);
  EXPECT_EQ(browser().groupList().size(), 20u);
  // Still 20 after an empty page: the offset follows the rows held, not the number of pages asked
  // for.
  EXPECT_EQ(pull(true)["firstResult"], 20);

  server_.answer("257", Answer::entity(groups(7, 21)));
  EXPECT_EQ(pull(true)["firstResult"], 20);
  ASSERT_EQ(browser().groupList().size(), 27u);
  // The new page has ids 21 to 27 and goes behind the 20 rows held, so index 26 is its last group.
  EXPECT_EQ(GameCommon::fieldText(browser().groupList()[26], "groupId"), "27");
  EXPECT_EQ(pull(true)["firstResult"], 27);
}

// The list loads again on the refresh notification (a change made on another screen): with its
// page on top it shows the overlay while the load runs; while another screen lies over the page
// it shows none, as no one sees it, and the load still runs.
TEST_F(GroupBrowserTest, AReloadShowsTheOverlayOnlyWhileThePageIsOnTop) {
  open(kCharacter, Answer::entity(groups(3)));
  // The row counts differ from the 3 rows at the start and from each other, so the size at the end
  // of a pass tells whether that reload ran.
  const struct {
    const char* name;
    bool covered;
    int rows;
  } cases[] = {{"on top", false, 4}, {"under another screen", true, 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.covered) {
      stack_->pushViewController(std::make_shared<ui::ViewController>(), false);
      driver_.finishTransitions();
    }
    // Holding the answer back keeps the load under way while the overlay is looked at; otherwise
    // it could be over before the check.
    auto held = std::make_shared<test::AnswerGate>();
    const size_t before = server_.requests("257").size();
    server_.answer("257", Answer::entity(groups(c.rows)).heldBy(held));
    base::NotificationCenter::defaultCenter().post("RefreshMyGroupList");
    ASSERT_TRUE(server_.waitForRequests("257", before + 1));
    base::drainAllLoops();
    EXPECT_EQ(browser().hud()->isShowing(), !c.covered);
    held->open();
    ASSERT_TRUE(test::answerEveryRequest());
    settle("GroupView");
    // Gives the overlay time to go away before it is checked.
    driver_.wait(0.5);
    EXPECT_FALSE(browser().hud()->isShowing());
    EXPECT_EQ(browser().groupList().size(), static_cast<size_t>(c.rows)) << "the reload did not run";
  }
}

TEST_F(GroupBrowserTest, AnswersOfAbandonedKindsAndStartsAddNothing) {
  open(kCharacter, Answer::entity(groups(3)));
  // The abandoned answers come last, so that nothing but their being abandoned keeps them out.
  auto abandoned = std::make_shared<test::AnswerGate>();
  // Each answer in this test has its own range of ids, so the rows in the list tell which answer
  // put them there.
  server_.answer("257", Answer::entity(groups(5, 100)).heldBy(abandoned));
  server_.answer("348", Answer::entity(groups(2, 200)));
  // Hot is still on its way when fans is chosen.
  browser().headerRefreshing();
  // choose() and pull() do not fit here: both settle, which waits until the owner's requests are
  // handled, while the hot answer is being held.
  browser().onClick(*browser().sortView(), Json{{"tagId", "fans"}});
  // The first "257" request is the one sent on opening, the second the pull-down now abandoned.
  ASSERT_TRUE(server_.waitForRequests("257", 2));
  ASSERT_TRUE(server_.waitForRequests("348", 1));
  // The fans rows have to be in the list before the gate opens, so that the hot answer really is
  // the late one.
  ASSERT_TRUE(test::pumpMainUntil([&] { return ids(browser().groupList()) == std::vector<std::string>{"200", "201"}; }));
  abandoned->open();
  ASSERT_TRUE(test::answerEveryRequest());
  settle("GroupView");
  EXPECT_EQ(ids(browser().groupList()), (std::vector<std::string>{"200", "201"}));

  // A pull-up still on its way when the list starts over.
  auto overtaken = std::make_shared<test::AnswerGate>();
  // The offset tells the two requests apart: the pull-up asks from 2, behind the two fans rows,
  // and is held; the refresh asks from 0 and is answered at once with group 400.
  server_.answerWith("348", [overtaken](const test::FakeAppServer::Request& request) {
    return request.param("firstResult") == "0" ? Answer::entity(groups(1, 400))
                                               : Answer::entity(groups(20, 300)).heldBy(overtaken);
  });
  browser().footerRefreshing();
  browser().headerRefreshing();
  // Three in all: the choice of fans, the pull-up and the refresh.
  ASSERT_TRUE(server_.waitForRequests("348", 3));
  ASSERT_TRUE(test::pumpMainUntil([&] { return ids(browser().groupList()) == std::vector<std::string>{"400"}; }));
  overtaken->open();
  ASSERT_TRUE(test::answerEveryRequest());
  settle("GroupView");
  EXPECT_EQ(ids(browser().groupList()), (std::vector<std::string>{"400"}));
}

TEST_F(GroupBrowserTest, TheSearchFieldOpensTheResultsOfWhatWasTyped) {
  open(kCharacter, Answer::entity(groups(3)));
  const struct {
    const char* text;
    // The refusal covers exactly one space, the word "null" and empty text. Two spaces are
    // searched for as typed, so the text is not trimmed first.
    bool searched;
  } cases[] = {{" ", false}, {"null", false}, {"", false}, {"  ", true}, {"夜猫子", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("[") + c.text + "]");
    auto& bar = *browser().searchBar();
    bar.setText(c.text);
    browser().searchButtonClicked(bar);
    driver_.finishTransitions();
    if (!c.searched) {
      EXPECT_EQ(alertMessage(), GroupView::kEmptySearchText);
      EXPECT_EQ(bar.text(), c.text);
      EXPECT_EQ(top(), page_.get());
      // The alert has to be closed before the next pass, which reads the visible alert again.
      EXPECT_TRUE(driver_.pressAlertButton("确定"));
      continue;
    }
    auto* results = dynamic_cast<SearchGroupViewController*>(top());
    ASSERT_NE(results, nullptr);
    EXPECT_EQ(results->conditiona(), c.text);
    EXPECT_EQ(results->comeType(), 0);
    EXPECT_EQ(results->titleName(), "搜索结果");
    // A search that goes through clears the field, while a refused text stays in it.
    EXPECT_EQ(bar.text(), "");
    // The results page may raise an alert of its own; it is closed here so that it does not stay
    // over the next pass.
    if (ui::UiTestDriver::visibleAlert()) driver_.pressAlertButton("确定");
    stack_->popToViewController(page_.get(), false);
    driver_.finishTransitions();
  }
}

TEST_F(GroupBrowserTest, RowsShowTheGroupAndOpenItsInformationPage) {
  Json rows = groups(2);
  // A row without a groupId can still be opened; its information page then gets an empty id, as
  // the second case below expects.
  rows.push_back(Json{{"groupName", "无号群"}});
  open(kCharacter, Answer::entity(rows));
  auto& table = *browser().m_GroupTableView();
  // Section 0, row 1 is the second group, so the texts below are those of id "2".
  auto cell = std::dynamic_pointer_cast<NewGroupCell>(table.cellForRow({0, 1}));
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->nameLabel()->text(), "群2");
  EXPECT_EQ(cell->personCount()->text(), "      12");
  EXPECT_EQ(cell->activeCount()->text(), "活跃值30");
  EXPECT_EQ(cell->cricleLable()->text(), "介绍2");
  // The activity text is placed from the right edge of the member count, so it moves along when
  // the count grows wider.
  EXPECT_DOUBLE_EQ(cell->activeCount()->frame().x(), cell->personCount()->frame().maxX() + 5);
  EXPECT_DOUBLE_EQ(table.rectForRow({0, 1}).height(), 80);

  const struct {
    int64_t row;
    const char* groupId;
  } cases[] = {{1, "2"}, {2, ""}};
  for (const auto& c : cases) {
    browser().didSelectRow(table, {0, c.row});
    driver_.finishTransitions();
    auto* info = dynamic_cast<MyGroupInfomationController2*>(top());
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->groupId(), c.groupId);
    stack_->popToViewController(page_.get(), false);
    driver_.finishTransitions();
  }
}

TEST_F(GroupBrowserTest, WithoutACharacterNothingIsAskedAndNoIndicatorStays) {
  // With a position available, the missing character is what keeps "nearby" from sending its
  // request.
  placeDevice(39.9, 116.4);
  open(nullptr, Answer::entity(groups(3)));
  EXPECT_FALSE(browser().isLoaded());
  browser().headerRefreshing();
  browser().footerRefreshing();
  browser().onClick(*browser().sortView(), Json{{"tagId", "realm"}});
  // "realm" needs no position, so the indicator can be checked at once. "nearby" below may show it
  // until the fix has been answered, hence the polling there.
  EXPECT_FALSE(browser().hud()->isShowing());
  browser().onClick(*browser().sortView(), Json{{"tagId", "nearby"}});
  EXPECT_TRUE(test::pumpMainUntil([&] {
    driver_.wait(0.5);
    return !browser().hud()->isShowing();
  }));
  // Counted from the start of the test, so this covers the opening of the page as well as the
  // pulls and choices.
  for (const char* code : {"257", "348", "387"}) EXPECT_TRUE(server_.requests(code).empty()) << code;
}

TEST_F(GroupBrowserTest, ARefusedPositionLeavesTheListAsItWas) {
  open(kCharacter, Answer::entity(groups(3)));
  // No device position has been set, so the fix fails. The answer comes later, which is why the
  // alert is waited for.
  browser().onClick(*browser().sortView(), Json{{"tagId", "nearby"}});
  EXPECT_TRUE(test::pumpMainUntil([] { return ui::UiTestDriver::visibleAlert() != nullptr; }));
  EXPECT_EQ(alertMessage(), GroupView::kLocationFailedText);
  driver_.wait(0.5);
  EXPECT_FALSE(browser().hud()->isShowing());
  // The rows of the hot list are still there: a failed fix neither empties the list nor sends the
  // "348" request.
  EXPECT_EQ(browser().groupList().size(), 3u);
  EXPECT_TRUE(server_.requests("348").empty());
  EXPECT_TRUE(driver_.pressAlertButton("确定"));
}

TEST_F(GroupBrowserTest, ARefreshNotificationStartsOverFromHotGroups) {
  open(kCharacter, Answer::entity(groups(3)));
  server_.answer("348", Answer::entity(groups(2, 40)));
  // Moves the browser away from "hot" and fills it with groups 40 and 41, so the return to hot
  // shows in both the kind and the rows.
  choose("interest", "348");
  base::NotificationCenter::defaultCenter().post("RefreshMyGroupList");
  // The second "257" request is the one the notification causes; the first was sent on opening.
  ASSERT_TRUE(server_.waitForRequests("257", 2));
  settle("GroupView");
  EXPECT_EQ(browser().tagsId(), "hot");
  EXPECT_EQ(ids(browser().groupList()), (std::vector<std::string>{"1", "2", "3"}));
}

}  // namespace

}  // namespace group_pages::group_browser_test
