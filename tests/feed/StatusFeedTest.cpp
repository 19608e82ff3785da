// The status-view feed: time and emoticon texts, the line rule, post records and their layout,
// the status view's placement, the picture control's long press, and another user's circle
// ("个人动态") with its rows' likes, comments and deletions against the fake server.

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/GameCommon.h"
#include "app/NSDateCategory.h"
#include "app/TempData.h"
#include "base/Clock.h"
#include "base/Date.h"
#include "base/Folders.h"
#include "base/KeyValueCache.h"
#include "base/Regex.h"
#include "feed/FeedFixture.h"
#include "feed/PersonCircleTopView.h"
#include "feed/PersonCircleViewController.h"
#include "messages/emoji/WBStatusHelper.h"
#include "feed/base/AlbumOperationView.h"
#include "feed/cells/FeedControl.h"
#include "feed/cells/WBRetweetView.h"
#include "feed/cells/WBStatusView.h"
#include "feed/cells/ZVCircleofFriendsTableViewCell.h"
#include "feed/comments/CommentBottomView.h"
#include "feed/records/BaseLayout.h"
#include "feed/records/WBComment.h"
#include "feed/records/WBPicture.h"
#include "feed/records/WBStatus.h"
#include "feed/records/WBTextLinePositionModifier.h"
#include "feed/records/WBTimelineItem.h"
#include "feed/records/WBUser.h"
#include "feed/records/ZVCircleofFriendsLayout.h"
#include "app/MImageCache.h"
#include "media/MImageDownloader.h"
#include "media/UIImageViewNetImage.h"
#include "net/RequestTaskService.h"
#include "render/Snapshot.h"
#include "support/LoopbackHttpServer.h"
#include "support/TestEnvironment.h"
#include "ui/Button.h"
#include "ui/GraphicsContext.h"
#include "ui/Image.h"
#include "ui/RichTextLabel.h"
#include "ui/RichTextLayout.h"
#include "ui/Screen.h"
#include "ui/TableView.h"
#include "ui/TextAttachment.h"
#include "ui/TouchDriver.h"
#include "ui/Transition.h"

