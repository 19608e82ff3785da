// The group member picker: where its list comes from (the store, the server when the version
// changed), the "全体成员" row by role, the search and what a pick or a head tap does. It runs on
// a window's navigation stack over the user's database and the fake application server.

#include <string>
#include <vector>

#include "ChatScreenFixture.h"
#include "chat/screen/AiAllCell.h"
#include "chat/screen/GroupAtSelectUserController.h"
#include "chat/screen/GroupAtSelectUserControllerDelegate.h"
#include "profile/page/NewUserInfoController.h"
#include "store/DataStoreManager.h"
#include "ui/Button.h"
#include "ui/Keyboard.h"
#include "ui/Label.h"
#include "ui/SearchDisplay.h"
#include "ui/TextField.h"
#include "widgets/FriendlyLoadingView.h"
#include "widgets/MySearchBar.h"

namespace mention_picker_test {

namespace {

using base::Json;
using Answer = test::FakeAppServer::Answer;

// Keeps the member record of each pick in the order reported, so a test can check how many picks
// came and what they carried. It is not emptied on its own: a test that runs several pickers
// clears it between them.
class PickLog : public GroupAtSelectUserControllerDelegate {
 public:
  void didSelectUser(ui::ViewController&, const Json& userInfo) override { picks.push_back(userInfo); }
  std::vector<Json> picks;
};

// Drives one picker through a fixed order of calls: the stored members, the stored version and the
// server's answers are set up first, then makePicker() builds the picker, push() shows it and
// waits for its "670" request, and answered() waits until the reply has taken effect. push()
// relies on the request count makePicker() took, so the two belong together, one pair per picker.
class MentionPickerTest : public ChatScreenTest {
 protected:
  void SetUp() override {
    ChatScreenTest::SetUp();
    listener_ = std::make_shared<PickLog>();
  }
  void TearDown() override {
    // The standard user defaults outlive a single test. A version left there would make the next
    // test's picker send it with its request, where the first-opening test expects none.
    base::UserDefaults::standard().removeObjectForKey(GroupAtSelectUserController::versionKey(kGroup));
    ChatScreenTest::TearDown();
  }

  // The nameSort is the key of the section the member is listed under; an empty one gives a
  // section with the empty key. The shown name is the alias if set, else the group nickname, else
  // the nickname.
  static Json member(const std::string& id, const std::string& nameSort, const std::string& nickname,
                     const std::string& alias = "", const std::string& groupNick = "") {
    return Json{{"userid", id},          {"nameSort", nameSort}, {"nickname", nickname},
                {"alias", alias},        {"groupNickName", groupNick}, {"gender", "0"},
                {"img", ""},             {"type", "2"}};
  }
  // Members as the store keeps them, before the picker opens.
  void storeMembers(const std::vector<Json>& members) {
    for (const Json& m : members) DataStoreManager::saveDSGroupUser(m, kGroup, nullptr);
    settle();
    // Saving a user id that is already stored replaces its record, so storing the same members
    // again in a loop keeps the count equal. Members of other ids left in the group would fail
    // this check.
    ASSERT_EQ(DataStoreManager::queryGroupUserList(kGroup).size(), members.size());
  }
  static Answer list(const std::string& version, const std::vector<Json>& members) {
    // Starts as an explicit array so that no members give an empty list in the answer and not a
    // null.
    Json array = Json::array();
    for (const Json& m : members) array.push_back(m);
    return Answer::entity({{"groupUserMills", version}, {"groupUserList", array}});
  }

