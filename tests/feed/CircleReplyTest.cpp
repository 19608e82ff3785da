// The friend-circle comments page ("评论"): its reply rows (record, layout, view) and the page
// itself against the fake server — paging, comments and answers, the long-press menu, deleting,
// and the comment bar riding on the keyboard.

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "app/GameCommon.h"
#include "feed/FeedFixture.h"
#include "feed/PersonCircleViewController.h"
#include "messages/emoji/WBStatusHelper.h"
#include "feed/ZVCircleReplyViewController.h"
#include "feed/cells/WBReplyStatusView.h"
#include "feed/cells/WBStatusView.h"
#include "feed/cells/ZVCircleofFriendsTableViewCell.h"
#include "feed/cells/ZVCircleReplyTableViewCell.h"
#include "feed/records/ReplyStatus.h"
#include "feed/records/WBStatus.h"
#include "feed/records/WBUser.h"
#include "feed/records/ZVCircleReplyLayout.h"
#include "net/RequestTaskService.h"
#include "profile/page/NewUserInfoController.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Window.h"
#include "messages/emoji/WBEmoticonInputView.h"
#include "ui/Keyboard.h"
#include "ui/MenuController.h"
#include "ui/Pasteboard.h"
#include "ui/RichTextLabel.h"
#include "ui/RichTextLayout.h"
#include "ui/Screen.h"
#include "ui/TextAttachment.h"

namespace circle_reply_test {

namespace {

using Answer = serving::ScriptedAppServer::Answer;
using Json = base::Json;

// Builds a user as the server would send it. Together with reply() and layoutOf() it lets a test
// start from raw JSON, so field mapping is exercised along with the layout.
Json user(const std::string& id, const std::string& nickname, const std::string& alias = "", int superstar = 0) {
  return Json{{"userid", id}, {"nickname", nickname}, {"alias", alias}, {"img", ""}, {"superstar", superstar}};
}

// A null dest leaves the "destUser" key out altogether, which is how a comment on the post itself
// differs from an answer to a person. The date is fixed, so two replies made here carry the same
// time.
Json reply(const std::string& id, const std::string& text, const Json& author, Json dest = nullptr) {
  Json r{{"id", id}, {"comment", text}, {"createDate", "1700000000000"}, {"commentUser", author}};
  if (!dest.is_null()) r["destUser"] = std::move(dest);
  return r;
}

// Goes through the record mapper instead of filling a ReplyStatus by hand, so a renamed JSON key
// makes the row tests fail.
std::shared_ptr<ZVCircleReplyLayout> layoutOf(const Json& dict) {
  return ZVCircleReplyLayout::initWithStatus(FeedRecordMapper::modelWithJSON<ReplyStatus>(dict));
}

// A missing layout reads as an empty string, so callers that care about null versus empty must
// check the pointer themselves, as the row test does for the name.
std::string textOf(const ZVCircleReplyLayout::TextLayoutRef& layout) { return layout ? layout->text().string() : ""; }

}  // namespace

// ---- Rows ----

TEST(CircleReplyRows, RecordNameTimeTextAndHeight) {
  // Four plain characters that fit on one line, so the expected height does not depend on
  // wrapping. The other text gets its second line from an explicit line break.
  const std::string line(4, 'x');
  const std::string twoLines = "第一行\n第二行";
  // The heights follow from the frames checked in the view test: text starts at 30 and leaves 10
  // below it. Two lines measure 54.5, giving 30 + 54.5 + 10 = 94.5; one line is 19.5 less, giving
  // 75. With no text the row is 70, which equals the 50 point avatar with 10 above and below.
  struct Case {
    const char* what;
    Json dict;
    std::string name;
    std::string text;
    double height;
  } cases[] = {
      {"alias first", reply("1", line, user("2", "Nick", "Ali")), "Ali", line, 75},
      {"nickname without alias", reply("1", line, user("2", "Nick")), "Nick", line, 75},
      {"no name keeps the height", reply("1", line, user("2", "")), "", line, 75},
      {"two lines", reply("1", twoLines, user("2", "Nick")), "Nick", twoLines, 94.5},
      {"nothing to show", reply("1", "", user("2", "Nick")), "Nick", "", 70},
      {"an answer", reply("1", line, user("2", "Nick"), user("3", "Bo")), "Nick", " 回复 Bo " + line, 75},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto layout = layoutOf(c.dict);
    EXPECT_EQ(layout->status->replyId, "1");
    EXPECT_EQ(textOf(layout->nameTextLayout), c.name);
    // An empty name must give no layout at all. textOf() hides that difference, so the pointer is
    // tested separately.
    EXPECT_EQ(layout->nameTextLayout == nullptr, c.name.empty());
    EXPECT_EQ(textOf(layout->textLayout), c.text);
    EXPECT_DOUBLE_EQ(layout->height, c.height);
    EXPECT_DOUBLE_EQ(layout->profileHeight, 20);
  }

  // The answered name is the highlight carrying the user; the badge and green name of a verified
  // author.
  auto answer = layoutOf(reply("1", "hi", user("2", "Nick"), user("3", "Bo")));
  // size() counts UTF-8 bytes: 1 + 3 + 3 + 1 = 8, so the index is 5. Counted in characters, the
  // prefix takes 0 to 3 and "Bo" takes 4 and 5, so the probe lands on the "o" inside the name.
  const auto* item = answer->textLayout->highlightAt(std::string(" 回复 ").size() - 3);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->highlight.userInfo["destUser"]["userid"], "3");
  // The last character belongs to the comment "hi". It must carry no highlight, or a tap on the
  // comment would count as a tap on the answered user.
  EXPECT_EQ(answer->textLayout->highlightAt(answer->textLayout->text().length() - 1), nullptr);
  auto verified = layoutOf(reply("1", "hi", user("2", "Star", "", 1)));
  EXPECT_EQ(verified->status->commentUser->superstarType, 1u);
  const auto& name = verified->nameTextLayout->text();
  // The badge is an attachment inside the name's own text, expected at index 1. The colour is
  // therefore read from the last character, clear of the badge.
  EXPECT_TRUE(ui::TextAttachment::fromAttributes(name.attributesAt(1)) != nullptr);
  EXPECT_EQ(name.attributesAt(name.length() - 1).foregroundColor, GameCommon::colorWithHexString("68c60e"));
  EXPECT_EQ(answer->nameTextLayout->text().attributesAt(0).foregroundColor, GameCommon::colorWithHexString("455ca8"));

