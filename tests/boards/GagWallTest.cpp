// The gag wall: its screen, list pages and measures, the post cell, likes, comments, the copy
// menu, the input's backspace and the pages a post opens.

#include "BoardsFixture.h"
#include "app/GameCommon.h"
#include "boards/gagwall/GagWallCell.h"
#include "boards/gagwall/GagWallCellHeadView.h"
#include "boards/gagwall/ZVGagWallController.h"
#include "boards/gagwall/ZVGagwallView.h"
#include "characters/AgainstRecordController.h"
#include "characters/H5CharacterDetailsViewController.h"
#include "characters/ViewController.h"
#include "judging/matches/RecordController.h"
#include "app/MImageCache.h"
#include "store/CacheDraftManager.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Keyboard.h"
#include "ui/Label.h"
#include "ui/MenuController.h"
#include "ui/Pasteboard.h"
#include "ui/Screen.h"
#include "ui/TextLayout.h"
#include "channels/views/ChannelContentBottomView.h"
#include "feed/views/CommentCell.h"
#include "feed/views/UserZanView.h"

namespace boards_fixture::gag_wall_test {

namespace {

// Builds a post in the shape of a server answer. Counts and flags are strings, which is why the
// tests compare with "4" and not 4. By default it has no picture, three likes, is not liked by the
// reader and holds one comment, c1 by Bob.
Json post(const std::string& id, const std::string& from, const std::string& isZan = "0",
          const std::string& zanNum = "3") {
  return Json{{"id", id},
              {"msg", "坑队友" + id},
              {"img", ""},
              {"createDate", "1781488000000"},
              {"anonymous", "0"},
              {"fromUser", {{"userid", from}, {"nickname", "A" + from}, {"userImg", ""}, {"gender", "0"}}},
              {"toUser", {{"userid", "30003"}, {"userId", "30003"}, {"nickname", "B"}, {"realm", "艾欧尼亚"}}},
              {"user", {{"userid", from}}},
              {"gameid", "2"},
              {"gid", ""},
              {"isZan", isZan},
              {"zanNum", zanNum},
              {"zanList", Json::array({{{"userid", "40004"}, {"nickname", "C"}}})},
              {"commentNum", "1"},
              {"commentList", Json::array({{{"id", "c1"},
                                            {"comment", "同意"},
                                            {"commentUser", {{"userid", "50005"}, {"nickname", "Bob"}, {"alias", ""}}}}})}};
}

// Ids run downwards from 100: page(0, 3) holds 100, 99 and 98, and page(3, 2) goes on with 97 and
// 96. Neighbouring pages therefore never share an id, and the last post of a page has its lowest.
Json page(int first, int count) {
  Json list = Json::array();
  for (int i = first; i < first + count; ++i) list.push_back(post(std::to_string(100 - i), "20002"));
  return list;
}

class GagWallTest : public BoardsTest {
 protected:
  // The defaults and the draft cache are shared by the whole process. A "notImage" or
  // administrator mark left behind would change the measures or the menu of the next test, so they
  // are removed here, before the base class closes the store.
  void TearDown() override {
    wall_.reset();
    screen_.reset();
    base::UserDefaults::standard().removeObjectForKey(ZVGagWallController::kSerialNumKey);
    base::UserDefaults::standard().removeObjectForKey("notImage");
    base::UserDefaults::standard().removeObjectForKey(std::string("meIsAnim_") + kMe);
    CacheDraftManager::singleton().clearForUserChange();
    BoardsTest::TearDown();
  }

  // The wall screen of the board, with its first page answered.
  void open(const Json& first, bool fromBoard = true) {
    // With a judging number already kept, the screen does not ask "400", so the tests that are not
    // about it see no such request.
    base::UserDefaults::standard().setString(ZVGagWallController::kSerialNumKey, "1");
    // The answer must be queued before the push, because the screen asks for its first page as it
    // opens. It serves one request; a later "412" without an answer of its own meets the refusing
    // fallback.
    server_.answerOnce("412", Answer::entity(first));
    screen_ = std::make_shared<ZVGagWallController>();
    if (fromBoard) {
      // This channel and type are what make the screen send "795" and "789"; opened without them
      // it sends neither.
      screen_->channelId = "-3";
      screen_->type = 6;
    }
    push(screen_);
    wall_ = screen_->mGagwallView();
    settleList();
  }
  void settleList() {
    // Loading must end first, then the drain runs what the answer queued, and the layout makes the
    // rows that cell() looks up.
    ASSERT_TRUE(until([&] { return !wall_->isLoading(); }));
    base::drainAllLoops();
    window_->layoutIfNeeded();
  }
  GagWallCell& cell(int64_t row) {
    auto found = std::dynamic_pointer_cast<GagWallCell>(wall_->m_myTableView()->cellForRow(ui::IndexPath::forRow(row, 0)));
    EXPECT_NE(found, nullptr);
    return *found;
  }
  // Refers into the wall's own array, so a reload or a deletion can leave an older reference
  // dangling. Call it again after each change, or copy the row.
  const Json& at(size_t index) { return wall_->m_dataArray()[index]; }

