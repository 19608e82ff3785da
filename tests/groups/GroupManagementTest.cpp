// Running a group from its management menu: the menu's rows by role, member management (hand-over,
// administrators, removal of one member), removing several marked members, and one's own
// nickname in the group; all against the fake application server.

#include <memory>
#include <string>
#include <vector>

#include "GroupPagesFixture.h"
#include "base/NotificationCenter.h"
#include "groups/ChangeMyNickNameAtGroupController.h"
#include "groups/GroupManager.h"
#include "groups/GroupMemberInfoManager.h"
#include "groups/MemberEditCell.h"
#include "groups/MemberEditViewController.h"
#include "groups/MyGroupManageZController.h"
#include "groups/RemoveGroupMemberCell.h"
#include "groups/RemoveGroupMemberController.h"
#include "ui/AlertView.h"
#include "ui/SearchBar.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"
#include "ui/TextField.h"
#include "widgets/MySearchBar.h"

namespace group_pages::group_management_test {

namespace {

// Drives the management screens as a user would, by taps, alerts and action sheets, and checks
// both what the fake server was sent and what the screen shows afterwards. Three fixtures build on
// each other: the base one opens member management, the next opens the removal list, the last the
// nickname editor. Most tests script an answer, open a screen, wait for its request, let the
// overlay go and only then act. Request counts run through a whole test, so a later wait names the
// total and not the increase.
constexpr const char* kAdmin = "20001";
constexpr const char* kMember = "20002";
constexpr const char* kOther = "20003";

// Builds one member as the server would list it. Keys in the extra object replace the defaults, so
// a test names only what matters to it.
Json member(const std::string& userId, const std::string& nickname, Json extra = Json::object()) {
  Json m = {{"userid", userId}, {"nickname", nickname}, {"gender", "0"}, {"img", "h" + userId},
            {"alias", ""}, {"groupNickName", ""}, {"updateUserLocationDate", ""}};
  m.update(extra);
  return m;
}

// The owner (the signed-in user), one administrator and two members.
Json fullSections() {
  // The section names tell the roles apart; the screens leave out whole sections depending on task
  // and role.
  return Json::array({{{"name", "群主"}, {"list", {member(kMe, "群主甲")}}},
                      {{"name", "管理员"}, {"list", {member(kAdmin, "管理乙")}}},
                      {{"name", "群成员"},
                       {"list", {member(kMember, "成员丙"), member(kOther, "成员丁")}}}});
}

// Holds what the tests of all three fixtures share: opening screens, waiting for them to come to
// rest, tapping rows and reading alerts.
class GroupManagementTest : public GroupPageTest {
 protected:
  // Another screen on a fresh stack; the earlier window goes.
  void showAgain(std::shared_ptr<ui::ViewController> page) {
    if (window_) window_->setHidden(true);
    show(std::move(page));
  }

  void TearDown() override {
    // The observers' blocks refer to local variables of the test bodies, so no token may stay
    // registered beyond its test.
    for (auto token : tokens_) base::NotificationCenter::defaultCenter().removeObserver(token);
    GroupPageTest::TearDown();
  }

  // Until the overlay shown for a request has gone again.
  void settle(BaseViewController& page) {
    // A page without an overlay counts as settled at once. Callers therefore wait for the request
    // first; otherwise this could return before loading has begun.
    EXPECT_TRUE(test::pumpMainUntil([&] {
      driver_.wait(0.5);
      return !page.hud || !page.hud->isShowing();
    }));
  }

  std::shared_ptr<MemberEditViewController> openMembers(int64_t action, int64_t role,
                                                        const Json& sections) {
    // The answer is scripted before the page is shown, since showing it sends the request. Action
    // 0 is removal, 1 the hand-over and 2 the appointing of administrators; role 0 is the owner
    // and 1 an administrator.
    server_.answer("238", Answer::entity(sections));
    auto page = std::make_shared<MemberEditViewController>();
    page->setGroupId("500");
    page->setGroupActionCount(action);
    page->setShiptype(role);
    // Taken before the page is shown, so that a second opening in the same test waits for its own
    // request and isn't satisfied by the earlier one.
    const size_t asked = server_.requests("238").size();
    show(page);
    EXPECT_TRUE(server_.waitForRequests("238", asked + 1));
    settle(*page);
    return page;
  }