  // Seconds and milliseconds of one moment read alike.
  Json seconds = reply("1", "a", user("2", "N"));
  // Read as milliseconds, this value would fall in January 1970, so the reader has to tell the two
  // units apart before formatting.
  seconds["createDate"] = "1700000000";
  EXPECT_EQ(textOf(layoutOf(seconds)->timeTextLayout), textOf(layoutOf(reply("1", "a", user("2", "N")))->timeTextLayout));
}

// Checks one cell from layout to delegate: setLayout() must size the cell and place its subviews,
// and taps on the avatar and on the answered name must come out as two different callbacks.
TEST(CircleReplyRows, TheViewPlacesTheLayoutAndReportsTaps) {
  struct Sink : WBReplyStatusCellDelegate {
    void cellDidClickDestUser(ZVCircleReplyTableViewCell&, const std::shared_ptr<WBDestUser>& user) override {
      // A null user is recorded as an empty string, so a callback without its user shows up as a
      // wrong entry in the final comparison instead of crashing the test.
      dest.push_back(user ? user->userid : "");
    }
    void cellDidClickUserHead(ZVCircleReplyTableViewCell&) override { heads += 1; }
    std::vector<std::string> dest;
    int heads = 0;
  } sink;
  // Declared after the sink, so the cell is destroyed first and its delegate pointer never
  // outlives what it points to.
  auto cell = std::make_shared<ZVCircleReplyTableViewCell>();
  cell->delegate = &sink;
  auto layout = layoutOf(reply("1", "第一行\n第二行", user("2", "Nick"), user("3", "Bo")));
  cell->setLayout(layout);
  const double W = ui::Screen::main().size().width;
  const auto& view = *cell->statusView();
  EXPECT_DOUBLE_EQ(cell->frame().height(), 94.5);
  EXPECT_DOUBLE_EQ(view.frame().height(), 94.5);
  EXPECT_EQ(view.avatarView->frame(), ui::Rect::make(10, 10, 50, 50));
  // The text starts at 70, the avatar's right edge at 60 plus a gap of 10. Its width W - 80 leaves
  // another 10 on the right, the same margin the time label keeps.
  EXPECT_EQ(view.textLabel->frame(), ui::Rect::make(70, 30, W - 80, 54.5));
  EXPECT_DOUBLE_EQ(view.timeLabel->frame().maxX(), W - 10);
  EXPECT_DOUBLE_EQ(view.bottomLine->frame().maxY(), 94.5);

  view.avatarView->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  const auto& laidOut = *view.textLabel->textLayout();
  // Calls the label's tap action directly with the range of its first highlight, so no touch
  // position has to be worked out. That highlight is the answered name, hence the expected id "3".
  view.textLabel->highlightTapAction()(*view.textLabel, laidOut, laidOut.highlights().front().range, {});
  EXPECT_EQ(sink.heads, 1);
  EXPECT_EQ(sink.dest, (std::vector<std::string>{"3"}));
}

