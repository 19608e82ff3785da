#pragma once
// The photo library as the picture picker's source: a request for pictures of the library
// presents the program's own photo picker over the screen on top, and the photos chosen there
// (their files, in the order chosen) answer it; closing the picker answers it as cancelled. The
// desktop program installs it, so that every screen that asks the picture picker for the photo
// library gets the same picker as the chat and the friend circle.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "media/PhotoPickerControllerDelegate.h"

class PhotoPickerController;

class PhotoPickerSource : public PhotoPickerControllerDelegate {
 public:
  using Answer = std::function<void(std::vector<std::filesystem::path> files)>;

  // Installs the library sources (one photo, several photos) of device::ImagePicker; uninstall
  // removes them.
  static void install();
  static void uninstall();

  // Presents a picker for up to `maximum` photos (at least one) over the screen on top. A
  // request while a picker of the source is up is answered at once with nothing.
  static void request(size_t maximum, Answer answer);

  // The picker on screen for a request, or nullptr.
  static std::shared_ptr<PhotoPickerController> shownPicker();

  void didSelectAssetsFromPhotoPickerController(
      PhotoPickerController& picker, const std::vector<std::shared_ptr<device::PhotoAsset>>& result) override;
  void didCancelPhotoPickerController() override;

 private:
  // Takes the picker away, then answers with the files.
  void finish(std::vector<std::filesystem::path> files);

  std::shared_ptr<PhotoPickerController> picker_;
  Answer answer_;
};
