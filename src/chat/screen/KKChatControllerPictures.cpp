// Pictures sent from the album and the camera, and the chat background chosen from the album.
// Each picture message has two JPEG files of its own in Documents/tempImage: a 200-point square
// thumbnail and the picture prepared for upload. Message files are written off the main thread;
// the messages are made on the main queue in the order the picker handed the pictures over.

#include <filesystem>
#include <system_error>
#include <vector>

#include "app/GameCommon.h"
#include "base/Folders.h"
#include "base/Json.h"
#include "base/Log.h"
#include "base/Queue.h"
#include "chat/screen/KKChatController.h"
#include "media/HandleImage.h"
#include "media/PhotoLibraryHelper.h"
#include "media/PhotoPickerController.h"
#include "ui/AlertView.h"
#include "ui/Application.h"
#include "ui/Image.h"
#include "ui/ImageView.h"

namespace {

constexpr double kThumbSide = 200;
constexpr double kThumbQuality = 0.5;
constexpr int64_t kAlbumMost = 9;
constexpr int64_t kColumns = 3;
constexpr const char* kPictureBody = "[图片]";
constexpr const char* kBackgroundName = "chatBgImage.jpg";

// The two files of one picture message; empty paths when they could not be written.
struct PictureFiles {
  std::string thumb;
  std::string upload;
  double width = 0;
  double height = 0;
};

PictureFiles writePictureFiles(const std::shared_ptr<ui::Image>& picture) {
  PictureFiles files;
  if (!picture || picture->isEmpty()) return files;
  const auto thumb = HandleImage::image(picture, {kThumbSide, kThumbSide});
  if (auto path = KKChatController::writeImageToFile(thumb ? thumb->jpegData(kThumbQuality) : "")) {
    files.thumb = *path;
  }
  if (auto path = KKChatController::writeImageToFile(HandleImage::handleImage(picture))) {
    files.upload = *path;
  }
  files.width = picture->size().width;
  files.height = picture->size().height;
  return files;
}

void showNoDeviceAlert(const std::string& message, const std::string& button) {
  auto alert = std::make_shared<ui::AlertView>("温馨提示", message,
                                               std::weak_ptr<ui::AlertViewDelegate>{}, button);
  alert->show();
}

}  // namespace

// ---- Album ----

void KKChatController::photoFromPhotoLibraryMore() { presentAlbumPicker(kAlbumMost); }

void KKChatController::photoFromPhotoLibrary() { presentAlbumPicker(1); }

// The album picker for up to `most` pictures (the background takes one).
void KKChatController::presentAlbumPicker(int64_t most) {
  if (!device::ImagePicker::isSourceTypeAvailable(device::ImagePickerSourceType::PhotoLibrary)) {
    showNoDeviceAlert("您的设备不支持相册", "了解");
    return;
  }
  oTherPage = true;
  photoPicker_ = std::make_shared<PhotoPickerController>();
  photoPicker_->setDelegate(std::dynamic_pointer_cast<PhotoPickerControllerDelegate>(shared_from_this()));
  photoPicker_->setNResultType(0);
  photoPicker_->setNMaxCount(most);
  photoPicker_->setNColumnCount(kColumns);
  presentViewController(photoPicker_, true);
}

void KKChatController::didSelectPhotosFromPhotoPickerController(
    PhotoPickerController& picker, const std::vector<std::shared_ptr<ui::Image>>& result) {
  if (picker.nMaxCount() == 1) {
    selectBgImage(result.empty() ? nullptr : result.front());
    return;
  }
  if (picker.nResultType() != 0) return;
  std::weak_ptr<KKChatController> weak = weakChat();
  base::Queue::global().async([weak, result] {
    std::vector<PictureFiles> list;
    for (const auto& picture : result) {
      base::log::line("image--->>" + (picture ? std::to_string(static_cast<int64_t>(picture->size().width)) + "x" +
                                                    std::to_string(static_cast<int64_t>(picture->size().height))
                                              : std::string("(null)")));
      list.push_back(writePictureFiles(picture));
    }
    base::Queue::main().async([weak, list = std::move(list)] {
      auto self = weak.lock();
      if (!self) return;
      if (self->photoPicker_) {
        self->photoPicker_->dismissViewController(true);
        self->photoPicker_.reset();
      }
      for (const auto& files : list) {
        // A picture whose files were not both written has nothing to show or upload.
        if (files.thumb.empty() || files.upload.empty()) continue;
        self->sendImageMsgD(files.thumb, files.upload, GameCommon::shareGameCommon().uuid(),
                            kPictureBody, static_cast<float>(files.width),
                            static_cast<float>(files.height));
      }
      PhotoLibraryHelper::sharedPhotoLibraryHelper().clearData();
    });
  });
}

