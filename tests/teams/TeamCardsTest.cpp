// The team cards of the chats and the tag row of team preferences, headless: the teammate card's
// gender badge, medals and page line, its invitation variant, the team invitation card's height
// for its text, and the tag grid's size and taps.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/NSStringStringFrame.h"
#include "base/Json.h"
#include "base/RunLoop.h"
#include "teams/views/ATeamCarView.h"
#include "teams/TeamInviteView.h"
#include "teams/TeamTagCell.h"
#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/UiTestDriver.h"
#include "ui/Window.h"
#include "teams/views/GroupTeamInviteView.h"

namespace team_cards_test {

namespace {

using base::Json;

// A fixture that gives each test a fresh key window and keeps the views put into it alive until
// the test has ended. Tests fill a view through its setters and compare the resulting frames,
// texts and images, so no running program is needed.
class TeamCardsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_ = std::make_shared<ui::Window>();
    window_->makeKeyAndVisible();
  }
  void TearDown() override {
    // Views leave the window before either is released. The loops are drained last, so work still
    // queued by this test does not run during the next one.
    for (auto& view : views_) view->removeFromSuperview();
    views_.clear();
    window_.reset();
    base::drainAllLoops();
  }
  // Returns the pointer with its own type, so a test can create, attach and keep a view in one
  // expression while views_ holds it as a plain view.
  template <typename View>
  std::shared_ptr<View> add(std::shared_ptr<View> view) {
    window_->addSubview(view);
    views_.push_back(view);
    return view;
  }

  std::shared_ptr<ui::Window> window_;
  std::vector<std::shared_ptr<ui::View>> views_;
  ui::UiTestDriver driver_;
};

// Writes down each report as the tag's text plus "add" or "remove", so one comparison checks the
// texts, the direction and the order of the taps.
class RecordingTags : public TeamTagCellTagDelegate {
 public:
  void tagType(const Json& tag, bool isRemove) override {
    reports.push_back(tag.value("value", "") + (isRemove ? " remove" : " add"));
  }
  std::vector<std::string> reports;
};

class RecordingJoin : public ATeamCarViewDelegete {
 public:
  void joinAction(ATeamCarView&) override { ++joins; }
  int joins = 0;
};

TEST_F(TeamCardsTest, TheGenderBadgeIsAGirlForAnyNonZeroNumber) {
  // Gender may come as text or as a number. Text that is no number, empty text and a missing value
  // count as zero.
  const struct {
    const char* name;
    Json gender;
    const char* picture;
  } cases[] = {{"1", "1", "girlgirl"},     {"7", "7", "girlgirl"}, {"number", 1, "girlgirl"},
               {"0", "0", "boyboy"},       {"empty", "", "boyboy"}, {"missing", nullptr, "boyboy"},
               {"no number", "x", "boyboy"}};
  auto card = add(std::make_shared<ATeamCarView>(ui::Rect::make(0, 0, 192, 250)));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ATeamCarView::genderImage(c.gender), c.picture);
    Json message{{"nickName", "夜雨"}};
    // The missing case leaves the key out altogether instead of sending a null. The card is reused
    // from case to case, so each fill must also replace the picture of the one before.
    if (!c.gender.is_null()) message["gender"] = c.gender;
    card->setCarMsg(message);
    EXPECT_EQ(card->genderImageView()->image(), ui::Image::named(c.picture));
  }
}

TEST_F(TeamCardsTest, UpToThreeMedalsFollowTheBadgeAndTheStripIsCentred) {
  auto card = add(std::make_shared<ATeamCarView>(ui::Rect::make(0, 0, 192, 250)));
  card->setPageNum("2/5");
  // The medals arrive as a string that itself holds a JSON array. Five are given here, and the
  // card takes three.
  card->setCarMsg(Json{{"characterName", "阿尔萨斯"}, {"medals", R"(["m1","m2","m3","m4","m5"])"},
                       {"description", "缺一个辅助"}});
  EXPECT_EQ(card->medalCount(), 3);
  // The badge is 20 wide and each medal 30, with gaps of 2.5: the medals start at 22.5, 55 and
  // 87.5, and the strip ends at 87.5 + 30 = 117.5.
  EXPECT_EQ(card->tagImage1()->frame(), ui::Rect::make(22.5, 0, 30, 20));
  EXPECT_EQ(card->tagImage2()->frame(), ui::Rect::make(55, 0, 30, 20));
  EXPECT_EQ(card->tagImage3()->frame(), ui::Rect::make(87.5, 0, 30, 20));
  EXPECT_EQ(card->tView()->frame().width(), 117.5);
  EXPECT_EQ(card->tView()->frame().x(), (192 - 117.5) / 2);
  EXPECT_EQ(card->tView()->frame().y(), card->nickNameLabel()->frame().maxY() + 10);
  EXPECT_EQ(card->pageNumLabel()->text(), "2/5");  // the fill leaves the page line alone

  // Three, then one: only the new one shows.
  card->setCarMsg(Json{{"medals", R"(["m9"])"}});
  EXPECT_EQ(card->medalCount(), 1);
  EXPECT_EQ(card->tagImage2()->frame().width(), 0);
  EXPECT_EQ(card->tagImage3()->frame().width(), 0);
  EXPECT_EQ(card->tView()->frame().width(), 52.5);

  // Text that does not parse to a filled array yields no medals. The strip shrinks to the badge
  // alone, centred at (192 - 20) / 2 = 86.
  for (const char* medals : {"", "[]", R"({"a":1})", "not json"}) {
    SCOPED_TRACE(medals);
    card->setCarMsg(Json{{"medals", medals}});
    EXPECT_EQ(card->medalCount(), 0);
    EXPECT_EQ(card->tView()->frame(), ui::Rect::make(86, card->tView()->frame().y(), 20, 20));
  }
}