  // A picker for the group with the role, its view loaded but not yet shown.
  std::shared_ptr<GroupAtSelectUserController> makePicker(const std::string& role) {
    // The group, the role and the delegate are set before view() is called, since that call loads
    // the view and the picker may already use them there.
    auto picker = std::make_shared<GroupAtSelectUserController>();
    picker->groupid = kGroup;
    picker->grouptype = role;
    picker->setDelegate(listener_);
    // Taken before the view loads, so the picker's request counts as new whether loading or
    // showing the view sends it.
    asked670_ = appServer_.requests("670").size();
    picker->view();
    return picker;
  }
  // Shows it on the stack above a root page and lets its requests be answered.
  void push(const std::shared_ptr<ui::ViewController>& page) {
    // The window and its stack are built on the first call and shared by later pickers of the same
    // test. The root page stays below, so a picker that leaves brings root_ back to the top.
    if (!window_) {
      window_ = std::make_shared<ui::Window>();
      root_ = std::make_shared<ui::ViewController>();
      navigation_ = std::make_shared<ui::NavigationController>(root_);
      window_->setRootViewController(navigation_);
      window_->makeKeyAndVisible();
      window_->layoutIfNeeded();
      driver_.finishTransitions();
    }
    navigation_->pushViewController(page, false);
    driver_.finishTransitions();
    // The stored list is read off the main queue; the request follows it.
    EXPECT_TRUE(waitUntil([&] { return appServer_.requests("670").size() > asked670_; }));
    settle();
    window_->layoutIfNeeded();
  }
  // Until the picker has heard the server (its overlay is fading out or gone, or shows the
  // reload face). The fade ends on the virtual clock, which nothing moves while waiting here.
  void answered(GroupAtSelectUserController& picker) {
    // Any of three signs ends the wait. A failed load is caught by the last one: its overlay stays
    // in the view and visible, and only its text changes from the loading text.
    EXPECT_TRUE(waitUntil([&] {
      const auto& overlay = picker.friendlyLoadingView;
      return !overlay->superview() || overlay->alpha() == 0 || overlay->loadingLabel()->text() != "加载中...";
    }));
    settle();
    // A hidden overlay fades out before it leaves the view.
    test::clock().advance(1);
    settle();
  }
  // Scrolls the row to the top and lays the table out before fetching its cell, so that the cell
  // is on screen and at its final place when the tap is aimed at it.
  void tapRow(ui::TableView& table, ui::IndexPath path) {
    window_->layoutIfNeeded();
    table.scrollToRow(path, ui::TableViewScrollPosition::Top, false);
    window_->layoutIfNeeded();
    auto cell = table.cellForRow(path);
    ASSERT_TRUE(cell);
    driver_.tap(*cell);
    driver_.finishTransitions();
    settle();
  }
  // Shown names in section order, and in list order within a section. A section whose entry is no
  // array holds no member records and is skipped.
  static std::vector<std::string> names(const GroupAtSelectUserController& picker) {
    std::vector<std::string> result;
    for (const auto& key : picker.sortedKeys()) {
      const Json& entry = picker.sections().at(key);
      if (!entry.is_array()) continue;
      for (const Json& m : entry) result.push_back(GroupAtSelectUserController::getGroupNickName(m));
    }
    return result;
  }
  // A section's number depends on which other keys are present, so tests look it up by key: with
  // the keys "0A" and "A", "A" is 1, and without "0A" it is 0. An absent key gives -1, which is no
  // valid section.
  static int64_t sectionOf(const GroupAtSelectUserController& picker, const std::string& key) {
    const auto keys = picker.sortedKeys();
    for (size_t i = 0; i < keys.size(); ++i)
      if (keys[i] == key) return static_cast<int64_t>(i);
    return -1;
  }
  std::string version() const {
    return base::UserDefaults::standard()
        .stringForKey(GroupAtSelectUserController::versionKey(kGroup))
        .value_or("<none>");
  }

