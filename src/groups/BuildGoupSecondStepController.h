/*
 * Declares a page that acts as its own delegate for the text view, the action sheets, both pickers
 * and the uploader, so their answers come back as calls on it. BuildGroupViewController creates
 * it, hands over the values gathered so far through the setters and pushes it. Photos are kept as
 * two lists matched by index, thumbnails and file names, with a map from file name to uploaded key
 * beside them. busy_ covers the time from a passed check to a failure, and params_ gathers the
 * request.
 */
#pragma once
// The last step of creating a group: the introduction (10 to 140 in the weighted length) and up
// to nine photos from the camera or the album. "完成创建" checks, uploads the photos one after
// another and sends the create request "342" with everything the wizard gathered; then the
// user's groups are fetched again and the wizard closes on the groups page.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/screen/BaseViewController.h"
#include "device/ImagePicker.h"
#include "media/PhotoPickerControllerDelegate.h"
#include "net/CloudUploadDelegate.h"
#include "ui/ActionSheet.h"
#include "ui/TextView.h"

class PhotoPickerController;
class UpLoadImageService;
namespace ui {
class Button;
class GestureRecognizer;
class Image;
class ImageView;
class Label;
class ScrollView;
}  // namespace ui

class BuildGoupSecondStepController : public BaseViewController,
                                      public ui::TextViewDelegate,
                                      public ui::ActionSheetDelegate,
                                      public device::ImagePickerDelegate,
                                      public PhotoPickerControllerDelegate,
                                      public CloudUploadDelegate {
 public:
  // The space between the screen's edges and the introduction, its hint and its counter.
  static constexpr double kTextInset = 10;
  // Both the upper limit and the start of the countdown in ziLabel_, measured with
  // unicodeLengthOfString.
  static constexpr int64_t m_maxZiShu = 140;
  static constexpr int64_t kMinLength = 10;
  // Fills two rows of four and one place of a third; PhotoB_ is hidden once it is reached.
  static constexpr size_t kMostPhotos = 9;
  // The two sheets share one handler, so their tags must differ.
  static constexpr int64_t kAddSheetTag = 1;
  static constexpr int64_t kDeleteSheetTag = 2;
  static constexpr int64_t kLeaveAlertTag = 1407;
  // Folder below the documents folder; photos are written there and uploaded from there.
  static constexpr const char* kPhotoFolder = "groupInfoImage";
  // Shown once the text has been emptied again; viewDidLoad starts with a different hint.
  static constexpr const char* kEmptyHint = "请填写群的介绍内容(10字以上)";

  BuildGoupSecondStepController() = default;
  ~BuildGoupSecondStepController() override;

  // Values from the earlier steps. They are read when the form is checked and sent, not while the
  // page is built, so they must be in place before 完成创建 is tapped.
  const std::string& groupImg() const { return groupImg_; }
  void setGroupImg(std::string value) { groupImg_ = std::move(value); }
  const std::string& groupName() const { return groupName_; }
  void setGroupName(std::string value) { groupName_ = std::move(value); }
  const std::string& gameId() const { return gameId_; }
  void setGameId(std::string value) { gameId_ = std::move(value); }
  const std::string& characterId() const { return characterId_; }
  void setCharacterId(std::string value) { characterId_ = std::move(value); }
  const std::string& groupType() const { return groupType_; }
  void setGroupType(std::string value) { groupType_ = std::move(value); }
  const std::string& numStr() const { return numStr_; }
  void setNumStr(std::string value) { numStr_ = std::move(value); }
  const std::string& tagIds() const { return tagIds_; }
  void setTagIds(std::string value) { tagIds_ = std::move(value); }
  double latitude() const { return latitude_; }
  void setLatitude(double value) { latitude_ = value; }
  double longtitude() const { return longtitude_; }
  void setLongtitude(double value) { longtitude_ = value; }

  void viewDidLoad() override;
  void viewDidDisappear(bool animated) override;

  void getAnActionSheet();
  void chooseImage(const std::shared_ptr<ui::Image>& image);
  void tapImage(ui::GestureRecognizer& tap);
  void saveMyNews(ui::Control* sender);
  void uploadPicture(const std::string& fileName);
  void uploadInfoWithNet();
  void getGroupListFromNet();
  // Returns the full path of the written file, or nothing on failure.
  std::optional<std::string> writeImageToFile(const std::shared_ptr<ui::Image>& image,
                                              const std::string& imageName);
  void refreshZiLabelText();
  void backButtonClick(ui::Control* sender) override;
  void tapt();

  bool shouldChangeTextInRange(ui::TextView& textView, ui::TextRange range, const std::string& replacement) override;
  void textViewDidChange(ui::TextView& textView) override;
  // Two overloads share this name: this one answers the photo sheets, the next one the question
  // about leaving.
  void clickedButtonAtIndex(ui::ActionSheet& sheet, int64_t buttonIndex) override;
  void clickedButtonAtIndex(ui::AlertView& alert, int64_t buttonIndex) override;
  void imagePickerDidFinishPicking(device::ImagePicker& picker, const base::Json& info) override;
  void imagePickerDidCancel(device::ImagePicker& picker) override;
  void didSelectPhotosFromPhotoPickerController(PhotoPickerController& picker,
                                                const std::vector<std::shared_ptr<ui::Image>>& result) override;
  void didCancelPhotoPickerController() override;
  void uploadSucceeded(const std::string& filePath, const base::Json& ret) override;
  void uploadFailed(const std::string& filePath, const base::Json& error) override;
  void uploadProgressUpdated(const std::string& filePath, float percent) override;

  const std::shared_ptr<ui::TextView>& textView() const { return textView_; }
  const std::shared_ptr<ui::Label>& placeholderL() const { return placeholderL_; }
  const std::shared_ptr<ui::Label>& ziLabel() const { return ziLabel_; }
  const std::shared_ptr<ui::Button>& PhotoB() const { return PhotoB_; }
  const std::shared_ptr<ui::Button>& finishButton() const { return finishButton_; }
  const std::vector<std::shared_ptr<ui::ImageView>>& pictureArray() const { return pictureArray_; }
  const std::vector<std::string>& uploadList() const { return uploadList_; }
  const std::string& imageId() const { return imageId_; }
  bool isBusy() const { return busy_; }
  const std::shared_ptr<PhotoPickerController>& photoPicker() const { return photoPicker_; }

 private:
  std::weak_ptr<BuildGoupSecondStepController> weakSelf();
  double pictureSide() const;
  // The grid place after the frame.
  ui::Rect nextPlace(const ui::Rect& frame) const;
  void placeFinishButton();
  void deletePicture(size_t index);
  void showCameraPicker();
  void showPhotoPicker();

  std::string groupImg_;
  std::string groupName_;
  std::string gameId_;
  std::string characterId_;
  // Decides what is sent: "0" adds the position, "4" sends tagIds_ in place of numStr_ and skips
  // the check for picture, amount and name.
  std::string groupType_;
  // Sent as "amount", as text.
  std::string numStr_;
  std::string tagIds_;
  // Sent for type "0", with six decimals.
  double latitude_ = 0;
  double longtitude_ = 0;

  // Thumbnails in grid order; an index here is also the index of the file in uploadList_.
  std::vector<std::shared_ptr<ui::ImageView>> pictureArray_;
  // Bare file names without the folder. A name is added slightly before its thumbnail, which waits
  // for the main queue.
  std::vector<std::string> uploadList_;
  // File name → uploaded key.
  std::map<std::string, std::string> keyStore_;
  // Uploads finished in the current run, used for the progress text; it does not choose the next
  // file.
  size_t uploadPosition_ = 0;
  // Set when saveMyNews has passed its checks, cleared when an upload, the create request or the
  // group fetch after it fails.
  bool busy_ = false;
  // Kept between attempts, so fields that no longer apply have to be erased before sending.
  base::Json params_ = base::Json::object();
  // The uploaded keys in grid order, each followed by a comma.
  std::string imageId_;
  // Index remembered from the tap until the delete sheet is answered; deletePicture checks it
  // against the list.
  size_t tappedPicture_ = 0;
  std::shared_ptr<UpLoadImageService> uploader_;
  std::shared_ptr<device::ImagePicker> cameraPicker_;
  // Set while the album is open and reset when it is answered or cancelled.
  std::shared_ptr<PhotoPickerController> photoPicker_;
  std::shared_ptr<ui::ScrollView> scroll_;
  std::shared_ptr<ui::TextView> textView_;
  std::shared_ptr<ui::Label> placeholderL_;
  std::shared_ptr<ui::Label> ziLabel_;
  std::shared_ptr<ui::Button> PhotoB_;
  std::shared_ptr<ui::Button> finishButton_;
};
