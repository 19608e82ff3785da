// Adding a game character in the launched program on the stand-ins, as 晨风 gets there from the
// own tab: the game chooser's line that asks which game the user would like stands in line with
// the chooser's zones, not against the screen's edge.

#include <gtest/gtest.h>

#include "characters/binding/AddCharacterViewController.h"
#include "support/app/LaunchedApp.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/Screen.h"

namespace add_character_request_line_launched_test {

namespace {

using test::LaunchedApp;

TEST(AddCharacterRequestLineLaunchedTest, TheGameRequestLineStandsInLineWithTheZones) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(app.selectTab(4));
  const double width = ui::Screen::main().bounds().width();
  app.tap(ui::Point{width - 30, 42});
  ASSERT_TRUE(app.tapText("游戏角色"));
  ASSERT_TRUE(app.tapText("添加角色"));
  auto* screen = app.frontmostAs<AddCharacterViewController>();
  ASSERT_NE(screen, nullptr);
  const auto& line = screen->suggestButton();
  ASSERT_NE(line, nullptr);
  ASSERT_TRUE(LaunchedApp::isVisible(*line));
  // Where its text starts on the screen, and where the zones' captions' icons start (x 10).
  const ui::Rect text = line->titleLabel()->convertRectToView(line->titleLabel()->bounds(), nullptr);
  EXPECT_GE(text.minX(), 10) << "the line sits against the left edge";
  EXPECT_LE(text.maxX(), width - 10) << "the line runs off the right";
  EXPECT_TRUE(LaunchedApp::showsText("说说还想Zorvi支持哪款游戏!"));
}

}  // namespace

}  // namespace add_character_request_line_launched_test