  std::shared_ptr<PickLog> listener_;
  // How many "670" requests the server had logged when the latest picker was made; push() waits
  // for the count to pass it.
  size_t asked670_ = 0;
};

TEST_F(MentionPickerTest, FirstOpeningLoadsTheWholeListShowsAndStoresIt) {
  // Watching has to start before the picker exists, or a notification posted while it loads would
  // not be counted.
  watch({"uploadFinishGroupMemberInfo"});
  appServer_.answer("670", list("v1", {member("201", "A", "阿甲"), member("202", "B", "Bob"),
                                       member("203", "A", "Ann")}));
  auto picker = makePicker("2");
  // Nothing stored yet: the overlay says it loads until the answer comes.
  ASSERT_TRUE(picker->friendlyLoadingView);
  EXPECT_EQ(picker->friendlyLoadingView->superview(), picker->view().get());
  EXPECT_EQ(picker->friendlyLoadingView->loadingLabel()->text(), "加载中...");
  push(picker);
  answered(*picker);

  const auto requests = appServer_.requests("670");
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].envelope["params"], (Json{{"groupId", kGroup}}));  // no version
  EXPECT_EQ(picker->friendlyLoadingView->superview(), nullptr);
  // The server's order is A, B, A, yet the members are gathered by key into two sections, so the
  // first one has two rows: 201 and 203.
  EXPECT_EQ(picker->sortedKeys(), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(picker->contactsTable()->numberOfRows(0), 2);
  EXPECT_EQ(version(), "v1");
  // Storing goes on after the list is shown, so the database is polled and not read once.
  ASSERT_TRUE(waitUntil([] { return DataStoreManager::queryGroupUserList(kGroup).size() == 3; }));
  EXPECT_EQ(posts("uploadFinishGroupMemberInfo").size(), 1u);
  // A member, never an owner or manager: no all-members row and no count asked.
  EXPECT_TRUE(appServer_.requests("712").empty());
  EXPECT_EQ(picker->sections().count("0A"), 0u);
}

TEST_F(MentionPickerTest, AStoredListShowsAtOnceAndOnlyANewVersionReplacesIt) {
  // The server sends the same three members in both cases and only the version differs. With "v1"
  // equal to the stored version Cat is ignored and two members stay; with "v2" all three are shown
  // and stored. A stored count of 3 also marks the case in which the list is replaced.
  struct Case {
    const char* name;
    std::string answered;
    std::vector<std::string> shown;
    size_t stored;
  };
  const std::vector<Case> cases = {
      {"same version", "v1", {"阿甲", "Bob"}, 2},
      {"new version", "v2", {"阿甲", "Bob", "Cat"}, 3},
  };
  watch({"uploadFinishGroupMemberInfo"});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    storeMembers({member("201", "A", "阿甲"), member("202", "B", "Bob")});
    base::UserDefaults::standard().setObject(GroupAtSelectUserController::versionKey(kGroup), "v1");
    // Notifications and requests add up over the cases, so each case compares with the counts
    // taken at its start.
    const size_t postsBefore = posts("uploadFinishGroupMemberInfo").size();
    appServer_.answer("670", list(c.answered, {member("201", "A", "阿甲"), member("202", "B", "Bob"),
                                               member("204", "C", "Cat")}));
    const size_t before = appServer_.requests("670").size();
    auto picker = makePicker("2");
    push(picker);
    answered(*picker);
    // With a stored list the overlay may be gone before the server's list is applied, so
    // answered() alone does not prove that the new members are in.
    if (c.stored == 3) {
      EXPECT_TRUE(waitUntil([&] { return picker->totalData().size() == 3; }));
    }
    const auto requests = appServer_.requests("670");
    ASSERT_EQ(requests.size(), before + 1);
    EXPECT_EQ(requests.back().envelope["params"], (Json{{"groupId", kGroup}, {"groupUserMills", "v1"}}));
    EXPECT_EQ(picker->friendlyLoadingView->superview(), nullptr);
    EXPECT_EQ(names(*picker), c.shown);
    EXPECT_EQ(version(), c.answered);
    EXPECT_TRUE(waitUntil([&] { return DataStoreManager::queryGroupUserList(kGroup).size() == c.stored; }));
    EXPECT_EQ(posts("uploadFinishGroupMemberInfo").size() - postsBefore, c.stored == 3 ? 1u : 0u);
    // No pick was made, so the picker is still on the stack and has to be taken off before the
    // next case pushes its own.
    navigation_->popToRootViewController(false);
    driver_.finishTransitions();
  }
}

