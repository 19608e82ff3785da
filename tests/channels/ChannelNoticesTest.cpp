// The channel notices against the fake application server: the page a notice type shows first,
// which pages ask again when shown, paging by the last "aboutMeid" without doubling rows, the
// rows' heights and texts, and what a tap on a row or a head opens.

#include "ChannelsFixture.h"
#include "app/DateTimeManager.h"
#include "base/Clock.h"
#include "channels/ChannelDetailViewController.h"
#include "channels/ChannelNotificationController.h"
#include "channels/ChannelNotifyCommentCell.h"
#include "channels/ChannelNotifyCommentView.h"
#include "channels/ChannelNotifyPraiseCell.h"
#include "channels/ChannelNotifyPraiseView.h"
#include "channels/ChannelNotifyVoteCell.h"
#include "channels/ChannelNotifyVoteView.h"
#include "app/TempData.h"
#include "media/UIButtonNetImage.h"
#include "profile/page/NewUserInfoController.h"
#include "support/LoopbackHttpServer.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/AttributedString.h"
#include "ui/Label.h"
#include "ui/ProgressHUD.h"
#include "ui/TableView.h"
#include "accounts/base/BaseRssChannelViewController.h"
#include "widgets/XLScrollViewer.h"

namespace channels_fixture::channel_notices_test {

namespace {

// Each test queues JSON notice pages on the fake server, opens the notices screen on one of its
// three pages and then drives that page's view directly. Comments travel with "777", likes with
// "769" and votes with "784", and the views keep what arrives in m_resultArray, from which the
// rows are built. Answers come asynchronously, so a test sets the answer first, triggers the
// request, and pumps the main loop until the array has the expected size before it reads rows. The
// ids given to a notice reappear as "ct" + id and "内容" + id, which lets a check tell which notice
// a row or request came from.
Json notice(const std::string& id, const std::string& user, int64_t channelType, const std::string& body = "好",
            const std::string& picture = "") {
  return Json{{"aboutMeid", id},
              {"destUser", {{"userid", user}, {"nickname", "夜雨"}, {"img", ""}}},
              {"channel",
               {{"id", "cg7"},
                {"name", "攻略"},
                {"type", std::to_string(channelType)},
                {"memberNickName", "成员"},
                {"comparison", "位"},
                {"subscriberTotal", "12"},
                {"isGuanZhu", "1"},
                {"ownerId", kMe}}},
              {"contentBase", {{"contentId", "ct" + id}, {"body", "内容" + id}, {"img", picture}}},
              {"createDate", std::to_string(base::nowMs() - 3 * 3600 * 1000)},
              {"body", body},
              {"addCount", "3"}};
}

// Wraps notices in the "msgList" object that all three list requests answer with. The vector is
// taken by value, so a caller that passes a named list, as backToTheList does, still has it intact
// afterwards and can go on growing it.
Json page(std::vector<Json> notices) { return Json{{"msgList", Json(std::move(notices))}}; }

// Gives every test the signed-in setup of ChannelsTest plus an empty answer for each of the three
// lists. A test that needs rows replaces the answer of one code before the page concerned is
// shown.
class ChannelNoticesTest : public ChannelsTest {
 protected:
  void SetUp() override {
    ChannelsTest::SetUp();
    select("1");
    // All three codes get an empty list, so a page that a test shows only in passing still
    // receives a well-formed answer.
    for (const char* code : {"777", "769", "784"}) server_.answer(code, Answer::entity(page({})));
  }

