// The judgements under a teammate profile: pages and paging, the empty panel, row heights, the
// first-page file, the follow state, likes with their weight and comments, online and offline.

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/NotificationCenter.h"
#include "base/PropertyList.h"
#include "base/UserDefaults.h"
#include "db/Record.h"
#include "feed/ReplyViewController.h"
#include "feed/cells/FriendsCircleCell.h"
#include "judging/ProfileScreenFixture.h"
#include "ui/Button.h"
#include "ui/GrowingTextView.h"
#include "widgets/ToastLabel.h"
#include "ui/ImageView.h"
#include "ui/Keyboard.h"
#include "ui/Screen.h"
#include "ui/TableView.h"
#include "ui/Window.h"

namespace judgement_feed_test {

using Json = base::Json;
using Answer = serving::ScriptedAppServer::Answer;

// Most tests open the profile screen through openWith, which serves the first page of judgements,
// then call the handlers of the MPigView under it directly and check both sides: what the scripted
// server received and what the rows, header or files hold. Request "403" fetches a page, "406"
// sends a like, "408" a comment and "402" the profile itself. Answers arrive asynchronously, so a
// test first waits for a request count or a changed state and only then checks. Where nothing is
// meant to change, it waits a fixed time instead.
class JudgementFeedTest : public ProfileScreenTest {};

// The next page is asked for by the id of the last row held: after rows 1 to 20 the pull-up adds
// judgeId "20", and two more rows make 22. The first request carries no judgeId at all.
TEST_F(JudgementFeedTest, TheFirstPageAsksForTheProfileAndAPullUpAppendsThePageAfterTheLastRow) {
  auto& feed = openWith(judgements(1, 20));
  EXPECT_EQ(sent("403").front(), (Json{{"maxSize", "20"}, {"ptmId", "p1"}, {"userId", kMe}}));
  EXPECT_EQ(feed.m_myTableView()->numberOfRows(0), 20);

  server_.answerOnce("403", Answer::entity(judgements(21, 22)));
  feed.footerRefreshing();
  ASSERT_TRUE(until([&] { return feed.m_dataArray().size() == 22; }));
  EXPECT_EQ(sent("403").back(), (Json{{"maxSize", "20"}, {"ptmId", "p1"}, {"userId", kMe}, {"judgeId", "20"}}));
  EXPECT_EQ(ids().front(), "1");
  EXPECT_EQ(ids().back(), "22");

  // A following page with nothing keeps the rows.
  server_.answerOnce("403", Answer::entity(Json::array()));
  feed.footerRefreshing();
  ASSERT_TRUE(server_.waitForRequests("403", 3));
  // The row count is 22 before and after this answer, so no change can be waited for; the extra
  // second gives the empty page time to arrive.
  driver_.wait(1);
  EXPECT_EQ(ids().size(), 22u);
  // The mark has moved on with the appended rows, from "20" to "22".
  EXPECT_EQ(sent("403").back()["judgeId"], "22");
}

TEST_F(JudgementFeedTest, AFollowingPageAnsweringAfterANewerFirstPageBeganIsDropped) {
  auto& feed = openWith(judgements(1, 20));
  auto late = std::make_shared<test::AnswerGate>();
  // The gate holds this answer back until open() is called, which fixes the order: the pull-up is
  // asked first but answered last.
  server_.answerOnce("403", Answer::entity(judgements(21, 40)).heldBy(late));
  feed.footerRefreshing();
  ASSERT_TRUE(server_.waitForRequests("403", 2));
  server_.answerOnce("403", Answer::entity(judgements(50, 51)));
  feed.headerRefreshing();
  ASSERT_TRUE(until([&] { return ids() == std::vector<std::string>{"50", "51"}; }));
  // Three requests are the opening page, the held pull-up and the refresh.
  ASSERT_TRUE(until([&] { return server_.requests("403").size() == 3; }));
  // The late page arrives now; it joins nothing.
  late->open();
  // All answers and queued loop work must be through before the check, or the late page could
  // still be on its way and the test would pass for nothing.
  ASSERT_TRUE(test::answerEveryRequest());
  driver_.wait(2);
  base::drainAllLoops();
  EXPECT_EQ(ids(), (std::vector<std::string>{"50", "51"}));
  // Index 2 is the refresh; without a judgeId it asks for a first page, so it replaces the rows
  // instead of adding to them.
  EXPECT_EQ(sent("403")[2].contains("judgeId"), false);
}

TEST_F(JudgementFeedTest, AnEmptyFirstPageShowsTheEmptyPanelUntilAPageBringsRows) {
  auto& feed = openWith(Json::array());
  auto& page = *feed.pigMainView();
  // Height of the header page while the empty panel is hidden; showing the panel adds 100, so 554.
  const double plain = 454;
  EXPECT_FALSE(page.emtyView()->isHidden());
  EXPECT_EQ(page.frame().height(), plain + 100);
  EXPECT_TRUE(showsText(*page.emtyView(), "评论空空如也,身轻如\n燕中,请多做善事少坑人哦~"));
  EXPECT_EQ(feed.m_myTableView()->tableHeaderView().get(), &page);

  server_.answerOnce("403", Answer::entity(judgements(1, 2)));
  feed.headerRefreshing();
  ASSERT_TRUE(until([&] { return feed.m_dataArray().size() == 2 && page.emtyView()->isHidden(); }));
  EXPECT_EQ(page.frame().height(), plain);

  // Emptied again by a first page, it does not grow twice.
  server_.answer("403", Answer::entity(Json::array()));
  // The opening and the refill were requests 1 and 2, so the passes wait for 3 and 4. In the
  // second pass the rows are already gone and the panel already up, so the request count and the
  // wait are what let the second empty answer arrive. Growing on each empty page would give 654.
  for (int i = 0; i < 2; ++i) {
    feed.headerRefreshing();
    ASSERT_TRUE(server_.waitForRequests("403", 3 + i));
    ASSERT_TRUE(until([&] { return feed.m_dataArray().empty() && !page.emtyView()->isHidden(); }));
    driver_.wait(1);
  }
  EXPECT_EQ(page.frame().height(), plain + 100);
}

TEST_F(JudgementFeedTest, ARowIsItsMeasuredHeightAndEightMoreAndTwentyMoreWithATopic) {
  Json plain = judgement("1");
  Json topic = judgement("2");
  // Rows already marked as analysed bring their height along, so the expected sums rest on 200 and
  // not on how text is measured.
  for (Json* row : {&plain, &topic}) {
    (*row)["Analyzed"] = true;
    (*row)["cellHieght"] = 200;
  }
  // An empty object is enough to count as a topic: 200 + 8 + 20 = 228.
  topic["dynamicMsgTopic"] = Json::object();
  auto& feed = openWith(Json::array({plain, topic}));
  auto& table = *feed.m_myTableView();
  EXPECT_EQ(feed.heightForRow(table, ui::IndexPath{0, 0}), 208);
  EXPECT_EQ(feed.heightForRow(table, ui::IndexPath{0, 1}), 228);
  // The height is kept under the judgement's id "2", not under its row index 1.
  EXPECT_EQ(feed.cellhightarray()["2"], 228);
}

TEST_F(JudgementFeedTest, ACellShowsFollowButtonsTheCommentMenuAndNoDeletion) {
  openWith(judgements(1, 1));
  auto cell = cellOf(0);
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->tag(), 100);
  // The deletion button is still part of the cell, so the check is that it is hidden, not that it
  // is absent.
  EXPECT_TRUE(cell->delBtn->isHidden());
  EXPECT_EQ(cell->openBtn->frame().size.width, 33);
  EXPECT_EQ(cell->openBtn->frame().size.height, 33);
}

