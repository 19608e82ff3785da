// The photo picker over a folder library: the counter and the most photos, single pick, OK and
// the order chosen, the album list, the newest photo first, closing, and what a re-read or the
// picker's leaving does to the selection and the lists.

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/Folders.h"
#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "support/LoopbackHttpServer.h"
#include "device/PhotoLibrary.h"
#include "media/PhotoAlbumCell.h"
#include "media/PhotoLibraryHelper.h"
#include "media/PhotoPickerCell.h"
#include "media/PhotoPickerController.h"
#include "media/PhotoPickerControllerDelegate.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/ProgressHUD.h"
#include "ui/Screen.h"
#include "ui/UiTestDriver.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

namespace photo_picker_test {

namespace {

namespace fs = std::filesystem;

// Puts a picker on a window, drives it with taps and button events, then reads its labels and
// lists and what the delegate received. The fixture writes a temporary folder of PNG files and
// makes it the shared photo library before any picker exists; open() then builds the picker and
// drains the run loops so that the albums are read. The delegate here keeps the latest delivery as
// pixel widths or as assets, and since photos of one album differ in width, a list of widths tells
// which photos came and in what order. The shared library, the library helper and the status bar
// outlive a test, so each teardown puts them back.
class Receiver : public PhotoPickerControllerDelegate {
 public:
  void didSelectPhotosFromPhotoPickerController(PhotoPickerController&,
                                                const std::vector<std::shared_ptr<ui::Image>>& result) override {
    // An empty result counts too, which lets a test tell "delivered nothing" from "not delivered".
    ++deliveries;
    // Cleared so that the list holds one delivery and not the sum of several.
    widths.clear();
    for (const auto& picture : result) widths.push_back(picture->pixelWidth());
  }
  void didSelectAssetsFromPhotoPickerController(
      PhotoPickerController&, const std::vector<std::shared_ptr<device::PhotoAsset>>& result) override {
    ++deliveries;
    // Replaces the earlier list; widths stay as the last image delivery left them.
    assets = result;
  }
  void didCancelPhotoPickerController() override { ++cancels; }

  int deliveries = 0;
  int cancels = 0;
  std::vector<int> widths;
  std::vector<std::shared_ptr<device::PhotoAsset>> assets;
};

// A photo that counts the pictures made of it on the main thread and elsewhere.
class WatchedAsset : public device::PhotoAsset {
 public:
  using device::PhotoAsset::PhotoAsset;
  // Like the two overrides below, notes the calling thread first and then lets the base class do
  // the real work, so the picker gets genuine pictures.
  std::string aspectRatioThumbnail() const override {
    note();
    return device::PhotoAsset::aspectRatioThumbnail();
  }
  std::string fullScreenImage() const override {
    note();
    return device::PhotoAsset::fullScreenImage();
  }
  std::string fullResolutionImage() const override {
    note();
    return device::PhotoAsset::fullResolutionImage();
  }
  // Atomic because pictures may be made on several threads at once. Static, so the totals cover
  // every watched photo and survive from one use to the next: a test sets both to zero before it
  // opens the picker.
  static inline std::atomic<int> onMain{0};
  static inline std::atomic<int> elsewhere{0};

 private:
  // The conditional picks one of the two counters as an lvalue and the single increment applies to
  // it: a call on the main loop's thread raises onMain and leaves elsewhere alone.
  static void note() { ++(base::RunLoop::main().isCurrent() ? onMain : elsewhere); }
};

// Albums given as they are.
class FixedLibrary : public device::PhotoLibrary {
 public:
  std::vector<std::shared_ptr<device::PhotoAlbum>> albums;

