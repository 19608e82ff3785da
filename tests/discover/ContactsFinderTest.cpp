// The address-book friend finder and the text-message invitation: what is read and sent, the
// joined users with their buttons, the cache kept per signed-in user, refused access and the
// invitation through the device's composer.

#include "DiscoverFixture.h"
#include "app/screen/TeachMeViewController.h"
#include "device/AddressBook.h"
#include "device/MessageComposer.h"
#include "discover/friends/InDoduAddressTableViewCell.h"
#include "discover/friends/MessageAddressViewController.h"
#include "discover/friends/OutDodeAddressTableViewCell.h"
#include "discover/friends/PuthMessageViewController.h"
#include "ui/Button.h"
#include "ui/Label.h"

namespace discover_fixture::contacts_finder_test {

namespace {

using device::AddressBook;
using device::AddressBookAuthorizationStatus;
using device::AddressBookPerson;
using device::MessageComposeResult;

// Runs the contacts finder against a small fake address book and a fake server whose request 162
// returns the joined users. Most tests open the screen through openAnswered, then check its lists
// and rows, what was sent, or the alert and notice shown. The address book, the message sender,
// the notification centre and the user defaults are shared by the whole process, so SetUp fills
// the book before a screen opens and TearDown clears what a test left in them.
class ContactsFinderTest : public DiscoverTest {
 protected:
  void SetUp() override {
    DiscoverTest::SetUp();
    // The second string comes first in the shown name, so {"三", "张"} becomes 张三. Once the dashes
    // are gone, 张三's first number equals 李四's, which gives one joined user two matching contacts.
    AddressBook::setPeopleForTesting(std::vector<AddressBookPerson>{
        {"三", "张", {"138-0000-0001", "139 1"}},
        {"", "", {"555"}},
        {"四", "李", {"13800000001"}},
        {"五", "王", {"137"}},
    });
  }
  void TearDown() override {
    // The invitation test installs a sender that captures its local variables by reference, so it
    // must not outlive that test.
    device::MessageComposer::setSender(nullptr);
    AddressBook::resetForTesting();
    base::NotificationCenter::defaultCenter().removeObserversWithoutOwner();
    // The keys are removed under whichever user is current, which is 10002 after the cache test,
    // and again below once kMe is restored.
    for (const char* key : {"addressArray", "keysAddressArray", "keysOutAddressArray"}) GameCommon::removeDefaultsInfo(key);
    base::UserDefaults::standard().setString("MyUserId", kMe);
    for (const char* key : {"addressArray", "keysAddressArray", "keysOutAddressArray"}) GameCommon::removeDefaultsInfo(key);
    DiscoverTest::TearDown();
  }
  // User 20001 has the number shared by 张三 and 李四, while 20002's number is in no contact. Relation
  // type 3 leaves the add button usable and type 1 shows the user as already added.
  static Json joined() {
    return Json::array({Json{{"userid", "20001"}, {"nickname", "阿三"}, {"img", ""}, {"username", "13800000001"},
                             {"friendShipType", "3"}},
                        Json{{"userid", "20002"}, {"nickname", "Bob"}, {"img", ""}, {"username", "13900000002"},
                             {"friendShipType", "1"}}});
  }
  // The answer is set before the push because the screen sends request 162 as it opens. The settle
  // afterwards lets the answer reach the lists before a test reads them.
  std::shared_ptr<MessageAddressViewController> openAnswered() {
    server_.answer("162", Answer::entity(joined()));
    auto screen = push(std::make_shared<MessageAddressViewController>());
    EXPECT_TRUE(server_.waitForRequests("162", 1));
    settle();
    return screen;
  }
  // Section 0 holds the joined users. The result is null if the row's cell is of another type.
  std::shared_ptr<InDoduAddressTableViewCell> joinedRow(MessageAddressViewController& screen, int64_t row) {
    return std::dynamic_pointer_cast<InDoduAddressTableViewCell>(screen.cellForRow(*screen.tableView(), {0, row}));
  }
  // The notice's text is in the second subview of its window view. An empty string means that no
  // notice is up or that this subview is not a label.
  std::string noticeText(BaseViewController& screen) {
    if (!screen.showWindowView()) return "";
    auto* label = dynamic_cast<ui::Label*>(screen.showWindowView()->subviews().at(1).get());
    return label ? label->text() : "";
  }
};

TEST_F(ContactsFinderTest, ContactsGoOutWithoutDashesAndTheJoinedLeaveTheInviteList) {
  auto screen = openAnswered();
  EXPECT_EQ(screen->baseTitleLabel->text(), "新的朋友");
  // One entry goes out per number, in book order, so 张三 appears twice. Dashes are dropped but the
  // space in "139 1" stays.
  EXPECT_EQ(sent("162").front(),
            (Json{{"contacts", Json::array({Json{{"name", "张三"}, {"mobileid", "13800000001"}},
                                            Json{{"name", "张三"}, {"mobileid", "139 1"}},
                                            Json{{"name", "李四"}, {"mobileid", "13800000001"}},
                                            Json{{"name", "王五"}, {"mobileid", "137"}}})}}))
      << "the nameless contact is skipped";
  ASSERT_EQ(screen->addressArray().size(), 2u);
  EXPECT_EQ(screen->addressArray()[0]["addressName"], "李四") << "the later of two matching contacts";
  ASSERT_TRUE(screen->outAddressArray());
  // Of the four entries sent, the two with 13800000001 leave because 20001 has joined. The other
  // 张三 entry stays, since entries are matched by number and not by name.
  EXPECT_EQ(*screen->outAddressArray(), (std::vector<Json>{Json{{"name", "张三"}, {"mobileid", "139 1"}},
                                                             Json{{"name", "王五"}, {"mobileid", "137"}}}));
  EXPECT_EQ(screen->keysOutAddressArray(), (std::vector<std::string>{"张三", "王五"}));
  EXPECT_EQ(screen->viewForHeader(*screen->tableView(), 1)->subviews().size(), 1u);

  auto first = joinedRow(*screen, 0);
  EXPECT_EQ(first->photoNoL->text(), "手机联系人:李四");
  EXPECT_TRUE(first->addFriendB->isUserInteractionEnabled());
  EXPECT_EQ(first->addFriendB->frame().width(), 47.5);
  auto second = joinedRow(*screen, 1);
  EXPECT_EQ(second->addFriendB->titleForState(ui::ControlState::Normal), "已添加");
  EXPECT_FALSE(second->addFriendB->isUserInteractionEnabled());

  // A relation change from elsewhere shows at once.
  base::NotificationCenter::defaultCenter().post("friendState", nullptr, {{"userid", "20002"}, {"shiptype", "2"}});
  // Nothing runs the loop between the post and this check, so the row must change within the post
  // itself.
  EXPECT_EQ(joinedRow(*screen, 1)->addFriendB->titleForState(ui::ControlState::Normal), "等待验证");
}

TEST_F(ContactsFinderTest, AddingMarksTheRowAtOnceAndAFailureTakesTheMarkBack) {
  auto screen = openAnswered();
  // The refusal serves the first request 109 only; the second attempt gets the standing answer
  // below.
  server_.answerOnce("109", Answer::entity("对方拒绝", "200005"));
  server_.answer("109", Answer::entity(Json{{"shiptype", "2"}}));

  joinedRow(*screen, 0)->inviteFriend();
  EXPECT_EQ(joinedRow(*screen, 0)->addFriendB->titleForState(ui::ControlState::Normal), "等待验证")
      << "marked before the answer";
  ASSERT_TRUE(server_.waitForRequests("109", 1));
  settle();
  EXPECT_EQ(sent("109").front(), (Json{{"frienduserid", "20001"}, {"type", "5"}}));
  EXPECT_EQ(takeAlert(), "提示|对方拒绝");
  EXPECT_TRUE(joinedRow(*screen, 0)->addFriendB->isUserInteractionEnabled()) << "the add button is back";

  joinedRow(*screen, 0)->inviteFriend();
  ASSERT_TRUE(server_.waitForRequests("109", 2));
  settle();
  EXPECT_EQ(noticeText(*screen), "添加成功");
  EXPECT_TRUE(base::UserDefaults::standard().boolForKey(std::string("userShipTypeHaveChange_") + kMe));
}

TEST_F(ContactsFinderTest, TheLastAnswerShowsAtOnceOnlyToTheUserItBelongsTo) {
  openAnswered();
  navigation_->popViewController(false);
  driver_.finishTransitions();
  settle();

  auto again = push(std::make_shared<MessageAddressViewController>());
  // push finishes the transition without waiting for request 162, so these two users come from
  // what the first screen stored.
  EXPECT_EQ(again->addressArray().size(), 2u) << "the same user sees his list before the answer";
  EXPECT_EQ(again->keysAddressArray(), (std::vector<std::string>{"阿三", "Bob"}));

  base::UserDefaults::standard().setString("MyUserId", "10002");
  // Looked at as it opens, before the loop turns and the answer comes in.
  auto other = std::make_shared<MessageAddressViewController>();
  navigation_->pushViewController(other, false);
  EXPECT_TRUE(other->addressArray().empty()) << "another account never sees it";
  driver_.finishTransitions();
  // The count covers all three screens opened in this test. Waiting here lets the last answer
  // arrive while 10002 is still the current user.
  ASSERT_TRUE(server_.waitForRequests("162", 3));
  settle();
}

TEST_F(ContactsFinderTest, RefusedAccessReadsAndSendsNothing) {
  // Set before the push, because the screen checks access as it opens.
  AddressBook::setStatusForTesting(AddressBookAuthorizationStatus::Denied);
  auto screen = push(std::make_shared<MessageAddressViewController>());
  EXPECT_FALSE(screen->appAllowGetAddress());
  EXPECT_EQ(screen->numberOfSections(*screen->tableView()), 0);
  ASSERT_TRUE(test::pumpMainUntil([] { return ui::UiTestDriver::visibleAlert() != nullptr; }));
  auto* alert = ui::UiTestDriver::visibleAlert();
  EXPECT_EQ(alert->message(), std::string(MessageAddressViewController::kNoBookText) + "\n" + AddressBook::contactsFilePath());
  EXPECT_FALSE(screen->outAddressArray().has_value());
  screen->clickedButtonAtIndex(*alert, alert->firstOtherButtonIndex());
  alert->dismissWithClickedButtonIndex(alert->firstOtherButtonIndex(), false);
  driver_.finishTransitions();
  EXPECT_NE(dynamic_cast<TeachMeViewController*>(top()), nullptr);
  settle();
  // Read after settling, so that a request sent late would still be counted.
  EXPECT_TRUE(sent("162").empty());

  // A book without a named contact with a number says so and sends nothing either.
  AddressBook::resetForTesting();
  // One entry has a number but no name and the other a name but no number, so neither can be sent.
  AddressBook::setPeopleForTesting(std::vector<AddressBookPerson>{{"", "", {"1"}}, {"甲", "", {}}});
  push(std::make_shared<MessageAddressViewController>());
  ASSERT_TRUE(test::pumpMainUntil([] { return ui::UiTestDriver::visibleAlert() != nullptr; }));
  EXPECT_EQ(takeAlert(), std::string("提示|") + MessageAddressViewController::kEmptyBookText);
  settle();
  EXPECT_TRUE(sent("162").empty());
}

TEST_F(ContactsFinderTest, AnInvitationGoesToTheTappedRowsOneNumber) {
  auto screen = openAnswered();
  // The path means section 1, row 0, and the flag tells whether the row belongs to the search
  // results. No sender is installed yet, so the screen reports that messages are unsupported.
  screen->OutDodeAddressCellTouchButtonWithIndexPath({1, 0}, false);
  EXPECT_EQ(takeAlert(), "提示|您的设备不支持短信功能");

  std::vector<std::vector<std::string>> recipients;
  std::string body;
  MessageComposeResult outcome = MessageComposeResult::Cancelled;
  // outcome is read when a message is sent, so changing the variable later changes the result of
  // the next one.
  device::MessageComposer::setSender(
      [&](const std::string& text, const std::vector<std::string>& to, device::MessageComposer::Answer answer) {
        body = text;
        recipients.push_back(to);
        answer(outcome);
      });
  // Only 王五 matches, so row 0 of the search is 137 while row 0 of the full list is "139 1". The
  // two tell apart which list the tap was looked up in.
  screen->filterContentForSearchText("王");
  ASSERT_EQ(screen->searchOutAddressArray().size(), 1u);
  screen->OutDodeAddressCellTouchButtonWithIndexPath({1, 0}, true);
  base::drainAllLoops();
  EXPECT_EQ(recipients.back(), (std::vector<std::string>{"137"})) << "the search row's contact, not the list's first";
  EXPECT_EQ(body, std::string("游戏里找不到我的时候, 来Zorvi找我. 下载地址:") + PuthMessageViewController::kDownloadAddress);
  EXPECT_EQ(noticeText(*screen), "") << "a cancelled message shows nothing";

  // The contact screen sends the same invitation and tells a sent one.
  outcome = MessageComposeResult::Sent;
  // This row comes from the full list, so the contact opened is 张三 with "139 1".
  screen->didSelectRow(*screen->tableView(), {1, 0});
  driver_.finishTransitions();
  auto* contact = dynamic_cast<PuthMessageViewController*>(top());
  ASSERT_NE(contact, nullptr);
  EXPECT_EQ(contact->baseTitleLabel->text(), "通讯录好友");
  contact->puthMessage();
  base::drainAllLoops();
  EXPECT_EQ(recipients.back(), (std::vector<std::string>{"139 1"}));
  EXPECT_EQ(noticeText(*contact), "发送成功");
}

TEST_F(ContactsFinderTest, TheSearchFindsEachEntryOnceIgnoringCase) {
  AddressBook::setPeopleForTesting(std::vector<AddressBookPerson>{{"", "Ann", {"1"}}, {"", "Ann", {"2"}}, {"", "Zed", {"3"}}});
  // Nobody has joined, so all three contacts stay on the invite list to be searched.
  server_.answer("162", Answer::entity(Json::array()));
  auto screen = push(std::make_shared<MessageAddressViewController>());
  ASSERT_TRUE(server_.waitForRequests("162", 1));
  settle();
  screen->filterContentForSearchText("an");
  // The two Anns differ only by number. Looking up every entry again for each matching name would
  // give four results instead of two.
  EXPECT_EQ(screen->searchOutAddressArray().size(), 2u);
  screen->filterContentForSearchText("zz");
  EXPECT_TRUE(screen->searchOutAddressArray().empty());
  // An empty text finds nobody, as the text erased empties the results.
  screen->filterContentForSearchText("an");
  // The search just above found both Anns again, so the empty lists below show that the empty text
  // cleared them and are not left over from "zz".
  screen->filterContentForSearchText("");
  EXPECT_TRUE(screen->searchOutAddressArray().empty());
  EXPECT_TRUE(screen->searchAddressArray().empty());
}

}  // namespace

}  // namespace discover_fixture::contacts_finder_test
