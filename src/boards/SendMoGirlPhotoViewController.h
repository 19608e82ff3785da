#pragma once
// The screen on which a female player posts one photo with a short text (at most 30 units) to a
// game's board: the photo from the camera or the album is prepared and kept in "moGirlImage",
// uploaded to cloud storage, then published ("382"); the walls hear of it ("sendNewMGirlPhoto").

#include <memory>
#include <string>
#include <vector>

#include "app/screen/BaseViewController.h"
#include "device/ImagePicker.h"
#include "net/CloudUploadDelegate.h"
#include "ui/ActionSheet.h"
#include "ui/TextView.h"

namespace base {
struct Notification;
}
namespace ui {
class Button;
class Image;
class Label;
class ScrollView;
}  // namespace ui

class UpLoadImageService;

class SendMoGirlPhotoViewController : public BaseViewController,
                                      public ui::ActionSheetDelegate,
                                      public ui::TextViewDelegate,
                                      public device::ImagePickerDelegate,
                                      public CloudUploadDelegate {
 public:
  static constexpr const char* kTitle = "发布照片";
  static constexpr const char* kFolder = "moGirlImage";
  static constexpr const char* kPlaceholder = "作为美女你总该说点什么~";
  static constexpr size_t kLongestText = 30;
  static constexpr int64_t kLeaveAlertTag = 3001;

  SendMoGirlPhotoViewController() = default;
  ~SendMoGirlPhotoViewController() override;

  const std::string& gameid() const { return gameid_; }
  void setGameid(std::string gameid) { gameid_ = std::move(gameid); }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void buildView();
  void ttvHide();

  // ---- The photo ----
  void getAnActionSheet();
  void clickedButtonAtIndex(ui::ActionSheet& sheet, int64_t buttonIndex) override;
  void imagePickerDidFinishPicking(device::ImagePicker& picker, const base::Json& info) override;
  void imagePickerDidCancel(device::ImagePicker& picker) override;
  // The picture drawn to fill the size, centred along the axis on which it overflows.
  static std::shared_ptr<ui::Image> imageCompressForSize(const std::shared_ptr<ui::Image>& image, ui::Size targetSize);
  // Prepares the picture for upload and keeps it as the photo to publish.
  void chooseImage(const std::shared_ptr<ui::Image>& image);
  // The file's path, or "" when it could not be written.
  static std::string writeImageToFile(const std::string& data, const std::string& imageName);

  // ---- The text ----
  bool shouldChangeTextInRange(ui::TextView& textView, ui::TextRange range, const std::string& replacement) override;
  void textDidChange(const base::Notification& notification);

  // ---- Publishing ----
  void finishBtnAction();
  void uploadPicture(const std::string& path);
  void uploadProgressUpdated(const std::string& filePath, float percent) override;
  void uploadSucceeded(const std::string& filePath, const base::Json& ret) override;
  void uploadFailed(const std::string& filePath, const base::Json& error) override;
  void sendNewPhoto(const std::string& imageKey);
  void backButtonClick(ui::Control* sender) override;
  void clickedButtonAtIndex(ui::AlertView& alert, int64_t buttonIndex) override;
  void rightButtonAction();

  const std::shared_ptr<ui::Button>& PhotoB() const { return PhotoB_; }
  const std::shared_ptr<ui::TextView>& mainTV() const { return mainTV_; }
  const std::shared_ptr<ui::Label>& tipLB() const { return tipLB_; }
  const std::shared_ptr<ui::Button>& finishBtn() const { return finishBtn_; }
  const std::vector<std::string>& uploadImagePathArray() const { return uploadImagePathArray_; }
  const base::Json& paramDict() const { return paramDict_; }
  bool isOnClick() const { return isOnClick_; }

 private:
  std::shared_ptr<SendMoGirlPhotoViewController> self();

  std::string gameid_;
  std::shared_ptr<ui::Button> PhotoB_;
  std::shared_ptr<ui::TextView> mainTV_;
  std::shared_ptr<ui::Label> tipLB_;
  std::shared_ptr<ui::Button> finishBtn_;
  std::shared_ptr<ui::ScrollView> mainScroll_;
  std::vector<std::string> uploadImagePathArray_;
  base::Json paramDict_ = base::Json::object();
  std::shared_ptr<device::ImagePicker> m_imagePickerController_;
  std::shared_ptr<device::ImagePicker> albumPicker_;
  std::shared_ptr<UpLoadImageService> uploader_;
  bool isOnClick_ = false;
};
