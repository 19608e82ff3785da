// A group notice from the management menu: picking its receivers (never oneself), composing it
// within its limits and what a published notice leaves behind; and inviting stored contacts,
// with ticks from the table, the strip and choose-all, and remark names that move a contact.

#include <memory>
#include <string>
#include <vector>

#include "GroupPagesFixture.h"
#include "base/NotificationCenter.h"
#include "groups/AddGroupMemberCell.h"
#include "groups/GroupNoticeAndGroupMembersSelectController.h"
#include "groups/GroupNoticeController.h"
#include "groups/NewInvitationViewController.h"
#include "groups/RemoveGroupMemberCell.h"
#include "messages/NoticeAssistantController.h"
#include "store/DataStoreManager.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/CollectionView.h"
#include "ui/Color.h"
#include "ui/TableView.h"
#include "ui/TextView.h"
#include "widgets/MySearchBar.h"
#include "ui/TextField.h"

namespace group_pages::group_notice_and_invitation_test {

namespace {

// One entry of the lists that the "238" answer carries. The picture name is derived from the id
// ("h30001" for 30001), so entries built from different ids never share one.
Json member(const std::string& userId, const std::string& nickname) {
  return {{"userid", userId}, {"nickname", nickname}, {"gender", "1"}, {"img", "h" + userId},
          {"updateUserLocationDate", ""}};
}

class NoticeTest : public GroupPageTest {
 protected:
  // Observers go before the base class drains the loops. Their callbacks may hold references to
  // locals of the test body, which are already gone here, so a notification delivered during that
  // drain would write to dead memory.
  void TearDown() override {
    for (auto token : tokens_) base::NotificationCenter::defaultCenter().removeObserver(token);
    GroupPageTest::TearDown();
  }

  // Lets half a second pass in the driver per round until the page has no progress display or a
  // hidden one. A timeout is recorded as a failure, but the test goes on.
  void settle(BaseViewController& page) {
    EXPECT_TRUE(test::pumpMainUntil([&] {
      driver_.wait(0.5);
      return !page.hud || !page.hud->isShowing();
    }));
  }

  // The answer is registered before the page is shown, because a request made earlier would get
  // the fixture's fallback instead. Of the four sections only the first three may supply
  // receivers, and the signed-in user drops out of the second, which leaves 30001, 30002 and
  // 30003.
  std::shared_ptr<GroupNoticeAndGroupMembersSelectController> openPicker() {
    // The signed-in user is listed as an administrator here: he is left out all the same.
    server_.answer("238", Answer::entity(Json::array(
                              {{{"name", "群主"}, {"list", {member("30001", "群主")}}},
                               {{"name", "管理员"}, {"list", {member(kMe, "我自己")}}},
                               {{"name", "群成员"}, {"list", {member("30002", "Alice"), member("30003", "bob")}}},
                               {{"name", "旁观"}, {"list", {member("30004", "路人")}}}})));
    auto page = std::make_shared<GroupNoticeAndGroupMembersSelectController>();
    page->setGroupId("500");
    show(page);
    EXPECT_TRUE(server_.waitForRequests("238", 1));
    settle(*page);
    return page;
  }

  // Scrolls the row into view first, since a table only has cells for rows on screen; the second
  // layout pass builds them at the new offset. A missing cell ends only this helper, not the
  // calling test, so the caller's next expectations may fail as well.
  void tapRow(ui::TableView& table, ui::IndexPath path) {
    table.layoutIfNeeded();
    table.scrollToRow(path, ui::TableViewScrollPosition::Middle, false);
    table.layoutIfNeeded();
    auto cell = table.cellForRow(path);
    ASSERT_NE(cell, nullptr);
    driver_.tap(*cell);
    driver_.finishTransitions();
  }

  static std::string title(const ui::Button& button) { return button.currentTitle().value_or(""); }
  // Gives "" when no alert is up, so a comparison with an expected message fails plainly instead
  // of dereferencing null.
  static std::string alertMessage() {
    auto* alert = ui::UiTestDriver::visibleAlert();
    return alert ? alert->message() : std::string();
  }

