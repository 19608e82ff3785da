// The group page seen from outside the group's chat: its rows by guild, its one action by the
// viewer's role and application, and withdrawing an application.

#include <memory>
#include <string>
#include <vector>

#include "GroupPagesFixture.h"
#include "base/NotificationCenter.h"
#include "chat/screen/KKChatController.h"
#include "groups/MyGroupInfomationController2.h"
#include "ui/AlertView.h"
#include "ui/ImageView.h"
#include "ui/TableView.h"

namespace group_pages::outside_group_page_test {

namespace {

// Tests the group page as seen from outside the chat, using one base answer that each test alters:
// a group of type 4 without a guild, whose viewer is not a member and has no application waiting.
// outsideAnswer() lays the changes over that base, and open() serves the result to request 346 and
// waits for the page to build itself. From there the tests check the rows, the kind of bottom bar
// and the withdrawal of an application, which also touches the store and the group list's refresh
// notice.
Json outsideAnswer(Json changes) {
  Json group = {{"groupId", "520"},          {"groupName", "夜猫子开黑团"}, {"groupType", "4"},
                {"backgroundImg", "g.png"},  {"groupUsershipType", "3"},   {"state", "1"},
                {"level", "2"},              {"activePoint", "40"},         {"gameid", "2"},
                {"currentMemberNum", ""},    {"maxMemberNum", "40"},        {"info", "凌晨开黑"},
                {"createDate", "1740787200000"}};
  group.update(changes);
  return group;
}

class OutsideGroupPageTest : public GroupPageTest {
 protected:
  std::shared_ptr<MyGroupInfomationController2> open(const Json& answer) {
    server_.answer("346", Answer::entity(answer));
    auto page = std::make_shared<MyGroupInfomationController2>();
    page->setGroupId("520");
    show(page);
    // The bottom bar is missing until the page has taken the answer, so its appearance is the sign
    // that rows and labels can be read.
    EXPECT_TRUE(test::pumpMainUntil([&] { return page->bottomBar() != nullptr; }));
    page->tableView()->layoutIfNeeded();
    return page;
  }
  // Counts only image views lying directly in the content view; one nested deeper would not be
  // seen.
  static size_t iconsIn(ui::TableViewCell& cell) {
    size_t icons = 0;
    for (const auto& view : cell.contentView()->subviews())
      if (dynamic_cast<ui::ImageView*>(view.get())) ++icons;
    return icons;
  }
};

// A guild adds the row "智能邀请" at index 1 and so moves the member count from row 2 to row 3.
// Indexes used for one layout do not fit the other.
TEST_F(OutsideGroupPageTest, TheRowsFollowTheGuild) {
  auto page = open(outsideAnswer(Json::object()));
  auto& table = *page->tableView();
  EXPECT_EQ(table.numberOfSections(), 2);
  EXPECT_EQ(table.numberOfRows(0), 4);
  EXPECT_EQ(table.numberOfRows(1), 2);
  EXPECT_TRUE(shows(*table.cellForRow(ui::IndexPath{0, 0}), "Zorvi官方群组"));
  EXPECT_EQ(iconsIn(*table.cellForRow(ui::IndexPath{0, 0})), 0u) << "type 4 without a guild";
  EXPECT_TRUE(shows(*table.cellForRow(ui::IndexPath{0, 1}), "群状态"));
  // currentMemberNum is empty in both answers; only the page with a guild shows "/40" all the
  // same.
  EXPECT_FALSE(shows(*table.cellForRow(ui::IndexPath{0, 2}), "/40")) << "no count without members";
  // Without playingGame the row still exists but is folded to height 0; one game in the second
  // answer opens it to 73.
  EXPECT_EQ(table.rectForRow(ui::IndexPath{1, 0}).height(), 0);
  // The name does not come from the answer's backgroundImg, which is "g.png".
  EXPECT_EQ(page->headerImageName(), "P_sameHobby.jpg");
  EXPECT_EQ(page->groupNumberLabel()->text(), "群ID:520");

  stack_.reset();
  page = open(outsideAnswer({{"guild", "夜猫公会"}, {"playingGame", {{{"img", "a"}, {"name", "青柠"}}}}}));
  auto& guilded = *page->tableView();
  EXPECT_EQ(guilded.numberOfRows(0), 5);
  EXPECT_TRUE(shows(*guilded.cellForRow(ui::IndexPath{0, 1}), "智能邀请"));
  EXPECT_EQ(iconsIn(*guilded.cellForRow(ui::IndexPath{0, 0})), 1u) << "every type but 0 with a guild";
  EXPECT_TRUE(shows(*guilded.cellForRow(ui::IndexPath{0, 3}), "/40")) << "the count always";
  EXPECT_EQ(guilded.rectForRow(ui::IndexPath{1, 0}).height(), 73);
}

// The state is looked at before the role: a member with state "3" is offered the withdrawal, not
// the chat. A null state also gives the withdrawal, and a null role gives the chat.
TEST_F(OutsideGroupPageTest, TheBarOffersWhatFitsTheViewer) {
  struct Case {
    const char* name;
    Json changes;
    int64_t kind;
  };
  // Each case names only what differs from the base answer, whose role "3" and state "1" lead to
  // the apply bar. A nullptr keeps the key in the answer with a null value.
  const std::vector<Case> cases = {
      {"not a member", Json::object(), MyGroupInfomationController2::kBarApply},
      {"member", {{"groupUsershipType", "2"}}, MyGroupInfomationController2::kBarChat},
      {"no role read as owner", {{"groupUsershipType", nullptr}}, MyGroupInfomationController2::kBarChat},
      {"member with a waiting application", {{"groupUsershipType", "2"}, {"state", "3"}},
       MyGroupInfomationController2::kBarWithdraw},
      {"no state", {{"state", nullptr}}, MyGroupInfomationController2::kBarWithdraw},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Drops the previous case's pages, so that each case opens its own.
    stack_.reset();
    auto page = open(outsideAnswer(c.changes));
    EXPECT_EQ(page->bottomKind(), c.kind);
  }
  // A member's bar opens the group chat.
  stack_.reset();
  auto page = open(outsideAnswer({{"groupUsershipType", "2"}}));
  driver_.tap(*page->bottomButton());
  driver_.finishTransitions();
  auto* chat = dynamic_cast<KKChatController*>(top());
  ASSERT_NE(chat, nullptr);
  // The group's id takes the place of the chat partner's, and the type tells the chat that it is a
  // group.
  EXPECT_EQ(chat->chatWithUser, "520");
  EXPECT_EQ(chat->type, "group");
}

TEST_F(OutsideGroupPageTest, WithdrawingForgetsTheGroupAndClosesThePage) {
  int refreshed = 0;
  const auto token = base::NotificationCenter::defaultCenter().addObserver(
      this, "RefreshMyGroupList", nullptr, [&](const base::Notification&) { ++refreshed; });
  // The first withdrawal gets this refusal; later ones get the success set on the next line.
  server_.answerOnce("251", Answer::entity("没有待审核的申请", "1"));
  server_.answer("251", Answer::entity(""));
  auto page = open(outsideAnswer({{"state", "0"}}));
  // The group must be in the store first, or the check at the end that it is forgotten would pass
  // without anything having been removed.
  ASSERT_TRUE(test::pumpMainUntil(
      [] { return !DataStoreManager::queryGroupInfoByGroupId("520").is_null(); }));

  driver_.tap(*page->bottomButton());
  ASSERT_NE(ui::UiTestDriver::visibleAlert(), nullptr);
  EXPECT_EQ(ui::UiTestDriver::visibleAlert()->message(), "您确认撤销申请吗");
  ASSERT_TRUE(driver_.pressAlertButton("确定"));
  ASSERT_TRUE(server_.waitForRequests("251", 1));
  // The request being sent is not enough: the page's reaction to the refusal is complete only when
  // its overlay has gone.
  ASSERT_TRUE(test::pumpMainUntil([&] {
    driver_.wait(0.5);
    return !page->hud->isShowing();
  }));
  EXPECT_EQ(top(), page.get()) << "refused: the page stays";
  EXPECT_EQ(refreshed, 0);

  driver_.tap(*page->bottomButton());
  ASSERT_TRUE(driver_.pressAlertButton("确定"));
  // second_ is the page beneath, so seeing it on top means this one has closed.
  ASSERT_TRUE(test::pumpMainUntil([&] { return top() == second_.get(); }));
  // Index 1 is the second, accepted withdrawal; it carries the group's id and nothing else.
  EXPECT_EQ(server_.requests("251")[1].params(), (Json{{"groupId", "520"}}));
  EXPECT_EQ(refreshed, 1);
  EXPECT_TRUE(DataStoreManager::queryGroupInfoByGroupId("520").is_null());
  base::NotificationCenter::defaultCenter().removeObserver(token);
}

}  // namespace

}  // namespace group_pages::outside_group_page_test
