#pragma once
// Told by the photo picker which photos the user chose, in the order chosen (the pictures for
// result type 0, else the library's item handles), or that the picker was closed. Called on
// the main thread; the delegate dismisses the picker.

#include <memory>
#include <vector>

namespace device {
class PhotoAsset;
}
namespace ui {
class Image;
}

class PhotoPickerController;

class PhotoPickerControllerDelegate {
 public:
  virtual ~PhotoPickerControllerDelegate() = default;
  virtual void didSelectPhotosFromPhotoPickerController(
      PhotoPickerController& picker, const std::vector<std::shared_ptr<ui::Image>>& result) {}
  // The same for a result type other than 0.
  virtual void didSelectAssetsFromPhotoPickerController(
      PhotoPickerController& picker, const std::vector<std::shared_ptr<device::PhotoAsset>>& result) {}
  virtual void didCancelPhotoPickerController() {}
};
