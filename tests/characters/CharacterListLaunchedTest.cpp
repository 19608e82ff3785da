// The list of his characters in the program launched on the stand-ins, reached as a person
// reaches it: the character menu's "管理角色". Its edit button shows one picture at a time, the
// one of the mode the list is in.

#include <iterator>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "characters/CharacterListController.h"
#include "support/app/LaunchedApp.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/TableView.h"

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

}  // namespace

}  // namespace character_list_launched_test