namespace status_feed_test {

namespace {

using Answer = serving::ScriptedAppServer::Answer;
using Json = base::Json;

// Builds a user record as the server sends it, with each value as text. superstar "1" marks a
// verified user: the mapper reads it into superstarType 1, and the name then gets the badge and
// the green colour.
Json user(const std::string& id, const std::string& nickname, const std::string& superstar = "0") {
  return Json{{"userid", id}, {"nickname", nickname}, {"alias", ""}, {"img", ""}, {"superstar", superstar}};
}

// Builds a post that needs only an id; its text "post <id>" fits on one line, so the body is 35
// high unless msg is replaced. The paging key aboutOthersId is "k" plus the id and so differs from
// the id itself, which lets the paging test tell which of the two was sent.
Json post(const std::string& id, Json extra = Json::object()) {
  Json p{{"id", id},          {"aboutOthersId", "k" + id}, {"msg", "post " + id}, {"img", ""},
         {"createDate", "0"}, {"user", user("20002", "夜雨")}, {"zanNum", "0"}, {"commentNum", "0"}};
  // The extra fields go in last so that they win over the defaults, as with a test's own user, img
  // or zanNum.
  p.update(extra);
  return p;
}

// Takes a post through both production steps, mapper and layout, so a layout test also depends on
// the key mapping. The dictionary has to be a JSON object, since the mapper answers null for an
// array.
std::shared_ptr<ZVCircleofFriendsLayout> layoutOf(const Json& dict) {
  return ZVCircleofFriendsLayout::initWithStatus(FeedRecordMapper::modelWithJSON<WBStatus>(dict), 0);
}

// A layout that was not made reads as an empty text here. Where its absence is the point, the
// tests compare the pointer with nullptr instead.
std::string textOf(const ZVCircleofFriendsLayout::TextLayoutRef& layout) { return layout ? layout->text().string() : ""; }

}  // namespace

// ---- Texts ----

TEST(StatusFeedTexts, TimelineTextsFollowTheClockAndTheCalendar) {
  // The zone comes before the first formatted date, because "yesterday" and the clock text depend
  // on the local calendar, not only on the seconds that have passed.
  base::setDeviceTimeZone("Asia/Shanghai");
  const double now = test::shanghaiTime(1, 12, 0);
  test::clock().setNow(now);
  struct Case {
    double date;
    std::string text;
  } cases[] = {
      {now + 5 * 60, "刚刚"},
      {now + 11 * 60, base::formatDate(now + 11 * 60, "yy-M-dd")},
      {now - 59 * 60, "59分钟前"},
      {now - 61 * 60, "1小时前"},
  };
  // A date up to 5 minutes ahead still reads as "just now", which covers a phone whose clock runs
  // a little behind, while 11 minutes ahead is written as a date. Going back, 59 minutes stay
  // minutes, and 61 become 61 / 60 = 1 hour.
  for (const Case& c : cases) EXPECT_EQ(WBStatusHelper::stringWithTimelineDate(c.date), c.text);
  // No date gives no text. This fits the parser checked below, which returns nullopt for text that
  // is not a number, so an unreadable time shows as nothing.
  EXPECT_EQ(WBStatusHelper::stringWithTimelineDate(std::nullopt), "");

  // A post of 23:50 yesterday: minutes just after midnight, then yesterday's time.
  const double lateNight = test::shanghaiTime(0, 23, 50);
  test::clock().setNow(test::shanghaiTime(1, 0, 20));
  // From 23:50 to 00:20 is 30 minutes. Under an hour the elapsed time decides, even though the
  // calendar day has changed.
  EXPECT_EQ(WBStatusHelper::stringWithTimelineDate(lateNight), "30分钟前");
  test::clock().setNow(test::shanghaiTime(1, 2, 0));
  // At 02:00 the post is 130 minutes old. It is not shown as two hours, because past the first
  // hour the change of day counts and the text turns to yesterday's clock time.
  EXPECT_EQ(WBStatusHelper::stringWithTimelineDate(lateNight), "昨天 23:50");

  // Seconds and milliseconds of one moment are one date.
  const std::string seconds = std::to_string(static_cast<long long>(lateNight));
  // Three more zeros turn seconds into milliseconds. The cast to long long above drops the
  // fraction, so the text is digits only and both forms can name exactly the same moment.
  EXPECT_EQ(NSDateCategory::dateWithTimeText(seconds), NSDateCategory::dateWithTimeText(seconds + "000"));
  EXPECT_EQ(NSDateCategory::dateWithTimeText("abc"), std::nullopt);
  base::setDeviceTimeZone("");
}

TEST(StatusFeedTexts, KnownEmoticonNamesBecomePictures) {
  // Collects the index of each character that carries an attachment. An emoticon takes up one
  // character, so the list gives both how many pictures there are and where they stand.
  auto attachmentsOf = [](const ui::AttributedString& text) {
    std::vector<size_t> at;
    for (size_t i = 0; i < text.length(); ++i)
      if (ui::TextAttachment::fromAttributes(text.attributesAt(i))) at.push_back(i);
    return at;
  };
  // With an empty table no name would be known and each would stay text. Stopping here shows that
  // cause instead of a row of failures about lengths.
  ASSERT_FALSE(WBStatusHelper::emoticonDic().empty());
  const auto one = BaseLayout::_textWithStatus("a[微笑]b");
  // The six characters of "a[微笑]b" become three: the letter, one character that stands for the
  // picture, and the other letter.
  EXPECT_EQ(one.length(), 3u);
  EXPECT_EQ(attachmentsOf(one), (std::vector<size_t>{1}));
  auto attachment = ui::TextAttachment::fromAttributes(one.attributesAt(1));
  EXPECT_DOUBLE_EQ(attachment->width, 15);
  // The ascent is 0.86 of the 15-point size, that is 12.9 above the baseline, which lets the
  // picture sit in the line like a letter.
  EXPECT_DOUBLE_EQ(attachment->ascent, 0.86 * 15);
  // Unknown names stay text; two in a row both change, the second at its shifted place.
  EXPECT_EQ(BaseLayout::_textWithStatus("[没有这个]").string(), "[没有这个]");
  // In the ten characters of the source the second name starts at 5. Replacing the first name's
  // four characters by one moves it to 2, so a replacement that went on using the old offsets
  // would hit the wrong characters.
  const auto two = BaseLayout::_textWithStatus("x[微笑][开心]y");
  EXPECT_EQ(two.length(), 4u);
  EXPECT_EQ(attachmentsOf(two), (std::vector<size_t>{1, 2}));
  EXPECT_TRUE(BaseLayout::_textWithStatus("").empty());
}

TEST(StatusFeedTexts, PatternsOfMentionsTopicsAndEmoticons) {
  using Match = base::Regex::Match;
  // A match is a start and a length in characters, not bytes: the @ stands at 3, and "@张三_a-1" is
  // 7 long although each Chinese character takes three bytes in UTF-8. The exclamation mark ends
  // the name.
  EXPECT_EQ(WBStatusHelper::regexAt().matchesInString("hi @张三_a-1! x"), (std::vector<Match>{{3, 7}}));
  EXPECT_EQ(WBStatusHelper::regexTopic().matchesInString("a#话题#b"), (std::vector<Match>{{1, 4}}));
  // An @ inside the hashes prevents a topic, so a mention and a topic cannot claim the same
  // characters.
  EXPECT_TRUE(WBStatusHelper::regexTopic().matchesInString("#a@b#").empty());
  EXPECT_TRUE(WBStatusHelper::regexEmoticon().matchesInString("[two words]").empty());
  // Each match stops at its own closing bracket; a greedy pattern would take "[a][b]" as one. The
  // pattern accepts unknown names too, and whether a name has a picture is settled later by the
  // table.
  EXPECT_EQ(WBStatusHelper::regexEmoticon().matchesInString("[a][b]").size(), 2u);
}

TEST(StatusFeedTexts, TheLineRuleGivesTheHeightOfItsRows) {
  WBTextLinePositionModifier rule;
  rule.font = ui::Font::systemFont(15);
  rule.paddingTop = 10;
  rule.paddingBottom = 10;
  rule.lineHeightMultiple = 1.3;
  // No lines give 0 and not the 20 of the two paddings, so an empty text takes up no room under
  // this rule.
  EXPECT_DOUBLE_EQ(rule.heightForLineCount(0), 0);
  // One line is 10 + 15 + 10 = 35: the font size plus both paddings, without the multiple. Each
  // further line adds 15 × 1.3 = 19.5, so three lines make 74.
  EXPECT_DOUBLE_EQ(rule.heightForLineCount(1), 35);
  EXPECT_DOUBLE_EQ(rule.heightForLineCount(3), 35 + 2 * 19.5);
  EXPECT_DOUBLE_EQ(rule.baselineForRow(1) - rule.baselineForRow(0), 19.5);
  // The copy has to carry the font and the paddings along, since 35 comes from all three values.
  auto copy = rule.copy();
  EXPECT_DOUBLE_EQ(copy->heightForLineCount(1), 35);
}

// ---- Records and layout ----

TEST(FeedRecords, MapKeysNestedRecordsAndPictures) {
  // The dictionary mixes numbers and numeric texts on purpose: zanNum is 3 but commentNum is "8",
  // and the comment's id is the number 501. The mapper has to turn each into the type of its
  // field, so 501 ends up as the text "501".
  const Json dict = post("77", Json{{"img", "k1,,k2,"},
                                   {"zanNum", 3},
                                   {"isZan", "1"},
                                   {"commentNum", "8"},
                                   {"user", user("20002", "夜雨", "1")},
                                   {"commentList", Json::array({Json{{"id", 501}, {"comment", "hi"},
                                                                      {"commentUser", user("1", "a")},
                                                                      {"destUser", user("2", "b")}}})}});
  auto status = FeedRecordMapper::modelWithJSON<WBStatus>(dict);
  ASSERT_NE(status, nullptr);
  // The JSON key id lands in uid for a post and in commentId for a comment, so the records' names
  // differ from the server's.
  EXPECT_EQ(status->uid, "77");
  // The picture list is split at commas and empty pieces are dropped. "k1,,k2," has four pieces,
  // two of them empty, and gives two pictures.
  ASSERT_EQ(status->images.size(), 2u);
  EXPECT_EQ(status->images[0]->picId, "k1");
  EXPECT_EQ(status->images[1]->picId, "k2");
  EXPECT_EQ(status->zanNum, 3);
  EXPECT_TRUE(status->isZan);
  EXPECT_EQ(status->commentNum, 8u);
  EXPECT_EQ(status->user->superstarType, 1u);
  ASSERT_EQ(status->commentList.size(), 1u);
  EXPECT_EQ(status->commentList[0]->commentId, "501");
  EXPECT_EQ(status->commentList[0]->destUser->userid, "2");
  // The dictionary has no zanList at all, and a missing list becomes an empty one, so readers can
  // loop over it without a check.
  EXPECT_TRUE(status->zanList.empty());
  for (const char* img : {"", "null"})
    EXPECT_TRUE(FeedRecordMapper::modelWithJSON<WBStatus>(post("1", Json{{"img", img}}))->images.empty());
  // Input that is not an object yields a null record instead of an empty one, so callers have to
  // test the pointer.
  EXPECT_EQ(FeedRecordMapper::modelWithJSON<WBStatus>(Json::array()), nullptr);

  // An entry that is not an object is left out and its neighbours stay, so one bad post does not
  // cost the whole page.
  auto page = FeedRecordMapper::modelWithJSON<WBTimelineItem>(
      Json{{"coverImg", "c"}, {"userid", "9"}, {"dynamicMsgList", Json::array({post("1"), "junk", post("2")})}});
  EXPECT_EQ(page->coverImg, "c");
  EXPECT_EQ(page->dynamicMsgList.size(), 2u);
}

TEST(FeedLayout, BlocksAndHeightsOfAPost) {
  // The numbers below hold only for a screen 320 wide at scale 2. These are assertions that stop
  // the test, because on another screen almost each later check would fail for the same reason.
  ASSERT_DOUBLE_EQ(ui::Screen::main().size().width, 320);
  ASSERT_DOUBLE_EQ(ui::Screen::main().scale(), 2);
  // Body: 10 without text, 35 for a line, 19.5 more per line.
  EXPECT_DOUBLE_EQ(layoutOf(post("1", Json{{"msg", ""}}))->textHeight, 10);
  auto oneLine = layoutOf(post("1", Json{{"msg", "短"}}));
  EXPECT_DOUBLE_EQ(oneLine->textHeight, 35);
  auto longer = layoutOf(post("1", Json{{"msg", std::string(300, 'w') + " end"}}));
  // The 300 letters must wrap for the next check to mean anything. How many rows they fill depends
  // on the font's widths, so the count is taken from the layout and only the height per row is
  // fixed.
  ASSERT_GT(longer->textLayout->rowCount(), 1);
  EXPECT_DOUBLE_EQ(longer->textHeight, 35 + 19.5 * (longer->textLayout->rowCount() - 1));

  // The grid: a side of 78.5 at scale 2; rows 78.5, 159 and 239.5.
  struct Grid {
    std::string img;
    double height;
  } grids[] = {{"a", 78.5}, {"a,b,c", 78.5}, {"a,b,c,d", 159}, {"a,b,c,d,e,f,g", 239.5}, {"1,2,3,4,5,6,7,8,9,10", 239.5}};
  // Squares stand 2 apart, so two rows make 78.5 + 2 + 78.5 = 159 and three make 239.5. Up to
  // three pictures share a row, seven need a third one, and the tenth adds no row because the grid
  // ends at nine.
  for (const Grid& g : grids) {
    auto laid = layoutOf(post("1", Json{{"img", g.img}}));
    EXPECT_DOUBLE_EQ(laid->picSize.width, 78.5) << g.img;
    EXPECT_DOUBLE_EQ(laid->picHeight, g.height) << g.img;
  }

  // Link cards and the source line.
  auto article = layoutOf(post("1", Json{{"urlLink", "http://x/?infoId=5#roleInfo"}, {"title", "标题"}}));
  // This link holds both an infoId and #roleInfo, and the article type 3 wins. With #roleInfo
  // alone the type is 2, as checked below.
  EXPECT_EQ(article->retweetCardType, 3u);
  EXPECT_DOUBLE_EQ(article->retweetHeight, 60);
  EXPECT_EQ(textOf(article->sourceTextLayout), "分享了一个链接");
  // A card with an empty title gets no height, although the link itself is there.
  EXPECT_DOUBLE_EQ(layoutOf(post("1", Json{{"urlLink", "http://x/#roleInfo"}, {"title", ""}}))->retweetHeight, 0);
  EXPECT_EQ(layoutOf(post("1", Json{{"urlLink", "http://x/#roleInfo"}}))->retweetCardType, 2u);
  // The post's type picks the source text: type 9 has a wording of its own, while the article
  // above falls under the general one for a shared link.
  EXPECT_EQ(textOf(layoutOf(post("1", Json{{"urlLink", "http://x"}, {"type", 9}}))->sourceTextLayout), "来自魔女榜");
  EXPECT_EQ(layoutOf(post("1"))->sourceTextLayout, nullptr);

  // Likes: none at zanNum 0; else the first liker and the count.
  const Json likers = Json::array({user("3", "甲"), user("4", "乙")});
  // The count decides and not the list: two likers are present here, yet zanNum 0 leaves the line
  // out.
  EXPECT_DOUBLE_EQ(layoutOf(post("1", Json{{"zanNum", 0}, {"zanList", likers}}))->zanHeight, 0);
  auto liked = layoutOf(post("1", Json{{"zanNum", 5}, {"zanList", likers}}));
  EXPECT_DOUBLE_EQ(liked->zanHeight, 33);
  // The text names only the first of the two likers and takes the 5 from zanNum, not from the
  // length of the list. The check searches within the text, so whatever stands before the name
  // does not matter.
  EXPECT_NE(textOf(liked->zanTextLayout).find("甲    等5人都觉得赞"), std::string::npos);

  // Comments: a line is 23; eight comments in all add the more-comments row.
  const Json comments = Json::array({Json{{"id", "1"}, {"comment", "好"}, {"commentUser", user("3", "甲")}},
                                     Json{{"id", "2"}, {"comment", "嗯"}, {"commentUser", user("4", "乙")},
                                          {"destUser", user("3", "甲")}}});
  // The server sends only some of the comments along, so two are present while commentNum says 7.
  // The height follows those present, 2 × 23 = 46, and the row for more comments follows
  // commentNum.
  auto seven = layoutOf(post("1", Json{{"commentNum", 7}, {"commentList", comments}}));
  EXPECT_DOUBLE_EQ(seven->commentsHeight, 46);
  EXPECT_EQ(seven->moreCommentTextLayout, nullptr);
  // A comment with a destUser is written as a reply that names both people; the first one has none
  // and so shows only its author.
  EXPECT_EQ(textOf(seven->commentsLayout[1]), "乙: 回复 甲:嗯");
  auto eight = layoutOf(post("1", Json{{"commentNum", 8}, {"commentList", comments}}));
  EXPECT_EQ(textOf(eight->moreCommentTextLayout), "查看全部8条评论");
  EXPECT_DOUBLE_EQ(eight->commentsHeight, 46 + 23);

  // The delete action's pressed fill reaches 7 above and below it and 10 to each side; a name's 2.
  const auto* deleteFill = eight->deleteTextLayout->highlightAt(0);
  ASSERT_NE(deleteFill, nullptr);
  EXPECT_EQ(textOf(eight->deleteTextLayout), "删除");
  // Insets shrink a rectangle when positive, so the negative values are what make the pressed fill
  // larger than the text.
  EXPECT_EQ(deleteFill->highlight.borderInsets, (ui::EdgeInsets{-7, -10, -7, -10}));
  const auto* nameFill = eight->commentsLayout[0]->highlightAt(0);
  ASSERT_NE(nameFill, nullptr);
  EXPECT_EQ(nameFill->highlight.borderInsets, (ui::EdgeInsets{-2, -2, -2, -2}));

  // A verified author's name is green with the badge before it.
  auto verified = layoutOf(post("1", Json{{"user", user("5", "名人", "1")}}));
  // Index 0 is the badge's own character, so the colour is read further on, at 2, where the name
  // itself stands.
  EXPECT_EQ(verified->nameTextLayout->text().attributesAt(2).foregroundColor, GameCommon::colorWithHexString("68c60e"));
  EXPECT_NE(ui::TextAttachment::fromAttributes(verified->nameTextLayout->text().attributesAt(0)), nullptr);

  // The whole post: margins, profile, text, pictures, time, likes and comments.
  auto whole = layoutOf(post("1", Json{{"msg", "短"}, {"img", "a"}, {"zanNum", 5}, {"zanList", likers},
                                       {"commentNum", 2}, {"commentList", comments}}));
  // The sum is 272.5. The post has no card and no source line, so neither adds anything here.
  EXPECT_DOUBLE_EQ(whole->height, 10 + 20 + 35 + 78.5 + 40 + 33 + 46 + 10);
}

// ---- Status view ----

class StatusViewTest : public ::testing::Test {
 protected:
  // The cell gets the layout's height before the layout itself, and layoutIfNeeded places the
  // subviews at once, since no run loop does it here. Callers have to keep the returned cell while
  // they use a reference to its status view.
  std::shared_ptr<ZVCircleofFriendsTableViewCell> show(const Json& dict) {
    auto cell = std::make_shared<ZVCircleofFriendsTableViewCell>();
    auto layout = layoutOf(dict);
    cell->setFrame(ui::Rect::make(0, 0, 320, layout->height));
    cell->setLayout(layout);
    cell->layoutIfNeeded();
    return cell;
  }
  // The picture views exist whether or not a post needs them, and unused ones are only hidden. The
  // number in use is therefore the number not hidden, not the size of picViews.
  static size_t shown(const WBStatusView& view) {
    size_t count = 0;
    for (const auto& picture : view.picViews) count += picture->isHidden() ? 0 : 1;
    return count;
  }
};

TEST_F(StatusViewTest, PicturesCardTimeAndCommentsFollowTheLayout) {
  // The post's author is 20002, so with this own id the delete action shows. The id is set before
  // the cell is built, and the later change to 10001 makes the same kind of post someone else's.
  base::UserDefaults::standard().setString("MyUserId", "20002");
  auto one = show(post("1", Json{{"msg", "短"}, {"img", "a"}}));
  const auto& view = *one->statusView();
  // 30 is the top margin of 10 plus the profile line of 20, and 35 is the one line of text.
  const double contentTop = 30 + 35;
  EXPECT_EQ(view.picViews[0]->frame(), ui::Rect::make(70, contentTop, 78.5, 78.5));
  EXPECT_EQ(shown(view), 1u);
  // zanHeight 0: the comments start 40 below the pictures.
  EXPECT_DOUBLE_EQ(view.commentsView->frame().y(), contentTop + 78.5 + 40);
  EXPECT_FALSE(view.deleteLabel->isHidden());

  // Four pictures stand two by two and not three and one, so the fourth is in the second column of
  // the second row, one step of 78.5 + 2 = 80.5 right and down. The grid's height alone could not
  // show this, since both arrangements have two rows.
  auto four = show(post("1", Json{{"img", "a,b,c,d"}}));
  // "post 1" is one line of text: the grid starts at 30 + 35.
  EXPECT_EQ(four->statusView()->picViews[3]->frame(), ui::Rect::make(70 + 80.5, 65 + 80.5, 78.5, 78.5));
  EXPECT_EQ(shown(*four->statusView()), 4u);
  EXPECT_EQ(shown(*show(post("1", Json{{"img", "1,2,3,4,5,6,7,8,9,10"}}))->statusView()), 9u);

  base::UserDefaults::standard().setString("MyUserId", "10001");
  auto card = show(post("1", Json{{"img", "a,b"}, {"urlLink", "http://x/?infoId=3"}, {"title", "t"}}));
  // A link card takes the place of the pictures, so both stay hidden even though the post has
  // them.
  EXPECT_EQ(shown(*card->statusView()), 0u);
  EXPECT_FALSE(card->statusView()->retweetView->isHidden());
  EXPECT_TRUE(card->statusView()->deleteLabel->isHidden());
  // A picture fills its square and is cropped at the sides.
  EXPECT_EQ(view.picViews[0]->contentMode(), ui::ContentMode::ScaleAspectFill);
  // The defaults are shared by the whole process, so an id left behind would decide whose posts
  // later tests show as their own.
  base::UserDefaults::standard().removeObjectForKey("MyUserId");
}

// Grid pictures from a picture host: "tall" is 40 × 120 with a red top third, "wide" is
// 120 × 40 with a red middle third; the rest of each is blue. Shown right, a grid square shows
// only red.
class GridPictureTest : public StatusViewTest {
 protected:
  // Draws at scale 1 so that a point is a pixel and the PNG has exactly the given size. Blue goes
  // on first over the whole area, then red over its part; the other way round the red would be
  // lost.
  static std::string picture(ui::Size size, ui::Rect red) {
    auto context = ui::GraphicsContext::makeImageContext(size, 1, true);
    context->setFillColor(ui::Color::blueColor());
    context->fillRect(ui::Rect{{0, 0}, size});
    context->setFillColor(ui::Color::redColor());
    context->fillRect(red);
    return context->makeImage()->pngData();
  }
  // Picture ids are appended to the shared base address, so with the slash at its end "tall"
  // becomes a request for /tall at the local host. The old address is kept for TearDown to put
  // back.
  void SetUp() override {
    savedBase_ = TempData::sharedInstance().qiniuUrl;
    TempData::sharedInstance().qiniuUrl = host_.baseUrl() + "/";
  }
  // Clears both caches, memory and disk. A picture left in either could be shown without a fetch,
  // and then the fade that the test waits for would not start.
  void TearDown() override {
    MImageCache::sharedImageCache().clearMemory();
    for (const char* id : {"tall", "wide"}) {
      std::filesystem::remove(MImageDownloader::cacheFileForURL(host_.baseUrl() + "/" + id));
    }
    TempData::sharedInstance().qiniuUrl = savedBase_;
  }
  // Renders the layer and samples the centre and three corners, two pixels in from the edges to
  // avoid smoothed borders. Any blue from a wrong crop, or a mix with the placeholder while a fade
  // runs, breaks the limits of 0.95 and 0.05.
  static bool showsOnlyRed(const FeedControl& control) {
    auto image = render::renderToImage(*control.layer(), 2);
    const int w = image->pixelWidth(), h = image->pixelHeight();
    for (const auto& [x, y] : {std::pair{2, 2}, std::pair{w / 2, h / 2}, std::pair{w - 3, h - 3}, std::pair{w - 3, 2}}) {
      const ui::Color color = image->pixelColor(x, y);
      if (color.red < 0.95 || color.blue > 0.05) return false;
    }
    return true;
  }

