// The user rows of the people lists: the likers row's fixed game-icon strip.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/GameListManager.h"
#include "base/Folders.h"
#include "base/Json.h"
#include "base/PropertyList.h"
#include "media/UIImageViewNetImage.h"
#include "net/ImageService.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "profile/views/activeBaseCell.h"

namespace relation_cells_test {

namespace {

using base::Json;

// Gives the row's strip a small icon table in the documents folder, from which GameListManager
// answers game ids: the id "2" is found under "id2" and comes back as icon_two. The file and the
// singleton's state both outlive a test, so both are renewed before it and dropped after it.
class RelationCellsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::Screen::main().setSize({320, 568});
    ASSERT_TRUE(base::Folders::ensure(base::Folders::documents()));
    // Games 2 and 4 have icons; game 9 has none.
    ASSERT_TRUE(base::plist::writeFile(base::Folders::documents() / "gameicon_tq",
                                       Json{{"id2", "icon_two"}, {"id4", "icon_four"}}));
    // The reset follows the write, so that nothing the singleton kept from an earlier test hides
    // the new table.
    GameListManager::singleton().resetForTesting();
  }
  void TearDown() override {
    std::filesystem::remove(base::Folders::documents() / "gameicon_tq");
    GameListManager::singleton().resetForTesting();
  }

  // Casting to a reference throws std::bad_cast when the subview is no image view, so a changed
  // strip layout fails the test at once.
  static ui::ImageView& slot(activeBaseCell& cell, size_t index) {
    return dynamic_cast<ui::ImageView&>(*cell.gamesIconView->subviews().at(index));
  }
};

TEST_F(RelationCellsTest, TheLikersRowBuildsItsFixedStrip) {
  activeBaseCell cell(ui::TableViewCellStyle::Default, "cell");
  // Three icons of 18 points at a step of 23 end at 46 + 18 = 64, inside the strip's 69.
  EXPECT_EQ(cell.gamesIconView->frame(), ui::Rect::make(77, 32.5, 69, 18));
  ASSERT_EQ(cell.gamesIconView->subviews().size(), 3u);
  const double xs[] = {0, 23, 46};
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(slot(cell, i).frame(), ui::Rect::make(xs[i], 0, 18, 18)) << i;
  EXPECT_EQ(cell.timeLabel->frame(), ui::Rect::make(180, 9, 130, 20));
  EXPECT_EQ(cell.distLabel->frame(), ui::Rect::make(77, 51, 233, 20));
  EXPECT_EQ(cell.backgroudImageV->superview(), cell.contentView().get());
}

TEST_F(RelationCellsTest, TheLikersRowShowsTheFirstThreeGamesAndAnswersTheirKeys) {
  struct Case {
    const char* name;
    Json games;
    bool hidden;
    std::vector<std::string> keys;
  };
  // One key comes back per shown game, in list order, and an id without icon gives an empty key
  // instead of being dropped: 4 and 9 give icon_four and "". The fourth game is cut off, and a
  // value that is no array counts as no games.
  const std::vector<Case> cases = {
      {"two games", Json::array({"2", "4"}), false, {"icon_two", "icon_four"}},
      {"numbers and a game without icon", Json::array({4, 9}), false, {"icon_four", ""}},
      {"four games", Json::array({"2", "4", "9", "2"}), false, {"icon_two", "icon_four", ""}},
      {"an empty list", Json::array(), true, {}},
      {"not a list", Json("2,4"), true, {}},
      {"nothing", Json(), true, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    activeBaseCell cell(ui::TableViewCellStyle::Default, "cell");
    // A reused row that showed three games before.
    cell.setGameIconUIView(Json::array({"2", "2", "2"}));
    EXPECT_EQ(cell.setGameIconUIView(c.games), c.keys);
    EXPECT_EQ(cell.gamesIconView->isHidden(), c.hidden);
    if (c.hidden) continue;
    for (size_t i = 0; i < 3; ++i) {
      SCOPED_TRACE(i);
      ui::ImageView& icon = slot(cell, i);
      // The slots past the last key must lose what the earlier fill put there: with two games,
      // slot 2 held icon_two and now has neither picture nor load.
      if (i >= c.keys.size()) {
        EXPECT_EQ(icon.image(), nullptr);
        EXPECT_FALSE(UIImageViewNetImage::isLoading(icon));
      } else if (c.keys[i].empty()) {
        EXPECT_EQ(icon.image(), ui::Image::named("clazz_0"));
        EXPECT_FALSE(UIImageViewNetImage::isLoading(icon));
      } else {
        EXPECT_EQ(UIImageViewNetImage::imageURL(icon), ImageService::getImageUrl3(c.keys[i], 36));
        EXPECT_EQ(icon.image(), ui::Image::named("clazz_0"));
      }
    }
  }
}

TEST_F(RelationCellsTest, TheLikersRowRefillsFromKeptKeysWithoutLookingGamesUp) {
  activeBaseCell cell(ui::TableViewCellStyle::Default, "cell");
  // Fills all three slots, so that the shorter refill below has an old picture to clear.
  cell.setGameIconUIView(Json::array({"2", "4", "2"}));
  // The icon table is gone: keys handed back earlier still fill the row.
  std::filesystem::remove(base::Folders::documents() / "gameicon_tq");
  GameListManager::singleton().resetForTesting();
  cell.setGameIconUIViewWithImage(Json::array({"icon_four", "icon_two"}));
  EXPECT_FALSE(cell.gamesIconView->isHidden());
  EXPECT_EQ(UIImageViewNetImage::imageURL(slot(cell, 0)), ImageService::getImageUrl3("icon_four", 36));
  EXPECT_EQ(UIImageViewNetImage::imageURL(slot(cell, 1)), ImageService::getImageUrl3("icon_two", 36));
  EXPECT_EQ(slot(cell, 2).image(), nullptr);

  // An empty key still takes up its slot, with the placeholder and no load.
  cell.setGameIconUIViewWithImage(Json::array({""}));
  EXPECT_EQ(slot(cell, 0).image(), ui::Image::named("clazz_0"));
  EXPECT_FALSE(UIImageViewNetImage::isLoading(slot(cell, 0)));
  EXPECT_EQ(slot(cell, 1).image(), nullptr);
  EXPECT_EQ(slot(cell, 2).image(), nullptr);

  cell.setGameIconUIViewWithImage(Json::array());
  EXPECT_TRUE(cell.gamesIconView->isHidden());
}

}  // namespace

}  // namespace relation_cells_test
