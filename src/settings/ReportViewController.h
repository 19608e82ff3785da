#pragma once
// The report form: a reason of 10 to 120 counted characters and one screenshot as evidence. The
// screenshot is uploaded to cloud storage first, then the report goes to the server ("313") with
// the kind and the id of what is reported, as the opening screen set them.

#include <cstdint>
#include <memory>
#include <string>

#include "app/screen/BaseViewController.h"
#include "device/ImagePicker.h"
#include "net/CloudUploadDelegate.h"
#include "ui/ActionSheet.h"

namespace ui {
class Button;
class Image;
class Label;
class TapGestureRecognizer;
}  // namespace ui
class MTextView;
class UpLoadImageService;

class ReportViewController : public BaseViewController,
                             public ui::ActionSheetDelegate,
                             public device::ImagePickerDelegate,
                             public CloudUploadDelegate {
 public:
  static constexpr const char* kTitle = "举报";
  // The evidence file in the documents' "tempImage" folder, the same for every report.
  static constexpr const char* kPictureName = "aaaaaa.jpg";
  static constexpr int64_t kMinimumLength = 10;
  static constexpr int64_t kMaximumLength = 120;

  ReportViewController() = default;
  ~ReportViewController() override;

  // The kind: "1" user, "2" group, "3" post, "4" public account, "5" channel content.
  const std::string& repoType() const { return repoType_; }
  void setRepoType(std::string value) { repoType_ = std::move(value); }
  const std::string& userId() const { return userID_; }
  void setUserId(std::string value) { userID_ = std::move(value); }
  const std::string& groupId() const { return groupId_; }
  void setGroupId(std::string value) { groupId_ = std::move(value); }
  const std::string& dynamiId() const { return dynamiId_; }
  void setDynamiId(std::string value) { dynamiId_ = std::move(value); }
  const std::string& chilId() const { return chilId_; }
  void setChilId(std::string value) { chilId_ = std::move(value); }
  const std::string& channelContentId() const { return channelContentId_; }
  void setChannelContentId(std::string value) { channelContentId_ = std::move(value); }

  void viewDidLoad() override;

  // The camera button: asks for the picture's source.
  void pickImageFromAlbum();
  // The top bar's button: checks the reason and the picture, then uploads.
  void submit();
  // A Chinese character counts 1, two Latin letters count 1 (an odd one rounds up).
  static int64_t unicodeLengthOfString(const std::string& text);
  void uploadPicture(const std::string& imageName);
  // The picture prepared for upload and written as the evidence file.
  void chooseImage(const std::shared_ptr<ui::Image>& image);
  static std::string pictureFilePath();

  void clickedButtonAtIndex(ui::ActionSheet& sheet, int64_t buttonIndex) override;
  using BaseViewController::clickedButtonAtIndex;
  void imagePickerDidFinishPicking(device::ImagePicker& picker, const base::Json& info) override;
  void imagePickerDidCancel(device::ImagePicker& picker) override;
  void uploadSucceeded(const std::string& filePath, const base::Json& ret) override;
  void uploadFailed(const std::string& filePath, const base::Json& error) override;

  const std::shared_ptr<MTextView>& textView() const { return mTextView_; }
  const std::shared_ptr<ui::Button>& cameraButton() const { return button_; }
  const std::shared_ptr<ui::Button>& submitButton() const { return button1_; }
  const std::shared_ptr<ui::Image>& chosenImage() const { return Aimage_; }
  bool isOnClick() const { return isOnClick_; }

 private:
  // "313" with the id, the picture's key, the text and the kind's type text.
  void repo(const std::string& reportedId, const std::string& imageId, const std::string& content,
            const std::string& type);
  std::weak_ptr<ReportViewController> weakReport();

  std::string repoType_;
  std::string userID_;
  std::string groupId_;
  std::string dynamiId_;
  std::string chilId_;
  std::string channelContentId_;
  std::shared_ptr<MTextView> mTextView_;
  std::shared_ptr<ui::Button> button_;
  std::shared_ptr<ui::Image> Aimage_;
  std::shared_ptr<ui::Label> m_titleLabel_;
  std::shared_ptr<ui::Button> button1_;
  std::shared_ptr<device::ImagePicker> picker_;
  std::shared_ptr<UpLoadImageService> up_;
  // A touch outside the controls closes the keyboard; the touch still reaches what it landed on.
  std::shared_ptr<ui::TapGestureRecognizer> outsideTap_;
  bool isOnClick_ = false;
};
