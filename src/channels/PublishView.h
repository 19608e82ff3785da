#pragma once
// The white input panel of the publish screen: a multi-line text input with a placeholder and,
// in a bar along its bottom, one picture button. A picture taken or picked from the album is
// written, reduced for upload, to Documents/publishTempImageCache; the panel shows its thumbnail
// on the button and hands the file's path to its owner, who also presents the picker screens.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "device/ImagePicker.h"
#include "media/PhotoPickerControllerDelegate.h"
#include "ui/ActionSheet.h"
#include "ui/View.h"
#include "widgets/MTextView.h"

class PublishView;
class PhotoPickerController;
namespace ui {
class Button;
class Image;
class ViewController;
}  // namespace ui

class PublishViewDelegate {
 public:
  virtual ~PublishViewDelegate() = default;
  // A picture was chosen; nullopt when its file could not be written.
  virtual void selectImageWithPath(PublishView& view, const std::optional<std::string>& imagePath) {}
  virtual void pViewController(PublishView& view, const std::shared_ptr<ui::ViewController>& viewController) {}
  virtual void dViewControllerAnimated(PublishView& view) {}
};

class PublishView : public ui::View,
                    public MTextViewDelegate,
                    public ui::ActionSheetDelegate,
                    public device::ImagePickerDelegate,
                    public PhotoPickerControllerDelegate {
 public:
  static constexpr const char* kImageFolder = "publishTempImageCache";
  static constexpr double kImageBarHeight = 46;

  explicit PublishView(const ui::Rect& frame);
  ~PublishView() override;

  PublishViewDelegate* delegate() const { return delegate_; }
  void setDelegate(PublishViewDelegate* delegate) { delegate_ = delegate; }
  const std::shared_ptr<MTextView>& contentTextView() const { return contentTextView_; }
  const std::shared_ptr<ui::View>& imageBgView() const { return imageBgView_; }
  const std::shared_ptr<ui::Button>& contentImageView() const { return contentImageView_; }
  const std::shared_ptr<ui::Image>& thumbImage() const { return thumbImage_; }
  // Also the picture button's image.
  void setThumbImage(std::shared_ptr<ui::Image> image);

  void addImageAction();
  void doActionToCameraPhoto();
  void doActionToSelectPhoto();
  void chooseImage(const std::shared_ptr<ui::Image>& image);
  // The picture as JPEG reduced for upload in Documents/publishTempImageCache; the path, or
  // nothing when it was not written.
  std::optional<std::string> writeImageToFile(const std::shared_ptr<ui::Image>& image, const std::string& imageName);

  void textChange(MTextView& view, int64_t maxTextSize, int64_t currentTextSize) override {}
  void clickedButtonAtIndex(ui::ActionSheet& sheet, int64_t buttonIndex) override;
  void imagePickerDidFinishPicking(device::ImagePicker& picker, const base::Json& info) override;
  void imagePickerDidCancel(device::ImagePicker& picker) override;
  void didSelectPhotosFromPhotoPickerController(PhotoPickerController& picker,
                                                const std::vector<std::shared_ptr<ui::Image>>& result) override;
  void didCancelPhotoPickerController() override;

 private:
  std::weak_ptr<PublishView> weakSelf();

  PublishViewDelegate* delegate_ = nullptr;
  std::shared_ptr<MTextView> contentTextView_;
  std::shared_ptr<ui::View> imageBgView_;
  std::shared_ptr<ui::Button> contentImageView_;
  std::shared_ptr<ui::Image> thumbImage_;
  std::shared_ptr<device::ImagePicker> cameraPicker_;
  std::shared_ptr<PhotoPickerController> photoPicker_;
};
