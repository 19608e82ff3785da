#include <memory>

#include <gtest/gtest.h>

#include "app/GameItemView.h"
#include "app/NSelectGameView.h"
#include "app/SelectGameCell.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/UiTestDriver.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

namespace game_choosers_test {

namespace {

using base::Json;

struct Chooser : GameItemViewDelegate {
  GameItemView* chosen = nullptr;
  void didSelectedGameItemView(GameItemView& view) override { chosen = &view; }
};

// A screen that ignores the tile's report.
struct Deaf : GameItemViewDelegate {};

const Json kGames = Json::array({{{"id", 1}, {"name", "魔兽世界"}, {"isNew", "0"}},
                                 {{"id", "2"}, {"name", "英雄联盟"}, {"isNew", "1"}}});

TEST(GameChoosersTest, ThePanelFadesInAndOutAsTheScreenAsks) {
  auto window = std::make_shared<ui::Window>();
  window->setRootViewController(std::make_shared<ui::ViewController>());
  window->makeKeyAndVisible();
  ui::UiTestDriver driver;
  auto panel = std::make_shared<NSelectGameView>(ui::Rect::make(0, 64, 320, 300));
  window->addSubview(panel);
  EXPECT_EQ(panel->backgroundColor(), ui::Color::rgb255(243, 243, 243));

  // Without the fade-in: visible at its alpha.
  panel->setAlpha(0.7);
  panel->setGameList(kGames, false);
  EXPECT_EQ(panel->gameArray, kGames);
  EXPECT_FALSE(panel->isHidden());
  EXPECT_DOUBLE_EQ(panel->alpha(), 0.7);

  panel->hiddenSelf();
  driver.wait(NSelectGameView::kFadeDuration + 0.05);
  EXPECT_TRUE(panel->isHidden());
  EXPECT_DOUBLE_EQ(panel->alpha(), 0.2);

  // Shown again: from 0.2 to 1.
  panel->showSelf();
  EXPECT_FALSE(panel->isHidden());
  driver.wait(NSelectGameView::kFadeDuration / 2);
  EXPECT_GT(panel->layer()->presentationLayer()->opacity(), 0.2);
  EXPECT_LT(panel->layer()->presentationLayer()->opacity(), 1.0);
  driver.wait(NSelectGameView::kFadeDuration);
  EXPECT_DOUBLE_EQ(panel->alpha(), 1.0);

  // A fade-out cut short by a show does not hide the panel at its end.
  panel->hiddenSelf();
  panel->setGameList(kGames, true);
  driver.wait(NSelectGameView::kFadeDuration * 2);
  EXPECT_FALSE(panel->isHidden());

  // A known game id hides the panel; an unknown or empty one does not.
  panel->initFirstGameInfo("3");
  panel->initFirstGameInfo("");
  driver.wait(NSelectGameView::kFadeDuration * 2);
  EXPECT_FALSE(panel->isHidden());
  panel->initFirstGameInfo("1");
  driver.wait(NSelectGameView::kFadeDuration * 2);
  EXPECT_TRUE(panel->isHidden());
}

TEST(GameChoosersTest, ATileReportsATapOnlyToADelegateThatListens) {
  auto window = std::make_shared<ui::Window>();
  window->setRootViewController(std::make_shared<ui::ViewController>());
  window->makeKeyAndVisible();
  ui::UiTestDriver driver;
  auto tile = std::make_shared<GameItemView>(ui::Rect::make(20, 100, 100, 30));
  window->addSubview(tile);
  EXPECT_EQ(tile->icon->frame(), ui::Rect::make(10, 8.5, 13, 13));
  EXPECT_EQ(tile->icon->layer()->cornerRadius(), 6.5);
  EXPECT_EQ(tile->name->frame(), ui::Rect::make(28, 8.5, 60, 13));
  EXPECT_EQ(tile->layer()->cornerRadius(), 5);

  driver.tap(*tile);  // no delegate: nothing
  Deaf deaf;
  tile->delegate = &deaf;
  driver.tap(*tile);
  Chooser chooser;
  tile->dict = kGames[1];
  tile->delegate = &chooser;
  driver.tap(*tile);
  ASSERT_EQ(chooser.chosen, tile.get());
  EXPECT_EQ(chooser.chosen->dict["name"], "英雄联盟");
}

TEST(GameChoosersTest, TheGameRowIsSeventyPointsHigh) {
  SelectGameCell cell(ui::TableViewCellStyle::Default, "game");
  const double width = ui::Screen::main().size().width;
  EXPECT_EQ(cell.gameIcon->frame(), ui::Rect::make(20, 14, 40, 40));
  EXPECT_EQ(cell.gameLabel->frame(), ui::Rect::make(110, 14, 100, 40));
  EXPECT_EQ(cell.arrow()->frame(), ui::Rect::make(width - 68, 23, 18, 18));
  EXPECT_EQ(cell.lineView()->frame(), ui::Rect::make(0, 69, width - 40, 0.5));
  EXPECT_EQ(cell.lineView()->backgroundColor(), ui::Color::rgb255(200, 199, 204));
  EXPECT_EQ(cell.reuseIdentifier(), "game");
}

}  // namespace

}  // namespace game_choosers_test
