// The content screen of the text, picture and vote channels: its cached first page and paging,
// the single item, the rows' sizes and fills, the row actions (delete or report, praise, vote),
// the comment counts kept current, and the comment list with its replies, sending and deleting.

#include "ChannelsFixture.h"
#include "channels/ChannelCommentListCell.h"
#include "channels/ChannelCommentListViewController.h"
#include "channels/ChannelDetailTableViewCell.h"
#include "channels/ChannelDetailViewController.h"
#include "channels/OptionStateView.h"
#include "ui/ActionSheet.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/GrowingTextView.h"
#include "ui/Label.h"
#include "ui/MenuController.h"
#include "ui/Screen.h"
#include "widgets/FriendlyLoadingView.h"
#include "widgets/ToastLabel.h"

namespace channels_fixture::channel_detail_test {

namespace {

// Builds a content record with its fields as strings, the numbers too. Tests change single keys
// afterwards, so a value such as commentCount can be "12", "-1" or blank without a new helper.
Json item(const std::string& id, const std::string& owner, const std::string& body = "一条内容") {
  return Json{{"contentId", id}, {"ownerId", owner}, {"ownerName", "夜雨"}, {"body", body}, {"commentCount", "0"},
              {"deliveredCount", "3"}, {"health", "2"}, {"isZan", "0"}};
}

// Adds three options to a plain item, with ids made from the item's own: "v1" gets "v1-1" to
// "v1-3". With voted set, each option stands at 35% and only the first carries isMyVote "1". The
// author is fixed to "10002", whom these tests treat as someone else.
Json voteItem(const std::string& id, bool voted) {
  Json entry = item(id, "10002", "选哪个");
  entry["voteOptions"] = Json::array();
  for (int i = 1; i <= 3; ++i) {
    entry["voteOptions"].push_back(Json{{"voteOptionId", id + "-" + std::to_string(i)},
                                        {"voteOption", "选项" + std::to_string(i)},
                                        {"optionPercent", voted ? "35%" : "0%"},
                                        {"voteOptionColor", "#3c8dde"},
                                        {"isMyVote", voted && i == 1 ? "1" : "0"}});
  }
  return entry;
}

// Runs a real detail screen inside the fixture's navigation, against canned server answers keyed
// by request number. open() pushes the screen without waiting, so a test can look at it before
// settle() delivers the answers. Cells handed out and vote notifications received are kept in
// members until the test ends.
class ChannelDetailTest : public ChannelsTest {
 protected:
  // The screen is fixed at 320 by 568 because expected picture sizes, bar widths and the banner
  // height are worked out from a width of 320. The old size is saved first for TearDown. The three
  // default answers let a test stub only the requests it is about; a later answer() for the same
  // number replaces the default, as the banner test does with 809.
  void SetUp() override {
    ChannelsTest::SetUp();
    screenSize_ = ui::Screen::main().size();
    ui::Screen::main().setSize({320, 568});
    select("1");
    server_.answer("789", Answer::entity("not a dictionary"));
    server_.answer("809", Answer::entity(Json::array()));
    server_.answer("771", Answer::entity(""));
    // The name must stay spelled exactly as it is posted, or votes_ remains empty. The
    // notification carries only a pointer to the record, so the record is copied here for checks
    // made after the post has returned.
    base::NotificationCenter::defaultCenter().addObserver(this, "optopnAction", nullptr,
                                                          [this](const base::Notification& note) {
                                                            votes_.push_back(*static_cast<const Json*>(note.object));
                                                          });
  }
  // Every open() uses channel "c1", so a page left in the cache would show up in the next test,
  // and the check for an empty first opening would fail. The moderator flag is removed here as
  // well, in case a failed assertion left a test before its own cleanup.
  void TearDown() override {
    screen_.reset();
    GameCommon::removeDefaultsInfo(std::string(ChannelDetailViewController::kCacheKeyPrefix) + "c1");
    base::UserDefaults::standard().removeObjectForKey(std::string("meIsAnim_") + kMe);
    ChannelsTest::TearDown();
    ui::Screen::main().setSize(screenSize_);
  }

