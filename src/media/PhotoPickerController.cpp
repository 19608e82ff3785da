#include "media/PhotoPickerController.h"

#include "app/GameCommon.h"
#include "media/PhotoLibraryHelper.h"
#include "media/PhotoPickerControllerDelegate.h"
#include "ui/Color.h"
#include "ui/Image.h"
#include "ui/View.h"

PhotoPickerController::PhotoPickerController() = default;
PhotoPickerController::~PhotoPickerController() = default;

void PhotoPickerController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  view()->setBackgroundColor(ui::Color::white(0));
}

// The library is asked once, when the picker first shows.
void PhotoPickerController::viewDidAppear(bool animated) {
  ui::ViewController::viewDidAppear(animated);
  if (asked_) return;
  asked_ = true;
  library_ = std::make_shared<device::ImagePicker>();
  library_->setSourceType(device::ImagePickerSourceType::PhotoLibrary);
  library_->setMaximumCount(nMaxCount_ > 0 ? static_cast<size_t>(nMaxCount_) : 1);
  library_->setDelegate(std::dynamic_pointer_cast<device::ImagePickerDelegate>(shared_from_this()));
  if (!library_->present()) {
    library_.reset();
    if (auto delegate = delegate_.lock()) delegate->didCancelPhotoPickerController();
  }
}

void PhotoPickerController::imagePickerDidFinishPicking(device::ImagePicker&, const base::Json& info) {
  deliver({GameCommon::fieldText(info, device::ImagePicker::kOriginalImage)});
}

void PhotoPickerController::imagePickerDidFinishPickingPictures(
    device::ImagePicker&, const std::vector<std::filesystem::path>& pictures) {
  deliver(pictures);
}

void PhotoPickerController::imagePickerDidCancel(device::ImagePicker&) {
  library_.reset();
  if (auto delegate = delegate_.lock()) delegate->didCancelPhotoPickerController();
}

void PhotoPickerController::deliver(const std::vector<std::filesystem::path>& pictures) {
  library_.reset();
  PhotoLibraryHelper::sharedPhotoLibraryHelper().keep(pictures);
  // Files that do not decode are left out; nothing that decodes is a cancel.
  std::vector<std::shared_ptr<ui::Image>> result;
  for (const auto& path : pictures) {
    auto image = ui::Image::fromFile(path);
    if (image && !image->isEmpty()) result.push_back(std::move(image));
  }
  auto delegate = delegate_.lock();
  if (!delegate) return;
  if (result.empty()) {
    delegate->didCancelPhotoPickerController();
  } else {
    delegate->didSelectPhotosFromPhotoPickerController(*this, result);
  }
}
