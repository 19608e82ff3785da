// What a user does with the friend circle's posts: the comment bar and its drafts, sending and
// deleting comments, likes, the like-and-comment menu, links, the long-press menus and deleting
// a post, online and offline.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/AppDelegate.h"
#include "app/GameCommon.h"
#include "base/Folders.h"
#include "base/PropertyList.h"
#include "db/Record.h"
#include "feed/CircleHeadViewController.h"
#include "feed/FeedFixture.h"
#include "feed/FriendsForZanMeController.h"
#include "feed/OnceDynamicViewController.h"
#include "feed/ReplyViewController.h"
#include "feed/cells/CircleHeadCell.h"
#include "feed/cells/FriendsCircleCell.h"
#include "accounts/RSSChannelDetailsViewController.h"
#include "io/Reachability.h"
#include "store/CacheDraftManager.h"
#include "ui/AlertView.h"
#include "ui/GrowingTextView.h"
#include "ui/ImageView.h"
#include "ui/MenuController.h"
#include "ui/Pasteboard.h"
#include "ui/Screen.h"
#include "ui/TableView.h"
#include "ui/Label.h"
#include "sdk/QQ.h"
#include "sdk/WeChat.h"
#include "sdk/Weibo.h"
#include "web/SelectUserController.h"
#include "web/ShareDynamicView.h"
#include "widgets/ShareMenuController.h"
#include "feed/views/CommentCell.h"

namespace feed_interactions_test {

namespace {

using Answer = serving::ScriptedAppServer::Answer;
using Json = base::Json;

// Builds one feed row as the server sends it, with counts and flags as strings. It starts with no
// likes and one comment, "c1" by Ann (30003), so commentNum "1" and the list agree. A test that
// adds comments to the row has to raise commentNum itself. Passing kMe as the author makes it the
// user's own post.
Json post(const std::string& id, const std::string& author = "20002") {
  return Json{{"id", id},
              {"aboutFriendId", id},
              {"user", {{"userid", author}, {"nickname", "Bo"}, {"alias", ""}}},
              {"msg", "post " + id},
              {"createDate", "1700000000000"},
              {"zanNum", "0"},
              {"isZan", "0"},
              {"zanList", Json::array()},
              {"commentNum", "1"},
              {"commentList",
               Json::array({Json{{"id", "c1"},
                                 {"comment", "first"},
                                 {"commentUser", {{"userid", "30003"}, {"nickname", "Ann"}, {"alias", ""}}}}})}};
}

// Wraps the rows in the shape of the answer to request 324, the one that fills the circle.
Json page(const std::vector<Json>& rows) { return Json{{"dynamicMsgList", rows}, {"aboutFriendSwitch", "1"}}; }

}  // namespace

// Holds what the tests of the circle share: an app object with a controllable network state, the
// opened screen, and the file in which the first page is stored. A test calls open() first;
// cellOf(), row() and the data checks all go through screen_ and need it to be set.
class FeedInteractionsTest : public FeedTest {
 protected:
  void SetUp() override {
    FeedTest::SetUp();
    app_.reach = io::Reachability::reachabilityForInternetConnection();
    // Tests start online; offline() flips this same object later.
    app_.reach->setStatusForTesting(io::NetworkStatus::ReachableViaWiFi);
    // The shared delegate is a plain pointer to a member of this fixture, so TearDown has to take
    // it back before the fixture dies.
    AppDelegate::setShared(&app_);
  }
  // Undoes what a test may leave in process-wide places. The order matters: the interface is
  // closed first, then the queued work is run, and only then are the stores and the file emptied,
  // so that a late write cannot fill them again for the next test.
  void TearDown() override {
    driver_.wait(2);
    while (ui::UiTestDriver::visibleAlert()) ui::UiTestDriver::visibleAlert()->dismissWithClickedButtonIndex(0, false);
    // The menu controller is shared by all tests; items left here would be counted by the next one
    // that reads menuItems().
    ui::MenuController::shared().setMenuItems({});
    ui::MenuController::shared().setMenuVisible(false);
    // Null when a test has already released its screen, as the hundred-rows test does at the end
    // of each pass.
    if (screen_) {
      navigation_->popToRootViewController(false);
      // The pop has to be finished before the last reference held here is dropped.
      driver_.finishTransitions();
      screen_.reset();
    }
    // Runs what is still queued, such as a file write begun by the last action, before the
    // clean-up below.
    base::drainAllLoops();
    for (const auto& row : DataStoreManager::queryallcomments()) DataStoreManager::removeOfflineCommentsWithuuid(row->text("uuid"));
    for (const auto& row : DataStoreManager::queryallOfflineZan()) DataStoreManager::removeOfflineZanWithuuid(row->text("uuid"));
    CacheDraftManager::singleton().clearForUserChange();
    // Saved defaults outlive a test; the deletion test stores an entry under this key.
    GameCommon::removeDefaultsInfo("dynamicFromMe_tqs");
    std::filesystem::remove(cacheFile());
    // Comes before the members are destroyed, so that the shared pointer never refers to a dead
    // app_.
    AppDelegate::setShared(nullptr);
    FeedTest::TearDown();
  }