TEST_F(JudgementFeedTest, TheFirstPageFileIsReplacedWholeWithTheAnalysedRows) {
  openWith(judgements(1, 3));
  // The file is polled because it may not be there or readable yet; the null check covers that
  // time.
  ASSERT_TRUE(until([] {
    auto rows = base::plist::readFile(cacheFile());
    return rows && rows->size() == 3;
  }));
  EXPECT_EQ((*base::plist::readFile(cacheFile()))[0]["Analyzed"], true);
  auto& feed = *screen_->pigView();
  EXPECT_EQ(feed.getChaceData().size(), 3u);

  // One row after three tells replacing from merging: a merged file would hold four rows and never
  // reach size 1.
  server_.answerOnce("403", Answer::entity(judgements(7, 7)));
  feed.headerRefreshing();
  ASSERT_TRUE(until([] {
    auto rows = base::plist::readFile(cacheFile());
    return rows && rows->size() == 1;
  }));
  EXPECT_EQ((*base::plist::readFile(cacheFile()))[0]["id"], "7");
  // Nothing but the file itself is left in the folder (no half-written copy beside it).
  for (const auto& entry : std::filesystem::directory_iterator(base::Folders::documents())) {
    const std::string name = entry.path().filename().string();
    if (name.find("pig_huancun") != std::string::npos) {
      EXPECT_EQ(entry.path(), cacheFile());
    }
  }
}

