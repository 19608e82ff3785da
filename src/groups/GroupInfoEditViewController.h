/*
 * Declares a form screen that is its own table source and also receives the callbacks of the
 * action sheet, the image picker, the upload and the two text editors. A caller hands in the group
 * id, the group type and a weakly held listener through setters. The editing state sits in two
 * JSON objects, one for the working copy and one for the set of changes. The group id has to be
 * set before the cache key is used, because the key is built from it.
 */
#pragma once
// "编辑群资料": the owner or an administrator changes the group's name, its introduction with
// pictures and its head picture, and saves every change with one request ("239"). Name and
// introduction come back from their editors; the head picture is picked and uploaded here. The
// screen works on its copy of the group page stored per user under "<group id>_groupss2".

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/screen/BaseViewController.h"
#include "base/Json.h"
#include "device/ImagePicker.h"
#include "groups/EditGroupMessageViewController.h"
#include "groups/EditGroupNameViewController.h"
#include "net/CloudUploadDelegate.h"
#include "ui/ActionSheet.h"
#include "ui/TableView.h"

// Forward declarations are enough here because the header uses these types only by reference or
// inside a shared_ptr. Code that calls into them needs their full headers.
class GroupInfomationJsCell;
class UpLoadImageService;
namespace ui {
class Button;
class Image;
class ImageView;
}  // namespace ui

// refreshGroupInfo has an empty body, so a listener that does not care about the event need not
// override it.
class GroupEditRefreshInfoDelegate {
 public:
  virtual ~GroupEditRefreshInfoDelegate() = default;
  virtual void refreshGroupInfo() {}
};

class GroupInfoEditViewController : public BaseViewController,
                                    public ui::TableViewDataSource,
                                    public ui::TableViewDelegate,
                                    public ui::ActionSheetDelegate,
                                    public device::ImagePickerDelegate,
                                    public CloudUploadDelegate,
                                    public GroupEditGroupNameDelegate,
                                    public GroupEditMessageDelegate {
 public:
  static constexpr int64_t kPictureSheetTag = 9999999;
  static constexpr int64_t kLeaveAlertTag = 345;
  // Equal to the 320 that GroupInfoPage::buildPage gives its header view; change both together to
  // keep the two banners the same height.
  static constexpr double kBannerHeight = 320;

  ~GroupInfoEditViewController() override;

  const std::string& groupId() const { return groupId_; }
  void setGroupId(std::string value) { groupId_ = std::move(value); }
  const std::string& groupType() const { return groupType_; }
  void setGroupType(std::string value) { groupType_ = std::move(value); }
  // The result may have expired, so lock it and test the pointer before calling the listener.
  std::weak_ptr<GroupEditRefreshInfoDelegate> delegate() const { return delegate_; }
  void setDelegate(std::weak_ptr<GroupEditRefreshInfoDelegate> value) { delegate_ = std::move(value); }
  bool isChang() const { return isChang_; }

  void viewDidLoad() override;

  // The banner picture of a group type.
  static std::string backgroundImageName(const std::string& groupType);
  void setBackgroundImage(const std::string& groupType);
  void comeBackGroupNameWithController(const std::string& name) override;
  void comeBackInfoWithController(const std::string& info, const std::string& infoImg) override;
  void saveChanged(ui::Control* sender);
  void backButtonClick(ui::Control* sender) override;
  void changeTopImage(ui::GestureRecognizer* sender);
  // The result is optional: test it before reading a path from it.
  std::optional<std::string> writeImageToFile(const std::shared_ptr<ui::Image>& image,
                                              const std::string& imageName);
  void uploadbgImg(const std::string& path);

  void uploadSucceeded(const std::string& filePath, const base::Json& ret) override;
  void uploadFailed(const std::string& filePath, const base::Json& error) override;
  void uploadProgressUpdated(const std::string& filePath, float percent) override;
  void imagePickerDidFinishPicking(device::ImagePicker& picker, const base::Json& info) override;
  void imagePickerDidCancel(device::ImagePicker& picker) override;
  // The two overloads differ only in their first parameter, so sheet clicks and alert clicks
  // arrive separately.
  void clickedButtonAtIndex(ui::ActionSheet& sheet, int64_t buttonIndex) override;
  void clickedButtonAtIndex(ui::AlertView& alert, int64_t buttonIndex) override;

  int64_t numberOfRows(ui::TableView& tableView, int64_t section) override;
  double heightForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView,
                                                const ui::IndexPath& indexPath) override;
  void didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  // These getters return references into the screen, not snapshots: a later edit shows through
  // them, and they end with the screen. Copy the value to keep it.
  const base::Json& workingCopy() const { return groupInfo_; }
  const base::Json& changeSet() const { return changes_; }
  const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
  const std::shared_ptr<ui::ImageView>& bannerView() const { return bannerView_; }
  const std::shared_ptr<ui::ImageView>& headView() const { return headView_; }
  const std::shared_ptr<ui::Button>& saveButton() const { return saveButton_; }
  const std::string& bannerImageName() const { return bannerImageName_; }

 private:
  std::weak_ptr<GroupInfoEditViewController> weakSelf();
  void fillIntroduction(GroupInfomationJsCell& cell);
  void openPicker(device::ImagePickerSourceType type);
  // Must give the same text as groupPageCacheKey in GroupInfoPage.cpp, or the two screens stop
  // sharing one record. Id "123" gives "123_groupss2". It is built anew on each call, so it
  // follows a changed id.
  std::string cacheKey() const { return groupId_ + "_groupss2"; }

  std::string groupId_;
  std::string groupType_;
  // Weak, so this screen does not keep its listener alive.
  std::weak_ptr<GroupEditRefreshInfoDelegate> delegate_;
  bool isChang_ = false;
  bool saving_ = false;
  // Both start as empty objects rather than null, so lookups by key work before anything is loaded
  // or edited.
  base::Json groupInfo_ = base::Json::object();
  base::Json changes_ = base::Json::object();
  double introductionHeight_ = 0;
  std::string bannerImageName_;
  std::shared_ptr<UpLoadImageService> uploader_;
  std::shared_ptr<device::ImagePicker> picker_;
  std::shared_ptr<ui::TableView> tableView_;
  std::shared_ptr<ui::ImageView> bannerView_;
  std::shared_ptr<ui::ImageView> headView_;
  std::shared_ptr<ui::Button> saveButton_;
};