  // The circle with the rows of the server's first page.
  CircleHeadViewController& open(const std::vector<Json>& rows) {
    // The answer has to be scripted before the push, because showing the screen is what makes it
    // load.
    server_.answer("324", Answer::entity(page(rows)));
    screen_ = std::make_shared<CircleHeadViewController>();
    screen_->setUserId(kMe);
    push(screen_);
    test::clock().advance(0.02);
    const size_t count = rows.size();
    // EXPECT and not ASSERT, since a fatal assertion returns without a value and this method must
    // return a reference. After a failure here the test goes on with whatever rows there are.
    EXPECT_TRUE(until([&] { return screen_->m_dataArray().size() == count; }));
    driver_.wait(1);
    // The first page's own write goes first.
    EXPECT_TRUE(until([] { return std::filesystem::exists(cacheFile()); }));
    base::drainAllLoops();
    // From here on the file's existence means that it was written after opening, which is what
    // cacheWritten() relies on.
    std::filesystem::remove(cacheFile());
    return *screen_;
  }

  // A cell of the row as the table would make it (tag 100 + row).
  std::shared_ptr<FriendsCircleCell> cellOf(int64_t row) {
    // Asks the controller itself for the cell, so the row need not be scrolled into view. The
    // result is null if the controller makes another type of cell.
    auto cell = std::dynamic_pointer_cast<FriendsCircleCell>(
        screen_->cellForRow(*screen_->m_myTableView(), ui::IndexPath{0, row}));
    return cell;
  }
  // A live reference into the controller's own data: assigning through it changes what the screen
  // works with. It must not be kept across a deletion of rows; copy the Json to remember an
  // earlier state.
  Json& row(size_t index) { return *screen_->m_dataArray()[index]; }

  // The name ends in the user's id, so each account has its own file. open() shows the screen for
  // kMe, hence kMe here.
  static std::filesystem::path cacheFile() {
    return base::Folders::documents() / (std::string("circleFriend_huancun_01_tq_") + kMe);
  }
  // The write is queued, so the loops are drained before looking. The answer says something about
  // the last action only if the file was removed before that action.
  static bool cacheWritten() {
    base::drainAllLoops();
    return std::filesystem::exists(cacheFile());
  }
  // Changes only the reported state. The scripted server goes on listening, so a request sent in
  // spite of it would show up in sent().
  void offline() { app_.reach->setStatusForTesting(io::NetworkStatus::NotReachable); }
  bool shows(const std::string& text) { return showsText(*window_, text); }

  // Declared before screen_ and therefore destroyed after it, as members go in reverse order.
  AppDelegate app_;
  std::shared_ptr<CircleHeadViewController> screen_;
};

// ---- The comment bar ----

TEST_F(FeedInteractionsTest, DraftsStayWithTheirPostAndAReplyShowsWhomItAnswers) {
  // Two posts are needed: one whose draft is kept and one that must not show it.
  auto& circle = open({post("1"), post("2")});
  ASSERT_NE(circle.textView, nullptr);
  EXPECT_EQ(circle.textView->maxNumberOfLines(), 6);
  EXPECT_EQ(circle.height, 250);

  auto a = cellOf(0);
  auto b = cellOf(1);
  circle.pinglunWithCircle(*a);
  circle.textView->setText("for A");
  // Closing the bar without sending must keep the text for post "1"; the checks below look for it
  // on the screen and in the draft store.
  circle.hideKeyView();
  circle.pinglunWithCircle(*b);
  // Post "2" has no draft, so the text typed for "1" must be gone from the shared text view.
  EXPECT_EQ(circle.textView->text(), "");
  circle.hideKeyView();
  circle.pinglunWithCircle(*a);
  EXPECT_EQ(circle.textView->text(), "for A");
  // A draft is found by the post's id together with the screen's name.
  EXPECT_EQ(CacheDraftManager::singleton().getDraftCache(Json("1"), "CircleHeadViewController"), "for A");
  circle.hideKeyView();

  // A reply to a comment without a draft shows whom it answers: the alias, else the nickname.
  struct Case {
    const char* alias;
    const char* placeholder;
  } cases[] = {{"", "回复 Ann："}, {"Annie", "回复 Annie："}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.placeholder);
    // Written straight into the live row before the bar opens, so the same comment is answered
    // first without an alias and then with one.
    row(1)["commentList"][0]["commentUser"]["alias"] = c.alias;
    circle.editCommentOfYouWithCircle(*b, 0);
    EXPECT_EQ(circle.textView->placeholder(), c.placeholder);
    EXPECT_EQ(circle.textView->text(), "");
    EXPECT_TRUE(circle.isComeBackComment);
    // Both targets come from comment 0 of the row: its author 30003 and its id "c1".
    EXPECT_EQ(circle.destuserId, "30003");
    EXPECT_EQ(circle.destMsgId, "c1");
    circle.hideKeyView();
  }
  // One's own comment is not answered from here.
  row(1)["commentList"][0]["commentUser"]["userid"] = kMe;
  // The loop above left the flag true. It is cleared by hand so that the check below shows whether
  // this call sets it.
  circle.isComeBackComment = false;
  circle.editCommentOfYouWithCircle(*b, 0);
  EXPECT_FALSE(circle.isComeBackComment);
}