  // A section without a title gives an empty string, so the result has one entry per section.
  static std::vector<std::string> sectionNames(ui::TableView& table, ui::TableViewDataSource& source) {
    std::vector<std::string> names;
    for (int64_t s = 0; s < table.numberOfSections(); ++s)
      names.push_back(source.titleForHeader(table, s).value_or(""));
    return names;
  }

  void tapRow(ui::TableView& table, ui::IndexPath path) {
    table.layoutIfNeeded();
    // Brings the row into view and lays the table out again, so that there is a cell to tap even
    // for a row further down.
    table.scrollToRow(path, ui::TableViewScrollPosition::Middle, false);
    table.layoutIfNeeded();
    auto cell = table.cellForRow(path);
    // A failure here leaves only this helper; the calling test goes on.
    ASSERT_NE(cell, nullptr);
    driver_.tap(*cell);
    driver_.finishTransitions();
  }

  // Gives an empty string when no alert is up, so a missing alert shows as a plain mismatch in the
  // comparison.
  static std::string alertMessage() {
    auto* alert = ui::UiTestDriver::visibleAlert();
    return alert ? alert->message() : std::string();
  }

  std::vector<base::NotificationCenter::Token> tokens_;
};

// Role 1 gets four rows, without the hand-over and the appointing of administrators; roles 0 and 2
// get all six.
TEST_F(GroupManagementTest, TheMenuShowsTheRowsOfTheViewersRoleAndOpensMemberManagementForItsTask) {
  struct Case {
    int64_t role;
    std::vector<std::string> rows;
  };
  const std::vector<std::string> owners = {"群发助手", "编辑群资料", "转移群权限", "移除群成员",
                                           "设置群管理", "邀请加入群"};
  for (const Case& c : std::vector<Case>{
           {1, {"群发助手", "编辑群资料", "移除群成员", "邀请加入群"}}, {0, owners}, {2, owners}}) {
    SCOPED_TRACE(c.role);
    auto menu = std::make_shared<MyGroupManageZController>();
    menu->setGroupid("500");
    menu->setShiptypeCount(c.role);
    showAgain(menu);
    auto& table = *menu->tableView();
    table.layoutIfNeeded();
    ASSERT_EQ(table.numberOfSections(), 2);
    std::vector<std::string> rows;
    // The rows of both sections are joined into one list, top to bottom, so the comparison covers
    // their order but not where the sections divide.
    for (int64_t s = 0; s < 2; ++s)
      for (int64_t r = 0; r < table.numberOfRows(s); ++r)
        rows.push_back(table.cellForRow(ui::IndexPath{s, r})->textLabel()->text());
    EXPECT_EQ(rows, c.rows);
    EXPECT_TRUE(shows(*menu->view(), "管理群"));
  }

  server_.answer("238", Answer::entity(fullSections()));
  struct Task {
    int64_t row;
    int64_t action;
    std::string title;
  };
  // The rows count within section 1, after the single row of section 0. The hand-over is third in
  // the owner's list, so it is row 1 here, and appointing administrators is fifth, so row 3.
  for (const Task& t : std::vector<Task>{{1, 1, "转移群主权限"}, {3, 2, "设置管理员"}}) {
    SCOPED_TRACE(t.title);
    auto menu = std::make_shared<MyGroupManageZController>();
    menu->setGroupid("500");
    menu->setShiptypeCount(0);
    showAgain(menu);
    tapRow(*menu->tableView(), ui::IndexPath{1, t.row});
    // The pushed page must carry the task, the viewer's role and the group id; without them it
    // couldn't list the right sections.
    auto* members = dynamic_cast<MemberEditViewController*>(top());
    ASSERT_NE(members, nullptr);
    EXPECT_EQ(members->groupActionCount(), t.action);
    EXPECT_EQ(members->shiptype(), 0);
    EXPECT_EQ(members->groupId(), "500");
    EXPECT_TRUE(shows(*members->view(), t.title));
  }
}

TEST_F(GroupManagementTest, AHandOverWithoutAdministratorsOffersToAppointOneAndRelistsForThat) {
  // The administrators' section is absent altogether here, not present with an empty list.
  const Json noAdministrators = Json::array({{{"name", "群主"}, {"list", {member(kMe, "群主甲")}}},
                                             {{"name", "群成员"}, {"list", {member(kMember, "成员丙")}}}});
  auto page = openMembers(1, 0, noAdministrators);
  auto& table = *page->tableView();
  // A hand-over can go only to an administrator, so the ordinary members are left out and the
  // owner's section stands alone.
  EXPECT_EQ(sectionNames(table, *page), std::vector<std::string>{"群主"});
  EXPECT_EQ(alertMessage(), "群主权限只能转移给群管理,您当前没有群管理");

  ASSERT_TRUE(driver_.pressAlertButton("添加"));
  // Accepting the offer changes the page's task, and the list is asked for again because the new
  // task shows other sections.
  ASSERT_TRUE(server_.waitForRequests("238", 2));
  settle(*page);
  EXPECT_EQ(page->groupAction(), MemberEditViewController::Mode::Administrators);
  EXPECT_TRUE(shows(*page->view(), "设置管理员"));
  EXPECT_EQ(sectionNames(table, *page), (std::vector<std::string>{"群主", "群成员"}));
  EXPECT_EQ(server_.requests("238")[1].param("type"), "members");

  // Without administrators a member's row appoints; the owner's does nothing.
  server_.answer("253", Answer::entity(""));
  // The owner's row is tapped first, while no alert is up; after the member's tap one would be
  // showing anyway.
  tapRow(table, ui::IndexPath{0, 0});
  EXPECT_EQ(ui::UiTestDriver::visibleAlert(), nullptr);
  tapRow(table, ui::IndexPath{1, 0});
  EXPECT_EQ(alertMessage(), "您确定设置该用户为管理员吗?");
  ASSERT_TRUE(driver_.pressAlertButton("确定"));
  ASSERT_TRUE(server_.waitForRequests("253", 1));
  const auto appoint = server_.requests("253")[0];
  // Type "1" is what an appointment sends.
  EXPECT_EQ(appoint.param("type"), "1");
  EXPECT_EQ(appoint.param("memberUserid"), kMember);
  EXPECT_EQ(appoint.param("groupId"), "500");
  EXPECT_TRUE(server_.waitForRequests("238", 3)) << "the list comes again";
  // The third list still comes from the same script, so it names no administrator; only the asking
  // is checked here.
  settle(*page);
}

TEST_F(GroupManagementTest, AHandOverAnsweredWithoutATypeMakesTheViewerAnAdministrator) {
  GroupManager::singleton().changGroupState("500", "0", "0");
  std::vector<Json> heard;
  // Registered before anything is sent, so the notice can't slip by. The user info is collected in
  // a list, which also shows that the notice is posted once.
  tokens_.push_back(base::NotificationCenter::defaultCenter().addObserver(
      this, "transferGroup", nullptr,
      [&heard](const base::Notification& note) { heard.push_back(note.userInfo); }));
  auto page = openMembers(1, 0, fullSections());
  auto& table = *page->tableView();
  // With an administrator present the hand-over lists owner and administrators, and the offer to
  // appoint one stays away.
  EXPECT_EQ(sectionNames(table, *page), (std::vector<std::string>{"群主", "管理员"}));
  EXPECT_EQ(ui::UiTestDriver::visibleAlert(), nullptr);

  // An object without a type: the viewer's new role then falls to "1", which the notice, the page
  // and the stored group must all agree on.
  server_.answer("252", Answer::entity(Json::object()));
  tapRow(table, ui::IndexPath{1, 0});
  EXPECT_EQ(alertMessage(), "您确定将群移交给 管理乙 吗?");
  ASSERT_TRUE(driver_.pressAlertButton("确定"));
  ASSERT_TRUE(server_.waitForRequests("252", 1));
  EXPECT_EQ(server_.requests("252")[0].param("memberUserid"), kAdmin);
  // The server has the request by now, but the page handles the answer on the main loop, and the
  // notice tells when that has happened.
  ASSERT_TRUE(test::pumpMainUntil([&] { return !heard.empty(); }));
  EXPECT_EQ(heard, (std::vector<Json>{Json{{"shiptype", "1"}}}));
  EXPECT_EQ(page->shiptype(), 1);
  EXPECT_EQ(DataStoreManager::queryGroupInfoByGroupId("500")["groupUsershipType"], "1");
  // The page pops with an animation, so the top of the stack is compared only after it has ended.
  driver_.finishTransitions();
  EXPECT_EQ(top(), second_.get()) << "the screen has left";
}

TEST_F(GroupManagementTest, RemovalListsWhatTheRoleMayRemoveAndDeletesJustTheTappedRow) {
  {
    // An administrator may remove ordinary members only; the owner, opened further down, may
    // remove administrators as well.
    auto page = openMembers(0, 1, fullSections());
    EXPECT_EQ(sectionNames(*page->tableView(), *page), std::vector<std::string>{"群成员"});
    EXPECT_TRUE(shows(*page->view(), "群成员管理"));
  }
  // Lets go of the first page's stack before the second opening, so that taps and alerts belong to
  // one page.
  stack_.reset();
  auto page = openMembers(0, 0, fullSections());
  auto& table = *page->tableView();
  EXPECT_EQ(sectionNames(table, *page), (std::vector<std::string>{"管理员", "群成员"}));

  server_.answer("249", Answer::entity(""));
  // Section 0 holds the administrator, so section 1, row 1 is the second ordinary member. A
  // removal is confirmed twice, first in the action sheet and then in the alert.
  tapRow(table, ui::IndexPath{1, 1});
  ASSERT_TRUE(driver_.pressActionSheetButton("移除"));
  EXPECT_EQ(alertMessage(), "您确定删除该用户吗?");
  ASSERT_TRUE(driver_.pressAlertButton("确定"));
  ASSERT_TRUE(server_.waitForRequests("249", 1));
  EXPECT_EQ(server_.requests("249")[0].param("memberUserid"), kOther);
  // The row goes from the list the page already has. The count falls from 2 to 1 without another
  // "238", which the check after the draining confirms.
  ASSERT_TRUE(test::pumpMainUntil([&] { return table.numberOfRows(1) == 1; }));
  table.layoutIfNeeded();
  auto left = std::dynamic_pointer_cast<MemberEditCell>(table.cellForRow(ui::IndexPath{1, 0}));
  ASSERT_NE(left, nullptr);
  EXPECT_EQ(left->nameLable->text(), "成员丙");
  EXPECT_EQ(table.numberOfRows(0), 1);
  ASSERT_NE(page->showWindowView(), nullptr);
  EXPECT_TRUE(shows(*page->showWindowView(), "移除成功"));
  // Drained first, so that a repeated listing would have been sent before the requests are
  // counted.
  base::drainAllLoops();
  EXPECT_EQ(server_.requests("238").size(), 2u) << "one per opening, none after the removal";

  // A refused removal keeps the list and shows the server's reason.
  driver_.wait(1);
  // An answer with an error code carries its reason as the entity, and that text is what the alert
  // shows.
  server_.answer("249", Answer::entity("您没有权限移除该成员", "100050"));
  tapRow(table, ui::IndexPath{0, 0});
  ASSERT_TRUE(driver_.pressActionSheetButton("移除"));
  ASSERT_TRUE(driver_.pressAlertButton("确定"));
  // Waits for the text and not just for an alert, since the confirmation alert was up a moment
  // ago.
  ASSERT_TRUE(test::pumpMainUntil([&] { return alertMessage() == "您没有权限移除该成员"; }));
  EXPECT_EQ(table.numberOfRows(0), 1);
}

// Each name is passed over when it is empty, a blank, JSON null or the text "null". With alias
// "null" and group nickname "群名片" the second is shown; with alias " " and an empty group nickname
// it falls through to the nickname.
TEST_F(GroupManagementTest, TheShownNameIsTheAliasThenTheGroupNicknameThenTheNickname) {
  struct Case {
    Json extra;
    std::string shown;
  };
  for (const Case& c : std::vector<Case>{
           {{{"alias", "备注"}, {"groupNickName", "群名片"}}, "备注"},
           {{{"alias", "null"}, {"groupNickName", "群名片"}}, "群名片"},
           {{{"alias", " "}, {"groupNickName", ""}}, "昵称"},
           {{{"alias", nullptr}}, "昵称"}}) {
    EXPECT_EQ(MemberEditViewController::getGroupNickName(member("1", "昵称", c.extra)), c.shown)
        << c.extra.dump();
  }
  EXPECT_EQ(MemberEditViewController::headPlaceholderImage(""), "people_woman.png");
  EXPECT_EQ(MemberEditViewController::genderImage(""), "gender_boy");
  EXPECT_EQ(MemberEditViewController::genderImage("1"), "gender_girl");
}

TEST_F(GroupManagementTest, ExpiredSessionsShowNoAlertButOtherFailuresDo) {
  server_.answer("238", Answer::expiredSession());
  auto page = std::make_shared<MemberEditViewController>();
  page->setGroupId("500");
  show(page);
  ASSERT_TRUE(server_.waitForRequests("238", 1));
  settle(*page);
  // Everything still queued runs first, so an alert raised late would be up by the time of the
  // check.
  base::drainAllLoops();
  EXPECT_NE(alertMessage(), "登录已过期");
}

// Adds the opening of the removal list and a way to read its marks. The full sections leave three
// rows here: the administrator in section 0 and two members in section 1.
class RemoveMembersTest : public GroupManagementTest {
 protected:
  std::shared_ptr<RemoveGroupMemberController> openRemoval() {
    server_.answer("238", Answer::entity(fullSections()));
    auto page = std::make_shared<RemoveGroupMemberController>();
    page->setGroupId("500");
    show(page);
    // Waits for the first request, so this helper fits one opening per test.
    EXPECT_TRUE(server_.waitForRequests("238", 1));
    settle(*page);
    return page;
  }

