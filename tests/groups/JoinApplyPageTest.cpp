// The group notifications page: answering join applications (and what the server's refusals
// settle), ignoring, the row kinds and heights, bulletins, clearing and deleting by swipe with the
// messages tab's group-notices row kept in step.

#include <memory>
#include <string>
#include <vector>

#include "GroupPagesFixture.h"
#include "app/GameCommon.h"
#include "db/Predicate.h"
#include "render/Snapshot.h"
#include "groups/CreateGroupMsgCell.h"
#include "groups/JoinApplyCell.h"
#include "groups/JoinApplyViewController.h"
#include "groups/SimpleMsgCell.h"
#include "store/StoreSupport.h"
#include "base/Clock.h"
#include "support/TestEnvironment.h"
#include "ui/DrawingTypes.h"
#include "ui/Image.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/TableView.h"

namespace group_pages::join_apply_page_test {

namespace {

// Notices are put into the message store, the page is opened over them, and its rows, the requests
// it sends and the stored records are checked. The serial below gives each notice its id and
// default time, so storing order decides row order: with default times the last notice stored is
// row 0. Work on the store and the network reports back later, so most steps pump the main queue
// until the result shows before checking it. rowState reads a row after a fresh reload, settle
// waits out the progress hud, and noticesRow queries the messages tab's row anew on each call.
int joinApplySerial = 0;

// Stores a notice as the group handlers do; its time (milliseconds) a second after the one
// before unless given.
void storeNotice(const std::string& msgType, const Json& payload, const std::string& text = "通知",
                 std::string time = "") {
  // Starts from 1, so the first notice of a test is "n1" with the default time 1781488701000, the
  // second "n2" with 1781488702000.
  const std::string msgId = "n" + std::to_string(++joinApplySerial);
  // Each notice arrives a second after the one before: the page lists the newest first.
  test::clock().advance(1);
  // The default times count from a fixed base, not from the test clock. A test that compares a
  // notice with a chat message must pass its own time.
  if (time.empty()) time = std::to_string(1781488700000 + joinApplySerial * 1000);
  // The callback writes to this local by reference, so the function must not return before it has
  // run; the wait below sees to that. A failed ASSERT here leaves only this helper, not the
  // calling test.
  bool saved = false;
  DataStoreManager::saveDSGroupApplyMsg(
      {{"msgId", msgId},
       {"msgType", msgType},
       {"sender", "sys00000100"},
       {"msg", text},
       {"time", time},
       {"msgTitle", "群通知"},
       {"payload", payload.dump()}},
      [&saved](const Json&, bool) { saved = true; });
  ASSERT_TRUE(test::pumpMainUntil([&] { return saved; }));
}

// Builds the payload of an application. Only the three ids vary, because the tests tell
// applications apart by application, user and group.
Json application(const std::string& applicationId, const std::string& userId,
                 const std::string& groupId) {
  return {{"applicationId", applicationId}, {"groupId", groupId}, {"groupName", "周末开黑群"},
          {"userid", userId},               {"nickname", "夜雨"},  {"msg", "带我上分"}};
}

// Returns a list rather than a record, so that a missing row is simply an empty result that a wait
// can poll for.
std::vector<db::RecordPtr> noticesRow() {
  return store::findAll("DSThumbMsgs", store::same("msgType", "groupApplicationState"));
}

class JoinApplyPageTest : public GroupPageTest {
 protected:
  // The serial is a global that outlives the fixture, so it goes back to zero here; otherwise ids
  // and times would depend on which tests ran before.
  void TearDown() override {
    joinApplySerial = 0;
    GroupPageTest::TearDown();
  }

  // Notices have to be stored before this call for the page to list them at once. The explicit
  // layout gives the table its cells, which the tests then fetch by row.
  std::shared_ptr<JoinApplyViewController> open() {
    auto page = std::make_shared<JoinApplyViewController>();
    show(page);
    page->m_ApplyTableView()->layoutIfNeeded();
    return page;
  }