// ---- The comment bar ----

TEST(CommentBar, SwitchesToTheEmoticonKeyboardAndBackAndSendsFromIt) {
  struct Sink : CommentBottomViewDelegate {
    void sendMessageAction(CommentBottomView&, const std::string& text) override { sent.push_back(text); }
    std::vector<std::string> sent;
  } sink;
  auto window = std::make_shared<ui::Window>();
  window->makeKeyAndVisible();
  auto bar = std::make_shared<CommentBottomView>(ui::Rect::make(0, 524, 320, 44));
  bar->delegate = &sink;
  window->addSubview(bar);
  auto face = ui::Image::named("faceUp-img");
  EXPECT_EQ(bar->biaoqingButton()->imageForState(ui::ControlState::Normal), face);

  bar->biaoqingButton()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  EXPECT_TRUE(bar->showsEmoticonKeyboard());
  EXPECT_TRUE(bar->textView()->isFirstResponder());
  // The emoticon view is a single shared one, so this compares identity: the keyboard must be
  // showing that very view as its input.
  EXPECT_EQ(ui::Keyboard::shared().currentInputView(), WBEmoticonInputView::sharedView());
  EXPECT_EQ(bar->biaoqingButton()->imageForState(ui::ControlState::Normal), ui::Image::named("keyBoardd"));

  // The emoticon keyboard types at the caret (over a selection), deletes and sends.
  bar->setEditTextString("你好吗");
  // Location 1, length 1 selects the middle character, so the next insertion must replace it and
  // keep its neighbours.
  bar->textView()->setSelectedRange({1, 1});
  // The test plays the emoticon keyboard by calling its delegate. It is fetched after the button
  // press, once the shared view serves this bar.
  auto keys = WBEmoticonInputView::sharedView()->delegate();
  ASSERT_NE(keys, nullptr);
  // A known emoticon shows as its picture and is sent as its name; the picture goes whole.
  keys->emoticonInputDidTapText("[微笑]");
  // In the field the picture is one attachment character between the two remaining ones, while the
  // name is recovered for sending.
  EXPECT_EQ(bar->textView()->text(), "你" + std::string(ui::TextAttachment::kCharacter) + "吗");
  EXPECT_EQ(bar->typedText(), "你[微笑]吗");
  EXPECT_EQ(bar->editTextString(), "你[微笑]吗");
  keys->emoticonInputDidTapSendText();
  // One backspace has to remove the whole emoticon. Working on the name instead would remove just
  // the closing bracket and leave "你[微笑吗".
  keys->emoticonInputDidTapBackspace();
  EXPECT_EQ(bar->typedText(), "你吗");
  // A name with no picture stays ordinary text, so the backspace after it takes a single
  // character, the "]".
  keys->emoticonInputDidTapText("[没有这个]");
  keys->emoticonInputDidTapBackspace();
  EXPECT_EQ(bar->typedText(), "你[没有这个吗");
  // Return sends what was typed, once, and types no line end.
  bar->textView()->internalTextView()->insertText("\n");
  EXPECT_EQ(sink.sent, (std::vector<std::string>{"你[微笑]吗", "你[没有这个吗"}));
  // Sending leaves the text in the bar, so whoever handles the delegate call decides when to empty
  // it.
  EXPECT_EQ(bar->typedText(), "你[没有这个吗");

  // Closing drops the typed text (the kept text stays) and brings back the keys next time.
  bar->endFirstResponderWanEdited();
  EXPECT_FALSE(bar->textView()->isFirstResponder());
  EXPECT_EQ(bar->textView()->text(), "");
  EXPECT_EQ(bar->editTextString(), "你[没有这个吗");
  EXPECT_FALSE(bar->showsEmoticonKeyboard());
  EXPECT_EQ(bar->biaoqingButton()->imageForState(ui::ControlState::Normal), face);
  bar->startFirstResponderWanEdited();
  // No custom input view means the ordinary keys are up. The emoticon choice made earlier must not
  // carry over into a new input session.
  EXPECT_EQ(ui::Keyboard::shared().currentInputView(), nullptr);
  // The keyboard is shared, so the input is ended before the window is hidden and nothing stays up
  // for the next test.
  bar->endFirstResponderWanEdited();
  test::clock().advance(1);
  window->setHidden(true);
}