TEST_F(MentionPickerTest, AFailedFirstLoadOffersAReloadThatAsksAgain) {
  // The single failure is used up by the first request; the standing answer below then serves the
  // reload.
  appServer_.answerOnce("670", Answer::httpError(500));
  appServer_.answer("670", list("v1", {member("201", "A", "阿甲")}));
  auto picker = makePicker("2");
  push(picker);
  answered(*picker);
  // The picker does not retry by itself: a second request comes only from the reload button.
  ASSERT_EQ(appServer_.requests("670").size(), 1u);
  auto overlay = picker->friendlyLoadingView;
  EXPECT_EQ(overlay->superview(), picker->view().get());
  EXPECT_EQ(overlay->loadingLabel()->text(), "加载失败，轻触屏幕重新加载");
  // A failed load stores no version.
  EXPECT_EQ(version(), "<none>");
  test::clock().advance(1);  // the reload face has faded in
  settle();
  overlay->reloadButtonClicked();
  ASSERT_TRUE(appServer_.waitForRequests("670", 2));
  EXPECT_TRUE(waitUntil([&] { return !picker->totalData().empty(); })) << picker->totalData().dump() << " " << version() << " " << overlay->loadingLabel()->text();
  test::clock().advance(1);  // the overlay's fade-out
  settle();
  EXPECT_EQ(overlay->superview(), nullptr);
  EXPECT_EQ(names(*picker), (std::vector<std::string>{"阿甲"}));
}

TEST_F(MentionPickerTest, AnAnswerThatIsNoListOnlyHidesTheOverlayAndNoGroupSendsNothing) {
  // The request succeeds, but its entity is a plain text and no object with a list. The picker
  // then stores no version and shows no section, and unlike after a failed request it offers no
  // reload.
  appServer_.answer("670", Answer::entity("busy"));
  auto picker = makePicker("2");
  push(picker);
  answered(*picker);
  test::clock().advance(1);
  settle();
  EXPECT_EQ(picker->friendlyLoadingView->superview(), nullptr);
  EXPECT_EQ(version(), "<none>");
  EXPECT_TRUE(picker->sections().empty());

  // Without a group id nothing is asked; the overlay keeps loading.
  auto lost = std::make_shared<GroupAtSelectUserController>();
  lost->view();
  settle();
  lost->getGroupUserMember("");
  settle();
  // The one request is the first picker's; neither loading this view nor the direct call added
  // another.
  EXPECT_EQ(appServer_.requests("670").size(), 1u);
  EXPECT_EQ(lost->friendlyLoadingView->superview(), lost->view().get());
  EXPECT_EQ(lost->friendlyLoadingView->loadingLabel()->text(), "加载中...");
}