 protected:
  // Hands out the list in the order the test built it, with no error text and never an empty
  // optional, so a read of this library cannot fail.
  std::optional<std::vector<std::shared_ptr<device::PhotoAlbum>>> readAlbums(std::string&) override { return albums; }
};

class PhotoPickerTest : public ::testing::Test {
 protected:
  // Album "b" holds photos 100, 110, ... 150 pixels wide, written oldest first; album "a" one.
  // Reversed, "b" is the first album and shown at once.
  void SetUp() override {
    // Photo i is 100 + 10 i wide and i minutes younger than photo 0, so p5.png, 150 wide, is the
    // newest.
    for (int i = 0; i < 6; ++i) photo(root_ / "b", i, 100 + 10 * i);
    // 300 is a width album "b" does not have, so a photo of the wrong album would show up in a
    // list of widths.
    photo(root_ / "a", 0, 300);
    device::PhotoLibrary::setShared(std::make_shared<device::FolderPhotoLibrary>(root_));
  }
  void TearDown() override {
    // The window and the picker are let go before the shared data they worked on is cleared.
    window_.reset();
    picker_.reset();
    ui::Application::shared().setStatusBarHidden(false);
    // The helper is one object for the whole process; groups left in it would be seen by the next
    // test.
    PhotoLibraryHelper::sharedPhotoLibraryHelper().clearData();
    PhotoLibraryHelper::sharedPhotoLibraryHelper().setBReverse(false);
    device::PhotoLibrary::setShared(nullptr);
    // With an error code remove_all reports trouble instead of throwing, and a failed clean-up
    // does not fail the test.
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }

  // Writes one PNG 80 pixels high. At scale 1 the width in points is also the width in pixels,
  // which is what the receiver records.
  static void photo(const fs::path& folder, int order, double width) {
    base::Folders::ensure(folder);
    const fs::path file = folder / ("p" + std::to_string(order) + ".png");
    base::writeFileAtomically(file, ui::Image::solidColor(ui::Color::rgb(0.3, 0.5, 0.7), {width, 80}, 1)->pngData());
    // The time is set by hand because files written in quick succession could carry equal or
    // barely different times. One minute per order number keeps the sequence certain: order 5 lies
    // five minutes after order 0.
    fs::last_write_time(file, fs::file_time_type(std::chrono::hours(480000) + std::chrono::minutes(order)));
  }

  // The picker as the callers make it, on screen, its albums read.
  void open(int64_t most, int64_t type = 0) {
    // A second call in the same test makes a fresh picker and window but keeps the receiver, whose
    // counts carry on.
    picker_ = std::make_shared<PhotoPickerController>();
    picker_->setDelegate(receiver_);
    picker_->setNResultType(type);
    // -1 means no limit and 1 a single pick; the settings are all made before the window shows the
    // picker.
    picker_->setNMaxCount(most);
    picker_->setNColumnCount(3);
    window_ = std::make_shared<ui::Window>(ui::Rect::make(0, 0, 320, 568));
    window_->setRootViewController(picker_);
    window_->makeKeyAndVisible();
    settle();
  }
  // Needs window_ to be set. The first drain runs the work already queued, such as the album read;
  // the layout then builds cells from the result, and the second drain runs what that layout
  // queued.
  void settle() {
    base::drainAllLoops();
    window_->layoutIfNeeded();
    base::drainAllLoops();
  }
  void tapPhoto(int64_t item) {
    auto cell = picker_->cvPhotoList()->cellForItem(ui::IndexPath::forItem(item, 0));
    // Inside a helper this assertion ends the helper alone: the test is marked as failed but goes
    // on with its next line.
    ASSERT_NE(cell, nullptr) << item;
    driver_.tap(*cell);
    settle();
  }
  std::string counter() const { return picker_->lbSelectCount()->text(); }
  // Both signs must agree: the mark is visible and the photo is faded to 0.2. A position without a
  // cell reads as unchecked.
  bool checked(int64_t item) const {
    auto cell = std::dynamic_pointer_cast<PhotoPickerCell>(picker_->cvPhotoList()->cellForItem(ui::IndexPath::forItem(item, 0)));
    return cell && !cell->vSelectImage()->isHidden() && cell->ivPhoto()->alpha() == 0.2;
  }

