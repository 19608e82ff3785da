// The share sheet for one picture: which activities it offers, storing the picture in the album
// as it came (or as PNG when only pixels were given), copying it, and cancelling; each closes the
// sheet and reports once.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include <gtest/gtest.h>

#include "base/Folders.h"
#include "device/ImagePicker.h"
#include "ui/ActivityViewController.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Image.h"
#include "ui/Pasteboard.h"
#include "ui/UiTestDriver.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

namespace activity_view_controller_test {

namespace {

namespace fs = std::filesystem;

// What the completion handler reported last, and how often it ran. A cancelled sheet reports no
// type, and that is also the value before any report, so calls has to be checked along with type.
struct Report {
  int calls = 0;
  std::optional<ui::ActivityType> type;
  bool completed = false;
};

// Lists the album's entries. A folder that does not exist counts as an empty album, since
// directory_iterator would throw on it. The order of the entries is not defined, so callers depend
// on there being one or none.
std::vector<fs::path> albumFiles() {
  std::vector<fs::path> files;
  std::error_code ignored;
  if (!fs::is_directory(device::ImagePicker::albumFolder(), ignored)) return files;
  for (const auto& entry : fs::directory_iterator(device::ImagePicker::albumFolder())) files.push_back(entry.path());
  return files;
}

// At scale 1 a point is a pixel, so pngOf(30, 20) decodes to 30 by 20 pixels, which the tests
// compare.
std::string pngOf(double width, double height) {
  return ui::Image::solidColor(ui::Color::rgb(0.2, 0.6, 0.3), {width, height}, 1)->pngData();
}

// A GIF of one red pixel.
const std::string kOnePixelGif(
    "GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\x00\x00\x00\x00\x00!\xf9\x04\x00\x00\x00\x00\x00,"
    "\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00;",
    43);

class ActivityViewControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_->setRootViewController(root_);
    window_->makeKeyAndVisible();
    // The general pasteboard is shared by the tests, so a picture left by an earlier one would
    // look like a copy made here.
    ui::Pasteboard::general().clear();
  }
  void TearDown() override {
    // A test that stopped at a failed assertion may leave its sheet up. It is taken down without
    // animation, and the wait lets pending work finish before the window is hidden.
    if (root_->presentedViewController()) root_->dismissViewController(false);
    driver_.wait(1);
    window_->setHidden(true);
    ui::Pasteboard::general().clear();
    std::error_code ignored;
    // Removes the folder above the album with everything in it, not just the album.
    fs::remove_all(device::ImagePicker::albumFolder().parent_path(), ignored);
    fs::remove_all(base::Folders::temporary(), ignored);
  }

  // Shows a sheet for one item and returns when the presentation has finished, so that its buttons
  // can be tapped at once. The handler writes to the fixture's report_, which callers reset
  // themselves when they present more than once.
  std::shared_ptr<ui::ActivityViewController> present(ui::ActivityItem item) {
    auto sheet = std::make_shared<ui::ActivityViewController>(std::vector<ui::ActivityItem>{std::move(item)});
    sheet->setCompletionHandler([this](std::optional<ui::ActivityType> type, bool completed) {
      ++report_.calls;
      report_.type = type;
      report_.completed = completed;
    });
    root_->presentViewController(sheet, true);
    driver_.finishTransitions();
    return sheet;
  }

  // Taps the sheet's button with that title and lets the sheet go.
  void press(const std::string& title) {
    ui::Button* button = ui::UiTestDriver::findButton(*window_, title);
    // ASSERT returns from press alone; the calling test goes on and fails at its own checks. The
    // message gives the title that was not found.
    ASSERT_NE(button, nullptr) << title;
    driver_.tap(*button);
    // Gives the sheet time to leave the screen and report, which the callers check straight after.
    driver_.wait(1);
  }

  ui::UiTestDriver driver_;
  std::shared_ptr<ui::Window> window_ = std::make_shared<ui::Window>();
  std::shared_ptr<ui::ViewController> root_ = std::make_shared<ui::ViewController>();
  Report report_;
};