  std::vector<base::NotificationCenter::Token> tokens_;
};

TEST_F(NoticeTest, ThePickerCountsMarksFromRowsSearchAndSelectAllAndHandsOnTheMarkedIds) {
  auto page = openPicker();
  auto& table = *page->tableView();
  ASSERT_EQ(table.numberOfRows(0), 3) << "not the signed-in user, not another section";
  std::vector<std::string> ids;
  for (const auto& m : page->searAllArray()) ids.push_back((*m)["userid"]);
  EXPECT_EQ(ids, (std::vector<std::string>{"30001", "30002", "30003"}));

  driver_.tap(*page->footButton());
  ASSERT_NE(page->showWindowView(), nullptr);
  EXPECT_TRUE(shows(*page->showWindowView(), "请先选择"));
  // Waits one second beyond the notice's duration, so the row taps below start after its time has
  // run out.
  driver_.wait(BaseViewController::kNoticeDuration + 1);

  tapRow(table, ui::IndexPath{0, 0});
  tapRow(table, ui::IndexPath{0, 2});
  EXPECT_EQ(title(*page->footButton()), "下一步(2)");
  tapRow(table, ui::IndexPath{0, 0});
  EXPECT_EQ(title(*page->footButton()), "下一步(1)");
  tapRow(table, ui::IndexPath{0, 2});
  EXPECT_EQ(title(*page->footButton()), "下一步(0)");
  EXPECT_TRUE(page->btnSelected()) << "the next select-all marks everybody";

  driver_.tap(*page->editInfoBtn());
  EXPECT_EQ(title(*page->footButton()), "下一步(3)");
  tapRow(table, ui::IndexPath{0, 1});
  EXPECT_EQ(title(*page->footButton()), "下一步(2)");
  // The flag tells what the next tap on the button will do. With two of three marked it is false,
  // so the tap below clears those two rather than adding the third, and the count goes from 2 to
  // 0.
  EXPECT_FALSE(page->btnSelected());
  driver_.tap(*page->editInfoBtn());
  EXPECT_EQ(title(*page->footButton()), "下一步(0)");

  // A lower-case search finds the upper-case name; its mark counts once the search ends.
  page->searchBar()->becomeFirstResponder();
  page->searchBar()->searchField()->insertText("ali");
  // The results are a table of their own with their own row numbers: Alice is row 0 here but row 1
  // in the full list. The mark therefore has to follow the member, not the index path.
  auto& results = *page->searchDisplay()->searchResultsTableView();
  results.reloadData();
  ASSERT_EQ(results.numberOfRows(0), 1);
  tapRow(results, ui::IndexPath{0, 0});
  page->searchDisplay()->setActive(false);
  driver_.finishTransitions();
  EXPECT_EQ(title(*page->footButton()), "下一步(1)");
  tapRow(table, ui::IndexPath{0, 2});

  driver_.tap(*page->footButton());
  driver_.finishTransitions();
  auto* composer = dynamic_cast<GroupNoticeController*>(top());
  ASSERT_NE(composer, nullptr);
  // The ids are joined by a comma with none at the end, unlike the invitation's list. Alice was
  // marked first and also stands first in the list, so this order does not tell marking order from
  // list order.
  EXPECT_EQ(composer->usersId(), "30002,30003");
  EXPECT_EQ(composer->groupId(), "500");
}

class ComposerTest : public NoticeTest {
 protected:
  std::shared_ptr<GroupNoticeController> openComposer(const std::string& users) {
    auto page = std::make_shared<GroupNoticeController>();
    page->setGroupId("500");
    page->setUsersId(users);
    show(page);
    return page;
  }
  // Empties the view first, because insertText adds to what is there and the text of the previous
  // case would otherwise count towards the length.
  void type(GroupNoticeController& page, const std::string& text) {
    page.contentTextView()->becomeFirstResponder();
    page.contentTextView()->setText("");
    page.contentTextView()->insertText(text);
  }
  // The piece is a string, not a char, because a character such as "中" takes several bytes; times
  // therefore counts characters.
  static std::string repeat(const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
  }
};

TEST_F(ComposerTest, TheLengthIsCountedByWeightAndOnlyAcceptedTextsAreSent) {
  auto page = openComposer("30002");
  struct Case {
    std::string text;
    std::string message;
  };
  // Eighteen narrow letters are refused just like nine wide characters, so a narrow one weighs
  // half. The blank text has only five characters and would be too short as well, but the message
  // about invalid text has to win.
  for (const Case& c : std::vector<Case>{{repeat("中", 9), "输入字数不得少于10个！"},
                                         {repeat("a", 18), "输入字数不得少于10个！"},
                                         {" \n  \n", "请输入有效的文字！"},
                                         {repeat("中", 201), "输入字数超过上限，请修改！"}}) {
    SCOPED_TRACE(c.message);
    type(*page, c.text);
    driver_.tap(*page->okButton());
    EXPECT_EQ(alertMessage(), c.message);
    // Each alert is closed before the next case, or alertMessage() could read the old one again.
    ASSERT_TRUE(driver_.pressAlertButton("确定"));
  }
  // The label shows what is left of 200: 200 - 201 gives -1 in red, while exactly 200 gives 0 and
  // stays black, since the limit itself is allowed.
  type(*page, repeat("中", 201));
  EXPECT_EQ(page->ziNumLabel()->text(), "-1/200");
  EXPECT_EQ(page->ziNumLabel()->textColor(), ui::Color::rgb255(255, 0, 0));
  type(*page, repeat("中", 200));
  EXPECT_EQ(page->ziNumLabel()->text(), "0/200");
  EXPECT_EQ(page->ziNumLabel()->textColor(), ui::Color::black());
  // Runs whatever the refused taps may have queued, so a notice sent by mistake would show up in
  // the check below.
  base::drainAllLoops();
  EXPECT_TRUE(server_.requests("716").empty());

  // Two quick taps send one notice, as typed.
  // Held until the second tap came while the first was under way.
  auto bothTaps = std::make_shared<test::AnswerGate>();
  server_.answer("716", Answer::entity("").heldBy(bothTaps));
  const std::string text = " " + repeat("a", 19);
  type(*page, text);
  driver_.tap(*page->okButton());
  driver_.tap(*page->okButton());
  bothTaps->open();
  ASSERT_TRUE(server_.waitForRequests("716", 1));
  // The wait above returns at the first request. The count is read only once the page has finished
  // with the tap, so a second request started meanwhile is counted too.
  ASSERT_TRUE(test::pumpMainUntil([&] { return !page->isOnClick(); }));
  EXPECT_EQ(server_.requests("716").size(), 1u);
  const auto sent = server_.requests("716")[0];
  // The leading space must arrive untrimmed. With 19 letters it makes 20 narrow characters, just
  // enough for the minimum of 10.
  EXPECT_EQ(sent.param("content"), text);
  EXPECT_EQ(sent.param("toUserId"), "30002");
  EXPECT_EQ(sent.param("groupId"), "500");
}

TEST_F(ComposerTest, APublishedNoticeKeepsOneCopyPerReceiverThenAnnouncesAndOpensTheAssistant) {
  int posted = 0;
  // The callback refers to a local of this test, so its token is kept for TearDown to remove.
  tokens_.push_back(base::NotificationCenter::defaultCenter().addObserver(
      this, "sendGroupNotice", nullptr, [&posted](const base::Notification&) { ++posted; }));
  server_.answer("716", Answer::entity(""));
  auto page = openComposer("30002,30003,30005");
  const std::string text = "今晚八点副本集合，不见不散！";
  type(*page, text);
  driver_.tap(*page->okButton());
  ASSERT_TRUE(test::pumpMainUntil([&] { return posted > 0; }));
  driver_.finishTransitions();
  EXPECT_NE(dynamic_cast<NoticeAssistantController*>(top()), nullptr);
  std::vector<std::string> uuids;
  for (const std::string user : {"30002", "30003", "30005"}) {
    const Json kept = DataStoreManager::qureyCommonMessagesWithUserID(user, 0, 20);
    ASSERT_EQ(kept.size(), 1u) << user;
    EXPECT_EQ(kept[0]["msg"], text);
    EXPECT_EQ(kept[0]["sender"], "you");
    uuids.push_back(kept[0]["messageuuid"]);
  }
  // std::unique only drops equal neighbours, hence the sort. When it returns the end, nothing was
  // dropped and the three ids differ.
  std::sort(uuids.begin(), uuids.end());
  EXPECT_EQ(std::unique(uuids.begin(), uuids.end()), uuids.end()) << "one id each";
  // The wait above stopped at the first announcement; draining the loops gives a second one the
  // chance to show.
  base::drainAllLoops();
  EXPECT_EQ(posted, 1);
}

// Nothing has been typed, and the question comes all the same. Cancelling keeps the composer on
// top; confirming goes back exactly one screen, to the second and not to the root.
TEST_F(ComposerTest, LeavingAlwaysAsksFirst) {
  auto page = openComposer("30002");
  page->backButtonClick(nullptr);
  EXPECT_EQ(alertMessage(), "您这样返回是没有保存的喔！");
  ASSERT_TRUE(driver_.pressAlertButton("取消"));
  driver_.finishTransitions();
  EXPECT_EQ(top(), page.get());
  page->backButtonClick(nullptr);
  ASSERT_TRUE(driver_.pressAlertButton("确定"));
  driver_.finishTransitions();
  EXPECT_EQ(top(), second_.get());
}

class InvitationTest : public NoticeTest {
 protected:
  // The base class comes first because it selects the user's database into which the contacts are
  // saved. The names give two contacts under A and three under B, counts the index paths in the
  // tests rely on.
  void SetUp() override {
    NoticeTest::SetUp();
    // Friends under two letters and one followed user under a friend's letter.
    struct Contact {
      const char* id;
      const char* name;
      const char* ship;
    };
    for (const Contact& c : std::vector<Contact>{{"40001", "Amy", "1"},
                                                 {"40002", "Ann", "1"},
                                                 {"40003", "Ben", "1"},
                                                 {"40004", "Bob", "2"},
                                                 {"40005", "Bill", "1"}}) {
      DataStoreManager::newSaveAllUserWithUserManagerList(
          Json{{"userid", c.id}, {"nickname", c.name}, {"gender", "0"}, {"img", ""}}, c.ship,
          nullptr);
    }
    // Finishes work the saves may have queued before a page reads the contacts.
    base::drainAllLoops();
  }