  // The same path serves every test, so the removal in TearDown is what gives the next one an
  // empty library.
  fs::path root_ = base::Folders::temporary() / "picker-library";
  std::shared_ptr<Receiver> receiver_ = std::make_shared<Receiver>();
  std::shared_ptr<PhotoPickerController> picker_;
  std::shared_ptr<ui::Window> window_;
  ui::UiTestDriver driver_;
};

TEST_F(PhotoPickerTest, TheCounterStopsAtTheMostAndARemovalMakesRoom) {
  open(3);
  EXPECT_EQ(counter(), "(0/3)");
  // Each tap settles before the next, so the picker sees three separate choices.
  for (int64_t item : {0, 1, 2}) tapPhoto(item);
  EXPECT_EQ(counter(), "(3/3)");
  EXPECT_TRUE(checked(2));
  tapPhoto(3);  // one more than the most: nothing changes
  EXPECT_EQ(counter(), "(3/3)");
  EXPECT_FALSE(checked(3));
  EXPECT_EQ(picker_->dSelected().size(), 3u);
  tapPhoto(1);
  EXPECT_EQ(counter(), "(2/3)");
  EXPECT_FALSE(checked(1));
  // Filling the selection to the most delivers nothing by itself; that takes the OK button.
  EXPECT_EQ(receiver_->deliveries, 0);
}

TEST_F(PhotoPickerTest, WithoutALimitTheCounterCountsAlone) {
  open(-1);
  EXPECT_EQ(counter(), "(0)");
  std::vector<std::string> seen;
  // These six are all the photos of album "b", so even the whole album meets no limit.
  for (int64_t item : {0, 1, 2, 3, 4, 5}) {
    tapPhoto(item);
    seen.push_back(counter());
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"(1)", "(2)", "(3)", "(4)", "(5)", "(6)"}));
  EXPECT_FALSE(picker_->btOK()->isHidden());
}

TEST_F(PhotoPickerTest, ASinglePickHidesOkAndTheCounterAndDeliversTheTappedPhoto) {
  open(1);
  EXPECT_TRUE(picker_->btOK()->isHidden());
  EXPECT_TRUE(picker_->ivLine1()->isHidden());
  EXPECT_TRUE(picker_->lbSelectCount()->isHidden());
  EXPECT_FALSE(picker_->ivLine2()->isHidden());
  EXPECT_FALSE(picker_->btCancle()->isHidden());
  EXPECT_EQ(picker_->btSelectAlbum()->frame().size.width, 320 - 127 + 60);
  // Item 0 is p5.png, hence the width 100 + 10 * 5 = 150.
  tapPhoto(0);  // the newest photo first
  EXPECT_EQ(receiver_->deliveries, 1);
  EXPECT_EQ(receiver_->widths, std::vector<int>{150});
  // The tapped photo is handed over without staying selected.
  EXPECT_TRUE(picker_->dSelected().empty());

  // With another result type the library's item handle comes instead.
  receiver_->deliveries = 0;
  open(1, 1);
  // The last of six positions is the oldest photo, p0.png.
  tapPhoto(5);
  EXPECT_EQ(receiver_->deliveries, 1);
  ASSERT_EQ(receiver_->assets.size(), 1u);
  EXPECT_EQ(receiver_->assets.front()->file().filename(), "p0.png");
}

TEST_F(PhotoPickerTest, OkDeliversThePhotosInTheOrderChosenUnderTheOverlay) {
  open(9);
  // Nothing is chosen yet: OK still delivers once, with an empty list.
  picker_->btOK()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  // Looked at before any loop is drained, while the work started by OK is still pending.
  EXPECT_TRUE(picker_->hud()->isShowing());
  EXPECT_EQ(picker_->hud()->labelText(), "处理中...");
  settle();
  EXPECT_EQ(receiver_->deliveries, 1);
  EXPECT_TRUE(receiver_->widths.empty());

  // Chosen 2, 0, 4, then 0 removed and 1 added: 1 gets the order number 4 already carries,
  // and still comes after it.
  for (int64_t item : {2, 0, 4, 0, 1}) tapPhoto(item);
  // Five taps, one of which takes a photo back, leave three.
  EXPECT_EQ(counter(), "(3/9)");
  picker_->btOK()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  settle();
  EXPECT_EQ(receiver_->deliveries, 2);
  // Newest first in the grid: item i is 150 - 10 i wide.
  EXPECT_EQ(receiver_->widths, (std::vector<int>{130, 110, 140}));
}

// The selection is made of grid positions, and positions 1 and 0 mean other photos, or none, once
// album "a" with its single photo is loaded.
TEST_F(PhotoPickerTest, OkPreparesThePhotosOfTheListItStartedOnThoughAnotherAlbumReplacedIt) {
  open(9);
  tapPhoto(1);
  tapPhoto(0);
  picker_->btOK()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  // Before the chosen photos are ready, the other album's list replaces the one on show.
  picker_->showPhotosInGroup(1);
  settle();
  // Confirms that the list really was replaced, without which the widths below would prove
  // nothing.
  ASSERT_EQ(PhotoLibraryHelper::sharedPhotoLibraryHelper().getPhotoCountOfCurrentGroup(), 1);
  EXPECT_EQ(receiver_->deliveries, 1);
  EXPECT_EQ(receiver_->widths, (std::vector<int>{140, 150}));
}