TEST_F(MentionPickerTest, OwnersAndManagersGetTheAllMembersRowWhileMentionsAreLeft) {
  storeMembers({member("201", "A", "阿甲")});
  // The count is what the server answers to "712", as a number or as text. The asked flag tells
  // whether the role leads to that request and so to the row; picks tells whether tapping the row
  // reports it. An empty role is treated like an owner's, and with a count of 0 the row is shown
  // but cannot be picked.
  struct Case {
    const char* name;
    std::string role;
    Json count;
    bool asked;
    bool picks;
  };
  const std::vector<Case> cases = {
      {"owner", "0", 3, true, true},
      {"manager", "1", "2", true, true},
      {"no role", "", 1, true, true},
      {"owner without mentions left", "0", 0, true, false},
      {"member", "2", 3, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    appServer_.answer("670", list("v1", {member("201", "A", "阿甲")}));
    appServer_.answer("712", Answer::entity(c.count));
    base::UserDefaults::standard().setObject(GroupAtSelectUserController::versionKey(kGroup), "v1");
    const size_t before = appServer_.requests("712").size();
    // One log serves all cases, so a pick of the case before would spoil the count below.
    listener_->picks.clear();
    auto picker = makePicker(c.role);
    push(picker);
    answered(*picker);
    if (c.asked) {
      // The row waits for the answer to "712", which may come after the member list is already
      // shown.
      EXPECT_TRUE(waitUntil([&] { return picker->sections().count("0A") == 1; }));
      settle();
    }
    const auto asked = appServer_.requests("712");
    EXPECT_EQ(asked.size() > before, c.asked);
    if (!c.asked) {
      EXPECT_EQ(picker->sections().count("0A"), 0u);
      EXPECT_EQ(picker->sectionIndexTitles(*picker->contactsTable()), (std::vector<std::string>{"A"}));
      navigation_->popToRootViewController(false);
      driver_.finishTransitions();
      continue;
    }
    EXPECT_EQ(asked.back().envelope["params"], (Json{{"groupId", kGroup}}));
    const int64_t section = sectionOf(*picker, "0A");
    ASSERT_EQ(section, 0);
    EXPECT_EQ(picker->heightForHeader(*picker->contactsTable(), section), 0);
    // The index leaves the all-members section out, so its titles do not line up with the section
    // numbers: "A" is the first title but section 1.
    EXPECT_EQ(picker->sectionIndexTitles(*picker->contactsTable()), (std::vector<std::string>{"A"}));
    auto cell = std::dynamic_pointer_cast<AiAllCell>(
        picker->cellForRow(*picker->contactsTable(), ui::IndexPath::forRow(0, section)));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->nameLabel()->text(), "全体成员");
    // The count's text form is used, so the number 3 and the text "3" would both read "剩余3次".
    EXPECT_EQ(cell->aicount()->text(), "剩余" + GameCommon::getNewStringWithId(c.count).value_or("") + "次");
    // Its head opens nothing.
    cell->headImageBtn()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
    EXPECT_EQ(navigation_->topViewController(), picker.get());
    tapRow(*picker->contactsTable(), ui::IndexPath::forRow(0, section));
    if (c.picks) {
      ASSERT_EQ(listener_->picks.size(), 1u);
      // All members are reported as a made-up record with the fixed id "aiterAll" in place of a
      // user id, in the same shape as a member's pick.
      EXPECT_EQ(listener_->picks[0], (Json{{"userid", "aiterAll"}, {"nickname", "全体成员"}}));
      EXPECT_EQ(navigation_->topViewController(), root_.get());
    } else {
      EXPECT_TRUE(listener_->picks.empty());
      EXPECT_EQ(navigation_->topViewController(), picker.get());
      // A successful pick takes the picker off the stack; a refused one leaves it there, so the
      // test removes it.
      navigation_->popToRootViewController(false);
      driver_.finishTransitions();
    }
  }
}

