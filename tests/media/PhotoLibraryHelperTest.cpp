// The photo library behind the picker: albums of picture folders, the reverse order, album
// descriptions, the three picture types with stored edits applied to the largest, failures and
// dropping the lists.

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/Folders.h"
#include "base/Log.h"
#include "base/RunLoop.h"
#include "device/ImagePicker.h"
#include "device/PhotoLibrary.h"
#include "media/PhotoLibraryHelper.h"
#include "ui/Color.h"
#include "ui/GraphicsContext.h"
#include "ui/Image.h"

namespace photo_library_helper_test {

namespace {

namespace fs = std::filesystem;

// A picture file of a size; later files get later modification times.
fs::path writePhoto(const fs::path& folder, const std::string& name, double width, double height, int minute,
                    ui::Color colour = ui::Color::rgb(0.2, 0.6, 0.3)) {
  // The folder is made first, so a test can bring an album into being just by writing a picture
  // into it.
  base::Folders::ensure(folder);
  const fs::path file = folder / name;
  // At scale 1 the size given is also the size in pixels.
  base::writeFileAtomically(file, ui::Image::solidColor(colour, {width, height}, 1)->pngData());
  // The time is set by hand because files written in quick succession could carry nearly equal
  // times. All share the base of 480000 hours, so the minute alone decides: minute 1 is older than
  // minute 3, which is older than minute 5.
  fs::last_write_time(file, fs::file_time_type(std::chrono::hours(480000) + std::chrono::minutes(minute)));
  return file;
}

// Albums given as they are (the device's library stands behind the same interface).
class FixedLibrary : public device::PhotoLibrary {
 public:
  std::vector<std::shared_ptr<device::PhotoAlbum>> albums;

 protected:
  // The optional is filled even when there are no albums, and the error text is left alone, so
  // this library cannot take the failing path. The test of failures uses a FolderPhotoLibrary on a
  // missing folder for that.
  std::optional<std::vector<std::shared_ptr<device::PhotoAlbum>>> readAlbums(std::string&) override { return albums; }
};

// The helper and the shared library outlive a single test, so what a test sets on them is put back
// in TearDown; otherwise the next test would start with old lists or a reversed order.
class PhotoLibraryHelperTest : public ::testing::Test {
 protected:
  void TearDown() override {
    helper().clearData();
    helper().setBReverse(false);
    device::PhotoLibrary::setShared(nullptr);
    // With an error code remove_all does not throw, and a folder that was never made is no error,
    // so tests that write no pictures can share this clean-up.
    std::error_code ignored;
    fs::remove_all(root_, ignored);
    // The parent of the picker's album goes, not just the album, so anything lying beside it there
    // is removed too.
    fs::remove_all(device::ImagePicker::albumFolder().parent_path(), ignored);
  }
  static PhotoLibraryHelper& helper() { return PhotoLibraryHelper::sharedPhotoLibraryHelper(); }

  // The list comes through a callback, so the loops are drained to let it arrive before returning.
  // No delivery and an empty list both come back as an empty vector; a test that must tell them
  // apart needs its own flag.
  std::vector<PhotoLibraryHelper::Group> listGroups() {
    std::optional<std::vector<PhotoLibraryHelper::Group>> got;
    helper().getGroupList([&](const std::vector<PhotoLibraryHelper::Group>& groups) { got = groups; });
    // This has to happen before the local result goes out of scope, since the callback writes to
    // it by reference.
    base::drainAllLoops();
    return got.value_or(std::vector<PhotoLibraryHelper::Group>{});
  }
  // The index counts in the order of the last listing, so listGroups has to run first. Reading an
  // album also makes it the current group, the one that getPhotoCountOfCurrentGroup and
  // getAssetAtIndex answer for.
  std::vector<std::string> listPhotoNames(int64_t album) {
    std::vector<std::string> names;
    helper().getPhotoListOfGroupByIndex(album, [&](const std::vector<PhotoLibraryHelper::Asset>& photos) {
      for (const auto& photo : photos) names.push_back(photo->file().filename().string());
    });
    base::drainAllLoops();
    return names;
  }

