// The list of his characters in the program launched on the stand-ins, reached as a person
// reaches it: the character menu's "管理角色". Its edit button shows one picture at a time, the
// one of the mode the list is in.

#include <iterator>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "characters/CharacterListCell.h"
#include "characters/CharacterListController.h"
#include "support/app/LaunchedApp.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"
#include "ui/Window.h"

namespace character_list_launched_test {

namespace {

using test::LaunchedApp;

TEST(CharacterListLaunchedTest, TheEditButtonShowsThePictureOfItsModeAlone) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(app.selectTab(2));
  app.tap(ui::Point{40, 42});
  ASSERT_TRUE(app.tapText("管理角色"));
  auto* list = app.frontmostAs<CharacterListController>();
  ASSERT_NE(list, nullptr);
  ui::Button& button = *list->editInfoBtn;
  ASSERT_TRUE(LaunchedApp::isVisible(button));
  struct Mode {
    bool editing;
    const char* picture;
  };
  const Mode modes[] = {{false, "edit01"}, {true, "finish_btn_icon_normal"}, {false, "edit01"}};
  for (size_t step = 0; step < std::size(modes); ++step) {
    const Mode& mode = modes[step];
    SCOPED_TRACE(mode.picture);
    if (step > 0) ASSERT_TRUE(app.tap(button));
    EXPECT_EQ(list->m_myTabelView->isEditing(), mode.editing);
    // One picture shows, whether the button draws it as its picture or behind its title.
    std::vector<std::shared_ptr<ui::Image>> shown;
    for (const auto& picture : {button.currentImage(), button.currentBackgroundImage()})
      if (picture) shown.push_back(picture);
    ASSERT_EQ(shown.size(), 1u) << "the button shows " << shown.size() << " pictures at once";
    EXPECT_EQ(shown.front(), ui::Image::named(mode.picture));
  }
}

// In edit mode each row shows its red delete control at its left; a tap on it offers "删除", whose
// tap deletes the character from his list.
TEST(CharacterListLaunchedTest, EditModeShowsEachRowsDeleteControlWhoseTapOffersDelete) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(app.selectTab(2));
  app.tap(ui::Point{40, 42});
  ASSERT_TRUE(app.tapText("管理角色"));
  auto* list = app.frontmostAs<CharacterListController>();
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(app.waitUntil([&] { return list->m_myTabelView->visibleCells().size() == 2; }));
  ASSERT_TRUE(app.tap(*list->editInfoBtn));
  app.wait(0.5);
  const auto rows = list->m_myTabelView->visibleCells();
  ASSERT_EQ(rows.size(), 2u);
  for (const auto& row : rows) {
    const auto& control = row->editingControl();
    ASSERT_NE(control, nullptr) << "a row in edit mode shows no delete control";
    ASSERT_EQ(control->window(), &app.window());
    EXPECT_FALSE(control->isHidden());
    const ui::Rect shown = control->convertRectToView(control->bounds(), nullptr);
    const ui::Rect cell = row->convertRectToView(row->bounds(), nullptr);
    EXPECT_GT(shown.width(), 10);
    EXPECT_TRUE(cell.contains(ui::Point{shown.midX(), shown.midY()}));
    EXPECT_LE(shown.maxX(), cell.minX() + ui::TableViewCell::kEditingIndent) << "the control is not in the row's indent";
  }
  const auto& second = rows.back();
  const std::string gone = dynamic_cast<CharacterListCell&>(*second).nameLabel->text();
  const ui::Rect control = second->editingControl()->convertRectToView(second->editingControl()->bounds(), nullptr);
  app.tap({control.midX(), control.midY()});
  app.wait(0.5);
  ASSERT_TRUE(LaunchedApp::showsText("删除")) << "the control's tap offers no delete";
  ASSERT_TRUE(app.tapText("删除"));
  ASSERT_TRUE(app.waitUntil([&] { return list->m_myTabelView->visibleCells().size() == 1; }));
  EXPECT_FALSE(LaunchedApp::showsText(gone));
}

}  // namespace

}  // namespace character_list_launched_test
