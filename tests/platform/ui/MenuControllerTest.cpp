#include "ui/MenuController.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/NotificationCenter.h"
#include "support/TestEnvironment.h"
#include "ui/View.h"

namespace menu_controller_test {

namespace {

using ui::MenuController;
using ui::Rect;

TEST(MenuControllerTest, ShowsOverItsTargetAndPerformsItems) {
  MenuController& menu = MenuController::shared();
  auto root = std::make_shared<ui::View>(Rect::make(0, 0, 320, 568));
  auto bubble = std::make_shared<ui::View>(Rect::make(100, 200, 150, 40));
  root->addSubview(bubble);
  std::vector<std::string> done;
  menu.setMenuItems({{"复制", [&] { done.push_back("copy"); }},
                     {"删除", [&] { done.push_back("delete"); }},
                     {"转发", [&] { done.push_back("forward"); }}});
  std::vector<std::string> posted;
  auto token = base::NotificationCenter::defaultCenter().addObserver(
      MenuController::kDidHideNotification, [&](const base::Notification& n) { posted.push_back(n.name); });

  // No target: it cannot show.
  menu.setMenuVisible(true, true);
  EXPECT_FALSE(menu.isMenuVisible());
  menu.setTargetRect(bubble->bounds(), bubble.get());
  menu.setMenuVisible(true, true);
  EXPECT_TRUE(menu.isMenuVisible());
  Rect frame = menu.menuFrame();
  EXPECT_LE(frame.maxY(), 200);
  EXPECT_NEAR(frame.midX(), 175, 1);

  EXPECT_FALSE(menu.performItem("收藏"));
  EXPECT_TRUE(menu.performItem("转发"));
  EXPECT_EQ(done, (std::vector<std::string>{"forward"}));
  EXPECT_FALSE(menu.isMenuVisible());
  EXPECT_EQ(posted.size(), 1u);
  EXPECT_FALSE(menu.performItem("复制"));

  // A target at the top puts the menu below it.
  auto top = std::make_shared<ui::View>(Rect::make(0, 5, 320, 30));
  root->addSubview(top);
  menu.setTargetRect(top->bounds(), top.get());
  menu.setMenuVisible(true);
  EXPECT_GE(menu.menuFrame().minY(), 35);
  menu.setMenuVisible(false);
  EXPECT_TRUE(menu.menuFrame().isNull());
  base::NotificationCenter::defaultCenter().removeObserver(token);
}

}  // namespace

}  // namespace menu_controller_test
