/*
 * Builds the publish panel and turns a camera shot or an album pick into a file on disk plus a
 * thumbnail. The picture button opens an action sheet, whose choice starts one of the two pickers,
 * and both results end in chooseImage, which writes the file, sets the thumbnail and reports the
 * path to the delegate. The camera picker presents itself, while the album picker is handed to the
 * delegate to present. Each picker is held in a member while it is in use and dropped in its
 * result or cancel callback.
 */
#include "channels/PublishView.h"

#include <fmt/format.h>

#include "app/GameCommon.h"
#include "base/Folders.h"
#include "media/HandleImage.h"
#include "app/MImageCache.h"
#include "media/PhotoLibraryHelper.h"
#include "media/PhotoPickerController.h"
#include "ui/AlertView.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Image.h"
#include "ui/Label.h"
#include "ui/TextView.h"
#include "ui/Window.h"

PublishView::PublishView(const ui::Rect& frame) : ui::View(frame) {
  const double w = frame.size.width;
  const double h = frame.size.height;
  const ui::Color line = ui::Color::rgb255(232, 232, 232);
  auto top = std::make_shared<ui::View>(ui::Rect::make(0, 0, w, 0.5));
  top->setBackgroundColor(line);
  addSubview(top);
  auto bottom = std::make_shared<ui::View>(ui::Rect::make(0, h - 0.5, w, 0.5));
  bottom->setBackgroundColor(line);
  addSubview(bottom);

  // The text ends 3 points above the picture bar: with h = 200 it reaches down to 151, and the
  // bar, kImageBarHeight = 46 high, starts at 154.
  contentTextView_ = std::make_shared<MTextView>(ui::Rect::make(5, 0, w - 8, h - 49));
  contentTextView_->setBackgroundColor(ui::Color::clear());
  contentTextView_->textView()->setBackgroundColor(ui::Color::clear());
  contentTextView_->textView()->layer()->setBorderWidth(0);
  contentTextView_->cLabel()->setHidden(true);
  contentTextView_->setMaxTextSize(2000);
  contentTextView_->setPText("请输入内容");
  contentTextView_->setDelegate(this);
  addSubview(contentTextView_);

  imageBgView_ = std::make_shared<ui::View>(ui::Rect::make(0, h - kImageBarHeight, w, kImageBarHeight));
  imageBgView_->setBackgroundColor(ui::Color::whiteColor());
  addSubview(imageBgView_);
  contentImageView_ = std::make_shared<ui::Button>(ui::Rect::make(10, 0, 36, 36));
  contentImageView_->setImage(MImageCache::sharedImageCache().imageFromKey("publish-image.png"), ui::ControlState::Normal);
  contentImageView_->addTarget(
      [this](ui::Control&) { addImageAction(); }, ui::ControlEvents::TouchUpInside);
  imageBgView_->addSubview(contentImageView_);
}

// The text view keeps a plain pointer to this panel and is itself shared through
// contentTextView(), so it can outlive the panel. Clearing the pointer keeps it from calling a
// destroyed object.
PublishView::~PublishView() {
  if (contentTextView_) contentTextView_->setDelegate(nullptr);
}

// Works only once a shared_ptr owns the panel, so the constructor must not call it:
// shared_from_this would throw there.
std::weak_ptr<PublishView> PublishView::weakSelf() {
  return std::static_pointer_cast<PublishView>(shared_from_this());
}

void PublishView::setThumbImage(std::shared_ptr<ui::Image> image) {
  thumbImage_ = std::move(image);
  contentImageView_->setImage(thumbImage_, ui::ControlState::Normal);
}

// The keyboard is dismissed before the sheet opens. The sheet goes over the key window rather than
// the small panel, which is used only when there is no key window.
void PublishView::addImageAction() {
  contentTextView_->textView()->resignFirstResponder();
  auto sheet = std::make_shared<ui::ActionSheet>("", std::weak_ptr<ui::ActionSheetDelegate>(weakSelf().lock()), "取消",
                                                 std::nullopt, std::vector<std::string>{"拍照", "相册"});
  ui::View* window = ui::Window::keyWindow();
  sheet->showInView(window ? window : this);
}

// Choices are matched by their title, not by index, so the two texts must stay identical to those
// given to the sheet in addImageAction. A title changed in one place only would make its button do
// nothing.
void PublishView::clickedButtonAtIndex(ui::ActionSheet& sheet, int64_t buttonIndex) {
  if (buttonIndex == sheet.cancelButtonIndex()) return;
  const std::string title = sheet.buttonTitleAtIndex(buttonIndex);
  if (title == "拍照") doActionToCameraPhoto();
  if (title == "相册") doActionToSelectPhoto();
}