TEST_F(PhotoPickerTest, TheAlbumListOpensClosesAndAnotherAlbumEmptiesTheSelection) {
  open(9);
  // Folders by name, reversed: "b" first, and it is shown.
  ASSERT_EQ(picker_->tvAlbumList()->numberOfRows(0), 2);
  EXPECT_EQ(picker_->tvAlbumList()->frame().size.height, 100);
  EXPECT_EQ(picker_->btSelectAlbum()->titleForState(ui::ControlState::Normal), "b");
  EXPECT_EQ(picker_->cvPhotoList()->numberOfItems(0), 6);
  auto first = std::dynamic_pointer_cast<PhotoAlbumCell>(picker_->tvAlbumList()->cellForRow(ui::IndexPath::forRow(0, 0)));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->lbCount()->text(), "b (6)");

  // The event is sent to the button directly; the wait after it lets the opening animation reach
  // its end values.
  picker_->btSelectAlbum()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  driver_.wait(0.5);
  EXPECT_TRUE(picker_->menuIsShow());
  EXPECT_DOUBLE_EQ(picker_->vDimmed()->alpha(), 0.7);
  EXPECT_DOUBLE_EQ(picker_->tvAlbumList()->frame().maxY(), picker_->vBottomMenu()->frame().origin.y);

  picker_->btSelectAlbum()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  driver_.wait(0.5);
  EXPECT_FALSE(picker_->menuIsShow());
  // Gives the selection something to lose when the album changes.
  tapPhoto(0);
  EXPECT_EQ(counter(), "(1/9)");
  // The list open again, its second row tapped.
  picker_->btSelectAlbum()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  driver_.wait(0.5);
  auto second = picker_->tvAlbumList()->cellForRow(ui::IndexPath::forRow(1, 0));
  ASSERT_NE(second, nullptr);
  driver_.tap(*second);
  // First the new album's photos are read and laid out, then the wait lets the list finish
  // closing.
  settle();
  driver_.wait(0.5);
  EXPECT_FALSE(picker_->menuIsShow());
  EXPECT_DOUBLE_EQ(picker_->vDimmed()->alpha(), 0);
  EXPECT_DOUBLE_EQ(picker_->tvAlbumList()->alpha(), 0);
  EXPECT_EQ(picker_->btSelectAlbum()->titleForState(ui::ControlState::Normal), "a");
  EXPECT_EQ(counter(), "(0/9)");
  EXPECT_TRUE(picker_->dSelected().empty());
  EXPECT_EQ(picker_->cvPhotoList()->numberOfItems(0), 1);
}

TEST_F(PhotoPickerTest, OpeningAndBrowsingMakeNoPictureOnTheMainThread) {
  // Three albums of twelve photos each.
  auto library = std::make_shared<FixedLibrary>();
  for (const char* name : {"相机", "截图", "下载"}) {
    std::vector<std::shared_ptr<device::PhotoAsset>> photos;
    for (int i = 0; i < 12; ++i) {
      const fs::path folder = root_ / name;
      photo(folder, i, 200 + i);
      photos.push_back(std::make_shared<WatchedAsset>(folder / ("p" + std::to_string(i) + ".png")));
    }
    library->albums.push_back(std::make_shared<device::PhotoAlbum>(name, photos));
  }
  // Takes the place of the folder library from SetUp, and must do so before open() reads the
  // albums.
  device::PhotoLibrary::setShared(library);
  WatchedAsset::onMain = 0;
  WatchedAsset::elsewhere = 0;

  open(9);
  // True once each visible cell has its picture. The last line keeps an empty grid, where the loop
  // finds nothing to object to, from passing as shown.
  auto shown = [&] {
    for (const auto& visible : picker_->cvPhotoList()->visibleCells()) {
      auto cell = std::dynamic_pointer_cast<PhotoPickerCell>(visible);
      if (!cell || !cell->ivPhoto()->image()) return false;
    }
    return !picker_->cvPhotoList()->visibleCells().empty();
  };
  // Thumbnails arrive from other threads, so the main loop is pumped until they are there.
  ASSERT_TRUE(test::pumpMainUntil([&] { return shown(); }));
  // The albums come reversed, so the last one given is shown first, and row 2 of the list is the
  // first one given.
  EXPECT_EQ(picker_->btSelectAlbum()->titleForState(ui::ControlState::Normal), "下载");
  // The album list shows each album's name and count, and another album is chosen.
  picker_->btSelectAlbum()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  driver_.wait(0.5);
  window_->layoutIfNeeded();
  auto row = std::dynamic_pointer_cast<PhotoAlbumCell>(picker_->tvAlbumList()->cellForRow(ui::IndexPath::forRow(2, 0)));
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->lbCount()->text(), "相机 (12)");
  driver_.tap(*row);
  settle();
  ASSERT_TRUE(test::pumpMainUntil([&] { return shown(); }));
  EXPECT_EQ(picker_->btSelectAlbum()->titleForState(ui::ControlState::Normal), "相机");

  EXPECT_EQ(WatchedAsset::onMain, 0) << "pictures are made off the main thread";
  // Without this the zero above would also hold if no picture had been made at all.
  EXPECT_GT(WatchedAsset::elsewhere, 0) << "the grid's thumbnails were made";
}

