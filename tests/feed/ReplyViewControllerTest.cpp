// The comments page: its pages, the empty prompt, sending comments and answers of each kind of
// item, the confirmed row, leaving with typed text, the long-press menus and deleting.

#include <memory>
#include <string>
#include <vector>

#include "app/GameCommon.h"
#include "base/NotificationCenter.h"
#include "feed/FeedFixture.h"
#include "feed/ReplyViewController.h"
#include "feed/cells/ReplyCell.h"
#include "ui/AlertView.h"
#include "ui/GrowingTextView.h"
#include "ui/MenuController.h"
#include "ui/TableView.h"
#include "widgets/FriendlyLoadingView.h"

namespace reply_view_controller_test {

namespace {

using Answer = serving::ScriptedAppServer::Answer;
using Json = base::Json;

// Builds one comment as the list answers carry it, with the author nested under commentUser. The
// nickname is "N" plus the user id, so comment("c1", "30003") is by N30003, the name the answer
// placeholder is checked against.
Json comment(const std::string& id, const std::string& author, const std::string& text = "hi") {
  return Json{{"id", id},
              {"comment", text},
              {"createDate", "1700000000000"},
              {"commentUser", {{"userid", author}, {"nickname", "N" + author}, {"alias", ""}}}};
}

}  // namespace

// Tests open the page through open(), which leaves it in page_. TearDown or the end of a loop pass
// takes it off the navigation stack and drops it, so a fresh page can follow.
class ReplyViewControllerTest : public FeedTest {
 protected:
  // The order matters: pending work runs first, then the alerts, the menu and the requests go,
  // then the page. The base fixture comes last because the steps before it still use its driver
  // and navigation.
  void TearDown() override {
    driver_.wait(2);
    while (ui::UiTestDriver::visibleAlert()) ui::UiTestDriver::visibleAlert()->dismissWithClickedButtonIndex(0, false);
    // The menu controller is one shared object, so items left in it would still be there for the
    // next test.
    ui::MenuController::shared().setMenuItems({});
    // The request service is shared too; the page's requests are dropped while the page still
    // exists.
    RequestTaskService::singleton().clearRequest("ReplyViewController");
    if (page_) {
      navigation_->popToRootViewController(false);
      driver_.finishTransitions();
      page_.reset();
    }
    FeedTest::TearDown();
  }

  // Opens the page on item 77 and returns once its first page has been taken in. A judgement page
  // (pig) loads with code 411, a post with 328. The reference stays good only while page_ holds
  // the page. The fixed values 77 and 4 come back in the requests and notifications the tests
  // compare.
  ReplyViewController& open(const Json& firstPage, bool pig = false, bool mine = false) {
    // The answer has to be in place before the push, since showing the page sends the request for
    // it.
    server_.answer(pig ? "411" : "328", Answer::entity(firstPage));
    page_ = std::make_shared<ReplyViewController>();
    page_->setMessageid("77");
    page_->setIsPigPage(pig);
    page_->setIsPushByMyself(mine);
    page_->setPageMark("朋友圈");
    page_->setIndexRow(4);
    push(page_);
    // EXPECT and not ASSERT, because the fatal macros work only in functions returning void.
    EXPECT_TRUE(server_.waitForRequests(pig ? "411" : "328", 1));
    // The first page has arrived: its rows, or the prompt of an empty one.
    const size_t rows = firstPage.size();
    // The request reaching the server does not mean its answer has been handled, so this waits for
    // a visible result. The row count cannot show that for an empty page, as it is 0 before the
    // answer as well; there the prompt text tells.
    EXPECT_TRUE(until([&] {
      if (rows > 0) return page_->m_dataReply().size() == rows;
      return page_->friendlyLoadingView->loadingLabel()->text() == "暂无评论数据!";
    }));
    return *page_;
  }

  // Asks the page itself for the cell, so the row need not be on screen. The result is null if the
  // cell is of another kind, and the caller's pointer keeps the cell alive.
  std::shared_ptr<ReplyCell> cellOf(int64_t row) {
    return std::dynamic_pointer_cast<ReplyCell>(page_->cellForRow(*page_->m_replyTabel(), ui::IndexPath{0, row}));
  }

