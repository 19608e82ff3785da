// The user page's cells on their own: the game icon strip of the header row, the level row's
// reward dot, and the fresh field and group rows on a 320-point screen.

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/Json.h"
#include "base/UserDefaults.h"
#include "profile/editor/BaseUserInfoCell.h"
#include "profile/editor/TextLabelTableCell.h"
#include "profile/levels/UserLevelCell.h"
#include "profile/page/GroupTableViewCell.h"
#include "profile/page/zanFansAndInfoCell.h"
#include "profile/relations/VisitorsRecordCell.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "widgets/MsgNotifityView.h"

namespace profile_cells_test {

namespace {

using base::Json;

// Each test builds its cells directly, with no table or server, and reads their labels and images.
// The screen size is set first because the positions checked belong to a width of 320 points.
class ProfileCellsTest : public ::testing::Test {
 protected:
  void SetUp() override { ui::Screen::main().setSize({320, 568}); }
};

TEST_F(ProfileCellsTest, TheGameStripShowsAtMostThreeIcons) {
  struct Case {
    const char* name;
    Json games;
    bool hidden;
    size_t shown;
  };
  // The string "1,2" is not split into games: anything but a list hides the strip, as an empty
  // list does.
  const std::vector<Case> cases = {
      {"two games", Json::array({"1", "2"}), false, 2},
      {"four games", Json::array({"1", "2", "3", "4"}), false, 3},
      {"none", Json::array(), true, 0},
      {"not a list", Json("1,2"), true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    zanFansAndInfoCell cell(ui::TableViewCellStyle::Default, "zanFansAndInfo");
    // The call returns one key for each icon shown, so four games give three keys.
    const auto keys = cell.setGameIconUIView(c.games);
    EXPECT_EQ(cell.gameicomView->isHidden(), c.hidden);
    EXPECT_EQ(keys.size(), c.shown);
    if (c.hidden) continue;
    const auto& icons = cell.gameicomView->subviews();
    // The strip holds three image views however many games there are. With two games the third
    // view stays but has no image, which is what the loop checks at index 2.
    ASSERT_EQ(icons.size(), 3u);
    for (size_t i = 0; i < icons.size(); ++i) {
      auto* icon = dynamic_cast<ui::ImageView*>(icons[i].get());
      ASSERT_NE(icon, nullptr);
      // No game of the empty games list has an icon: the game's place shows "clazz_0".
      EXPECT_EQ(icon->image(), i < c.shown ? ui::Image::named("clazz_0") : nullptr) << i;
    }
  }
}

// The id caption of the user page shows its whole text with the id after it, and a visitor's
// gender mark sits clear of his name.
TEST_F(ProfileCellsTest, CaptionsShowWholeAndMarksKeepClearOfNames) {
  zanFansAndInfoCell header(ui::TableViewCellStyle::Default, "zanFansAndInfo");
  const ui::Label& caption = *header.zorviID;
  // The 1000 points offered are far more than the caption needs, so this is its width on one line,
  // rounded up to whole points. A narrower frame would cut the text.
  EXPECT_LE(std::ceil(caption.sizeThatFits({1000, 25}).width), caption.frame().width()) << caption.text();
  // One point of overlap is allowed: a caption ending at 100 lets the id start at 99.
  EXPECT_GE(header.IDLabel->frame().x(), caption.frame().maxX() - 1);

  VisitorsRecordCell visitor(ui::TableViewCellStyle::Default, "userCell");
  // The medals come as a string that itself holds a JSON list, not as a list.
  visitor.setMessageInfoDict(Json{{"gender", "1"}, {"nickname", "夜雨"}, {"medals", R"(["m1"])"}});
  for (const auto& mark : visitor.tagView->subviews()) {
    // The marks sit inside tagView, so their own frames count from its corner. They are converted
    // to the cell's coordinates before being compared with the labels.
    const ui::Rect shown = mark->convertRectToView(mark->bounds(), &visitor);
    EXPECT_FALSE(shown.intersects(visitor.nickNameLabel->frame())) << "a mark over the name";
    EXPECT_FALSE(shown.intersects(visitor.fromeLabel->frame())) << "a mark over the origin";
  }
}

TEST_F(ProfileCellsTest, TheRewardDotFollowsTheDailyFlag) {
  // The reward flag's key ends in the user's id, so this id and the 10001 in the keys below must
  // stay the same.
  base::UserDefaults::standard().setString("MyUserId", "10001");
  struct Case {
    const char* name;
    const char* flag;  // nullptr: none stored
    bool shown;
  };
  // Only a stored "NO" shows the dot; "YES" and no flag at all both leave it hidden.
  for (const Case c : {Case{"a new day", "NO", true}, Case{"the level screen seen", "YES", false},
                       Case{"never stored", nullptr, false}}) {
    SCOPED_TRACE(c.name);
    if (c.flag) {
      base::UserDefaults::standard().setString("receiveReward_10001", c.flag);
    } else {
      // The case before stored "YES" in the shared defaults, which would otherwise still be read
      // here.
      base::UserDefaults::standard().removeObjectForKey("receiveReward_10001");
    }
    UserLevelCell cell(ui::TableViewCellStyle::Default, "myleve");
    // Checked before showDotView(), so that a dot seen afterwards can only come from that call.
    EXPECT_TRUE(cell.dotView->isHidden()) << "hidden at creation";
    EXPECT_EQ(cell.progressText->text(), "0/0");
    EXPECT_EQ(cell.leveText->text(), "LV.1");
    cell.showDotView();
    EXPECT_EQ(!cell.dotView->isHidden(), c.shown);
  }
}

TEST_F(ProfileCellsTest, FreshRowsShowOnlyWhatTheyBuildWith) {
  BaseUserInfoCell field(ui::TableViewCellStyle::Default, "IdAndsignature2");
  EXPECT_EQ(field.titleTextLable->text(), "签名");
  EXPECT_EQ(field.contentTextLable->frame().width(), 160);
  EXPECT_EQ(field.endTextLable->frame().minX(), 265);

  TextLabelTableCell line(ui::TableViewCellStyle::Default, "nickname");
  EXPECT_TRUE(line.vAuthImg->isHidden());

  GroupTableViewCell group(ui::TableViewCellStyle::Default, "groupCell");
  EXPECT_FALSE(group.groupImage->isHidden());
  EXPECT_FALSE(group.groupName->isHidden());
  // The name label is visible from the start but empty, unlike the other labels of the row, which
  // stay hidden.
  EXPECT_EQ(group.groupName->text(), "");
  // The braces make one list of four pointers, which compiles only while the four members have the
  // same type.
  for (const auto& hidden : {group.groupLB, group.countLabel, group.relationLB, group.noGroup}) {
    EXPECT_TRUE(hidden->isHidden());
  }
}

}  // namespace

}  // namespace profile_cells_test