TEST_F(PhotoPickerTest, TheStatusBarIsHiddenWhileThePickerIsShown) {
  auto& application = ui::Application::shared();
  application.setStatusBarHidden(false);
  // Here the picker is presented over another controller instead of being the window's root as in
  // open(), so that it can be dismissed again.
  auto root = std::make_shared<ui::ViewController>();
  window_ = std::make_shared<ui::Window>(ui::Rect::make(0, 0, 320, 568));
  window_->setRootViewController(root);
  window_->makeKeyAndVisible();
  picker_ = std::make_shared<PhotoPickerController>();
  picker_->setDelegate(receiver_);
  picker_->setNResultType(0);
  picker_->setNMaxCount(9);
  picker_->setNColumnCount(3);
  root->presentViewController(picker_, true);
  driver_.finishTransitions();
  EXPECT_TRUE(application.isStatusBarHidden());
  root->dismissViewController(true);
  driver_.finishTransitions();
  EXPECT_FALSE(application.isStatusBarHidden());
  // Runs out the queued work while the window and the picker still exist.
  settle();
}

TEST_F(PhotoPickerTest, TenAlbumsMakeAListOfTwoHundredPoints) {
  // Eight folders join "a" and "b". Two rows took 100 points, so the height does not grow in step
  // with the rows.
  for (int album = 0; album < 8; ++album) photo(root_ / ("more" + std::to_string(album)), 0, 120);
  open(9);
  EXPECT_EQ(picker_->tvAlbumList()->numberOfRows(0), 10);
  EXPECT_EQ(picker_->tvAlbumList()->frame().size.height, 200);
}

TEST_F(PhotoPickerTest, ReturningToTheProgramReReadsAndLeavingDropsTheLists) {
  open(9);
  tapPhoto(0);
  tapPhoto(3);
  EXPECT_EQ(counter(), "(2/9)");
  // Grid cells get their thumbnails, fitted to twice the cell.
  auto cell = std::dynamic_pointer_cast<PhotoPickerCell>(picker_->cvPhotoList()->cellForItem(ui::IndexPath::forItem(0, 0)));
  ASSERT_NE(cell->ivPhoto()->image(), nullptr);

  // Posting the notification by hand has the effect of the program coming to the front.
  base::NotificationCenter::defaultCenter().post(ui::Application::kDidBecomeActiveNotification);
  settle();
  EXPECT_EQ(counter(), "(0/9)");
  EXPECT_TRUE(picker_->dSelected().empty());
  EXPECT_EQ(picker_->btSelectAlbum()->titleForState(ui::ControlState::Normal), "b");

  picker_->btCancle()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  EXPECT_EQ(receiver_->cancels, 1);
  // The button has only told the delegate, and the picker is still the window's root, so its
  // disappearance is called by hand.
  picker_->viewDidDisappear(false);
  EXPECT_EQ(PhotoLibraryHelper::sharedPhotoLibraryHelper().getGroupCount(), 0);
  EXPECT_EQ(PhotoLibraryHelper::sharedPhotoLibraryHelper().getPhotoCountOfCurrentGroup(), 0);
  // No longer watching: a return re-reads nothing.
  base::NotificationCenter::defaultCenter().post(ui::Application::kDidBecomeActiveNotification);
  settle();
  // A re-read would have brought back the two groups.
  EXPECT_EQ(PhotoLibraryHelper::sharedPhotoLibraryHelper().getGroupCount(), 0);
}

}  // namespace

}  // namespace photo_picker_test
