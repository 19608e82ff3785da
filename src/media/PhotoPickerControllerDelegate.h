#pragma once
// Told by the album picker which pictures the user chose, in the order chosen, or that the
// picker was closed without a choice. Called on the main thread.

#include <memory>
#include <vector>

namespace ui {
class Image;
}

class PhotoPickerController;

class PhotoPickerControllerDelegate {
 public:
  virtual ~PhotoPickerControllerDelegate() = default;
  virtual void didSelectPhotosFromPhotoPickerController(
      PhotoPickerController& picker, const std::vector<std::shared_ptr<ui::Image>>& result) {}
  virtual void didCancelPhotoPickerController() {}
};