void KKChatController::didCancelPhotoPickerController() {
  if (photoPicker_) {
    photoPicker_->dismissViewController(true);
    photoPicker_.reset();
  }
  PhotoLibraryHelper::sharedPhotoLibraryHelper().clearData();
}

// ---- Camera ----

void KKChatController::photoFromCamera() {
  auto picker = std::make_shared<device::ImagePicker>();
  picker->setDelegate(std::dynamic_pointer_cast<device::ImagePickerDelegate>(shared_from_this()));
  picker->setAllowsEditing(false);
  if (!device::ImagePicker::isSourceTypeAvailable(device::ImagePickerSourceType::Camera)) {
    showNoDeviceAlert("您的设备不支持相机", "好的");
    return;
  }
  oTherPage = true;
  picker->setSourceType(device::ImagePickerSourceType::Camera);
  cameraPicker_ = picker;
  if (!picker->present()) cameraPicker_.reset();
}

void KKChatController::imagePickerDidFinishPicking(device::ImagePicker& picker,
                                                   const base::Json& info) {
  ui::Application::shared().setStatusBarStyle(ui::StatusBarStyle::LightContent);
  if (!info.is_object()) return;
  const std::string original = GameCommon::fieldText(info, device::ImagePicker::kOriginalImage);
  auto picture = ui::Image::fromFile(original);
  if (picker.sourceType() != device::ImagePickerSourceType::Camera) return;
  device::ImagePicker::saveImageToPhotosAlbum(original, nullptr);
  std::shared_ptr<base::Queue> queue = base::Queue::createSerial("game.message.kkchat.chooseImage");
  std::weak_ptr<KKChatController> weak = weakChat();
  queue->async([weak, picture, queue]() mutable {
    if (auto self = weak.lock()) self->chooseImage(picture);
    // The queue is let go on the main queue, after its one task.
    base::Queue::main().async([queue = std::move(queue)] {});
  });
}

void KKChatController::imagePickerDidCancel(device::ImagePicker&) { cameraPicker_.reset(); }

// On the camera's own queue: the files, then the message on the main queue.
void KKChatController::chooseImage(const std::shared_ptr<ui::Image>& image) {
  const PictureFiles files = writePictureFiles(image);
  const std::string uuid = GameCommon::shareGameCommon().uuid();
  std::weak_ptr<KKChatController> weak = weakChat();
  base::Queue::main().async([weak, files, uuid] {
    auto self = weak.lock();
    if (!self) return;
    if (!files.thumb.empty()) {
      self->sendImageMsgD(files.thumb, files.upload, uuid, kPictureBody, files.width, files.height);
    }
    self->cameraPicker_.reset();
  });
}

std::optional<std::string> KKChatController::writeImageToFile(const std::string& data) {
  if (data.empty()) return std::nullopt;
  const auto folder = base::Folders::documents() / "tempImage";
  if (!base::Folders::ensure(folder)) return std::nullopt;
  const std::string path = folder.string() + "/" + GameCommon::shareGameCommon().uuid() + "_me.jpg";
  if (!base::writeFileAtomically(path, data)) return std::nullopt;
  return path;
}

// ---- Background ----

void KKChatController::selectBgImage(const std::shared_ptr<ui::Image>& image) {
  if (!image || image->isEmpty()) {
    // Nothing to show; the picker still goes.
    didCancelPhotoPickerController();
    return;
  }
  if (bgImageView) {
    // Fitted as setBgImage fits the stored file: twice the screen's view.
    const ui::Size size = view()->bounds().size;
    bgImageView->setImage(HandleImage::image(image, {size.width * 2, size.height * 2}));
  }
  writeImageToFile(image, kBackgroundName);
}

std::optional<std::string> KKChatController::writeImageToFile(const std::shared_ptr<ui::Image>& image,
                                                              const std::string& imageName) {
  const auto folder = backgroundFile().parent_path();
  base::Folders::ensure(folder);
  const std::string path = folder.string() + "/" + imageName;
  const std::string data = image ? image->jpegData(1.0) : std::string();
  // Written before the picker goes: the screen showing again reads the background file.
  const bool written = !data.empty() && base::writeFileAtomically(path, data);
  if (photoPicker_) {
    photoPicker_->dismissViewController(true);
    photoPicker_.reset();
  }
  PhotoLibraryHelper::sharedPhotoLibraryHelper().clearData();
  if (!written) return std::nullopt;
  return path;
}
