/*
 * Shows a table of settings in four sections and carries out what its rows ask for. The first
 * section holds two switches that write straight to the user defaults; the other rows are labelled
 * and dispatched by the titles from settingsRowTitle(). Answers to the alert and the action sheet
 * come back through the two clickedButtonAtIndex() overloads and are told apart by tag. Choosing a
 * chat background runs from the sheet through the photo picker to writeImageToFile(). Clearing the
 * cache starts a timed overlay and a background job that run independently of each other.
 */
#include "settings/SetViewController.h"

#include <system_error>

#include "app/AppConfig.h"
#include "app/GameCommon.h"
#include "app/ScreenRegistry.h"
#include "base/Folders.h"
#include "base/NotificationCenter.h"
#include "base/Queue.h"
#include "base/Timer.h"
#include "base/UserDefaults.h"
#include "device/DeviceInfo.h"
#include "device/ImagePicker.h"
#include "app/MImageCache.h"
#include "media/PhotoLibraryHelper.h"
#include "media/PhotoPickerController.h"
#include "settings/ImageSettingCell.h"
#include "settings/MessageInformationViewController.h"
#include "settings/ShowTextViewController.h"
#include "settings/views/SystemSettingCell.h"
#include "ui/AlertView.h"
#include "ui/Application.h"
#include "ui/Color.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/Screen.h"
#include "ui/Switch.h"

namespace {

// Both keys are read in cellForRow() and written by the switch handlers, and the header names
// other screens as readers, so renaming one loses the stored choice and cuts those readers off.
constexpr const char* kSettingsAutoDownloadKey = "autoDownloadImage";
constexpr const char* kSettingsTextOnlyKey = "notImage";


// Titles of the rows that open something, by section and row.
const char* settingsRowTitle(int64_t section, int64_t row) {
  // These texts are labels and keys at once: didSelectRow() compares against the same strings, so
  // a changed title must be changed there too or its row stops reacting. The number of titles must
  // also agree with kRows in numberOfRows().
  static const char* const kSection1[] = {"清理缓存", "新消息提醒", "聊天背景"};
  static const char* const kSection3[] = {"黑名单", "用户协议"};
  if (section == 1 && row >= 0 && row < 3) return kSection1[row];
  if (section == 2 && row == 0) return "五星好评";
  if (section == 3 && row >= 0 && row < 2) return kSection3[row];
  // Covers the switch rows of section 0 and unknown positions; the empty title matches no branch
  // in didSelectRow(), so a tap there does nothing more than deselect.
  return "";
}

}  // namespace

// The table holds plain pointers to this controller, and it is a public shared_ptr that somebody
// else may keep longer. Timer, alert and table are all cut off here so that none of them calls
// into a destroyed object.
SetViewController::~SetViewController() {
  if (progressTimer_) progressTimer_->invalidate();
  if (huancunAlert) huancunAlert->setDelegate({});
  if (m_myTableView) {
    m_myTableView->setDataSource(nullptr);
    m_myTableView->setDelegate(nullptr);
  }
}

std::weak_ptr<SetViewController> SetViewController::weakSet() {
  return std::static_pointer_cast<SetViewController>(shared_from_this());
}

std::filesystem::path SetViewController::chatBackgroundFile() {
  return base::Folders::documents() / kBackgroundFolder / kBackgroundName;
}

std::string SetViewController::headImageName(double widthPoints, double widthPixels, double heightPixels) {
  // The width in points is tested first, so a 320-point screen gets "head_mem" whatever its pixels
  // are. Otherwise the pixel size must match exactly: 750 x 1334 gives "head_mem6", 1242 x 2208
  // gives "head_mem6p", and anything else, including the same sizes turned sideways, falls back to
  // "head_mem".
  if (widthPoints == 320) return "head_mem";
  if (widthPixels == 750 && heightPixels == 1334) return "head_mem6";
  if ((widthPixels == 1125 && heightPixels == 2001) || (widthPixels == 1242 && heightPixels == 2208))
    return "head_mem6p";
  return "head_mem";
}

void SetViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  const ui::Screen& screen = ui::Screen::main();
  const ui::Size size = screen.size();
  m_myTableView = std::make_shared<ui::TableView>(ui::Rect::make(0, startX, size.width, size.height - startX),
                                                  ui::TableViewStyle::Plain);
  m_myTableView->setDataSource(this);
  m_myTableView->setDelegate(this);
  m_myTableView->setShowsVerticalScrollIndicator(false);
  m_myTableView->setShowsHorizontalScrollIndicator(false);
  m_myTableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  m_myTableView->setBackgroundColor(ui::Color::white(243.0 / 255));
  view()->addSubview(m_myTableView);

  currentVosition = "当前版本:" + device::DeviceInfo::shared().appShortVersion();
  auto head = std::make_shared<ui::View>(ui::Rect::make(0, startX, size.width, kHeadHeight));
  head->setBackgroundColor(ui::Color::white(240.0 / 255));
  // Without a current mode the pixels are worked out from points and scale: 375 x 667 at scale 2
  // gives 750 x 1334, and so "head_mem6".
  const ui::Size mode = screen.currentMode().value_or(ui::Size{size.width * screen.scale(), size.height * screen.scale()});
  auto picture = std::make_shared<ui::ImageView>(ui::Rect::make(0, 0, size.width, kHeadHeight));
  picture->setImage(ui::Image::named(headImageName(size.width, mode.width, mode.height)));
  head->addSubview(picture);
  // Sits in the picture's lower right corner: it ends 5 points before the right edge (95 - 90),
  // and 145 + 20 reaches the head's full height of 165.
  auto version = std::make_shared<ui::Label>(ui::Rect::make(size.width - 95, 145, 90, 20));
  version->setBackgroundColor(ui::Color::clear());
  version->setTextColor(ui::Color::white(0.6));
  version->setFont(ui::Font::systemFont(12));
  version->setTextAlignment(ui::TextAlignment::Right);
  version->setText(currentVosition);
  picture->addSubview(version);
  m_myTableView->setTableHeaderView(head);

  hud = std::make_shared<ui::ProgressHUD>(*view());
  hud->setLabelText("清理中...");
  // Determinate because myProgressTask() feeds it a fraction from 0 to 1.
  hud->setMode(ui::ProgressHUDMode::Determinate);
  view()->addSubview(hud);
  setTopViewWithTitle(kTitle, true);
}

int64_t SetViewController::numberOfRows(ui::TableView&, int64_t section) {
  // One entry for each of the kSections sections; the range check below keeps other section
  // numbers from reading past the array.
  static const int64_t kRows[] = {2, 3, 1, 2};
  return section >= 0 && section < kSections ? kRows[section] : 0;
}

std::shared_ptr<ui::View> SetViewController::viewForHeader(ui::TableView& tableView, int64_t section) {
  // An empty band in the table's own colour, which works as a gap: 7.5 points above sections 1 to
  // 3 and nothing above section 0.
  auto header = std::make_shared<ui::View>(
      ui::Rect::make(0, 0, tableView.bounds().width(), heightForHeader(tableView, section)));
  header->setBackgroundColor(tableView.backgroundColor());
  return header;
}

std::shared_ptr<ui::TableViewCell> SetViewController::cellForRow(ui::TableView& tableView,
                                                                 const ui::IndexPath& indexPath) {
  if (indexPath.section == 0) {
    const bool autoDownload = indexPath.row == 0;
    // Each switch row has its own identifier because the handler below captures autoDownload once,
    // when the cell is created. With a shared identifier a reused cell could write the other row's
    // setting.
    const std::string identifier = autoDownload ? "cell1" : "cell2";
    auto cell = std::dynamic_pointer_cast<ImageSettingCell>(tableView.dequeueReusableCell(identifier));
    if (!cell) {
      cell = std::make_shared<ImageSettingCell>(identifier);
      cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
      // The cell belongs to the table and the table to this controller, so a strong pointer in the
      // handler would keep all three alive.
      auto weak = weakSet();
      cell->soundSwitch->addTarget(
          [weak, autoDownload](ui::Control& sender) {
            auto self = weak.lock();
            auto* control = dynamic_cast<ui::Switch*>(&sender);
            if (!self || !control) return;
            autoDownload ? self->infomationAccording(*control) : self->infomationCloseImage(*control);
          },
          ui::ControlEvents::ValueChanged);
    }
    cell->mtextLabel->setText(autoDownload ? "2G/3G/4G下自动接收图片" : "动态仅文本查看");
    // Set on every pass, since a reused cell still shows the state it had before.
    cell->soundSwitch->setOn(base::UserDefaults::standard().boolForKey(autoDownload ? kSettingsAutoDownloadKey : kSettingsTextOnlyKey));
    return cell;
  }
  // These rows can share one identifier: their cells carry no handler, and the title is set anew
  // each time. The cast gives null when there is nothing to reuse, and then a new cell is made.
  auto cell = std::dynamic_pointer_cast<SystemSettingCell>(tableView.dequeueReusableCell("myCell"));
  if (!cell) cell = std::make_shared<SystemSettingCell>(ui::TableViewCellStyle::Default, "myCell");
  cell->leftImageView->setHidden(true);
  cell->contentLable->setHidden(true);
  cell->titleLable->setFrame(ui::Rect::make(10, 0, 100, 40));
  cell->titleLable->setText(settingsRowTitle(indexPath.section, indexPath.row));
  return cell;
}