TEST_F(JudgementFeedTest, AUserIdUnfitForAFileNameNamesNoFile) {
  auto& defaults = base::UserDefaults::standard();
  // The ids cover a path separator, the parent folder, dots inside an id, an embedded NUL and no
  // id. The length 2 is needed for the NUL case, since a plain literal would end at "7" and be a
  // valid id.
  for (const std::string& id : std::vector<std::string>{"a/b", "..", "1..2", std::string("7\0", 2), ""}) {
    SCOPED_TRACE(id);
    defaults.setString("MyUserId", id);
    EXPECT_EQ(MPigView::cacheFile(), std::nullopt);
  }
  // With a usable id back in place the file has a name again, so the refusals above came from the
  // ids alone.
  defaults.setString("MyUserId", kMe);
  EXPECT_EQ(MPigView::cacheFile(), cacheFile());
}

TEST_F(JudgementFeedTest, ANewFollowStateReachesEveryRowOfThatAuthorOnly) {
  auto& feed = openWith(Json::array({judgement("1", "20002"), judgement("2", "40004"), judgement("3", "20002")}));
  auto shiptypes = [&] {
    std::vector<std::string> out;
    for (const auto& row : feed.m_dataArray()) out.push_back(GameCommon::fieldText((*row)["user"], "shiptype"));
    return out;
  };
  auto& center = base::NotificationCenter::defaultCenter();
  // An empty user id must match no row. The checks follow post without a wait, so the rows have to
  // be changed before post returns.
  center.post("friendState", nullptr, Json{{"userid", ""}, {"shiptype", "1"}});
  EXPECT_EQ(shiptypes(), (std::vector<std::string>{"0", "0", "0"}));
  center.post("friendState", nullptr, Json{{"userid", "20002"}, {"shiptype", "1"}});
  EXPECT_EQ(shiptypes(), (std::vector<std::string>{"1", "0", "1"}));
}

TEST_F(JudgementFeedTest, ALikeSendsTheJudgementRaisesTheWeightAndFliesOneKilo) {
  server_.answer("406", Answer::entity(""));
  auto& feed = openWith(judgements(1, 2), "30");
  EXPECT_EQ(weightShown(), "30");
  feed.zanWithCircle(*cellOf(1));
  ASSERT_TRUE(server_.waitForRequests("406", 1));
  EXPECT_EQ(sent("406").front(), (Json{{"judgeId", "2"}, {"userId", kMe}}));
  // The row and the weight change on the tap: 30 becomes 31, and the judgement's like count
  // becomes 1.
  EXPECT_EQ(weightShown(), "31");
  EXPECT_EQ(GameCommon::fieldText(*feed.m_dataArray()[1], "zanNum"), "1");

  // Up the middle of the screen, growing and fading, for 1.5 s; then it is gone.
  const ui::Size screen = ui::Screen::main().size();
  auto flying = feed.flyAnimatation();
  ASSERT_NE(flying, nullptr);
  EXPECT_EQ(flying->superview(), window_.get());
  // Frame and alpha already read as the end of the flight while it is still running, hence alpha 0
  // on a view that is in the window.
  EXPECT_EQ(flying->frame(), ui::Rect::make(screen.width / 2 - 75, screen.height / 2 - 150, 100, 100));
  EXPECT_EQ(flying->alpha(), 0);
  // 1.4 s is just short of the 1.5 s flight and the 0.2 s below takes it to 1.6 s, so both sides
  // of the end are checked.
  test::clock().advance(1.4);
  base::drainAllLoops();
  EXPECT_EQ(flying->superview(), window_.get());
  test::clock().advance(0.2);
  base::drainAllLoops();
  EXPECT_EQ(flying->superview(), nullptr);
  EXPECT_EQ(feed.flyAnimatation(), nullptr);

  // Taking it back sends the same request and gives the kilo back.
  feed.zanWithCircle(*cellOf(1));
  ASSERT_TRUE(server_.waitForRequests("406", 2));
  EXPECT_EQ(weightShown(), "30");
  EXPECT_EQ(feed.flyAnimatation(), nullptr);
}

