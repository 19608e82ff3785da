// The personal settings menu in the program launched on the stand-ins, reached as a person
// reaches it: the own tab's top-right button. What is edited from it shows in its header when
// the user comes back.

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "profile/MainPersonalViewController.h"
#include "profile/editor/EditMessageViewController.h"
#include "profile/editor/SimpleMyProfileController.h"
#include "profile/editor/TextLabelTableCell.h"
#include "profile/personal/PersonalSettingController.h"
#include "profile/personal/UserInfoTopView.h"
#include "support/app/LaunchedApp.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/TableView.h"

namespace personal_settings_launched_test {

namespace {

using test::LaunchedApp;

ui::Point topRight() { return ui::Point{ui::Screen::main().bounds().width() - 30, 42}; }

PersonalSettingController* openSettings(LaunchedApp& app) {
  if (!app.selectTab(4)) return nullptr;
  app.tap(topRight());
  return app.frontmostAs<PersonalSettingController>();
}

}  // namespace

// A nickname saved through 编辑资料 of the menu is the name the menu's header shows once the user
// is back on it.
TEST(PersonalSettingsLaunchedTest, ANicknameSavedFromTheMenuShowsInItsHeader) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  auto* menu = openSettings(app);
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->userLeveTopView()->nicknameText->text(), app.user().name);
  ASSERT_TRUE(app.tapText("编辑资料"));
  auto* editor = app.frontmostAs<SimpleMyProfileController>();
  ASSERT_NE(editor, nullptr);
  // The nickname row, first under the photo wall.
  auto nicknameRow = editor->m_myTableView()->cellForRow(ui::IndexPath{1, 0});
  ASSERT_NE(nicknameRow, nullptr);
  ASSERT_TRUE(app.tap(*nicknameRow));
  auto* field = app.frontmostAs<EditMessageViewController>();
  ASSERT_NE(field, nullptr);
  for (int i = 0; i < 10; ++i) app.pressBackspace();
  ASSERT_TRUE(app.type("晨风改名"));
  app.tap(topRight());
  ASSERT_TRUE(app.waitUntil([&] { return app.frontmostAs<SimpleMyProfileController>() == editor; }));
  auto* shown = dynamic_cast<TextLabelTableCell*>(editor->m_myTableView()->cellForRow(ui::IndexPath{1, 0}).get());
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->disLabel->text(), "晨风改名") << "the editor's row shows the new name";
  editor->navigationController()->popViewController(true);
  app.settle();
  ASSERT_EQ(app.frontmostAs<PersonalSettingController>(), menu);
  EXPECT_EQ(menu->userLeveTopView()->nicknameText->text(), "晨风改名");
}

}  // namespace personal_settings_launched_test