  // Puts a fresh root controller below the screen, so the depth is 2 after opening and 3 once the
  // screen pushes another. The fields are set before the push, since the screen asks for its data
  // with them. The default mmType of 0 gives the list; contentId is filled in either mode, but
  // matters to the single item.
  ChannelDetailViewController& open(int64_t type, int32_t mmType = 0, const std::string& owner = "10003") {
    show(std::make_shared<ui::ViewController>());
    screen_ = std::make_shared<ChannelDetailViewController>();
    screen_->type = type;
    screen_->channelId = "c1";
    screen_->channelName = "茶馆";
    screen_->ownerUserId = owner;
    screen_->isGuanZhu = "1";
    screen_->mmType = mmType;
    screen_->contentId = "i1";
    navigation_->pushViewController(screen_, false);
    return *screen_;
  }
  // Content rows live in section 1. The table is asked first, so that a row on display gives the
  // very cell the user would see.
  ChannelDetailTableViewCell& cellAt(int64_t row) {
    auto cell = std::dynamic_pointer_cast<ChannelDetailTableViewCell>(
        screen_->m_tableView()->cellForRow(ui::IndexPath::forRow(row, 1)));
    // A row the table has no cell for, such as one below the visible part, is built by calling the
    // data source directly.
    if (!cell)
      cell = std::dynamic_pointer_cast<ChannelDetailTableViewCell>(
          screen_->cellForRow(*screen_->m_tableView(), ui::IndexPath::forRow(row, 1)));
    // Holding the pointer keeps the returned reference valid after this function ends. The order
    // counts too: the reuse check takes cells_[0] as the first cell a test asked for.
    cells_.push_back(cell);
    return *cell;
  }
  std::string toast() const { return screen_->showLabel() ? screen_->showLabel()->text() : ""; }
  // Reads the first label inside the notice window. A missing notice and a notice without a label
  // both give an empty string, so comparing with "" means that nothing has been announced yet.
  std::string windowText() const {
    const auto& notice = screen_->showWindowView();
    if (!notice) return "";
    for (const auto& view : notice->subviews())
      if (auto* label = dynamic_cast<ui::Label*>(view.get())) return label->text();
    return "";
  }