TEST_F(TeamCardsTest, TheDescriptionGrowsWithItsText) {
  auto card = add(std::make_shared<ATeamCarView>(ui::Rect::make(0, 0, 192, 250)));
  const std::string text = "周末一起上分，缺一个会玩辅助的队友，来了就开，晚上九点准时上线不见不散";
  card->setCarMsg(Json{{"description", text}});
  // The expected height is measured at a width of 172, with a height limit too large to matter.
  // The label's own width, 168, is checked separately.
  const double height =
      NSStringStringFrame::boundingRectWithSize(text, {172, 1e7}, ui::Font::systemFont(13)).height;
  // Guards the sample: a text that fits in 20 would not prove that the label grows.
  EXPECT_GT(height, 20);
  EXPECT_EQ(card->msgLabel()->frame().height(), height);
  EXPECT_EQ(card->msgLabel()->frame().width(), 168);
  EXPECT_EQ(card->msgLabel()->frame().y(), card->lineView()->frame().maxY() + 10);
  EXPECT_FALSE(card->msgLabel()->isHidden());
}

TEST_F(TeamCardsTest, TheInvitationVariantShowsTheTeamAndAsksToJoin) {
  auto card = add(std::make_shared<TeamInviteView>(ui::Rect::make(0, 0, 192, 220)));
  // Carries the keys of both variants at once, so the checks show that realm and name win over
  // characterName and nickName here.
  card->setCarMsg(Json{{"realm", "艾欧尼亚"}, {"name", "阿尔萨斯"}, {"age", "18"}, {"desc", "排位"},
                       {"description", "不显示"}, {"characterName", "x"}, {"nickName", "y"}});
  EXPECT_EQ(card->characterNameLabel()->text(), "艾欧尼亚");
  EXPECT_EQ(card->nickNameLabel()->text(), "阿尔萨斯");
  EXPECT_EQ(card->ageLabel()->text(), "18");
  EXPECT_TRUE(card->msgLabel()->isHidden());
  EXPECT_TRUE(card->lineView()->isHidden());
  EXPECT_EQ(card->joinBtn()->text(), TeamInviteView::kJoinText);
  // The strip sits 5 below the name here, where the teammate card leaves 10.
  EXPECT_EQ(card->tView()->frame().y(), card->nickNameLabel()->frame().maxY() + 5);
  EXPECT_EQ(card->joinBtn()->frame(), ui::Rect::make(0, card->infoLabel()->frame().maxY() + 10, 192, 26));

  card->okBtnAction(nullptr);  // no delegate: nothing
  RecordingJoin join;
  card->setDelegate(&join);
  card->okBtnAction(nullptr);
  EXPECT_EQ(join.joins, 1);
  // The recorder dies with this test body, but the fixture holds the card until TearDown, so the
  // pointer is taken back first.
  card->setDelegate(nullptr);
}