  // The two pictures are declared before the host because members are built in order and destroyed
  // in reverse. The host's handler reads them through this, so they must exist before it starts
  // and until it is gone.
  const std::string tall_ = picture({40, 120}, ui::Rect::make(0, 0, 40, 40));
  const std::string wide_ = picture({120, 40}, ui::Rect::make(40, 0, 40, 40));
  // An unknown path leaves the body empty, and that is what turns the answer into a 404.
  test::LoopbackHttpServer host_{[this](const test::HttpRequestRecord& request) {
    test::HttpAnswer answer;
    answer.contentType = "image/png";
    answer.body = request.path == "/tall" ? tall_ : request.path == "/wide" ? wide_ : "";
    if (answer.body.empty()) answer.status = 404;
    return answer;
  }};
  std::string savedBase_;
};

TEST_F(GridPictureTest, TallPicturesShowTheirTopWidePicturesTheirMiddleAndFreshOnesFadeIn) {
  struct Case {
    const char* id;
    ui::ContentMode mode;
    // The part of the picture shown, in fractions of its size. For the tall one it is the top 40 /
    // 120, a square of 40 × 40, so stretching it to the square view distorts nothing. The quotient
    // is taken in float and then widened; a division in double would differ in the last digits and
    // fail the exact comparison.
    ui::Rect unit;
  } cases[] = {
      {"tall", ui::ContentMode::ScaleToFill, ui::Rect::make(0, 0, 1, static_cast<double>(40.0f / 120.0f))},
      {"wide", ui::ContentMode::ScaleAspectFill, ui::Rect::make(0, 0, 1, 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    auto cell = show(post("1", Json{{"img", c.id}}));
    auto& control = *cell->statusView()->picViews[0];
    const auto placeholder = control.image();
    // Waits for the control's image to change from the placeholder, which happens on the main loop
    // once the download is done, so the loop has to be pumped here.
    ASSERT_TRUE(test::pumpMainUntil([&] { return control.image() != placeholder; }));
    EXPECT_EQ(control.contentMode(), c.mode);
    EXPECT_EQ(control.layer()->contentsRect(), c.unit);
    // Fetched from the host: it fades in over 0.15 s with ease-out timing, from the placeholder.
    auto fade = std::dynamic_pointer_cast<ui::Transition>(control.layer()->animationForKey("contents"));
    ASSERT_NE(fade, nullptr);
    EXPECT_DOUBLE_EQ(fade->duration(), 0.15);
    EXPECT_EQ(fade->timingFunction(), ui::TimingFunction::easeOut());
    // The clock stands still until the test moves it, so the fade is still at its start and the
    // placeholder is mixed in. Advancing by 0.16 then passes the 0.15 of its duration.
    EXPECT_FALSE(showsOnlyRed(control));
    test::clock().advance(0.16);
    EXPECT_EQ(control.layer()->animationForKey("contents"), nullptr);
    EXPECT_TRUE(showsOnlyRed(control));

    // The row shown again while a fade runs: the fade stops; from the memory cache, no new one.
    control.layer()->addAnimation(ui::Transition::create(), "contents");
    // Setting the same layout again loads the picture anew, as when a row is reused. A fade left
    // running would belong to the earlier load.
    cell->statusView()->setLayout(cell->statusView()->layout());
    EXPECT_EQ(control.layer()->animationForKey("contents"), nullptr);
    ASSERT_TRUE(test::pumpMainUntil([&] { return !UIImageViewNetImage::isLoading(control); }));
    // The loops are emptied after the load ends, so a fade added by a late callback would be there
    // for the next check to find.
    base::drainAllLoops();
    EXPECT_EQ(control.layer()->animationForKey("contents"), nullptr);
    EXPECT_TRUE(showsOnlyRed(control));
  }
}

TEST(FeedControl, AHeldTouchIsCancelledThenReportedAsALongPress) {
  auto root = std::make_shared<ui::View>(ui::Rect::make(0, 0, 200, 200));
  auto control = std::make_shared<FeedControl>(ui::Rect::make(10, 10, 100, 100));
  root->addSubview(control);
  std::vector<std::string> events;
  // The states seen below are 0 for a touch that begins, 1 for one that moves, 2 for one that ends
  // and 3 for one that is cancelled.
  control->setTouchBlock([&](FeedControl&, int state, const ui::TouchSet&, const ui::Event*) {
    events.push_back("state " + std::to_string(state));
  });
  control->setLongPressBlock([&](FeedControl&, ui::Point point) {
    events.push_back("long " + std::to_string(static_cast<int>(point.x)));
  });
  ui::TouchDriver touches(root);
  touches.down({30, 30});
  touches.wait(0.4);
  // After 0.4 s nothing more has been reported, and 0.2 s later the press has, so the time limit
  // lies between 0.4 and 0.6 s.
  EXPECT_EQ(events, (std::vector<std::string>{"state 0"}));
  touches.wait(0.2);
  touches.up({30, 30});
  // Lifting the finger adds no "state 2", because the touch was already cancelled when the long
  // press began; otherwise a long press would count as a tap too. The point is in the control's
  // own coordinates: 30 in the root less the control's origin of 10 is 20.
  EXPECT_EQ(events, (std::vector<std::string>{"state 0", "state 3", "long 20"}));
  // A short tap ends as a tap.
  events.clear();
  touches.tap(ui::Point{30, 30});
  EXPECT_EQ(events, (std::vector<std::string>{"state 0", "state 2"}));
  // A finger that moves before the time is up is no long press, however long it stays after.
  events.clear();
  touches.down({30, 30});
  touches.wait(0.2);
  // The move comes at 0.2 s, before the limit, and ends the wait for a long press. The touch
  // itself goes on, so it ends with state 2 and not with a cancel.
  touches.move({50, 40});
  touches.wait(1);
  touches.up({50, 40});
  EXPECT_EQ(events, (std::vector<std::string>{"state 0", "state 1", "state 2"}));
}

TEST(AlbumOperationView, CallsBackOnceWithTheChosenOperation) {
  auto host = std::make_shared<ui::View>(ui::Rect::make(0, 0, 320, 200));
  auto popup = std::make_shared<AlbumOperationView>();
  host->addSubview(popup);
  std::vector<int64_t> chosen;
  popup->didSelectedOperationCompletion = [&](int64_t index) { chosen.push_back(index); };
  popup->showAtView(ui::Rect::make(270, 80, 38, 31), true);
  // The second argument says whether the post is already liked, and the like button's picture
  // follows it: true shows the one for taking the like back, false the one for liking.
  EXPECT_EQ(popup->likeButton->backgroundImageForState(ui::ControlState::Normal), ui::Image::named("cancle_zan_normal"));
  ui::TouchDriver touches(host);
  touches.wait(AlbumOperationView::kDuration);
  // Grown leftwards from the button, 5 points above its top, the like half left.
  EXPECT_EQ(popup->frame(), ui::Rect::make(270 - 178, 75, 178, 38.5));
  // The width of 178 is two halves of 89, and the right edge stays at 270, where the given
  // rectangle starts.
  EXPECT_EQ(popup->likeButton->frame(), ui::Rect::make(0, 0, 89, 38.5));
  EXPECT_EQ(popup->replyButton->frame(), ui::Rect::make(89, 0, 89, 38.5));
  // Asked again while open, it stays but closes towards the new rectangle.
  popup->showAtView(ui::Rect::make(270, 120, 38, 31), true);
  EXPECT_EQ(popup->frame().y(), 75);
  touches.tap(*popup->replyButton);
  // The second tap comes while the popup is already closing and must not call back again, or one
  // choice would be carried out twice.
  touches.tap(*popup->replyButton);
  touches.wait(AlbumOperationView::kDuration);
  EXPECT_TRUE(popup->isHidden());
  // Closed, the popup is 0 wide at x 270, and its top is 120 - 5 = 115, taken from the rectangle
  // of the second call.
  EXPECT_EQ(popup->frame(), ui::Rect::make(270, 115, 0, 38.5));
  popup->showAtView(ui::Rect::make(270, 80, 38, 31), false);
  EXPECT_EQ(popup->likeButton->backgroundImageForState(ui::ControlState::Normal), ui::Image::named("zan_click"));
  touches.wait(AlbumOperationView::kDuration);
  touches.tap(*popup->likeButton);
  touches.wait(AlbumOperationView::kDuration);
  // Reply is operation 0 and like is operation 1, although the like button stands on the left. The
  // double tap on reply left a single 0.
  EXPECT_EQ(chosen, (std::vector<int64_t>{0, 1}));
  EXPECT_TRUE(popup->isHidden());
}

// ---- Another user's circle ----

class PersonCircleTest : public FeedTest {
 protected:
  // Requests are dropped first so that no answer reaches a screen on its way out, and the kept
  // page is deleted so that the next test starts without one. The base class comes last because
  // its navigation_ and driver_ are needed until the screen has been popped.
  void TearDown() override {
    RequestTaskService::singleton().clearRequest("PersonCircleViewController");
    std::filesystem::remove_all(base::Folders::caches() / "personcirclecacte_20002");
    if (screen_) {
      navigation_->popToRootViewController(false);
      driver_.finishTransitions();
      screen_.reset();
    }
    base::drainAllLoops();
    FeedTest::TearDown();
  }
  // The user and the relation are set before the push, so they are in place when the screen loads.
  // The answer to 331 has to be scripted before this call. The reference stays valid only while
  // screen_ holds the controller.
  PersonCircleViewController& open(const std::string& ship = "1", const std::string& whose = "20002") {
    screen_ = std::make_shared<PersonCircleViewController>();
    screen_->userId = whose;
    screen_->shipType = ship;
    push(screen_);
    return *screen_;
  }
  static Json page(std::vector<Json> posts) {
    return Json{{"userid", "20002"}, {"coverImg", ""}, {"dynamicMsgList", posts}};
  }
  // Looks the record up anew on each call, because a refresh replaces the layouts and a kept
  // reference would go stale. A row out of range throws instead of reading past the end.
  WBStatus& statusAt(size_t row) { return *screen_->layouts().at(row)->status; }
  bool shows(const std::string& text) { return showsText(*window_, text); }
  std::shared_ptr<PersonCircleViewController> screen_;
};

TEST_F(PersonCircleTest, PagesByTheLastPostsKeyAndDropsAnOvertakenPage) {
  server_.answer("331", Answer::entity(page({post("1"), post("2")})));
  auto& screen = open();
  ASSERT_TRUE(until([&] { return screen.layouts().size() == 2; }));
  // The first request carries no paging key, only the user and a page size of 20.
  EXPECT_EQ(sent("331").front(), (Json{{"userid", "20002"}, {"maxSize", "20"}}));
  EXPECT_EQ(screen.tableView()->numberOfRows(0), 2);

  server_.answer("331", Answer::entity(page({post("3")})));
  screen.loadMoreMessage();
  ASSERT_TRUE(until([&] { return screen.layouts().size() == 3; }));
  // The key is the aboutOthersId of the last post shown, "k2", and not its id "2".
  EXPECT_EQ(sent("331").back()["aboutOthersId"], "k2");

  // A further page overtaken by a pull to refresh: only the first page shows, once.
  auto late = std::make_shared<test::AnswerGate>();
  // The gate holds this answer back after the request has arrived. The test waits for the third
  // request before it scripts the refresh, so that the held answer goes to the further page and
  // not to the refresh.
  server_.answer("331", Answer::entity(page({post("4")})).heldBy(late));
  screen.loadMoreMessage();
  ASSERT_TRUE(server_.waitForRequests("331", 3));
  server_.answer("331", Answer::entity(page({post("1")})));
  screen.pullToReferMessage();
  ASSERT_TRUE(server_.waitForRequests("331", 4));
  EXPECT_FALSE(sent("331").back().contains("aboutOthersId"));
  // The first page shows; then the late further page comes back and is dropped.
  ASSERT_TRUE(until([&] { return screen.layouts().size() == 1 && statusAt(0).uid == "1"; }));
  // The late page is let go only after the refreshed list is on screen. If it were still accepted,
  // post 4 would be appended and the list would have two rows.
  late->open();
  ASSERT_TRUE(test::answerEveryRequest());
  // Counts the tasks still registered for the controller. No entry and an empty one both mean
  // none. Waiting for zero makes sure the late answer has been dealt with before the list is
  // checked again.
  auto running = [] {
    const auto& tasks = RequestTaskService::singleton().classTasksDic();
    const auto it = tasks.find("PersonCircleViewController");
    return it == tasks.end() ? size_t{0} : it->second.size();
  };
  ASSERT_TRUE(until([&] { return running() == 0 && screen.layouts().size() == 1; }));
  ASSERT_EQ(screen.layouts().size(), 1u);
  EXPECT_EQ(statusAt(0).uid, "1");
}

TEST_F(PersonCircleTest, TheRelationBarFollowsTheRelation) {
  struct Case {
    std::string ship;
    bool bar;
    std::string type;
  } cases[] = {{"1", false, ""}, {"2", false, ""}, {"3", true, "2"}, {"unkown", true, "1"}};
  const double H = ui::Screen::main().size().height;
  // The bar shows for "3" and "unkown", and the type its button sends differs: 2 for the first, 1
  // for the second. While it shows, the table gives up 40 of its height.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ship);
    server_.answer("331", Answer::entity(page({})));
    auto& screen = open(c.ship);
    EXPECT_EQ(screen.footView()->superview() != nullptr, c.bar);
    EXPECT_DOUBLE_EQ(screen.tableView()->frame().height(), c.bar ? H - 40 : H);
    if (c.bar) {
      server_.answer("109", Answer::entity(""));
      // The server's log of requests goes on across the cases, so the check compares with the
      // count before the press instead of with 1.
      const size_t before = sent("109").size();
      screen.relationButton()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
      // The bar leaves only once the answer has arrived, and the table then takes the full height
      // again.
      ASSERT_TRUE(until([&] { return screen.footView()->superview() == nullptr; }));
      EXPECT_EQ(sent("109").size(), before + 1);
      EXPECT_EQ(sent("109").back().value("type", ""), c.type);
      EXPECT_DOUBLE_EQ(screen.tableView()->frame().height(), H);
    }
    // Each case needs a new screen, so the steps of TearDown are done here within the loop. The
    // reset leaves screen_ null, and TearDown then skips its own pop.
    navigation_->popToRootViewController(false);
    driver_.finishTransitions();
    RequestTaskService::singleton().clearRequest("PersonCircleViewController");
    screen_.reset();
  }
}

TEST_F(PersonCircleTest, ACachedFirstPageShowsBeforeTheAnswer) {
  EXPECT_EQ(PersonCircleViewController::cacheNameOf("20002"), "personcirclecacte_20002");
  // The user id becomes part of a folder's name below the caches, so an id with a slash or two
  // dots, which could lead out of that folder, gets no cache name.
  for (const char* unsafe : {"../x", "a/b", ".."}) EXPECT_EQ(PersonCircleViewController::cacheNameOf(unsafe), "");
  // The same text serves as the cache's name and as the key within it, and the page must be stored
  // before the screen opens.
  base::KeyValueCache("personcirclecacte_20002").setObject(page({post("9")}), "personcirclecacte_20002");
  auto answer = std::make_shared<test::AnswerGate>();
  // With the answer held back, the one row seen first can come only from the cache.
  server_.answer("331", Answer::entity(page({post("1"), post("2")})).heldBy(answer));
  auto& screen = open();
  ASSERT_TRUE(until([&] { return screen.layouts().size() == 1; }));
  EXPECT_EQ(statusAt(0).uid, "9");
  // An empty cover is the plain dark background.
  EXPECT_EQ(screen.personCircleTopView()->topImageView->image(), nullptr);
  EXPECT_EQ(screen.personCircleTopView()->topImageView->backgroundColor(), ui::Color::rgb255(38, 41, 48));
  answer->open();
  ASSERT_TRUE(until([&] { return screen.layouts().size() == 2; }));
  // The answer is the cache's first page from now on (kept off the main queue, once shown).
  EXPECT_TRUE(until([] {
    const auto kept = base::KeyValueCache("personcirclecacte_20002").objectForKey("personcirclecacte_20002");
    return kept && kept->at("dynamicMsgList").size() == 2u;
  }));
}

// The kept first page is long and the server's answer short: the answer is built first, and
// the kept page, built after it, neither replaces it on the list nor in the cache.
TEST_F(PersonCircleTest, AKeptPageBuiltAfterTheAnswerDoesNotReplaceIt) {
  std::vector<Json> kept;
  // Building 1500 layouts takes far longer than building one, and that is what makes the kept page
  // finish after the server's answer.
  for (int i = 0; i < 1500; ++i) kept.push_back(post("k" + std::to_string(i)));
  base::KeyValueCache("personcirclecacte_20002").setObject(page(kept), "personcirclecacte_20002");
  server_.answer("331", Answer::entity(page({post("1")})));
  auto& screen = open();
  ASSERT_TRUE(until([&] { return !screen.layouts().empty(); }));
  // Gives the slow kept page time to finish and be delivered; without this the count of 1 could
  // hold merely because the page had not arrived yet.
  base::drainAllLoops();
  ASSERT_EQ(screen.layouts().size(), 1u);
  EXPECT_EQ(statusAt(0).uid, "1");
  EXPECT_EQ(screen.tableView()->numberOfRows(0), 1);
  base::drainAllLoops();
  const auto cached = base::KeyValueCache("personcirclecacte_20002").objectForKey("personcirclecacte_20002");
  ASSERT_TRUE(cached);
  EXPECT_EQ(cached->at("dynamicMsgList").size(), 1u);
}

TEST_F(PersonCircleTest, APageIsReadAndLaidOutOffTheMainQueueBeforeTheListChanges) {
  server_.answer("331", Answer::entity(page({post("1")})));
  auto& screen = open();
  ASSERT_TRUE(until([&] { return screen.layouts().size() == 1; }));
  std::vector<Json> posts;
  for (int i = 0; i < 20; ++i) posts.push_back(post("n" + std::to_string(i)));
  screen.detailResopnseData(page(posts), "");
  // Handed over, the page is read elsewhere: the list, the header and the table stay as they
  // were until its layouts are made.
  EXPECT_EQ(screen.layouts().size(), 1u);
  // No main loop has run since the page was handed over, so a list changed within the call itself
  // would show here. The table's count has to change together with the layouts, or it would ask
  // for rows that do not exist.
  EXPECT_EQ(screen.tableView()->numberOfRows(0), 1);
  ASSERT_TRUE(until([&] { return screen.layouts().size() == 20; }));
  EXPECT_EQ(statusAt(0).uid, "n0");
  EXPECT_EQ(screen.tableView()->numberOfRows(0), 20);
  EXPECT_GT(screen.layouts()[0]->height, 0);
  // A first page is the cache's from now on (kept off the main queue, once shown).
  EXPECT_TRUE(until([] {
    const auto kept = base::KeyValueCache("personcirclecacte_20002").objectForKey("personcirclecacte_20002");
    return kept && kept->at("dynamicMsgList").size() == 20u;
  }));
}

TEST_F(PersonCircleTest, CommentsShowAtOnceAndARefusedOneLeaves) {
  const Json theirs = Json{{"id", "801"}, {"comment", "先来"}, {"commentUser", user("30003", "Ann")}};
  server_.answer("331", Answer::entity(page({post("1", Json{{"commentNum", 1}, {"commentList", Json::array({theirs})}})})));
  auto& screen = open();
  ASSERT_TRUE(until([&] { return screen.layouts().size() == 1; }));

  // A blank comment keeps the draft and sends nothing.
  screen.selectedIndexPath = 0;
  // A commit reads the chosen row, the reply flag and the chosen comment from the screen. The test
  // sets what it needs before each commit and does not count on what the one before left behind.
  screen.keyBorIsShow = true;
  screen.commitCommentText("   ");
  EXPECT_EQ(statusAt(0).commentList.size(), 1u);
  EXPECT_TRUE(shows("评论不能回复空内容"));

  // A reply to Ann's comment is first, names its target and counts at once.
  screen.selectedIndexPath = 0;
  screen.replyOther = true;
  screen.selectCommentIndexPath = 0;
  screen.keyBorIsShow = true;
  // The key joins the post's id, the comment's id and the own user id; without a reply the middle
  // part is missing. Texts begun for the post and for one of its comments are thus kept apart.
  EXPECT_EQ(screen.cacheKey(), "1_801_" + std::string(kMe));
  screen.replyOther = false;
  EXPECT_EQ(screen.cacheKey(), "1_" + std::string(kMe));
  screen.replyOther = true;
  server_.answer("186", Answer::entity(Json{{"id", "900"}}));
  screen.commitCommentText("回你");
  // These checks run before the main loop is pumped, so the count of 2 and the new first entry
  // come from the screen itself and not from the answer.
  EXPECT_EQ(statusAt(0).commentNum, 2u);
  ASSERT_EQ(statusAt(0).commentList.size(), 2u);
  EXPECT_EQ(statusAt(0).commentList[0]->comment, "回你");
  EXPECT_EQ(statusAt(0).commentList[0]->destUser->userid, "30003");
  ASSERT_TRUE(server_.waitForRequests("186", 1));
  EXPECT_EQ(sent("186").back(),
            (Json{{"messageId", "1"}, {"comment", "回你"}, {"destUserid", "30003"}, {"destCommentId", "801"}}));
  // The new comment gets its id only from the answer. Until then it has none that the server
  // knows, and the deletion test below shows that a comment without an id cannot be deleted.
  ASSERT_TRUE(until([&] { return statusAt(0).commentList[0]->commentId == "900"; }));

  // A refused comment leaves again and the count with it.
  screen.selectedIndexPath = 0;
  screen.replyOther = false;
  // The "1" beside the message marks the answer as a refusal. The comment is still counted at
  // once, 2 to 3, and goes back to 2 when the refusal arrives.
  server_.answer("186", Answer::entity("不行", "1"));
  screen.commitCommentText("第二条");
  EXPECT_EQ(statusAt(0).commentNum, 3u);
  ASSERT_TRUE(until([&] { return statusAt(0).commentNum == 2; }));
  // Only the refused comment leaves, so the one accepted before it is first again.
  EXPECT_EQ(statusAt(0).commentList[0]->comment, "回你");
}

TEST_F(PersonCircleTest, LikesAndDeletionsAreUndoneWhenRefused) {
  const Json mine = Json{{"id", "801"}, {"comment", "我的"}, {"commentUser", user(kMe, "晨风")}};
  const Json unsent = Json{{"id", ""}, {"comment", "新的"}, {"commentUser", user(kMe, "晨风")}};
  // The own entry stands second, so an unlike that simply removed the first one would take out the
  // wrong person.
  const Json likers = Json::array({user("3", "甲"), user(kMe, "晨风")});
  server_.answer("331", Answer::entity(page({post("1", Json{{"commentNum", 2},
                                                            {"commentList", Json::array({unsent, mine})},
                                                            {"zanNum", 2},
                                                            {"isZan", true},
                                                            {"zanList", likers}})})));
  auto& screen = open();
  ASSERT_TRUE(until([&] { return screen.layouts().size() == 1; }));

  // Unliking removes the own entry wherever it stands; a refusal puts it back.
  server_.answer("185", Answer::entity("不行", "1"));
  // The flag, the count and the list change together: 2 likes become 1 and only user 3 is left.
  // The refusal has to restore them together as well.
  screen.selectedIndexPath = 0;
  screen.likeSelectedPost();
  EXPECT_FALSE(statusAt(0).isZan);
  EXPECT_EQ(statusAt(0).zanNum, 1);
  ASSERT_EQ(statusAt(0).zanList.size(), 1u);
  EXPECT_EQ(statusAt(0).zanList[0]->userid, "3");
  ASSERT_TRUE(until([&] { return statusAt(0).isZan; }));
  EXPECT_EQ(statusAt(0).zanNum, 2);

  // Deleting: a comment without id is refused here; one with an id leaves, lowers the count and
  // comes back when the server refuses.
  auto tap = [&](int64_t index) {
    // The cell is fetched anew for each tap. The tap only chooses the comment, and the deletion
    // happens in the confirming call, so the two belong together in this order.
    auto cell = std::dynamic_pointer_cast<ZVCircleofFriendsTableViewCell>(
        screen.cellForRow(*screen.tableView(), ui::IndexPath{0, 0}));
    screen.cellDidClickComment(*cell, index);
    screen.deleteCommentConfirmed();
  };
  tap(0);
  // The first comment has no id, so nothing could be named in a request and none is sent.
  EXPECT_TRUE(sent("195").empty());
  server_.answer("195", Answer::entity("不行", "1"));
  tap(1);
  EXPECT_EQ(statusAt(0).commentList.size(), 1u);
  EXPECT_EQ(statusAt(0).commentNum, 1u);
  ASSERT_TRUE(server_.waitForRequests("195", 1));
  EXPECT_EQ(sent("195").back(), (Json{{"commentId", "801"}}));
  ASSERT_TRUE(until([&] { return statusAt(0).commentList.size() == 2; }));
  // The comment returns to its old place, index 1, behind the unsent one, and not to the front
  // where new comments go.
  EXPECT_EQ(statusAt(0).commentList[1]->commentId, "801");
  EXPECT_EQ(statusAt(0).commentNum, 2u);
}

TEST_F(PersonCircleTest, KeyboardHeightAndArticleLinks) {
  server_.answer("331", Answer::entity(page({})));
  auto& screen = open();
  screen.keyboardChangedWithTransition(ui::Rect::make(0, 300, 320, 0));
  // A keyboard that reports no height counts as 286, so that the input bar's position never rests
  // on 0; a reported height such as 250 is taken as it is.
  EXPECT_DOUBLE_EQ(screen.keyborHeight, 286);
  screen.keyboardChangedWithTransition(ui::Rect::make(0, 300, 320, 250));
  EXPECT_DOUBLE_EQ(screen.keyborHeight, 250);
  // The id ends at the next &. If infoId occurs twice the link is ambiguous, and the result is
  // empty, as for a link without one.
  EXPECT_EQ(BaseCircleofFriendsViewController::articleIdOfLink("http://x/?infoId=123&a=b"), "123");
  EXPECT_EQ(BaseCircleofFriendsViewController::articleIdOfLink("infoId=1&infoId=2"), "");
  EXPECT_EQ(BaseCircleofFriendsViewController::articleIdOfLink("http://x/"), "");
}

TEST(CommentBottomView, ReturnSendsOnceAndTheBarKeepsItsHeight) {
  // Records what the bar sends. It is declared before the bar and so outlives it, which matters
  // because the bar is given a plain pointer to it.
  struct Sink : CommentBottomViewDelegate {
    void sendMessageAction(CommentBottomView&, const std::string& text) override { sent.push_back(text); }
    std::vector<std::string> sent;
  } sink;
  auto bar = std::make_shared<CommentBottomView>(ui::Rect::make(0, 500, 320, 44));
  bar->delegate = &sink;
  bar->setEditTextString("你好");
  // False tells the text view not to insert a line break, so return only sends.
  EXPECT_FALSE(bar->growingTextViewShouldReturn(*bar->textView()));
  EXPECT_EQ(sink.sent, (std::vector<std::string>{"你好"}));
  // One line or none keeps 44; growth raises the top, the bottom stays.
  bar->willChangeHeight(*bar->textView(), 0);
  // The bar adds 10 to the text view's height but does not go below 44, so 0 gives 44 and 100
  // gives 110. With the bottom fixed at 500 + 44 = 544, the top then moves up to 434.
  EXPECT_DOUBLE_EQ(bar->frame().height(), 44);
  EXPECT_DOUBLE_EQ(bar->frame().maxY(), 544);
  bar->willChangeHeight(*bar->textView(), 100);
  EXPECT_DOUBLE_EQ(bar->frame().height(), 110);
  EXPECT_DOUBLE_EQ(bar->frame().maxY(), 544);
  EXPECT_EQ(bar->textView()->maxNumberOfLines(), 6);
}

}  // namespace status_feed_test