void PublishView::doActionToCameraPhoto() {
  if (!device::ImagePicker::isSourceTypeAvailable(device::ImagePickerSourceType::Camera)) {
    auto alert = std::make_shared<ui::AlertView>("温馨提示", "您的设备不支持相机", std::weak_ptr<ui::AlertViewDelegate>(),
                                                 "好的", std::vector<std::string>{});
    alert->show();
    return;
  }
  // The device's camera screen presents itself.
  cameraPicker_ = std::make_shared<device::ImagePicker>();
  cameraPicker_->setSourceType(device::ImagePickerSourceType::Camera);
  cameraPicker_->setDelegate(std::shared_ptr<device::ImagePickerDelegate>(weakSelf().lock()));
  cameraPicker_->present();
}

void PublishView::doActionToSelectPhoto() {
  if (!device::ImagePicker::isSourceTypeAvailable(device::ImagePickerSourceType::PhotoLibrary)) {
    auto alert = std::make_shared<ui::AlertView>("温馨提示", "您的设备不支持相册", std::weak_ptr<ui::AlertViewDelegate>(),
                                                 "好的", std::vector<std::string>{});
    alert->show();
    return;
  }
  photoPicker_ = std::make_shared<PhotoPickerController>();
  photoPicker_->setDelegate(std::weak_ptr<PhotoPickerControllerDelegate>(weakSelf().lock()));
  // Type 0 is the one the result callback accepts; with another value it would close the picker
  // and ignore the pictures.
  photoPicker_->setNResultType(0);
  photoPicker_->setNMaxCount(1);
  photoPicker_->setNColumnCount(3);
  if (delegate_) delegate_->pViewController(*this, photoPicker_);
}

void PublishView::imagePickerDidFinishPicking(device::ImagePicker&, const base::Json& info) {
  cameraPicker_.reset();
  if (delegate_) delegate_->dViewControllerAnimated(*this);
  // The camera's answer names a file rather than carrying the picture, so it is loaded here. If
  // that yields null, chooseImage returns without telling the delegate.
  chooseImage(ui::Image::fromFile(GameCommon::fieldText(info, device::ImagePicker::kOriginalImage)));
}

void PublishView::imagePickerDidCancel(device::ImagePicker&) { cameraPicker_.reset(); }

void PublishView::didSelectPhotosFromPhotoPickerController(PhotoPickerController& picker,
                                                           const std::vector<std::shared_ptr<ui::Image>>& result) {
  if (delegate_) delegate_->dViewControllerAnimated(*this);
  if (picker.nResultType() == 0)
    for (const auto& image : result) chooseImage(image);
  PhotoLibraryHelper::sharedPhotoLibraryHelper().clearData();
  // Released last, because picker may refer to the very object this member owns and its result
  // type is read above.
  photoPicker_.reset();
}

void PublishView::didCancelPhotoPickerController() {
  if (delegate_) delegate_->dViewControllerAnimated(*this);
  photoPicker_.reset();
}

void PublishView::chooseImage(const std::shared_ptr<ui::Image>& image) {
  if (!image) return;
  // A fresh uuid names each picture, so a second choice does not overwrite the file of the first.
  const std::string name = fmt::format("{}.jpg", GameCommon::shareGameCommon().uuid());
  const std::optional<std::string> path = writeImageToFile(image, name);
  // The 72 by 72 thumbnail is twice the button's 36 point edge. It is set before the delegate is
  // called, so the owner already finds the new thumbImage() there.
  setThumbImage(HandleImage::image(image, {72, 72}));
  if (delegate_) delegate_->selectImageWithPath(*this, path);
}

// Returns a path only after the whole file is in place. Empty image data, a folder that cannot be
// made and a failed write each give nullopt, which chooseImage passes on.
std::optional<std::string> PublishView::writeImageToFile(const std::shared_ptr<ui::Image>& image,
                                                         const std::string& imageName) {
  const std::string data = HandleImage::handleImage(image);
  if (data.empty()) return std::nullopt;
  const std::string folder = (base::Folders::documents() / kImageFolder).string();
  if (!base::Folders::ensure(folder)) return std::nullopt;
  const std::string path = fmt::format("{}/{}", folder, imageName);
  if (!base::writeFileAtomically(path, data)) return std::nullopt;
  return path;
}
