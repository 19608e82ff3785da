// The character switch menu in the program launched on the stand-ins, driven by the keys and the
// wheel as the desktop window drives it: the back keys close the menu and leave the tab where it
// is, and with more characters than the menu shows at once the wheel brings the last of them and
// "管理角色" into view, where a tap reaches them.

#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "base/Json.h"
#include "characters/CharacterAndTitleService.h"
#include "characters/CharacterListController.h"
#include "characters/ViewController.h"
#include "characters/views/SelectCharacterMenu.h"
#include "serving/AccountBook.h"
#include "serving/StandInServers.h"
#include "support/app/LaunchedApp.h"
#include "support/app/VisibleViews.h"
#include "ui/TableView.h"

namespace character_menu_launched_test {

namespace {

using base::Json;
using test::LaunchedApp;

constexpr ui::Point kMenuButton{40, 42};

ui::Rect inWindow(const ui::View& view) { return view.convertRectToView(view.bounds(), nullptr); }

// 晨风 with six more characters of game 1 (8 in all): more than the menu's four rows.
LaunchedApp::Options withEightCharacters() {
  LaunchedApp::Options options;
  options.beforeLaunch = [](serving::StandInServers& servers) {
    const auto mine = servers.accounts().findByUserId(test::demoUserA().userId);
    ASSERT_TRUE(mine.has_value());
    Json characters = mine->characters;
    int sort = 3;
    for (const char* id : {"c2001", "c2002", "c2003", "c2004", "c2005", "c2006"})
      characters.push_back({{"id", id}, {"gameid", "1"}, {"name", std::string("角色") + id},
                            {"realm", "艾欧尼亚"}, {"sort", std::to_string(sort++)}});
    servers.accounts().setCharacters(test::demoUserA().userId, characters);
  };
  return options;
}

SelectCharacterMenu* openMenu(LaunchedApp& app) {
  app.tap(kMenuButton);
  const auto menus = test::visibleViewsOfKind<SelectCharacterMenu>(app);
  return menus.size() == 1 ? menus.front() : nullptr;
}

struct BackKey {
  const char* name;
  bool (LaunchedApp::*press)();
};

void PrintTo(const BackKey& key, std::ostream* out) { *out << key.name; }

class CharacterMenuBackKeyTest : public ::testing::TestWithParam<BackKey> {};

TEST_P(CharacterMenuBackKeyTest, TheBackKeyClosesTheMenuAndLeavesTheTab) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(app.selectTab(2));
  auto* tab = app.frontmostAs<ViewController>();
  ASSERT_NE(tab, nullptr);
  const std::string selected = CharacterAndTitleService::selectedCharacter().value("id", "");
  ASSERT_NE(openMenu(app), nullptr) << "no character menu";
  EXPECT_TRUE((app.*GetParam().press)()) << "the key did not reach the menu";
  EXPECT_TRUE(test::visibleViewsOfKind<SelectCharacterMenu>(app).empty()) << "the menu stays";
  EXPECT_EQ(app.frontmostAs<ViewController>(), tab);
  EXPECT_EQ(CharacterAndTitleService::selectedCharacter().value("id", ""), selected)
      << "closing the menu chose a character";
  // The menu button opens a new one at once.
  EXPECT_NE(openMenu(app), nullptr) << "the menu does not open again";
}

INSTANTIATE_TEST_SUITE_P(Keys, CharacterMenuBackKeyTest,
                         ::testing::Values(BackKey{"Escape", &LaunchedApp::pressEscape},
                                           BackKey{"AltLeft", &LaunchedApp::pressAltLeft}),
                         [](const ::testing::TestParamInfo<BackKey>& info) { return std::string(info.param.name); });

TEST(CharacterMenuLaunchedTest, TheWheelBringsTheLastCharacterAndTheManageEntryWithinReach) {
  LaunchedApp app(withEightCharacters());
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(app.selectTab(2));
  SelectCharacterMenu* menu = openMenu(app);
  ASSERT_NE(menu, nullptr) << "no character menu";
  ASSERT_EQ(menu->characterArray().size(), 8u);
  const ui::Rect list = inWindow(*menu->roleTableView());
  EXPECT_EQ(LaunchedApp::visibleViewWithText(SelectCharacterMenu::kManagerTitle), nullptr)
      << "all eight rows and the entry fit: the case shows nothing";
  const ui::Point inside{list.midX(), list.midY()};
  // Turned on well past the list's end: it stops there.
  ASSERT_TRUE(app.wheel(inside, 0, 60)) << "the wheel does not scroll the menu's list";
  for (int turn = 0; turn < 10; ++turn) app.wheel(inside, 0, 60);
  ui::View* manage = LaunchedApp::visibleViewWithText(SelectCharacterMenu::kManagerTitle);
  ASSERT_NE(manage, nullptr) << "the wheel never brings \"管理角色\" into view";
  const ui::Rect entry = inWindow(*manage);
  EXPECT_LE(entry.maxY(), list.maxY() + 0.5) << "\"管理角色\" stays cut by the menu's edge";
  ASSERT_NE(LaunchedApp::visibleViewWithText("角色c2006"), nullptr) << "the last character is out of reach";
  ASSERT_NE(test::visibleViewsOfKind<SelectCharacterMenu>(app).size(), 0u) << "the wheel closed the menu";
  ASSERT_TRUE(app.tapText(SelectCharacterMenu::kManagerTitle));
  EXPECT_NE(app.frontmostAs<CharacterListController>(), nullptr) << "\"管理角色\" opened no list";
}

}  // namespace

}  // namespace character_menu_launched_test