  // The state line (or the buttons) of an application row.
  static std::string rowState(JoinApplyViewController& page, int64_t row) {
    // Reloading first makes the cell reflect the page's present data instead of what was drawn
    // before a tap. It may also replace cells, so fetch a cell again after calling this.
    page.m_ApplyTableView()->reloadData();
    page.m_ApplyTableView()->layoutIfNeeded();
    auto cell = std::dynamic_pointer_cast<JoinApplyCell>(
        page.m_ApplyTableView()->cellForRow(ui::IndexPath{0, row}));
    // The cast gives null both when the table has no cell there and when the row is of another
    // kind.
    if (!cell) return "(no row)";
    // All three buttons must be visible to count. A row with just some of them falls through to
    // the state line, and gives "" if that is hidden too.
    if (!cell->agreeBtn->isHidden() && !cell->desAgreeBtn->isHidden() && !cell->ignoreBtn->isHidden())
      return "buttons";
    return cell->stateLable->isHidden() ? "" : cell->stateLable->text();
  }

  // Waits for a hud that exists and has gone away. Call it only after an action that brings one
  // up: with no hud at all the condition never holds and the wait fails.
  void settle(JoinApplyViewController& page) {
    ASSERT_TRUE(test::pumpMainUntil([&] {
      driver_.wait(0.5);
      return page.hud && !page.hud->isShowing();
    }));
  }
};

// Three applications from one user, two of them to group 510 and one to 520, show that the
// settling goes by user and group together and not by the application tapped.
TEST_F(JoinApplyPageTest, AnAcceptedApplicationSettlesEveryPendingOneOfTheSameUserAndGroup) {
  storeNotice("joinGroupApplication", application("71", "10002", "510"));
  storeNotice("joinGroupApplication", application("72", "10002", "510"));
  storeNotice("joinGroupApplication", application("73", "10002", "520"));
  server_.answer("233", Answer::entity(""));
  auto page = open();
  ASSERT_EQ(page->m_applyArray().size(), 3u);
  // Newest first: 73, 72, 71.
  EXPECT_EQ(rowState(*page, 1), "buttons");
  auto cell = std::dynamic_pointer_cast<JoinApplyCell>(
      page->m_ApplyTableView()->cellForRow(ui::IndexPath{0, 1}));
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->joinReasonLable->text(), "带我上分");
  driver_.tap(*cell->agreeBtn);
  ASSERT_TRUE(server_.waitForRequests("233", 1));
  // Row 1 holds application 72, so that id is sent, with state "1" for agreeing. Application 71
  // changes without a request of its own.
  EXPECT_EQ(server_.requests("233")[0].params(), (Json{{"applicationId", "72"}, {"state", "1"}}));
  settle(*page);
  EXPECT_EQ(rowState(*page, 1), "已同意");
  EXPECT_EQ(rowState(*page, 2), "已同意") << "the same user's other application to the group";
  EXPECT_EQ(rowState(*page, 0), "buttons") << "another group";
  ASSERT_NE(page->showWindowView(), nullptr);
  EXPECT_TRUE(shows(*page->showWindowView(), "已同意"));
  // Stored: a new page shows the same.
  stack_.reset();
  // The old page was dropped with the stack, so this one can take the state only from what was
  // stored.
  page = open();
  EXPECT_EQ(rowState(*page, 2), "已同意");

