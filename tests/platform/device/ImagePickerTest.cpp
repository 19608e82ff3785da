#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "base/Folders.h"
#include "base/RunLoop.h"
#include "device/ImagePicker.h"
#include "support/TestEnvironment.h"

namespace image_picker_test {

namespace {

using device::ImagePicker;
using device::ImagePickerSourceType;

// The optional tells "nothing was picked" from a pick, and the counter would show a cancel
// reported twice.
struct Recorder : device::ImagePickerDelegate {
  std::optional<base::Json> picked;
  int cancels = 0;
  void imagePickerDidFinishPicking(ImagePicker&, const base::Json& info) override { picked = info; }
  void imagePickerDidCancel(ImagePicker&) override { ++cancels; }
};

// A PNG of width × height whose left half is red and right half blue.
std::filesystem::path picture(const std::string& name, int width, int height) {
  GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, width, height);
  // The fill colour is packed as red, green, blue, alpha, so this is blue. The alpha byte has no
  // effect on a pixbuf without an alpha channel.
  gdk_pixbuf_fill(pixbuf, 0x0000ffff);
  // A subpixbuf shares the pixels of its parent, so filling it paints the left half in place.
  // Releasing it drops the view, not the picture.
  GdkPixbuf* left = gdk_pixbuf_new_subpixbuf(pixbuf, 0, 0, width / 2, height);
  gdk_pixbuf_fill(left, 0xff0000ff);
  g_object_unref(left);
  const auto path = test::temporaryHome() / name;
  gdk_pixbuf_save(pixbuf, path.c_str(), "png", nullptr, nullptr);
  g_object_unref(pixbuf);
  return path;
}

class ImagePickerTest : public ::testing::Test {
 protected:
  // Sources go first, then the queued work, so that neither reaches the next test.
  void TearDown() override {
    ImagePicker::resetForTesting();
    base::drainAllLoops();
  }
};

TEST_F(ImagePickerTest, SourcesDecideAvailability) {
  EXPECT_FALSE(ImagePicker::isSourceTypeAvailable(ImagePickerSourceType::Camera));
  EXPECT_FALSE(ImagePicker::isSourceTypeAvailable(ImagePickerSourceType::PhotoLibrary));
  // No source type is set, and the same picker can present once the photo library has a source, so
  // the default type is one which that source serves.
  auto picker = std::make_shared<ImagePicker>();
  EXPECT_FALSE(picker->present());
  // This source never answers, which keeps the request open and makes the second present() below
  // fail.
  ImagePicker::setSource(ImagePickerSourceType::PhotoLibrary, [](ImagePicker::Answer) {});
  EXPECT_TRUE(ImagePicker::isSourceTypeAvailable(ImagePickerSourceType::PhotoLibrary));
  // A source for the photo library serves the saved photos album too, but not the camera.
  EXPECT_TRUE(ImagePicker::isSourceTypeAvailable(ImagePickerSourceType::SavedPhotosAlbum));
  EXPECT_FALSE(ImagePicker::isSourceTypeAvailable(ImagePickerSourceType::Camera));
  // One request at a time.
  EXPECT_TRUE(picker->present());
  EXPECT_FALSE(picker->present());
}

TEST_F(ImagePickerTest, EditingGivesTheCentredSquareAndCancelReportsCancel) {
  struct Case {
    int width, height;
  };
  // A wide, a tall and a square picture, so that the crop has to cut the sides, then the top and
  // bottom, then nothing.
  for (const Case c : {Case{300, 200}, Case{120, 400}, Case{50, 50}}) {
    SCOPED_TRACE(c.width);
    const auto file = picture("p.png", c.width, c.height);
    ImagePicker::setSource(ImagePickerSourceType::Camera, [file](ImagePicker::Answer answer) { answer(file); });
    auto recorder = std::make_shared<Recorder>();
    auto picker = std::make_shared<ImagePicker>();
    picker->setSourceType(ImagePickerSourceType::Camera);
    picker->setAllowsEditing(true);
    picker->setDelegate(recorder);
    ASSERT_TRUE(picker->present());
    base::drainAllLoops();
    ASSERT_TRUE(recorder->picked.has_value());
    EXPECT_EQ((*recorder->picked)[ImagePicker::kOriginalImage], file.string());
    // The edited picture is handed over as the path of an image file, so it is loaded back to be
    // measured.
    const std::string edited = (*recorder->picked)[ImagePicker::kEditedImage];
    GdkPixbuf* square = gdk_pixbuf_new_from_file(edited.c_str(), nullptr);
    ASSERT_NE(square, nullptr);
    const int side = std::min(c.width, c.height);
    EXPECT_EQ(gdk_pixbuf_get_width(square), side);
    EXPECT_EQ(gdk_pixbuf_get_height(square), side);
    // Centred: the colours meet in the middle of the square.
    const guchar* pixels = gdk_pixbuf_get_pixels(square);
    const int channels = gdk_pixbuf_get_n_channels(square);
    // Both pixels lie in the first row, so no row stride is needed. For 300 × 200 the side is 200
    // and the crop starts at column 50: pixel 99 is source column 149, the last red one, and pixel
    // 100 is column 150, the first blue one. A crop off by one column would fail one of the
    // checks. PNG loses nothing, so the values can be compared exactly.
    const guchar* leftOfMiddle = pixels + (side / 2 - 1) * channels;
    const guchar* middle = pixels + (side / 2) * channels;
    EXPECT_EQ(leftOfMiddle[0], 0xff);
    EXPECT_EQ(middle[0], 0x00);
    EXPECT_EQ(middle[2], 0xff);
    g_object_unref(square);
  }

  // An answer without a file means that the user chose nothing, which the delegate hears as a
  // cancel.
  ImagePicker::setSource(ImagePickerSourceType::PhotoLibrary, [](ImagePicker::Answer answer) { answer(std::nullopt); });
  auto recorder = std::make_shared<Recorder>();
  auto picker = std::make_shared<ImagePicker>();
  picker->setDelegate(recorder);
  ASSERT_TRUE(picker->present());
  base::drainAllLoops();
  EXPECT_EQ(recorder->cancels, 1);
  EXPECT_FALSE(recorder->picked.has_value());
}

TEST_F(ImagePickerTest, AFileThatIsNoPictureIsNoPick) {
  const auto file = test::temporaryHome() / "notes.txt";
  std::ofstream(file) << "not a picture";
  ImagePicker::setSource(ImagePickerSourceType::PhotoLibrary, [file](ImagePicker::Answer answer) { answer(file); });
  auto recorder = std::make_shared<Recorder>();
  auto picker = std::make_shared<ImagePicker>();
  // Editing needs the decoded picture to cut the square from. The file exists but does not decode,
  // so the pick ends as a cancel.
  picker->setAllowsEditing(true);
  picker->setDelegate(recorder);
  ASSERT_TRUE(picker->present());
  base::drainAllLoops();
  EXPECT_EQ(recorder->cancels, 1);
}

TEST_F(ImagePickerTest, SavingToTheAlbumCopiesThePicture) {
  const auto file = picture("s.png", 10, 10);
  // Empty until the callback runs, so a callback that never comes is not mistaken for a failed
  // save.
  std::optional<bool> saved;
  ImagePicker::saveImageToPhotosAlbum(file, [&saved](bool ok) { saved = ok; });
  base::drainAllLoops();
  ASSERT_EQ(saved, true);
  size_t count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(ImagePicker::albumFolder())) {
    ++count;
    // The bytes are compared, so the album must hold an exact copy and not a picture encoded anew.
    EXPECT_EQ(base::readFile(entry.path()), base::readFile(file));
  }
  EXPECT_EQ(count, 1u);
  std::filesystem::remove_all(ImagePicker::albumFolder());
  // The variable still holds true from the first save, so reading false proves that the callback
  // ran again.
  ImagePicker::saveImageToPhotosAlbum(test::temporaryHome() / "missing.png", [&saved](bool ok) { saved = ok; });
  base::drainAllLoops();
  EXPECT_EQ(saved, false);
}

}  // namespace

}  // namespace image_picker_test