// A whole code goes only when the text ends in a bracket and a blank and has an opening bracket
// before them. "abc[ab] " becomes "abc"; "] " has no opening bracket and loses just the blank;
// "x[ab]" lacks the final blank and loses just "]". Empty text stays empty.
TEST_F(FeedInteractionsTest, BackspaceTakesAWholeEmojiCodeOrOneCharacter) {
  auto& circle = open({post("1")});
  struct Case {
    const char* before;
    const char* after;
  } cases[] = {{"abc[ab] ", "abc"}, {"] ", "]"}, {"ab", "a"}, {"", ""}, {"x[ab]", "x[ab"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    circle.textView->setText(c.before);
    circle.deleteEmojiStr();
    EXPECT_EQ(circle.textView->text(), c.after);
  }
  circle.textView->setText("a");
  // A picked emoji is appended with its trailing blank, the form that the deletion above takes
  // away as one piece.
  circle.selectedEmoji("[cd] ");
  EXPECT_EQ(circle.textView->text(), "a[cd] ");
}

// ---- Comments ----

TEST_F(FeedInteractionsTest, ACommentShowsAtOnceAndTakesTheServersIdByItsUuid) {
  server_.answer("186", Answer::entity(Json{{"id", "900"}}));
  // "1" and "01" are different strings but the same number, so a comparison of the ids as text
  // would leave the second row unchanged.
  auto& circle = open({post("1"), post("01")});
  auto cell = cellOf(0);

  // Blanks send nothing and keep the bar open.
  circle.pinglunWithCircle(*cell);
  // Blanks and a line break together still count as empty.
  circle.textView->setText("  \n ");
  circle.updateComment();
  EXPECT_TRUE(shows("评论不能回复空内容"));
  EXPECT_TRUE(sent("186").empty());

  // The bar is not opened again here: the refused send has left it on the same post. The line
  // break is removed without a blank in its place, which gives "line oneline two".
  circle.textView->setText("line one\nline two");
  circle.updateComment();
  // Both rows of the post ("1" and "01") show the echo first, with the count raised.
  for (size_t i : {0u, 1u}) {
    SCOPED_TRACE(i);
    ASSERT_EQ(row(i)["commentList"].size(), 2u);
    EXPECT_EQ(row(i)["commentList"][0]["comment"], "line oneline two");
    // The echo has no id until the server answers; its uuid is what finds it again then.
    EXPECT_EQ(row(i)["commentList"][0]["id"], "");
    EXPECT_EQ(GameCommon::fieldText(row(i), "commentNum"), "2");
  }
  EXPECT_TRUE(circle.commentMsgId.empty());
  ASSERT_TRUE(server_.waitForRequests("186", 1));
  // One request for the post, although two rows show it, under the id of the cell whose bar was
  // opened.
  EXPECT_EQ(sent("186").front(), (Json{{"messageId", "1"}, {"comment", "line oneline two"}}));
  // The request's arrival does not mean that its answer has been handled, so the new id is waited
  // for.
  ASSERT_TRUE(until([&] { return GameCommon::fieldText(row(0)["commentList"][0], "id") == "900"; }));
  EXPECT_EQ(row(1)["commentList"][0]["id"], "900");
  // The older comment has moved to index 1 and must not receive the new id.
  EXPECT_EQ(row(0)["commentList"][1]["id"], "c1");
  EXPECT_TRUE(shows("评论成功"));
  // open() removed the file, so finding it shows that the changed rows were stored.
  EXPECT_TRUE(cacheWritten());

  // A reply names the comment and its author.
  circle.editCommentOfYouWithCircle(*cell, 1);
  circle.textView->setText("re");
  circle.updateComment();
  ASSERT_TRUE(server_.waitForRequests("186", 2));
  // The bar was opened for index 1 because the new comment stands at 0 now. That makes "c1" by
  // 30003 the target, and both ids travel with the text.
  EXPECT_EQ(sent("186")[1], (Json{{"messageId", "1"}, {"destUserid", "30003"}, {"destCommentId", "c1"}, {"comment", "re"}}));
  // The echo of a reply also carries its target, so the row can show it before the server answers.
  EXPECT_TRUE(row(0)["commentList"][0].contains("destUser"));
}

TEST_F(FeedInteractionsTest, ARefusedCommentLeavesTheRowAndComesBackAsTheDraft) {
  // The second argument "1" makes this a refusal, in contrast to the plain entity answers of the
  // other tests.
  server_.answer("186", Answer::entity("评论失败", "1"));
  auto& circle = open({post("1")});
  auto cell = cellOf(0);
  circle.pinglunWithCircle(*cell);
  circle.textView->setText("nope");
  circle.updateComment();
  ASSERT_TRUE(server_.waitForRequests("186", 1));
  // The echo had made the list two long at once, so a size of one can only mean that it was taken
  // out again.
  ASSERT_TRUE(until([&] { return row(0)["commentList"].size() == 1; }));
  // The count follows the list: up to "2" with the echo and back to "1".
  EXPECT_EQ(GameCommon::fieldText(row(0), "commentNum"), "1");
  EXPECT_FALSE(shows("评论成功"));
  circle.pinglunWithCircle(*cell);
  // The refused text is offered again when the bar is opened for the same post, so the user need
  // not retype it.
  EXPECT_EQ(circle.textView->text(), "nope");
}

TEST_F(FeedInteractionsTest, OfflineACommentIsQueuedUnderItsUuidAndTheDraftStays) {
  auto& circle = open({post("1")});
  // Goes offline after open(), which needs the network for its page.
  offline();
  auto cell = cellOf(0);
  circle.pinglunWithCircle(*cell);
  circle.textView->setText("later");
  circle.updateComment();
  // The echo's uuid is read from the row first, to compare it with the queued record: it is the
  // only link between the two while the comment has no server id.
  const std::string uuid = GameCommon::fieldText(row(0)["commentList"][0], "uuid");
  ASSERT_FALSE(uuid.empty());
  // The record is stored in the background, so it is waited for.
  ASSERT_TRUE(until([] { return DataStoreManager::queryallcomments().size() == 1; }));
  const auto record = DataStoreManager::queryallcomments().front();
  EXPECT_EQ(record->text("uuid"), uuid);
  EXPECT_EQ(record->text("msgId"), "1");
  EXPECT_EQ(record->text("comments"), "later");
  EXPECT_TRUE(sent("186").empty());
  circle.pinglunWithCircle(*cell);
  // Unlike after a comment sent online, the text is still in the bar's draft while the comment
  // waits in the queue.
  EXPECT_EQ(circle.textView->text(), "later");
}

TEST_F(FeedInteractionsTest, TheFirstPageFileIsRewrittenOnlyBelowAHundredRows) {
  // The two sides of the limit: with 99 rows a change rewrites the file, with 100 it does not.
  for (size_t rows : {99u, 100u}) {
    SCOPED_TRACE(rows);
    std::vector<Json> list;
    for (size_t i = 0; i < rows; ++i) list.push_back(post(std::to_string(i + 1)));
    auto& circle = open(list);
    // With no network there is no server answer to cause a write, so the checks below see just the
    // local change.
    offline();
    circle.pinglunWithCircle(*cellOf(0));
    circle.textView->setText("x");
    circle.updateComment();
    EXPECT_EQ(cacheWritten(), rows < 100) << "comment";
    // Removed between the two actions, otherwise the file left by the comment would make the
    // like's check pass by itself.
    std::filesystem::remove(cacheFile());
    circle.zanWithCircle(*cellOf(1));
    EXPECT_EQ(cacheWritten(), rows < 100) << "like";
    // open() runs once per pass, so the first screen is popped and released before the next one is
    // pushed.
    navigation_->popToRootViewController(false);
    driver_.finishTransitions();
    screen_.reset();
    // The next pass has to load its page from the server again.
    app_.reach->setStatusForTesting(io::NetworkStatus::ReachableViaWiFi);
  }
}

TEST_F(FeedInteractionsTest, ADeletedCommentLeavesByItsIdOnlyWhenTheServerTookIt) {
  server_.answer("195", Answer::entity(""));
  Json mine = post("5", kMe);
  // A second comment, so that its index and its id can be told apart once the first one is gone.
  mine["commentList"].push_back(Json{{"id", "c2"}, {"comment", "second"}, {"commentUser", {{"userid", "30003"}}}});
  mine["commentNum"] = "2";
  auto& circle = open({post("1"), mine});
  auto cell = cellOf(1);
  auto comment = std::make_shared<CommentCell>(ui::TableViewCellStyle::Default, "c");
  // Index 1 is "c2". The post is the user's own, so the menu has two entries although the comment
  // is by somebody else.
  circle.longPressCommentLabelAndCopy(*cell, *comment, 1);
  ASSERT_EQ(ui::MenuController::shared().menuItems().size(), 2u);
  // The list changes meanwhile: the comment is still named by its id.
  row(1)["commentList"].erase(row(1)["commentList"].begin());
  // With "c1" erased, "c2" has moved to index 0 and the remembered index 1 is past the end. Only
  // the id still names the right comment.
  ASSERT_TRUE(ui::MenuController::shared().performItem("删除"));
  ASSERT_TRUE(server_.waitForRequests("195", 1));
  EXPECT_EQ(sent("195").front(), (Json{{"commentId", "c2"}}));
  ASSERT_TRUE(until([&] { return row(1)["commentList"].empty(); }));
  // The count is lowered by one and not taken from the list: it still stood at "2" after the
  // erasing above, and becomes "1" although the list is empty.
  EXPECT_EQ(GameCommon::fieldText(row(1), "commentNum"), "1");
  EXPECT_TRUE(shows("删除成功"));
}

TEST_F(FeedInteractionsTest, TheCommentsPageOpensForThePostWithItsMarks) {
  // The second post is the user's own, which is what isPushByMyself() has to tell apart.
  auto& circle = open({post("1"), post("2", kMe)});
  for (int64_t index : {0, 1}) {
    circle.enterCommentPageWithCell(*cellOf(index));
    driver_.finishTransitions();
    auto* page = dynamic_cast<ReplyViewController*>(navigation_->topViewController());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->messageid(), index == 0 ? "1" : "2");
    EXPECT_EQ(page->isPushByMyself(), index == 1);
    EXPECT_EQ(page->pageMark(), "朋友圈");
    EXPECT_EQ(page->indexRow(), index);
    EXPECT_TRUE(page->isHaveArticle());
    // Back to the circle, so that the next pass again finds its own page on top.
    navigation_->popViewController(false);
    driver_.finishTransitions();
  }
}

