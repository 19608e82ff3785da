/*
 * Builds the tab bar controller with five stacks of empty titled screens, shows it in a window and
 * writes the window's layer to a PNG file. The stacks are handed over before a tab is selected or
 * a notification set, and layout and a second of clock time come before the drawing. The picture
 * is not compared with another one: the test asks that it can be written and has some size.
 */
#include <filesystem>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "app/screen/BaseViewController.h"
#include "app/Custom_tabbar.h"
#include "render/Snapshot.h"
#include "base/Clock.h"
#include "support/TestEnvironment.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

namespace tab_bar_shell_snapshot_test {

namespace {

// An empty base screen with a titled top bar.
class EmptyScreen : public BaseViewController {
 public:
  explicit EmptyScreen(std::string title) : title_(std::move(title)) {}
  void viewDidLoad() override {
    BaseViewController::viewDidLoad();
    setTopViewWithTitle(title_, false);
  }

 private:
  std::string title_;
};

TEST(TabBarShellSnapshotTest, RendersTheFiveTabShell) {
  auto window = std::make_shared<ui::Window>();
  auto tabs = Custom_tabbar::allocWithZone();
  ASSERT_NE(tabs, nullptr);
  std::vector<std::shared_ptr<ui::ViewController>> stacks;
  for (const char* title : {"频道", "发现", "角色", "消息", "我的"}) {
    // The app's stacks draw their own top bars: the navigation bar stays hidden.
    auto stack = std::make_shared<ui::NavigationController>(std::make_shared<EmptyScreen>(title));
    stack->setNavigationBarHidden(true);
    stacks.push_back(stack);
  }
  tabs->setViewControllers(stacks);
  window->setRootViewController(tabs);
  window->makeKeyAndVisible();
  tabs->when_tabbar_is_selected(3);
  tabs->notificationWithNumber(true, 5, false, 3);
  tabs->notificationWithNumber(false, 0, true, 4);
  window->layoutIfNeeded();
  // A second on the test clock lets short timed changes begun by the selection finish before the
  // layer is drawn.
  test::clock().advance(1);

  const auto path = test::temporaryHome() / "snapshots" / "tab_bar_shell.png";
  ASSERT_TRUE(render::writePng(*window->layer(), path));
  // More than 1000 bytes rules out an empty or cut-off file.
  EXPECT_GT(std::filesystem::file_size(path), 1000u);
}

}  // namespace

}  // namespace tab_bar_shell_snapshot_test