  std::shared_ptr<ZVGagWallController> screen_;
  std::shared_ptr<ZVGagwallView> wall_;
};

TEST_F(GagWallTest, TheScreenReportsItsChannelAsksTheJudgingNumberOnceAndRoasts) {
  struct Case {
    const char* name;
    bool fromBoard;
    size_t reports;
  };
  for (const Case& c : {Case{"from the board", true, 1}, Case{"from a chat card", false, 0}}) {
    SCOPED_TRACE(c.name);
    // The server keeps its requests over all rounds of the loop, so each round counts from where
    // it began.
    const size_t before795 = server_.requests("795").size();
    const size_t before789 = server_.requests("789").size();
    open(page(0, 1), c.fromBoard);
    ASSERT_TRUE(until([&] {
      return server_.requests("795").size() - before795 == c.reports &&
             server_.requests("789").size() - before789 == c.reports;
    }));
    // For the chat card the expected count is zero and the wait above holds at once; the drain and
    // the second check are what would show an unwanted request.
    base::drainAllLoops();
    EXPECT_EQ(server_.requests("795").size() - before795, c.reports);
    EXPECT_EQ(server_.requests("789").size() - before789, c.reports);
    if (c.reports) {
      EXPECT_EQ(sent("795").back()["channelId"], "-3");
      EXPECT_TRUE(sent("795").back().contains("gameid"));
      EXPECT_EQ(sent("789").back(), (Json{{"channelId", "-3"}}));
    }
    navigation_->popToRootViewController(false);
    driver_.finishTransitions();
  }

  // The judging number: asked while none is kept; a value without "num" keeps "" and ends the asking.
  struct Number {
    Json answer;
    // No value means that the key must stay absent, which differs from a stored empty text. The
    // number 123 is kept as the text "123", an object without "num" as "", and an array stores
    // nothing.
    std::optional<std::string> stored;
  };
  for (const Number& n : {Number{{{"num", 123}}, "123"}, Number{{{"other", "1"}}, ""}, Number{Json::array(), std::nullopt}}) {
    base::UserDefaults::standard().removeObjectForKey(ZVGagWallController::kSerialNumKey);
    server_.answerOnce("400", Answer::entity(n.answer));
    const size_t asked = server_.requests("400").size();
    auto screen = std::make_shared<ZVGagWallController>();
    push(screen);
    ASSERT_TRUE(until([&] { return server_.requests("400").size() == asked + 1; }));
    // When nothing is to be stored this holds from the start, so the drain and the comparison
    // below carry that case.
    ASSERT_TRUE(until([&] {
      return base::UserDefaults::standard().hasKey(ZVGagWallController::kSerialNumKey) == n.stored.has_value();
    }));
    base::drainAllLoops();
    EXPECT_EQ(base::UserDefaults::standard().stringForKey(ZVGagWallController::kSerialNumKey), n.stored);
    navigation_->popToRootViewController(false);
    driver_.finishTransitions();
  }
  auto again = std::make_shared<ZVGagWallController>();
  const size_t asked = server_.requests("400").size();
  // What counts is that the key exists: even an empty text stops the screen from asking "400"
  // again.
  base::UserDefaults::standard().setString(ZVGagWallController::kSerialNumKey, "");
  push(again);
  base::drainAllLoops();
  EXPECT_EQ(server_.requests("400").size(), asked);

  // "吐槽" opens the match list.
  ASSERT_NE(again->bottomView(), nullptr);
  // Calls the bar's delegate method directly, as a tap on its button would reach it, so the test
  // does not depend on where the button lies.
  again->channelDetailCreateContent(*again->bottomView());
  driver_.finishTransitions();
  auto* matches = dynamic_cast<RecordController*>(top());
  ASSERT_NE(matches, nullptr);
  EXPECT_EQ(matches->pigId(), "");
}

TEST_F(GagWallTest, PagesAreAskedByTheLastIdAndMergeAsAsked) {
  open(page(0, 3));
  // The first page is asked without any judgeId; the whole object is compared, so an extra
  // parameter would fail here too.
  EXPECT_EQ(sent("412").front(), (Json{{"maxSize", "20"}, {"userid", kMe}}));
  ASSERT_EQ(wall_->m_dataArray().size(), 3u);

  server_.answerOnce("412", Answer::entity(page(3, 2)));
  wall_->footerRefreshing();
  settleList();
  // The first page held 100, 99 and 98, so the next is asked from "98". Its two posts are
  // appended, giving five.
  EXPECT_EQ(sent("412").back(), (Json{{"maxSize", "20"}, {"judgeId", "98"}, {"userid", kMe}}));
  EXPECT_EQ(wall_->m_dataArray().size(), 5u);

  // A later page merges as a later page even when a pull asked for the first page meanwhile.
  server_.answerOnce("412", Answer::entity(Json::array()));
  // The later page is still on its way when the judgeId is emptied and a pull is tried. Had the
  // merge looked at the judgeId on arrival, the empty answer would have passed for a first page
  // and cleared all five posts.
  wall_->footerRefreshing();
  wall_->setJudgeId("");
  wall_->headerRefreshing();
  settleList();
  EXPECT_EQ(wall_->m_dataArray().size(), 5u);
  // The opening and two footer requests make three: the pull during loading sent nothing of its
  // own.
  EXPECT_EQ(sent("412").size(), 3u);

  server_.answerOnce("412", Answer::entity(Json::array()));
  // A reload replaces the list where a later page adds to it, so the same empty answer that
  // changed nothing above now empties the wall.
  wall_->reloadGagWall();
  settleList();
  EXPECT_TRUE(wall_->m_dataArray().empty());
}

TEST_F(GagWallTest, APostIsMeasuredOnceIntoItsCachedHeights) {
  const double W = ui::Screen::main().size().width;
  // The picture grid is W - 20 wide with gaps of 1 between three columns, which leaves (W - 22) /
  // 3 for each; at W = 320 that is about 99.33. The cast to float follows the precision of the
  // measured heights.
  const double side = static_cast<float>((W - 22) / 3);
  struct Case {
    int pictures;
    int rows;
  };
  // The view is made without a screen or a request, since measuring works on the row passed in.
  // Keeping it in wall_ leaves its release to TearDown.
  ZVGagwallView& wall = *(wall_ = ZVGagwallView::initWithFrame(ui::Rect::make(0, 64, W, 500)));
  for (const Case& c : {Case{1, 1}, Case{2, 1}, Case{3, 1}, Case{4, 2}, Case{7, 3}, Case{10, 4}}) {
    SCOPED_TRACE(c.pictures);
    std::string img;
    // The list ends in a comma, as in "k0,k1,"; the empty piece after it must not count as a
    // picture.
    for (int i = 0; i < c.pictures; ++i) img += "k" + std::to_string(i) + ",";
    Json row{{"img", img}};
    wall.analyImagesHeight(row, true);
    EXPECT_EQ(row["imgArray"].size(), static_cast<size_t>(c.pictures));
    // Four pictures take two rows, 1 + 2 * 99.33 or about 199.67 points at W = 320. Ten take four
    // rows, with three gaps between them.
    EXPECT_NEAR(row["imgHieght"].get<double>(), (c.rows - 1) + c.rows * side, 0.01);
    // One or two pictures take only their own width, about 99.33 or 199.67 points at W = 320; from
    // three on the grid has its full 300.
    EXPECT_NEAR(row["imgWidth"].get<double>(), c.pictures >= 3 ? W - 20 : (c.pictures - 1) + c.pictures * side, 0.01);
  }
  base::UserDefaults::standard().setBool("notImage", true);
  Json textOnly{{"img", "k1,k2"}};
  // Without pictures the place is that of a small sign, 20.5 by 16, however many keys the post
  // has, and the keys are not even split into imgArray.
  EXPECT_DOUBLE_EQ(wall.analyImagesHeight(textOnly, true), 16);
  EXPECT_EQ(textOnly["imgWidth"], 20.5);
  EXPECT_FALSE(textOnly.contains("imgArray"));
  base::UserDefaults::standard().removeObjectForKey("notImage");

  // The content height and the see-all row at eight comments.
  for (const char* count : {"7", "8"}) {
    SCOPED_TRACE(count);
    Json row = post("1", "20002");
    row["commentNum"] = count;
    wall.contentAnalyzer(row, false);
    // The stored title height is 2 more than the h used in the sum below, so it is taken off
    // before the two are compared.
    const double h = row["titleLabelHieght"].get<double>() - 2;
    const double C = row["commentListHieght"].get<double>();
    // The zero is the picture height of a post without pictures; its 5 points of spacing stay. The
    // sum is cut to float as one value, because the cached heights are floats.
    const float s = static_cast<float>((h + 5) + (0 + 5) + 41.5 + C);
    // Eight comments is the first count that brings the see-all row, 20 points high. The count
    // comes from commentNum, not from the list, which holds one comment in both rounds.
    EXPECT_NEAR(row["cellHieght"].get<double>(), std::string(count) == "8" ? s + 20 : s, 0.01);
    // The list of comments is the sum of its rows plus 7, here one row.
    EXPECT_NEAR(C, row["commentList"][0]["commentCellHieght"].get<double>() + 7, 0.01);
  }
  // A reply is measured with the replied-to name, a remark name first.
  Json reply{{"comment", "好"},
             {"commentUser", {{"nickname", "Bob"}, {"alias", "老王"}}},
             {"destUser", {{"nickname", "Ann"}}}};
  wall.analyCommentCellHeight(reply);
  // Bob has the remark name 老王, which wins over his nickname, while Ann has none and keeps hers.
  // The finished line is stored in the row together with its height.
  EXPECT_EQ(reply["commentStr"], "老王 回复 Ann: 好");
  Json noComments = post("2", "20002");
  noComments["commentList"] = Json::array();
  wall.contentAnalyzer(noComments, false);
  // The extra 7 points belong to a list that has rows; an empty one takes no height at all.
  EXPECT_EQ(noComments["commentListHieght"], 0);
}

TEST_F(GagWallTest, TheCellPlacesItsPartsFromTheCachedHeights) {
  Json first = page(0, 2);
  // The first post gets the see-all row by its count of eight, while the second keeps a count of
  // one and shows none.
  first[0]["commentNum"] = "8";
  first[1]["anonymous"] = "1";
  // A target with a name but no id is no user of the system, which leads to the "nofond.png"
  // checked below.
  first[1]["toUser"] = Json{{"nickname", "路人"}};
  open(first);
  // The table row is 45 points higher than the cached content, so a change of either number must
  // keep the two in step.
  EXPECT_NEAR(wall_->heightForRow(*wall_->m_myTableView(), ui::IndexPath::forRow(0, 0)),
              at(0)["cellHieght"].get<double>() + 45, 0.01);
  GagWallCell& one = cell(0);
  const double t = static_cast<float>(at(0)["titleLabelHieght"].get<double>());
  // The place below the title is cut to a whole number before the 2 is added: a title of 22.3
  // gives 77.3, then 77, and the label starts at 79.
  EXPECT_DOUBLE_EQ(one.timeLabel->frame().y(), static_cast<int64_t>(t + 55) + 2);
  EXPECT_FALSE(one.commentMoreBtn->isHidden());
  EXPECT_EQ(one.commentMoreBtn->titleForState(ui::ControlState::Normal), "查看全部8条评论");
  // A named author is written in blue, an anonymous one, as in the second row, in grey.
  EXPECT_EQ(one.gagWallCellHeadView->fromNameLabel->textColor(), ui::Color::rgb255(69, 92, 168));
  EXPECT_TRUE(one.delBtn->isHidden());
  // The comment line was measured off the main thread exactly as its row's label measures it.
  auto line = std::dynamic_pointer_cast<CommentCell>(one.commentTabelView->cellForRow(ui::IndexPath::forRow(0, 0)));
  ASSERT_NE(line, nullptr);
  const double W = ui::Screen::main().size().width;
  // The label is measured again at the width W - 30, and 5 + 1 points of spacing are added. If the
  // cached height came from another font or width, the comment would be cut off or leave a gap.
  EXPECT_DOUBLE_EQ(line->commentContLabel->sizeThatFits({W - 30, 0}).height + 5 + 1,
                   at(0)["commentList"][0]["commentCellHieght"].get<double>());
  // The likers strip exists on the wall but stays hidden; its icon follows the like.
  ASSERT_NE(one.userZanView, nullptr);
  EXPECT_EQ(one.userZanView->superview(), one.bgView.get());
  EXPECT_TRUE(one.userZanView->isHidden());
  EXPECT_EQ(one.userZanView->zanImageView->image(), MImageCache::sharedImageCache().imageFromKey("imisNoZan"));
  GagWallCell& two = cell(1);
  EXPECT_TRUE(two.commentMoreBtn->isHidden());
  EXPECT_EQ(two.gagWallCellHeadView->fromNameLabel->textColor(), ui::Color::rgb255(153, 153, 153));
  EXPECT_EQ(two.gagWallCellHeadView->toHeadImage->image(), ui::Image::named("nofond.png"));

  // Text-only posts: the sign at x 60, the time row 21 lower.
  base::UserDefaults::standard().setBool("notImage", true);
  // Works on a copy, so the wall's own row keeps its heights while the cell is filled with the
  // changed one.
  Json pictured = at(0);
  pictured["img"] = "k1,k2";
  // The copy comes from a row that was already measured; its mark is cleared so that
  // contentAnalyzer measures it again with the pictures.
  pictured["Analyzed"] = false;
  wall_->contentAnalyzer(pictured, true);
  one.setMessageInfoDict(pictured);
  EXPECT_FALSE(one.notImageView->isHidden());
  EXPECT_EQ(one.notImageView->frame(), ui::Rect::make(60, static_cast<int64_t>(t + 55), 20.5, 16));
  // The sign is 16 high and 5 points of spacing follow, hence 21: with a title of 22.3 the time
  // label moves from 79 to 100.
  EXPECT_DOUBLE_EQ(one.timeLabel->frame().y(), static_cast<int64_t>(t + 55) + 21 + 2);
}

TEST_F(GagWallTest, ALikeFliesAndCountsAndAnUnlikeStopsAtNone) {
  Json first = page(0, 3);
  // The three rows are set up for three outcomes: the first can be liked, the second is the
  // reader's own, and the third is liked although its count is already zero.
  first[1]["fromUser"]["userid"] = kMe;
  first[2]["isZan"] = "1";
  first[2]["zanNum"] = "0";
  open(first);
  server_.answer("406", Answer::entity(Json::object()));

  // A like of one's own post ends in the alert and leaves the count at 3.
  wall_->zanWithCircle(cell(1));
  EXPECT_EQ(alertMessage(), "您不能对自己进行赞");
  EXPECT_EQ(at(1)["zanNum"], "3");

  wall_->zanWithCircle(cell(0));
  // The count, the mark and the list of likers change at once; the request is only waited for
  // further down. The reader goes to the front of the likers.
  EXPECT_EQ(at(0)["zanNum"], "4");
  EXPECT_EQ(at(0)["isZan"], "1");
  EXPECT_EQ(at(0)["zanList"][0]["userid"], kMe);
  ASSERT_NE(wall_->flyAnimatation(), nullptr);
  // From the like button's place in the window to 120 above it, fading.
  const ui::Rect button = cell(0).zanMenuView->convertRectToView(cell(0).zanMenuView->zanImage->frame(), nullptr);
  // The flying picture already has its final frame and alpha right after the tap, because an
  // animated view holds its end values from the start while the movement is still shown.
  EXPECT_EQ(wall_->flyAnimatation()->frame(), ui::Rect::make(button.x(), button.y() - 120, 25, 25));
  EXPECT_EQ(wall_->flyAnimatation()->alpha(), 0);
  EXPECT_EQ(wall_->flyAnimatation()->superview(), wall_.get());
  driver_.wait(ZVGagwallView::kFlyDuration + 0.1);
  // The picture leaves the wall when the flight ends, though the wall still keeps the object, so
  // the pointer can be read here.
  EXPECT_EQ(wall_->flyAnimatation()->superview(), nullptr);
  ASSERT_TRUE(until([&] { return server_.requests("406").size() == 1; }));
  EXPECT_EQ(sent("406").back(), (Json{{"judgeId", "100"}, {"userId", kMe}}));

  // An unlike from none stays none.
  wall_->zanWithCircle(cell(2));
  // The count is held at zero, so it never turns into "-1", while the mark still changes to not
  // liked.
  EXPECT_EQ(at(2)["zanNum"], "0");
  EXPECT_EQ(at(2)["isZan"], "0");

  // Offline: kept for the offline sender.
  app_.reach->setStatusForTesting(io::NetworkStatus::NotReachable);
  // The first post was liked above, so this tap takes the like back. Without a network it becomes
  // a stored row instead of another request.
  wall_->zanWithCircle(cell(0));
  ASSERT_TRUE(until([] { return DataStoreManager::queryallOfflineZan().size() == 1; }));
  const auto row = DataStoreManager::queryallOfflineZan().front();
  // The row names the post by its id and its kind by type, so the sender can tell it from other
  // stored likes.
  EXPECT_EQ(row->text("msgId"), "100");
  EXPECT_EQ(row->text("type"), "pigZan");
  EXPECT_EQ(row->text("uuid").size(), 32u);
}

// Until a head picture arrives (or when a user has none) the header shows the placeholder of the
// user's gender as the rest of the program reads it: "0" or none a man's, any other a woman's; a
// target who is no user of the system shows "nofond.png".
TEST_F(GagWallTest, TheHeaderShowsThePlaceholderOfEachGender) {
  // The header needs no wall or cell, so each gender is set on the same view; a picture left from
  // the round before would fail the next.
  GagWallCellHeadView header(ui::Rect::make(0, 0, 320, 40));
  for (const char* gender : {"0", "", "1", "2"}) {
    header.setFromuserInfo(Json{{"userid", "10002"}, {"nickname", "夜雨"}, {"userImg", ""}, {"gender", gender}});
    EXPECT_EQ(header.fromHeadImage->image(), GameCommon::headPlaceholderImage(gender)) << "gender " << gender;
    header.setTouserInfo(
        Json{{"userid", "10003"}, {"userId", "10003"}, {"nickname", "北辰"}, {"userImg", ""}, {"gender", gender}});
    EXPECT_EQ(header.toHeadImage->image(), GameCommon::headPlaceholderImage(gender)) << "gender " << gender;
  }
  // The gender is given here, yet with both id fields empty it does not matter: being no user is
  // decided before the gender.
  header.setTouserInfo(Json{{"userid", ""}, {"userId", ""}, {"nickname", "野区刺客"}, {"userImg", ""}, {"gender", "1"}});
  EXPECT_EQ(header.toHeadImage->image(), ui::Image::named("nofond.png"));
}

TEST(GagWallIdsTest, IdsCompareAsIntegersOnlyWhenBothAreDecimal) {
  struct Case {
    const char* a;
    const char* b;
    bool same;
  };
  // "012" equals "12" as a number. An empty id matches nothing, not even another empty one, so two
  // posts without ids are not taken for the same. "abc" is not read as 0, and ids that are not
  // decimal, such as "x1", still match as equal text.
  for (const Case& c : {Case{"12", "012", true}, Case{"12", "13", false}, Case{"", "12", false}, Case{"", "", false},
                        Case{"abc", "0", false}, Case{"x1", "x1", true}}) {
    EXPECT_EQ(ZVGagwallView::sameId(c.a, c.b), c.same) << c.a << " / " << c.b;
  }
}

TEST_F(GagWallTest, CommentsAndRepliesShowAtOnceAndTakeTheServersId) {
  open(page(0, 2));
  server_.answerOnce("408", Answer::entity(Json{{"id", "c77"}}));
  wall_->pinglunWithCircle(cell(0));
  // Text of blanks and line breaks is empty after trimming, so nothing is sent and no row is
  // added. The next text loses its outer blanks and its line break in the same way.
  wall_->textView()->setText("  \n ");
  wall_->updateComment();
  EXPECT_EQ(server_.requests("408").size(), 0u);
  wall_->textView()->setText("  说得对\n");
  wall_->updateComment();
  EXPECT_EQ(at(0)["commentNum"], "2");
  // The new comment stands at the front of the list before the server has answered, which is why
  // index 0 is read here and below.
  EXPECT_EQ(at(0)["commentList"][0]["comment"], "说得对");
  // The row is first shown without the server's id. Once "c77" has arrived, a reply or a deletion
  // can name this comment.
  ASSERT_TRUE(until([&] { return GameCommon::fieldText(at(0)["commentList"][0], "id") == "c77"; }));
  // A plain comment has no destCommentId; the reply below differs from it in just that field.
  EXPECT_EQ(sent("408").back(), (Json{{"judgeId", "100"}, {"content", "说得对"}}));

  // A reply names the comment it answers.
  server_.answerOnce("408", Answer::entity(Json{{"id", "c78"}}));
  auto comment = std::make_shared<CommentCell>();
  // The cell passed in is a bare one; the row number 0 picks the comment, so the name Bob and the
  // id c1 come from the post's data.
  wall_->editCommentOfYouWithCircle(cell(1), *comment, 0);
  EXPECT_EQ(wall_->placeholderText(), "回复 Bob：");
  EXPECT_TRUE(wall_->isComeBackComment());
  wall_->textView()->setText("同意");
  wall_->updateComment();
  ASSERT_TRUE(until([&] { return server_.requests("408").size() == 2; }));
  EXPECT_EQ(sent("408").back(), (Json{{"judgeId", "99"}, {"destCommentId", "c1"}, {"content", "同意"}}));
  // The local row carries the replied-to user too, so that it reads as a reply before the list is
  // loaded again.
  EXPECT_TRUE(at(1)["commentList"][0].contains("destUser"));

  // A refused comment leaves again and its text comes back as the draft.
  server_.answerOnce("408", Answer::entity("内容违规", "1"));
  wall_->pinglunWithCircle(cell(0));
  wall_->textView()->setText("违规的话");
  wall_->updateComment();
  // The third comment is counted at once; the refusal then takes both the count and the row back,
  // leaving "说得对" in front.
  EXPECT_EQ(at(0)["commentNum"], "3");
  ASSERT_TRUE(until([&] { return GameCommon::fieldText(at(0), "commentNum") == "2"; }));
  EXPECT_EQ(at(0)["commentList"][0]["comment"], "说得对");
  // Drafts are kept under the post's id and the view's class name, so the text returns at post 100
  // and not at another one.
  EXPECT_EQ(CacheDraftManager::singleton().getDraftCache("100", ZVGagwallView::kClassName), "违规的话");
}

TEST_F(GagWallTest, TheMenuCopiesAndAnAdministratorDeletesThePostPressed) {
  open(page(0, 3));
  EXPECT_EQ(ZVGagwallView::menuTitles(true), (std::vector<std::string>{"复制"}));
  // The administrator mark is stored under a key that ends in the user's id, so it does not pass
  // to another user signed in on the same device.
  base::UserDefaults::standard().setString(std::string("meIsAnim_") + kMe, "1");
  EXPECT_EQ(ZVGagwallView::menuTitles(true), (std::vector<std::string>{"复制", "删除"}));
  // With false the administrator too is offered only the copy, so both the mark and the argument
  // are needed for a deletion.
  EXPECT_EQ(ZVGagwallView::menuTitles(false), (std::vector<std::string>{"复制"}));

  // The long press remembers the post; the copy and the deletion that follow take no argument and
  // act on that one.
  wall_->onLongClickContext(cell(1));
  EXPECT_EQ(wall_->copyString(), "坑队友99");
  wall_->copyAction();
  EXPECT_EQ(ui::Pasteboard::general().string(), "坑队友99");
  ASSERT_NE(wall_->showWindowView(), nullptr);

  // The list changes before the answer: the post pressed leaves, not the one now at its place.
  auto reloaded = std::make_shared<test::AnswerGate>();
  // The gate holds the answer back until the reload below is done, so the list is sure to have
  // changed in between.
  server_.answerOnce("413", Answer::entity(Json::object()).heldBy(reloaded));
  wall_->deleteAction();
  Json fresh = page(0, 3);
  // The new list is 101, 100, 99, 98. The pressed post 99 moved from place 1 to place 2, where
  // removal by the old place would take 100 instead.
  fresh.insert(fresh.begin(), post("101", "20002"));
  server_.answerOnce("412", Answer::entity(fresh));
  wall_->reloadGagWall();
  ASSERT_TRUE(until([&] { return wall_->m_dataArray().size() == 4; }));
  // With the answer released, 99 is found by its id and 101, 100 and 98 remain.
  reloaded->open();
  ASSERT_TRUE(until([&] { return wall_->m_dataArray().size() == 3; }));
  EXPECT_EQ(at(0)["id"], "101");
  EXPECT_EQ(at(1)["id"], "100");
  EXPECT_EQ(at(2)["id"], "98");
  EXPECT_EQ(sent("413").back(), (Json{{"judgeId", "99"}}));
  settleList();

  server_.answerOnce("413", Answer::entity("失败", "1"));
  wall_->onLongClickContext(cell(0));
  wall_->deleteAction();
  ASSERT_TRUE(until([&] { return server_.requests("413").size() == 2; }));
  // The request having arrived does not mean its refusal was handled. After a later round trip and
  // a drain, an unchanged list means that the refusal removed nothing.
  settle();
  EXPECT_EQ(wall_->m_dataArray().size(), 3u);
}

// The comment input bar: on the keyboard, on the emoji keyboard, and back below the edge.
class GagWallInputTest : public GagWallTest {
 protected:
  // The keyboard is shared by the whole process, so its modes are set before the wall opens, and
  // the hardware mode is taken back in TearDown even if a test stopped while it was on.
  void SetUp() override {
    GagWallTest::SetUp();
    ui::Keyboard::shared().setUsesChineseInput(false);
    ui::Keyboard::shared().setUsesHardwareKeyboard(false);
    open(page(0, 8));
  }
  void TearDown() override {
    ui::Keyboard::shared().setUsesHardwareKeyboard(false);
    GagWallTest::TearDown();
  }
  // Lets the bar's and the keyboards' movements end.
  void slide() {
    driver_.wait(0.5);
    window_->layoutIfNeeded();
  }
  // How far the bar's bottom edge stands above the view's bottom edge.
  double barLift() const { return wall_->selfheight() - wall_->inPutView()->frame().maxY(); }
  std::string draft(const std::string& key) const {
    return CacheDraftManager::singleton().getDraftCache(key, ZVGagwallView::kClassName);
  }
};

TEST_F(GagWallInputTest, TheBarRidesOnEitherKeyboardAndStoresTheDraftWhenTheInputCloses) {
  const double W = ui::Screen::main().size().width;
  const double H = wall_->selfheight();
  // Closed at first: the bar lies right at the bottom edge, no emoji keyboard yet.
  EXPECT_EQ(wall_->inPutView()->frame(), ui::Rect::make(0, H, W, 44));
  EXPECT_EQ(wall_->emojiViewIfMade(), nullptr);

  // A comment brings the keyboard, and the bar sits on it, 2 points into it.
  wall_->pinglunWithCircle(cell(0));
  slide();
  ASSERT_TRUE(wall_->textView()->isFirstResponder());
  const double k = ui::Keyboard::kDefaultHeight;
  EXPECT_DOUBLE_EQ(barLift(), k - 2);
  // The height is kept as a whole number, while the bar itself is placed by the exact one.
  EXPECT_EQ(wall_->keyboardHeight(), static_cast<int64_t>(k));
  EXPECT_TRUE(wall_->keyViewIsShow());
  ui::Keyboard::shared().insertText("半句话");

  // The toggle acts on touch down: the emoji keyboard rises 45 above the edge, the bar on it, the
  // list moves by the keyboard's height less 253 and the draft is kept as the keys leave.
  wall_->m_myTableView()->setContentOffset({0, 300});
  ui::Button& toggle = *wall_->senderBnt();
  toggle.sendActionsForControlEvents(ui::ControlEvents::TouchDown);
  slide();
  const auto emoji = wall_->emojiViewIfMade();
  ASSERT_NE(emoji, nullptr);
  EXPECT_EQ(emoji->superview(), wall_.get());
  EXPECT_FALSE(emoji->isHidden());
  // The emoji keyboard is 253 high and stands 45 above the edge, so its top is 298 above it. The
  // bar overlaps it by 2 points, just as it overlaps the keys.
  EXPECT_EQ(emoji->frame(), ui::Rect::make(0, H - 253 - 45, W, 253));
  EXPECT_DOUBLE_EQ(barLift(), 298 - 2);
  EXPECT_EQ(wall_->commentInputType(), 1u);
  EXPECT_TRUE(toggle.isSelected());
  EXPECT_FALSE(wall_->textView()->isFirstResponder());
  // The list gives back what the lower keyboard frees: with keys 260 high, for example, it would
  // move from 300 to 307.
  EXPECT_DOUBLE_EQ(wall_->m_myTableView()->contentOffset().y, 300 + k - 253);
  EXPECT_EQ(draft("100"), "半句话");

  // Its keys add a code with its blank; its backspace takes the code whole, then one character.
  driver_.tap(*emoji->emojiButtons()[0]);
  const std::string withCode = wall_->textView()->text();
  ASSERT_GT(withCode.size(), std::string("半句话").size());
  EXPECT_EQ(withCode.rfind("半句话", 0), 0u);
  EXPECT_EQ(withCode.back(), ' ');
  // The keys of the lower strip are reached by their place: 0 is the backspace here, and 2 is the
  // send button in the next test. A new order of subviews breaks both.
  ui::View& back = *emoji->emojiBGV()->subviews()[0];
  driver_.tap(back);
  EXPECT_EQ(wall_->textView()->text(), "半句话");
  driver_.tap(back);
  // One character is three bytes in UTF-8 here; the backspace must remove them together, or the
  // text would end in a broken character.
  EXPECT_EQ(wall_->textView()->text(), "半句");
  EXPECT_TRUE(wall_->inPutView()->frame().maxY() < H);  // taps on buttons keep the input open

  // Back to the keys: the emoji keyboard slides below the edge and hides, the list moves back.
  toggle.sendActionsForControlEvents(ui::ControlEvents::TouchDown);
  slide();
  EXPECT_TRUE(wall_->textView()->isFirstResponder());
  EXPECT_TRUE(emoji->isHidden());
  EXPECT_DOUBLE_EQ(barLift(), k - 2);
  EXPECT_EQ(wall_->commentInputType(), 0u);
  EXPECT_FALSE(toggle.isSelected());
  // Returning to the keys undoes the earlier move exactly, so switching to and fro does not make
  // the list drift.
  EXPECT_DOUBLE_EQ(wall_->m_myTableView()->contentOffset().y, 300);

  // Closing from the emoji keyboard: a tap on a post's text label stores the draft, slides the
  // emoji keyboard away and puts the bar's top 2 points below the edge.
  toggle.sendActionsForControlEvents(ui::ControlEvents::TouchDown);
  slide();
  wall_->textView()->setText("再想想");
  driver_.tap(*cell(2).timeLabel);
  // The view must stay visible during its slide; hidden at once, it would vanish instead of moving
  // down.
  EXPECT_FALSE(emoji->isHidden());  // hidden once it has slid away
  slide();
  EXPECT_TRUE(emoji->isHidden());
  EXPECT_EQ(emoji->frame().y(), wall_->bounds().height());
  EXPECT_DOUBLE_EQ(wall_->inPutView()->frame().y(), H + 2);
  EXPECT_FALSE(toggle.isSelected());
  EXPECT_EQ(wall_->commentInputType(), 0u);
  EXPECT_EQ(draft("100"), "再想想");

  // Closing from the keys by a drag of the list.
  wall_->pinglunWithCircle(cell(1));
  slide();
  EXPECT_DOUBLE_EQ(barLift(), k - 2);
  wall_->textView()->setText("拖走了");
  // Calls the list's delegate method directly, which is what the start of a drag does.
  wall_->scrollViewWillBeginDragging(*wall_->m_myTableView());
  slide();
  EXPECT_FALSE(wall_->textView()->isFirstResponder());
  EXPECT_DOUBLE_EQ(wall_->inPutView()->frame().y(), H + 2);
  // This comment was begun on the second post, so its text is kept under "99", and the draft of
  // post 100 is not touched.
  EXPECT_EQ(draft("99"), "拖走了");
}

TEST_F(GagWallInputTest, ReturnAndTheEmojiSendButtonSendAndTheBarGrowsUpToSixLines) {
  wall_->pinglunWithCircle(cell(0));
  slide();
  // Taken while the keyboard is up, as the bar must grow upwards: an edge that moved down would
  // slip under the keys.
  const double bottom = wall_->inPutView()->frame().maxY();
  // Each growth raises the bar's top and keeps its bottom edge, until six lines.
  wall_->textView()->setText("一\n二\n三");
  slide();
  const double three = wall_->inPutView()->frame().height();
  EXPECT_GT(three, 44);
  EXPECT_DOUBLE_EQ(wall_->inPutView()->frame().maxY(), bottom);
  wall_->textView()->setText("一\n二\n三\n四\n五\n六");
  slide();
  const double six = wall_->inPutView()->frame().height();
  EXPECT_GT(six, three);
  wall_->textView()->setText("一\n二\n三\n四\n五\n六\n七\n八");
  slide();
  // Eight lines get the height of six; the rest has to be scrolled inside the input.
  EXPECT_DOUBLE_EQ(wall_->inPutView()->frame().height(), six);
  EXPECT_DOUBLE_EQ(wall_->inPutView()->frame().maxY(), bottom);

  // The return key sends, without a line break, and closes the keyboard.
  server_.answer("408", Answer::entity(Json{{"id", "c90"}}));
  wall_->textView()->setText("说得对");
  ui::Keyboard::shared().pressReturn();
  ASSERT_TRUE(until([&] { return server_.requests("408").size() == 1u; }));
  EXPECT_EQ(sent("408").back()["content"], "说得对");
  // The return key ends the input, so the second half has to open it again before it can switch to
  // the emoji keyboard.
  EXPECT_FALSE(wall_->textView()->isFirstResponder());

  // The emoji keyboard's send button sends too; blanks send nothing.
  wall_->pinglunWithCircle(cell(1));
  slide();
  wall_->senderBnt()->sendActionsForControlEvents(ui::ControlEvents::TouchDown);
  slide();
  ui::View& send = *wall_->emojiViewIfMade()->emojiBGV()->subviews()[2];
  wall_->textView()->setText("   ");
  driver_.tap(send);
  // The blanks were tapped first. Had they been sent, they would have been the second request, and
  // the content compared below would not be "顶".
  wall_->textView()->setText("顶");
  driver_.tap(send);
  ASSERT_TRUE(until([&] { return server_.requests("408").size() == 2u; }));
  EXPECT_EQ(sent("408").back(), (Json{{"judgeId", "99"}, {"content", "顶"}}));
  // Lets a request that is still on its way arrive, so the final count also covers a late third
  // one.
  settle();
  EXPECT_EQ(server_.requests("408").size(), 2u);
}

TEST_F(GagWallInputTest, AKeyboardWithoutKeysOnTheScreenPutsTheBarOnTheBarBelowTheList) {
  // The bar stands on the screen's bottom bar, 2 points into it, as it stands on either keyboard.
  const auto onTheBottomBar = [&] {
    // The input bar belongs to the wall and the bottom bar to the screen, so both are brought to
    // window coordinates before they are compared.
    const ui::Rect bar = wall_->inPutView()->convertRectToView(wall_->inPutView()->bounds(), nullptr);
    const ui::Rect below = screen_->bottomView()->convertRectToView(screen_->bottomView()->bounds(), nullptr);
    EXPECT_DOUBLE_EQ(bar.maxY(), below.minY() + 2);
    // Ties the constant to the real layout: if the height of the bars below changes without it,
    // this line and the one above cannot both hold.
    EXPECT_DOUBLE_EQ(barLift(), ZVGagwallView::kBarsBelowHeight - 2);
  };
  ASSERT_TRUE(screen_->bottomView());
  ui::Keyboard::shared().setUsesHardwareKeyboard(true);
  wall_->pinglunWithCircle(cell(0));
  slide();
  EXPECT_TRUE(wall_->keyViewIsShow());
  // No keyboard has told its height yet, so the default is kept, although the bar is not raised by
  // it.
  EXPECT_EQ(wall_->keyboardHeight(), ZVGagwallView::kDefaultKeyboardHeight);
  onTheBottomBar();
  wall_->hideKeyView();
  slide();
  // A keyboard with keys tells its height, which is kept; a keyboard without keys still covers
  // nothing.
  ui::Keyboard::shared().setUsesHardwareKeyboard(false);
  wall_->pinglunWithCircle(cell(0));
  slide();
  EXPECT_DOUBLE_EQ(barLift(), ui::Keyboard::kDefaultHeight - 2);
  ui::Keyboard::shared().setUsesHardwareKeyboard(true);
  wall_->hideKeyView();
  slide();
  wall_->pinglunWithCircle(cell(1));
  slide();
  // The height learned from the keyboard with keys is still remembered, but it must not lift the
  // bar now: what is remembered and what is covered are separate values.
  EXPECT_EQ(wall_->keyboardHeight(), static_cast<int64_t>(ui::Keyboard::kDefaultHeight));
  onTheBottomBar();
  wall_->hideKeyView();
  slide();
  EXPECT_FALSE(wall_->keyViewIsShow());
  EXPECT_DOUBLE_EQ(wall_->inPutView()->frame().y(), wall_->selfheight() + 2);
}

TEST_F(GagWallTest, UsersCharactersAndEvidenceOpenTheirPages) {
  Json first = page(0, 3);
  // The three posts differ in one point each: an anonymous author, a character of game "2", which
  // the post builder sets, and a character of game "1" with evidence.
  first[0]["anonymous"] = "1";
  first[1]["toUser"] = Json{{"nickname", "路人"}, {"characterId", "x1"}, {"realm", "R"}};
  first[2]["toUser"] = Json{{"nickname", "N"}, {"characterId", "x2"}, {"realm", "R"}};
  first[2]["gameid"] = "1";
  first[2]["gid"] = "55";
  open(first);

  wall_->fromUserAction(cell(0));
  driver_.finishTransitions();
  // An anonymous author opens no page, so the tap must leave the wall on top.
  EXPECT_EQ(top(), screen_.get());

  wall_->toUserAction(cell(1));
  driver_.finishTransitions();
  // The character of game "2" opens the native page and that of game "1" the web page; the cast
  // gives null if the other kind was pushed.
  auto* native = dynamic_cast<ViewController*>(top());
  ASSERT_NE(native, nullptr);
  EXPECT_EQ(native->characterId(), "x1");
  EXPECT_EQ(native->characterName(), "路人");
  navigation_->popViewController(false);
  driver_.finishTransitions();

  wall_->toUserAction(cell(2));
  driver_.finishTransitions();
  auto* web = dynamic_cast<H5CharacterDetailsViewController*>(top());
  ASSERT_NE(web, nullptr);
  EXPECT_EQ(web->gameId(), "1");
  navigation_->popViewController(false);
  driver_.finishTransitions();

  struct Evidence {
    const char* name;
    std::string gameId;
    std::string realm;
    // No value means that no address may be built at all, as for the last case.
    std::optional<std::string> path;
  };
  // The realm is a query value and gets percent-encoded: & becomes %26, # becomes %23 and /
  // becomes %2F, so it cannot add a parameter or end the query. The game id is part of the file
  // name, as in xdefault_1in.html, and there "../1" would change the path, so it is turned down
  // instead of encoded.
  const Evidence cases[] = {
      {"plain", "1", "R", "/rolesdetailx/xdefault_1in.html?gid=55&realm=R&characterName=N"},
      {"values stay in their place", "1", "A&B#../x", "/rolesdetailx/xdefault_1in.html?gid=55&realm=A%26B%23..%2Fx&characterName=N"},
      {"a game id of other characters", "../1", "R", std::nullopt},
  };
  for (const Evidence& e : cases) {
    SCOPED_TRACE(e.name);
    Json evidence = at(2);
    evidence["gameid"] = e.gameId;
    evidence["toUser"]["realm"] = e.realm;
    const auto address = ZVGagwallView::evidenceAddress(evidence);
    // Whether there is an address is settled first, so the comparison below reads two values that
    // exist.
    ASSERT_EQ(address.has_value(), e.path.has_value());
    if (address) {
      EXPECT_EQ(*address, server_.baseUrl() + *e.path);
    }
  }
  wall_->tiezhengAction(cell(2));
  driver_.finishTransitions();
  auto* record = dynamic_cast<AgainstRecordController*>(top());
  ASSERT_NE(record, nullptr);
  // The page gets the same address as the plain case above, which shows that the tap builds it
  // from the post's own fields.
  EXPECT_EQ(record->myURL(), server_.baseUrl() + "/rolesdetailx/xdefault_1in.html?gid=55&realm=R&characterName=N");
}

}  // namespace

}  // namespace boards_fixture::gag_wall_test
