/*
 * Declares the introduction editor and the delegate it answers to. The caller sets the start text,
 * the picture ids and the delegate, then pushes the page; the page works on its own copies and
 * answers once, on a completed save. Control events, sheets, the picker and the uploader all come
 * back through the overrides below, and the private members carry the state from one callback to
 * the next.
 */
#pragma once
// "编辑群介绍": edits a group's introduction (10 to 140 in the weighted length) and its pictures
// (at most 9). New pictures wait in Documents/tempImage as "<local>" entries; confirming uploads
// them in the order added, puts each one's key in its place and hands the text and the ids back
// to the delegate. The screen saves nothing itself.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/screen/BaseViewController.h"
#include "device/ImagePicker.h"
#include "net/CloudUploadDelegate.h"
#include "ui/ActionSheet.h"
#include "ui/CollectionView.h"
#include "ui/TextView.h"

class UpLoadImageService;
namespace ui {
class Button;
class Image;
class Label;
}  // namespace ui

// The method has an empty body, so an implementer may leave it out. The page holds its delegate
// weakly; whoever sets it must keep it alive.
class GroupEditMessageDelegate {
 public:
  virtual ~GroupEditMessageDelegate() = default;
  // The text as typed and the ids, each followed by ",".
  virtual void comeBackInfoWithController(const std::string& info, const std::string& infoImg) {}
};

// Must be owned by a shared_ptr, since weakSelf relies on shared_from_this. The text view and the
// grid get the page as a raw pointer, which the destructor takes back.
class EditGroupMessageViewController : public BaseViewController,
                                       public ui::TextViewDelegate,
                                       public ui::CollectionViewDataSource,
                                       public ui::CollectionViewDelegate,
                                       public ui::ActionSheetDelegate,
                                       public device::ImagePickerDelegate,
                                       public CloudUploadDelegate {
 public:
  // Both bounds are inclusive and use the weighted length; the counter and okButtonClick share
  // them.
  static constexpr int64_t kMaxLength = 140;
  static constexpr int64_t kMinLength = 10;
  static constexpr size_t kMaxPictures = 9;
  // Both sheets answer to the same method, which uses the tags to know which one was shown.
  static constexpr int64_t kAddSheetTag = 1;
  static constexpr int64_t kDeleteSheetTag = 2;
  static constexpr int64_t kLeaveAlertTag = 345;

  ~EditGroupMessageViewController() override;

  const std::string& placeHold() const { return placeHold_; }
  // Has to be called before the view loads, because viewDidLoad copies the value into the text
  // view.
  void setPlaceHold(std::string value) { placeHold_ = std::move(value); }
  const std::vector<std::string>& headImgArray() const { return headImgArray_; }
  // Replaces the list without reloading the grid, so it belongs before the page is shown.
  void setHeadImgArray(std::vector<std::string> value) { headImgArray_ = std::move(value); }
  std::weak_ptr<GroupEditMessageDelegate> delegate() const { return delegate_; }
  void setDelegate(std::weak_ptr<GroupEditMessageDelegate> value) { delegate_ = std::move(value); }
  // Tells of picture changes; edits to the text are found by comparing with placeHold_.
  bool isChang() const { return isChang_; }
  void setIsChang(bool value) { isChang_ = value; }

  void viewDidLoad() override;

  void refreshZiLabelText();
  void okButtonClick(ui::Control* sender);
  void backButtonClick(ui::Control* sender) override;
  // Expects the checks of okButtonClick to have passed; it does not look at the text itself.
  void saveMyPicter(ui::Control* sender);
  void uploadPicture(const std::string& fileName);
  static std::string getImageIdsStr(const std::vector<std::string>& ids);
  void conbackImage(const std::string& ids);
  void photoWallAddAction();
  void showEditImage();
  // An index past the end is ignored.
  void photoWallDelPhotoAtIndex(size_t index);
  // The picture as upload JPEG in Documents/tempImage; the path, or nothing.
  std::optional<std::string> writeImageToFile(const std::shared_ptr<ui::Image>& image,
                                              const std::string& imageName);

  bool shouldChangeTextInRange(ui::TextView& textView, ui::TextRange range,
                               const std::string& replacement) override;
  void textViewDidChange(ui::TextView& textView) override;
  int64_t numberOfItems(ui::CollectionView& collectionView, int64_t section) override;
  std::shared_ptr<ui::CollectionViewCell> cellForItem(ui::CollectionView& collectionView,
                                                      const ui::IndexPath& indexPath) override;
  void didSelectItem(ui::CollectionView& collectionView, const ui::IndexPath& indexPath) override;
  void clickedButtonAtIndex(ui::ActionSheet& sheet, int64_t buttonIndex) override;
  void clickedButtonAtIndex(ui::AlertView& alert, int64_t buttonIndex) override;
  void imagePickerDidFinishPicking(device::ImagePicker& picker, const base::Json& info) override;
  void imagePickerDidCancel(device::ImagePicker& picker) override;
  void uploadSucceeded(const std::string& filePath, const base::Json& ret) override;
  void uploadFailed(const std::string& filePath, const base::Json& error) override;
  void uploadProgressUpdated(const std::string& filePath, float percent) override;

  const std::shared_ptr<ui::TextView>& textView() const { return textView_; }
  const std::shared_ptr<ui::Label>& hintLabel() const { return hintLabel_; }
  const std::shared_ptr<ui::Label>& ziLabel() const { return ziLabel_; }
  const std::shared_ptr<ui::CollectionView>& photoView() const { return photoView_; }
  const std::shared_ptr<ui::Button>& okButton() const { return okButton_; }
  const std::vector<std::string>& pendingUploads() const { return pending_; }
  bool isSaving() const { return saving_; }

 private:
  std::weak_ptr<EditGroupMessageViewController> weakSelf();
  void openPicker(device::ImagePickerSourceType type);
  void startNextUpload();
  void finishUploads();
  void leave();
  static std::string tempImageFolder();

  // The text the page opened with, kept unchanged so that backButtonClick can tell whether it was
  // edited.
  std::string placeHold_;
  // Cloud ids and "<local>" entries in the order shown. finishUploads replaces the local ones by
  // their keys.
  std::vector<std::string> headImgArray_;
  std::weak_ptr<GroupEditMessageDelegate> delegate_;
  bool isChang_ = false;
  // True from an accepted confirmation until the hand-back or a failed upload.
  bool saving_ = false;
  // File names without the marker, in the order added. Each also stands in headImgArray_ behind
  // the marker.
  std::vector<std::string> pending_;
  // File name → uploaded picture id.
  std::map<std::string, std::string> results_;
  // Uploads finished in this run; it serves the progress text, not the choice of the next file.
  size_t uploadPosition_ = 0;
  // The file of the running upload (empty when none runs).
  std::string uploading_;
  // Index of the picture for which the delete sheet was opened.
  size_t tappedPicture_ = 0;
  // One at a time: uploadPicture detaches the former one before it puts a new one here.
  std::shared_ptr<UpLoadImageService> uploader_;
  std::shared_ptr<device::ImagePicker> picker_;
  std::shared_ptr<ui::TextView> textView_;
  std::shared_ptr<ui::Label> hintLabel_;
  std::shared_ptr<ui::Label> ziLabel_;
  std::shared_ptr<ui::CollectionView> photoView_;
  std::shared_ptr<ui::Button> okButton_;
};