  std::shared_ptr<ChannelDetailViewController> screen_;
  std::vector<std::shared_ptr<ChannelDetailTableViewCell>> cells_;
  std::vector<Json> votes_;
  ui::Size screenSize_;
};

// Follows one channel through two openings. The first has no cache and shows the loading text
// until its answer comes; the second starts from the two cached items and ends with the one item
// of the new answer.
TEST_F(ChannelDetailTest, TheFirstPageIsCachedShownAtOnceNextTimeAndPagedByTheLastItem) {
  server_.answer("760", Answer::entity(Json{{"contentList", Json::array({item("i1", "10002"), item("i2", "10002")})}}));
  auto& first = open(1);
  EXPECT_TRUE(first.m_dataArray().empty());
  EXPECT_EQ(first.friendlyLoadingView->textLabel()->text(), "加载中...");
  settle();
  ASSERT_EQ(first.m_dataArray().size(), 2u);
  // The first page is asked for without lastResultId; only a later page names the item to continue
  // after.
  EXPECT_EQ(sent("760").back(), (Json{{"channelId", "c1"}}));
  const auto banner = sent("809").back();
  EXPECT_EQ(banner["pos"], 2) << "a number";
  EXPECT_EQ(banner["paramValues"], Json::array({"c1"}));
  EXPECT_EQ(first.bottomView()->leftBtnText(), "发表");

  // Opened again, the page is there before the answer, which then replaces it.
  server_.answer("760", Answer::entity(Json{{"contentList", Json::array({item("i9", "10002")})}}));
  // The type changes from 1 to 3 and the cached page is still found, because the cache key is
  // built from the channel id alone. The check for "i1" has to come before settle(), which
  // replaces the page with "i9".
  auto& second = open(3);
  ASSERT_EQ(second.m_dataArray().size(), 2u);
  EXPECT_EQ(GameCommon::fieldText(*second.m_dataArray()[0], "contentId"), "i1");
  EXPECT_EQ(second.bottomView()->leftBtnText(), "发表投票");
  settle();
  ASSERT_EQ(second.m_dataArray().size(), 1u);

  // The last item shown, "i9", becomes lastResultId. The server answers with the same single item
  // again, so the count of 2 shows that the page is added as it comes, with no removal of
  // duplicates.
  second.footerRefreshing();
  settle();
  EXPECT_EQ(sent("760").back(), (Json{{"channelId", "c1"}, {"lastResultId", "i9"}}));
  EXPECT_EQ(second.m_dataArray().size(), 2u) << "a later page is appended";

  // The popped screen lives on through screen_, so its back action can still be called and its 771
  // request observed.
  navigation_->popViewController(false);
  second.backButtonClick(nullptr);
  settle();
  EXPECT_EQ(sent("771").back(), (Json{{"channelId", "c1"}}));
}

// In this mode the screen loads by contentId through 764 and sends neither 789 nor 760. The author
// is the user himself, yet the delete button stays hidden.
TEST_F(ChannelDetailTest, TheSingleItemAsksForItselfAndShowsNoListControls) {
  server_.answer("764", Answer::entity(item("i1", kMe)));
  auto& screen = open(1, ChannelDetailViewController::kSingleItemMode);
  settle();
  EXPECT_EQ(sent("764").back(), (Json{{"contentId", "i1"}}));
  EXPECT_TRUE(sent("789").empty());
  EXPECT_TRUE(sent("760").empty());
  EXPECT_EQ(screen.bottomView(), nullptr);
  EXPECT_EQ(screen.infoButton(), nullptr);
  ASSERT_EQ(screen.m_dataArray().size(), 1u);
  EXPECT_TRUE(cellAt(0).deleteButton()->isHidden());
  // A single item must not be stored under the channel's key, or the next opening of the list
  // would show that one item as its cached first page.
  EXPECT_FALSE(GameCommon::getDefaultsInfo(std::string(ChannelDetailViewController::kCacheKeyPrefix) + "c1").is_array());
}

TEST_F(ChannelDetailTest, AnEmptyChannelShowsItsTextBelowTheBannerAndAnEmptyPullUpEndsAtOnce) {
  // The banner's height is its ratio times the screen width: 0.3125 * 320 = 100. That is the y
  // position expected of the empty view below.
  server_.answer("809", Answer::entity(Json::array({Json{{"type", "0"}, {"img", "b.png"}, {"ratio", "0.3125"}}})));
  server_.answer("760", Answer::entity(Json{{"contentList", Json::array()}}));
  auto& screen = open(1);
  settle();
  ASSERT_NE(screen.eView(), nullptr);
  EXPECT_EQ(screen.eView()->superview(), screen.m_tableView().get());
  EXPECT_DOUBLE_EQ(screen.eView()->frame().y(), 100);
  EXPECT_EQ(screen.emptyLabel()->text(), "没有发现任何内容\r\n要不我先来一发");
  const size_t asked = sent("760").size();
  // With no items there is no last id to continue after, so pulling up must end without another
  // 760 request.
  screen.footerRefreshing();
  settle();
  EXPECT_EQ(sent("760").size(), asked);
}

TEST_F(ChannelDetailTest, PicturesFitTheScreenAndRowsAddTheirParts) {
  struct Size {
    double w, h, dw, dh;
  };
  // Neither side may exceed 320, the proportions are kept, and small pictures aren't enlarged.
  // 4000x1000 is scaled by 0.08 to 320x80, and 1000x2000 by 0.16 to 160x320. A picture of size 0x0
  // must give zeros, not the result of a division by zero.
  for (const auto& c : {Size{4000, 1000, 320, 80}, Size{100, 50, 100, 50}, Size{1000, 2000, 160, 320}, Size{0, 0, 0, 0}}) {
    const auto size = ChannelDetailViewController::handlerImageSize(c.w, c.h);
    EXPECT_DOUBLE_EQ(size.width, c.dw) << c.w << "x" << c.h;
    EXPECT_DOUBLE_EQ(size.height, c.dh) << c.w << "x" << c.h;
  }
  const std::string shortText = "短";
  // The height of the short text is measured rather than written as a number, because it depends
  // on the font. The expected row heights are built on it.
  const double t = ChannelDetailViewController::heightForEmojiText(shortText);
  std::string longText;
  for (int i = 0; i < 40; ++i) longText += "很长的一段文字，";
  Json withPicture = item("p", "1", shortText);
  withPicture["img"] = "x.png";
  withPicture["width"] = "4000";
  withPicture["height"] = "1000";
  Json longPicture = withPicture;
  longPicture["body"] = longText;
  struct Row {
    const char* name;
    Json entry;
    int64_t type;
    int32_t mode;
    bool last;
    double height;
  };
  // Each height is a sum of parts: 110 for the fixed parts, the text, and 10 as a gap unless the
  // row is the last. Text that is too tall is cut to 150, or to 70 beside a picture, and 20 is
  // added for the cut. A picture adds its scaled height and 15, so the cut picture text comes to
  // 80 + 15 + 110 + 70 + 20 = 295. Three options add 140, but only in a channel of type 3.
  const Row rows[] = {
      {"text", item("a", "1", shortText), 1, 0, false, 110 + t + 10},
      {"last row", item("a", "1", shortText), 1, 0, true, 110 + t},
      {"cut text", item("a", "1", longText), 1, 0, true, 110 + 150 + 20},
      {"whole text alone", item("a", "1", longText), 1, ChannelDetailViewController::kSingleItemMode, true,
       110 + ChannelDetailViewController::heightForEmojiText(longText)},
      {"picture", withPicture, 2, 0, true, 80 + 15 + 110 + t},
      {"cut picture text", longPicture, 2, 0, true, 80 + 15 + 110 + 70 + 20},
      {"three options", voteItem("v", false), 3, 0, true,
       110 + ChannelDetailViewController::heightForEmojiText("选哪个") + 140},
      {"options outside a vote channel", voteItem("v", false), 1, 0, true,
       110 + ChannelDetailViewController::heightForEmojiText("选哪个")},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_DOUBLE_EQ(ChannelDetailViewController::contentRowHeight(r.entry, r.type, r.mode, r.last), r.height);
  }
}

// The rows are, in order, an open vote, a vote already cast, comment counts of "0", "12", "-1" and
// blank, and a praised item. The row numbers used below depend on this order.
TEST_F(ChannelDetailTest, RowsShowBadgesVotesAndPraiseAndDropWhatAReusedRowHeld) {
  Json noComments = item("a", "10002");
  Json comments = item("b", "10002");
  comments["commentCount"] = "12";
  Json negative = item("c", "10002");
  negative["commentCount"] = "-1";
  Json blank = item("d", "10002");
  blank["commentCount"] = "";
  Json praised = item("e", "10002");
  praised["isZan"] = "1";
  praised["health"] = "7";
  server_.answer("760", Answer::entity(Json{{"contentList", Json::array({voteItem("v1", false), voteItem("v2", true),
                                                                          noComments, comments, negative, blank, praised})}}));
  auto& screen = open(3);
  settle();
  auto& open = cellAt(0);
  EXPECT_EQ(open.voteOptionsView()->subviews().size(), 3u);
  EXPECT_TRUE(open.praseButton()->isHidden());
  auto* bar = dynamic_cast<OptionStateView*>(open.voteOptionsView()->subviews()[0].get());
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(bar->isUserInteractionEnabled());
  auto& voted = cellAt(1);
  auto* mine = dynamic_cast<OptionStateView*>(voted.voteOptionsView()->subviews()[0].get());
  ASSERT_NE(mine, nullptr);
  // Once the user has voted, the bars stop taking taps, so a second vote can't be started from
  // them.
  EXPECT_FALSE(mine->isUserInteractionEnabled());
  // The expected width goes through a float because the share is held as one: 0.35f is slightly
  // below 0.35, and the bar comes out just under 112. A plain 112 would lie outside the tolerance
  // of EXPECT_DOUBLE_EQ.
  EXPECT_DOUBLE_EQ(mine->stateView()->frame().width(), 320 * static_cast<double>(0.35f));
  EXPECT_EQ(mine->optionTextLabel()->textColor(), ui::Color::rgb255(78, 78, 78));

  struct Badge {
    int64_t row;
    bool shown;
  };
  // The badge shows for a count above zero only. A blank count has to be treated like zero instead
  // of being shown or failing to parse.
  for (const auto& b : {Badge{2, false}, Badge{3, true}, Badge{4, false}, Badge{5, false}}) {
    SCOPED_TRACE(b.row);
    EXPECT_EQ(!cellAt(b.row).commentCount()->isHidden(), b.shown);
  }
  // A reused cell: an item without options shows no bars, a level out of range its nearest pictures.
  auto& reused = *cells_[0];
  // cells_[0] was filled from the open vote and still holds its three bars. Filling it from a row
  // without voteOptions must remove them, or options of another item would appear under this text.
  screen.fillContentCell(reused, const_cast<Json&>(*screen.m_dataArray()[2]), ui::IndexPath::forRow(2, 1));
  EXPECT_TRUE(reused.voteOptionsView()->subviews().empty());
  // This row has health "7", which must end at the picture "zan-b4" instead of naming one beyond
  // it. Its isZan of "1" also turns the praise button off.
  screen.fillContentCell(reused, const_cast<Json&>(*screen.m_dataArray()[6]), ui::IndexPath::forRow(6, 1));
  EXPECT_EQ(reused.praseImageName(), "zan-b4");
  EXPECT_FALSE(reused.praseButton()->isUserInteractionEnabled());
}

// The first button of the sheet depends on who is looking: the item's author, the channel's owner
// and a moderator get delete, others get report. Each case opens a new screen on the same channel
// with a newly stubbed page.
TEST_F(ChannelDetailTest, AuthorOwnerAndModeratorDeleteOthersReport) {
  struct Case {
    const char* name;
    std::string channelOwner;
    std::string author;
    bool moderator;
    const char* button;
  };
  const Case cases[] = {
      {"author", "10003", kMe, false, "删除"},
      {"owner", kMe, "10002", false, "删除"},
      {"moderator", "10003", "10002", true, "删除"},
      {"someone else", "10003", "10002", false, "举报"},
  };
  server_.answer("768", Answer::entity(""));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Moderator rights are read from a user default whose key ends in the user's id, so the flag
    // must be set before the screen is opened.
    if (c.moderator) base::UserDefaults::standard().setString(std::string("meIsAnim_") + kMe, "1");
    server_.answer("760", Answer::entity(Json{{"contentList", Json::array({item("i1", c.author)})}}));
    auto& screen = open(1, 0, c.channelOwner);
    settle();
    cellAt(0).deleteButtonAction();
    ASSERT_NE(ui::UiTestDriver::visibleActionSheet(), nullptr);
    EXPECT_EQ(ui::UiTestDriver::visibleActionSheet()->buttonTitleAtIndex(0), c.button);
    ASSERT_TRUE(driver_.pressActionSheetButton(c.button));
    settle();
    if (std::string(c.button) == "删除") {
      EXPECT_EQ(sent("768").back(), (Json{{"contentId", "i1"}, {"channelId", "c1"}, {"userId", kMe}}));
      EXPECT_EQ(windowText(), "删除成功");
      EXPECT_TRUE(screen.m_dataArray().empty());
      EXPECT_EQ(screen.eView()->superview(), screen.m_tableView().get()) << "the empty view comes";
    } else {
      // Depth 3 is the root, the detail screen and the form on top of it.
      EXPECT_EQ(depth(), 3u) << "the report form is pushed";
    }
    // Without this the flag would carry over from the moderator case, and the last case would
    // offer delete where report is expected.
    base::UserDefaults::standard().removeObjectForKey(std::string("meIsAnim_") + kMe);
  }
}

// Praising one's own item ends in a toast and sends no request. For another's item the answer to
// 767 updates the row's record at once, while the confirmation window follows 0.3 s later.
TEST_F(ChannelDetailTest, PraiseIsRefusedForOnesOwnAndConfirmedLaterForOthers) {
  server_.answer("760", Answer::entity(Json{{"contentList", Json::array({item("mine", kMe), item("other", "10002")})}}));
  server_.answer("767", Answer::entity(Json{{"health", "3"}, {"deliveredCount", "4"}}));
  auto& screen = open(1);
  settle();
  cellAt(0).praseButtonAction();
  settle();
  EXPECT_EQ(toast(), "自己的不能点赞哦");
  EXPECT_TRUE(sent("767").empty());

  cellAt(1).praseButtonAction();
  settle();
  EXPECT_EQ(sent("767").back(), (Json{{"contentId", "other"}}));
  // The counts are read from the screen's own list, which shows that the answer was written into
  // the stored record: deliveredCount goes from "3" to the server's "4".
  const Json& praised = *screen.m_dataArray()[1];
  EXPECT_EQ(praised["isZan"], "1");
  EXPECT_EQ(praised["deliveredCount"], "4");
  EXPECT_EQ(windowText(), "") << "not before 0.3 s";
  driver_.wait(0.3);
  EXPECT_EQ(windowText(), "点赞成功");
}

// Covers both ways an item changes in place: through the answer to the user's own vote, and
// through notifications posted when comments are added or deleted elsewhere.
TEST_F(ChannelDetailTest, AVoteIsSentAnnouncedAndCommentCountsFollowTheCommentList) {
  server_.answer("760", Answer::entity(Json{{"contentList", Json::array({voteItem("v1", false)})}}));
  Json results = voteItem("v1", true);
  server_.answer("783", Answer::entity(Json{{"voteOptions", results["voteOptions"]}, {"deliveredCount", "9"}}));
  auto& screen = open(3);
  settle();
  // Subview 1 is the second option, so the request must carry "v1-2". The option's id has to
  // travel with its bar, as optionAction gets nothing but the bar.
  auto* bar = dynamic_cast<OptionStateView*>(cellAt(0).voteOptionsView()->subviews()[1].get());
  ASSERT_NE(bar, nullptr);
  screen.optionAction(*bar);
  settle();
  EXPECT_EQ(sent("783").back(), (Json{{"contentBaseId", "v1"}, {"voteOptionId", "v1-2"}}));
  ASSERT_EQ(votes_.size(), 1u);
  EXPECT_EQ(votes_[0]["contentId"], "v1");
  EXPECT_EQ((*screen.m_dataArray()[0])["deliveredCount"], "9");

  auto& center = base::NotificationCenter::defaultCenter();
  const Json comment{{"contentId", "v1"}};
  const Json other{{"contentId", "nothing"}};
  struct Step {
    const char* name;
    const Json* object;
    const char* count;
  };
  // Starting from "0", a comment on this item gives "1" and one on an unknown item changes
  // nothing. The first deletion brings the count back to "0", and the second must leave it there
  // instead of going to "-1".
  const Step steps[] = {{"addChannelComment", &comment, "1"},  {"addChannelComment", &other, "1"},
                        {"deleteChannelComment", &comment, "0"}, {"deleteChannelComment", &comment, "0"}};
  // The count is compared right after each post, without settle(), so the screen has to update it
  // while the notification is being delivered.
  for (const auto& s : steps) {
    center.post(s.name, s.object);
    EXPECT_EQ((*screen.m_dataArray()[0])["commentCount"], s.count) << s.name;
  }
}

// Both texts are grown ten characters at a time and measured, so the test doesn't depend on font
// metrics. The first stops just above 60 points, the second at the last step below 150. The first
// is much shorter, but it stands beside a picture, where less room is left for text.
TEST_F(ChannelDetailTest, ARowTapOpensTheWholeTextOnlyForALongOne) {
  std::string text65;
  while (ChannelDetailViewController::heightForEmojiText(text65) <= 60) text65 += "字字字字字字字字字字";
  std::string text140;
  while (ChannelDetailViewController::heightForEmojiText(text140 + "字字字字字字字字字字") < 150) text140 += "字字字字字字字字字字";
  Json picture = item("p", "10002", text65);
  picture["img"] = "x.png";
  picture["width"] = "100";
  picture["height"] = "100";
  server_.answer("760", Answer::entity(Json{{"contentList", Json::array({picture, item("t", "10002", text140)})}}));
  auto& screen = open(2);
  settle();
  // The taller text without a picture still fits its row whole, so the tap pushes nothing. This
  // tap comes first because the next one changes the depth.
  screen.didSelectRow(*screen.m_tableView(), ui::IndexPath::forRow(1, 1));
  EXPECT_EQ(depth(), 2u);
  screen.didSelectRow(*screen.m_tableView(), ui::IndexPath::forRow(0, 1));
  ASSERT_EQ(depth(), 3u);
  auto* single = dynamic_cast<ChannelDetailViewController*>(top());
  ASSERT_NE(single, nullptr);
  // The pushed screen is of the same class, switched to single item mode and given the id of the
  // tapped row.
  EXPECT_EQ(single->mmType, ChannelDetailViewController::kSingleItemMode);
  EXPECT_EQ(single->contentId, "p");
  settle();
}

// Both the kind of link and its scheme decide. Four of the cases are of kind Link, but only the
// http and https ones may reach the handler; mail addresses and phone numbers are ignored by this
// path.
TEST_F(ChannelDetailTest, OnlyWebLinksOfATextLeaveTheProgram) {
  std::vector<std::string> opened;
  ui::Application::shared().setOpenURLHandler([&](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  ChannelDetailTableViewCell cell(ui::TableViewCellStyle::Default, "CELL");
  struct Case {
    std::string text;
    ui::LinkTextKind kind;
  };
  const Case cases[] = {{"https://example.invalid/a", ui::LinkTextKind::Link},
                        {"javascript:alert(1)", ui::LinkTextKind::Link},
                        {"file:///etc/passwd", ui::LinkTextKind::Link},
                        {"me@example.invalid", ui::LinkTextKind::Email},
                        {"13800000000", ui::LinkTextKind::PhoneNumber},
                        {"http://example.invalid/b", ui::LinkTextKind::Link}};
  for (const auto& c : cases) cell.linkTextLabelDidSelectLink(*cell.contentLable(), c.text, c.kind);
  // The handler belongs to the shared application and refers to the local list, so it must be
  // taken out before this test returns.
  ui::Application::shared().setOpenURLHandler(nullptr);
  EXPECT_EQ(opened, (std::vector<std::string>{"https://example.invalid/a", "http://example.invalid/b"}));
}

// ---- The comment list ----

class ChannelCommentListTest : public ChannelsTest {
 protected:
  // Collects the addChannelComment notifications as copies, since each one carries only a pointer
  // to its record. The size is fixed for the same reason as in the detail tests: text wraps by
  // width.
  void SetUp() override {
    ChannelsTest::SetUp();
    screenSize_ = ui::Screen::main().size();
    ui::Screen::main().setSize({320, 568});
    base::NotificationCenter::defaultCenter().addObserver(
        this, "addChannelComment", nullptr,
        [this](const base::Notification& note) { added_.push_back(*static_cast<const Json*>(note.object)); });
  }
  void TearDown() override {
    screen_.reset();
    ChannelsTest::TearDown();
    ui::Screen::main().setSize(screenSize_);
  }
  // The nickname is made from the user id, so "10002" becomes "昵称10002". An empty alias makes the
  // screen fall back to that nickname, which is the name the reply prompt is checked for.
  static Json comment(const std::string& id, const std::string& userId, const std::string& alias) {
    return Json{{"id", id}, {"body", "说得好"},
                {"commentUser", {{"userid", userId}, {"nickname", "昵称" + userId}, {"alias", alias}}}};
  }
  // Unlike the detail fixture's open(), this one waits for the first page, so the comments are
  // there on return. contentUser is the author of the item, which decides who may delete comments
  // under it.
  ChannelCommentListViewController& open(const std::string& contentUser) {
    show(std::make_shared<ui::ViewController>());
    screen_ = std::make_shared<ChannelCommentListViewController>();
    screen_->contentId = "i1";
    screen_->contentUserId = contentUser;
    navigation_->pushViewController(screen_, false);
    settle();
    return *screen_;
  }

  std::shared_ptr<ChannelCommentListViewController> screen_;
  std::vector<Json> added_;
  ui::Size screenSize_;
};

// Goes through the life of the reply prompt: set by tapping another's comment, kept when one's own
// is tapped, and gone after a send, even a failed one.
TEST_F(ChannelCommentListTest, RepliesGoToTheNamedCommentAndAFailedSendGivesItsTextBack) {
  server_.answer("770", Answer::entity(Json{{"msgList", Json::array({comment("c1", "10002", ""), comment("c2", kMe, "")})}}));
  auto& screen = open("10009");
  EXPECT_EQ(sent("770").back(), (Json{{"contentId", "i1"}}));
  // An empty later page is stubbed so that the paging request can be checked while the list keeps
  // its two comments. The counts of 2 and 3 further down rely on that.
  server_.answer("770", Answer::entity(Json{{"msgList", Json::array()}}));
  screen.footerRefreshing();
  settle();
  EXPECT_EQ(sent("770").back(), (Json{{"contentId", "i1"}, {"lastResultId", "c2"}}));

  screen.didSelectRow(*screen.tableView(), ui::IndexPath::forRow(0, 0));
  EXPECT_EQ(screen.textView()->placeholder(), "回复 昵称10002：");
  screen.didSelectRow(*screen.tableView(), ui::IndexPath::forRow(1, 0));
  EXPECT_EQ(screen.textView()->placeholder(), "回复 昵称10002：") << "one's own leaves the prompt";
  // The prompt still names the first comment's author: the reply goes to him, not to the last
  // tapped row (one's own).

  screen.textView()->setText(" ");
  // A text of blanks only counts as empty and brings up the alert.
  screen.okButtonClick();
  EXPECT_EQ(takeAlert(), "提示|请输入评论内容");

  // Only this one send is refused. The comment must leave the list again and its text must return
  // to the input field, so that the user can repeat it without typing.
  server_.answerOnce("766", Answer::entity("refused", "4001"));
  screen.textView()->setText("回你");
  screen.okButtonClick();
  settle();
  EXPECT_EQ(sent("766").back(), (Json{{"contentId", "i1"}, {"toUserId", "10002"}, {"body", "回你"}}));
  EXPECT_EQ(screen.comments().size(), 2u) << "the failed comment goes";
  EXPECT_EQ(screen.textView()->text(), "回你");

  server_.answer("766", Answer::entity(Json{{"id", "s1"}, {"contentId", "i1"}}));
  // The restored text is sent as it stands. toUserId is missing this time because the first send
  // already cleared the reply prompt.
  screen.okButtonClick();
  settle();
  ASSERT_EQ(screen.comments().size(), 3u);
  // The new comment goes to the front of the list and takes the id given by the server.
  EXPECT_EQ((*screen.comments()[0])["id"], "s1");
  EXPECT_EQ(sent("766").back(), (Json{{"contentId", "i1"}, {"body", "回你"}})) << "no prompt: a plain comment";
  // Two sends but one notification: the refused comment must not be announced, or the item's
  // comment count would grow without a comment.
  ASSERT_EQ(added_.size(), 1u);
  EXPECT_EQ(added_[0]["contentId"], "i1");
  driver_.wait(0.1);
}

// The item belongs to "10009", so the user may delete only his own comment, "c2". The second half
// checks the input field's delete key and the row heights, which need no server.
TEST_F(ChannelCommentListTest, OnlyTheItemsOrTheCommentsAuthorDeletesAndTheItemHearsOfIt) {
  server_.answer("770", Answer::entity(Json{{"msgList", Json::array({comment("c1", "10002", "阿二"), comment("c2", kMe, "")})}}));
  server_.answer("782", Answer::entity(""));
  std::vector<Json> deleted;
  base::NotificationCenter::defaultCenter().addObserver(
      this, "deleteChannelComment", nullptr,
      [&](const base::Notification& note) { deleted.push_back(*static_cast<const Json*>(note.object)); });
  auto& screen = open("10009");
  auto cell = std::make_shared<ChannelCommentListCell>(ui::TableViewCellStyle::Default, "CELL");
  // The cell's tag is the index of its comment, and the long press finds the comment through it.
  // This lets a bare cell stand for any row.
  cell->setTag(0);
  screen.commentOnLongClick(*cell);
  EXPECT_FALSE(ui::MenuController::shared().isMenuVisible()) << "another's comment under another's item";
  cell->setTag(1);
  screen.commentOnLongClick(*cell);
  EXPECT_TRUE(ui::MenuController::shared().isMenuVisible());
  ASSERT_EQ(ui::MenuController::shared().menuItems().size(), 1u);
  EXPECT_EQ(ui::MenuController::shared().menuItems()[0].title, "删除");
  ui::MenuController::shared().setMenuVisible(false);
  // deleteAction takes no argument, so it works on the comment remembered from the last permitted
  // long press. The request naming "c2" confirms it.
  screen.deleteAction();
  settle();
  EXPECT_EQ(sent("782").back(), (Json{{"commentId", "c2"}}));
  ASSERT_EQ(deleted.size(), 1u);
  EXPECT_EQ(deleted[0]["contentId"], "i1");
  EXPECT_EQ(screen.comments().size(), 1u);

  // The emoji keys' delete takes a key with its blank, or one whole character.
  struct Delete {
    std::string before;
    std::string after;
  };
  // A key such as "[微笑] " goes as a whole, with its brackets and the blank behind it. The emoji
  // takes several bytes in UTF-8, so removing a single byte would leave a broken string.
  for (const auto& d : {Delete{"好[微笑] ", "好"}, Delete{"好😀", "好"}, Delete{"ab", "a"}}) {
    screen.textView()->setText(d.before);
    screen.deleteEmojiStr();
    EXPECT_EQ(screen.textView()->text(), d.after) << d.before;
  }

  // Rows: one line is 60.5 high; a reply reads "回复 <name>:<body>".
  EXPECT_DOUBLE_EQ(ChannelCommentListViewController::rowHeight("短"), 60.5);
  std::string longText;
  for (int i = 0; i < 10; ++i) longText += "很长的一段评论文字";
  // A text of 20 points keeps the row at 60.5; one of 40 makes it 79.5; one line more than 21.
  struct Row {
    double text;
    double row;
  };
  // The row is the text height plus 39.5, but never below 60.5. Text of 21 points reaches exactly
  // 60.5, 20 would give 59.5 and is raised, 21.5 gives 61 and 40 gives 79.5.
  for (const Row& r : {Row{20, 60.5}, Row{21, 60.5}, Row{21.5, 61}, Row{40, 79.5}})
    EXPECT_DOUBLE_EQ(ChannelCommentListViewController::rowHeightForTextHeight(r.text), r.row) << r.text;
  EXPECT_GT(ChannelCommentListViewController::rowHeight(longText), 70.5);
  Json reply = comment("r", "10002", "");
  reply["destUser"] = Json{{"nickname", "晨风"}, {"alias", ""}};
  EXPECT_EQ(ChannelCommentListCell::commentText(reply), "回复 晨风:说得好");
  // A destUser that is present but null still reads as a reply, with an empty name, and must not
  // fail on the missing fields.
  reply["destUser"] = nullptr;
  EXPECT_EQ(ChannelCommentListCell::commentText(reply), "回复 :说得好");
  // The observer refers to the local list of deletions, so it is removed before that list goes out
  // of scope.
  base::NotificationCenter::defaultCenter().removeObserver(this, "deleteChannelComment");
}

}  // namespace

}  // namespace channels_fixture::channel_detail_test
