#pragma once
// The step of creating a channel that takes its name (15 UTF-16 units at most) and its icon
// (camera or album, kept as Documents/groupImage/channelIcon.jpg). "下一步" checks both, uploads
// the icon and goes on to the introduction. In its edit mode the screen only renames an
// existing channel: it shows no icon and "完成" hands the trimmed name back to its delegate.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/screen/BaseViewController.h"
#include "base/NotificationCenter.h"
#include "device/ImagePicker.h"
#include "ui/ActionSheet.h"
#include "ui/TextField.h"

namespace ui {
class Button;
class Image;
class Label;
class ScrollView;
}  // namespace ui

class ChannelCreateNameViewController;

class ChannelEditNameDelegate {
 public:
  virtual ~ChannelEditNameDelegate() = default;
  virtual void comeBackChannelNameWithController(ChannelCreateNameViewController& controller,
                                                 const std::string& channelName) {}
};

class ChannelCreateNameViewController : public BaseViewController,
                                        public ui::TextFieldDelegate,
                                        public ui::ActionSheetDelegate,
                                        public device::ImagePickerDelegate {
 public:
  static constexpr size_t kMaxNameUnits = 15;
  static constexpr int64_t kActionSheetTag = 230;
  static constexpr const char* kIconFolder = "groupImage";
  static constexpr const char* kIconName = "channelIcon.jpg";
  static constexpr const char* kUploadFailedText = "上传失败,请检查网络";
  // The blank before the name field's text.
  static constexpr double kTextInset = 10;

  ChannelCreateNameViewController() = default;
  ~ChannelCreateNameViewController() override;

  int64_t channelType() const { return channelType_; }
  void setChannelType(int64_t value) { channelType_ = value; }
  bool isEditChannelName() const { return isEditChannelName_; }
  void setIsEditChannelName(bool value) { isEditChannelName_ = value; }
  const std::string& editName() const { return editName_; }
  void setEditName(std::string value) { editName_ = std::move(value); }
  ChannelEditNameDelegate* delegate() const { return delegate_; }
  void setDelegate(ChannelEditNameDelegate* delegate) { delegate_ = delegate; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidDisappear(bool animated) override;
  void startUI();
  void keyBoardHiden();
  void keyboardWillShow(const base::Json& userInfo);
  void keyboardWillHide();
  void textFieldDidChange();
  void refreshZiLabelText();
  void didPhotoClick();
  void rightButtonAction();
  void uploadImage(const std::string& path);
  // The picture as JPEG in Documents/groupImage; the path, or nothing when it was not written.
  std::optional<std::string> writeImageToFile(const std::shared_ptr<ui::Image>& image, const std::string& imageName);

  bool textFieldShouldReturn(ui::TextField& textField) override;
  void clickedButtonAtIndex(ui::ActionSheet& sheet, int64_t buttonIndex) override;
  void clickedButtonAtIndex(ui::AlertView& alert, int64_t buttonIndex) override {
    BaseViewController::clickedButtonAtIndex(alert, buttonIndex);
  }
  void imagePickerDidFinishPicking(device::ImagePicker& picker, const base::Json& info) override;
  void imagePickerDidCancel(device::ImagePicker& picker) override;

  const std::shared_ptr<ui::TextField>& nameField() const { return nameField_; }
  const std::shared_ptr<ui::Label>& countLabel() const { return countLabel_; }
  const std::shared_ptr<ui::Button>& iconButton() const { return iconButton_; }
  const std::shared_ptr<ui::View>& nameRow() const { return nameRow_; }
  const std::shared_ptr<ui::Button>& nextButton() const { return nextButton_; }
  const std::string& iconPath() const { return iconPath_; }

 private:
  std::weak_ptr<ChannelCreateNameViewController> weakSelf();
  void openPicker(device::ImagePickerSourceType type);

  int64_t channelType_ = 0;
  bool isEditChannelName_ = false;
  std::string editName_;
  ChannelEditNameDelegate* delegate_ = nullptr;
  std::string iconPath_;
  std::shared_ptr<ui::ScrollView> scrollView_;
  std::shared_ptr<ui::View> nameRow_;
  std::shared_ptr<ui::TextField> nameField_;
  std::shared_ptr<ui::Label> countLabel_;
  std::shared_ptr<ui::Button> iconButton_;
  std::shared_ptr<ui::Button> nextButton_;
  std::shared_ptr<device::ImagePicker> picker_;
  std::vector<base::NotificationCenter::Token> keyboardObservers_;
};
