// The photo library as the picture picker's source: the screens that ask the picture picker for
// a photo of the library (a channel's icon, a report's evidence, a MoGirl photo, a group's head
// picture) get the program's own photo picker over the library, and the photo tapped there is
// theirs; closing the picker leaves them as they were.

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/Folders.h"
#include "base/RunLoop.h"
#include "base/UserDefaults.h"
#include "boards/SendMoGirlPhotoViewController.h"
#include "channels/ChannelCreateNameViewController.h"
#include "device/ImagePicker.h"
#include "device/PhotoLibrary.h"
#include "groups/BuildGroupViewController.h"
#include "media/PhotoLibraryHelper.h"
#include "media/PhotoPickerController.h"
#include "media/PhotoPickerSource.h"
#include "settings/ReportViewController.h"
#include "support/FakeAppServer.h"
#include "support/LoopbackHttpServer.h"
#include "ui/ActionSheet.h"
#include "ui/Application.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/CollectionView.h"
#include "ui/Image.h"
#include "ui/NavigationController.h"
#include "ui/UiTestDriver.h"
#include "ui/Window.h"

namespace photo_picker_source_test {

namespace {

namespace fs = std::filesystem;
using Answer = test::FakeAppServer::Answer;

// Each test gets a window of its own with a navigation controller over an empty root screen. The
// screens under test are pushed there, and the picker is expected to be presented by that same
// controller.
class PhotoPickerSourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The address is known once the server member has been built, and it is put in the environment
    // before any screen exists; the last argument replaces a value already set.
    setenv("ZORVI_APP_SERVER", server_.baseUrl().c_str(), 1);
    server_.setFallback(Answer::entity(nullptr, "1"));
    auto& defaults = base::UserDefaults::standard();
    defaults.setString("MyUserId", "10001");
    defaults.setString("MyToken", "tok-source");
    base::Folders::ensure(base::Folders::documents());
    // One album of two photos, 300 × 200 and 200 × 300 (the newer first in the picker).
    base::Folders::ensure(root_ / "相机");
    for (int i = 0; i < 2; ++i) {
      const fs::path file = root_ / "相机" / ("p" + std::to_string(i) + ".png");
      // The two shapes differ, one lying and one standing, so the album does not consist of equal
      // pictures.
      const ui::Size size = i == 0 ? ui::Size{300, 200} : ui::Size{200, 300};
      base::writeFileAtomically(file, ui::Image::solidColor(ui::Color::rgb(0.8, 0.3, 0.2), size, 1)->pngData());
      // p1 is one minute newer than p0, so it is item 0 in the picker.
      fs::last_write_time(file, fs::file_time_type(std::chrono::hours(480000) + std::chrono::minutes(i)));
    }
    device::PhotoLibrary::setShared(std::make_shared<device::FolderPhotoLibrary>(root_));
    PhotoPickerSource::install();
    navigation_ = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
    navigation_->setNavigationBarHidden(true);
    window_->setRootViewController(navigation_);
    window_->makeKeyAndVisible();
  }
  void TearDown() override {
    // Work still under way gets time to end while the window and the server are there. Alerts it
    // may raise are closed next, in a loop because there can be more than one.
    driver_.wait(2);
    while (ui::UiTestDriver::visibleAlert()) ui::UiTestDriver::visibleAlert()->dismissWithClickedButtonIndex(0, false);
    // What is presented is closed before the stack beneath it is popped, and both go without
    // animation.
    if (navigation_->presentedViewController()) navigation_->dismissViewController(false);
    navigation_->popToRootViewController(false);
    driver_.finishTransitions();
    window_->setHidden(true);
    // Queued work runs out before the picker source, the helper's lists and the library are taken
    // away below.
    base::drainAllLoops();
    PhotoPickerSource::uninstall();
    PhotoLibraryHelper::sharedPhotoLibraryHelper().clearData();
    PhotoLibraryHelper::sharedPhotoLibraryHelper().setBReverse(false);
    device::PhotoLibrary::setShared(nullptr);
    // The status bar belongs to the whole application, so it is shown again for the tests that
    // follow.
    ui::Application::shared().setStatusBarHidden(false);
    auto& defaults = base::UserDefaults::standard();
    defaults.removeObjectForKey("MyUserId");
    defaults.removeObjectForKey("MyToken");
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }

  // The program's picker on screen, over the screen that asked, with its photos read.
  std::shared_ptr<PhotoPickerController> pickerOver(ui::ViewController& screen) {
    driver_.finishTransitions();
    auto picker = PhotoPickerSource::shownPicker();
    // A picker counts only when this navigation controller is the one presenting it; otherwise the
    // caller gets null and stops at its own assertion.
    if (!picker || navigation_->presentedViewController() != picker.get()) return nullptr;
    EXPECT_EQ(navigation_->topViewController(), &screen);
    // The photos are read after the picker appears, so the main loop is pumped until both are
    // counted in the grid.
    EXPECT_TRUE(test::pumpMainUntil([&] { return picker->cvPhotoList()->numberOfItems(0) == 2; }));
    // The layout makes the cells, which the caller then looks up by index path.
    picker->view()->layoutIfNeeded();
    return picker;
  }