// Stored as soon as the switch moves; there is no separate save step.
void SetViewController::infomationAccording(ui::Switch& sender) {
  base::UserDefaults::standard().setBool(kSettingsAutoDownloadKey, sender.isOn());
}

void SetViewController::infomationCloseImage(ui::Switch& sender) {
  base::UserDefaults::standard().setBool(kSettingsTextOnlyKey, sender.isOn());
}

void SetViewController::didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  tableView.deselectRow(indexPath, true);
  auto* navigation = navigationController();
  const std::string title = settingsRowTitle(indexPath.section, indexPath.row);
  if (title == "清理缓存") {
    // Nothing is deleted yet; the work starts in the alert's callback. The alert is kept in a
    // member so that the destructor can detach it.
    huancunAlert = std::make_shared<ui::AlertView>("提示", "您确认要清除所有的缓存吗?", weakSet(), "取消",
                                                   std::vector<std::string>{"清除"});
    huancunAlert->setTag(kClearAlertTag);
    huancunAlert->show();
  } else if (title == "新消息提醒") {
    if (navigation) navigation->pushViewController(std::make_shared<MessageInformationViewController>(), true);
  } else if (title == "聊天背景") {
    auto sheet = std::make_shared<ui::ActionSheet>("", weakSet(), "取消", std::nullopt,
                                                   std::vector<std::string>{"更换聊天背景", "恢复默认背景"});
    sheet->setTag(kBackgroundSheetTag);
    sheet->showInView(view().get());
  } else if (title == "五星好评") {
    // Where nothing opens the store's page (no store, no browser), the row says so.
    if (!ui::Application::shared().openURL(AppConfig::storePageUrl())) showMessageWindowWithContent(kNoStoreText, 7);
  } else if (title == "黑名单") {
    // The screen is made by its registered name, and the result is checked because the registry
    // may have nothing to return.
    auto blocked = ScreenRegistry::make("BlackListViewController");
    if (navigation && blocked) navigation->pushViewController(blocked, true);
  } else if (title == "用户协议") {
    auto text = std::make_shared<ShowTextViewController>();
    text->setMyViewTitle("用户协议");
    text->setFileName("protocol");
    if (navigation) navigation->pushViewController(text, true);
  }
}

void SetViewController::clickedButtonAtIndex(ui::AlertView& alert, int64_t buttonIndex) {
  // The base class handles alerts of its own through this same method, so other tags are passed on
  // rather than dropped.
  if (alert.tag() != kClearAlertTag) {
    BaseViewController::clickedButtonAtIndex(alert, buttonIndex);
    return;
  }
  if (buttonIndex == alert.cancelButtonIndex()) return;
  // The overlay counts its five seconds on its own; the clearing does not wait for it.
  progress_ = 0;
  hud->setProgress(0);
  hud->show(true);
  // A second clearing while the overlay still runs must stop the old timer first; two timers would
  // both advance progress_ and fill the bar at double speed.
  if (progressTimer_) progressTimer_->invalidate();
  auto weak = weakSet();
  progressTimer_ = base::Timer::scheduled(kProgressStep, true, [weak](base::Timer&) {
    if (auto self = weak.lock()) self->myProgressTask();
  });
  clearCaches();
}

void SetViewController::myProgressTask() {
  // At 0.01 per step and 0.05 seconds between steps, the bar needs about 100 steps to reach 1.0.
  progress_ += 0.01f;
  hud->setProgress(progress_);
  if (progress_ < 1.0f) return;
  // The timer repeats, so it has to be stopped here; otherwise it would go on calling this method
  // after the overlay is hidden.
  if (progressTimer_) progressTimer_->invalidate();
  progressTimer_.reset();
  hud->hide(true);
}

