// The share sheet lives in the window and reports to the screen that showed it: when that screen
// goes back while the sheet is up, the sheet goes with it, and nothing of it can call the screen
// that is gone.

#include <functional>

#include <gtest/gtest.h>

#include "boards/WaterFCell.h"
#include "feed/OnceDynamicViewController.h"
#include "support/app/LaunchedApp.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"
#include "widgets/ShareMenuController.h"

namespace share_sheet_test {

namespace {

using test::LaunchedApp;

ShareMenuController* shareSheetInWindow() {
  ShareMenuController* found = nullptr;
  std::function<void(ui::View&)> walk = [&](ui::View& view) {
    if (auto* sheet = dynamic_cast<ShareMenuController*>(&view)) found = sheet;
    for (const auto& sub : view.subviews()) walk(*sub);
  };
  for (ui::Window* window : ui::Window::windows()) walk(*window);
  return found;
}

template <typename View>
View* firstVisible() {
  View* found = nullptr;
  std::function<void(ui::View&)> walk = [&](ui::View& view) {
    if (auto* each = dynamic_cast<View*>(&view); each != nullptr && found == nullptr && LaunchedApp::isVisible(*each))
      found = each;
    for (const auto& sub : view.subviews()) walk(*sub);
  };
  for (ui::Window* window : ui::Window::windows()) walk(*window);
  return found;
}

TEST(ShareSheetTest, ASheetGoesWithTheScreenThatShowedIt) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  // A post of the board's picture wall, and its share sheet from the top-right menu.
  ASSERT_TRUE(app.selectTab(1));
  WaterFCell* post = nullptr;
  ASSERT_TRUE(app.waitUntil([&] { return (post = firstVisible<WaterFCell>()) != nullptr; }))
      << "the picture wall shows no post";
  ASSERT_TRUE(app.tap(*post));
  ASSERT_NE(app.frontmostAs<OnceDynamicViewController>(), nullptr);
  app.tap(ui::Point{287.5, 42});
  ASSERT_TRUE(app.tapText("分享"));
  ASSERT_NE(shareSheetInWindow(), nullptr) << "no share sheet";

  // The back keys close the sheet first; the post goes back beneath the sheet by itself (as a post
  // deleted meanwhile does).
  auto* shown = app.frontmostAs<OnceDynamicViewController>();
  shown->navigationController()->popViewController(true);
  app.settle();
  ASSERT_EQ(app.frontmostAs<OnceDynamicViewController>(), nullptr);
  EXPECT_EQ(shareSheetInWindow(), nullptr) << "the sheet outlived its screen";
  // What shows of it still does nothing harmful when tapped.
  if (shareSheetInWindow() != nullptr && LaunchedApp::showsText("QQ说说")) app.tapText("QQ说说");
  EXPECT_NE(app.frontmost(), nullptr);
}

}  // namespace

}  // namespace share_sheet_test
