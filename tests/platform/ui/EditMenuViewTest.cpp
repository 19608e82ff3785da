// The edit menu drawn in its target's window: its items where the menu stands, a tap on one
// performs it, a tap elsewhere hides the menu, and the drawing leaves with the menu.

#include "ui/EditMenuView.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/MenuController.h"
#include "ui/UiTestDriver.h"
#include "ui/Window.h"

namespace edit_menu_view_test {

namespace {

using ui::MenuController;
using ui::Rect;

TEST(EditMenuViewTest, TheShownMenuIsDrawnTappedAndDismissed) {
  ui::EditMenuView::install();
  ui::UiTestDriver driver;
  auto window = std::make_shared<ui::Window>(Rect::make(0, 0, 320, 568));
  window->makeKeyAndVisible();
  auto bubble = std::make_shared<ui::View>(Rect::make(100, 200, 150, 40));
  window->addSubview(bubble);
  MenuController& menu = MenuController::shared();
  std::vector<std::string> done;
  const auto show = [&] {
    menu.setMenuItems({{"复制", [&] { done.push_back("copy"); }}, {"转发", [&] { done.push_back("forward"); }}});
    menu.setTargetRect(bubble->bounds(), bubble.get());
    menu.setMenuVisible(true, true);
  };

  show();
  auto drawn = ui::EditMenuView::current();
  ASSERT_TRUE(drawn);
  EXPECT_EQ(drawn->superview(), window.get());
  EXPECT_EQ(drawn->bar()->frame(), menu.menuFrame());
  ASSERT_EQ(drawn->itemButtons().size(), 2u);
  EXPECT_EQ(drawn->itemButtons()[0]->titleLabel()->text(), "复制");
  // The items fill the bar side by side.
  EXPECT_DOUBLE_EQ(drawn->itemButtons()[1]->frame().maxX(), drawn->bar()->bounds().width());
  EXPECT_DOUBLE_EQ(drawn->itemButtons()[1]->frame().minX(), drawn->itemButtons()[0]->frame().maxX());

  // A tap on an item performs it; the menu and its drawing go.
  driver.tap(*drawn->itemButtons()[1]);
  EXPECT_EQ(done, std::vector<std::string>{"forward"});
  EXPECT_FALSE(menu.isMenuVisible());
  EXPECT_EQ(drawn->superview(), nullptr);
  EXPECT_EQ(ui::EditMenuView::current(), nullptr);

  // A tap elsewhere only hides it.
  show();
  drawn = ui::EditMenuView::current();
  ASSERT_TRUE(drawn);
  driver.tap(ui::Point{10, 500});
  EXPECT_FALSE(menu.isMenuVisible());
  EXPECT_EQ(drawn->superview(), nullptr);
  EXPECT_EQ(done.size(), 1u);

  menu.setMenuItems({});
  window->setHidden(true);
}

}  // namespace

}  // namespace edit_menu_view_test
