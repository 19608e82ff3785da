// The group page seen from the chat or the group lists: what the user's role and the group's
// state leave him (head buttons, bottom bar, list height), leaving and dissolving, the message
// setting, and the rows the answer fills; and what it shares with the page seen from outside.

#include <algorithm>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "GroupPagesFixture.h"
#include "base/NotificationCenter.h"
#include "db/Predicate.h"
#include "groups/GroupInfomationJsCell.h"
#include "groups/GroupManager.h"
#include "groups/MyGroupInfomationController.h"
#include "groups/MyGroupInfomationController2.h"
#include "groups/SearchGroupViewController.h"
#include "groups/SetUpGroupViewController.h"
#include "net/RequestTaskService.h"
#include "store/StoreSupport.h"
#include "ui/ActionSheet.h"
#include "ui/AlertView.h"
#include "ui/ImageView.h"
#include "ui/Screen.h"
#include "ui/TableView.h"

namespace group_pages::group_info_page_test {

namespace {

// Puts a group page on a navigation stack, lets a fake server describe the group in its answer to
// request 346, and checks what the page then shows and does. groupAnswer builds that answer; open
// shows the page and waits for its bottom bar. From there the tests tap through the UI driver and
// compare widgets, recorded requests, notifications and stored rows. Answers and store writes can
// land later than the call that causes them, so the tests pump the main loop until they show.
constexpr const char* kGroup = "500";

// An empty optional leaves the state key out altogether, which is a case of its own beside "0".
// Numbers travel as strings. Guild, playingGame and infoImg are absent; tests that need them add
// them to the result.
Json groupAnswer(const std::string& role, std::optional<std::string> state = "1") {
  Json group = {{"groupId", kGroup},         {"groupName", "周末开黑群"},
                {"groupType", "0"},          {"location", "北京"},
                {"backgroundImg", "g.png"},  {"groupUsershipType", role},
                {"level", "3"},              {"activePoint", "128"},
                {"currentMemberNum", "5"},   {"maxMemberNum", "50"},
                {"info", "周末一起上分"},    {"myNickName", "晨风"},
                {"createDate", "1735689600000"}};
  if (state) group["state"] = *state;
  return group;
}

class GroupInfoPageTest : public GroupPageTest {
 protected:
  // The answer, the id and the chat flag are set before show, because showing the page sends the
  // request. The wait is an EXPECT, since a fatal ASSERT cannot stand in a function that returns a
  // value; after a timeout the caller still gets the page, without a bar.
  std::shared_ptr<MyGroupInfomationController> open(const Json& answer, bool fromChat = false) {
    server_.answer("346", Answer::entity(answer));
    auto page = std::make_shared<MyGroupInfomationController>();
    page->setGroupId(kGroup);
    page->setIsChatPage(fromChat);
    show(page);
    // The bar comes with the answer (an earlier answer's copy may show before it).
    EXPECT_TRUE(test::pumpMainUntil([&] { return page->bottomBar() != nullptr; }));
    page->tableView()->layoutIfNeeded();
    return page;
  }
  static double screenHeight() { return ui::Screen::main().bounds().height(); }
};

// State is weighed before role: with anything but "1" tried here, even an owner loses both buttons
// and gets the withdrawing bar. With state "1", roles "0" and "1" may manage, "0" to "2" have the
// more button, and "3" may apply.
TEST_F(GroupInfoPageTest, RoleAndStateDecideTheHeadButtonsTheBarAndTheListHeight) {
  struct Case {
    const char* name;
    std::string role;
    std::optional<std::string> state;
    bool fromChat;
    bool manage, more;
    // "" for a hidden bar.
    std::string bar;
    // Not simply tied to the bar: from the chat, a member without a bar gets the full height and a
    // non-member without one still h - 40, while the withdrawing bar goes with the full height. On
    // a screen 568 points high the two values would be 568 and 528.
    double listHeight;
  };
  const double h = screenHeight();
  const std::vector<Case> cases = {
      {"owner", "0", "1", false, true, true, "chat", h - 40},
      {"administrator", "1", "1", false, true, true, "chat", h - 40},
      {"member", "2", "1", false, false, true, "chat", h - 40},
      {"member from the chat", "2", "1", true, false, true, "", h},
      {"not a member", "3", "1", false, false, false, "申请加入", h - 40},
      {"not a member from the chat", "3", "1", true, false, false, "", h - 40},
      {"owner with a waiting application", "0", "3", false, false, false, "撤销申请", h},
      {"owner without a state", "0", std::nullopt, false, false, false, "撤销申请", h},
      {"member with state 0", "2", "0", false, false, false, "撤销申请", h},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto page = open(groupAnswer(c.role, c.state), c.fromChat);
    EXPECT_EQ(!page->manageButton()->isHidden(), c.manage);
    EXPECT_EQ(!page->moreButton()->isHidden(), c.more);
    ASSERT_NE(page->bottomBar(), nullptr);
    EXPECT_EQ(page->bottomBar()->isHidden(), c.bar.empty());
    // "chat" is a mark of this table and not a text on the bar, so it is checked by kind; the
    // other bars are found by their text.
    if (c.bar == "chat") {
      EXPECT_EQ(page->bottomKind(), MyGroupInfomationController::kBarChat);
    } else if (!c.bar.empty()) {
      EXPECT_TRUE(shows(*page->bottomBar(), c.bar));
    }
    EXPECT_EQ(page->tableView()->frame().height(), c.listHeight);
    EXPECT_EQ(page->groupNumberLabel()->text(), "群ID:500");
    EXPECT_EQ(page->headerImageName(), "P_samecity.jpg");
    stack_->popToRootViewController(false);
    driver_.finishTransitions();
  }
}

TEST_F(GroupInfoPageTest, ANonMemberAppliesThroughTheJoinFormAndOnlyTheNewestBarAnswers) {
  auto page = open(groupAnswer("3"));
  const auto firstBar = page->bottomBar();
  // Shown again: the answer builds a new bar and the earlier one is gone.
  page->viewWillAppear(false);
  // The count runs from the start of the test: open sent the first request, showing the page again
  // the second.
  ASSERT_TRUE(server_.waitForRequests("346", 2));
  // The request's arrival does not mean that its answer has been handled, hence a second wait, for
  // a bar that differs.
  ASSERT_TRUE(test::pumpMainUntil([&] { return page->bottomBar() != firstBar; }));
  // An old bar left in the view could take the taps meant for the new one.
  EXPECT_EQ(firstBar->superview(), nullptr);

  driver_.tap(*page->bottomButton());
  driver_.finishTransitions();
  auto* form = dynamic_cast<SetUpGroupViewController*>(top());
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->groupid(), kGroup);
}

TEST_F(GroupInfoPageTest, TheOwnerMayOnlyDissolveOthersLeaveOrReport) {
  struct Case {
    std::string role;
    std::vector<std::string> buttons;
  };
  for (const Case& c : std::vector<Case>{{"0", {"解散该群", "取消"}},
                                         {"1", {"退出该群", "举报群", "取消"}},
                                         {"2", {"退出该群", "举报群", "取消"}}}) {
    SCOPED_TRACE(c.role);
    auto page = open(groupAnswer(c.role));
    driver_.tap(*page->moreButton());
    ui::ActionSheet* sheet = ui::UiTestDriver::visibleActionSheet();
    ASSERT_NE(sheet, nullptr);
    std::vector<std::string> titles;
    for (int64_t i = 0; i < sheet->numberOfButtons(); ++i) titles.push_back(sheet->buttonTitleAtIndex(i));
    // Both lists are sorted, so the test fixes which buttons there are and leaves their order
    // open.
    std::sort(titles.begin(), titles.end());
    auto expected = c.buttons;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(titles, expected);
    ASSERT_TRUE(driver_.pressActionSheetButton("取消"));
    stack_->popToRootViewController(false);
    driver_.finishTransitions();
  }
}

// Two rounds on one group: a member leaves (request 247), then an owner dissolves it (246). Both
// confirm in an alert, lose the group's messages and post RefreshMyGroupList and
// RemoveOrLeaveGroup; leaving posts kickOffGroupGroup before these.
TEST_F(GroupInfoPageTest, LeavingClearsTheGroupAndPopsToTheRootDissolvingToTheSecondScreen) {
  std::vector<std::pair<std::string, Json>> posted;
  std::vector<base::NotificationCenter::Token> tokens;
  for (const char* name : {"kickOffGroupGroup", "RefreshMyGroupList", "RemoveOrLeaveGroup"}) {
    tokens.push_back(base::NotificationCenter::defaultCenter().addObserver(
        this, name, nullptr, [&posted, name](const base::Notification& note) {
          posted.emplace_back(name, note.userInfo);
        }));
  }
  DataStoreManager::storeNewGroupMsgs(
      {{"msgId", "m1"}, {"sender", "10003"}, {"msg", "开黑吗"}, {"msgType", "groupchat"},
       {"time", "1781488700456"}, {"groupId", kGroup}, {"serialnumber", "1"}},
      nullptr);
  // Without this wait the later checks for emptiness could pass just because nothing had been
  // stored yet.
  ASSERT_TRUE(test::pumpMainUntil([] {
    return !store::findAll("DSGroupMsgs", store::same("groupId", kGroup)).empty() &&
           !DataStoreManager::qThumbMessagesWithGroupId(kGroup).empty();
  }));

  server_.answer("247", Answer::entity(""));
  auto page = open(groupAnswer("2"));
  driver_.tap(*page->moreButton());
  ASSERT_TRUE(driver_.pressActionSheetButton("退出该群"));
  ASSERT_NE(ui::UiTestDriver::visibleAlert(), nullptr);
  EXPECT_EQ(ui::UiTestDriver::visibleAlert()->message(), "确定要退出该群吗？");
  ASSERT_TRUE(driver_.pressAlertButton("确定"));
  ASSERT_TRUE(test::pumpMainUntil([&] { return stack_->viewControllers().size() == 1; }));
  driver_.finishTransitions();
  EXPECT_EQ(server_.requests("247")[0].params(), (Json{{"groupId", kGroup}}));
  ASSERT_TRUE(test::pumpMainUntil([] {
    return store::findAll("DSGroupMsgs", store::same("groupId", kGroup)).empty() &&
           DataStoreManager::qThumbMessagesWithGroupId(kGroup).empty();
  }));
  // The group's record outlives the leaving and is marked instead: the role is now "3", the value
  // a non-member has in the cases above.
  const Json stored = DataStoreManager::queryGroupInfoByGroupId(kGroup);
  EXPECT_EQ(stored["available"], "2");
  EXPECT_EQ(stored["groupUsershipType"], "3");
  ASSERT_EQ(posted.size(), 3u);
  EXPECT_EQ(posted[0], (std::pair<std::string, Json>{"kickOffGroupGroup", {{"groupId", kGroup}, {"state", "2"}}}));
  EXPECT_EQ(posted[1].first, "RefreshMyGroupList");
  EXPECT_EQ(posted[2], (std::pair<std::string, Json>{"RemoveOrLeaveGroup", {{"groupId", kGroup}}}));

  // The owner dissolves: back to the second screen, and the team's messages in the group go.
  posted.clear();
  // Leaving took the stack down to its root. Dissolving must stop at second_, so the stack is set
  // up anew with that screen in place.
  stack_.reset();
  DataStoreManager::storeNewGroupMsgs(
      {{"msgId", "m2"}, {"sender", "10003"}, {"msg", "散了吧"}, {"msgType", "groupchat"},
       {"time", "1781488800456"}, {"groupId", kGroup}, {"serialnumber", "2"}},
      nullptr);
  ASSERT_TRUE(test::pumpMainUntil(
      [] { return !store::findAll("DSGroupMsgs", store::same("groupId", kGroup)).empty(); }));
  server_.answer("246", Answer::entity(""));
  page = open(groupAnswer("0"));
  driver_.tap(*page->moreButton());
  ASSERT_TRUE(driver_.pressActionSheetButton("解散该群"));
  EXPECT_EQ(ui::UiTestDriver::visibleAlert()->message(), "确定要解散该群吗？");
  ASSERT_TRUE(driver_.pressAlertButton("确定"));
  ASSERT_TRUE(test::pumpMainUntil([&] { return stack_->viewControllers().size() == 2; }));
  EXPECT_EQ(stack_->viewControllers()[1], second_);
  // It was "2" after the leaving and reads "1" here, so dissolving does not mark the group as
  // left.
  EXPECT_EQ(DataStoreManager::queryGroupInfoByGroupId(kGroup)["available"], "1");
  EXPECT_TRUE(store::findAll("DSGroupMsgs", store::same("groupId", kGroup)).empty());
  ASSERT_EQ(posted.size(), 2u);
  EXPECT_EQ(posted[0].first, "RefreshMyGroupList");
  EXPECT_EQ(posted[1].first, "RemoveOrLeaveGroup");
  // The observers write into posted, a local of this test, so they have to go before it returns.
  for (auto token : tokens) base::NotificationCenter::defaultCenter().removeObserver(token);
}

// The label takes the chosen text at once, before the server has agreed; a refusal brings the
// stored text back. The values are 0 for receiving with an alert, 1 for blocking and 2 for
// receiving without an alert.
TEST_F(GroupInfoPageTest, ARefusedMessageSettingShowsTheStoredOneAgain) {
  base::UserDefaults::standard().setString(std::string("id") + kGroup, "0");
  // The refusal waits until the new text has been seen.
  auto release = std::make_shared<std::promise<void>>();
  // A shared_future can be copied along with the handler that captures it; a plain future cannot.
  std::shared_future<void> released = release->get_future().share();
  server_.answerWith("240", [released](const test::FakeAppServer::Request&) {
    released.wait();
    return Answer::entity("失败", "100090");
  });
  auto page = open(groupAnswer("2"));
  EXPECT_EQ(page->settingLabel()->text(), "接收消息并提醒");

  page->tableView()->scrollToRow(ui::IndexPath{2, 0}, ui::TableViewScrollPosition::Top, false);
  page->tableView()->layoutIfNeeded();
  auto row = page->tableView()->cellForRow(ui::IndexPath{2, 0});
  ASSERT_NE(row, nullptr);
  driver_.tap(*row);
  ASSERT_NE(ui::UiTestDriver::visibleAlert(), nullptr);
  ASSERT_TRUE(driver_.pressAlertButton("屏蔽群消息"));
  EXPECT_EQ(page->settingLabel()->text(), "屏蔽群消息") << "shown at once";
  // Until here the handler is held back, so the refusal cannot overtake the check of the new text.
  release->set_value();
  ASSERT_TRUE(server_.waitForRequests("240", 1));
  EXPECT_EQ(server_.requests("240")[0].params(), (Json{{"groupId", kGroup}, {"state", "1"}}));
  ASSERT_TRUE(test::pumpMainUntil([&] { return page->settingLabel()->text() == "接收消息并提醒"; }));
  EXPECT_EQ(GroupManager::getGroupMsgSettingState(kGroup), 0);

  server_.answerOnce("240", Answer::entity(""));
  driver_.tap(*row);
  ASSERT_TRUE(driver_.pressAlertButton("接收消息但不提醒"));
  // Waits on the store and not on the label, because the label changes before the answer comes.
  ASSERT_TRUE(test::pumpMainUntil([] { return GroupManager::getGroupMsgSettingState(kGroup) == 2; }));
  EXPECT_EQ(page->settingLabel()->text(), "接收消息但不提醒");
}

// Looks at the plain answer first, then at one with a guild, a game and members for several group
// types. The guild's invite goes in as row 1 and moves the later rows down, so the same row number
// can mean different rows in the two halves.
TEST_F(GroupInfoPageTest, RowsFollowTheGuildTheTypeAndWhatTheAnswerHolds) {
  // Without a guild: five rows, the level second; with one the smart invite comes second.
  auto page = open(groupAnswer("2"));
  auto& table = *page->tableView();
  EXPECT_EQ(table.numberOfSections(), 4);
  EXPECT_EQ(table.numberOfRows(0), 5);
  EXPECT_TRUE(shows(*table.cellForRow(ui::IndexPath{0, 1}), "群状态"));
  EXPECT_TRUE(shows(*table.cellForRow(ui::IndexPath{0, 1}), "活跃值128"));
  // The row is folded to height 0 and not dropped from its section; with a game in the answer it
  // is 73 high.
  EXPECT_EQ(table.rectForRow(ui::IndexPath{1, 0}).height(), 0) << "no playingGame";

  struct Case {
    const char* name;
    Json changes;
    std::string value;
    bool gameIcon;
  };
  // The type picks the field shown in the first row: "0" location, "1" groupOwner, "2" powerStage,
  // "3" gameRealm, "4" the tag's name or, with no tags, a fixed text.
  const std::vector<Case> cases = {
      {"same city", {{"groupType", "0"}}, "北京", false},
      {"fans", {{"groupType", "1"}, {"groupOwner", "晨风"}}, "晨风", false},
      {"same tier", {{"groupType", "2"}, {"powerStage", "钻石"}, {"gameid", "2"}}, "钻石", true},
      {"same realm", {{"groupType", "3"}, {"gameRealm", "艾欧尼亚"}, {"gameid", "1"}}, "艾欧尼亚", true},
      {"interest without tags", {{"groupType", "4"}, {"tags", Json::array()}}, "Zorvi官方群组", false},
      {"interest with a tag", {{"groupType", "4"}, {"tags", {{{"tagId", "7"}, {"tagName", "夜猫子"}}}}}, "夜猫子", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Json answer = groupAnswer("2");
    answer.update(c.changes);
    answer["guild"] = "晨风公会";
    answer["playingGame"] = Json::array({{{"img", "a.png"}, {"name", "晨风剑客"}}});
    answer["memberList"] = Json::array({{{"img", "h1"}}, {{"img", "h2"}}, {{"img", "h3"}}});
    stack_.reset();
    page = open(answer);
    auto& rows = *page->tableView();
    EXPECT_EQ(rows.numberOfRows(0), 6);
    EXPECT_TRUE(shows(*rows.cellForRow(ui::IndexPath{0, 1}), "智能邀请"));
    auto type = rows.cellForRow(ui::IndexPath{0, 0});
    EXPECT_TRUE(shows(*type, c.value));
    size_t icons = 0;
    for (const auto& view : type->contentView()->subviews())
      if (dynamic_cast<ui::ImageView*>(view.get())) ++icons;
    EXPECT_EQ(icons, c.gameIcon ? 1u : 0u);
    EXPECT_EQ(rows.rectForRow(ui::IndexPath{1, 0}).height(), 73);
    EXPECT_EQ(rows.rectForRow(ui::IndexPath{0, 4}).height(), 60);
  }
}

// An info of "null" counts as no text, and the label gets a single space. Pictures stand three to
// a line, so four need two lines: (320 − 97) / 3 + 1 is 75.33, twice that is 150.67, and 20 more
// make the 170.67 added to the text's height.
TEST_F(GroupInfoPageTest, TheIntroductionRowGrowsWithItsTextAndPhotoLines) {
  Json answer = groupAnswer("2");
  answer["info"] = "null";
  answer["infoImg"] = "p1,p2,p3,p4";
  auto page = open(answer);
  auto& table = *page->tableView();
  table.scrollToRow(ui::IndexPath{0, 4}, ui::TableViewScrollPosition::Top, false);
  table.layoutIfNeeded();
  auto cell = std::dynamic_pointer_cast<GroupInfomationJsCell>(table.cellForRow(ui::IndexPath{0, 4}));
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->contentLabel->text(), " ");
  EXPECT_EQ(cell->titleLabel->text(), "群介绍");
  EXPECT_EQ(cell->photoArray.size(), 4u);
  // Taken from the label as laid out, so no line height is fixed here; the second page has the
  // same text and uses it again.
  const double h = std::max(20.0, cell->contentLabel->frame().height());
  // Two lines of (320 − 97) / 3 + 1 points, and 20.
  EXPECT_NEAR(table.rectForRow(ui::IndexPath{0, 4}).height(), h + 170.67, 0.01);
  EXPECT_NEAR(cell->photoView->frame().height(), 2 * ((320.0 - 95 - 2) / 3 + 1), 0.01);

  answer["infoImg"] = "";
  stack_.reset();
  page = open(answer);
  EXPECT_NEAR(page->tableView()->rectForRow(ui::IndexPath{0, 4}).height(), h + 20, 0.01);
}

// Both pages are driven through their common base. The answer holds a tier, a realm, an owner and
// a tag at once, so a page that handed on another kind's field would be caught.
TEST_F(GroupInfoPageTest, OnBothPagesTheTypeRowOpensTheSearchOfTheGroupsKind) {
  struct Page {
    const char* name;
    std::function<std::shared_ptr<GroupInfoPage>()> make;
  } pages[] = {
      {"from the chat", [] { return std::make_shared<MyGroupInfomationController>(); }},
      {"from outside", [] { return std::make_shared<MyGroupInfomationController2>(); }},
  };
  struct Kind {
    const char* type;
    // Not the group type itself: type "0" opens the search with 6, "1" with 7, "2" with 5, "3"
    // with 3 and "4" with 1.
    int64_t comeType;
    std::string jie, realm, owner, tag, title;
  } kinds[] = {
      {"0", 6, "", "", "", "", ""},
      {"1", 7, "", "", "u9", "", ""},
      {"2", 5, "钻石", "", "", "", ""},
      {"3", 3, "", "艾欧尼亚", "", "", "艾欧尼亚"},
      {"4", 1, "", "", "", "t5", ""},
  };
  for (const auto& page : pages) {
    for (const auto& kind : kinds) {
      SCOPED_TRACE(std::string(page.name) + " type " + kind.type);
      Json group = groupAnswer("2");
      group.update(Json{{"groupType", kind.type}, {"gameid", "2"}, {"powerStage", "钻石"},
                        {"gameRealm", "艾欧尼亚"}, {"groupOwner", "u9"},
                        {"tags", Json::array({Json{{"tagId", "t5"}}})}});
      server_.answer("346", Answer::entity(group));
      auto screen = page.make();
      screen->setGroupId(kGroup);
      show(screen);
      ASSERT_TRUE(test::pumpMainUntil([&] { return screen->bottomBar() != nullptr; }));
      screen->tableView()->layoutIfNeeded();
      // Calls the selection handler directly, so the row need not be on screen.
      screen->didSelectRow(*screen->tableView(), ui::IndexPath{0, 0});
      driver_.finishTransitions();
      auto* search = dynamic_cast<SearchGroupViewController*>(top());
      ASSERT_NE(search, nullptr);
      EXPECT_EQ(search->comeType(), kind.comeType);
      EXPECT_EQ(search->groupType(), kind.type);
      EXPECT_EQ(search->gameid(), "2");
      EXPECT_EQ(search->groupJie(), kind.jie);
      EXPECT_EQ(search->realmStr(), kind.realm);
      EXPECT_EQ(search->groupOwner(), kind.owner);
      EXPECT_EQ(search->tagsId(), kind.tag);
      if (!kind.title.empty()) {
        EXPECT_EQ(search->titleName(), kind.title);
      }
      // Clears what the search screen asked for and runs the loops empty, so that nothing from
      // this round reaches the next.
      RequestTaskService::singleton().clearRequest("SearchGroupViewController");
      base::drainAllLoops();
    }
  }
}

}  // namespace

}  // namespace group_pages::group_info_page_test
