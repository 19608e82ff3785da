// The photo-group browser in the program launched on the stand-ins, opened as a person opens it:
// a friend's page, a tap on his photo on the wall. The browser lies on top of the page with his
// full picture (not the grey of a picture that never came), and a single tap closes it again.

#include <functional>

#include <gtest/gtest.h>

#include "media/PhotoGroupCell.h"
#include "media/PhotoGroupView.h"
#include "profile/editor/PhotoWallItem.h"
#include "profile/editor/PhotoWallView.h"
#include "support/app/LaunchedApp.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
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

TEST(PhotoGroupLaunchedTest, AFriendsPhotoOpensFullOnTopAndATapClosesIt) {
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

  app.tap(ui::Point{160, 300});
  app.wait(1.0);  // the double-tap interval, then the fly-back
  EXPECT_EQ(findView<PhotoGroupView>(app.window()), nullptr) << "a tap did not close the browser";
  EXPECT_EQ(app.frontmost(), page);
  EXPECT_TRUE(LaunchedApp::isVisible(tile)) << "his photo did not come back on the wall";
}

}  // namespace

}  // namespace photo_group_launched_test
