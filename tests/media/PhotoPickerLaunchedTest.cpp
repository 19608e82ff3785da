// The photo picker as a user meets it in the program launched on the stand-ins: presented over
// the whole window from where a picture is chosen (a chat's 相册, the friend circle's new post),
// with its first row of photos whole inside the window and the tick of a chosen photo whole and
// on top, above the grid's top edge of no bar.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/Folders.h"
#include "chat/screen/KKChatController.h"
#include "device/ImagePicker.h"
#include "device/PhotoLibrary.h"
#include "feed/compose/SendNewsViewController.h"
#include "media/PhotoLibraryHelper.h"
#include "media/PhotoPickerCell.h"
#include "media/PhotoPickerController.h"
#include "support/TestEnvironment.h"
#include "support/app/LaunchedApp.h"
#include "support/app/PhotoAlbumFolder.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/CollectionView.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/Window.h"

namespace photo_picker_launched_test {

namespace {

namespace fs = std::filesystem;
using test::LaunchedApp;

class PhotoPickerLaunchedTest : public ::testing::Test {
 protected:
  // The demo photos, as the album of the desktop's picture folder.
  void SetUp() override { photos_.addDemoPhotos(); }

  test::PhotoAlbumFolder photos_;
};

// A rectangle in the window's coordinates.
ui::Rect inWindow(const ui::View& view) { return view.convertRectToView(view.bounds(), nullptr); }

// 北辰's chat from the messages tab, its add button and 相册; false when a step fails.
bool openFromBeichensChat(LaunchedApp& app) {
  if (!app.selectTab(3) || !app.tapText("北辰")) return false;
  auto* chat = app.frontmostAs<KKChatController>();
  return chat && app.tap(*chat->kkChatAddButton) && app.tapText("相册");
}

TEST_F(PhotoPickerLaunchedTest, TheFirstRowAndItsTicksLieWholeInsideTheWindow) {
  struct Opener {
    const char* name;
    std::function<bool(LaunchedApp&)> open;
  };
  const std::vector<Opener> openers = {
      {"a chat's 相册", openFromBeichensChat},
      {"a new post of the friend circle",
       [](LaunchedApp& app) {
         if (!app.selectTab(4) || !app.tapText("朋友圈")) return false;
         app.tap(ui::Point{ui::Screen::main().bounds().width() - 30, 42});
         auto* composer = app.frontmostAs<SendNewsViewController>();
         return composer && app.tap(*composer->PhotoB()) && app.tapText("相册");
       }},
  };
  for (const auto& opener : openers) {
    SCOPED_TRACE(opener.name);
    LaunchedApp app;
    ASSERT_TRUE(app.launched());
    ASSERT_TRUE(opener.open(app)) << ::testing::PrintToString(LaunchedApp::visibleTexts());
    auto* picker = app.frontmostAs<PhotoPickerController>();
    ASSERT_NE(picker, nullptr) << ::testing::PrintToString(LaunchedApp::visibleTexts());
    const int64_t columns = picker->nColumnCount();
    std::vector<std::shared_ptr<PhotoPickerCell>> firstRow;
    ASSERT_TRUE(app.waitUntil([&] {
      picker->cvPhotoList()->layoutIfNeeded();
      firstRow.clear();
      for (int64_t item = 0; item < columns; ++item) {
        auto cell = std::dynamic_pointer_cast<PhotoPickerCell>(
            picker->cvPhotoList()->cellForItem(ui::IndexPath::forItem(item, 0)));
        if (cell) firstRow.push_back(cell);
      }
      return static_cast<int64_t>(firstRow.size()) == columns;
    }));
    const ui::Rect window = app.window().bounds();
    for (size_t column = 0; column < firstRow.size(); ++column) {
      SCOPED_TRACE("column " + std::to_string(column));
      auto& cell = *firstRow[column];
      ASSERT_TRUE(app.tap(cell)) << "the photo cannot be chosen";
      ASSERT_FALSE(cell.vSelectImage()->isHidden()) << "no tick on the chosen photo";
      const ui::Rect photo = inWindow(cell);
      const ui::Rect tick = inWindow(*cell.vSelectImage());
      EXPECT_GE(photo.minY(), window.minY());
      EXPECT_TRUE(window.contains(tick)) << "the tick leaves the window";
      EXPECT_TRUE(photo.contains(tick)) << "the tick leaves its photo";
      EXPECT_TRUE(LaunchedApp::isVisible(*cell.vSelectImage())) << "the tick is covered";
      EXPECT_NE(cell.vSelectImage()->image(), nullptr);
    }
  }
}

// An album longer than the screen: the bottom bar lies over the grid, yet the down button (or a
// scroll to the end by hand) brings the last row whole above the bar, where it can be seen and
// chosen, and the down button goes only then.
TEST(PhotoPickerLongAlbumLaunchedTest, TheLastRowComesWholeAboveTheBottomBar) {
  test::PhotoAlbumFolder photos;
  for (int i = 0; i < 30; ++i)
    photos.addPicture("photo-" + std::to_string(100 + i) + ".png", 300, 200, ui::Color::rgb255(40 + i * 6, 120, 90));
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(openFromBeichensChat(app));
  auto* picker = app.frontmostAs<PhotoPickerController>();
  ASSERT_NE(picker, nullptr) << ::testing::PrintToString(LaunchedApp::visibleTexts());
  ui::CollectionView& grid = *picker->cvPhotoList();
  ASSERT_TRUE(app.waitUntil([&] { return grid.numberOfItems(0) == 30; }));
  ASSERT_TRUE(LaunchedApp::isVisible(*picker->btDown())) << "a long album shows no down button";
  ASSERT_TRUE(app.tap(*picker->btDown()));
  // The grid scrolls there in an animation of its own.
  app.wait(1);
  grid.layoutIfNeeded();
  auto last = std::dynamic_pointer_cast<PhotoPickerCell>(grid.cellForItem(ui::IndexPath::forItem(29, 0)));
  ASSERT_NE(last, nullptr) << "the last photo is not on screen";
  const double barTop = inWindow(*picker->vBottomMenu()).minY();
  EXPECT_LE(inWindow(*last).maxY(), barTop + 0.5) << "the last row stays under the bottom bar";
  EXPECT_FALSE(LaunchedApp::isVisible(*picker->btDown())) << "the down button stays at the end";
  ASSERT_TRUE(app.tap(*last));
  EXPECT_FALSE(last->vSelectImage()->isHidden()) << "the last photo cannot be chosen";
  EXPECT_TRUE(LaunchedApp::isVisible(*last->vSelectImage())) << "its tick is covered";
  // Turned to the end by hand, the grid stops at the same place.
  const double end = grid.contentOffset().y;
  app.wheel(ui::Point{160, 300}, 0, 2000);
  app.settle();
  EXPECT_NEAR(grid.contentOffset().y, end, 0.5);
}

// An album is named after its folder, whatever its length: on the album button its name keeps
// clear of the arrow and of the counter beside it, for a long name cut short rather than written
// over them.
TEST(PhotoPickerLongAlbumLaunchedTest, ALongAlbumNameKeepsClearOfTheArrowAndTheCounter) {
  test::PhotoAlbumFolder photos;
  photos.addPicture("photo-1.png", 300, 200, ui::Color::rgb255(200, 120, 90));
  const std::string longName = "Summer holiday by the lake 2026";
  fs::create_directories(photos.root() / longName);
  base::writeFileAtomically(photos.root() / longName / "lake.png",
                            ui::Image::solidColor(ui::Color::rgb255(60, 120, 200), {300, 200}, 1)->pngData());
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(openFromBeichensChat(app));
  auto* picker = app.frontmostAs<PhotoPickerController>();
  ASSERT_NE(picker, nullptr) << ::testing::PrintToString(LaunchedApp::visibleTexts());
  ui::Button& album = *picker->btSelectAlbum();
  if (album.titleForState(ui::ControlState::Normal).value_or("") != longName) {
    ASSERT_TRUE(app.tap(album));
    ASSERT_TRUE(app.tapText(longName + " (1)")) << ::testing::PrintToString(LaunchedApp::visibleTexts());
  }
  ASSERT_EQ(album.titleForState(ui::ControlState::Normal).value_or(""), longName);
  album.layoutIfNeeded();
  const ui::Rect title = inWindow(*album.titleLabel());
  const ui::Rect arrow = inWindow(*picker->ivShowMark());
  const ui::Rect counter = inWindow(*picker->lbSelectCount());
  EXPECT_GE(title.minX(), arrow.maxX()) << "the name runs over the arrow";
  EXPECT_LE(title.maxX(), counter.minX()) << "the name runs over the counter " << picker->lbSelectCount()->text();
  EXPECT_GT(title.width(), 0);
}

// The back key closes the open album list first, as a tap beside it does, and only then the
// picker, as its close button does.
TEST_F(PhotoPickerLaunchedTest, TheBackKeyClosesTheAlbumListBeforeThePicker) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(app.selectTab(3) && app.tapText("北辰"));
  auto* chat = app.frontmostAs<KKChatController>();
  ASSERT_NE(chat, nullptr);
  ASSERT_TRUE(app.tap(*chat->kkChatAddButton) && app.tapText("相册"));
  auto* picker = app.frontmostAs<PhotoPickerController>();
  ASSERT_NE(picker, nullptr) << ::testing::PrintToString(LaunchedApp::visibleTexts());
  const auto keep = picker->shared_from_this();
  ASSERT_TRUE(app.tap(*picker->btSelectAlbum()));
  ASSERT_TRUE(picker->menuIsShow());
  ASSERT_TRUE(app.pressEscape());
  EXPECT_FALSE(picker->menuIsShow()) << "the album list stayed open";
  EXPECT_EQ(app.frontmostAs<PhotoPickerController>(), picker) << "the back key closed the picker under its list";
  ASSERT_TRUE(app.pressEscape());
  EXPECT_EQ(app.frontmostAs<PhotoPickerController>(), nullptr) << "the picker stayed";
  EXPECT_EQ(app.frontmostAs<KKChatController>(), chat);
}

// The picker says what it is at its top, below which its grid begins, and its back button leaves
// it, as the back key does, back to the screen that opened it.
TEST_F(PhotoPickerLaunchedTest, ItsTopBarNamesItAndItsBackButtonLeavesIt) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(app.selectTab(3) && app.tapText("北辰"));
  auto* chat = app.frontmostAs<KKChatController>();
  ASSERT_NE(chat, nullptr);
  const struct {
    const char* name;
    bool byKey;
  } ways[] = {{"the back button", false}, {"the back key", true}};
  for (const auto& way : ways) {
    SCOPED_TRACE(way.name);
    ASSERT_TRUE(app.tap(*chat->kkChatAddButton) && app.tapText("相册"));
    auto* picker = app.frontmostAs<PhotoPickerController>();
    ASSERT_NE(picker, nullptr) << ::testing::PrintToString(LaunchedApp::visibleTexts());
    const auto keep = picker->shared_from_this();
    EXPECT_TRUE(LaunchedApp::showsText(PhotoPickerController::kTitle))
        << ::testing::PrintToString(LaunchedApp::visibleTexts());
    ASSERT_TRUE(LaunchedApp::isVisible(*picker->btBack()));
    EXPECT_GE(inWindow(*picker->cvPhotoList()).minY(), inWindow(*picker->lbTitle()).maxY())
        << "the grid starts under the title";
    if (way.byKey) {
      ASSERT_TRUE(app.pressEscape());
    } else {
      ASSERT_TRUE(app.tap(*picker->btBack()));
    }
    EXPECT_EQ(app.frontmostAs<PhotoPickerController>(), nullptr) << "the picker stayed";
    EXPECT_EQ(app.frontmost(), chat);
  }
}

}  // namespace

}  // namespace photo_picker_launched_test
