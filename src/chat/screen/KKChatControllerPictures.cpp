// Pictures sent from the album and the camera, and the chat background chosen from the album.
// Each picture message has two JPEG files of its own in Documents/tempImage: a 200-point square
// thumbnail and the picture prepared for upload. Message files are written off the main thread.
// Pictures picked from the album come as the library's photos: their rows are stored at once, in
// the order picked, naming each photo, before their files are written (PickedPictures).

#include <filesystem>
#include <system_error>
#include <vector>

#include "app/GameCommon.h"
#include "base/Folders.h"
#include "base/Json.h"
#include "base/Queue.h"
#include "chat/screen/KKChatController.h"
#include "chat/screen/PickedPictures.h"
#include "chat/transport/MessageService.h"
#include "device/PhotoLibrary.h"
#include "media/HandleImage.h"
#include "media/PhotoLibraryHelper.h"
#include "media/PhotoPickerController.h"
#include "net/SendFileManager.h"
#include "ui/AlertView.h"
#include "ui/Application.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/TableView.h"

namespace {

constexpr int64_t kAlbumMost = 9;
constexpr int64_t kColumns = 3;
// The picker's result type for the library's photos rather than decoded pictures.
constexpr int64_t kPhotosResult = 1;
constexpr const char* kPictureBody = "[图片]";
constexpr const char* kBackgroundName = "chatBgImage.jpg";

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
  // Several pictures come as the library's photos, so that each one's row can name its photo
  // before anything is decoded; the background takes one decoded picture.
  photoPicker_->setNResultType(most > 1 ? kPhotosResult : 0);
  photoPicker_->setNMaxCount(most);
  photoPicker_->setNColumnCount(kColumns);
  presentViewController(photoPicker_, true);
}

void KKChatController::didSelectPhotosFromPhotoPickerController(
    PhotoPickerController& picker, const std::vector<std::shared_ptr<ui::Image>>& result) {
  if (picker.nMaxCount() == 1) selectBgImage(result.empty() ? nullptr : result.front());
}

void KKChatController::didSelectAssetsFromPhotoPickerController(
    PhotoPickerController& picker, const std::vector<std::shared_ptr<device::PhotoAsset>>& result) {
  if (picker.nResultType() != kPhotosResult) return;
  std::vector<PickedPictures::Picture> picked;
  for (const auto& photo : result) {
    if (photo) picked.push_back(addPickedPicture(photo));
  }
  // The picker, with its overlay, stays until the files are written.
  std::weak_ptr<KKChatController> weak = weakChat();
  PickedPictures::prepare(std::move(picked), [weak] {
    auto self = weak.lock();
    if (!self) return;
    if (self->photoPicker_) {
      self->photoPicker_->dismissViewController(true);
      self->photoPicker_.reset();
    }
    PhotoLibraryHelper::sharedPhotoLibraryHelper().clearData();
  });
}

PickedPictures::Picture KKChatController::addPickedPicture(const std::shared_ptr<device::PhotoAsset>& photo) {
  const std::string id = GameCommon::shareGameCommon().uuid();
  base::JsonRef message = base::makeJsonRef(MessageService::createMsgDictionarys(
      kPictureBody, GameCommon::getCurrentTime(), id, "10", "you", chatWithUser, getMsgType()));
  (*message)["payload"] = PickedPictures::pendingPayload(imagePayload("", "", 0, 0), *photo);
  if (type == "group" && isTeam) (*message)["teamPosition"] = "";
  // Stored before it returns: from here on the picture is the row's.
  addNewMessageToTable(message, "image");
  return {id, type == "group", GameCommon::fieldText(*message, "payload"), photo};
}

void KKChatController::preparePendingPictures() {
  std::vector<PickedPictures::Picture> pending;
  for (const auto& row : messages) {
    if (!row || GameCommon::fieldText(*row, "status") != "10" || !PickedPictures::isPending(*row)) continue;
    pending.push_back({GameCommon::fieldText(*row, "messageuuid"), type == "group",
                       GameCommon::fieldText(*row, "payload"), nullptr});
  }
  if (!pending.empty()) PickedPictures::prepare(std::move(pending));
}

void KKChatController::pickedPictureReady(const base::Notification& note) {
  const std::string id = GameCommon::fieldText(note.userInfo, "messageuuid");
  if (id.empty()) return;
  base::JsonRef message = getMsgWithId(id);
  if (!message || message->empty()) return;
  if (GameCommon::fieldText(note.userInfo, "failed") == "1") {
    // Stored failed already; the row shows it.
    changMsgStatus(getMsgRowWithId(id), "8");
    return;
  }
  (*message)["payload"] = GameCommon::fieldText(note.userInfo, "payload");
  keepImage(*message, getImage(*message));
  // The picture now has its file: the browser's list names it in place of the empty address
  // the row had while its file was written.
  initShowBigImageArray();
  if (isGroupAvaitable() && GameCommon::fieldText(*message, "status") == "10") {
    const auto payload = base::parseJson(GameCommon::fieldText(*message, "payload"));
    SendFileManager::singleton().addUploadImage(
        id, payload ? GameCommon::fieldText(*payload, "title") : std::string(),
        std::dynamic_pointer_cast<ChatUploadFileDelegate>(shared_from_this()));
  }
  if (tView) tView->reloadData();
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
  const PickedPictures::Files files = PickedPictures::writeFiles(image);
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