// ---- The page ----

class CircleReplyPageTest : public FeedTest {
 protected:
  void SetUp() override {
    FeedTest::SetUp();
    // As in the program: the screens draw their own top bar over the whole window.
    navigation_->setNavigationBarHidden(true);
  }
  // Order matters: outstanding requests are dropped first, then the shared menu is hidden, and
  // after that the page ends its input and leaves the navigation stack. The loops are drained
  // before the base class takes its own things down, so queued work still finds them.
  void TearDown() override {
    RequestTaskService::singleton().clearRequest("ZVCircleReplyViewController");
    RequestTaskService::singleton().clearRequest("PersonCircleViewController");
    ui::MenuController::shared().setMenuVisible(false);
    // Tests that never set page_, or have already reset it, skip this part.
    if (page_) {
      page_->endFirstResponderWanEdited();
      navigation_->popToRootViewController(false);
      driver_.finishTransitions();
      page_.reset();
    }
    base::drainAllLoops();
    FeedTest::TearDown();
  }
  // Scripts the answer before pushing, because the page asks for its first rows on opening, and
  // returns a reference that stays valid while page_ holds the page. The check is an EXPECT
  // because a gtest ASSERT cannot be used in a function that returns a value.
  ZVCircleReplyViewController& open(const Json& firstPage, const std::string& postAuthor = "20002") {
    server_.answer("328", Answer::entity(firstPage));
    // Requests are counted relative to this number, since one test may open several pages against
    // the same server.
    const size_t asked = server_.requests("328").size();
    page_ = std::make_shared<ZVCircleReplyViewController>();
    page_->messageid = "77";
    page_->dynamicUserId = postAuthor;
    push(page_);
    const size_t rows = firstPage.size();
    // Waits for the rows and for exactly one new request. For an empty first page the row count
    // alone would match immediately, before anything had been asked.
    EXPECT_TRUE(until([&] { return page_->layouts().size() == rows && server_.requests("328").size() == asked + 1; }));
    return *page_;
  }
  // Rows in display order. A comment the server has not given an id reads as an empty string,
  // which the tests use to spot it.
  std::vector<std::string> ids() const {
    std::vector<std::string> result;
    for (const auto& layout : page_->layouts()) result.push_back(layout->status->replyId);
    return result;
  }
  // Lays the table out first, so the cell belongs to the current rows. The result is null when
  // there is no cell there or it is of another class.
  std::shared_ptr<ZVCircleReplyTableViewCell> cellAt(int64_t row) {
    page_->tableView()->layoutIfNeeded();
    return std::dynamic_pointer_cast<ZVCircleReplyTableViewCell>(page_->tableView()->cellForRow(ui::IndexPath{0, row}));
  }
  // Searches the whole window rather than the page's view, so toasts are found wherever in the
  // window they are added.
  bool shows(const std::string& text) { return showsText(*window_, text); }
  std::shared_ptr<ZVCircleReplyViewController> page_;
};

