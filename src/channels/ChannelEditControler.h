/*
 * Declares a screen that is its own table data source and the receiver of every editor, picker,
 * sheet and alert answer. The caller supplies the channel with setChannelInfo before the view
 * loads, since viewDidLoad takes the working copy from it. Edits then pass from the working copy
 * to the row entries, while a picked icon travels separately through a file path and a preview
 * until it is uploaded.
 */
#pragma once
// The owner's screen that edits a channel: its icon, name, introduction, owner and member
// nicknames and quantifier, changed on a working copy through their editors and saved together
// ("788"), a new icon uploaded first. Leaving with unsaved changes asks first.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/screen/BaseViewController.h"
#include "base/Json.h"
#include "channels/ChannelCreateNameViewController.h"
#include "channels/ChannelEditHeadCell.h"
#include "channels/ChannelIntroduceViewController.h"
#include "channels/EditChannelOtherController.h"
#include "device/ImagePicker.h"
#include "ui/ActionSheet.h"
#include "ui/TableView.h"

namespace ui {
class Image;
}

class ChannelEditControler : public BaseViewController,
                             public ui::TableViewDataSource,
                             public ui::TableViewDelegate,
                             public ChannelEditNameDelegate,
                             public ChannelEditIntroduceDelegate,
                             public ChannelEditOtherDelegate,
                             public ChannelEditHeadCellDelegate,
                             public ui::ActionSheetDelegate,
                             public device::ImagePickerDelegate {
 public:
  // The two tags must stay distinct, and distinct from those the base class handles, because
  // clickedButtonAtIndex picks the action by tag alone.
  static constexpr int64_t kSaveAlertTag = 7801;
  static constexpr int64_t kLeaveAlertTag = 7802;
  static constexpr const char* kUploadFailedText = "上传失败,请检查网络";
  static constexpr const char* kIconName = "channelIcon.jpg";

  // How the screen is left: one screen back, or back to the root of the tab.
  enum class Leaving { Back, ToRoot };

  ChannelEditControler() = default;
  ~ChannelEditControler() override;

  const base::Json& channelInfo() const { return channelInfo_; }
  // A later call doesn't reach the working copy or the rows; viewDidLoad reads this value once.
  void setChannelInfo(base::Json info) { channelInfo_ = std::move(info); }

  void viewDidLoad() override;
  void setCHannelInfoToView(const base::Json& info);
  // Builds one row entry. isOnclick is "1" for a row that opens an editor, and for the icon row
  // intro carries the icon's key, not text to show.
  static base::Json createChannelInfo(const std::string& title, const std::string& intro, const std::string& isOnclick);
  void rightButtonAction();
  void uploadImage(const std::string& path);
  void editChannelInfo();
  void startUpdataChannelInfo(const base::Json& params);
  void popThisViewController(Leaving leaving);
  // Returns the full path of the written JPEG, or nullopt when the picture is null or encoding,
  // folder creation or writing fails.
  std::optional<std::string> writeImageToFile(const std::shared_ptr<ui::Image>& image, const std::string& imageName);

  void backButtonClick(ui::Control* sender) override;
  void backTolastPage(ui::GestureRecognizer* sender) override;
  // Overridden so that going to the root also passes the unsaved-changes check.
  void ceshi() override;

  int64_t numberOfRows(ui::TableView& tableView, int64_t section) override;
  double heightForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  void comeBackChannelNameWithController(ChannelCreateNameViewController& controller,
                                         const std::string& channelName) override;
  void comeBackChannelIntroduceWithController(ChannelIntroduceViewController& controller,
                                              const std::string& channelIntroduce) override;
  void comeBackChannelOtherWithController(EditChannelOtherController& controller, const std::string& channelOther,
                                          const std::string& editType) override;
  void channelEditHeadChannel(ChannelEditHeadCell& cell) override;
  // Shares its name with the alert handler below; the first argument's type selects the overload.
  void clickedButtonAtIndex(ui::ActionSheet& sheet, int64_t buttonIndex) override;
  void clickedButtonAtIndex(ui::AlertView& alert, int64_t buttonIndex) override;
  void imagePickerDidFinishPicking(device::ImagePicker& picker, const base::Json& info) override;
  void imagePickerDidCancel(device::ImagePicker& picker) override;

  const base::Json& tempChannelInfo() const { return tempChannelInfo_; }
  const base::Json& m_resultArray() const { return m_resultArray_; }
  const std::string& imagePath() const { return imagePath_; }
  bool isChang() const { return isChang_; }
  const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
  const std::shared_ptr<ui::Button>& finishButton() const { return finishButton_; }

 private:
  std::weak_ptr<ChannelEditControler> weakSelf();
  // For edits that already stand in tempChannelInfo_; a picked icon doesn't go through it.
  void changed();
  void openPicker(device::ImagePickerSourceType type);
  // The height the introduction needs in its row's label, at least 14.
  double introHeight() const;

  // The channel as supplied. The screen's own edits don't alter it.
  base::Json channelInfo_;
  // Holds the current values of all fields, and is the source for both the rows and the save
  // request.
  base::Json tempChannelInfo_ = base::Json::object();
  // Derived from the working copy, one entry per row. It must be rebuilt after an edit, or the
  // table shows old values.
  base::Json m_resultArray_ = base::Json::array();
  // The icon file waiting for upload. Empty means that saving goes straight to the edit request.
  std::string imagePath_;
  // The preview of a picked icon; while null, the head row loads the stored one.
  std::shared_ptr<ui::Image> tempImage_;
  // Set by any returned edit or picked picture and not cleared again, so re-entering the old value
  // still counts as a change.
  bool isChang_ = false;
  // Holds no value until the leave alert is first raised; the alert handler does nothing for that
  // tag without it.
  std::optional<Leaving> leaving_;
  std::shared_ptr<ui::TableView> tableView_;
  std::shared_ptr<ui::Button> finishButton_;
  // Owns the picker from its presentation until it finishes or is cancelled.
  std::shared_ptr<device::ImagePicker> picker_;
};
