// The introduction of 周末开黑群 with its two pictures, as 晨风 meets it on the group's page in the
// program launched on the stand-ins (messages tab, the group's chat, the title bar's button): each
// picture is drawn at its grid cell's size and lies whole inside the introduction's row.

#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "chat/screen/KKChatController.h"
#include "groups/GroupInfomationJsCell.h"
#include "groups/MyGroupInfomationController.h"
#include "support/app/LaunchedApp.h"
#include "ui/Button.h"
#include "ui/CollectionView.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "widgets/ImgCollCell.h"

namespace group_introduction_launched_test {

namespace {

using test::LaunchedApp;

constexpr const char* kWeekendName = "周末开黑群";

GroupInfomationJsCell* introductionRow(ui::View& view) {
  if (auto* row = dynamic_cast<GroupInfomationJsCell*>(&view)) return row;
  for (const auto& sub : view.subviews())
    if (auto* row = introductionRow(*sub)) return row;
  return nullptr;
}

TEST(GroupIntroductionLaunchedTest, TheIntroductionsPicturesShowWholeInsideTheirRow) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(app.selectTab(3));
  ASSERT_TRUE(app.waitForRow(kWeekendName));
  ASSERT_TRUE(app.tapText(kWeekendName));
  auto* chat = app.frontmostAs<KKChatController>();
  ASSERT_NE(chat, nullptr);
  ASSERT_TRUE(app.tap(*chat->profileButton));
  auto* page = app.frontmostAs<MyGroupInfomationController>();
  ASSERT_NE(page, nullptr);
  // The introduction lies below the header picture.
  const ui::Size screen = ui::Screen::main().bounds().size;
  app.wheel({screen.width / 2, screen.height / 2}, 0, screen.height * 0.6);

  GroupInfomationJsCell* row = introductionRow(*page->view());
  ASSERT_NE(row, nullptr);
  ASSERT_TRUE(LaunchedApp::isVisible(*row->contentLabel));
  const auto cells = row->photoView->visibleCells();
  ASSERT_EQ(cells.size(), 2u) << "the two pictures of the introduction";
  for (const auto& cell : cells) {
    auto* picture = dynamic_cast<ImgCollCell*>(cell.get());
    ASSERT_NE(picture, nullptr);
    const ui::ImageView& image = *picture->imageView();
    EXPECT_TRUE(LaunchedApp::isVisible(image)) << "a picture of the introduction is not drawn";
    EXPECT_EQ(image.frame().size, picture->bounds().size);
    const ui::Rect inRow = image.convertRectToView(image.bounds(), row);
    EXPECT_LE(inRow.maxY(), row->bounds().height() + 0.001) << "the row cuts the picture";
  }
}

}  // namespace

}  // namespace group_introduction_launched_test