// ---- Likes ----

TEST_F(FeedInteractionsTest, ALikeAndItsTakingBackChangeEveryRowOfThePost) {
  server_.answer("185", Answer::entity(""));
  // "7" and "07" are one post by number; "8" is there to show that other posts stay as they are.
  auto& circle = open({post("7"), post("07"), post("8")});
  // The first liker adds a strip to the row, 30 points high, and taking the like back has to
  // remove exactly that.
  const double before = GameCommon::fieldNumber(row(0), "cellHieght");
  circle.zanWithCircle(*cellOf(0));
  for (size_t i : {0u, 1u}) {
    SCOPED_TRACE(i);
    EXPECT_EQ(row(i)["zanNum"], "1");
    EXPECT_EQ(row(i)["isZan"], "1");
    ASSERT_EQ(row(i)["zanList"].size(), 1u);
    EXPECT_EQ(row(i)["zanList"][0]["userid"], kMe);
  }
  EXPECT_EQ(row(2)["zanNum"], "0");
  EXPECT_DOUBLE_EQ(GameCommon::fieldNumber(row(0), "cellHieght"), before + 30);
  EXPECT_TRUE(shows("赞已成功"));
  ASSERT_TRUE(server_.waitForRequests("185", 1));
  EXPECT_EQ(sent("185").front(), (Json{{"messageId", "7"}}));

  // Pressed on the other row of the same post: a like given on row 0 can be taken back on row 1,
  // and both follow.
  circle.zanWithCircle(*cellOf(1));
  EXPECT_EQ(row(0)["zanNum"], "0");
  EXPECT_EQ(row(0)["isZan"], "0");
  EXPECT_TRUE(row(0)["zanList"].empty());
  EXPECT_DOUBLE_EQ(GameCommon::fieldNumber(row(0), "cellHieght"), before);
  EXPECT_TRUE(shows("已取消"));
  // Taking a like back uses the same request 185 as giving it.
  ASSERT_TRUE(server_.waitForRequests("185", 2));
}