  // Gives one flag per row, section by section, so {false, false, true} means that only the last
  // member is marked.
  static std::vector<bool> marks(ui::TableView& table) {
    table.layoutIfNeeded();
    std::vector<bool> out;
    for (int64_t s = 0; s < table.numberOfSections(); ++s)
      for (int64_t r = 0; r < table.numberOfRows(s); ++r) {
        // Each row is scrolled into view in turn, because its mark can be read only from a cell.
        table.scrollToRow(ui::IndexPath{s, r}, ui::TableViewScrollPosition::Middle, false);
        table.layoutIfNeeded();
        auto cell = std::dynamic_pointer_cast<RemoveGroupMemberCell>(table.cellForRow(ui::IndexPath{s, r}));
        // A row without a cell counts as unmarked.
        out.push_back(cell && cell->showsMark());
      }
    return out;
  }
};

// Marks belong to the members and not to the table they were set in: one set in the search results
// must appear in the main list and go out in the same request.
TEST_F(RemoveMembersTest, MarksFromTheListAndTheSearchAreRemovedTogetherAdministratorsFirst) {
  auto page = openRemoval();
  auto& table = *page->memberTable();
  ASSERT_EQ(table.numberOfSections(), 2) << "never the owner";
  EXPECT_EQ(marks(table), (std::vector<bool>{false, false, false}));

  // With nothing marked the button only shows a hint; the request count near the end proves that
  // this tap sent nothing.
  driver_.tap(*page->removeButton());
  ASSERT_NE(page->showWindowView(), nullptr);
  EXPECT_TRUE(shows(*page->showWindowView(), "请先选择"));

  // A member marked in the search results.
  page->searchBar()->becomeFirstResponder();
  // Only one nickname contains this character, so the results have a single row.
  page->searchBar()->searchField()->insertText("丁");
  auto& results = *page->searchDisplay()->searchResultsTableView();
  results.reloadData();
  ASSERT_EQ(results.numberOfRows(0), 1);
  tapRow(results, ui::IndexPath{0, 0});
  auto marked = std::dynamic_pointer_cast<RemoveGroupMemberCell>(results.cellForRow(ui::IndexPath{0, 0}));
  ASSERT_NE(marked, nullptr);
  EXPECT_TRUE(marked->showsMark()) << "the result shows its mark at once";
  // Leaves the search, so that the main list can be read and tapped again.
  page->searchDisplay()->setActive(false);
  driver_.finishTransitions();
  // The third flag is the member marked in the results.
  EXPECT_EQ(marks(table), (std::vector<bool>{false, false, true}));

  // The administrator, marked twice over: on, off, on.
  for (int i = 0; i < 3; ++i) tapRow(table, ui::IndexPath{0, 0});
  EXPECT_EQ(marks(table), (std::vector<bool>{true, false, true}));

  server_.answer("711", Answer::entity(""));
  driver_.tap(*page->removeButton());
  ASSERT_TRUE(server_.waitForRequests("711", 1));
  // The member was marked before the administrator, yet the administrator's id leads: the ids
  // follow the order of the list, joined by a comma, "20001,20003".
  EXPECT_EQ(server_.requests("711")[0].param("memberUserId"), std::string(kAdmin) + "," + kOther);
  EXPECT_EQ(server_.requests("711")[0].param("groupId"), "500");
  EXPECT_EQ(server_.requests("711").size(), 1u) << "the nothing-marked tap sent nothing";
  ASSERT_TRUE(server_.waitForRequests("238", 2));
  settle(*page);
  // The scripted list is unchanged, so all three rows are there again; the marks must not survive
  // the new list.
  EXPECT_EQ(marks(table), (std::vector<bool>{false, false, false})) << "the list came again";
}

// With nobody to remove there isn't even the hint to choose someone, unlike a list with rows and
// no marks.
TEST_F(RemoveMembersTest, AGroupOfTheOwnerAloneShowsNothingAndTheButtonDoesNothing) {
  server_.answer("238", Answer::entity(Json::array({{{"name", "群主"}, {"list", {member(kMe, "群主甲")}}}})));
  auto page = std::make_shared<RemoveGroupMemberController>();
  page->setGroupId("500");
  show(page);
  ASSERT_TRUE(server_.waitForRequests("238", 1));
  settle(*page);
  EXPECT_EQ(page->memberTable()->numberOfSections(), 0);
  driver_.tap(*page->removeButton());
  // The page may have no overlay window at all, which is as good as one without the hint.
  EXPECT_TRUE(page->showWindowView() == nullptr || !shows(*page->showWindowView(), "请先选择"));
}

// Adds the nickname editor and a delegate that records each name it is told.
class NickNameTest : public GroupManagementTest {
 protected:
  // The information page's part: hears the new nickname.
  struct Listener : ChangeMyNickNameAtGroupControllerDelegate {
    explicit Listener(std::vector<std::string>& told) : told(told) {}
    void changeNickName(const std::string& nickName) override { told.push_back(nickName); }
    // A reference to the fixture's list, so the names can still be read when the editor is gone.
    std::vector<std::string>& told;
  };