TEST_F(TeamCardsTest, TheInvitationCardIsAsHighAsItsText) {
  const double W = 200;
  auto card = add(std::make_shared<GroupTeamInviteView>(ui::Rect::make(0, 0, W, 103)));
  EXPECT_EQ(card->cellHeight(), 0);
  card->setInfoDict(Json{{"realm", "艾欧尼亚"}, {"teamType", "排位"}, {"msg", ""}});
  // An empty text still gets the least content height: 31 + 44 + 28 = 103.
  EXPECT_EQ(card->cellHeight(), 103);
  EXPECT_EQ(card->realmLabel()->text(), "艾欧尼亚|排位");
  EXPECT_EQ(card->realmLabel()->frame(), ui::Rect::make(10, 75 - 22, W - 20, 12));
  EXPECT_EQ(card->view()->frame(), ui::Rect::make(0, 75, W, 28));
  EXPECT_EQ(card->contentLabel()->frame().x(), 57);
  EXPECT_EQ(card->contentLabel()->frame().width(), W - 67);
  EXPECT_EQ(card->tImage()->frame(), ui::Rect::make(W - 22.5, 6, 12.5, 15));
  EXPECT_EQ(card->btnLabel()->text(), "加入组队");

  // A text of several lines lifts the content height above the least one.
  const std::string text = "夜雨创建了组队，快来加入吧！周末一起上分，缺一个会玩辅助的队友，来了就开";
  // The text's width is the card's less 57 on the left and 10 on the right, so 133 for a card of
  // 200.
  const double h =
      NSStringStringFrame::boundingRectWithSize(text, {W - 67, 1e7}, ui::Font::systemFont(14)).height;
  // Below 31 the least height would apply and the sums that follow would not hold.
  ASSERT_GT(h, 31);
  card->setInfoDict(Json{{"msg", text}});
  EXPECT_EQ(card->cellHeight(), h + 44 + 28);
  EXPECT_EQ(card->contentLabel()->frame().height(), h);
  EXPECT_EQ(card->view()->frame().y(), h + 44);
  // Keys absent from a new fill do not keep their former values; only the separator remains.
  EXPECT_EQ(card->realmLabel()->text(), "|");
  EXPECT_EQ(card->frame().height(), 103);  // the host sizes the card

  // A reused card must also shrink back when a short text follows a long one.
  card->setInfoDict(Json{{"msg", "短"}});
  EXPECT_EQ(card->cellHeight(), 103);
  EXPECT_EQ(card->view()->frame().y(), 75);
}

TEST_F(TeamCardsTest, TheTagGridGrowsByRowsOfThreeAndReportsTaps) {
  auto cell = add(std::make_shared<TeamTagCell>(ui::TableViewCellStyle::Default, "tags"));
  // A filled grid is 15 high plus 35 for each started row of three: 4 tags make 2 rows, 15 + 70 =
  // 85. No tags give 0, not 15.
  const struct {
    size_t count;
    double height;
  } cases[] = {{0, 0}, {1, 50}, {3, 50}, {4, 85}, {6, 85}, {7, 120}, {9, 120}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    Json tags = Json::array();
    for (size_t i = 0; i < c.count; ++i) tags.push_back(Json{{"value", "t" + std::to_string(i)}});
    cell->setTagDate(tags, Json::array(), true);
    EXPECT_EQ(cell->tagList()->frame().height(), c.height);
  }

  RecordingTags owner;
  cell->setTagDelegate(&owner);
  cell->setFrame(ui::Rect::make(0, 0, 375, 150));
  // Two tags share a text, and both still get a button. Only the middle one starts as chosen.
  cell->setTagDate(Json::array({Json{{"value", "上分"}}, Json{{"value", "娱乐"}}, Json{{"value", "上分"}}}),
                   Json::array({"娱乐"}), false);
  window_->layoutIfNeeded();
  std::vector<ui::Button*> buttons;
  // The taps below index this list, so they rely on the buttons being subviews in the order of the
  // tags.
  for (const auto& view : cell->tagList()->subviews())
    if (auto* button = dynamic_cast<ui::Button*>(view.get())) buttons.push_back(button);
  ASSERT_EQ(buttons.size(), 3u);
  // Tapping a tag that is not chosen reports an add and shows the clicked picture; tapping the
  // chosen one reports a remove and shows the normal picture.
  cell->tagClick(*buttons[0]);
  EXPECT_EQ(buttons[0]->backgroundImageForState(ui::ControlState::Normal), ui::Image::named("tagBtn_click"));
  cell->tagClick(*buttons[1]);
  EXPECT_EQ(buttons[1]->backgroundImageForState(ui::ControlState::Normal), ui::Image::named("tagBtn_normal"));
  EXPECT_EQ(owner.reports, (std::vector<std::string>{"上分 add", "娱乐 remove"}));
  // The owner's chosen texts stay as the owner keeps them.
  EXPECT_EQ(cell->selectArray(), Json::array({"娱乐"}));
  // As with the join recorder, the cell outlives this local delegate.
  cell->setTagDelegate(nullptr);
}

}  // namespace

}  // namespace team_cards_test
