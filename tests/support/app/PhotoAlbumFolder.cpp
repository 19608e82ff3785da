/*
 * Backs a photo library with a real folder: the constructor makes the directories and sets the
 * shared library and picker source, and the destructor undoes this. Those settings are
 * process-wide and the folder path is fixed, so two of these objects must not overlap in one test.
 */
#include "support/app/PhotoAlbumFolder.h"

#include <memory>
#include <system_error>

#include <gtest/gtest.h>

#include "base/Folders.h"
#include "device/ImagePicker.h"
#include "device/PhotoLibrary.h"
#include "media/PhotoLibraryHelper.h"
#include "support/TestEnvironment.h"
#include "ui/Color.h"
#include "ui/Image.h"

namespace test {

namespace fs = std::filesystem;

namespace {

constexpr const char* kAlbumName = "相机胶卷";

}  // namespace

PhotoAlbumFolder::PhotoAlbumFolder(Library library) : root_(temporaryHome() / "photos") {
  // This creates root_ as well, since the album lies below it.
  fs::create_directories(album());
  if (library == Library::Installed)
    device::PhotoLibrary::setShared(std::make_shared<device::FolderPhotoLibrary>(root_));
  device::ImagePicker::setSeveralSource(device::ImagePickerSourceType::PhotoLibrary,
                                        [](size_t, device::ImagePicker::SeveralAnswer) {
                                          ADD_FAILURE() << "the photo picker asked the file chooser";
                                        });
}

PhotoAlbumFolder::~PhotoAlbumFolder() {
  PhotoLibraryHelper::sharedPhotoLibraryHelper().clearData();
  device::ImagePicker::resetForTesting();
  device::PhotoLibrary::setShared(nullptr);
  // The error_code form keeps a failed removal from throwing out of the destructor, which would
  // end the process.
  std::error_code ignored;
  fs::remove_all(root_, ignored);
}

fs::path PhotoAlbumFolder::album() const { return root_ / kAlbumName; }

void PhotoAlbumFolder::addPicture(const std::string& name, double width, double height,
                                  const ui::Color& color) {
  base::writeFileAtomically(album() / name, ui::Image::solidColor(color, {width, height}, 1)->pngData());
}

void PhotoAlbumFolder::addDemoPhotos() {
  for (const auto& entry : fs::directory_iterator(base::Folders::resources() / "demo-photos")) {
    // copy_file throws if the name already exists in the album, so the demo photos can be added
    // only once.
    if (entry.is_regular_file()) fs::copy_file(entry.path(), album() / entry.path().filename());
  }
}

}  // namespace test