  // Pushes the screen on a fresh root, so that popping and top() have something beneath it. The
  // notice type must be set before the push, because it decides which page is shown first and
  // therefore which request goes out. On return the transition is over and settle() has run, but
  // tests that need rows still wait for them.
  std::shared_ptr<ChannelNotificationController> open(const std::string& type) {
    show(std::make_shared<BaseViewController>());
    auto screen = std::make_shared<ChannelNotificationController>();
    screen->setNotificationType(type);
    navigation_->pushViewController(screen, false);
    driver_.finishTransitions();
    settle();
    return screen;
  }
  // Counts the requests of a code since the test began, so the checks compare running totals and
  // not the requests of a single step.
  size_t count(const char* code) const { return server_.requests(code).size(); }
};

// The three pages differ in when they load: comments at each showing, likes and votes once.
// Switching back and forth and counting requests per code shows the difference.
TEST_F(ChannelNoticesTest, TheNoticeTypeChoosesThePageAndOnlyTheCommentsAskAgainWhenShown) {
  struct Case {
    const char* type;
    int64_t page;
  };
  // The last case is a type the screen does not know; it falls back to page 0, the comments.
  for (const Case& c : {Case{"ravezivodAboutMeForVote", 2}, Case{"ravezivodAboutMeForZan", 1},
                        Case{"ravezivodAboutMeForComment", 0}, Case{"other", 0}}) {
    SCOPED_TRACE(c.type);
    EXPECT_EQ(ChannelNotificationController::pageOfType(c.type), c.page);
  }
  auto screen = open("ravezivodAboutMeForVote");
  EXPECT_EQ(screen->tempIndex(), 2);
  EXPECT_EQ(count("784"), 1u);
  EXPECT_EQ(count("777"), 0u) << "the comments load only when shown";
  EXPECT_FALSE(server_.requests("784")[0].envelope.contains("params")) << "the first page goes without parameters";
  // Two rounds from votes to comments and back show the comments twice, giving two "777" requests,
  // while the votes, shown three times in all, stay at the one "784" request sent when the screen
  // opened.
  for (int round = 0; round < 2; ++round) {
    screen->scroll()->changScrollerIndex(0);
    settle();
    screen->scroll()->changScrollerIndex(2);
    settle();
  }
  EXPECT_EQ(count("777"), 2u) << "every showing of the comments asks again";
  EXPECT_EQ(count("784"), 1u) << "the votes load once";
  screen->scroll()->changScrollerIndex(1);
  // Choosing the page that is already showing must not load it a second time, so the two calls
  // together give one "769" request.
  screen->scroll()->changScrollerIndex(1);
  settle();
  EXPECT_EQ(count("769"), 1u);
}

TEST_F(ChannelNoticesTest, PagesFollowTheLastNoticeAndNeverDoubleARow) {
  server_.answer("784", Answer::entity(page({notice("9", "10002", 3), notice("8", "10002", 3)})));
  auto screen = open("ravezivodAboutMeForVote");
  auto& votes = *screen->voteView();
  ASSERT_TRUE(test::pumpMainUntil([&] { return votes.m_resultArray().size() == 2u; }));
  // The second page overlaps the first on purpose. The list holds 9 and 8, the server answers 8
  // and 7, and the merged list must be 9, 8, 7.
  server_.answer("784", Answer::entity(page({notice("8", "10002", 3), notice("7", "10003", 3)})));
  votes.footerRefreshing();
  // The wait asks for more than two rows, not exactly three. If the repeated notice 8 were added,
  // the wait would still end, at four rows, and the size check below would report it plainly
  // instead of a timeout.
  ASSERT_TRUE(test::pumpMainUntil([&] { return count("784") == 2u && votes.m_resultArray().size() > 2u; }));
  // The paging mark is the "aboutMeid" of the last row held before the request, here 8, not of the
  // newest one.
  EXPECT_EQ(sent("784").back(), (Json{{"lastResultId", "8"}}));
  ASSERT_EQ(votes.m_resultArray().size(), 3u) << "a notice already listed is not added again";
  EXPECT_EQ(votes.m_resultArray()[2]["aboutMeid"], "7");
  server_.answer("784", Answer::entity(page({notice("10", "10002", 3)})));
  // A pull down starts over: it goes without "lastResultId", and its single notice 10 takes the
  // place of the three rows instead of joining them.
  votes.headerRefreshing();
  ASSERT_TRUE(test::pumpMainUntil([&] { return votes.m_resultArray().size() == 1u; }));
  EXPECT_FALSE(server_.requests("784").back().envelope.contains("params"));
  ASSERT_EQ(votes.m_resultArray().size(), 1u) << "a pull down replaces the list";

  // An empty page pulled up ends at once.
  auto empty = std::make_shared<ChannelNotifyPraiseView>(ui::Rect::make(0, 0, 320, 400));
  // This view was never loaded, so it has no last row to page from. The count is compared with its
  // earlier value because the check is that pulling up sends nothing at all.
  const size_t before = count("769");
  empty->footerRefreshing();
  settle();
  EXPECT_EQ(count("769"), before);
}

TEST_F(ChannelNoticesTest, RowsHaveTheirHeightsAndTexts) {
  struct Case {
    const char* name;
    std::string body;
    double height;
  };
  // A row's height follows max(text height + 41, 65) + 20.5. Text lower than 24 stays under the
  // minimum of 65, which gives 85.5 for a single line and for an empty comment alike; hence the
  // check that one line really is below 24.
  const double oneLine = ChannelNotifyCommentView::heightForEmojiText("好").height;
  ASSERT_LT(oneLine, 24);
  // Grows the text until it measures at least 30. Then 30 + 41 = 71 exceeds 65, so the third case
  // is certain to take the other branch of the height, whatever the font's exact line height is.
  std::string tall = "好";
  while (ChannelNotifyCommentView::heightForEmojiText(tall).height < 30) tall += "好好好好";
  const double tallHeight = ChannelNotifyCommentView::heightForEmojiText(tall).height;
  for (const Case& c : {Case{"one line", "好", 85.5}, Case{"empty", "", 85.5},
                        Case{"tall", tall, std::max(tallHeight + 41, 65.0) + 20.5}}) {
    SCOPED_TRACE(c.name);
    EXPECT_DOUBLE_EQ(ChannelNotifyCommentView::rowHeight(notice("1", "10002", 1, c.body)), c.height);
  }

  // The like is on a picture item with two comma-separated names in "img" and an empty body; the
  // comment below is on a text item with no picture. Between them they cover both ways a row
  // presents its item.
  server_.answer("769", Answer::entity(page({notice("5", "10002", 2, "", "pic1,pic2")})));
  server_.answer("777", Answer::entity(page({notice("6", "10002", 1, "写得好")})));
  auto screen = open("ravezivodAboutMeForZan");
  auto& likes = *screen->praiseView();
  ASSERT_TRUE(test::pumpMainUntil([&] { return !likes.m_resultArray().empty(); }));
  // Like rows have a fixed height and do not go through rowHeight: even with an empty body the row
  // is 80.5 and not 85.5.
  EXPECT_DOUBLE_EQ(likes.heightForRow(*likes.m_tableView(), ui::IndexPath::forRow(0, 0)), 80.5);
  auto like = std::dynamic_pointer_cast<ChannelNotifyPraiseCell>(likes.m_tableView()->cellForRow(ui::IndexPath::forRow(0, 0)));
  ASSERT_TRUE(like);
  // The figure comes from the notice's "addCount" of "3", and the "3小时前" below from its
  // "createDate", which notice() sets three hours before now.
  EXPECT_EQ(like->contentLable()->attributedText()->string(), "+3人气");
  EXPECT_EQ(like->time_channelName_Label()->text(), "3小时前   \"攻略\"");
  EXPECT_FALSE(like->picureImageView()->isHidden()) << "a picture item shows its picture";
  EXPECT_TRUE(like->channel_contentLable()->isHidden());

  screen->scroll()->changScrollerIndex(0);
  ASSERT_TRUE(test::pumpMainUntil([&] { return !screen->commentView()->m_resultArray().empty(); }));
  auto comment = std::dynamic_pointer_cast<ChannelNotifyCommentCell>(
      screen->commentView()->m_tableView()->cellForRow(ui::IndexPath::forRow(0, 0)));
  ASSERT_TRUE(comment);
  EXPECT_EQ(comment->contentLabel()->text(), "写得好");
  EXPECT_EQ(comment->time_channelName_Label()->frame().y(), 65) << "a one-line comment";
  EXPECT_EQ(comment->channel_contentLable()->text(), "内容6") << "a text item shows its text";
  EXPECT_TRUE(comment->picureImageView()->isHidden());
}

TEST_F(ChannelNoticesTest, TheLikeAndVoteRowsStretchTheHeadPictureOverTheirHeadButton) {
  // A picture host that serves one small head picture of 20 × 16 pixels.
  test::LoopbackHttpServer pictures([](const test::HttpRequestRecord&) {
    test::HttpAnswer answer;
    answer.contentType = "image/png";
    answer.body = ui::Image::solidColor(ui::Color::rgb255(200, 60, 60), {20, 16})->pngData();
    return answer;
  });
  const std::string host = TempData::sharedInstance().qiniuUrl;
  // Head pictures are named relative to this base address, so pointing it at the local host makes
  // "head-10002" load from there. The setting is shared by the whole process, which is why the old
  // value is kept and put back at the end.
  TempData::sharedInstance().qiniuUrl = pictures.baseUrl() + "/";
  Json withHead = notice("1", "10002", 1);
  withHead["destUser"]["img"] = "head-10002";
  // The cells are built without a table, since setMessInfo alone starts the picture load. Both
  // kinds are handled through their common base, ChannelNotifyCell.
  const std::vector<std::shared_ptr<ChannelNotifyCell>> rows = {
      std::make_shared<ChannelNotifyPraiseCell>(ui::TableViewCellStyle::Default, "CELL"),
      std::make_shared<ChannelNotifyVoteCell>(ui::TableViewCellStyle::Default, "CELL")};
  for (const auto& row : rows) {
    row->setMessInfo(withHead);
    auto& head = *row->headImageView();
    EXPECT_EQ(head.backgroundImageForState(ui::ControlState::Normal), ui::Image::named("people_woman.png"))
        << "the placeholder stands in meanwhile";
    // The picture arrives asynchronously and replaces the placeholder, so the background must be
    // read after loading has ended.
    ASSERT_TRUE(test::pumpMainUntil([&] { return !UIButtonNetImage::isLoadingBackground(head, ui::ControlState::Normal); }));
    auto picture = head.backgroundImageForState(ui::ControlState::Normal);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->size(), (ui::Size{20, 16}));
    // The picture has to be the button's background and not its image: a background is stretched
    // over the whole button. The 20 × 16 picture therefore fills the 45 × 45 head, and the
    // button's frame does not follow the picture's size.
    EXPECT_EQ(head.imageForState(ui::ControlState::Normal), nullptr);
    EXPECT_EQ(head.frame(), ui::Rect::make(10, 10, 45, 45));
  }
  TempData::sharedInstance().qiniuUrl = host;
}

TEST_F(ChannelNoticesTest, ARowOpensItsItemAndAHeadOpensTheUser) {
  // The four rows differ by channel type, which decides what a tap opens: 3 opens the detail
  // screen, 7 asks "764" for a link first, 0 opens nothing. Row 1 is written by the signed-in
  // user, for the head taps further down.
  server_.answer("777", Answer::entity(page({notice("1", "10002", 3), notice("2", kMe, 1), notice("3", "10002", 7),
                                             notice("4", "10002", 0)})));
  // Held until the waiting overlay has been looked at.
  auto looked = std::make_shared<test::AnswerGate>();
  server_.answer("764", Answer::entity(Json{{"contentId", "ct3"}, {"linkUrl", "http://127.0.0.1:1/a"}})
                            .heldBy(looked));
  auto screen = open("ravezivodAboutMeForComment");
  auto& comments = *screen->commentView();
  ASSERT_TRUE(test::pumpMainUntil([&] { return comments.m_resultArray().size() == 4u; }));
  auto& table = *comments.m_tableView();

  comments.didSelectRow(table, ui::IndexPath::forRow(0, 0));
  driver_.finishTransitions();
  auto* detail = dynamic_cast<ChannelDetailViewController*>(top());
  ASSERT_NE(detail, nullptr) << "a vote item opens as the others do";
  EXPECT_EQ(detail->mmType, ChannelDetailViewController::kSingleItemMode);
  EXPECT_EQ(detail->type, 3);
  EXPECT_EQ(detail->contentId, "ct1");
  // The notice carries the total as the string "12"; the detail screen receives it as a number.
  EXPECT_EQ(detail->subscriberTotal, 12);
  navigation_->popViewController(false);
  driver_.finishTransitions();

  comments.didSelectRow(table, ui::IndexPath::forRow(3, 0));
  driver_.finishTransitions();
  EXPECT_EQ(top(), screen.get()) << "type 0 opens nothing";

  comments.didSelectRow(table, ui::IndexPath::forRow(2, 0));
  ASSERT_TRUE(comments.hud());
  EXPECT_TRUE(comments.hud()->isShowing());
  EXPECT_EQ(comments.hud()->labelText(), "请稍后...");
  // Until the gate opens, "764" has no answer and the overlay has to stay. Opening it lets the
  // link page be pushed, which the wait below recognises by its class while it keeps finishing
  // transitions.
  looked->open();
  ASSERT_TRUE(test::pumpMainUntil([&] {
    driver_.finishTransitions();
    return dynamic_cast<BaseRssChannelViewController*>(top()) != nullptr;
  }));
  // Gives the overlay time to go away before it is checked.
  driver_.wait(0.5);
  EXPECT_FALSE(comments.hud()->isShowing());
  EXPECT_EQ(sent("764").back(), (Json{{"contentId", "ct3"}}));
  // Each showing of the list asks again and rebuilds its rows: a further notice at the end tells
  // when that answer has come, so that no row is tapped while it is being replaced.
  std::vector<Json> notices = {notice("1", "10002", 3), notice("2", kMe, 1), notice("3", "10002", 7),
                               notice("4", "10002", 0)};
  // Each call adds one notice, so the expected size differs from that of every earlier answer:
  // five rows after the first return, then six and seven. The new answer has to be in place before
  // the pop, because the pop is what shows the list and sends the request.
  auto backToTheList = [&] {
    notices.push_back(notice(std::to_string(notices.size() + 1), "10002", 1));
    server_.answer("777", Answer::entity(page(notices)));
    navigation_->popViewController(false);
    driver_.finishTransitions();
    return test::pumpMainUntil([&] { return comments.m_resultArray().size() == notices.size(); });
  };
  ASSERT_TRUE(backToTheList());

  struct Case {
    int64_t row;
    const char* className;
  };
  // A head opens the user's page for anyone, but the page is told where it was opened from only
  // when the user is somebody else; for the signed-in user in row 1 the name stays empty.
  for (const Case& c : {Case{0, "ChannelNotificationComment"}, Case{1, ""}}) {
    SCOPED_TRACE(c.row);
    // The cell is looked up again in each round, as the previous return to the list rebuilt the
    // rows.
    auto cell = std::dynamic_pointer_cast<ChannelNotifyCell>(table.cellForRow(ui::IndexPath::forRow(c.row, 0)));
    ASSERT_TRUE(cell);
    driver_.tap(*cell->headImageView());
    driver_.finishTransitions();
    auto* user = dynamic_cast<NewUserInfoController*>(top());
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(user->getClassName(), c.className);
    ASSERT_TRUE(backToTheList());
  }

  // The like page names itself.
  server_.answer("769", Answer::entity(page({notice("5", "10002", 1)})));
  // The likes load at their first showing and not again, so their answer had to be set before this
  // switch.
  screen->scroll()->changScrollerIndex(1);
  ASSERT_TRUE(test::pumpMainUntil([&] { return !screen->praiseView()->m_resultArray().empty(); }));
  auto like = std::dynamic_pointer_cast<ChannelNotifyCell>(
      screen->praiseView()->m_tableView()->cellForRow(ui::IndexPath::forRow(0, 0)));
  ASSERT_TRUE(like);
  driver_.tap(*like->headImageView());
  driver_.finishTransitions();
  auto* user = dynamic_cast<NewUserInfoController*>(top());
  ASSERT_NE(user, nullptr);
  EXPECT_EQ(user->getClassName(), "ChannelNotificationPraise");
}

}  // namespace

}  // namespace channels_fixture::channel_notices_test