  std::shared_ptr<NewInvitationViewController> openInvitation() {
    auto page = std::make_shared<NewInvitationViewController>();
    page->setGroupId("500");
    show(page);
    return page;
  }

  // The ids shown under each letter.
  static std::vector<std::vector<std::string>> listing(NewInvitationViewController& page) {
    // The outer index follows keyArr(), so entry 0 belongs to the first letter and each inner list
    // keeps the order of the rows.
    std::vector<std::vector<std::string>> out;
    for (const auto& letter : page.keyArr()) {
      out.emplace_back();
      for (const auto& contact : page.contactsOf(letter)) out.back().push_back((*contact)["userid"]);
    }
    return out;
  }
};

TEST_F(InvitationTest, TicksFromTheTableTheStripAndChooseAllAreCountedAndSentInTickOrder) {
  auto page = openInvitation();
  auto& table = *page->tableView();
  ASSERT_EQ(page->m_rArray().size(), 5u);
  ASSERT_EQ(page->keyArr(), (std::vector<std::string>{"A", "B"}));

  // The section is the letter and the row the contact within it, so {1, 0} is the first contact
  // under B.
  tapRow(table, ui::IndexPath{1, 0});
  tapRow(table, ui::IndexPath{0, 1});
  EXPECT_EQ(title(*page->confirmButton()), "确定(2)");
  EXPECT_EQ(page->headsView()->numberOfItems(0), 3) << "two heads and the end item";
  tapRow(table, ui::IndexPath{0, 1});
  EXPECT_EQ(title(*page->confirmButton()), "确定(1)");
  tapRow(table, ui::IndexPath{1, 0});
  EXPECT_EQ(title(*page->confirmButton()), "确定(0)");

  // From the strip the last untick reads plain.
  tapRow(table, ui::IndexPath{0, 0});
  page->headsView()->layoutIfNeeded();
  auto head = page->headsView()->cellForItem(ui::IndexPath{0, 0});
  ASSERT_NE(head, nullptr);
  driver_.tap(*head);
  EXPECT_EQ(title(*page->confirmButton()), "确定");

  // Choose all with two ticked: everybody once, the end item last.
  tapRow(table, ui::IndexPath{0, 0});
  tapRow(table, ui::IndexPath{1, 1});
  driver_.tap(*page->chooseAllButton());
  // The two contacts ticked beforehand must not be added again: the count is 5, not 7, and the
  // strip's array holds 6 with its end item.
  EXPECT_EQ(title(*page->confirmButton()), "确定(5)");
  ASSERT_EQ(page->addMemArray().size(), 6u);
  EXPECT_EQ((*page->addMemArray().back())["img"], "find_billboard");
  std::vector<std::string> chosen;
  // Leaves out the end item, which is no contact. Writing i + 1 < size also avoids the unsigned
  // wrap that size - 1 would give on an empty array.
  for (size_t i = 0; i + 1 < page->addMemArray().size(); ++i)
    chosen.push_back((*page->addMemArray()[i])["userid"]);
  std::vector<std::string> everyone;
  for (const auto& contact : page->m_rArray()) everyone.push_back((*contact)["userid"]);
  EXPECT_EQ(chosen, everyone);
  driver_.tap(*page->chooseAllButton());
  EXPECT_EQ(title(*page->confirmButton()), "确定(0)");
  EXPECT_EQ(page->addMemArray().size(), 1u);

  // Sent in tick order, each followed by ",".
  server_.answer("258", Answer::entity(""));
  // B is ticked before A on purpose: in table order the ids would come out the other way round, so
  // the check tells the two orders apart.
  tapRow(table, ui::IndexPath{1, 0});
  tapRow(table, ui::IndexPath{0, 0});
  const std::string first = (*page->addMemArray()[0])["userid"];
  const std::string second = (*page->addMemArray()[1])["userid"];
  driver_.tap(*page->confirmButton());
  ASSERT_TRUE(server_.waitForRequests("258", 1));
  EXPECT_EQ(server_.requests("258")[0].param("userids"), first + "," + second + ",");
  EXPECT_EQ(server_.requests("258")[0].param("groupId"), "500");
  ASSERT_TRUE(test::pumpMainUntil([&] { return top() == second_.get(); }));
}

TEST_F(InvitationTest, ARemarkNameMovesItsContactToTheEndOfItsNewLetter) {
  auto page = openInvitation();
  const auto before = listing(*page);
  ASSERT_EQ(before.size(), 2u);
  // Any contact under A will do, since A holds two and so keeps its section when one leaves.
  const std::string moved = before[0][0];
  // To a letter that is not there yet, then back under "B" (emptying "Z").
  base::NotificationCenter::defaultCenter().post(
      "changeRemarkName", nullptr, Json{{"remarkName", "Zed"}, {"userId", moved}, {"nameKey", "Z"}});
  // Read straight after the post with no loop run in between, so the page has to regroup its
  // contacts while the notification is being delivered.
  auto after = listing(*page);
  ASSERT_EQ(page->keyArr(), (std::vector<std::string>{"A", "B", "Z"}));
  EXPECT_EQ(after[2], std::vector<std::string>{moved});
  EXPECT_EQ(after[0].size(), before[0].size() - 1);
  base::NotificationCenter::defaultCenter().post(
      "changeRemarkName", nullptr, Json{{"remarkName", "Bee"}, {"userId", moved}, {"nameKey", "B"}});
  after = listing(*page);
  // Z has lost its only contact and must vanish from the letters, or the table would keep an empty
  // section.
  ASSERT_EQ(page->keyArr(), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(after[1].back(), moved);
  page->tableView()->layoutIfNeeded();
  // B had three contacts and now has four, so the moved one is row 3 of section 1. Its cell must
  // show the remark name, not the stored nickname.
  auto cell = std::dynamic_pointer_cast<AddGroupMemberCell>(
      page->tableView()->cellForRow(ui::IndexPath{1, static_cast<int64_t>(after[1].size()) - 1}));
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->nameLabel->text(), "Bee");
}

}  // namespace

}  // namespace group_pages::group_notice_and_invitation_test