  // Null before open() and after a loop pass has reset it, which is why TearDown checks it.
  std::shared_ptr<ReplyViewController> page_;
};

TEST_F(ReplyViewControllerTest, AnEmptyFirstPagePromptsUntilTheFirstCommentIsSent) {
  server_.answer("186", Answer::entity(Json{{"id", "501"}, {"comment", "first!"}, {"userid", kMe}, {"createDate", "1"}}));
  auto& page = open(Json::array());
  // The first page is asked for with the item and a size of 20 only; no position in the list is
  // sent.
  EXPECT_EQ(sent("328").front(), (Json{{"messageId", "77"}, {"maxSize", "20"}}));
  ASSERT_NE(page.friendlyLoadingView, nullptr);
  EXPECT_EQ(page.friendlyLoadingView->superview(), page.view().get());
  EXPECT_EQ(page.friendlyLoadingView->loadingLabel()->text(), "暂无评论数据!");

  // Blanks alert and send nothing.
  page.textView->setText("  \n");
  page.okButtonClick();
  ASSERT_NE(ui::UiTestDriver::visibleAlert(), nullptr);
  EXPECT_EQ(ui::UiTestDriver::visibleAlert()->message(), "请输入评论内容");
  ui::UiTestDriver::visibleAlert()->dismissWithClickedButtonIndex(0, false);
  EXPECT_TRUE(page.m_dataReply().empty());

  page.textView->setText("first!");
  page.okButtonClick();
  // The row is there as soon as the button handler returns, before the server has been waited for.
  // Its empty id marks it as local until the answer brings 501.
  ASSERT_EQ(page.m_dataReply().size(), 1u);
  EXPECT_EQ(page.m_dataReply()[0]["id"], "");
  EXPECT_EQ(page.textView->text(), "");
  ASSERT_TRUE(server_.waitForRequests("186", 1));
  EXPECT_EQ(sent("186").front(), (Json{{"comment", "first!"}, {"messageId", "77"}}));
  ASSERT_TRUE(until([&] { return GameCommon::fieldText(page.m_dataReply()[0], "id") == "501"; }));
  EXPECT_EQ(page.friendlyLoadingView->superview(), nullptr);
  EXPECT_TRUE(showsText(*window_, "评论成功"));
}

// Posts and judgements send under different codes and key names. An answer on a post names both
// the user and the comment, while on a judgement it adds only destCommentId.
TEST_F(ReplyViewControllerTest, EachKindOfItemSendsItsOwnAnswerKeys) {
  struct Case {
    bool pig;
    const char* code;
    Json plain;
    Json answer;
  } cases[] = {
      {false, "186", {{"comment", "yo"}, {"messageId", "77"}},
       {{"comment", "re"}, {"messageId", "77"}, {"destUserid", "30003"}, {"destCommentId", "c1"}}},
      {true, "408", {{"judgeId", "77"}, {"userid", kMe}, {"content", "yo"}},
       {{"judgeId", "77"}, {"userid", kMe}, {"content", "re"}, {"destCommentId", "c1"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    server_.answer(c.code, Answer::entity(""));
    auto& page = open(Json::array({comment("c1", "30003"), comment("c2", kMe)}), c.pig);
    // The sent text goes on top as a local row, which moves c1 from row 0 to 1 and c2 from row 1
    // to 2. The taps below count on those places.
    page.textView->setText("yo");
    page.okButtonClick();
    // Tapping one's own row keeps no answer; another's row names him.
    page.didSelectRow(*page.m_replyTabel(), ui::IndexPath{0, 2});
    EXPECT_EQ(page.textView->placeholder(), "");
    page.didSelectRow(*page.m_replyTabel(), ui::IndexPath{0, 1});
    EXPECT_EQ(page.textView->placeholder(), "回复 N30003：");
    page.textView->setText("re");
    page.okButtonClick();
    ASSERT_TRUE(server_.waitForRequests(c.code, 2));
    EXPECT_EQ(sent(c.code)[0], c.plain);
    EXPECT_EQ(sent(c.code)[1], c.answer);
    // The local row of the answer carries the user it was addressed to, taken from c1. A missing
    // destUser reads as an empty text here and fails the comparison.
    EXPECT_EQ(page.m_dataReply()[0].value("destUser", Json::object()).value("userid", ""), "30003");
    // Each pass needs its own page, so this one is popped, its requests cleared and its pointer
    // dropped before open() runs again.
    navigation_->popToRootViewController(false);
    driver_.finishTransitions();
    RequestTaskService::singleton().clearRequest("ReplyViewController");
    page_.reset();
  }
}

// Two comments are sent before either is confirmed, so the rows read b, a, c1. The confirmation of
// "a" has to find its row at index 1, where "b" has pushed it.
TEST_F(ReplyViewControllerTest, TheConfirmedRowReplacesItsOwnLocalRow) {
  server_.answer("186", Answer::entity(Json{{"id", "600"}, {"comment", "a"}, {"userid", kMe}}));
  auto& page = open(Json::array({comment("c1", "30003")}));
  page.textView->setText("a");
  page.okButtonClick();
  page.textView->setText("b");
  page.okButtonClick();
  ASSERT_EQ(page.m_dataReply().size(), 3u);
  ASSERT_TRUE(server_.waitForRequests("186", 2));
  ASSERT_TRUE(until([&] { return GameCommon::fieldText(page.m_dataReply()[1], "id") == "600"; }));
  // The answer went to the row it was sent from, not to the row on top.
  EXPECT_EQ(page.m_dataReply()[2]["id"], "c1");
  // Still three rows: a confirmation replaces the local row and does not add another.
  EXPECT_EQ(page.m_dataReply().size(), 3u);
}

// A row is as high as its comment label needs, measured in the label's own font: no blank band
// under a long comment.
TEST_F(ReplyViewControllerTest, ARowFitsItsCommentAsTheLabelShowsIt) {
  // Twelve times ten characters gives 120, against the few letters of "short", so both a tall row
  // and a small one are measured.
  std::string longText;
  for (int i = 0; i < 12; ++i) longText += "这是一条很长的评论，";
  auto& page = open(Json::array({comment("c1", "30003", longText), comment("c2", "30003", "short")}));
  for (int64_t row : {0, 1}) {
    SCOPED_TRACE(row);
    auto cell = cellOf(row);
    ASSERT_NE(cell, nullptr);
    const ui::Rect label = cell->commentLabel->frame();
    // The width is the label's own and 100000 is as good as no height limit, so the result is the
    // height the text needs.
    const double fit = cell->commentLabel->sizeThatFits({label.width(), 100000}).height;
    EXPECT_NEAR(label.height(), fit, 0.5);
    // The row adds 35 to the label and is never under 60. A label of 20 would give 55 and so a row
    // of 60; a label of 100 gives 135.
    EXPECT_NEAR(page.heightForRow(*page.m_replyTabel(), ui::IndexPath{0, row}), std::max(60.0, fit + 35), 0.5);
  }
}

// Only a blank text is refused; "null" is a comment like any other.
TEST_F(ReplyViewControllerTest, OnlyABlankCommentIsRefused) {
  server_.answer("186", Answer::entity(""));
  auto& page = open(Json::array({comment("c1", "30003")}));
  page.textView->setText(" \n ");
  page.okButtonClick();
  ASSERT_NE(ui::UiTestDriver::visibleAlert(), nullptr);
  EXPECT_EQ(ui::UiTestDriver::visibleAlert()->message(), "请输入评论内容");
  // The alert has to go first, or the check for no alert below would find this one.
  ASSERT_TRUE(driver_.pressAlertButton("确定"));
  page.textView->setText("null");
  page.okButtonClick();
  EXPECT_EQ(ui::UiTestDriver::visibleAlert(), nullptr);
  ASSERT_TRUE(server_.waitForRequests("186", 1));
  // The first request on record is the "null" one, which also shows that the blank text sent
  // nothing.
  EXPECT_EQ(sent("186").front(), (Json{{"comment", "null"}, {"messageId", "77"}}));
}

// Cancelling must keep the page and confirming must leave it, so the back button is pressed twice
// on the same draft.
TEST_F(ReplyViewControllerTest, LeavingWithTypedTextAsksFirst) {
  auto& page = open(Json::array({comment("c1", "30003")}));
  page.textView->setText("draft");
  page.backButtonClick(nullptr);
  ASSERT_NE(ui::UiTestDriver::visibleAlert(), nullptr);
  EXPECT_EQ(ui::UiTestDriver::visibleAlert()->message(), "您确定放弃已编写的评论内容吗？");
  ASSERT_TRUE(driver_.pressAlertButton("取消"));
  EXPECT_EQ(navigation_->topViewController(), page_.get());
  page.backButtonClick(nullptr);
  ASSERT_TRUE(driver_.pressAlertButton("确认"));
  driver_.finishTransitions();
  EXPECT_NE(navigation_->topViewController(), page_.get());
}

// Deleting is offered on a post when the post or the comment is one's own. On a judgement it is
// not offered: the last case has both its own item and its own comment (c2) and still gets only
// "复制".
TEST_F(ReplyViewControllerTest, TheMenuOffersDeletingByKindAndOwnership) {
  struct Case {
    const char* name;
    bool pig;
    bool mine;
    int64_t row;
    bool withDelete;
  } cases[] = {
      {"another's comment", false, false, 0, false},
      {"one's own comment", false, false, 1, true},
      {"one's own item", false, true, 0, true},
      {"a judgement, even one's own", true, true, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto& page = open(Json::array({comment("c1", "30003"), comment("c2", kMe)}), c.pig, c.mine);
    ASSERT_TRUE(until([&] { return page.m_dataReply().size() == 2; }));
    page.longPressCommentLabel(*cellOf(c.row));
    std::vector<std::string> titles;
    for (const auto& item : ui::MenuController::shared().menuItems()) titles.push_back(item.title);
    const std::vector<std::string> expected =
        c.withDelete ? std::vector<std::string>{"复制", "删除"} : std::vector<std::string>{"复制"};
    EXPECT_EQ(titles, expected);
    // The one shared menu is put away with its page, so that no later long press finds it up.
    ui::MenuController::shared().setMenuVisible(false, false);
    navigation_->popToRootViewController(false);
    driver_.finishTransitions();
    RequestTaskService::singleton().clearRequest("ReplyViewController");
    page_.reset();
  }
}

TEST_F(ReplyViewControllerTest, ADeletionTellsTheOpenerWhichCommentLeft) {
  server_.answer("195", Answer::entity(""));
  auto& page = open(Json::array({comment("c1", "30003"), comment("c2", kMe)}));
  ASSERT_TRUE(until([&] { return page.m_dataReply().size() == 2; }));
  Json heard;
  // Only the address of this variable is used, as the identity under which the observer is added
  // and removed.
  int observer = 0;
  base::NotificationCenter::defaultCenter().addObserver(&observer, "reloadCommentLabelToFriendCircle", nullptr,
                                                        [&](const base::Notification& note) { heard = note.userInfo; });
  // The menu points into the cell, which the table would hold while it shows.
  const auto cell = cellOf(1);
  page.longPressCommentLabel(*cell);
  ASSERT_TRUE(ui::MenuController::shared().performItem("删除"));
  ASSERT_TRUE(server_.waitForRequests("195", 1));
  EXPECT_EQ(sent("195").front(), (Json{{"commentId", "c2"}}));
  ASSERT_TRUE(until([&] { return page.m_dataReply().size() == 1; }));
  EXPECT_EQ(page.m_dataReply()[0]["id"], "c1");
  // The deleted c2 stood on row 1, and 4 is the index row given in open(). Both arrive as texts,
  // not numbers.
  EXPECT_EQ(heard["celltag"], "1");
  EXPECT_EQ(heard["indexRow"], "4");
  EXPECT_EQ(heard["commentId"], "c2");
  EXPECT_EQ(heard["messageid"], "77");
  // The handler writes into the local variable heard, so it must be gone before that variable is.
  base::NotificationCenter::defaultCenter().removeObserver(&observer);
}

}  // namespace reply_view_controller_test