TEST_F(FeedInteractionsTest, OwnRowsAlertAndRefusedLikesPutTheRowBack) {
  server_.answer("185", Answer::entity("失败", "1"));
  auto& circle = open({post("1", kMe), post("2")});
  // A like on one's own post stops at the alert and leaves the row alone.
  circle.zanWithCircle(*cellOf(0));
  ASSERT_NE(ui::UiTestDriver::visibleAlert(), nullptr);
  EXPECT_EQ(ui::UiTestDriver::visibleAlert()->message(), "您不能对自己进行赞");
  EXPECT_EQ(row(0)["zanNum"], "0");
  EXPECT_FALSE(shows("赞已成功"));
  // Closed before going on, so that the alert does not cover the second half of the test.
  ui::UiTestDriver::visibleAlert()->dismissWithClickedButtonIndex(0, false);

  // A copy, not a reference, since row() gives the live data that the like is about to change.
  const Json before = row(1);
  circle.zanWithCircle(*cellOf(1));
  // The row changes at once, before the server has answered; the refusal then has to undo it.
  EXPECT_EQ(row(1)["isZan"], "1");
  ASSERT_TRUE(server_.waitForRequests("185", 1));
  ASSERT_TRUE(until([&] { return row(1)["isZan"] == "0"; }));
  // The number, the likers and the height all have to return, or the row would keep room for a
  // strip it no longer shows.
  for (const char* key : {"zanNum", "zanList", "cellHieght"}) EXPECT_EQ(row(1)[key], before[key]) << key;
  // One request in total, so the like on the user's own post was never sent.
  EXPECT_EQ(sent("185").size(), 1u);
}