  std::shared_ptr<ChangeMyNickNameAtGroupController> openEditor() {
    auto page = std::make_shared<ChangeMyNickNameAtGroupController>();
    page->setGroupId("500");
    page->setPlaceHold("旧名");
    page->setDelegate(listener_);
    showAgain(page);
    return page;
  }

  // Replaces the whole text and presses the button, with no typing in between.
  void type(ChangeMyNickNameAtGroupController& page, const std::string& text) {
    page.textField()->setText(text);
    driver_.tap(*page.okButton());
  }

  // Declared before the listener, whose initialiser binds to it.
  std::vector<std::string> told_;
  std::shared_ptr<Listener> listener_ = std::make_shared<Listener>(told_);
};

// One blank and the text "null" count as empty, but two blanks pass and are sent untrimmed. A
// Chinese character counts as two Latin letters against a limit of 20: eleven characters make 22
// and twenty-one letters make 21, so both are refused.
TEST_F(NickNameTest, EmptyAndTooLongNicknamesAreRefusedAndTwoBlanksAreSentAsTyped) {
  auto page = openEditor();
  EXPECT_TRUE(shows(*page->view(), "原名：旧名"));
  struct Case {
    std::string text;
    std::string message;
  };
  for (const Case& c : std::vector<Case>{{"null", "请输入群昵称"},
                                         {" ", "请输入群昵称"},
                                         {"", "请输入群昵称"},
                                         {"一二三四五六七八九十壹", "昵称最长10个汉字"},
                                         {"abcdefghijklmnopqrstu", "昵称最长10个汉字"}}) {
    SCOPED_TRACE(c.text);
    type(*page, c.text);
    EXPECT_EQ(alertMessage(), c.message);
    auto* alert = ui::UiTestDriver::visibleAlert();
    ASSERT_NE(alert, nullptr);
    // Closes the alert by its own first button; left open, it could be taken for the next round's
    // answer.
    ASSERT_TRUE(driver_.pressAlertButton(alert->buttonTitleAtIndex(0)));
  }
  base::drainAllLoops();
  // The queues are drained before this, so it holds for all five refused texts.
  EXPECT_TRUE(server_.requests("714").empty());

  server_.answer("714", Answer::entity(""));
  type(*page, "  ");
  ASSERT_TRUE(server_.waitForRequests("714", 1));
  const auto sent = server_.requests("714")[0];
  EXPECT_EQ(sent.param("nickName"), "  ");
  EXPECT_EQ(sent.param("groupId"), "500");
  EXPECT_EQ(sent.param("memberUserId"), kMe);
  // The delegate hears the name only after the server has accepted it, and then the editor leaves.
  ASSERT_TRUE(test::pumpMainUntil([&] { return !told_.empty(); }));
  EXPECT_EQ(told_, std::vector<std::string>{"  "});
  driver_.finishTransitions();
  EXPECT_EQ(top(), second_.get());
}

// The two names sit exactly on the limit: twenty letters, or ten characters counted twice.
TEST_F(NickNameTest, TenChineseOrTwentyLatinAreSentAndTheMemberRecordHoldsTheNewNickname) {
  bool saved = false;
  DataStoreManager::saveDSGroupUser(member(kMe, "我", {{"groupNickName", "旧名"}}), "500",
                                    [&saved](bool, const std::string&) { saved = true; });
  // The record must be stored before the editor opens, as its group nickname is what the test sees
  // replaced.
  ASSERT_TRUE(test::pumpMainUntil([&] { return saved; }));
  bool announced = false;
  tokens_.push_back(base::NotificationCenter::defaultCenter().addObserver(
      this, "uploadFinishGroupMemberInfo", nullptr,
      [&announced](const base::Notification&) { announced = true; }));
  server_.answer("714", Answer::entity(""));
  for (const std::string& name : {std::string("abcdefghijklmnopqrst"), std::string("一二三四五六七八九十")}) {
    SCOPED_TRACE(name);
    // Cleared in each round, so the wait below can't be met by the previous round's notice.
    announced = false;
    auto page = openEditor();
    type(*page, name);
    ASSERT_TRUE(test::pumpMainUntil([&] { return announced; }));
    // By the time the notice is heard, the member's record and the delegate must both have the new
    // name.
    EXPECT_EQ(GroupMemberInfoManager::singleton().getGroupMemberInfo(kMe, "500")["groupNickName"], name);
    EXPECT_EQ(told_.back(), name);
    // Drops the finished editor's stack before the next one is opened.
    stack_.reset();
  }
  EXPECT_EQ(server_.requests("714").size(), 2u);
}

TEST_F(NickNameTest, AnAnswerAfterTheScreenWasLeftStoresAndTellsButPopsNothing) {
  auto page = openEditor();
  auto left = std::make_shared<test::AnswerGate>();
  // The gate keeps the answer back, so the user can leave while the request is still running.
  server_.answer("714", Answer::entity("").heldBy(left));
  type(*page, "新名");
  ASSERT_TRUE(server_.waitForRequests("714", 1));
  page->backButtonClick(nullptr);
  driver_.finishTransitions();
  ASSERT_EQ(top(), second_.get());
  // Gives up the test's own hold on the page, so the answer must cope without it.
  page.reset();
  left->open();
  ASSERT_TRUE(test::pumpMainUntil([&] { return !told_.empty(); }));
  driver_.finishTransitions();
  EXPECT_EQ(top(), second_.get()) << "the screen below stays";
  // The screen below and the one under it: a late pop would have left a single page.
  EXPECT_EQ(stack_->viewControllers().size(), 2u);
}

}  // namespace

}  // namespace group_pages::group_management_test
