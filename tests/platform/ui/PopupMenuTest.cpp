/*
 * Opens popup menus from rectangles in a host view and checks where the list lands, what closes it
 * and which actions run. The fixture's items append their title and tag to picked_, so an empty
 * picked_ shows that no action ran. The open menu is reachable through the static
 * PopupMenu::current(), which outlasts a case, so the fixture dismisses it before its window goes
 * away.
 */
#include "ui/PopupMenu.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/TestEnvironment.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/UiTestDriver.h"
#include "ui/Window.h"

namespace popup_menu_test {

namespace {

using ui::PopupMenu;
using ui::PopupMenuItem;
using ui::Rect;

class PopupMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_ = std::make_shared<ui::Window>(Rect::make(0, 0, 320, 568));
    // The host starts 20 points down, so a rectangle's y in the host differs from its y in the
    // window: 4 becomes 24.
    window_->makeKeyAndVisible();
    host_ = std::make_shared<ui::View>(Rect::make(0, 20, 320, 548));
    window_->addSubview(host_);
  }
  void TearDown() override {
    PopupMenu::dismissMenu();
    window_->resignVisible();
  }
  std::vector<PopupMenuItem> items() {
    auto record = [this](const PopupMenuItem& item) { picked_.push_back(item.title + ":" + std::to_string(item.tag)); };
    return {PopupMenuItem{"战绩截图", nullptr, true, 0, record},
            PopupMenuItem{"角色绑定", ui::Image::solidColor(ui::Color::redColor(), {12, 12}), false, 1, record}};
  }
  std::shared_ptr<ui::Window> window_;
  std::shared_ptr<ui::View> host_;
  std::vector<std::string> picked_;
  ui::UiTestDriver driver_;
};

TEST_F(PopupMenuTest, OpensUnderItsRectangleAndAnItemClosesItBeforeItsActionRuns) {
  auto menu = PopupMenu::showMenuInView(*host_, Rect::make(265, 4, 50, 25), items());
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(PopupMenu::current(), menu);
  EXPECT_EQ(menu->superview(), window_.get());
  // Below the rectangle (in the window: y 24 ... 49), kept inside the window on the right.
  const Rect list = menu->listFrame();
  // The lower edge is 20 + 4 + 25 = 49 in the window.
  EXPECT_DOUBLE_EQ(list.y(), 49 + PopupMenu::kGap);
  EXPECT_LE(list.maxX(), 320 - 5);
  EXPECT_DOUBLE_EQ(list.height(), 2 * PopupMenu::kRowHeight);
  ASSERT_EQ(menu->itemButtons().size(), 2u);
  EXPECT_EQ(menu->itemButtons()[0]->contentHorizontalAlignment(), ui::ControlContentHorizontalAlignment::Center);
  EXPECT_EQ(menu->itemButtons()[1]->contentHorizontalAlignment(), ui::ControlContentHorizontalAlignment::Left);

  PopupMenuItem seen;
  // Starts true, so the false expected later can come from nowhere but the action itself.
  bool openWhileRunning = true;
  menu = nullptr;
  auto again = PopupMenu::showMenuInView(
      *host_, Rect::make(265, 4, 50, 25),
      {PopupMenuItem{"角色绑定", nullptr, true, 1, [&](const PopupMenuItem& item) {
                       seen = item;
                       openWhileRunning = PopupMenu::current() != nullptr;
                     }}});
  driver_.tap(*again->itemButtons()[0]);
  EXPECT_EQ(seen.tag, 1);
  EXPECT_FALSE(openWhileRunning);
  EXPECT_EQ(again->superview(), nullptr);
}

TEST_F(PopupMenuTest, ATapOutsideClosesItAndRunsNothingAndANewMenuReplacesTheOld) {
  // In the window the rectangle spans y 490 to 515, which leaves 53 points above the window's end
  // at 568.
  auto first = PopupMenu::showMenuInView(*host_, Rect::make(10, 470, 50, 25), items());
  // No room below: it opens above the rectangle.
  EXPECT_DOUBLE_EQ(first->listFrame().maxY(), 490 - PopupMenu::kGap);
  auto second = PopupMenu::showMenuInView(*host_, Rect::make(10, 100, 50, 25), items());
  EXPECT_EQ(first->superview(), nullptr);
  driver_.tap(ui::Point{300, 500});
  EXPECT_EQ(second->superview(), nullptr);
  EXPECT_EQ(PopupMenu::current(), nullptr);
  EXPECT_TRUE(picked_.empty());

  auto third = PopupMenu::showMenuInView(*host_, Rect::make(10, 100, 50, 25), items());
  // An unknown title answers false and does not spoil the next pick from the same menu.
  EXPECT_FALSE(third->pickItem("没有"));
  EXPECT_TRUE(third->pickItem("角色绑定"));
  EXPECT_EQ(picked_, (std::vector<std::string>{"角色绑定:1"}));
  // Without items no menu is made, and the caller gets null.
  EXPECT_EQ(PopupMenu::showMenuInView(*host_, Rect::make(0, 0, 1, 1), {}), nullptr);
}

}  // namespace

}  // namespace popup_menu_test
