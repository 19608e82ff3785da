// The photo-group browser in the program launched on the stand-ins, opened as a person opens it:
// a friend's page, a tap on his photo on the wall. The browser lies on top of the page with his
// full picture (not the grey of a picture that never came), a long press offers it to the share
// sheet, which keeps it in the album, and a single tap closes it again.

#include <filesystem>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "device/ImagePicker.h"
#include "media/PhotoGroupCell.h"
#include "media/PhotoGroupView.h"
#include "profile/MainPersonalViewController.h"
#include "profile/page/NewUserInfoController.h"
#include "profile/editor/PhotoWallItem.h"
#include "ui/ActivityViewController.h"
#include "profile/editor/PhotoWallView.h"
#include "support/app/LaunchedApp.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/TableView.h"
#include "ui/Window.h"

namespace photo_group_launched_test {

namespace {

using test::LaunchedApp;

template <typename Kind>
Kind* findView(ui::View& root) {
  if (auto* found = dynamic_cast<Kind*>(&root)) return found;
  for (const auto& sub : root.subviews())
    if (auto* found = findView<Kind>(*sub)) return found;
  return nullptr;
}

TEST(PhotoGroupLaunchedTest, AFriendsPhotoOpensFullOnTopIsKeptFromALongPressAndATapClosesIt) {
  struct ClearAlbum {
    ~ClearAlbum() {
      std::error_code ignored;
      std::filesystem::remove_all(device::ImagePicker::albumFolder(), ignored);
    }
  } clearAlbum;
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(app.selectTab(3));
  ASSERT_TRUE(app.tapText("北辰"));
  app.tap(ui::Point{288, 42});  // his page
  ASSERT_TRUE(app.waitUntil([] { return LaunchedApp::showsText("聊天"); }));
  ui::ViewController* page = app.frontmost();

  auto* wall = findView<PhotoWallView>(app.window());
  ASSERT_NE(wall, nullptr) << "his page shows no photo wall";
  ASSERT_FALSE(wall->arrayPhotos().empty());
  ui::ImageView& tile = *wall->arrayPhotos()[0]->viewPhoto();
  ASSERT_TRUE(app.tap(tile));

  PhotoGroupView* browser = nullptr;
  ASSERT_TRUE(app.waitUntil([&] {
    browser = findView<PhotoGroupView>(app.window());
    if (!browser || !browser->isPresented()) return false;
    PhotoGroupCell* cell = browser->cellForPage(0);
    return cell && cell->imageView()->image() && cell->maximumZoomScale() > 1;
  })) << "the browser never showed his full picture";
  PhotoGroupCell* cell = browser->cellForPage(0);
  EXPECT_TRUE(LaunchedApp::isVisible(*cell->imageView())) << "the picture is not on top";
  EXPECT_GT(cell->imageView()->image()->size().width, 0);

  // A long press offers his picture to the share sheet, over his page.
  app.longPress(ui::Point{160, 300});
  auto* sheet = app.frontmostAs<ui::ActivityViewController>();
  ASSERT_NE(sheet, nullptr) << "a long press offered nothing";
  ASSERT_EQ(sheet->activityItems().size(), 1u);
  const auto offered = ui::Image::fromBytes(sheet->activityItems()[0].data);
  ASSERT_NE(offered, nullptr) << "the sheet holds no picture";
  EXPECT_EQ(offered->size().width, cell->imageView()->image()->size().width);
  // Saving it keeps it in the phone's album.
  ui::Button* save = sheet->buttonForActivity(ui::ActivityType::SaveToCameraRoll);
  ASSERT_NE(save, nullptr);
  ASSERT_TRUE(app.tap(*save));
  app.wait(1.0);
  std::vector<std::filesystem::path> saved;
  std::error_code noAlbum;
  for (const auto& entry : std::filesystem::directory_iterator(device::ImagePicker::albumFolder(), noAlbum))
    saved.push_back(entry.path());
  ASSERT_EQ(saved.size(), 1u) << "the picture was not kept in the album";
  const auto kept = ui::Image::fromFile(saved[0]);
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->size().width, offered->size().width);
  ASSERT_EQ(findView<PhotoGroupView>(app.window()), browser) << "the sheet took the browser with it";

  app.tap(ui::Point{160, 300});
  app.wait(1.0);  // the double-tap interval, then the fly-back
  EXPECT_EQ(findView<PhotoGroupView>(app.window()), nullptr) << "a tap did not close the browser";
  EXPECT_EQ(app.frontmost(), page);
  EXPECT_TRUE(LaunchedApp::isVisible(tile)) << "his photo did not come back on the wall";
}

// The own page's photo wall: a double tap zooms into the picture around the tap, a second one
// brings the whole picture back at scale 1, centred on the screen, wherever the zoom had gone.
TEST(PhotoGroupLaunchedTest, ASecondDoubleTapBringsTheWholePictureBackCentred) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(app.selectTab(4));
  auto* own = app.frontmostAs<MainPersonalViewController>();
  ASSERT_NE(own, nullptr);
  const auto ownRow = own->tableView()->cellForRow(ui::IndexPath{0, 0});
  ASSERT_NE(ownRow, nullptr);
  ASSERT_TRUE(app.tap(*ownRow));
  auto* page = app.frontmostAs<NewUserInfoController>();
  ASSERT_NE(page, nullptr) << "the own row opened no page";
  ASSERT_TRUE(app.waitUntil([&] { return !page->m_photoWall()->arrayPhotos().empty(); }))
      << "the own page shows no photo on its wall";
  ASSERT_TRUE(app.tap(*page->m_photoWall()->arrayPhotos()[0]->viewPhoto()));

  PhotoGroupView* browser = nullptr;
  ASSERT_TRUE(app.waitUntil([&] {
    browser = findView<PhotoGroupView>(app.window());
    if (!browser || !browser->isPresented()) return false;
    PhotoGroupCell* cell = browser->cellForPage(0);
    return cell && cell->imageView()->image() && cell->maximumZoomScale() > 1;
  })) << "the browser never showed the full picture";
  PhotoGroupCell* cell = browser->cellForPage(0);
  const ui::Rect screen = app.window().bounds();

  // Low on the right, so that the zoomed view stands far from the content's origin.
  const ui::Point corner{screen.width() - 40, screen.height() / 2 + 60};
  app.tap(corner);
  app.tap(corner);
  app.wait(1.0);
  ASSERT_GT(cell->zoomScale(), 1) << "the first double tap did not zoom in";
  ASSERT_GT(cell->contentOffset().x, 0);

  app.tap(corner);
  app.tap(corner);
  app.wait(1.0);
  EXPECT_EQ(cell->zoomScale(), 1);
  const ui::Rect shown = cell->imageContainerView()->convertRectToView(cell->imageContainerView()->bounds(), nullptr);
  EXPECT_NEAR(shown.midX(), screen.midX(), 1) << "the picture is not centred across";
  EXPECT_NEAR(shown.midY(), screen.midY(), 1) << "the picture is not centred up and down";
  EXPECT_NEAR(shown.width(), screen.width(), 1) << "the picture is not back at its whole width";
  EXPECT_TRUE(LaunchedApp::isVisible(*cell->imageView())) << "the picture is out of sight";
}

}  // namespace

}  // namespace photo_group_launched_test
