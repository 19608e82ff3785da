// The friend circle's views: the header and the entry row from the stored counters, the post cell's
// header and content layout, the picture grid, the comment rows and the likes strip.

#include <memory>
#include <string>
#include <vector>

#include "app/GameCommon.h"
#include "base/Log.h"
#include "feed/AboutMeView.h"
#include "feed/FeedFixture.h"
#include "feed/cells/CommentTableView.h"
#include "feed/cells/FriendsCircleCell.h"
#include "feed/cells/PesonCommentCell.h"
#include "feed/cells/TopicHeadCell.h"
#include "feed/cells/UserPersonCircleCell.h"
#include "feed/circle/FriendCircleTopView.h"
#include "net/ImageService.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Screen.h"
#include "ui/TextAttachment.h"
#include "feed/views/CommentCell.h"
#include "feed/views/FriendCircleCell.h"
#include "widgets/ImgCollCell.h"
#include "feed/views/PictureCollectionView.h"
#include "feed/views/UserZanView.h"

namespace feed_cells_test {

namespace {

using Json = base::Json;

// Stores the signed-in user's circle counters and waits until they are saved.
void storeCounters(int64_t type, int64_t count, const std::string& img) {
  // The save answers through its callback, so a view read before that could still find the old
  // counters. A failed wait leaves only this helper, and the calling test runs on.
  bool saved = false;
  DataStoreManager::saveCricleCountWithType(type, img, count, FeedTest::kMe, [&](bool, std::string) { saved = true; });
  ASSERT_TRUE(test::pumpMainUntil([&] { return saved; }));
}

// Writes each call down as a line of text in the order it came, so that one comparison checks
// which calls were made, with what arguments and in what order. A test detaches it from its cell
// before it ends.
class Recorder : public CircleHeadDelegate {
 public:
  void handleNickNameButton_HeadCell(CircleHeadCell&, int64_t row) override { calls.push_back("author " + std::to_string(row)); }
  void handleDestUserNickNameButton_HeadCell(CircleHeadCell&, const std::string& id) override { calls.push_back("target " + id); }
  void openMenuCell(CircleHeadCell&) override { calls.push_back("menu"); }
  void bigImgWithCircle(CircleHeadCell&, int64_t index) override { calls.push_back("picture " + std::to_string(index)); }
  void bigImgWithCircleImgCollCell(CircleHeadCell&, int64_t index, ImgCollCell&) override {
    calls.push_back("picture cell " + std::to_string(index));
  }
  std::vector<std::string> calls;
};

// The default id differs from kMe, so such a post is someone else's; tests that need the delete
// button pass kMe. The alias is empty, so the plain nickname is the name to show.
Json author(const std::string& userId = "20002") {
  return Json{{"userid", userId}, {"nickname", "Bo"}, {"alias", ""}, {"gender", "1"}};
}

}  // namespace

class FeedCellsTest : public FeedTest {
 protected:
  // Read when the fixture is constructed, before the test body runs. The picture grid test sets
  // another screen size later and therefore computes nothing from this width.
  double width_ = ui::Screen::main().size().width;
};

TEST_F(FeedCellsTest, TheEntryRowShowsTheBadgeTheDotAndThePictureFromTheCounters) {
  struct Case {
    int64_t mine;
    int64_t friends;
    std::string badge;  // "" when hidden
    double badgeWidth;
    bool dot;
    bool picture;
  };
  // 99 is still written as a number in a badge 16 wide, while 100 becomes "99+" and needs 20. News
  // of friends alone (0 and 3) brings the dot and the picture without a badge, and with both
  // counters at zero all three are hidden.
  const std::vector<Case> cases{{99, 0, "99", 16, false, true},
                                {100, 0, "99+", 20, false, true},
                                {0, 3, "", 0, true, true},
                                {0, 0, "", 0, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mine);
    // Each case gets a row of its own, so nothing shown for one pair of counters can carry over to
    // the next.
    auto made = std::make_shared<FriendCircleCell>();
    FriendCircleCell& row = *made;
    row.setFriendCricleDot(c.friends);
    row.setAboutMeDot(c.mine);
    EXPECT_EQ(!row.m_notibgInfoImageView->isHidden(), !c.badge.empty());
    if (!c.badge.empty()) {
      EXPECT_EQ(row.lb->text(), c.badge);
      EXPECT_EQ(row.m_notibgInfoImageView->frame(), ui::Rect::make(98, 12, c.badgeWidth, 16));
    }
    EXPECT_EQ(!row.redView->isHidden(), c.dot);
    EXPECT_EQ(!row.iconView->isHidden(), c.picture);
  }
  // From the store: notices only.
  storeCounters(1, 5, "demo/head.png");
  auto made = std::make_shared<FriendCircleCell>();
  FriendCircleCell& row = *made;
  // The row is handed no numbers here and takes them from the store. The 5 saved as type 1 goes to
  // the badge, and with no friends' news saved the dot stays hidden.
  row.setCircleMessage();
  EXPECT_EQ(row.lb->text(), "5");
  EXPECT_TRUE(row.redView->isHidden());
  EXPECT_FALSE(row.iconView->isHidden());
}

TEST_F(FeedCellsTest, TheHeaderFollowsTheStoredSwitchCoverAndAboutMeCounter) {
  auto made = std::make_shared<FriendCircleTopView>(ui::Rect::make(0, 0, width_, 370));
  FriendCircleTopView& header = *made;
  // Selected by hand first: if the button began unselected, a call that cleared it without a
  // stored value would go unnoticed.
  header.friendZanBtn->setSelected(true);
  header.initFriendZan();  // nothing stored: unchanged
  EXPECT_TRUE(header.friendZanBtn->isSelected());
  // A stored "2" means off and "1" means on. The first is read back through initFriendZan, the
  // second is passed straight to setAboutFriendZan.
  base::UserDefaults::standard().setString(FriendCircleTopView::switchKey(), "2");
  header.initFriendZan();
  EXPECT_FALSE(header.friendZanBtn->isSelected());
  header.setAboutFriendZan("1");
  EXPECT_TRUE(header.friendZanBtn->isSelected());

  header.initTopImage();
  // No cover has been stored, so the image view keeps a plain dark background and holds no image.
  EXPECT_EQ(header.topImageView->backgroundColor(), ui::Color::rgb255(38, 41, 48));
  EXPECT_EQ(header.topImageView->image(), nullptr);

  // Without notices the bar is hidden and the header keeps its 370. Three notices add 60, giving
  // 430; the bar is 40 high, starts at the old bottom edge of 370 and is centred by halving what
  // its 180 leave of the width.
  header.setAboutMe();
  EXPECT_TRUE(header.aboutMeView->abobtMeImageView->isHidden());
  EXPECT_EQ(header.frame().size.height, 370);
  storeCounters(1, 3, "");
  header.setAboutMe();
  EXPECT_FALSE(header.aboutMeView->abobtMeImageView->isHidden());
  EXPECT_EQ(header.frame().size.height, 430);
  EXPECT_EQ(header.aboutMeView->aboutMeLabel->text(), "3条新消息");
  EXPECT_EQ(header.aboutMeView->frame(), ui::Rect::make((width_ - 180) / 2, 370, 180, 40));
}

TEST_F(FeedCellsTest, ThePostHeaderShowsOriginVerifiedNameAndTheLinkOfThisPostOnly) {
  auto made = std::make_shared<FriendsCircleCell>();
  FriendsCircleCell& cell = *made;
  // The article id is what stands between "infoId=" and the next "&", here 123. The trailing "&x"
  // proves that the rest of the link is cut off.
  Json post{{"user", author()}, {"type", "9"}, {"msg", "x"}, {"urlLink", "http://h/a?infoId=123&x"}};
  cell.setMessageInfoDict(post);
  EXPECT_FALSE(cell.iShareTxtLab->isHidden());
  EXPECT_EQ(cell.iShareTxtLab->text(), "分享了一个链接");
  EXPECT_TRUE(cell.isShare);
  EXPECT_EQ(cell.iShare_InfoId(), "123");
  EXPECT_EQ(cell.nickNameLabel->text(), "Bo");

  // The same type 9 but without a link: the origin line then speaks of the star list instead of a
  // shared link. The same cell is filled again on purpose, since table cells are reused and must
  // not keep values of the last post.
  Json star{{"user", author()}, {"type", "9"}, {"msg", "x"}};
  star["user"]["superstar"] = "1";
  star["user"]["alias"] = "null";
  cell.setMessageInfoDict(star);
  EXPECT_EQ(cell.iShareTxtLab->text(), "来自于魔女榜");
  EXPECT_FALSE(cell.vImageView->isHidden());
  EXPECT_EQ(cell.nickNameLabel->frame().origin.x, 80);
  EXPECT_EQ(cell.nickNameLabel->textColor(), ui::Color::rgb255(104, 198, 14));
  // The reused cell forgets the previous post's article.
  EXPECT_FALSE(cell.isShare);
  EXPECT_EQ(cell.iShare_InfoId(), "");

  // A character post hides the author's buttons; the next author post brings them back.
  cell.setMessageInfoDict(Json{{"user", {{"charactername", "Hero"}}}, {"msg", "x"}});
  EXPECT_TRUE(cell.openBtn->isHidden());
  EXPECT_TRUE(cell.zanBtn->isHidden());
  cell.setMessageInfoDict(Json{{"user", author()}, {"msg", "x"}});
  EXPECT_FALSE(cell.openBtn->isHidden());
  EXPECT_FALSE(cell.zanBtn->isHidden());
}

TEST_F(FeedCellsTest, TheContentFollowsTheMeasuredHeightsOfThePost) {
  auto made = std::make_shared<FriendsCircleCell>();
  FriendsCircleCell& cell = *made;
  // The tag is 100 plus the row number, so row 3 gives 103. The number is set before the post
  // because filling the cell is what is checked to produce the tag.
  cell.rowNumber = 3;
  // The heights come with the post and are not measured by the cell. The key has to be spelled
  // "titleLabelHieght" as here, and the text's frame takes its 40 from it.
  Json own{{"user", author(kMe)}, {"msg", "text"}, {"titleLabelHieght", 40}, {"MessageTime", "刚刚"}, {"commentNum", "7"}};
  cell.setMessageInfoDict(own);
  EXPECT_EQ(cell.tag(), 103);
  EXPECT_EQ(cell.titleLabel->frame(), ui::Rect::make(60, 30, width_ - 70, 40));
  // Without pictures the time row starts where they would.
  EXPECT_EQ(cell.timeLabel->frame(), ui::Rect::make(60, 73, 120, 30));
  EXPECT_EQ(cell.timeLabel->text(), "刚刚");
  // All tops follow from the text: it starts at 30 and is 40 high, and a gap of 3 puts the time
  // row at 73. The menu button sits 5 above that, at 68, and the delete button 1 below, at 74.
  EXPECT_EQ(cell.openBtn->frame().origin, (ui::Point{width_ - 39.5, 68}));
  EXPECT_FALSE(cell.delBtn->isHidden());
  EXPECT_EQ(cell.delBtn->frame(), ui::Rect::make(190, 74, 50, 30));
  // Seven comments leave the button for the whole list hidden; the same post with eight, further
  // down, shows it, so the two values pin the limit from both sides.
  EXPECT_TRUE(cell.commentMoreBtn->isHidden());

  Json withPictures = own;
  withPictures["img"] = "a,b";
  withPictures["imgArray"] = Json::array({"a", "b"});
  withPictures["imgWidth"] = 100;
  withPictures["imgHieght"] = 50;
  withPictures["commentNum"] = "8";
  cell.setMessageInfoDict(withPictures);
  // The pictures take the place at 73 that the time row had. Their height of 50 moves the delete
  // button from 74 down to 124, and its left edge goes from 190 to 150.
  EXPECT_EQ(cell.customPhotoCollectionView->frame(), ui::Rect::make(60, 73, 100, 50));
  EXPECT_EQ(cell.delBtn->frame(), ui::Rect::make(150, 124, 50, 30));
  EXPECT_FALSE(cell.commentMoreBtn->isHidden());
  EXPECT_EQ(cell.commentMoreBtn->titleForState(ui::ControlState::Normal).value_or(""), "查看全部8条评论");

  Recorder recorder;
  cell.setMyCellDelegate(&recorder);
  cell.openBtnList();
  // The open menu is 178 wide and ends where the menu button begins, at the width less 39.5, with
  // both tops level.
  EXPECT_EQ(cell.menuImageView->frame(), ui::Rect::make(width_ - 39.5 - 178, cell.openBtn->frame().origin.y, 178, 38.5));
  EXPECT_EQ(recorder.calls, (std::vector<std::string>{"menu"}));
  // The recorder is declared after the cell and so is destroyed before it. Detaching it keeps the
  // cell from holding a pointer to an object that is gone.
  cell.setMyCellDelegate(nullptr);
}

TEST_F(FeedCellsTest, EachListsCellPlacesTheSameTextPostItsOwnWay) {
  struct Case {
    std::shared_ptr<CircleHeadCell> cell;
    ui::Rect text;
    double timeTop;
    ui::Rect del;
  };
  // The topic cell needs its title before the post. Its line above the text moves everything down
  // by 25: the text from 30 to 55 and the time row from 73 to 98.
  auto topic = std::make_shared<TopicHeadCell>();
  topic->setTopicInfo(Json{{"title", "上分日记"}});
  const std::vector<Case> cases{
      {std::make_shared<FriendsCircleCell>(), ui::Rect::make(60, 30, width_ - 70, 40), 73, ui::Rect::make(190, 74, 50, 30)},
      {topic, ui::Rect::make(60, 55, width_ - 70, 40), 98, ui::Rect::make(width_ - 89.5, 99, 50, 30)},
      {std::make_shared<UserPersonCircleCell>(), ui::Rect::make(60, 30, width_ - 70, 40), 73,
       ui::Rect::make(width_ - 100, 74, 40, 30)},
  };
  // The post is the signed-in user's own, as the delete button's place is one of the things
  // compared.
  const Json own{{"user", author(kMe)}, {"msg", "text [哈哈]"}, {"titleLabelHieght", 40}, {"MessageTime", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cell->reuseIdentifier());
    c.cell->setMessageInfoDict(own);
    EXPECT_EQ(c.cell->titleLabel->frame(), c.text);
    EXPECT_EQ(c.cell->timeLabel->frame().origin.y, c.timeTop);
    EXPECT_EQ(c.cell->delBtn->frame(), c.del);
  }
  EXPECT_EQ(topic->topicTitleBtn->titleForState(ui::ControlState::Normal).value_or(""), "#上分日记#");
  EXPECT_FALSE(topic->topicTitleBtn->isHidden());

  // One person's comment rows link the commenter by his plain nickname, not his remark name.
  auto row = std::make_shared<PesonCommentCell>();
  row->setMessageInfoDict(Json{{"commentUser", {{"userid", "1"}, {"nickname", "Ann"}, {"alias", "A"}}},
                               {"commentStr", "A: Ann said"}});
  // In "A: Ann said" the remark name stands at 0 and the nickname at 3. A single link starting at
  // 3 shows that the nickname was looked for, even though the line opens with the remark name.
  ASSERT_EQ(row->commentContLabel->spans().size(), 1u);
  EXPECT_EQ(row->commentContLabel->spans()[0].range.location, 3u);
}

TEST_F(FeedCellsTest, PostTextsDrawEveryEmoticonAndCopyItsName) {
  // "[微笑]" is an emoji key, "[哭]" a picture of the emoticon bundle only, "[坑]" neither.
  const Json post{{"user", author()}, {"msg", "好 [微笑] [哭] [坑]"}, {"titleLabelHieght", 40}, {"MessageTime", ""}};
  auto topic = std::make_shared<TopicHeadCell>();
  topic->setTopicInfo(Json{{"title", "上分日记"}});
  const std::vector<std::shared_ptr<CircleHeadCell>> cells{std::make_shared<FriendsCircleCell>(), topic,
                                                           std::make_shared<UserPersonCircleCell>()};
  for (const auto& cell : cells) {
    SCOPED_TRACE(cell->reuseIdentifier());
    cell->setMessageInfoDict(post);
    const auto& shown = cell->titleLabel->attributedText();
    ASSERT_TRUE(shown.has_value());
    int pictures = 0;
    for (const auto& run : shown->runs()) {
      if (!ui::TextAttachment::fromAttributes(run.attributes)) continue;
      ++pictures;
      // The picture's run still carries the name it replaced, so copying the text yields "[哭]" and
      // not a placeholder character.
      EXPECT_EQ(shown->substring(run.range).plainText(), "[哭]");
    }
    EXPECT_EQ(pictures, 1);
    // An emoji key is exchanged for the emoji character itself and its name is lost even in the
    // plain text. The picture gives its name back, and the unknown name was never touched.
    EXPECT_EQ(shown->plainText(), "好 😊 [哭] [坑]");
    EXPECT_EQ(cell->titleLabel->text().find("[微笑]"), std::string::npos);
  }
}

TEST_F(FeedCellsTest, ThePictureGridAsksForSquareThumbnailsAndReportsTapsWithTheCellFirst) {
  // The expected sizes hold for a screen 320 wide. Three squares and two gaps of 1 fill the grid's
  // 250, which leaves 248 / 3, about 82.67, for a side.
  ui::Screen::main().setSize({320, 568});
  auto madeGrid = std::make_shared<PictureCollectionView>(ui::Rect::make(0, 0, 250, 250));
  PictureCollectionView& grid = *madeGrid;
  EXPECT_FLOAT_EQ(static_cast<float>(PictureCollectionView::itemSide()), 248.0f / 3);
  grid.setPictures(Json::array({"p1", "p2", "p3"}));
  grid.layoutIfNeeded();
  auto cell = std::dynamic_pointer_cast<ImgCollCell>(grid.cellForItem(ui::IndexPath{0, 1}));
  ASSERT_NE(cell, nullptr);
  // The comparison is exact, so the side is rounded to float before the gap of 1 is added, as the
  // expected value does here.
  EXPECT_EQ(cell->frame().origin.x, static_cast<float>(248.0 / 3) + 1);
  EXPECT_EQ(cell->imageView()->frame().size, cell->bounds().size);

  auto madePost = std::make_shared<FriendsCircleCell>();
  FriendsCircleCell& post = *madePost;
  Recorder recorder;
  post.setMyCellDelegate(&recorder);
  post.customPhotoCollectionView->setPictures(Json::array({"p1", "p2"}));
  post.customPhotoCollectionView->setFrame(ui::Rect::make(0, 0, 250, 100));
  // The layout gives the grid its cells; the tap below needs the one of item 1, because the first
  // report hands that cell over.
  post.customPhotoCollectionView->layoutIfNeeded();
  post.customPhotoCollectionView->didSelectItem(*post.customPhotoCollectionView, ui::IndexPath{0, 1});
  // One tap is reported twice, and the call that carries the cell comes before the plain one.
  EXPECT_EQ(recorder.calls, (std::vector<std::string>{"picture cell 1", "picture 1"}));
  post.setMyCellDelegate(nullptr);
}

TEST_F(FeedCellsTest, CommentLinesNameAuthorAndTargetAndTheTargetLinkCarriesItsUserId) {
  struct Case {
    Json comment;
    std::string text;
  };
  const Json ann{{"userid", "20001"}, {"nickname", "Ann"}};
  const Json bo{{"userid", "20002"}, {"nickname", "Bo"}, {"alias", ""}};
  // A missing "destUser" and a null one are not the same: without the key the line is a plain
  // comment, while a null value still makes it a reply, with an empty name after "回复".
  const std::vector<Case> cases{
      {Json{{"commentUser", ann}, {"comment", "hello"}}, "Ann: hello"},
      {Json{{"commentUser", ann}, {"destUser", bo}, {"comment", "hello"}}, "Ann 回复 Bo: hello"},
      {Json{{"commentUser", ann}, {"destUser", nullptr}, {"comment", "hello"}}, "Ann 回复 : hello"},
  };
  for (const auto& c : cases) EXPECT_EQ(CommentTableView::createCommStr(c.comment), c.text);

  auto madeList = std::make_shared<CommentTableView>(ui::Rect::make(0, 0, 250, 200), ui::TableViewStyle::Plain);
  CommentTableView& list = *madeList;
  // The list and the test share this array, so what the list fills in can be read back below. The
  // first comment comes unmeasured and without a line of text; the second brings a height of 33,
  // which must survive.
  auto comments = base::makeJsonRef(Json::array({cases[1].comment, Json{{"commentUser", ann}, {"comment", "kept"},
                                                                         {"commentCellHieght", 33}}}));
  list.setComments(comments);
  list.layoutIfNeeded();
  EXPECT_EQ((*comments)[1]["commentCellHieght"], 33);
  EXPECT_EQ((*comments)[0]["commentStr"], "Ann 回复 Bo: hello");
  auto row = std::dynamic_pointer_cast<CommentCell>(list.cellForRow(ui::IndexPath{0, 0}));
  ASSERT_NE(row, nullptr);
  const auto& spans = row->commentContLabel->spans();
  ASSERT_GE(spans.size(), 2u);
  EXPECT_EQ(spans[0].range.location, 0u);
  EXPECT_EQ(spans[0].text, "");
  EXPECT_EQ(spans[1].text, "20002");
  EXPECT_EQ(spans[1].range.location, 7u);  // "Ann 回复 " is 7 units
  // A tap on the answered user's link writes its user id to the debug console.
  const base::log::Level level = base::log::level();
  // Level and capture belong to the whole process, so both are put back afterwards. The check
  // between them is an EXPECT, which lets the restoring lines run even when it fails.
  base::log::setLevel(base::log::Level::Debug);
  base::log::setCapture(true);
  row->linkTextLabelDidSelectLink(*row->commentContLabel, spans[1].text, ui::LinkTextKind::Added);
  EXPECT_NE(base::log::takeCaptured().find("20002"), std::string::npos);
  base::log::setCapture(false);
  base::log::setLevel(level);

  // An author without a user id is named by his character; the text stays as it is.
  auto madeCharacter = std::make_shared<CommentCell>();
  CommentCell& character = *madeCharacter;
  character.setMessageInfoDict(Json{{"commentUser", {{"charactername", "Hero"}}},
                                    {"destUser", bo},
                                    {"commentStr", "Hero 回复 Bo: hi"},
                                    {"commentCellHieght", 20}});
  EXPECT_EQ(character.commentContLabel->text(), "Hero 回复 Bo: hi");
  // Only "Hero", four units long, becomes a link. The answered user stays plain text here,
  // although he has a user id.
  ASSERT_EQ(character.commentContLabel->spans().size(), 1u);
  EXPECT_EQ(character.commentContLabel->spans()[0].range.length, 4u);
  EXPECT_EQ(character.commentContLabel->frame(), ui::Rect::make(5, 0, width_ - 80, 20));
}

TEST_F(FeedCellsTest, TheLikesStripShowsTheFirstLikerAndTheCount) {
  auto madeStrip = std::make_shared<UserZanView>(ui::Rect::make(0, 0, 250, 33));
  UserZanView& strip = *madeStrip;
  const Json likers = Json::array({Json{{"nickname", "Ann"}}, Json{{"nickname", "Bo"}}});
  // Either a count of "0" or an empty list of likers is enough to refuse the strip, and the return
  // value tells the caller so.
  EXPECT_FALSE(strip.setUserZanInfo(likers, "0"));
  EXPECT_TRUE(strip.isHidden());
  EXPECT_FALSE(strip.setUserZanInfo(Json::array(), "3"));
  EXPECT_TRUE(strip.setUserZanInfo(likers, "3"));
  EXPECT_FALSE(strip.isHidden());
  EXPECT_EQ(strip.zanNameLabel->text(), "Ann");
  // A liker the height analysis has not measured (the own like, just added): the count follows
  // the name as closely as after a measured one, with no gap of a guessed width.
  const double nameWidth = strip.zanNameLabel->sizeThatFits({0, 30}).width;
  EXPECT_GE(strip.zanNameLabel->frame().size.width, nameWidth);
  EXPECT_LE(strip.zanLabel->frame().origin.x, 15 + nameWidth + 6);
  EXPECT_GE(strip.zanLabel->frame().origin.x, 15 + nameWidth);
  // The number is the count passed in, not the length of the list, which holds only two likers.
  EXPECT_EQ(strip.zanLabel->text(), "等3人都觉得赞");
  Json measured = likers;
  measured[0]["alias"] = "Annie";
  measured[0]["zanUserNickNameW"] = 30;
  strip.setUserZanInfo(measured, "2");
  EXPECT_EQ(strip.zanNameLabel->text(), "Annie");
  // A measured width is used as given: the name starts at 15, its 30 end at 45, and 5 more put the
  // count at 50. The remark name has also taken the place of the nickname.
  EXPECT_EQ(strip.zanLabel->frame().origin.x, 50);
}

}  // namespace feed_cells_test