TEST_F(FeedInteractionsTest, OfflineALikeIsQueuedAndTheLikersListOpens) {
  auto& circle = open({post("3")});
  offline();
  circle.zanWithCircle(*cellOf(0));
  EXPECT_EQ(row(0)["isZan"], "1");
  ASSERT_TRUE(until([] { return DataStoreManager::queryallOfflineZan().size() == 1; }));
  EXPECT_EQ(DataStoreManager::queryallOfflineZan().front()->text("msgId"), "3");
  // A queued like needs a uuid, because it is removed from the store by it, as TearDown does.
  EXPECT_FALSE(DataStoreManager::queryallOfflineZan().front()->text("uuid").empty());
  EXPECT_TRUE(sent("185").empty());

  circle.tapZanNickNameWithCell(*cellOf(0));
  driver_.finishTransitions();
  auto* likers = dynamic_cast<FriendsForZanMeController*>(navigation_->topViewController());
  ASSERT_NE(likers, nullptr);
  EXPECT_EQ(likers->messageid(), "3");
  // The number comes from the row as changed by the offline like, not from the server.
  EXPECT_EQ(likers->zanNum(), "1");
  // The user's own like stands first: the list is not told that somebody else liked first.
  EXPECT_FALSE(likers->isNotMe());
}

TEST_F(FeedInteractionsTest, TheLikersListIsToldWhenSomebodyElseLikedFirst) {
  Json liked = post("4");
  liked["zanNum"] = "2";
  // The user is among the likers but in second place. Only the first entry decides, so isNotMe()
  // is true here.
  liked["zanList"] = Json::array({Json{{"userid", "20002"}, {"nickname", "Bo"}}, Json{{"userid", kMe}}});
  auto& circle = open({liked});
  circle.tapZanNickNameWithCell(*cellOf(0));
  driver_.finishTransitions();
  auto* likers = dynamic_cast<FriendsForZanMeController*>(navigation_->topViewController());
  ASSERT_NE(likers, nullptr);
  EXPECT_EQ(likers->zanNum(), "2");
  EXPECT_TRUE(likers->isNotMe());
}

// ---- Menus, links and deleting a post ----