TEST_F(MentionPickerTest, PicksHeadTapsAndSections) {
  storeMembers({member("10001", "M", "我自己"), member("201", "A", "阿甲"), member("205", "", "无序")});
  base::UserDefaults::standard().setObject(GroupAtSelectUserController::versionKey(kGroup), "v1");
  // The list is empty but carries the stored version, so the three stored members stay on show.
  appServer_.answer("670", list("v1", {}));
  auto picker = makePicker("2");
  push(picker);
  auto& table = *picker->contactsTable();
  // A member without an index key gets a section of the empty key; its header shows the count.
  const int64_t unsorted = sectionOf(*picker, "");
  ASSERT_GE(unsorted, 0);
  auto header = picker->viewForHeader(table, unsorted);
  ASSERT_TRUE(header);
  ASSERT_EQ(header->subviews().size(), 1u);
  EXPECT_EQ(std::dynamic_pointer_cast<ui::Label>(header->subviews()[0])->text(), "(1人)");
  EXPECT_EQ(std::dynamic_pointer_cast<ui::Label>(picker->viewForHeader(table, sectionOf(*picker, "A"))->subviews()[0])->text(),
            "A(1人)");

  // The user's own row is listed but cannot be picked.
  tapRow(table, ui::IndexPath::forRow(0, sectionOf(*picker, "M")));
  EXPECT_TRUE(listener_->picks.empty());
  ASSERT_EQ(navigation_->topViewController(), picker.get());

  // A head tap opens that member's page over the picker.
  auto cell = std::dynamic_pointer_cast<GroupSelectUserCell>(
      table.cellForRow(ui::IndexPath::forRow(0, sectionOf(*picker, "A"))));
  ASSERT_TRUE(cell);
  EXPECT_EQ(cell->nameLabel()->text(), "阿甲");
  EXPECT_FALSE(cell->isSearch);
  cell->headImageBtn()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  driver_.finishTransitions();
  auto* page = dynamic_cast<NewUserInfoController*>(navigation_->topViewController());
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->userId(), "201");
  // The page is told which screen opened it, by that screen's class name.
  EXPECT_EQ(page->getClassName(), "GroupAtSelectUserController");
  // Back to the picker first, as the next tap needs its table on top.
  navigation_->popViewController(false);
  driver_.finishTransitions();
  ASSERT_EQ(navigation_->topViewController(), picker.get());

  // Another member is reported and the picker leaves.
  tapRow(table, ui::IndexPath::forRow(0, sectionOf(*picker, "A")));
  ASSERT_EQ(listener_->picks.size(), 1u);
  EXPECT_EQ(GameCommon::fieldText(listener_->picks[0], "userid"), "201");
  EXPECT_EQ(navigation_->topViewController(), root_.get());
}

TEST_F(MentionPickerTest, SearchFindsDisplayNamesIgnoringCaseAndPicksTheResultRow) {
  storeMembers({member("201", "A", "Alpha"), member("202", "B", "bob", "", "BIGBOSS"),
                member("203", "C", "carol", "CaptainX", "Boss2"), member("204", "D", "Dora")});
  base::UserDefaults::standard().setObject(GroupAtSelectUserController::versionKey(kGroup), "v1");
  appServer_.answer("670", list("v1", {}));
  auto picker = makePicker("2");
  push(picker);
  struct Case {
    std::string text;
    std::vector<std::string> found;
  };
  // "bob" is no longer a display name once a group nickname is set; an alias hides the group
  // nickname in the same way.
  const std::vector<Case> cases = {
      {"boss", {"202"}}, {"CAPTAIN", {"203"}}, {"bob", {}}, {"a", {"201", "203", "204"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Runs the filter directly, without the search bar, so only the matching is tested here.
    picker->filterContentForSearchText(c.text);
    std::vector<std::string> ids;
    for (const Json& m : picker->results()) ids.push_back(GameCommon::fieldText(m, "userid"));
    EXPECT_EQ(ids, c.found);
  }

  // Typed into the bar: the results table lists the match, the title changes, a pick reports it.
  driver_.tap(*picker->mSearchBar()->searchField());
  ui::Keyboard::shared().insertText("dor");
  settle();
  EXPECT_EQ(picker->baseTitleLabel ? picker->baseTitleLabel->text() : "", "选择好友");
  const auto& results = picker->searchController()->searchResultsTableView();
  // Only Dora contains "dor". The results table is one flat section without index keys, so the
  // match is row 0 of section 0.
  ASSERT_EQ(results->numberOfRows(0), 1);
  auto cell = std::dynamic_pointer_cast<GroupSelectUserCell>(results->cellForRow(ui::IndexPath{0, 0}));
  ASSERT_TRUE(cell);
  // The same cell class serves both tables; this flag and its own reuse identifier set a result
  // row apart from a row of the member list.
  EXPECT_TRUE(cell->isSearch);
  EXPECT_EQ(cell->reuseIdentifier(), "Cell2");
  driver_.tap(*cell);
  driver_.finishTransitions();
  settle();
  ASSERT_EQ(listener_->picks.size(), 1u);
  EXPECT_EQ(GameCommon::fieldText(listener_->picks[0], "userid"), "204");
}

}  // namespace

}  // namespace mention_picker_test
