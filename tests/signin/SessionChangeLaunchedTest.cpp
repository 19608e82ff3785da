// One demo user signs out of the launched program and the other signs in on the same home:
// nothing of the first one's character stays in the session or on the tabs' title strips.

#include <string>

#include <gtest/gtest.h>

#include "app/Custom_tabbar.h"
#include "app/GameCommon.h"
#include "app/TempData.h"
#include "app/screen/BaseScrollerController.h"
#include "app/screen/BaseTopTitleView.h"
#include "characters/views/CharacterTopView.h"
#include "support/app/LaunchedApp.h"
#include "support/app/SignOutRoute.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"

namespace session_change_launched_test {

namespace {

using test::LaunchedApp;
using test::signOut;

constexpr int kTabs = 5;

// The first screen of a tab's stack.
BaseScrollerController* tabScreen(int index) {
  const auto& stacks = Custom_tabbar::showTabBar().viewControllers();
  if (index < 0 || static_cast<size_t>(index) >= stacks.size()) return nullptr;
  auto* navigation = dynamic_cast<ui::NavigationController*>(stacks[static_cast<size_t>(index)].get());
  if (!navigation || navigation->viewControllers().empty()) return nullptr;
  return dynamic_cast<BaseScrollerController*>(navigation->viewControllers().front().get());
}

// The character name on the tab's title strip.
std::string stripName(int index) {
  BaseScrollerController* screen = tabScreen(index);
  if (!screen || !screen->baseTopView()) return "<no strip>";
  return screen->baseTopView()->characterView()->characterNameLable->text();
}

std::string currentCharacterText(const char* key) {
  const base::JsonRef character = TempData::sharedInstance().getCharacterInfo();
  return character ? GameCommon::fieldText(*character, key) : std::string();
}

TEST(SessionChangeLaunchedTest, TheNextUserSeesNothingOfTheCharacterOfTheOneWhoSignedOut) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  const std::string first = currentCharacterText("name");
  const std::string firstId = currentCharacterText("id");
  ASSERT_FALSE(first.empty()) << "晨风 has no current character";
  for (int tab = 0; tab < kTabs; ++tab) {
    ASSERT_TRUE(app.selectTab(tab));
    EXPECT_EQ(stripName(tab), first) << "tab " << tab;
  }

  ASSERT_TRUE(signOut(app));
  ASSERT_FALSE(TempData::sharedInstance().isHaveLogin());
  EXPECT_EQ(TempData::sharedInstance().getCharacterInfo(), nullptr) << "the session keeps " << first;
  EXPECT_EQ(TempData::sharedInstance().getGameid(), "");
  for (int tab = 0; tab < kTabs; ++tab) EXPECT_EQ(stripName(tab), "") << "tab " << tab << " behind the introduction";

  ASSERT_TRUE(app.signInThroughTheScreens(test::demoUserB()));
  app.closeActivityPopUp();
  const std::string second = currentCharacterText("name");
  EXPECT_FALSE(second.empty()) << "夜雨's character was not made current";
  EXPECT_NE(currentCharacterText("id"), firstId);
  for (int tab = 0; tab < kTabs; ++tab) {
    // What a tab not yet shown holds is what it shows as it comes up.
    EXPECT_NE(stripName(tab), first) << "tab " << tab << " before it is shown";
    ASSERT_TRUE(app.selectTab(tab));
    EXPECT_EQ(stripName(tab), second) << "tab " << tab;
  }
}

}  // namespace

}  // namespace session_change_launched_test
