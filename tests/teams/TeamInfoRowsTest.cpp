// The rows, bar and head of the team information page, the stand-alone member row and the tag
// cell of the tag grids, built as their hosts build them and filled from server dictionaries.

#include <algorithm>

#include "TeamsFixture.h"
#include "app/GameCommon.h"
#include "teams/ItemInfoCell.h"
#include "teams/TeamInfoHeadView.h"
#include "teams/info/BottomView.h"
#include "teams/info/TeamInfoUserCell.h"
#include "teams/info/TeamInfoUserForAppleCell.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TextLayout.h"
#include "ui/Font.h"
#include "profile/views/TagCell.h"

namespace teams_fixture::team_info_rows_test {

namespace {

// Collects the cells that report through the three delegate interfaces. Each callback appends the
// address of the cell it was given, so comparing a list with a single address checks two things at
// once: which cell spoke, and that it spoke exactly once. The two headImgClick overloads differ
// only in their parameter type, which is what sends team page rows to heads and stand-alone rows
// to rowHeads.
class Recorder : public TeamInfoUserCellDelegate,
                 public ItemInfoCellHeadClickDelegate,
                 public TagOnCLicklDelegate {
 public:
  void headImgClick(TeamInfoUserCell& cell) override { heads.push_back(&cell); }
  void agreedClick(TeamInfoUserCell& cell) override { agreed.push_back(&cell); }
  void headImgClick(ItemInfoCell& cell) override { rowHeads.push_back(&cell); }
  void tagOnClick(TagCell& cell) override { tags.push_back(&cell); }
  // Plain void pointers let cells of unrelated types be compared in the same way; they are only
  // compared and never dereferenced, and the recorder owns none of them.
  std::vector<void*> heads, agreed, rowHeads, tags;
};

// One cell is filled again and again, as a reused row would be, so every pass also checks that the
// previous fill left nothing behind. The captain mark shows for a missing, empty or "0" role and
// is hidden for "1", which comes last so that the mark has to disappear again.
TEST(TeamInfoRowsTest, AMemberRowShowsItsCharacterMedalsAndCaptainMark) {
  TeamInfoUserCell cell(ui::TableViewCellStyle::Default, "cell");
  EXPECT_EQ(cell.memberInfoLabel()->text(), "黄金 | 战斗力：8945") << "the sample before a fill";
  EXPECT_TRUE(cell.shipLabel()->isHidden());
  EXPECT_TRUE(cell.editButton()->isHidden());
  struct Case {
    Json role;  // null: no key
    bool captain;
  };
  for (const Case& c : {Case{Json(), true}, Case{"", true}, Case{"0", true}, Case{"1", false}}) {
    SCOPED_TRACE(c.role.dump());
    // The medals travel as JSON text inside a string, not as a nested array, hence the dump(). The
    // names of the character sit one level down, under teamUser.
    Json info{
        {"gender", "1"},
        {"img", ""},
        {"medals", Json::array({"md1", "md2", "md3"}).dump()},
        {"teamUser",
         {{"realm", "艾欧尼亚"}, {"characterName", "晨风剑客"}, {"memberInfo", "钻石 | 战斗力：9000"}}}};
    // The key is added only for a real value, so the first case tests a dictionary without the key
    // and not one holding null.
    if (!c.role.is_null()) info["teamUsershipType"] = c.role;
    cell.setUserInfo(info);
    EXPECT_EQ(cell.shipLabel()->isHidden(), !c.captain);
    EXPECT_EQ(cell.shipLabel()->text(), "队长");
    EXPECT_EQ(cell.descLable()->text(), "艾欧尼亚  晨风剑客");
    EXPECT_EQ(cell.memberInfoLabel()->text(), "钻石 | 战斗力：9000");
    const auto& badges = cell.tagView()->subviews();
    // This must stop the test on a mismatch, because the lines below index up to badges[3].
    ASSERT_EQ(badges.size(), 4u) << "the gender badge and three medals";
    EXPECT_EQ(badges[0], cell.genderImageView());
    EXPECT_EQ(cell.genderImageView()->image(), ui::Image::named("girlgirl"));
    // The badges step by 32.5 points after the gender badge: 16.5, then 16.5 + 32.5 = 49, then 49
    // + 32.5 = 81.5.
    EXPECT_DOUBLE_EQ(badges[1]->frame().origin.x, 16.5);
    EXPECT_DOUBLE_EQ(badges[2]->frame().origin.x, 49);
    EXPECT_DOUBLE_EQ(badges[3]->frame().origin.x, 81.5);
    EXPECT_EQ(cell.headImageView()->backgroundImageForState(ui::ControlState::Normal),
              GameCommon::headPlaceholderImage("1"));
  }
  // A reused row keeps no earlier medals; a gender of neither kind leaves the new badge empty.
  cell.setUserInfo(Json{{"gender", "x"}, {"medals", "not json"}});
  // The loop left four badges in the view. One remaining proves that the old medals were removed
  // and that medal text which does not parse adds none.
  ASSERT_EQ(cell.tagView()->subviews().size(), 1u);
  EXPECT_EQ(cell.genderImageView()->image(), nullptr);
  // Realm and character name are both missing here, so only the two-space separator between them
  // is left.
  EXPECT_EQ(cell.descLable()->text(), "  ");
}

// An applicant's dictionary carries realm, characterName and memberInfo at its top level, where a
// member's row reads them from teamUser. The label that marks a captain there is always wanted
// here, with another text.
TEST(TeamInfoRowsTest, AnApplicantRowReadsFlatAndSaysItApplies) {
  TeamInfoUserForAppleCell cell(ui::TableViewCellStyle::Default, "cell2");
  cell.setUserInfo(
      Json{{"realm", "祖安"}, {"characterName", "新人"}, {"memberInfo", "白银"}, {"gender", "0"}});
  EXPECT_FALSE(cell.shipLabel()->isHidden());
  EXPECT_EQ(cell.shipLabel()->text(), "申请中");
  EXPECT_EQ(cell.descLable()->text(), "祖安  新人");
  EXPECT_EQ(cell.memberInfoLabel()->text(), "白银");
  EXPECT_EQ(cell.genderImageView()->image(), ui::Image::named("boyboy"));

  Recorder recorder;
  // Both actions run before a delegate is set and have to return quietly; the taps further down go
  // through the controls and reach the recorder.
  cell.headBtnAction();
  cell.okBtnAction();
  cell.setDelegate(&recorder);
  cell.headImageView()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  cell.editButton()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  EXPECT_EQ(recorder.heads, std::vector<void*>{&cell});
  EXPECT_EQ(recorder.agreed, std::vector<void*>{&cell});
}

TEST(TeamInfoRowsTest, TheJoinBarPromptsUntilACharacterIsSet) {
  BottomView bar(ui::Rect::make(0, 0, 187, 50));
  EXPECT_FALSE(bar.topLabel()->isHidden());
  EXPECT_EQ(bar.topLabel()->text(), "请选择角色");
  bar.setCharacterInfo(Json{{"name", "晨风追光"}, {"gameid", "2"}, {"simpleRealm", "华东"}});
  EXPECT_TRUE(bar.topLabel()->isHidden());
  EXPECT_EQ(bar.titleLabel()->text(), "晨风追光");
  EXPECT_EQ(bar.realmLb()->text(), "华东");
  EXPECT_EQ(bar.lowImg()->image(), ui::Image::named("clazz_icon")) << "no picture: the placeholder";
  // The name gets the bar's width less 55 points, here 132 of 187, so it follows the width the bar
  // was made with.
  EXPECT_DOUBLE_EQ(bar.titleLabel()->frame().size.width, 187 - 55);
}

TEST(TeamInfoRowsTest, TheHeadShowsTheTeamLineAndGrowsItsDescription) {
  TeamInfoHeadView head(ui::Rect::make(0, 0, 375, 144));
  const Json creator{{"realm", "艾欧尼亚"}, {"nickname", "晨风"}, {"gender", "1"}, {"img", ""}};
  head.setTeamInfo(Json{{"createTeamUser", creator},
                        {"maxVol", "5"},
                        {"type", {{"value", "排位"}}},
                        {"description", "来打排位"}});
  EXPECT_EQ(head.teamInfoLabel()->text(), "艾欧尼亚 | 5人 | 排位");
  EXPECT_EQ(head.userNickName()->text(), "晨风");
  EXPECT_EQ(head.headImageView()->image(), GameCommon::headPlaceholderImage("1")) << "no picture: hers";
  // getDisFloat() is the measured height of the description, while the label is never lower than
  // 15 points: text measuring 12 would still get a label of 15.
  const double line = head.getDisFloat();
  EXPECT_DOUBLE_EQ(head.teamDescribeLabel()->frame().size.height, std::max(line, 15.0));
  // In a head 144 points high this puts the label at y = 120: 15 points for the line and 9 below
  // it.
  EXPECT_DOUBLE_EQ(head.teamDescribeLabel()->frame().origin.y + 15 + 9, 144)
      << "laid out for a 15-point line";

  const std::string longer = std::string(50, 'w') + " " + std::string(50, 'w') + " " + std::string(50, 'w');
  head.setTeamInfo(Json{{"createTeamUser", creator}, {"type", "排位"}, {"description", longer}});
  EXPECT_EQ(head.teamInfoLabel()->text(), "艾欧尼亚 | 人 | ") << "no size, a type that is no dictionary";
  // The expected height is measured here with the same font and a width of 355, the head's 375
  // less 20, so the test holds whatever the font's metrics are.
  const double d =
      ui::TextLayout::measure(longer, ui::Font::systemFont(14), {355, ui::TextLayout::kUnlimited}).height;
  // Without text taller than the 15-point minimum, the label's height below could not be told from
  // the minimum itself.
  ASSERT_GT(d, 15);
  EXPECT_DOUBLE_EQ(head.getDisFloat(), d);
  EXPECT_DOUBLE_EQ(head.teamDescribeLabel()->frame().size.height, d);
}

// The nickname starts at x = 70, the gender image follows directly after it and the badge sits 25
// points further right. Only the nickname's width moves them.
TEST(TeamInfoRowsTest, TheMemberCellPlacesGenderAndBadgeAfterTheNickname) {
  ItemInfoCell cell(ui::TableViewCellStyle::Default, "item");
  struct Case {
    std::string nickname;
    double genderX;
    double badgeX;
  };
  const double shortWidth =
      ui::TextLayout::measure("晨风", ui::Font::boldSystemFont(15), {ui::TextLayout::kUnlimited, 15},
                              ui::LineBreakMode::CharWrap)
          .width;
  // The long name is cut at 185 points, giving 70 + 185 = 255 and 280 for the badge. An empty name
  // has no width and leaves 70 and 95; the short one lies between, at its measured width.
  for (const Case& c : {Case{std::string(60, 'W'), 255, 280}, Case{"", 70, 95},
                        Case{"晨风", 70 + shortWidth, 95 + shortWidth}}) {
    SCOPED_TRACE(c.nickname);
    cell.refreshViewFrameWithText(c.nickname);
    EXPECT_DOUBLE_EQ(cell.genderImgView()->frame().origin.x, c.genderX);
    EXPECT_DOUBLE_EQ(cell.MemberLable()->frame().origin.x, c.badgeX);
    EXPECT_DOUBLE_EQ(cell.nickLabel()->frame().size.width, c.genderX - 70);
  }
  EXPECT_DOUBLE_EQ(cell.MemberLable()->frame().size.height, 13);
  Recorder recorder;
  cell.bgImageView()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);  // no delegate
  cell.setDelegate(&recorder);
  cell.bgImageView()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  // A single entry shows that the tap made before the delegate was set is not delivered later.
  EXPECT_EQ(recorder.rowHeads, std::vector<void*>{&cell});
}

TEST(TeamInfoRowsTest, ATagCellIsAFullButtonThatReportsItsTaps) {
  auto made = std::make_shared<TagCell>(ui::Rect::make(0, 0, 88, 30));
  TagCell& cell = *made;
  // The frames compared below are read only after this layout pass.
  cell.layoutIfNeeded();
  EXPECT_EQ(cell.bgImgView()->frame(), cell.bounds());
  EXPECT_EQ(cell.titleLabel()->frame(), cell.bounds());
  EXPECT_EQ(cell.titleLabel()->textAlignment(), ui::TextAlignment::Center);
  EXPECT_EQ(cell.bgImgView()->backgroundImageForState(ui::ControlState::Normal),
            ui::Image::named("tagBtn_normal"));
  EXPECT_EQ(cell.bgImgView()->backgroundImageForState(ui::ControlState::Selected),
            ui::Image::named("tagBtn_click"));
  EXPECT_EQ(cell.bgImgView()->backgroundImageForState(ui::ControlState::Highlighted),
            ui::Image::named("tagBtn_click"));
  Recorder recorder;
  cell.bgImgView()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  cell.setDelegate(&recorder);
  cell.bgImgView()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  EXPECT_EQ(recorder.tags, std::vector<void*>{&cell});
}

}  // namespace

}  // namespace teams_fixture::team_info_rows_test
