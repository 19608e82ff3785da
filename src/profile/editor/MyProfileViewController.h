#pragma once
// The own profile editor's state and work: the record it shows, the head pictures of the photo
// wall (picked, replaced, deleted and moved here, uploaded and saved by the save button), the
// answers of the field editors and the question before leaving with unsaved pictures. Its table
// is laid out by SimpleMyProfileController.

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
#include "net/HostInfo.h"
#include "profile/editor/BirthdayViewController.h"
#include "profile/editor/EditMessageViewController.h"
#include "profile/editor/PhotoWallView.h"
#include "ui/ActionSheet.h"
#include "ui/TableView.h"

class UpLoadFileService;

class MyProfileViewController : public BaseViewController,
                                public ui::TableViewDataSource,
                                public ui::TableViewDelegate,
                                public ui::ActionSheetDelegate,
                                public PhotoWallViewDelegate,
                                public PhotoPickerControllerDelegate,
                                public device::ImagePickerDelegate,
                                public CloudUploadDelegate,
                                public editMessageDelegate,
                                public BirthdayVCDelegate {
 public:
  static constexpr const char* kLocalPrefix = "<local>";
  static constexpr const char* kTempFolder = "tempImage";
  // Shown while the own record has no birth date.
  static constexpr const char* kDefaultBirthday = "19900101";
  static constexpr int64_t kLeaveAlertTag = 75;
  static constexpr int64_t kPictureSheetTag = 1000;
  static constexpr int64_t kAddSheetTag = 1;

  ~MyProfileViewController() override;

  void viewDidLoad() override;

  // The own record from the local store.
  base::Json getLocalInfo() const;
  void iniUserInfo();
  // yyyyMMdd as yyyy-MM-dd; other texts as they are.
  static std::string changeTimeType(const std::string& date);

  // ---- Field editors' answers ----
  void changeMessageWithType(int64_t type, const std::string& text) override;
  void saveBirthDay(const std::string& birthDay) override;

  // ---- Leaving ----
  void backButtonClick(ui::Control* sender) override;
  void clickedButtonAtIndex(ui::AlertView& alert, int64_t buttonIndex) override;

  // ---- Photo wall ----
  void photoWallPhotoTaped(uint64_t index, PhotoWallView& photoWall) override;
  void photoWallAddAction() override;
  void photoWallMovePhotoFromIndex(int64_t index, int64_t newIndex) override;
  void photoWallDelPhotoAtIndex(int64_t index) override;
  void photoReplacePhotoAtIndex(uint64_t index, const std::string& image, const std::string& imageName) override;
  void photoAddPhotoAtIndex(const std::string& image, const std::string& imageName) override;
  void clickedButtonAtIndex(ui::ActionSheet& sheet, int64_t buttonIndex) override;
  void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;

  // ---- Pickers ----
  void didSelectPhotosFromPhotoPickerController(PhotoPickerController& picker,
                                                const std::vector<std::shared_ptr<ui::Image>>& result) override;
  void didCancelPhotoPickerController() override;
  void imagePickerDidFinishPicking(device::ImagePicker& picker, const base::Json& info) override;
  void imagePickerDidCancel(device::ImagePicker& picker) override;
  void addNewImage(const std::shared_ptr<ui::Image>& image);
  void replyImage(const std::shared_ptr<ui::Image>& image);
  // The picture's upload JPEG in the documents' "tempImage" folder; nothing when it could not be
  // written.
  static std::optional<std::string> writeImageToFile(const std::shared_ptr<ui::Image>& image, const std::string& name);

  // ---- Saving ----
  void saveMyPicter();
  void uploadPicture(const std::string& name);
  void uploadSucceeded(const std::string& filePath, const base::Json& ret) override;
  void uploadFailed(const std::string& filePath, const base::Json& error) override;
  void uploadProgressUpdated(const std::string& filePath, float percent) override;
  // Swaps the uploaded pictures' entries for their keys.
  void replyImage();
  // Every entry followed by a comma.
  static std::string getImageIdsStr(const std::vector<std::string>& entries);
  void refreshMyInfo(const std::string& images);

  const HostInfo& m_hostInfo() const { return m_hostInfo_; }
  const std::vector<std::string>& headImgArray() const { return headImgArray_; }
  const std::vector<std::string>& uploadImagePathArray() const { return uploadImagePathArray_; }
  const std::string& birthdayStr() const { return birthdayStr_; }
  bool m_isSort() const { return m_isSort_; }
  const std::shared_ptr<PhotoWallView>& m_photoWall() const { return m_photoWall_; }
  const std::shared_ptr<ui::TableView>& m_myTableView() const { return m_myTableView_; }

 protected:
  HostInfo m_hostInfo_;
  std::string birthdayStr_;
  std::shared_ptr<PhotoWallView> m_photoWall_;
  std::shared_ptr<ui::TableView> m_myTableView_;

 private:
  void failUpload();
  void dismissPicker();
  void showNoDevice(const std::string& message, const std::string& button);
  void presentAlbum(int64_t most);
  std::weak_ptr<MyProfileViewController> weakSelf();

  std::vector<std::string> headImgArray_;
  std::vector<std::string> uploadImagePathArray_;
  std::map<std::string, std::string> reponseStrArray_;
  size_t imageImdex_ = 0;
  bool m_isSort_ = false;
  // A picture was deleted since the screen opened.
  bool m_isDelete_ = false;
  uint64_t Aindex_ = 0;
  int64_t pickType_ = 0;
  std::shared_ptr<ui::AlertView> alter1_;
  std::shared_ptr<UpLoadFileService> uploader_;
  std::shared_ptr<PhotoPickerController> photoPicker_;
  std::shared_ptr<device::ImagePicker> imagePicker_;
};