  // The last part of this path is also the expected name of the album made of pictures lying
  // directly in the root.
  fs::path root_ = base::Folders::temporary() / "photo-library";
};

TEST_F(PhotoLibraryHelperTest, FoldersAreAlbumsInLibraryOrderOrReversedNewestFirst) {
  // Minutes 1, 5 and 3 make the order of time (old, middle, new) differ from both the order of
  // writing and the order of names, so neither of those can pass for it.
  writePhoto(root_ / "b-trip", "old.png", 40, 30, 1);
  writePhoto(root_ / "b-trip", "new.png", 40, 30, 5);
  writePhoto(root_ / "b-trip", "middle.jpg.png", 40, 30, 3);
  base::writeFileAtomically(root_ / "b-trip" / "notes.txt", "not a picture");
  writePhoto(root_ / "a-home", "one.png", 40, 30, 2);
  base::Folders::ensure(root_ / "c-empty");
  writePhoto(root_, "loose.png", 40, 30, 4);
  writePhoto(device::ImagePicker::albumFolder(), "saved.png", 40, 30, 6);
  device::PhotoLibrary::setShared(std::make_shared<device::FolderPhotoLibrary>(root_));

  // Sub-folders by name, the root, the picker's album; empty folders and other files left out.
  auto groups = listGroups();
  std::vector<std::string> names;
  for (const auto& group : groups) names.push_back(group->name().value_or("?"));
  EXPECT_EQ(names, (std::vector<std::string>{"a-home", "b-trip", "photo-library", "保存的照片"}));
  EXPECT_EQ(helper().getGroupCount(), 4);
  // Index 1 is b-trip, and its text file is not among the photos.
  EXPECT_EQ(listPhotoNames(1), (std::vector<std::string>{"old.png", "middle.jpg.png", "new.png"}));
  EXPECT_EQ(helper().getPhotoCountOfCurrentGroup(), 3);

  // The flag is set before listing again. With four albums turned round, b-trip moves from index 1
  // to index 2, and its photos now run from minute 5 down to minute 1.
  helper().setBReverse(true);
  groups = listGroups();
  ASSERT_EQ(groups.size(), 4u);
  EXPECT_EQ(groups.front()->name(), "保存的照片");
  EXPECT_EQ(listPhotoNames(2), (std::vector<std::string>{"new.png", "middle.jpg.png", "old.png"}));
  EXPECT_EQ(helper().getAssetAtIndex(0)->file().filename(), "new.png");
  // The three photos have indexes 0 to 2, so 3 is the first one past the end and gives null.
  EXPECT_EQ(helper().getAssetAtIndex(3), nullptr);

  helper().clearData();
  EXPECT_EQ(helper().getGroupCount(), 0);
  EXPECT_EQ(helper().getPhotoCountOfCurrentGroup(), 0);
  EXPECT_EQ(helper().getImageAtIndex(0, PhotoLibraryHelper::kThumbnail), nullptr);
}

TEST_F(PhotoLibraryHelperTest, AnAlbumIsDescribedByNameCountAndPoster) {
  const auto photo = std::make_shared<device::PhotoAsset>(writePhoto(root_, "p.png", 600, 300, 1));
  auto library = std::make_shared<FixedLibrary>();
  // The same asset twice gives a count of 2 from a single file, and the missing name brings out
  // the placeholder name.
  library->albums = {std::make_shared<device::PhotoAlbum>(std::nullopt, std::vector{photo, photo}),
                     std::make_shared<device::PhotoAlbum>("空相册", std::vector<std::shared_ptr<device::PhotoAsset>>{})};
  device::PhotoLibrary::setShared(library);
  ASSERT_EQ(listGroups().size(), 2u);
  const auto unnamed = helper().getGroupInfo(0);
  EXPECT_EQ(unnamed.name, "notName");
  EXPECT_EQ(unnamed.count, 2);
  ASSERT_NE(unnamed.thumbnail, nullptr);
  EXPECT_EQ(unnamed.thumbnail->pixelWidth(), device::PhotoAsset::kThumbnailSide);
  const auto empty = helper().getGroupInfo(1);
  EXPECT_EQ(empty.name, "空相册");
  EXPECT_EQ(empty.count, 0);
  EXPECT_EQ(empty.thumbnail, nullptr);
}

TEST_F(PhotoLibraryHelperTest, TheLargestPictureCarriesTheStoredEditsAndTheOthersComeAsTheyAre) {
  // Left half red, right half blue.
  const fs::path file = root_ / "edited.png";
  base::Folders::ensure(root_);
  {
    // The picture starts red all over; the blue rectangle then covers x from 1000 to 2000, so the
    // order of drawing matters.
    auto left = ui::Image::solidColor(ui::Color::rgb(1, 0, 0), {2000, 600}, 1);
    auto context = ui::GraphicsContext::makeImageContext({2000, 600}, 1);
    context->drawImage(*left, ui::Rect::make(0, 0, 2000, 600));
    context->setFillColor(ui::Color::rgb(0, 0, 1));
    context->fillRect(ui::Rect::make(1000, 0, 1000, 600));
    base::writeFileAtomically(file, context->makeImage()->pngData());
  }
  // The crop keeps x from 500 to 1500, which leaves 500 red columns followed by 500 blue ones. The
  // mirror, applied second, puts the blue half on the left of a picture 1000 wide.
  const std::string edits =
      R"(<x:xmpmeta xmlns:x="adobe:ns:meta/"><rdf:RDF><rdf:Description>)"
      R"(<zorvi:Filter zorvi:name="crop" zorvi:x="500" zorvi:y="100" zorvi:width="1000" zorvi:height="400"/>)"
      R"(<zorvi:Filter zorvi:name="mirror"/></rdf:Description></rdf:RDF></x:xmpmeta>)";
  struct Case {
    const char* name;
    base::Json metadata;
    int fullWidth;
    ui::Color leftColour;
  };
  // Edits that cannot be applied leave the picture whole: the crop outside it would reach x = 1500
  // + 1000 = 2500 in a picture 2000 wide, so the full width and the red left side are expected.
  const std::vector<Case> cases = {
      {"no edits", base::Json::object(), 2000, ui::Color::rgb(1, 0, 0)},
      // Cropped to the middle (red then blue), then mirrored: blue on the left.
      {"crop and mirror", {{"AdjustmentXMP", edits}}, 1000, ui::Color::rgb(0, 0, 1)},
      {"edits that are no filters", {{"AdjustmentXMP", "<x:xmpmeta><zorvi:Filter zorvi:name=\"sepia\"/></x:xmpmeta>"}},
       2000, ui::Color::rgb(1, 0, 0)},
      {"a crop outside the picture",
       {{"AdjustmentXMP", "<x:xmpmeta><zorvi:Filter zorvi:name=\"crop\" zorvi:x=\"1500\" zorvi:y=\"0\" "
                          "zorvi:width=\"1000\" zorvi:height=\"10\"/></x:xmpmeta>"}},
       2000, ui::Color::rgb(1, 0, 0)},
      {"not XMP", {{"AdjustmentXMP", "mirror"}}, 2000, ui::Color::rgb(1, 0, 0)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto asset = std::make_shared<device::PhotoAsset>(file, c.metadata);
    const auto full = PhotoLibraryHelper::getImageFromAsset(asset, PhotoLibraryHelper::kFullResolution);
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full->pixelWidth(), c.fullWidth);
    EXPECT_EQ(full->pixelColor(5, 5), c.leftColour);
    // The smaller types come as the library gives them, edits or not.
    const auto thumbnail = PhotoLibraryHelper::getImageFromAsset(asset, PhotoLibraryHelper::kThumbnail);
    EXPECT_EQ(thumbnail->pixelWidth(), device::PhotoAsset::kThumbnailSide);
    EXPECT_EQ(thumbnail->pixelColor(2, 2), ui::Color::rgb(1, 0, 0));
    const auto screen = PhotoLibraryHelper::getImageFromAsset(asset, PhotoLibraryHelper::kFullScreen);
    EXPECT_EQ(screen->pixelWidth(), device::PhotoAsset::kFullScreenSide);
    EXPECT_EQ(PhotoLibraryHelper::getImageFromAsset(asset, 3), nullptr);
  }
  EXPECT_EQ(PhotoLibraryHelper::getImageFromAsset(nullptr, PhotoLibraryHelper::kThumbnail), nullptr);
  // The file was never written. Making the asset still works, and the failure shows as a null
  // picture when it is asked for.
  const auto missing = std::make_shared<device::PhotoAsset>(root_ / "gone.png");
  EXPECT_EQ(PhotoLibraryHelper::getImageFromAsset(missing, PhotoLibraryHelper::kFullResolution), nullptr);
}

TEST_F(PhotoLibraryHelperTest, ALibraryThatCannotBeReadWritesTheErrorAndDeliversNothing) {
  device::PhotoLibrary::setShared(std::make_shared<device::FolderPhotoLibrary>(root_ / "missing"));
  base::log::setCapture(true);
  // Taking once and dropping the result empties the capture, so the lines read below come from
  // this listing alone.
  base::log::takeCaptured();
  bool delivered = false;
  helper().getGroupList([&](const std::vector<PhotoLibraryHelper::Group>&) { delivered = true; });
  // Drained before the checks, so that a late delivery would still be noticed.
  base::drainAllLoops();
  const std::string lines = base::log::takeCaptured();
  base::log::setCapture(false);
  EXPECT_FALSE(delivered);
  EXPECT_NE(lines.find("Error : the photo library"), std::string::npos);
  EXPECT_EQ(helper().getGroupCount(), 0);
}

}  // namespace

}  // namespace photo_library_helper_test