TEST_F(CircleReplyPageTest, PagesByTheLastRowAndAPullShowsTheFirstPageOnce) {
  auto& page = open(Json::array({reply("9", "a", user("3", "Ann")), reply("8", "b", user("3", "Ann"))}));
  // Comparing the complete body also proves that the first page is asked for without a
  // "commentId".
  EXPECT_EQ(sent("328").front(), (Json{{"messageId", "77"}, {"maxSize", "20"}}));
  EXPECT_TRUE(showsText(*page.view(), "评论"));

  server_.answer("328", Answer::entity(Json::array({reply("7", "c", user("3", "Ann"))})));
  page.footerRefreshing();
  ASSERT_TRUE(until([&] { return page.layouts().size() == 3; }));
  // The next page is keyed by the id of the last row shown, here "8", not by a page number.
  EXPECT_EQ(sent("328").back()["commentId"], "8");

  // A further page overtaken by a pull: the first page shows once, the late page never.
  auto late = std::make_shared<test::AnswerGate>();
  server_.answer("328", Answer::entity(Json::array({reply("6", "d", user("3", "Ann"))})).heldBy(late));
  page.footerRefreshing();
  // The count is cumulative: opening was 1, the first further page 2, this one 3. Waiting here
  // makes sure the held answer goes to this request before the pull's answer is scripted;
  // otherwise the two could be swapped.
  ASSERT_TRUE(server_.waitForRequests("328", 3));
  server_.answer("328", Answer::entity(Json::array({reply("9", "a", user("3", "Ann")), reply("8", "b", user("3", "Ann"))})));
  page.headerRefreshing();
  ASSERT_TRUE(server_.waitForRequests("328", 4));
  EXPECT_FALSE(sent("328").back().contains("commentId"));
  // Counts the page's unfinished requests. They are filed under its class name, and a missing
  // entry means none are left.
  auto running = [] {
    const auto& tasks = RequestTaskService::singleton().classTasksDic();
    const auto it = tasks.find("ZVCircleReplyViewController");
    return it == tasks.end() ? size_t{0} : it->second.size();
  };
  // The pull replaces the list, so row "7" from the second page goes too. The late answer is
  // released after this point, which fixes the order in which the two arrive.
  ASSERT_TRUE(until([&] { return ids() == std::vector<std::string>{"9", "8"}; }));
  late->open();
  ASSERT_TRUE(test::answerEveryRequest());
  // Without waiting for the late request to end, the next check could pass just because its answer
  // had not arrived. Had it been appended, the ids would be "9", "8", "6".
  ASSERT_TRUE(until([&] { return running() == 0; }));
  EXPECT_EQ(ids(), (std::vector<std::string>{"9", "8"}));
  EXPECT_EQ(page.tableView()->numberOfRows(0), 2);

  // A failed page keeps the rows and shows the error.
  server_.answer("328", Answer::entity("服务器忙", "1"));
  page.headerRefreshing();
  ASSERT_TRUE(until([&] { return shows("服务器忙"); }));
  EXPECT_EQ(ids(), (std::vector<std::string>{"9", "8"}));
}

