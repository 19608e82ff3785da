// The own tab against the fake application server: its counters row ("517"), the failures of its
// requests, its entry rows' dot and badge, and the cells' own rules.

#include <vector>

#include "OwnProfileFixture.h"
#include "base/UserDefaults.h"
#include "profile/MainPersonalViewController.h"
#include "profile/personal/FriendFirstCell.h"
#include "profile/personal/PersonalMenuCell.h"
#include "profile/relations/FansAndAttentionController.h"
#include "ui/Label.h"
#include "widgets/MsgNotifityView.h"
#include "widgets/TextButton.h"

namespace personal_tab_test {

namespace {

// The tests come in two sorts. The cell tests build one cell by itself and feed it values, while
// the tab tests script the answer to request "517" first and then show the tab, because the tab
// sends that request as it appears. The server, the touch driver and the navigation stack come
// from OwnProfileTest.
class PersonalTabTest : public OwnProfileTest {
 protected:
  // Returns once a "517" has reached the server and settle() has run, so the caller can read cells
  // already filled from the answer. The wait counts requests from the start of the test, so this
  // suits only a first opening; the failure test, which opens several tabs, does its own counting.
  std::shared_ptr<MainPersonalViewController> openTab() {
    auto tab = show<MainPersonalViewController>();
    EXPECT_TRUE(server_.waitForRequests("517", 1));
    settle();
    return tab;
  }
  // The menu row is row 1 of section 0, under the head row. Callers check the result for null
  // before using it.
  std::shared_ptr<PersonalMenuCell> menuOf(MainPersonalViewController& tab) {
    return cellAt<PersonalMenuCell>(*tab.tableView(), 0, 1);
  }
  // The order is friends, followed, fans, visitors, and every expected list must keep to it.
  static std::vector<std::string> numbers(const PersonalMenuCell& cell) {
    return {cell.friendTb->titleTextLabel()->text(), cell.attentionTb->titleTextLabel()->text(),
            cell.fansTb->titleTextLabel()->text(), cell.visitorsTb->titleTextLabel()->text()};
  }
};

TEST_F(PersonalTabTest, CountersShowTheNewFansInSmallRedFigures) {
  struct Case {
    const char* name;
    Json info;
    std::string fans;
    bool red;
  };
  // Only a count above zero adds the red part: "0", an empty string and null all leave the bare
  // total. The last case also gives the total as a number, 12, which must read the same as the
  // string.
  const std::vector<Case> cases = {
      {"three new", Json{{"totalFansNum", "12"}, {"newFansNum", "3"}}, "12 +3", true},
      {"none new", Json{{"totalFansNum", "12"}, {"newFansNum", "0"}}, "12", false},
      {"empty new", Json{{"totalFansNum", "12"}, {"newFansNum", ""}}, "12", false},
      {"null new", Json{{"totalFansNum", 12}, {"newFansNum", nullptr}}, "12", false},
  };
  // One cell serves all the cases, and the red one comes first, so the later ones also prove that
  // an old "+3" goes away.
  auto made = std::make_shared<PersonalMenuCell>();
  PersonalMenuCell& cell = *made;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    cell.setNumberInfo(c.info);
    const auto& line = cell.fansTb->titleTextLabel();
    EXPECT_EQ(line->text(), c.fans);
    ASSERT_TRUE(line->attributedText().has_value());
    const auto total = line->attributedText()->attributesAt(0);
    EXPECT_EQ(total.font, ui::Font::systemFont(15));
    EXPECT_EQ(total.foregroundColor, ui::Color::rgb255(30, 30, 30));
    if (c.red) {
      // In "12 +3" the characters stand at indexes 0 to 4, so index 3 is the plus sign. A total
      // with another number of digits would need another index.
      const auto added = line->attributedText()->attributesAt(3);
      EXPECT_EQ(added.font, ui::Font::systemFont(12));
      EXPECT_EQ(added.foregroundColor, ui::Color::rgb255(255, 0, 0));
    }
  }
  cell.setNumberInfo(nullptr);
  EXPECT_EQ(numbers(cell), (std::vector<std::string>{"", "", "", ""}));
  EXPECT_EQ(cell.fansTb->contentTextLabel()->text(), "粉丝") << "the captions stay";
}

TEST_F(PersonalTabTest, TheTaskRowsDotFollowsTheDaysRewardFlag) {
  auto& defaults = base::UserDefaults::standard();
  struct Case {
    const char* name;
    std::optional<std::string> flag;
    bool shown;
  };
  // A flag that was never stored counts as nothing waiting, so only a stored "NO" shows the dot.
  const std::vector<Case> cases = {{"waiting", "NO", true}, {"collected", "YES", false}, {"never set", std::nullopt, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.flag) {
      defaults.setString(std::string("receiveReward_") + kMe, *c.flag);
    } else {
      // The defaults are shared, so without the removal the "YES" of the case before would still
      // be there.
      defaults.removeObjectForKey(std::string("receiveReward_") + kMe);
    }
    auto made = std::make_shared<FriendFirstCell>();
    FriendFirstCell& cell = *made;
    // Shown beforehand, so that a hidden dot can only be the work of showDotView(). A dot that
    // started hidden would pass two of the cases without the call doing anything.
    cell.dotView->setHidden(false);
    cell.showDotView();
    EXPECT_EQ(!cell.dotView->isHidden(), c.shown);
    if (c.shown) {
      EXPECT_TRUE(cell.dotView->isDot());
    }
  }
  defaults.removeObjectForKey(std::string("receiveReward_") + kMe);
}

TEST_F(PersonalTabTest, TheServersCountersFillTheMenuRowAndTheFansListGetsTheNewOnes) {
  server_.answer("517", Answer::entity(Json{{"friendNum", "4"},
                                            {"attentionNum", "7"},
                                            {"totalFansNum", "12"},
                                            {"newFansNum", "3"},
                                            {"totalVisitorNum", "30"},
                                            {"newVisitorNum", "0"}}));
  auto tab = openTab();
  auto menu = menuOf(*tab);
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(numbers(*menu), (std::vector<std::string>{"4", "7", "12 +3", "30"}));
  EXPECT_EQ(server_.requests("517")[0].envelope.contains("params"), false) << "asked without parameters";

  // The new fans travel with the tap: the 3 behind "12 +3" becomes the list's newCount().
  driver_.tap(*menu->fansTb);
  driver_.finishTransitions();
  auto fans = dynamic_cast<FansAndAttentionController*>(top());
  ASSERT_NE(fans, nullptr);
  EXPECT_EQ(fans->tabType(), 0);
  EXPECT_EQ(fans->newCount(), 3);

  // Back on the tab with nothing changed: nothing is asked again.
  navigation_->popViewController(false);
  driver_.finishTransitions();
  settle();
  EXPECT_EQ(server_.requests("517").size(), 1u);

  // A relation changed elsewhere: the next appearance asks once, the one after it nothing.
  auto& defaults = base::UserDefaults::standard();
  defaults.setBool(std::string("userShipTypeHaveChange_") + kMe, true);
  // Each round pushes a screen and pops it, which makes the tab appear again. The first round
  // should use up the flag and the second should find it cleared.
  for (int appearance = 0; appearance < 2; ++appearance) {
    show<FansAndAttentionController>();
    navigation_->popViewController(false);
    driver_.finishTransitions();
    settle();
  }
  // One request from the opening and one for the flag make 2. A flag left standing would bring a
  // third in the second round.
  EXPECT_EQ(server_.requests("517").size(), 2u);
  EXPECT_FALSE(defaults.boolForKey(std::string("userShipTypeHaveChange_") + kMe));
}

TEST_F(PersonalTabTest, AFailedCounterRequestTellsWhyAndKeepsTheCounters) {
  // These saved counters are what the row must go on showing when the request brings none. No new
  // fans are among them, so the fans read a plain "9".
  GameCommon::saveDefaultsInfo(Json{{"friendNum", "2"}, {"attentionNum", "5"}, {"totalFansNum", "9"},
                                    {"totalVisitorNum", "1"}},
                               "userShipTypeNumInfo");
  struct Case {
    const char* name;
    Answer answer;
    std::string toast;
  };
  // A refusal shows the server's own text, a body that is no dictionary shows the network text,
  // and an expired session shows no toast here.
  const std::vector<Case> cases = {
      {"refused", Answer::entity("服务器繁忙", "1"), "服务器繁忙"},
      {"no dictionary", Answer::text("<html>busy</html>"), "网络异常，请检查网络"},
      {"expired", Answer::expiredSession(), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server_.answer("517", c.answer);
    server_.answer("375", Answer::entity("失败", "1"));
    // Requests add up over the cases, so the count is taken before the tab is shown and the wait
    // is for one more.
    const size_t asked = server_.requests("517").size();
    auto tab = show<MainPersonalViewController>();
    ASSERT_TRUE(server_.waitForRequests("517", asked + 1));
    settle();
    EXPECT_EQ(toastOf(*tab), c.toast);
    auto menu = menuOf(*tab);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(numbers(*menu), (std::vector<std::string>{"2", "5", "9", "1"}));
    // A failed news request says nothing.
    TempData::sharedInstance().gameid = "2";
    tab->requestNewRRS("2");
    ASSERT_TRUE(server_.waitForRequests("375", 1));
    settle();
    // The refusal of "375" carries the text 失败, which would turn up here if the news request
    // reported its failures.
    EXPECT_EQ(toastOf(*tab), c.toast);
    TempData::sharedInstance().gameid = "";
    // Each case needs a tab of its own, so this one leaves the stack first.
    navigation_->popToRootViewController(false);
    driver_.finishTransitions();
  }
  // Saved counters outlive the test and would fill the row of a later one.
  GameCommon::removeDefaultsInfo("userShipTypeNumInfo");
}

}  // namespace

}  // namespace personal_tab_test