  // Declared first and so destroyed last: the server is still there while the window and the
  // controllers go.
  test::FakeAppServer server_;
  fs::path root_ = base::Folders::temporary() / "source-library";
  std::shared_ptr<ui::Window> window_ = std::make_shared<ui::Window>(ui::Rect::make(0, 0, 320, 568));
  std::shared_ptr<ui::NavigationController> navigation_;
  ui::UiTestDriver driver_;
};

TEST_F(PhotoPickerSourceTest, TheScreensAskingForALibraryPhotoGetTheProgramsPicker) {
  // The functions take the common base class so that one loop can run unlike screens. Each casts
  // back to its own type by reference, which throws if a case is paired with the wrong screen.
  struct Case {
    const char* name;
    std::function<std::shared_ptr<ui::ViewController>()> make;
    // Opens the screen's choice of camera or album.
    std::function<void(ui::ViewController&)> ask;
    // Whether the screen holds the photo chosen.
    std::function<bool(ui::ViewController&)> holds;
  };
  const std::vector<Case> cases = {
      {"a channel's icon", [] { return std::make_shared<ChannelCreateNameViewController>(); },
       [](ui::ViewController& screen) { dynamic_cast<ChannelCreateNameViewController&>(screen).didPhotoClick(); },
       [](ui::ViewController& screen) {
         return !dynamic_cast<ChannelCreateNameViewController&>(screen).iconPath().empty();
       }},
      {"a report's evidence", [] { return std::make_shared<ReportViewController>(); },
       [](ui::ViewController& screen) { dynamic_cast<ReportViewController&>(screen).pickImageFromAlbum(); },
       [](ui::ViewController& screen) {
         // No image and an image without content both count as nothing chosen.
         const auto& image = dynamic_cast<ReportViewController&>(screen).chosenImage();
         return image && !image->isEmpty();
       }},
      {"a MoGirl photo",
       [] {
         auto screen = std::make_shared<SendMoGirlPhotoViewController>();
         // Set before the screen is pushed, so it is there by the time the view is shown.
         screen->setGameid("2");
         return screen;
       },
       [](ui::ViewController& screen) { dynamic_cast<SendMoGirlPhotoViewController&>(screen).getAnActionSheet(); },
       [](ui::ViewController& screen) {
         // The photo in place of the picture that asks for one.
         return dynamic_cast<SendMoGirlPhotoViewController&>(screen).PhotoB()->backgroundImageForState(
                    ui::ControlState::Normal) != ui::Image::named("tianjiazhaopian2");
       }},
      {"a group's head picture", [] { return std::make_shared<BuildGroupViewController>(); },
       [](ui::ViewController& screen) { dynamic_cast<BuildGroupViewController&>(screen).didPhotoClick(nullptr); },
       [](ui::ViewController& screen) {
         return dynamic_cast<BuildGroupViewController&>(screen).picturePath().has_value();
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The pointer is held for the whole round, so the screen stays valid after it is popped. A new
    // screen for each case means no earlier choice can satisfy the check.
    auto screen = c.make();
    navigation_->pushViewController(screen, false);
    driver_.finishTransitions();

    // Closed without a choice, the screen stays as it was.
    c.ask(*screen);
    ASSERT_TRUE(driver_.pressActionSheetButton("相册"));
    auto picker = pickerOver(*screen);
    ASSERT_NE(picker, nullptr) << "the program's photo picker";
    EXPECT_EQ(ui::UiTestDriver::visibleAlert(), nullptr);
    driver_.tap(*picker->btCancle());
    driver_.finishTransitions();
    // Drained before the checks, so that a photo delivered late after closing would be caught.
    base::drainAllLoops();
    EXPECT_EQ(PhotoPickerSource::shownPicker(), nullptr);
    EXPECT_EQ(navigation_->presentedViewController(), nullptr);
    // This also shows that the check is false to begin with, which gives the true answer after the
    // tap its meaning.
    EXPECT_FALSE(c.holds(*screen));

    // A photo tapped is the screen's.
    c.ask(*screen);
    ASSERT_TRUE(driver_.pressActionSheetButton("相册"));
    // Asking again has to bring the picker up a second time, so the pointer to the closed one is
    // replaced.
    picker = pickerOver(*screen);
    ASSERT_NE(picker, nullptr);
    auto cell = picker->cvPhotoList()->cellForItem(ui::IndexPath::forItem(0, 0));
    ASSERT_NE(cell, nullptr);
    // One tap on the photo is the whole choice; no button is pressed to confirm it.
    driver_.tap(*cell);
    // The picker's closing and the handing over of the photo may take several turns of the loop,
    // so transitions are finished on each try before the screen is asked.
    ASSERT_TRUE(test::pumpMainUntil([&] {
      driver_.finishTransitions();
      return c.holds(*screen);
    }));
    EXPECT_EQ(navigation_->presentedViewController(), nullptr);
    EXPECT_EQ(navigation_->topViewController(), screen.get());

    // Back to the empty root with nothing left queued, so the next case starts from the same
    // state.
    navigation_->popToRootViewController(false);
    driver_.finishTransitions();
    base::drainAllLoops();
  }
}

}  // namespace

}  // namespace photo_picker_source_test