void SetViewController::clearCaches() {
  clearQueue_ = base::Queue::createSerial("com.lunaro.game");
  // The closure captures nothing, so the job neither keeps the controller alive nor touches its
  // members from the queue.
  clearQueue_->async([] {
    MImageCache::sharedImageCache().clearMemory();
    const std::filesystem::path caches = base::Folders::caches();
    std::error_code error;
    // Removes what is inside the caches folder but leaves the folder itself. With the error code
    // passed in, a folder that cannot be opened gives an empty loop instead of an exception.
    for (const auto& entry : std::filesystem::directory_iterator(caches, error)) {
      std::error_code ignored;
      // Each entry has its own ignored error, so a file that cannot be deleted does not stop the
      // rest.
      std::filesystem::remove_all(entry.path(), ignored);
    }
  });
}

void SetViewController::clickedButtonAtIndex(ui::ActionSheet& sheet, int64_t buttonIndex) {
  if (sheet.tag() != kBackgroundSheetTag || buttonIndex == sheet.cancelButtonIndex()) return;
  // Button order follows the list given to the sheet: first changes the background, first + 1
  // restores the default.
  const int64_t first = sheet.firstOtherButtonIndex();
  if (buttonIndex == first) {
    photoFromPhotoLibrary();
  } else if (buttonIndex == first + 1) {
    std::error_code ignored;
    // The default background is the absence of this file. Removing a file that is not there is no
    // error, and the notification goes out either way.
    std::filesystem::remove(chatBackgroundFile(), ignored);
    base::NotificationCenter::defaultCenter().post("referChatBgImage");
  }
}

void SetViewController::photoFromPhotoLibrary() {
  if (!device::ImagePicker::isSourceTypeAvailable(device::ImagePickerSourceType::PhotoLibrary)) {
    auto alert = std::make_shared<ui::AlertView>("温馨提示", "您的设备不支持相册", std::weak_ptr<ui::AlertViewDelegate>{},
                                                 "了解");
    alert->show();
    return;
  }
  auto picker = std::make_shared<PhotoPickerController>();
  picker->setDelegate(std::static_pointer_cast<SetViewController>(shared_from_this()));
  picker->setNResultType(0);
  // didSelectPhotosFromPhotoPickerController() accepts a result only from a picker whose maximum
  // is 1, so the two must change together.
  picker->setNMaxCount(1);
  picker->setNColumnCount(3);
  presentViewController(picker, true);
}

std::optional<std::string> SetViewController::writeImageToFile(const std::shared_ptr<ui::Image>& image,
                                                                const std::string& imageName) {
  const std::filesystem::path folder = base::Folders::documents() / kBackgroundFolder;
  const auto path = base::safeJoin(folder, imageName);
  // Comes before the checks so that the picker closes even when the picture cannot be saved.
  if (presentedViewController()) dismissViewController(true);
  if (!path || !base::Folders::ensure(folder) || !image) return std::nullopt;
  const std::string data = image->jpegData(1.0);
  // Empty JPEG data counts as a failure and is not written, so an earlier background file is not
  // replaced by an empty one.
  if (data.empty() || !base::writeFileAtomically(*path, data)) return std::nullopt;
  return path->string();
}

void SetViewController::didSelectPhotosFromPhotoPickerController(PhotoPickerController& picker,
                                                                 const std::vector<std::shared_ptr<ui::Image>>& result) {
  // An unusable result just closes the picker, and the current background stays.
  if (picker.nMaxCount() != 1 || result.empty()) {
    if (presentedViewController()) dismissViewController(true);
    return;
  }
  // writeImageToFile() has closed the picker by the time it returns, so the message appears on
  // this screen in both cases.
  const bool written = writeImageToFile(result.front(), kBackgroundName).has_value();
  PhotoLibraryHelper::sharedPhotoLibraryHelper().clearData();
  showMessageWithContent(written ? "聊天背景设置成功!" : "聊天背景设置失败");
}

// Closes the picker and clears the photo helper's data, as after a choice, but leaves the
// background file alone.
void SetViewController::didCancelPhotoPickerController() {
  if (presentedViewController()) dismissViewController(true);
  PhotoLibraryHelper::sharedPhotoLibraryHelper().clearData();
}
