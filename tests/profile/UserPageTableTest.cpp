// The user page's table: sections, rows and heights for full and empty users, the header row's
// age, the level row's text, the scrolling inset, and where the rows' taps lead.

#include <vector>

#include "UserPageFixture.h"
#include "channels/MyChannelListController.h"
#include "characters/H5CharacterDetailsViewController.h"
#include "characters/TitleObjDetailViewController.h"
#include "characters/ViewController.h"
#include "groups/MyGroupInfomationController2.h"
#include "groups/MyGroupListController.h"
#include "profile/levels/UserLevelCell.h"
#include "profile/page/zanFansAndInfoCell.h"
#include "ui/Label.h"
#include "ui/TableView.h"
#include "widgets/ToastLabel.h"

namespace user_page_table_test {

namespace {

using ui::IndexPath;

// The helpers ask the controller's own table methods for heights and taps instead of sending
// touches, so a test can reach a row by section and number even when the row is zero high.
class UserPageTableTest : public UserPageTest {
 protected:
  // The record is archived before the page opens, so the controller finds this user's data from
  // the start.
  std::shared_ptr<NewUserInfoController> openWith(const std::string& userId, const Json& page) {
    archive(userId, page);
    return open(userId);
  }
  static double height(NewUserInfoController& page, int64_t section, int64_t row = 0) {
    return page.heightForRow(*page.m_myTableView(), IndexPath::forRow(row, section));
  }
  static double header(NewUserInfoController& page, int64_t section) {
    return page.heightForHeader(*page.m_myTableView(), section);
  }
  // Selects the row and then runs the transitions to their end, so that top() names the settled
  // screen right after a tap.
  void tap(NewUserInfoController& page, int64_t section, int64_t row = 0) {
    page.didSelectRow(*page.m_myTableView(), IndexPath::forRow(row, section));
    driver_.finishTransitions();
  }
  // Gives an empty text while the page has no toast label, so a missing toast fails the comparison
  // instead of dereferencing null.
  static std::string toast(NewUserInfoController& page) {
    return page.showLabel() ? page.showLabel()->text() : std::string();
  }
  // Each row takes another way when tapped, and the tests pick them by index, so the order
  // matters. Row 0 (game 3) and row 1 (a "failedmsg") end in a toast, row 2 (game 2) opens
  // ViewController, and row 3 (game 1) opens the H5 page.
  static Json characters() {
    return Json::array({Json{{"id", "c1"}, {"name", "三号角色"}, {"gameid", "3"}, {"realm", "r"}},
                        Json{{"id", "c2"}, {"name", "失败角色"}, {"gameid", "1"}, {"failedmsg", "404"}},
                        Json{{"id", "c3"}, {"name", "英雄"}, {"gameid", "2"}, {"realm", "华东一区"}},
                        Json{{"id", "c4"}, {"name", "法师"}, {"gameid", "1"}, {"realm", "艾欧尼亚"}}});
  }
};

// A part without data keeps its section and its single row, only at height 0. The section numbers
// therefore stay the same for full and empty users, which is what lets the taps and heights
// elsewhere use fixed numbers.
TEST_F(UserPageTableTest, AnEmptyUserKeepsEightSectionsWithZeroHighRows) {
  auto page = openWith(kOther, info(kOther, "空空"));
  auto& table = *page->m_myTableView();
  EXPECT_EQ(table.numberOfSections(), 8);
  EXPECT_EQ(height(*page, 1), 62.5);
  EXPECT_EQ(height(*page, 2, 0), 41.5);
  EXPECT_EQ(height(*page, 2, 1), 0) << "no latest post";
  EXPECT_EQ(height(*page, 2, 2), 0) << "no signature";
  for (int64_t section : {3, 4, 5, 6}) {
    SCOPED_TRACE(section);
    EXPECT_EQ(table.numberOfRows(section), 1);
    EXPECT_EQ(height(*page, section), 0);
  }
  EXPECT_EQ(height(*page, 7), 29);
  EXPECT_EQ(header(*page, 4), 7.5);
  EXPECT_EQ(header(*page, 5), 0) << "no channels, no strip";
  EXPECT_EQ(header(*page, 6), 7.5);
  EXPECT_EQ(header(*page, 0), 0);
}

// The verification row is the fourth row of section 2 and appears for "1" only. An empty value
// counts like "0" and leaves the usual three rows.
TEST_F(UserPageTableTest, OnlyAVerifiedUserHasTheVerificationRow) {
  struct Case {
    const char* superstar;
    int64_t rows;
  };
  for (const Case c : {Case{"1", 4}, Case{"0", 3}, Case{"", 3}}) {
    SCOPED_TRACE(c.superstar);
    auto page = openWith(kOther, info(kOther, "认证", Json{{"superstar", c.superstar}, {"superremark", "官方认证"}}));
    EXPECT_EQ(page->m_myTableView()->numberOfRows(2), c.rows);
    navigation_->popViewController(false);
    driver_.finishTransitions();
  }
}

// The age goes to the badge as the text it arrived in: "0" stays "0", and an empty age stays
// empty. The level row has to cope with a needed experience of 0, which it shows as 1, giving
// "0/1".
TEST_F(UserPageTableTest, TheAgeBadgeAndTheLevelText) {
  struct Case {
    const char* gender;
    const char* age;
  };
  for (const Case c : {Case{"0", "0"}, Case{"1", ""}}) {
    SCOPED_TRACE(c.gender);
    auto page = openWith(kOther, info(kOther, "等级", Json{{"gender", c.gender},
                                                          {"level", "3"},
                                                          {"experience", "0"},
                                                          {"baseExperience", "0"},
                                                          {"needExperience", "0"}}));
    auto& table = *page->m_myTableView();
    auto headerCell = std::dynamic_pointer_cast<zanFansAndInfoCell>(page->cellForRow(table, IndexPath::forRow(0, 1)));
    ASSERT_TRUE(headerCell);
    EXPECT_EQ(headerCell->m_ageLabel->text(), c.age);
    EXPECT_EQ(headerCell->IDLabel->text(), kOther);
    auto level = std::dynamic_pointer_cast<UserLevelCell>(page->cellForRow(table, IndexPath::forRow(0, 2)));
    ASSERT_TRUE(level);
    EXPECT_EQ(level->progressText->text(), "0/1");
    EXPECT_EQ(level->leveText->text(), "LV.3");
    navigation_->popViewController(false);
    driver_.finishTransitions();
  }
}

// The top inset follows the offset with its sign turned, down to -6.5: offset 3 gives -3, offset
// 100 stops at -6.5. The cases share one page and run in order, so -20 is checked after the limit
// was reached and must leave the inset there.
TEST_F(UserPageTableTest, ScrollingDownPullsTheTopInsetUpToSixAndAHalf) {
  auto page = openWith(kOther, info(kOther, "滚动"));
  auto& table = *page->m_myTableView();
  struct Case {
    double offset;
    double top;
  };
  for (const Case c : {Case{3, -3}, Case{100, -6.5}, Case{-20, -6.5}}) {
    SCOPED_TRACE(c.offset);
    table.setContentOffset({0, c.offset});
    page->scrollViewDidScroll(table);
    EXPECT_EQ(table.contentInset().top, c.top);
  }
}

TEST_F(UserPageTableTest, CharacterTapsToastOrOpenTheCharacterPage) {
  Json page = info(kOther, "玩家");
  page["characters"] = characters();
  auto other = openWith(kOther, page);
  tap(*other, 4, 0);
  EXPECT_EQ(toast(*other), "该游戏暂不支持角色详情展示");
  tap(*other, 4, 1);
  EXPECT_EQ(toast(*other), "无法获取角色详情数据,由于角色不存在或暂不支持");
  // Neither refused tap may have pushed a screen; the user page is still on top under its toast.
  EXPECT_EQ(top(), other.get());

  tap(*other, 4, 3);
  auto* details = dynamic_cast<H5CharacterDetailsViewController*>(top());
  ASSERT_NE(details, nullptr);
  EXPECT_EQ(details->characterId(), "c4");
  EXPECT_EQ(details->realm(), "艾欧尼亚");
  navigation_->popViewController(false);
  driver_.finishTransitions();

  struct Case {
    const char* userId;
    bool isSwitch;
  };
  // The same character is opened from the signed-in user's page and from another user's. Only
  // isSwitch differs between the two: false on one's own page, true on the other's.
  for (const Case c : {Case{kMe, false}, Case{kOther, true}}) {
    SCOPED_TRACE(c.userId);
    Json whose = info(c.userId, "玩家");
    whose["characters"] = characters();
    auto screen = openWith(c.userId, whose);
    tap(*screen, 4, 2);
    auto* character = dynamic_cast<ViewController*>(top());
    ASSERT_NE(character, nullptr);
    EXPECT_EQ(character->isSwitch(), c.isSwitch);
    EXPECT_EQ(character->characterId(), "c3");
    EXPECT_EQ(character->gameID(), "2");
    EXPECT_TRUE(character->isbtn());
    navigation_->popToRootViewController(false);
    driver_.finishTransitions();
  }
}

// With a count of 4 a tap on a row opens the full list, whichever row it is. With 3 the row stands
// for its own entry, so row 1 of the groups opens "g2".
TEST_F(UserPageTableTest, FourChannelsOrGroupsOpenTheFullListFromAnyRow) {
  Json channels = Json::array();
  // A kind of channel no screen shows, whatever makers the process has registered.
  for (int i = 0; i < 3; ++i) channels.push_back(Json{{"id", "c" + std::to_string(i)}, {"type", "10"}});
  struct Case {
    const char* count;
    bool fullList;
  };
  for (const Case c : {Case{"4", true}, Case{"3", false}}) {
    SCOPED_TRACE(c.count);
    // Both cases send the same three channels and differ only in the count, so the choice must
    // rest on the count the server gives and not on the length of the list.
    server_.answer("778", Answer::entity(Json{{"channelList", channels}, {"channelCount", c.count}}));
    Json page = info(kOther, "群主");
    page["groupNum"] = c.count;
    page["groupList"] = Json::array({Json{{"groupId", "g1"}}, Json{{"groupId", "g2"}}, Json{{"groupId", "g3"}}});
    auto screen = openWith(kOther, page);
    const size_t asked = server_.requests("778").size();
    ASSERT_TRUE(test::pumpMainUntil([&] { return screen->myChannelList().size() == 3; }));
    (void)asked;

    tap(*screen, 5, 2);
    if (c.fullList) {
      auto* list = dynamic_cast<MyChannelListController*>(top());
      ASSERT_NE(list, nullptr);
      EXPECT_EQ(list->userId, kOther);
      navigation_->popViewController(false);
      driver_.finishTransitions();
    } else {
      EXPECT_EQ(top(), screen.get()) << "a channel without a known screen opens nothing";
      // Closes the alerts the tap may have left, so they do not lie over the group tap below. The
      // limit of eight ends the loop even if an alert refuses to go.
      for (int i = 0; i < 8 && ui::AlertView::visibleAlert(); ++i)
        ui::AlertView::visibleAlert()->dismissWithClickedButtonIndex(0, false);
    }

    tap(*screen, 6, 1);
    if (c.fullList) {
      auto* list = dynamic_cast<MyGroupListController*>(top());
      ASSERT_NE(list, nullptr);
      EXPECT_EQ(list->userId, kOther);
    } else {
      auto* group = dynamic_cast<MyGroupInfomationController2*>(top());
      ASSERT_NE(group, nullptr);
      EXPECT_EQ(group->groupId(), "g2");
    }
    navigation_->popToRootViewController(false);
    driver_.finishTransitions();
  }
}

// Titles with "hide" set to "1" count as absent. If no other title is left, the row has height 0
// and its tap opens nothing.
TEST_F(UserPageTableTest, ATitleRowOnlyWhenATitleIsShown) {
  const Json shown = Json{{"hide", "0"}, {"titleObj", {{"title", "百战之王"}, {"rarenum", "3"}}}};
  const Json hidden = Json{{"hide", "1"}, {"titleObj", {{"title", "隐藏的"}, {"rarenum", "2"}}}};
  {
    SCOPED_TRACE("every title hidden");
    Json page = info(kOther, "头衔");
    page["title"] = Json::array({hidden});
    auto screen = openWith(kOther, page);
    EXPECT_EQ(height(*screen, 3), 0);
    tap(*screen, 3);
    EXPECT_EQ(top(), screen.get());
    navigation_->popToRootViewController(false);
    driver_.finishTransitions();
  }
  {
    SCOPED_TRACE("the first shown title");
    Json page = info(kOther, "头衔");
    page["title"] = Json::array({hidden, shown});
    auto screen = openWith(kOther, page);
    EXPECT_EQ(height(*screen, 3), 50);
    tap(*screen, 3);
    auto* details = dynamic_cast<TitleObjDetailViewController*>(top());
    ASSERT_NE(details, nullptr);
    // The detail screen gets only the shown title, although the hidden one comes first in the
    // user's record.
    EXPECT_EQ(details->titleObjArray, Json::array({shown}));
    EXPECT_TRUE(details->isFriendTitle);
  }
}

}  // namespace

}  // namespace user_page_table_test
