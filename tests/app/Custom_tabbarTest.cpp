/*
 * Checks a five-tab controller that draws its own bar in place of the platform's: layout,
 * selection, hiding, badges and button images. Most tests build a Shell, which puts the controller
 * on a visible window with five navigation stacks, then act on it and read the result back through
 * its accessors. Selection is also read from the "tabID" entry of the standard UserDefaults, and
 * the sliding of the bar is stepped with the test clock. The controller is a single instance:
 * while one is held, allocWithZone returns null, so a test can build one Shell at a time.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/Custom_tabbar.h"
#include "base/UserDefaults.h"
#include "base/Clock.h"
#include "support/TestEnvironment.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/TouchDriver.h"
#include "ui/ViewController.h"
#include "ui/Window.h"
#include "widgets/MsgNotifityView.h"

namespace custom_tabbar_test {

namespace {

// The five-tab shell on a visible window, each tab a navigation stack of a plain screen.
struct Shell {
  // Members are destroyed in reverse order, so the references to the stacks and the tabs are
  // dropped before the one to the window.
  std::shared_ptr<ui::Window> window = std::make_shared<ui::Window>();
  std::shared_ptr<Custom_tabbar> tabs;
  std::vector<std::shared_ptr<ui::NavigationController>> stacks;

  // The stacks are handed over before the tabs become the window's root, and the layout pass is
  // forced at the end so that a test can read frames straight away.
  Shell() {
    tabs = Custom_tabbar::allocWithZone();
    for (int i = 0; i < 5; ++i) {
      stacks.push_back(std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>()));
    }
    tabs->setViewControllers({stacks.begin(), stacks.end()});
    window->setRootViewController(tabs);
    window->makeKeyAndVisible();
    window->layoutIfNeeded();
  }

  // Gives one flag per button, in tab order, so that a comparison with onlySelected() proves both
  // that the right button is on and that the others are off.
  std::vector<bool> selectedButtons() const {
    std::vector<bool> selected;
    for (const auto& button : tabs->tab_btn()) selected.push_back(button->isSelected());
    return selected;
  }
  // The container of tab i on the drawn bar (the view that takes the taps).
  ui::View& container(size_t i) const { return *tabs->tabBarView()->subviews().at(i); }
};

// The expected flags for one selected tab: 3 gives false, false, false, true, false. An index
// outside 0 to 4 throws from at(), so a case with such an index has to name the tab that stays
// selected instead.
std::vector<bool> onlySelected(int64_t index) {
  std::vector<bool> selected(5, false);
  selected.at(static_cast<size_t>(index)) = true;
  return selected;
}

TEST(Custom_tabbarTest, DrawnBarReplacesThePlatformBar) {
  Shell shell;
  const ui::Size screen = ui::Screen::main().size();
  const auto& bar = shell.tabs->tabBarView();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->superview(), shell.tabs->view().get());
  EXPECT_EQ(bar->frame(), ui::Rect::make(0, screen.height - 50, screen.width, 50));
  EXPECT_EQ(bar->backgroundColor(), ui::Color::rgb(0.2, 0.2, 0.2, 1));
  // The platform's bar is both taken out of the view tree and hidden, so it can neither draw under
  // the new bar nor take its touches.
  EXPECT_EQ(shell.tabs->tabBar()->superview(), nullptr);
  EXPECT_TRUE(shell.tabs->tabBar()->isHidden());

  ASSERT_EQ(shell.tabs->tab_btn().size(), 5u);
  ASSERT_EQ(shell.tabs->tab_dot().size(), 5u);
  // A new shell starts on the first tab without any call to select it.
  EXPECT_EQ(shell.selectedButtons(), onlySelected(0));
  // The second tab's pictures end in 100 and not in 2, so the names cannot be built from the tab's
  // index.
  const std::vector<std::string> normalImages = {"tab-b1", "tab-b100", "tab-b3", "tab-b4", "tab-b5"};
  const std::vector<std::string> selectedImages = {"tab-a1", "tab-a100", "tab-a3", "tab-a4", "tab-a5"};
  EXPECT_EQ(shell.tabs->backgroud_image(), normalImages);
  EXPECT_EQ(shell.tabs->select_image(), selectedImages);
  for (size_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    const auto& button = shell.tabs->tab_btn()[i];
    EXPECT_EQ(button->imageForState(ui::ControlState::Normal), ui::Image::named(normalImages[i]));
    EXPECT_EQ(button->imageForState(ui::ControlState::Selected), ui::Image::named(selectedImages[i]));
    // The buttons take no touches themselves; a tap on one lands on the container around it, which
    // does the selecting.
    EXPECT_FALSE(button->isUserInteractionEnabled());
    // The containers share the width evenly: on a screen 320 wide, tab 3 starts at 192 and is 64
    // wide.
    EXPECT_EQ(shell.container(i).frame(), ui::Rect::make(static_cast<double>(i) * screen.width / 5, 0, screen.width / 5, 50));
    EXPECT_TRUE(shell.tabs->tab_dot()[i]->isHidden());
    // The containers (the buttons directly on the bar) are exclusive-touch once it has appeared.
    EXPECT_TRUE(shell.container(i).isExclusiveTouch());
  }
}

TEST(Custom_tabbarTest, SelectionIsStoredAndOnlyValidIndexesMoveTheButtons) {
  Shell shell;
  ui::TouchDriver touches(shell.window);
  auto& defaults = base::UserDefaults::standard();

  // A tap on tab 3 brings the messages stack on screen.
  touches.tap(shell.container(3));
  EXPECT_EQ(defaults.integerForKey("tabID"), 3);
  EXPECT_EQ(shell.selectedButtons(), onlySelected(3));
  EXPECT_EQ(shell.tabs->selectedIndex(), 3);
  EXPECT_EQ(shell.tabs->getCurrentController(), shell.stacks[3].get());
  // The chosen stack's view is in the controller's view and the first stack's has been taken out,
  // so the two never lie on top of each other.
  EXPECT_EQ(shell.stacks[3]->view()->superview(), shell.tabs->view().get());
  EXPECT_EQ(shell.stacks[0]->view()->superview(), nullptr);
  // The drawn bar stays above the tab's content.
  EXPECT_EQ(shell.tabs->view()->subviews().back(), shell.tabs->tabBarView());

  struct Case {
    int64_t index;
    std::vector<bool> buttons;  // after the call
    int64_t selectedIndex;
  };
  // The cases run in order on one shell, and each starts from what the one before left: 5 and -1
  // keep tab 1 selected, 99 keeps tab 4.
  const std::vector<Case> cases = {
      {1, onlySelected(1), 1},
      {5, onlySelected(1), 1},   // outside the tabs: stored, no button moves
      {-1, onlySelected(1), 1},
      {4, onlySelected(4), 4},
      {99, onlySelected(4), 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    shell.tabs->when_tabbar_is_selected(c.index);
    // The index is stored even when it names no tab. After 99 the entry says 99 while tab 4 is
    // still selected, so code that reads "tabID" has to expect values outside 0 to 4.
    EXPECT_EQ(defaults.integerForKey("tabID"), c.index);
    EXPECT_EQ(shell.selectedButtons(), c.buttons);
    EXPECT_EQ(shell.tabs->selectedIndex(), c.selectedIndex);
  }
}

TEST(Custom_tabbarTest, FirstAllocationIsTheOnlyInstance) {
  // The pointer is held to the end of the test, so the instance is alive during all the later
  // calls that must refuse or return it.
  auto first = Custom_tabbar::allocWithZone();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(Custom_tabbar::allocWithZone(), nullptr);
  EXPECT_EQ(Custom_tabbar::allocWithZone(), nullptr);
  EXPECT_EQ(&Custom_tabbar::showTabBar(), first.get());
  EXPECT_EQ(&Custom_tabbar::showTabBar(), first.get());
  EXPECT_EQ(&first->copyWithZone(), first.get());
}

// The opposite order to the test above: showTabBar() makes the instance when there is none, and
// allocation then returns null just as after a first allocWithZone().
TEST(Custom_tabbarTest, InstanceMadeByShowTabBarRefusesLaterAllocations) {
  Custom_tabbar& tabs = Custom_tabbar::showTabBar();
  EXPECT_EQ(Custom_tabbar::allocWithZone(), nullptr);
  EXPECT_EQ(&Custom_tabbar::showTabBar(), &tabs);
}

TEST(Custom_tabbarTest, HidingSlidesTheBarOutAndShowingBringsItBack) {
  Shell shell;
  const ui::Size screen = ui::Screen::main().size();
  const auto& bar = shell.tabs->tabBarView();
  const ui::Rect shown = ui::Rect::make(0, screen.height - 50, screen.width, 50);
  const ui::Rect below = ui::Rect::make(0, screen.height, screen.width, 50);

  shell.tabs->hideTabBar(true);
  EXPECT_EQ(bar->frame(), below);  // the model value; the picture slides
  EXPECT_FALSE(bar->isHidden());
  test::clock().advance(0.1);
  EXPECT_FALSE(bar->isHidden());
  // The slide ends between 0.1 and 0.25 seconds after the call. The hidden flag may change only
  // then, because a bar hidden at once would show no slide.
  test::clock().advance(0.15);
  EXPECT_TRUE(bar->isHidden());

  shell.tabs->hideTabBar(false);
  // On the way in the flag is cleared at once, or the bar would stay invisible while it slides.
  EXPECT_FALSE(bar->isHidden());
  EXPECT_EQ(bar->frame(), shown);
  test::clock().advance(0.25);
  EXPECT_FALSE(bar->isHidden());
  EXPECT_EQ(bar->frame(), shown);

  // Shown again before the slide-out ended: the bar must not vanish when that slide ends.
  shell.tabs->hideTabBar(true);
  test::clock().advance(0.1);
  shell.tabs->hideTabBar(false);
  // Half a second runs past the end of both slides, so a completion left over from the interrupted
  // hide would have hidden the bar by now.
  test::clock().advance(0.5);
  EXPECT_FALSE(bar->isHidden());
  EXPECT_EQ(bar->frame(), shown);
}

TEST(Custom_tabbarTest, BadgesShowNumbersAndDotsAndClear) {
  Shell shell;
  const auto& dots = shell.tabs->tab_dot();
  auto& tabs = *shell.tabs;

  // The arguments, as the calls here use them: show a number, the number, show a dot, the tab's
  // index.
  tabs.notificationWithNumber(true, 5, false, 3);
  EXPECT_FALSE(dots[3]->isHidden());
  EXPECT_TRUE(dots[3]->isShowingBadge());
  EXPECT_EQ(dots[3]->countLabel()->text(), "5");

  tabs.removeNotificatonOfIndex(3);
  EXPECT_TRUE(dots[3]->isHidden());
  EXPECT_FALSE(dots[3]->isShowingBadge());

  // Both flags off only unhides the badge with whatever it showed before.
  tabs.notificationWithNumber(true, 150, false, 2);
  EXPECT_EQ(dots[2]->countLabel()->text(), "99+");
  // Hidden by hand, without clearing the badge, so that the next call can be seen to change
  // nothing but the hidden flag: its 7 is ignored and "99+" stays.
  dots[2]->setHidden(true);
  tabs.notificationWithNumber(false, 7, false, 2);
  EXPECT_FALSE(dots[2]->isHidden());
  EXPECT_EQ(dots[2]->countLabel()->text(), "99+");

  tabs.notificationWithNumber(false, 0, true, 4);
  EXPECT_FALSE(dots[4]->isHidden());
  EXPECT_TRUE(dots[4]->isDot());
  EXPECT_TRUE(dots[4]->isShowingBadge());
  EXPECT_EQ(dots[4]->countLabel()->text(), "");

  // A number of 0 hides the number but leaves the view unhidden.
  tabs.notificationWithNumber(true, 0, false, 1);
  EXPECT_FALSE(dots[1]->isHidden());
  EXPECT_FALSE(dots[1]->isShowingBadge());

  // Indexes outside the five badges change nothing.
  tabs.notificationWithNumber(true, 3, false, 5);
  tabs.notificationWithNumber(true, 3, false, -1);
  tabs.removeNotificatonOfIndex(7);
  // Badge 0 was never addressed and is still hidden; badge 4 is still as the dot call left it.
  EXPECT_TRUE(dots[0]->isHidden());
  EXPECT_FALSE(dots[4]->isHidden());
}

TEST(Custom_tabbarTest, ButtonImagesCanBeReplaced) {
  Shell shell;
  shell.tabs->setButtonImage(0, "tab-b6", "tab-a6");
  const auto& button = shell.tabs->tab_btn()[0];
  EXPECT_EQ(button->imageForState(ui::ControlState::Normal), ui::Image::named("tab-b6"));
  EXPECT_EQ(button->imageForState(ui::ControlState::Selected), ui::Image::named("tab-a6"));
  // Tab 0 is the selected one in a new shell, so the new selected picture must show at once,
  // without another selection.
  EXPECT_EQ(button->currentImage(), ui::Image::named("tab-a6"));
  EXPECT_EQ(shell.tabs->tab_btn()[1]->imageForState(ui::ControlState::Normal), ui::Image::named("tab-b100"));
}

}  // namespace

}  // namespace custom_tabbar_test