TEST_F(ActivityViewControllerTest, StoresThePictureInTheAlbumAsItCame) {
  struct Case {
    std::string name;
    ui::ActivityItem item;
    std::string extension;
    std::optional<std::string> storedBytes;  // none: a PNG of the pixels
  };
  // Encoding a JPEG again would hardly give the same bytes, so comparing them shows that the data
  // was stored untouched.
  const std::string jpeg = ui::Image::solidColor(ui::Color::redColor(), {30, 20}, 1)->jpegData(0.9);
  // The third item is decoded before it reaches the sheet, which then has pixels and no original
  // bytes. No bytes are expected for it, only a .png file that decodes to the same 30 by 20
  // pixels.
  const std::vector<Case> cases = {
      {"jpeg bytes", ui::ActivityItem::fromData(jpeg), ".jpg", jpeg},
      {"gif bytes keep their frames", ui::ActivityItem::fromData(kOnePixelGif), ".gif", kOnePixelGif},
      {"decoded pixels", ui::ActivityItem::fromImage(ui::Image::fromBytes(pngOf(30, 20))), ".png", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // One fixture serves all three cases, so the count starts again from zero for each.
    report_ = {};
    auto sheet = present(c.item);
    EXPECT_EQ(root_->presentedViewController(), sheet.get());
    press(ui::ActivityViewController::kSaveToCameraRollTitle);
    EXPECT_EQ(report_.calls, 1);
    EXPECT_EQ(report_.type, ui::ActivityType::SaveToCameraRoll);
    EXPECT_TRUE(report_.completed);
    EXPECT_EQ(root_->presentedViewController(), nullptr);
    const auto files = albumFiles();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].extension(), c.extension);
    const auto stored = base::readFile(files[0]);
    ASSERT_TRUE(stored);
    if (c.storedBytes) {
      EXPECT_EQ(*stored, *c.storedBytes);
    } else {
      const auto image = ui::Image::fromBytes(*stored);
      EXPECT_EQ(image->pixelWidth(), 30);
      EXPECT_EQ(image->pixelHeight(), 20);
    }
    // The copy handed to the album does not stay behind.
    std::error_code ignored;
    // Asks for existence first, because is_empty answers false for a path that is missing, which
    // is as good as empty here.
    EXPECT_TRUE(!fs::exists(base::Folders::temporary(), ignored) || fs::is_empty(base::Folders::temporary(), ignored));
    EXPECT_EQ(ui::Pasteboard::general().image(), nullptr);
    // The next case expects exactly one file, so this one's must go.
    fs::remove_all(device::ImagePicker::albumFolder(), ignored);
  }
}

TEST_F(ActivityViewControllerTest, CopiesThePictureOrCancelsWithoutSharing) {
  // completed and copied are kept apart so that a cancel is checked to leave the pasteboard empty
  // as well as to report false.
  struct Case {
    std::string button;
    std::optional<ui::ActivityType> type;
    bool completed;
    bool copied;
  };
  const std::vector<Case> cases = {
      {ui::ActivityViewController::kCopyToPasteboardTitle, ui::ActivityType::CopyToPasteboard, true, true},
      {ui::ActivityViewController::kCancelTitle, std::nullopt, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    report_ = {};
    // Otherwise the picture copied in the first case would still be there when the cancelled one
    // is checked.
    ui::Pasteboard::general().clear();
    // The returned pointer is dropped, so the sheet lives on through its presentation alone.
    present(ui::ActivityItem::fromData(pngOf(12, 8)));
    press(c.button);
    EXPECT_EQ(report_.calls, 1);
    EXPECT_EQ(report_.type, c.type);
    EXPECT_EQ(report_.completed, c.completed);
    EXPECT_EQ(root_->presentedViewController(), nullptr);
    const auto copied = ui::Pasteboard::general().image();
    EXPECT_EQ(copied != nullptr, c.copied);
    if (copied) {
      EXPECT_EQ(copied->pixelWidth(), 12);
    }
    EXPECT_TRUE(albumFiles().empty());
  }
}

TEST_F(ActivityViewControllerTest, TapOutsideThePanelCancelsAndAFinishedSheetReportsOnce) {
  // Kept in a variable because the sheet is called once more after it has left the screen.
  auto sheet = present(ui::ActivityItem::fromData(pngOf(12, 8)));
  ASSERT_NE(sheet->cancelButton(), nullptr);
  // Above the panel: the dimmed screen.
  driver_.tap(ui::Point{160, 40});
  driver_.wait(1);
  EXPECT_EQ(report_.calls, 1);
  EXPECT_EQ(report_.type, std::nullopt);
  EXPECT_EQ(root_->presentedViewController(), nullptr);
  // A sheet that has already reported ignores a further activity: the count stays at 1 and nothing
  // is copied.
  sheet->performActivity(ui::ActivityType::CopyToPasteboard);
  driver_.wait(1);
  EXPECT_EQ(report_.calls, 1);
  EXPECT_EQ(ui::Pasteboard::general().image(), nullptr);
}

TEST_F(ActivityViewControllerTest, AnItemWithoutAPictureOffersOnlyCancel) {
  // Bytes that are no picture and a null image must lead to the same sheet, one without
  // activities.
  for (const auto& item : {ui::ActivityItem::fromData("not a picture"), ui::ActivityItem::fromImage(nullptr)}) {
    auto sheet = present(item);
    EXPECT_TRUE(sheet->activities().empty());
    EXPECT_EQ(ui::UiTestDriver::findButton(*window_, ui::ActivityViewController::kSaveToCameraRollTitle), nullptr);
    EXPECT_EQ(ui::UiTestDriver::findButton(*window_, ui::ActivityViewController::kCopyToPasteboardTitle), nullptr);
    // Asking in code for an activity that is not offered does nothing and leaves the sheet open:
    // there is no report yet, and Cancel can still be pressed for the first one.
    sheet->performActivity(ui::ActivityType::SaveToCameraRoll);
    EXPECT_EQ(report_.calls, 0);
    press(ui::ActivityViewController::kCancelTitle);
    EXPECT_EQ(report_.calls, 1);
    // Reset at the end of the pass, since the next one expects zero calls before its own Cancel.
    report_ = {};
  }
  EXPECT_TRUE(albumFiles().empty());
}

}  // namespace

}  // namespace activity_view_controller_test