TEST_F(FeedInteractionsTest, TheMenuButtonOpensAndClosesTheMenuOfItsRow) {
  // tempOpenMenuTag holds the tag of the cell with the open menu, 100 + row, and 0 when none is
  // open.
  auto& circle = open({post("1"), post("2")});
  auto a = cellOf(0);
  circle.openMenuCell(*a);
  EXPECT_FALSE(a->menuImageView->isHidden());
  EXPECT_EQ(circle.tempOpenMenuTag, 100);
  // The same button closes its own menu.
  circle.openMenuCell(*a);
  EXPECT_EQ(circle.tempOpenMenuTag, 0);
  circle.openMenuCell(*a);
  auto b = cellOf(1);
  // Row 0 is still open here. Opening row 1 replaces the tag directly, without a closing press in
  // between.
  circle.openMenuCell(*b);
  EXPECT_EQ(circle.tempOpenMenuTag, 101);
}

TEST_F(FeedInteractionsTest, LinksOpenTheArticleOrThePostPage) {
  struct Case {
    // The article's id is the value of infoId up to the next "&", here "123". The same link with
    // "#roleInfo" at its end leads to the post page instead, as does an empty link.
    const char* link;
    const char* article;  // nullptr: the post page
  } cases[] = {
      {"http://x/a?infoId=123&from=app", "123"},
      {"http://x/a?infoId=123&from=app#roleInfo", nullptr},
      {"", nullptr},
  };
  std::vector<Json> rows;
  for (const Case& c : cases) {
    Json row = post(std::to_string(rows.size() + 1));
    row["urlLink"] = c.link;
    // An alias of blanks counts as none, which is why the post page is given the nickname "Bo"
    // below.
    row["user"]["alias"] = "  ";
    rows.push_back(row);
  }
  auto& circle = open(rows);
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].link);
    circle.handleUrlLinkMessage(*cellOf(static_cast<int64_t>(i)));
    driver_.finishTransitions();
    // The type of the page on top tells which way the link went; the cast gives null for the other
    // one.
    if (cases[i].article) {
      auto* article = dynamic_cast<RSSChannelDetailsViewController*>(navigation_->topViewController());
      ASSERT_NE(article, nullptr);
      EXPECT_EQ(article->detailMsgId(), cases[i].article);
    } else {
      auto* detail = dynamic_cast<OnceDynamicViewController*>(navigation_->topViewController());
      ASSERT_NE(detail, nullptr);
      EXPECT_EQ(detail->messageid(), std::to_string(i + 1));
      EXPECT_EQ(detail->nickNameStr(), "Bo");
      // The time is handed over as the server's string, without formatting.
      EXPECT_EQ(detail->timeStr(), "1700000000000");
    }
    navigation_->popViewController(false);
    driver_.finishTransitions();
  }
}

