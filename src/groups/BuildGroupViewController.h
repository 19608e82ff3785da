/*
 * Gathers the callbacks of the text field, action sheet, image picker and cloud upload on one
 * screen object, so each stage resumes in a different method. The earlier wizard state comes in
 * through the setters. The picture travels from the picker callback through writeImageToFile,
 * which yields an optional path, to uploadImage, and the upload ends in uploadSucceeded or
 * uploadFailed. imgID_ and picturePath_ can be read from outside but are set only within the
 * class.
 */
#pragma once
// The step of creating a group that takes its name (10 UTF-16 units at most while typing) and
// its head picture (camera or album, kept as Documents/groupImage/NewGroup.jpg). "下一步" checks
// both, uploads the picture and goes on: interest groups to the tag step, the others to the
// introduction. Every step of the wizard leaves it whole, back to the screen under its start.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/screen/BaseViewController.h"
#include "device/ImagePicker.h"
#include "base/NotificationCenter.h"
#include "net/CloudUploadDelegate.h"
#include "ui/ActionSheet.h"
#include "ui/TextField.h"

class UpLoadImageService;
namespace ui {
class Button;
class Image;
class ScrollView;
}  // namespace ui

class BuildGroupViewController : public BaseViewController,
                                 public ui::TextFieldDelegate,
                                 public ui::ActionSheetDelegate,
                                 public device::ImagePickerDelegate,
                                 public CloudUploadDelegate {
 public:
  // UTF-16 units are not characters: ten Chinese characters fill the limit, but a character
  // outside the basic plane takes a surrogate pair, so five such emoji fill it too.
  static constexpr size_t kNameUnits = 10;
  static constexpr int64_t kNameLength = 10;
  static constexpr int64_t kLeaveAlertTag = 1405;
  static constexpr const char* kNoPictureText = "尚未设置群头像";
  static constexpr const char* kUploadFailedText = "上传失败,请检查网络";

  BuildGroupViewController() = default;
  ~BuildGroupViewController() override;

  // "0" to "4".
  const std::string& groupType() const { return groupType_; }
  void setGroupType(std::string value) { groupType_ = std::move(value); }
  const std::string& gameId() const { return gameId_; }
  void setGameId(std::string value) { gameId_ = std::move(value); }
  const std::string& characterId() const { return characterId_; }
  void setCharacterId(std::string value) { characterId_ = std::move(value); }
  const std::string& numStr() const { return numStr_; }
  void setNumStr(std::string value) { numStr_ = std::move(value); }
  double latitude() const { return latitude_; }
  void setLatitude(double value) { latitude_ = value; }
  double longtitude() const { return longtitude_; }
  void setLongtitude(double value) { longtitude_ = value; }

  void viewDidLoad() override;

  void didPhotoClick(ui::Control* sender);
  void ontextFeild(ui::Control* sender);
  void didFinishRegister(ui::Control* sender);
  // Takes the same optional that writeImageToFile returns, so a picture that could not be written
  // can arrive here as nothing instead of as an empty path.
  void uploadImage(const std::optional<std::string>& path);
  // The picture as JPEG in Documents/groupImage; the path, or nothing when it was not written.
  std::optional<std::string> writeImageToFile(const std::shared_ptr<ui::Image>& image,
                                              const std::string& imageName);
  void backButtonClick(ui::Control* sender) override;
  void tap();

  bool textFieldShouldReturn(ui::TextField& textField) override;
  void clickedButtonAtIndex(ui::ActionSheet& sheet, int64_t buttonIndex) override;
  // Differs from the overload above only in the type of its first argument. The button indexes of
  // a sheet and of an alert are separate numberings and must not be mixed.
  void clickedButtonAtIndex(ui::AlertView& alert, int64_t buttonIndex) override;
  void imagePickerDidFinishPicking(device::ImagePicker& picker, const base::Json& info) override;
  void imagePickerDidCancel(device::ImagePicker& picker) override;
  void uploadSucceeded(const std::string& filePath, const base::Json& ret) override;
  void uploadFailed(const std::string& filePath, const base::Json& error) override;
  // Deliberately empty: the upload's progress is not shown, only its end matters here.
  void uploadProgressUpdated(const std::string&, float) override {}

  const std::string& imgID() const { return imgID_; }
  const std::optional<std::string>& picturePath() const { return picturePath_; }
  const std::shared_ptr<ui::TextField>& groupNameTF() const { return groupNameTF_; }
  const std::shared_ptr<ui::Button>& m_photoButton() const { return m_photoButton_; }
  const std::shared_ptr<ui::Button>& nextButton() const { return nextButton_; }

 private:
  // For callbacks that may run after the screen is gone: holding the weak pointer does not keep
  // the screen alive, and locking it then gives null.
  std::weak_ptr<BuildGroupViewController> weakSelf();
  void openPicker(device::ImagePickerSourceType type);
  void keyboardMoved(bool shown);

  std::string groupType_;
  std::string gameId_;
  std::string characterId_;
  std::string numStr_;
  // Both stay 0 unless the setters are called, so 0 stands for a position that was never set as
  // well as for the coordinate itself.
  double latitude_ = 0;
  double longtitude_ = 0;
  std::string imgID_;
  std::optional<std::string> picturePath_;
  // The uploader and the picker are members because their results arrive later through the
  // delegate methods, after the call that started them has returned.
  std::shared_ptr<UpLoadImageService> uploader_;
  std::shared_ptr<device::ImagePicker> picker_;
  std::shared_ptr<ui::ScrollView> firstScroll_;
  std::shared_ptr<ui::Button> m_photoButton_;
  std::shared_ptr<ui::TextField> groupNameTF_;
  std::shared_ptr<ui::Button> nextButton_;
  std::vector<base::NotificationCenter::Token> observers_;
};