  // Ignoring sends nothing.
  auto first = std::dynamic_pointer_cast<JoinApplyCell>(
      page->m_ApplyTableView()->cellForRow(ui::IndexPath{0, 0}));
  driver_.tap(*first->ignoreBtn);
  // The predicate reloads the table on each poll, so the new state is seen as soon as the page's
  // data has it.
  ASSERT_TRUE(test::pumpMainUntil([&] { return rowState(*page, 0) == "已忽略"; }));
  // Still the single request from agreeing above.
  EXPECT_EQ(server_.requests("233").size(), 1u);
}

TEST_F(JoinApplyPageTest, ARefusalSettlesOnlyWhatTheServerSaysWasDecided) {
  // The reject flag picks the button to tap; the state is what rowState must read afterwards,
  // where "buttons" means the application is still open.
  struct Case {
    const char* name;
    Answer answer;
    bool reject;
    std::string state;
  };
  // The first two cases both tap agree, yet end in different states: 100069 settles the row as
  // accepted and 100084 as rejected, so the reply's code decides and not the button. Code "1" and
  // the HTTP failure say nothing about a decision, and the row stays answerable.
  const std::vector<Case> cases = {
      {"accepted by another", Answer::entity("该申请已被同意", "100069"), false, "已同意"},
      {"rejected by another", Answer::entity("该申请已被拒绝", "100084"), false, "已拒绝"},
      {"other refusal", Answer::entity("没有权限", "1"), false, "buttons"},
      {"transport failure", Answer::httpError(502), false, "buttons"},
      {"rejected here", Answer::entity(""), true, "已拒绝"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DataStoreManager::clearJoinGroupApplicationMsg(nullptr);
    // The clearing was given no callback, so the store itself is polled. Storing the next notice
    // earlier could let the clearing take it away too.
    ASSERT_TRUE(test::pumpMainUntil([] { return DataStoreManager::queryDSGroupApplyMsg().empty(); }));
    storeNotice("joinGroupApplication", application("81", "10003", "500"));
    server_.answerOnce("233", c.answer);
    stack_.reset();
    auto page = open();
    auto cell = std::dynamic_pointer_cast<JoinApplyCell>(
        page->m_ApplyTableView()->cellForRow(ui::IndexPath{0, 0}));
    ASSERT_NE(cell, nullptr);
    // Requests pile up over the cases, so each one waits for one more than it found.
    const size_t before = server_.requests("233").size();
    driver_.tap(c.reject ? *cell->desAgreeBtn : *cell->agreeBtn);
    ASSERT_TRUE(server_.waitForRequests("233", before + 1));
    settle(*page);
    EXPECT_EQ(rowState(*page, 0), c.state);
  }
}

TEST_F(JoinApplyPageTest, RowKindsHeightsAndBulletins) {
  storeNotice("groupBillboard", {{"groupId", "500"}, {"billboard", "周六开黑"}});
  struct Kind {
    const char* msgType;
    double height;
    // The visible buttons' titles of a group row; "simple" for the simple row.
    std::vector<std::string> buttons;
  };
  // The last entry is a type the page has no special row for: it gets the simple cell but the
  // taller height of 155, so height and cell kind are chosen separately.
  const std::vector<Kind> kinds = {
      {"groupRecommend", 155, {"查看详情"}},
      {"joinGroupApplicationAccept", 155, {"开始聊天"}},
      {"groupApplicationAccept", 155, {"邀请新成员", "群组小技巧"}},
      {"groupApplicationUnderReview", 155, {"查看进度"}},
      {"joinGroupApplicationReject", 125, {"simple"}},
      {"disbandGroup", 125, {"simple"}},
      {"groupUsershipTypeChange", 125, {"simple"}},
      {"kickOffGroup", 125, {"simple"}},
      {"somethingNew", 155, {"simple"}},
  };
  // The type doubles as the notice's text. With the bulletin stored first, ten notices are in the
  // store and nine are expected on the page.
  for (const auto& kind : kinds) storeNotice(kind.msgType, {{"groupId", "500"}}, kind.msgType);
  auto page = open();
  auto& table = *page->m_ApplyTableView();
  ASSERT_EQ(page->m_applyArray().size(), kinds.size()) << "bulletins never show";
  for (size_t i = 0; i < kinds.size(); ++i) {
    // Newest first: the last stored is row 0.
    const auto row = static_cast<int64_t>(kinds.size() - 1 - i);
    const Kind& kind = kinds[i];
    SCOPED_TRACE(kind.msgType);
    // The nine rows add up to a height of 1275 (5 × 155 + 4 × 125), so each is scrolled to the top
    // and laid out before its cell is asked for.
    table.scrollToRow(ui::IndexPath{0, row}, ui::TableViewScrollPosition::Top, false);
    table.layoutIfNeeded();
    EXPECT_EQ(table.rectForRow(ui::IndexPath{0, row}).height(), kind.height);
    auto cell = table.cellForRow(ui::IndexPath{0, row});
    ASSERT_NE(cell, nullptr);
    // "simple" is a marker of this table and not a button title; such rows are checked by cell
    // class alone.
    if (kind.buttons == std::vector<std::string>{"simple"}) {
      EXPECT_NE(dynamic_cast<SimpleMsgCell*>(cell.get()), nullptr);
      continue;
    }
    auto* group = dynamic_cast<CreateGroupMsgCell*>(cell.get());
    ASSERT_NE(group, nullptr);
    std::vector<std::string> visible;
    // Collected in the fixed order one, two, three, fore, so the expected titles must be listed in
    // that order as well.
    for (const auto& button : {group->oneBtn, group->twoBtn, group->threeBtn, group->foreBtn})
      if (!button->isHidden()) visible.push_back(button->titleForState(ui::ControlState::Normal).value_or(""));
    EXPECT_EQ(visible, kind.buttons);
  }

  // Clearing keeps the bulletin and the notices row goes.
  page->cleanBtnClick(nullptr);
  // Clearing asks for confirmation first; nothing is expected to go until this button is pressed.
  ASSERT_TRUE(driver_.pressAlertButton("确定"));
  ASSERT_TRUE(test::pumpMainUntil([&] { return page->m_applyArray().empty() && noticesRow().empty(); }));
  EXPECT_EQ(DataStoreManager::queryDSGroupApplyMsgByMsgType("groupBillboard").size(), 1u);
}

TEST_F(JoinApplyPageTest, TheRowButtonsAndTheStateRoundOnlyTheCardsBottomCorners) {
  storeNotice("groupApplicationAccept", {{"groupId", "500"}}, "建群成功");
  storeNotice("joinGroupApplication", application("74", "10002", "510"));
  auto page = open();
  auto& table = *page->m_ApplyTableView();
  ASSERT_EQ(page->m_applyArray().size(), 2u);
  // The application was stored last and is therefore row 0, the group notice row 1.
  auto join = std::dynamic_pointer_cast<JoinApplyCell>(table.cellForRow(ui::IndexPath{0, 0}));
  auto created = std::dynamic_pointer_cast<CreateGroupMsgCell>(table.cellForRow(ui::IndexPath{0, 1}));
  ASSERT_TRUE(join && created);
  const uint32_t bottom = ui::RectCornerBottomLeft | ui::RectCornerBottomRight;
  // All the views have radius 3 and differ only in the corner mask. The middle button's mask is 0,
  // so its radius rounds nothing; views that span the card's foot alone take both bottom corners.
  struct Case {
    const char* name;
    std::shared_ptr<ui::View> view;
    uint32_t corners;
  } cases[] = {
      {"同意, the first of three", join->agreeBtn, ui::RectCornerBottomLeft},
      {"拒绝, between them", join->desAgreeBtn, 0},
      {"忽略, the last of three", join->ignoreBtn, ui::RectCornerBottomRight},
      {"the state text", join->stateLable, bottom},
      {"邀请新成员", created->oneBtn, bottom},
      {"群组小技巧", created->twoBtn, bottom},
      {"查看进度", created->threeBtn, bottom},
      {"开始聊天", created->foreBtn, bottom},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.view->layer()->cornerRadius(), 3);
    EXPECT_EQ(c.view->layer()->maskedCorners(), c.corners);
  }
  // Drawn: the state text's top corners are square, its bottom ones round.
  join->showState("已同意");
  const auto picture = render::renderToImage(*join->stateLable->layer(), 2);
  // Pixel indices end at size minus one. The outermost pixel of a rounded corner lies outside the
  // arc and is nearly clear, while that of a square corner is filled; the limits 0.5 and 0.1 leave
  // room for smoothed edges.
  const int right = picture->pixelWidth() - 1;
  const int foot = picture->pixelHeight() - 1;
  EXPECT_GT(picture->pixelColor(0, 0).alpha, 0.5);
  EXPECT_GT(picture->pixelColor(right, 0).alpha, 0.5);
  EXPECT_LT(picture->pixelColor(0, foot).alpha, 0.1);
  EXPECT_LT(picture->pixelColor(right, foot).alpha, 0.1);
}

TEST_F(JoinApplyPageTest, DeletingTheNewestRewritesTheNoticesRowAndTheLastRemovesIt) {
  storeNotice("groupRecommend", {{"groupId", "500"}}, "第一条");
  storeNotice("disbandGroup", {{"groupId", "510"}}, "第二条");
  auto page = open();
  // Two notices share one row in the messages tab, which carries the text of the newer.
  ASSERT_EQ(noticesRow().size(), 1u);
  EXPECT_EQ(noticesRow()[0]->text("msgContent"), "第二条");
  auto& table = *page->m_ApplyTableView();
  // Calls the table's delete handler directly, as a completed swipe would.
  page->commitEditingStyle(table, ui::TableViewCellEditingStyle::Delete, ui::IndexPath{0, 0});
  ASSERT_TRUE(test::pumpMainUntil(
      [] { return !noticesRow().empty() && noticesRow()[0]->text("msgContent") == "第一条"; }));
  EXPECT_EQ(DataStoreManager::queryDSGroupApplyMsg().size(), 1u);
  // The earlier notice has moved up to row 0, so the same index now deletes the last one.
  page->commitEditingStyle(table, ui::TableViewCellEditingStyle::Delete, ui::IndexPath{0, 0});
  ASSERT_TRUE(test::pumpMainUntil([] { return noticesRow().empty(); }));
  EXPECT_TRUE(DataStoreManager::queryDSGroupApplyMsg().empty());
  EXPECT_EQ(table.numberOfRows(0), 0);
}

// The conversation rows of the messages tab, top first, by kind.
std::vector<std::string> listedKinds() {
  std::vector<std::string> kinds;
  for (const auto& row : DataStoreManager::qAllThumbMessagesWithType("1"))
    kinds.push_back(GameCommon::fieldText(row, "msgType"));
  return kinds;
}

TEST_F(JoinApplyPageTest, TheNoticesRowSortsByTheTimeOfTheNoticeItShows) {
  // Read as an argument, before storeNotice moves the clock. With T as the start, the first notice
  // has time T, the chat T + 11 seconds and the second notice T + 21.
  const auto nowText = [] { return std::to_string(base::nowMs()); };
  storeNotice("groupRecommend", {{"groupId", "500"}}, "早一条", nowText());
  // Kept now, because the second notice will overwrite the row's time.
  const std::string earlier = store::messageTimeText(*noticesRow()[0], "sendTime");
  test::clock().advance(10);
  bool stored = false;
  DataStoreManager::storeNewNormalChatMsgs({{"sender", "10002"},
                                            {"msg", "你好"},
                                            {"time", nowText()},
                                            {"msgId", "chat-1"},
                                            {"msgType", "normalchat"},
                                            {"sayHiType", "1"}},
                                           [&stored](const Json&, bool) { stored = true; });
  // Checked without pumping: this call is expected to have run its callback by the time it
  // returns.
  ASSERT_TRUE(stored);
  test::clock().advance(10);
  storeNotice("disbandGroup", {{"groupId", "510"}}, "晚一条", nowText());
  EXPECT_EQ(listedKinds(), (std::vector<std::string>{"groupApplicationState", "normalchat"}));

  // Swiping the newest notice away shows the earlier one on the row, which then sorts below the
  // chat that came after it, as the time it shows says.
  auto page = open();
  page->commitEditingStyle(*page->m_ApplyTableView(), ui::TableViewCellEditingStyle::Delete,
                           ui::IndexPath{0, 0});
  ASSERT_TRUE(test::pumpMainUntil(
      [] { return !noticesRow().empty() && noticesRow()[0]->text("msgContent") == "早一条"; }));
  // The time must go back along with the text. If the row kept T + 21 it would still sort above
  // the chat at T + 11.
  EXPECT_EQ(store::messageTimeText(*noticesRow()[0], "sendTime"), earlier);
  EXPECT_EQ(listedKinds(), (std::vector<std::string>{"normalchat", "groupApplicationState"}));
}

}  // namespace

}  // namespace group_pages::join_apply_page_test
