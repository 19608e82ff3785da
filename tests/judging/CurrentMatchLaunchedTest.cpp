// The current match as 晨风 reaches it in the program launched on the stand-ins: the page of his
// League character 晨风追光 in the character tab offers "偷看对战信息", which opens both sides of
// the match he is playing with 夜雨.

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "characters/ViewController.h"
#include "characters/records/MiddleTableViewCell.h"
#include "ui/Window.h"
#include "ui/Label.h"
#include "ui/Button.h"
#include "judging/matches/LookCurrentController.h"
#include "support/app/LaunchedApp.h"

namespace current_match_launched_test {

namespace {

using test::LaunchedApp;

TEST(CurrentMatchLaunchedTest, TheLeagueCharactersPageOpensTheMatchHeIsPlaying) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  app.closeActivityPopUp();
  ASSERT_TRUE(app.selectTab(2));
  app.tap(ui::Point{40, 42});
  ASSERT_TRUE(app.tapText("晨风追光"));
  auto* tab = app.frontmostAs<ViewController>();
  ASSERT_NE(tab, nullptr);
  app.settle();
  // The entry under the character's head; its words lie over its button and let the touch through.
  MiddleTableViewCell* entries = nullptr;
  std::function<void(ui::View&)> walk = [&](ui::View& view) {
    if (auto* cell = dynamic_cast<MiddleTableViewCell*>(&view)) entries = cell;
    for (const auto& sub : view.subviews()) walk(*sub);
  };
  walk(app.window());
  ASSERT_NE(entries, nullptr) << "the League character's page has no entries";
  EXPECT_EQ(entries->InformationLabel->text(), "偷看对战信息");
  ASSERT_TRUE(app.tap(*entries->rightButton));
  auto* match = app.frontmostAs<LookCurrentController>();
  ASSERT_NE(match, nullptr) << "偷看对战信息 opened no current match";
  ASSERT_TRUE(app.waitUntil([] { return LaunchedApp::showsText("影流之主"); }))
      << ::testing::PrintToString(LaunchedApp::visibleTexts());
  for (const char* text : {"对战信息", "我方队伍", "敌方队伍", "晨风追光", "夜雨星辰"})
    EXPECT_TRUE(LaunchedApp::showsText(text)) << text;
  EXPECT_FALSE(LaunchedApp::isVisible(*match->emtyView())) << "the match shows as empty";

  // Back on the character page.
  ASSERT_TRUE(app.pressEscape());
  EXPECT_EQ(app.frontmostAs<ViewController>(), tab);
}

}  // namespace

}  // namespace current_match_launched_test