TEST_F(CircleReplyPageTest, CommentsAndAnswersShowAtOnceAndTakeTheirIds) {
  auto& page = open(Json::array({reply("9", "mine", user(kMe, "晨风")), reply("8", "hers", user("3", "Ann"))}));

  // Blank text is refused with a toast; nothing is sent.
  page.commitCommentText(" ");
  EXPECT_TRUE(shows("评论不能回复空内容"));
  EXPECT_EQ(page.layouts().size(), 2u);

  // Choosing Ann's row answers her; choosing one's own row only toasts and keeps her.
  page.didSelectRow(*page.tableView(), ui::IndexPath{0, 1});
  // Selecting a row changes the page's state: replyOther and the placeholder decide whom the next
  // comment addresses.
  EXPECT_TRUE(page.replyOther);
  EXPECT_EQ(page.bottomView()->placeholder(), "回复 Ann:");
  page.didSelectRow(*page.tableView(), ui::IndexPath{0, 0});
  EXPECT_TRUE(shows("不能回复自己哦"));
  EXPECT_EQ(page.bottomView()->placeholder(), "回复 Ann:");

  server_.answer("186", Answer::entity(Json{{"id", "10"}}));
  page.commitCommentText("回你");
  // Checked without waiting: the new row must be at the top as soon as the call returns, before
  // any answer. An ASSERT guards the indexing that follows.
  ASSERT_EQ(page.layouts().size(), 3u);
  EXPECT_EQ(page.layouts()[0]->status->comment, "回你");
  EXPECT_EQ(page.layouts()[0]->status->destUser->userid, "3");
  EXPECT_EQ(page.layouts()[0]->status->commentUser->userid, kMe);
  // Committing ends the answer mode, so the next comment goes to the post again unless another row
  // is chosen.
  EXPECT_FALSE(page.replyOther);
  EXPECT_EQ(page.bottomView()->placeholder(), "回复楼主");
  ASSERT_TRUE(server_.waitForRequests("186", 1));
  // Both ids come from Ann's row: "3" is the user and "8" the comment being answered. The later
  // tap on one's own row must not have replaced them.
  EXPECT_EQ(sent("186").back(), (Json{{"messageId", "77"}, {"comment", "回你"}, {"destUserid", "3"}, {"destCommentId", "8"}}));
  // The row already shown takes the id from the answer. No second row is added for it.
  ASSERT_TRUE(until([&] { return page.layouts()[0]->status->replyId == "10"; }));
  EXPECT_TRUE(shows("评论成功"));

  // A comment on the post names nobody; a refused one stays without an id.
  server_.answer("186", Answer::entity("太快了", "1"));
  page.commitCommentText("再来");
  ASSERT_TRUE(server_.waitForRequests("186", 2));
  // The whole body is compared, so leftover "destUserid" or "destCommentId" keys from the previous
  // answer would fail here.
  EXPECT_EQ(sent("186").back(), (Json{{"messageId", "77"}, {"comment", "再来"}}));
  ASSERT_TRUE(until([&] { return shows("太快了"); }));
  EXPECT_EQ(ids(), (std::vector<std::string>{"", "10", "9", "8"}));
}

