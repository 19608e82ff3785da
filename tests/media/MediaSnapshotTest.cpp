// Pictures of the photo picker over the demo photos and of the picture browser on a long cloud
// picture, written under the test's home for looking at (ZORVI_SNAPSHOT_DIR keeps a copy).

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "app/TempData.h"
#include "base/Folders.h"
#include "base/RunLoop.h"
#include "device/PhotoLibrary.h"
#include "io/Reachability.h"
#include "media/BrowserPicture.h"
#include "media/FileVideoPlayer.h"
#include "media/PhotoGroupCell.h"
#include "media/PhotoGroupItem.h"
#include "media/PhotoGroupView.h"
#include "media/VideoPlayerControlView.h"
#include "media/VideoPlayerController.h"
#include "media/VideoPlayer.h"
#include "media/PhotoPickerController.h"
#include "media/PictureBrowser.h"
#include "media/PictureBrowserCell.h"
#include "media/UIImageViewNetImage.h"
#include "render/Snapshot.h"
#include "serving/CloudStorage.h"
#include "serving/ServingStore.h"
#include "support/LoopbackHttpServer.h"
#include "support/TestEnvironment.h"
#include "ui/ActivityViewController.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/UiTestDriver.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

namespace media_snapshot_test {

namespace {

namespace fs = std::filesystem;

// Draws the photo picker, the picture browser, the photo group browser and the video player into
// PNG files for a person to look at. Each test builds a 320 x 568 window, drives it with taps,
// direct calls, waits and drained loops until the screen has settled, and hands it to the helper
// here. The helper checks only that the file was written and is over 1000 bytes, so a wrong
// drawing does not fail a test. The photo library, the reachability and the player factory are set
// through static calls and outlive a test, so the test that sets one puts null back at its end.
void keepSnapshot(const ui::Window& window, const std::string& name) {
  const fs::path path = test::temporaryHome() / "snapshots" / name;
  ASSERT_TRUE(render::writePng(*window.layer(), path));
  EXPECT_GT(fs::file_size(path), 1000u);
  // An empty value counts as unset, so no copy is made into a folder without a name.
  if (const char* keep = std::getenv("ZORVI_SNAPSHOT_DIR"); keep && *keep) {
    fs::create_directories(keep);
    // Without overwrite_existing a copy left by an earlier run would make copy_file throw.
    fs::copy_file(path, fs::path(keep) / name, fs::copy_options::overwrite_existing);
  }
}

TEST(MediaSnapshotTest, ThePickerOverTheDemoPhotos) {
  const fs::path demo = base::Folders::resources() / "demo-photos";
  // The skip comes before the shared library is replaced, so there is nothing to undo.
  if (!fs::is_directory(demo)) GTEST_SKIP() << "no demo photos drawn";
  device::PhotoLibrary::setShared(std::make_shared<device::FolderPhotoLibrary>(demo));
  auto window = std::make_shared<ui::Window>(ui::Rect::make(0, 0, 320, 568));
  auto picker = std::make_shared<PhotoPickerController>();
  picker->setNResultType(0);
  picker->setNMaxCount(9);
  picker->setNColumnCount(3);
  window->setRootViewController(picker);
  window->makeKeyAndVisible();
  ui::UiTestDriver driver;
  // The loops are drained on both sides of the layout: before it for the work queued by showing
  // the picker, after it for whatever the new cells queue. The taps below dereference the cells,
  // so they have to exist by then.
  base::drainAllLoops();
  window->layoutIfNeeded();
  base::drainAllLoops();
  for (int64_t item : {0, 2}) {
    driver.tap(*picker->cvPhotoList()->cellForItem(ui::IndexPath::forItem(item, 0)));
    base::drainAllLoops();
  }
  driver.wait(1);
  keepSnapshot(*window, "photo_picker.png");
  // The album list is opened by calling its action directly, so this picture does not depend on
  // where a button stands.
  picker->onSelectAlbum();
  driver.wait(1);
  keepSnapshot(*window, "photo_picker_albums.png");
  device::PhotoLibrary::setShared(nullptr);
}

TEST(MediaSnapshotTest, TheBrowserOnALongCloudPictureOverCellular) {
  const fs::path state = base::Folders::temporary() / "snapshot-cloud";
  base::Folders::ensure(state);
  // Both are optionals so that they can be ended by hand before their folder is removed. The cloud
  // is built on the store and has to go first.
  std::optional<serving::ServingStore> store(std::in_place, state);
  std::optional<serving::CloudStorage> cloud(std::in_place, *store);
  const auto panorama = base::readFile(base::Folders::resources() / "demo-photos" / "panorama.jpg");
  if (!panorama) GTEST_SKIP() << "no demo photos drawn";
  ASSERT_TRUE(cloud->put("panorama.jpg", *panorama));
  // The browser is given bare picture names, so the address they are found under is set before it
  // is shown.
  TempData::sharedInstance().qiniuUrl = cloud->downloadUrl();
  auto network = std::make_shared<io::Reachability>();
  // The status must be cellular before the browser asks for its first picture, because a load
  // decides by the status at the time it is asked for.
  network->setStatusForTesting(io::NetworkStatus::ReachableViaWWAN);
  UIImageViewNetImage::setReachability(network);
  auto window = std::make_shared<ui::Window>(ui::Rect::make(0, 0, 320, 568));
  window->setBackgroundColor(ui::Color::whiteColor());
  window->makeKeyAndVisible();
  auto browser = std::make_shared<PictureBrowser>(ui::Rect{});
  browser->showWithPictureIDs({"panorama.jpg", "panorama.jpg"}, 0);
  auto cell = browser->cellAtIndex(0);
  // Both conditions are needed: isLoading is also false when no load has begun, so on its own it
  // could end the wait too early.
  ASSERT_TRUE(test::pumpMainUntil([&] { return cell->picture()->isLoaded && !UIImageViewNetImage::isLoading(*cell->imageView()); }));
  window->layoutIfNeeded();
  keepSnapshot(*window, "picture_browser_strip.png");
  cell->okBtnAction();
  // The button's action returns before the picture is in, so the hidden download image is taken as
  // the sign that it has finished.
  ASSERT_TRUE(test::pumpMainUntil([&] { return cell->downloadImage()->isHidden(); }));
  keepSnapshot(*window, "picture_browser_whole.png");
  browser->disappear();
  UIImageViewNetImage::setReachability(nullptr);
  cloud.reset();
  store.reset();
  // The error_code form of remove_all reports a failure instead of throwing, so a leftover file
  // cannot fail the test.
  std::error_code ignored;
  fs::remove_all(state, ignored);
}

TEST(MediaSnapshotTest, ThePhotoGroupBrowserWithItsShareSheetAndTheVideoPlayer) {
  const fs::path state = base::Folders::temporary() / "snapshot-group-cloud";
  base::Folders::ensure(state);
  std::optional<serving::ServingStore> store(std::in_place, state);
  std::optional<serving::CloudStorage> cloud(std::in_place, *store);
  const auto panorama = base::readFile(base::Folders::resources() / "demo-photos" / "panorama.jpg");
  if (!panorama) GTEST_SKIP() << "no demo photos drawn";
  ASSERT_TRUE(cloud->put("panorama.jpg", *panorama));
  auto window = std::make_shared<ui::Window>(ui::Rect::make(0, 0, 320, 568));
  auto screen = std::make_shared<ui::ViewController>();
  window->setRootViewController(screen);
  window->makeKeyAndVisible();
  screen->view()->setBackgroundColor(ui::Color::whiteColor());
  std::vector<PhotoGroupItem> items(3);
  for (size_t i = 0; i < items.size(); ++i) {
    // The thumbnails start at x 20, 115 and 210. Each is 85 wide, which leaves gaps of 10, and the
    // last ends at 295, inside the window's 320.
    auto thumb = std::make_shared<ui::ImageView>(ui::Rect::make(20 + 95.0 * static_cast<double>(i), 120, 85, 85));
    thumb->setImage(ui::Image::fromBytes(*panorama)->aspectFill({85, 85}));
    screen->view()->addSubview(thumb);
    items[i].thumbView = thumb;
    items[i].largeImageURL = cloud->downloadUrl() + "panorama.jpg";
  }
  auto browser = PhotoGroupView::initWithGroupItems(items);
  browser->setBlurEffectBackground(false);
  // Opened from the middle thumbnail, so page 1 is the one on screen and has a neighbour on either
  // side.
  browser->presentFromImageView(items[1].thumbView, screen->view().get(), true, nullptr);
  ui::UiTestDriver driver;
  driver.wait(1);
  auto* cell = browser->cellForPage(1);
  ASSERT_NE(cell, nullptr);
  ASSERT_TRUE(test::pumpMainUntil([&] { return !UIImageViewNetImage::isLoading(*cell->imageView()); }));
  driver.wait(0.2);  // the full picture's fade
  browser->scrollViewDidScroll(*browser->scrollView());  // the indicator shows while paging
  driver.wait(0.3);
  window->layoutIfNeeded();
  keepSnapshot(*window, "photo_group_browser.png");
  browser->longPress();
  // The sheet has to reach its final place before the layout and the picture, or it would be
  // caught half way.
  driver.finishTransitions();
  window->layoutIfNeeded();
  keepSnapshot(*window, "photo_group_share_sheet.png");
  // The cast gives null when no sheet, or another kind of controller, is presented, and the cancel
  // is then left out.
  if (auto* sheet = dynamic_cast<ui::ActivityViewController*>(screen->presentedViewController())) sheet->cancel();
  driver.wait(1);
  // The browser covers the same view the player is added to next, so it is dismissed first.
  browser->dismissAnimated(false, nullptr);
  driver.wait(1);

  // The video player inline under a bar, over the file-backed player.
  const fs::path clip = state / "clip.json";
  // A few numbers in JSON stand in for a clip: 200 long, 32 x 18, in one colour. No encoded video
  // is needed.
  ASSERT_TRUE(base::writeFileAtomically(clip, R"({"duration": 200, "width": 32, "height": 18, "color": [40, 90, 160]})"));
  // Set before the controller is made, so that whichever step asks for a player gets the
  // file-backed one.
  media::VideoPlayer::setFactory([] { return std::make_shared<media::FileVideoPlayer>(); });
  auto player = VideoPlayerController::initWithFrame(ui::Rect::make(0, 64, 320, 200));
  screen->view()->addSubview(player->view());
  player->setContentURL(clip.string());
  player->playButtonClick();
  driver.wait(75.1);
  player->videoControl()->showTimeView()->setHidden(false);
  // The second is set by hand after the wait of 75.1, so the time drawn is 75 of 200 however
  // exactly the clock ran.
  player->second = 75;
  player->setPlaySecond();
  window->layoutIfNeeded();
  keepSnapshot(*window, "video_player.png");
  // The player is stopped while its view and the factory are still in place.
  player->stopPlayer();
  player->view()->removeFromSuperview();
  media::VideoPlayer::setFactory(nullptr);
  window->setHidden(true);
  cloud.reset();
  store.reset();
  std::error_code ignored;
  fs::remove_all(state, ignored);
}

}  // namespace

}  // namespace media_snapshot_test
