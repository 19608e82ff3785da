// The small views of the characters: the battle statistics panel, the tag help screen, the
// character card row of the profiles and the guild row of the search.

#include "characters/BindingFixture.h"
#include "characters/CharacterHelperController.h"
#include "characters/GuildCell.h"
#include "characters/views/MyCharacterCell.h"
#include "characters/ZVCharacterHelpCell.h"
#include "characters/ZVView.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Layer.h"

namespace character_small_views_test {

namespace {

using base::Json;

// The cases run on one panel, so label 13 is written three times and each call has to replace the
// text of the one before. Values come both as numbers and as text, and the caption stays when the
// value is empty, as label 12 shows.
TEST(ZVViewTest, EachLabelShowsItsValueAndTheRatingInTenths) {
  ZVView panel(ui::Rect::make(0, 0, 200, 133));
  struct Case {
    int label;
    Json value;
    const char* shown;
  };
  // The rating is divided by 100 and shown with one decimal: 1234 gives 12.34 and so "12.3", the
  // same for the number and the text. Text that is no number counts as 0 and shows "0.0".
  const std::vector<Case> cases = {
      {1, "152", "补兵: 152"},          {5, 3, "推塔: 3"},        {13, 1234, "对局评价分: 12.3"},
      {13, "1234", "对局评价分: 12.3"}, {13, "甲", "对局评价分: 0.0"}, {12, "", "给对方英雄造成的物理伤害: "},
  };
  for (const auto& c : cases) {
    panel.setTextlabel(c.label, c.value);
    EXPECT_EQ(panel.label(c.label)->text(), c.shown) << c.label;
  }
  // A third of the screen's width, not of the panel's 200. Label 6 stands in the third column, so
  // its left edge is two columns plus a margin of 10.
  const double column = ui::Screen::main().size().width / 3;
  EXPECT_EQ(panel.label(4)->frame().y(), 27.5);
  EXPECT_EQ(panel.label(5)->frame().y(), 30);
  EXPECT_EQ(panel.label(6)->frame().y(), 27.5);
  EXPECT_EQ(panel.label(6)->frame().x(), 2 * column + 10) << "columns follow the screen, not the panel";
  EXPECT_EQ(panel.label(13)->frame().y(), 115);
}

// The rows are built without any data, so these checks fix the state a reused or unfilled row
// starts from.
TEST(CardCellsTest, ANewCharacterRowShowsOnlyItsCaptionsHeadFrameAndShortLine) {
  MyCharacterCell cell(ui::TableViewCellStyle::Default, "myCharactera");
  EXPECT_EQ(cell.roleLabel->text(), "角色");
  EXPECT_EQ(cell.pveTitle->text(), "战斗力");
  for (ui::View* hidden : std::vector<ui::View*>{cell.authBg.get(), cell.noCharacterLabel.get(), cell.editLabel.get(),
                                                 cell.LongLineLabel.get()})
    EXPECT_TRUE(hidden->isHidden());
  for (ui::View* shown : std::vector<ui::View*>{cell.heardImg.get(), cell.shortLineLabe.get()}) EXPECT_FALSE(shown->isHidden());
  EXPECT_EQ(cell.heardImg->layer()->cornerRadius(), 18);
  const double w = ui::Screen::main().size().width;
  EXPECT_EQ(cell.pveLabel->frame().maxX(), w);

  GuildCell guild(ui::TableViewCellStyle::Default, "cell");
  // The blank inside "wow_ guild" belongs to the image's name and has to stay.
  EXPECT_EQ(guild.gameImageView->image(), ui::Image::named("wow_ guild"));
}

class CharacterHelperTest : public characters_test::BindingTest {};

TEST_F(CharacterHelperTest, TheSixteenTagsInOrder) {
  auto help = open<CharacterHelperController>();
  EXPECT_EQ(help->baseTitleLabel->text(), "说明");
  // Stops the test on a wrong count, since row 15 and entry 15 of the data source are read further
  // down.
  ASSERT_EQ(help->numberOfRows(*help->tableView, 0), 16);
  EXPECT_EQ(help->heightForRow(*help->tableView, {0, 3}), 60);
  help->tableView->layoutIfNeeded();
  struct Case {
    int64_t row;
    const char* image;
    const char* name;
  };
  for (const Case& c : {Case{0, "help_carry", "CARRY"}, Case{5, "help_wusha", "5杀"}, Case{15, "help_tapap", "临阵脱逃"}}) {
    // The cell is asked from the controller itself, so the last row is checked even when it lies
    // below the visible part.
    auto cell = std::dynamic_pointer_cast<ZVCharacterHelpCell>(help->cellForRow(*help->tableView, {0, c.row}));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->titlename->text(), c.name);
    EXPECT_EQ(cell->titleimageView->image(), ui::Image::named(c.image));
  }
  EXPECT_EQ(help->dataSource[15]["content"], "逃跑什么的最讨厌了");
}

}  // namespace

}  // namespace character_small_views_test