// Each case opens a fresh page, since the offer depends on two users: who wrote the comment and
// who owns the post. Either one being the signed-in user is enough for "删除".
TEST_F(CircleReplyPageTest, TheMenuOffersDeleteToTheWriterAndThePostsAuthor) {
  struct Case {
    const char* what;
    std::string writer;
    std::string postAuthor;
    std::vector<std::string> items;
  } cases[] = {
      {"another's comment on another's post", "3", "20002", {"复制"}},
      {"one's own comment", kMe, "20002", {"复制", "删除"}},
      {"another's comment on one's own post", "3", kMe, {"复制", "删除"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto& page = open(Json::array({reply("9", "text 9", user(c.writer, "W"))}), c.postAuthor);
    auto cell = cellAt(0);
    ASSERT_NE(cell, nullptr);
    page.longPressRow(*cell, ui::Point{100, 20});
    auto& menu = ui::MenuController::shared();
    ASSERT_TRUE(menu.isMenuVisible());
    std::vector<std::string> titles;
    for (const auto& item : menu.menuItems()) titles.push_back(item.title);
    EXPECT_EQ(titles, c.items);
    ASSERT_TRUE(menu.performItem("复制"));
    EXPECT_EQ(ui::Pasteboard::general().string(), "text 9");
    // The hidden menu keeps no commands for the next screen.
    EXPECT_TRUE(menu.menuItems().empty());
    // Closes this case's page by hand before the next open() replaces page_, so the next one is
    // pushed onto a clean stack with no requests left running.
    navigation_->popToRootViewController(false);
    driver_.finishTransitions();
    RequestTaskService::singleton().clearRequest("ZVCircleReplyViewController");
    page_.reset();
  }
}

TEST_F(CircleReplyPageTest, DeletingAsksFirstAndARefusalBringsTheRowBack) {
  auto& page = open(Json::array({reply("9", "a", user(kMe, "晨风")), reply("8", "b", user(kMe, "晨风"))}));
  // Takes a row as far as the confirmation alert and leaves the choice to the caller. An ASSERT
  // failing in here leaves just the lambda, so the caller still runs on.
  auto deleteRow = [&](int64_t row) {
    page.longPressRow(*cellAt(row), ui::Point{10, 10});
    ASSERT_TRUE(ui::MenuController::shared().performItem("删除"));
    ASSERT_NE(ui::UiTestDriver::visibleAlert(), nullptr);
  };

  // "取消" keeps the row and sends nothing.
  deleteRow(1);
  ASSERT_TRUE(driver_.pressAlertButton("取消"));
  EXPECT_EQ(ids(), (std::vector<std::string>{"9", "8"}));

  // A refused deletion: the row leaves at once and comes back where it stood.
  auto refused = std::make_shared<test::AnswerGate>();
  server_.answer("195", Answer::entity("不行", "1").heldBy(refused));
  deleteRow(1);
  ASSERT_TRUE(driver_.pressAlertButton("确定"));
  EXPECT_EQ(ids(), (std::vector<std::string>{"9"}));
  refused->open();
  ASSERT_TRUE(server_.waitForRequests("195", 1));
  EXPECT_EQ(sent("195").back(), (Json{{"commentId", "8"}}));
  ASSERT_TRUE(until([&] { return page.layouts().size() == 2; }));
  // The row must return to its old index 1, below "9", instead of being put on top like a new
  // comment.
  EXPECT_EQ(ids(), (std::vector<std::string>{"9", "8"}));

  // Taken: the row stays away.
  server_.answer("195", Answer::entity(""));
  // Row 0 is now "9", so "8" is what remains.
  deleteRow(0);
  ASSERT_TRUE(driver_.pressAlertButton("确定"));
  ASSERT_TRUE(until([&] { return shows("删除成功"); }));
  EXPECT_EQ(ids(), (std::vector<std::string>{"8"}));
}

TEST_F(CircleReplyPageTest, TheBarRidesOnTheKeyboardAndUsersOpenTheirPages) {
  auto& page = open(Json::array({reply("8", "b", user("3", "Ann"), user("4", "Bo"))}));
  const double H = page.view()->bounds().height();
  EXPECT_DOUBLE_EQ(page.bottomView()->frame().maxY(), H);
  page.bottomView()->startFirstResponderWanEdited();
  driver_.wait(1);
  // The bar's frame is in page coordinates and the keyboard's is its own, so they can be compared
  // directly only because the page fills the screen.
  EXPECT_DOUBLE_EQ(page.bottomView()->frame().maxY(), ui::Keyboard::shared().frame().y());
  // Guards the check above: it would also hold if the keyboard had stayed out of sight at the
  // bottom edge.
  EXPECT_LT(page.bottomView()->frame().maxY(), H);
  // Dragging the list ends the input: the bar goes back down, emptied.
  page.bottomView()->setEditTextString("半句");
  page.scrollViewWillBeginDragging(*page.tableView());
  driver_.wait(1);
  EXPECT_DOUBLE_EQ(page.bottomView()->frame().maxY(), H);
  EXPECT_EQ(page.bottomView()->textView()->text(), "");

  auto cell = cellAt(0);
  // The avatar leads to the writer, user "3", while the highlighted name further down leads to the
  // answered user "4". Different ids keep the two routes from being confused.
  cell->statusView()->avatarView->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  driver_.finishTransitions();
  auto* head = dynamic_cast<NewUserInfoController*>(navigation_->topViewController());
  ASSERT_NE(head, nullptr);
  EXPECT_EQ(head->userId(), "3");
  navigation_->popViewController(false);
  driver_.finishTransitions();
  const auto& label = *cell->statusView()->textLabel;
  label.highlightTapAction()(const_cast<ui::RichTextLabel&>(label), *label.textLayout(), label.textLayout()->highlights().front().range, {});
  driver_.finishTransitions();
  auto* dest = dynamic_cast<NewUserInfoController*>(navigation_->topViewController());
  ASSERT_NE(dest, nullptr);
  EXPECT_EQ(dest->userId(), "4");
}

// The line under a post that offers all its comments opens this page for that post.
TEST_F(CircleReplyPageTest, AllCommentsOfAPostOpenThisPage) {
  Json comments = Json::array();
  // Eight comments match the "commentNum" of the post, and that number reappears in the label text
  // checked below.
  for (int i = 0; i < 8; ++i) comments.push_back(Json{{"id", std::to_string(i)}, {"comment", "c"}, {"commentUser", user("3", "Ann")}});
  Json post{{"id", "55"}, {"aboutOthersId", "k"}, {"msg", "m"}, {"img", ""}, {"createDate", "0"},
            {"user", user("20002", "夜雨")}, {"zanNum", "0"}, {"commentNum", 8}, {"commentList", comments}};
  server_.answer("331", Answer::entity(Json{{"userid", "20002"}, {"coverImg", ""}, {"dynamicMsgList", Json::array({post})}}));
  auto circle = std::make_shared<PersonCircleViewController>();
  circle->userId = "20002";
  circle->shipType = "1";
  push(circle);
  ASSERT_TRUE(until([&] { return circle->layouts().size() == 1; }));
  circle->tableView()->layoutIfNeeded();
  auto row = std::dynamic_pointer_cast<ZVCircleofFriendsTableViewCell>(circle->tableView()->cellForRow(ui::IndexPath{0, 0}));
  ASSERT_NE(row, nullptr);
  // Scripted before the tap, because the comments page sends its request as it opens. An empty
  // list is enough, as just the post's id is under test.
  server_.answer("328", Answer::entity(Json::array()));
  const auto& more = *row->statusView()->moreCommentLabel;
  ASSERT_NE(more.textLayout(), nullptr);
  EXPECT_EQ(more.textLayout()->text().string(), "查看全部8条评论");
  more.highlightTapAction()(const_cast<ui::RichTextLabel&>(more), *more.textLayout(), more.textLayout()->highlights().front().range, {});
  driver_.finishTransitions();
  // Takes shared ownership of the page the feed created, so TearDown ends its input and pops it
  // like one made by open(). Any other class on top gives null and stops the test.
  page_ = std::dynamic_pointer_cast<ZVCircleReplyViewController>(navigation_->topViewController()->shared_from_this());
  ASSERT_NE(page_, nullptr);
  EXPECT_EQ(page_->messageid, "55");
  EXPECT_EQ(page_->dynamicUserId, "20002");
  ASSERT_TRUE(server_.waitForRequests("328", 1));
  EXPECT_EQ(sent("328").front()["messageId"], "55");
}

// The feed's comment bar rides on the keyboard while it is wanted and goes below the screen after.
TEST_F(CircleReplyPageTest, TheFeedsBarFollowsTheKeyboard) {
  Json post{{"id", "55"}, {"aboutOthersId", "k"}, {"msg", "m"}, {"img", ""}, {"createDate", "0"},
            {"user", user("20002", "夜雨")}, {"zanNum", "0"}, {"commentNum", 0}};
  server_.answer("331", Answer::entity(Json{{"userid", "20002"}, {"coverImg", ""}, {"dynamicMsgList", Json::array({post})}}));
  auto circle = std::make_shared<PersonCircleViewController>();
  circle->userId = "20002";
  circle->shipType = "1";
  push(circle);
  ASSERT_TRUE(until([&] { return circle->layouts().size() == 1; }));
  // Row and operation are given separately: the selected row says which post is meant, and
  // operation 0 is expected to bring up the comment bar for it.
  circle->selectedIndexPath = 0;
  circle->operationSelected(0);
  driver_.wait(1);
  const auto& bar = *circle->bottomView();
  EXPECT_FALSE(bar.isHidden());
  EXPECT_DOUBLE_EQ(bar.frame().maxY(), ui::Keyboard::shared().frame().y());
  // The controller keeps the keyboard's height for itself, so it must agree with the real one
  // while the bar is up.
  EXPECT_DOUBLE_EQ(circle->keyborHeight, ui::Keyboard::shared().frame().height());
  circle->endFirstResponderWanEdited();
  driver_.wait(1);
  EXPECT_TRUE(bar.isHidden());
  // Hidden alone is not enough: the bar's top edge must sit at the screen's height, so the whole
  // bar lies below the visible area.
  EXPECT_DOUBLE_EQ(bar.frame().y(), ui::Screen::main().size().height);
}

}  // namespace circle_reply_test
