#pragma once
// The post composer: a text of at most 225 units and up to nine pictures. Done uploads the
// pictures one after another, publishes the post with their keys ("184"), keeps it as the user's
// latest post and, half a second after the composer has left, tells the post lists
// ("newDynamicSend"). Openers may attach a picture (already written to the upload folder) and a
// starting text.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/screen/BaseViewController.h"
#include "base/Json.h"
#include "base/NotificationCenter.h"
#include "device/ImagePicker.h"
#include "media/PhotoPickerControllerDelegate.h"
#include "net/CloudUploadDelegate.h"
#include "ui/ActionSheet.h"
#include "ui/TextView.h"

namespace ui {
class Button;
class Image;
class ImageView;
class Label;
class TapGestureRecognizer;
}  // namespace ui

class PhotoPickerController;

class SendNewsViewController : public BaseViewController,
                               public ui::TextViewDelegate,
                               public ui::ActionSheetDelegate,
                               public CloudUploadDelegate,
                               public PhotoPickerControllerDelegate,
                               public device::ImagePickerDelegate {
 public:
  static constexpr const char* kTitle = "发表动态";
  static constexpr int64_t kMaxZiShu = 225;
  static constexpr int64_t kMaxPhotoCount = 9;
  static constexpr const char* kPlaceholder = "今天想跟别人说点什么……";
  static constexpr const char* kEmptyText = "你还没有想好说些什么!";
  static constexpr const char* kLeaveQuestion = "您是否放弃当前编辑？";
  static constexpr const char* kUploadFolder = "tempImage";
  static constexpr int64_t kLeaveAlertTag = 67;
  static constexpr int64_t kAddSheetTag = 1;
  static constexpr int64_t kDeleteSheetTag = 2;
  // How long after leaving the lists are told of the new post.
  static constexpr double kAnnounceDelay = 0.5;

  SendNewsViewController();
  ~SendNewsViewController() override;

  // ---- Set by the opener ----
  // The screen that opened the composer (not held); nothing is sent to it.
  void* delegate() const { return delegate_; }
  void setDelegate(void* delegate) { delegate_ = delegate; }
  // The attached picture and its file name in the upload folder, and the starting text.
  const std::shared_ptr<ui::Image>& titleImage() const { return titleImage_; }
  void setTitleImage(std::shared_ptr<ui::Image> image) { titleImage_ = std::move(image); }
  const std::string& titleImageName() const { return titleImageName_; }
  void setTitleImageName(std::string name) { titleImageName_ = std::move(name); }
  const std::string& defaultContent() const { return defaultContent_; }
  void setDefaultContent(std::string text) { defaultContent_ = std::move(text); }
  bool isComeFromMe() const { return isComeFromMe_; }
  void setIsComeFromMe(bool value) { isComeFromMe_ = value; }

  // ---- Life cycle ----
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void setMainView();

  // ---- Publishing ----
  virtual void saveMyNews();
  void uploadPicture(const std::string& fileName);
  void uploadSucceeded(const std::string& filePath, const base::Json& ret) override;
  void uploadFailed(const std::string& filePath, const base::Json& error) override;
  void uploadProgressUpdated(const std::string& filePath, float percent) override;
  // The request of the post; the topic composer adds its topic.
  virtual base::Json publishParams(const std::string& imageString) const;
  virtual void publishWithImageString(const std::string& imageString);
  virtual void delegateAction();

  // ---- Pictures ----
  void getAnActionSheet();
  void clickedButtonAtIndex(ui::ActionSheet& sheet, int64_t buttonIndex) override;
  void doActionToSelectPhoto();
  void imagePickerDidFinishPicking(device::ImagePicker& picker, const base::Json& info) override;
  void imagePickerDidCancel(device::ImagePicker& picker) override;
  void didSelectPhotosFromPhotoPickerController(PhotoPickerController& picker,
                                                const std::vector<std::shared_ptr<ui::Image>>& result) override;
  void didCancelPhotoPickerController() override;
  // Adds one picture: its file in the upload folder and its view in the strip. A picture whose
  // file could not be written is not added.
  virtual void chooseImage(const std::shared_ptr<ui::Image>& image);
  // The path of the written picture; "" when the write failed.
  static std::string writeImageToFile(const std::shared_ptr<ui::Image>& image, const std::string& imageName);
  void tapImage(const std::shared_ptr<ui::ImageView>& picture);
  virtual void deletePhoto();

  // ---- Text ----
  bool shouldChangeTextInRange(ui::TextView& textView, ui::TextRange range, const std::string& replacement) override;
  void textViewDidChange(ui::TextView& textView) override;
  void refreshZiLabelText();
  virtual void textViewStart();
  virtual std::string placeholderText() const { return kPlaceholder; }

  // ---- Leaving and help ----
  void backButtonClick(ui::Control* sender) override;
  void clickedButtonAtIndex(ui::AlertView& alert, int64_t buttonIndex) override;
  virtual void HelpAction();
  void touchesBegan(const ui::Point& location);

  // ---- State read by tests ----
  const std::shared_ptr<ui::TextView>& dynamicTV() const { return dynamicTV_; }
  const std::shared_ptr<ui::Label>& placeholderL() const { return placeholderL_; }
  const std::shared_ptr<ui::Label>& m_ziNumLabel() const { return m_ziNumLabel_; }
  const std::shared_ptr<ui::Button>& PhotoB() const { return PhotoB_; }
  const std::shared_ptr<ui::Button>& addButton() const { return addButton_; }
  const std::shared_ptr<ui::Button>& topBtn() const { return topBtn_; }
  const std::shared_ptr<ui::View>& bgView() const { return bgView_; }
  const std::shared_ptr<ui::View>& editIV() const { return editIV_; }
  const std::shared_ptr<ui::ImageView>& topimageView() const { return topimageView_; }
  const std::vector<std::shared_ptr<ui::ImageView>>& pictureArray() const { return pictureArray_; }
  const std::vector<std::string>& uploadImagePathArray() const { return uploadImagePathArray_; }
  bool isOnClick() const { return isOnClick_; }
  int64_t imageWidth() const { return imageWidth_; }

 protected:
  std::weak_ptr<SendNewsViewController> weakComposer();
  std::string trimmedText() const;
  // A composer that publishes through a request of its own ends the send with it.
  void setIsOnClick(bool value) { isOnClick_ = value; }

 private:
  ui::Rect nextSlot(const ui::Rect& frame) const;
  void publishFailed();

  void* delegate_ = nullptr;
  bool isComeFromMe_ = false;
  std::shared_ptr<ui::Image> titleImage_;
  std::string titleImageName_;
  std::string defaultContent_;

  int64_t m_maxZiShu_ = kMaxZiShu;
  int64_t m_maxPhotoCounr_ = kMaxPhotoCount;
  int64_t imageWidth_ = 0;
  std::vector<std::shared_ptr<ui::ImageView>> pictureArray_;
  std::vector<std::string> uploadImagePathArray_;
  std::map<std::string, std::string> reponseStrArray_;
  size_t imageImdex_ = 0;
  std::string imageId_;
  bool isOnClick_ = false;
  std::shared_ptr<ui::ImageView> deleteIV_;

  std::shared_ptr<ui::View> bgView_;
  std::shared_ptr<ui::Button> topBtn_;
  std::shared_ptr<ui::ImageView> topimageView_;
  std::shared_ptr<ui::View> editIV_;
  std::shared_ptr<ui::TextView> dynamicTV_;
  std::shared_ptr<ui::Label> placeholderL_;
  std::shared_ptr<ui::Label> m_ziNumLabel_;
  std::shared_ptr<ui::Button> PhotoB_;
  std::shared_ptr<ui::Button> addButton_;
  std::shared_ptr<ui::TapGestureRecognizer> outsideTap_;
  std::shared_ptr<device::ImagePicker> m_imagePickerController_;
  std::shared_ptr<PhotoPickerController> photoPicker_;
  base::NotificationCenter::Token textToken_ = 0;
};
