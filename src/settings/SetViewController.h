#pragma once
// The system settings: the display switches other screens read ("autoDownloadImage",
// "notImage"), the message settings, the chat background, cache clearing, the rating page, the
// black list and the user agreement, over a head picture with the program's version.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/screen/BaseViewController.h"
#include "media/PhotoPickerControllerDelegate.h"
#include "ui/ActionSheet.h"
#include "ui/TableView.h"

namespace base {
class Queue;
class Timer;
}  // namespace base
namespace ui {
class Image;
class Switch;
}  // namespace ui

class SetViewController : public BaseViewController,
                          public ui::TableViewDataSource,
                          public ui::TableViewDelegate,
                          public ui::ActionSheetDelegate,
                          public PhotoPickerControllerDelegate {
 public:
  static constexpr const char* kTitle = "系统设置";
  // What the five-star row says where nothing opens the store's page.
  static constexpr const char* kNoStoreText = "没有应用商店";
  static constexpr int64_t kSections = 4;
  static constexpr int64_t kBlackListSection = 3;
  static constexpr int64_t kClearAlertTag = 110;
  static constexpr int64_t kBackgroundSheetTag = 230;
  static constexpr double kHeadHeight = 165;
  // The clearing overlay: steps of 0.01, this far apart.
  static constexpr double kProgressStep = 0.05;
  static constexpr const char* kBackgroundFolder = "chatBgImage";
  static constexpr const char* kBackgroundName = "chatBgImage.jpg";

  SetViewController() = default;
  ~SetViewController() override;

  void viewDidLoad() override;
  // The head picture for a screen of that width in points and its current mode in pixels.
  static std::string headImageName(double widthPoints, double widthPixels, double heightPixels);

  void infomationAccording(ui::Switch& sender);
  void infomationCloseImage(ui::Switch& sender);
  void photoFromPhotoLibrary();
  // The picture as JPEG of quality 1.0 in the documents' "chatBgImage" folder; the path, or
  // nothing when it could not be written.
  std::optional<std::string> writeImageToFile(const std::shared_ptr<ui::Image>& image, const std::string& imageName);
  // One step of the clearing overlay.
  void myProgressTask();
  static std::filesystem::path chatBackgroundFile();

  int64_t numberOfSections(ui::TableView& tableView) override { return kSections; }
  int64_t numberOfRows(ui::TableView& tableView, int64_t section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView,
                                                const ui::IndexPath& indexPath) override;
  double heightForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override { return 40; }
  double heightForHeader(ui::TableView& tableView, int64_t section) override { return section == 0 ? 0 : 7.5; }
  std::shared_ptr<ui::View> viewForHeader(ui::TableView& tableView, int64_t section) override;
  void didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void clickedButtonAtIndex(ui::AlertView& alert, int64_t buttonIndex) override;
  void clickedButtonAtIndex(ui::ActionSheet& sheet, int64_t buttonIndex) override;
  void didSelectPhotosFromPhotoPickerController(PhotoPickerController& picker,
                                                const std::vector<std::shared_ptr<ui::Image>>& result) override;
  void didCancelPhotoPickerController() override;

  std::shared_ptr<ui::TableView> m_myTableView;
  std::shared_ptr<ui::AlertView> huancunAlert;
  std::string currentVosition;

 private:
  std::weak_ptr<SetViewController> weakSet();
  void clearCaches();

  float progress_ = 0;
  std::shared_ptr<base::Timer> progressTimer_;
  std::shared_ptr<base::Queue> clearQueue_;
};