// The like is shown before the server has agreed: 31 at once, then 30 again when the answer comes
// with status "1". The row's isZan must go back too, or the next tap would count as taking a like
// back.
TEST_F(JudgementFeedTest, ALikeTheServerRefusesGivesTheWeightBack) {
  server_.answer("406", Answer::entity("不行", "1"));
  auto& feed = openWith(judgements(1, 1), "30");
  feed.zanWithCircle(*cellOf(0));
  EXPECT_EQ(weightShown(), "31");
  ASSERT_TRUE(until([&] { return weightShown() == "30"; }));
  EXPECT_EQ(GameCommon::fieldText(*feed.m_dataArray()[0], "isZan"), "0");
}

TEST_F(JudgementFeedTest, ACommentSendsTheJudgementAndTheAnswerGivesTheEchoItsId) {
  server_.answer("408", Answer::entity(Json{{"id", "c77"}}));
  auto& feed = openWith(judgements(1, 1));
  auto cell = cellOf(0);
  // The row's menu button starts a comment on the judgement.
  feed.openMenuCell(*cell);
  // The blanks around the text are cut off before sending, so the request below holds the one
  // character.
  feed.textView->setText("  稳  ");
  feed.updateComment();
  ASSERT_TRUE(server_.waitForRequests("408", 1));
  EXPECT_EQ(sent("408").front(), (Json{{"judgeId", "1"}, {"content", "稳"}, {"userid", kMe}}));
  Json& row = *feed.m_dataArray()[0];
  // The new comment stands first in the list before the server has named it; the answer then fills
  // in the id c77.
  ASSERT_TRUE(until([&] { return GameCommon::fieldText(row["commentList"][0], "id") == "c77"; }));
  // The row came with one comment, c1, and the new one makes two.
  EXPECT_EQ(GameCommon::fieldText(row, "commentNum"), "2");

  // An answer to a comment names the comment, not its author.
  feed.editCommentOfYouWithCircle(*cellOf(0), 1);
  feed.textView->setText("回你");
  feed.updateComment();
  ASSERT_TRUE(server_.waitForRequests("408", 2));
  EXPECT_EQ(sent("408").back(),
            (Json{{"judgeId", "1"}, {"destCommentId", "c1"}, {"content", "回你"}, {"userid", kMe}}));

  // A blank comment sends nothing and says nothing.
  feed.openMenuCell(*cellOf(0));
  feed.textView->setText(" \n ");
  feed.updateComment();
  driver_.wait(1);
  EXPECT_EQ(server_.requests("408").size(), 2u);
}

TEST_F(JudgementFeedTest, AKeyboardWithoutKeysOnTheScreenLeavesTheCommentBarOnTheBottomEdge) {
  // The keyboard setting is shared by the whole program, so a destructor puts it back even when an
  // ASSERT leaves the test early.
  struct HardwareKeyboard {
    HardwareKeyboard() { ui::Keyboard::shared().setUsesHardwareKeyboard(true); }
    ~HardwareKeyboard() { ui::Keyboard::shared().setUsesHardwareKeyboard(false); }
  } typing;
  auto& feed = openWith(judgements(1, 1));
  feed.openMenuCell(*cellOf(0));
  driver_.wait(0.5);
  ASSERT_TRUE(feed.keyViewIsShow);
  // Both rectangles are converted to the same target, since the edges of views in different
  // parents can't be compared directly.
  const ui::Rect bar = feed.inPutView->convertRectToView(feed.inPutView->bounds(), nullptr);
  const ui::Rect list = feed.convertRectToView(feed.bounds(), nullptr);
  // Where the bar stands with no keyboard: on the list's bottom edge, its last 2 points past it.
  EXPECT_DOUBLE_EQ(bar.maxY(), list.maxY() + 2);
}