TEST_F(FeedInteractionsTest, TheCommentMenuOffersDeletingOnlyToThePostsOrTheCommentsAuthor) {
  Json others = post("1");
  Json mine = post("2", kMe);
  Json myComment = post("3");
  // In the third row the post is by somebody else but the comment is the user's, which is enough
  // for deleting.
  myComment["commentList"][0]["commentUser"]["userid"] = kMe;
  auto& circle = open({others, mine, myComment});
  // One empty cell serves all the rows: the row and the index choose the comment, and the copied
  // text "first" comes from the row's data.
  auto comment = std::make_shared<CommentCell>(ui::TableViewCellStyle::Default, "c");
  struct Case {
    int64_t row;
    std::vector<std::string> items;
  } cases[] = {{0, {"复制"}}, {1, {"复制", "删除"}}, {2, {"复制", "删除"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    circle.longPressCommentLabelAndCopy(*cellOf(c.row), *comment, 0);
    std::vector<std::string> titles;
    for (const auto& item : ui::MenuController::shared().menuItems()) titles.push_back(item.title);
    EXPECT_EQ(titles, c.items);
  }
  // Acts on the menu of the last case, which is still the current one.
  ASSERT_TRUE(ui::MenuController::shared().performItem("复制"));
  EXPECT_EQ(ui::Pasteboard::general().string(), "first");
  EXPECT_EQ(circle.copyIndex, -1);
}

TEST_F(FeedInteractionsTest, DeletingAPostAfterConfirmationRewritesTheFileOnlyOnTheFirstPage) {
  server_.answer("193", Answer::entity(""));
  std::vector<Json> rows;
  // All the posts are the user's own, and 21 of them put one row, index 20, beyond the first page.
  for (int i = 0; i < 21; ++i) rows.push_back(post(std::to_string(i + 1), kMe));
  auto& circle = open(rows);
  // A saved entry for post "6", which has to disappear when that post is deleted.
  GameCommon::saveDefaultsInfo(Json{{"id", "6"}}, "dynamicFromMe_tqs");
  struct Case {
    int64_t row;
    std::string id;
    // The row further down goes first: deleting index 5 before it would move post "21" from 20 to
    // 19.
    bool written;
  } cases[] = {{20, "21", false}, {5, "6", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    // Removed on each pass, so that the file tells about this deletion alone.
    std::filesystem::remove(cacheFile());
    const size_t before = circle.m_dataArray().size();
    circle.delCellWithCell(*cellOf(c.row));
    ASSERT_TRUE(driver_.pressAlertButton("确定"));
    ASSERT_TRUE(until([&] { return circle.m_dataArray().size() == before - 1; }));
    EXPECT_EQ(sent("193").back(), (Json{{"messageId", c.id}}));
    EXPECT_EQ(cacheWritten(), c.written);
  }
  EXPECT_TRUE(GameCommon::getDefaultsInfo("dynamicFromMe_tqs").is_null());
  // "取消" deletes nothing.
  circle.delCellWithCell(*cellOf(0));
  ASSERT_TRUE(driver_.pressAlertButton("取消"));
  // Gives a request sent by mistake the chance to arrive before the count is checked: still the
  // two from the loop.
  base::drainAllLoops();
  EXPECT_EQ(sent("193").size(), 2u);
}

// ---- Sharing ----

TEST_F(FeedInteractionsTest, AnUntitledPostIsSharedUnderItsAuthorsName) {
  // The client object is shared by the whole process, so news left by earlier code would spoil the
  // count below.
  sdk::QQ::shared().clear();
  sdk::QQ::shared().registerApp("100");
  Json ann = post("9");
  ann["user"]["nickname"] = "Ann";
  ann["title"] = "";
  Json longTitle = post("10");
  // One character more than the 100 that are allowed.
  longTitle["title"] = std::string(101, 'x');
  auto& circle = open({ann, longTitle});

  // Without the outside clients only the first entry reacts.
  struct Client {
    bool installed;
    std::vector<std::string> enabled;
  } clients[] = {{false, {"Zorvi好友"}}, {true, {"Zorvi好友", "微信朋友圈", "QQ说说", "新浪微博"}}};
  // The installed case comes last on purpose: the sharing below needs the client to be present.
  for (const Client& c : clients) {
    sdk::QQ::shared().setInstalled(c.installed);
    sdk::WeChat::shared().setInstalled(c.installed);
    sdk::Weibo::shared().setInstalled(c.installed);
    std::vector<std::string> enabled;
    for (const auto& entry : circle.createMenu())
      if (entry["isOnCLick"] == "1") enabled.push_back(entry["name"]);
    EXPECT_EQ(enabled, c.enabled);
  }

  // The QQ zone gets the author's name for an untitled post, and titles of at most 100.
  circle.copyDic = row(0);
  circle.shareToOther(2);
  // The post to share is set by hand here; in the second part the long press chooses it.
  circle.copyDic = row(1);
  circle.shareToOther(2);
  const auto news = sdk::QQ::shared().sentNews();
  ASSERT_EQ(news.size(), 2u);
  EXPECT_EQ(news[0].title, "分享自Ann的动态");
  EXPECT_EQ(news[1].title, std::string(100, 'x'));
  sdk::QQ::shared().clear();

  // Inside the application: the picker, then the card once the picker has gone.
  circle.onLongClickContext(*cellOf(0));
  ASSERT_TRUE(ui::MenuController::shared().performItem("转发"));
  // Index 0 is the entry inside the application. The menu object is a temporary that lives until
  // the end of this statement, so it cannot be used afterwards.
  circle.clickShareBtn(*std::make_shared<ShareMenuController>(ui::Rect::make(0, 0, 10, 10), nullptr), 0, nullptr);
  driver_.finishTransitions();
  auto* picker = dynamic_cast<SelectUserController*>(circle.presentedViewController());
  ASSERT_NE(picker, nullptr);
  picker->pickUser(Json{{"userid", "30003"}, {"nickname", "Cy"}});
  // Picking only starts the picker's closing. The card appears when that transition is done, hence
  // the check on both sides of it.
  EXPECT_EQ(circle.shareView(), nullptr);
  driver_.finishTransitions();
  ASSERT_NE(circle.shareView(), nullptr);
  // rfind with position 0 can match only at the start, so this checks the beginning of the text
  // and leaves the rest open.
  EXPECT_EQ(circle.shareView()->textLabel()->text().rfind("分享Ann的动态", 0), 0u);
  EXPECT_EQ(circle.shareUserDic()["userid"], "30003");
  // No chat connection here: the send fails and says so.
  circle.sendDynamicToFriend();
  EXPECT_TRUE(shows("发送失败"));
  sdk::QQ::shared().setInstalled(true);
}

}  // namespace feed_interactions_test