TEST_F(JudgementFeedTest, OfflineLikesAndCommentsAreQueuedAsJudgementRecords) {
  auto& feed = openWith(judgements(1, 1), "30");
  // The network goes only after the page has loaded, as the rows must be there to be liked and
  // commented on.
  offline();
  feed.zanWithCircle(*cellOf(0));
  EXPECT_EQ(weightShown(), "31");
  feed.openMenuCell(*cellOf(0));
  feed.textView->setText("later");
  feed.updateComment();
  // Both records are polled for before their fields are read, because front() needs a record to be
  // there.
  ASSERT_TRUE(until([] {
    return DataStoreManager::queryallOfflineZan().size() == 1 && DataStoreManager::queryallcomments().size() == 1;
  }));
  const auto like = DataStoreManager::queryallOfflineZan().front();
  EXPECT_EQ(like->text("msgId"), "1");
  EXPECT_EQ(like->text("type"), "pigZan");
  EXPECT_FALSE(like->text("uuid").empty());
  const auto comment = DataStoreManager::queryallcomments().front();
  EXPECT_EQ(comment->text("msgId"), "1");
  EXPECT_EQ(comment->text("type"), "pigComment");
  EXPECT_EQ(comment->text("comments"), "later");
  // Being queued replaces sending: neither request may have reached the server.
  EXPECT_TRUE(server_.requests("406").empty());
  EXPECT_TRUE(server_.requests("408").empty());
}

TEST_F(JudgementFeedTest, AFailedPageKeepsTheRowsAndSaysWhy) {
  auto& feed = openWith(judgements(1, 2));
  struct Case {
    Answer answer;
    std::string toast;
  };
  // A refusal shows the server's own words, while an HTTP failure shows the fixed network message.
  const Case cases[] = {{Answer::entity("服务器忙", "1"), "服务器忙"},
                        {Answer::httpError(500), "猪皮太厚遮挡了网络信号请检查网络"}};
  // Counts the request made on opening, so the cases wait for the second and the third.
  size_t asked = 1;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.toast);
    server_.answerOnce("403", c.answer);
    feed.headerRefreshing();
    ASSERT_TRUE(server_.waitForRequests("403", ++asked));
    ASSERT_TRUE(until([&] {
      // Time on the test clock has to be moved by hand, so each poll advances it for any timed
      // step before the toast.
      test::clock().advance(0.1);
      return feed.showLabel() && feed.showLabel()->text() == c.toast;
    }));
    EXPECT_EQ(ids(), (std::vector<std::string>{"1", "2"}));
    test::clock().advance(2);
    base::drainAllLoops();
  }
}

TEST_F(JudgementFeedTest, PullingBeforeTheProfileArrivedSendsNothing) {
  // Page requests carry the profile's ptmId, so while this gate holds the profile back there is
  // nothing to ask with, and both pulls must stay silent.
  auto profileGate = std::make_shared<test::AnswerGate>();
  server_.answer("402", Answer::entity(profile("p1")).heldBy(profileGate));
  screen_ = std::make_shared<OthersPigInfoViewController>();
  push(screen_);
  auto& feed = *screen_->pigView();
  feed.headerRefreshing();
  feed.footerRefreshing();
  driver_.wait(1);
  EXPECT_TRUE(server_.requests("403").empty());
  // The held answer is let go so that the request does not stay open into the teardown.
  profileGate->open();
}

TEST_F(JudgementFeedTest, TheCommentsPageOfARowOpensAsAJudgementPageOnTheScreen) {
  auto& feed = openWith(judgements(1, 1));
  feed.enterCommentPageWithCell(*cellOf(0));
  // The pushed page is looked up at the end of the stack, so the transition has to be over first.
  driver_.finishTransitions();
  auto page = std::dynamic_pointer_cast<ReplyViewController>(navigation_->viewControllers().back());
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(page->isPigPage());
  // The page takes the judgement's id as its message id.
  EXPECT_EQ(page->messageid(), "1");
}

}  // namespace judgement_feed_test
