/*
 * Lets a group's name, introduction, pictures and head picture be edited and sends the changes in
 * one request. Two records move side by side: groupInfo_ is the full working copy that the table
 * shows, and changes_ holds just the fields edited since the page opened. The two editors report
 * back through their delegate methods, and a new head picture is uploaded as soon as it is picked,
 * but the group itself changes only in saveChanged. After the server accepts, the working copy
 * replaces the stored one, the other holders of group data are told and the page closes.
 */
#include "groups/GroupInfoEditViewController.h"

#include <fmt/format.h>

#include "app/GameCommon.h"
#include "app/NSStringStringFrame.h"
#include "base/Folders.h"
#include "base/NotificationCenter.h"
#include "base/Text.h"
#include "groups/GroupInfomationJsCell.h"
#include "groups/GroupManager.h"
#include "groups/GroupNameCell.h"
#include "media/HandleImage.h"
#include "app/MImageCache.h"
#include "media/UIImageViewNetImage.h"
#include "net/ImageService.h"
#include "net/RequestCode.h"
#include "net/RequestForResultManager.h"
#include "net/UpLoadImageService.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/Screen.h"
#include "ui/TapGestureRecognizer.h"

namespace {

// Table cells are reused, so the line is looked up by its tag and moved; adding one on each call
// would pile lines up in the cell. The frame is set again each time because the introduction row
// changes its height.
void groupEditSeparator(ui::TableViewCell& cell, double y) {
  constexpr int64_t kSeparatorTag = 4711;
  std::shared_ptr<ui::View> line;
  for (const auto& child : cell.contentView()->subviews())
    if (child->tag() == kSeparatorTag) line = child;
  if (!line) {
    line = std::make_shared<ui::View>();
    line->setTag(kSeparatorTag);
    line->setBackgroundColor(ui::Color::rgb255(232, 232, 232));
    cell.contentView()->addSubview(line);
  }
  line->setFrame(ui::Rect::make(0, y, ui::Screen::main().bounds().width(), 0.5));
}

}  // namespace

// The table was given this page as a raw pointer and may be held elsewhere, so it has to forget it
// here. A running upload is cut off from the page in the same way.
GroupInfoEditViewController::~GroupInfoEditViewController() {
  if (uploader_) uploader_->clearDelegate();
  if (tableView_) {
    tableView_->setDataSource(nullptr);
    tableView_->setDelegate(nullptr);
  }
}

// Needs the page to be owned by a shared_ptr. Callbacks keep the weak result so that they neither
// prolong the page's life nor touch it after it is gone.
std::weak_ptr<GroupInfoEditViewController> GroupInfoEditViewController::weakSelf() {
  return std::static_pointer_cast<GroupInfoEditViewController>(shared_from_this());
}

// Types "0" to "4" have a banner of their own; another value, the empty one included, gets the
// general picture.
std::string GroupInfoEditViewController::backgroundImageName(const std::string& groupType) {
  if (groupType == "0") return "P_samecity.jpg";
  if (groupType == "1") return "P_sameFans.jpg";
  if (groupType == "2") return "P_sameJie.jpg";
  if (groupType == "3") return "P_samerealm.jpg";
  if (groupType == "4") return "P_sameHobby.jpg";
  return "groupinfo_top.jpg";
}

// bannerView_ must exist already, so viewDidLoad creates the view before calling this.
void GroupInfoEditViewController::setBackgroundImage(const std::string& groupType) {
  bannerImageName_ = backgroundImageName(groupType);
  bannerView_->setImage(MImageCache::sharedImageCache().imageFromKey(bannerImageName_));
}

void GroupInfoEditViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  changes_ = base::Json::object();
  isChang_ = false;
  // The page starts from the copy stored under cacheKey() and makes no request of its own for it.
  // If there is no usable record, an empty object takes its place, so fields can still be written
  // by key.
  groupInfo_ = GameCommon::getDefaultsInfo(cacheKey());
  if (!groupInfo_.is_object()) groupInfo_ = base::Json::object();
  setTopViewWithTitle("编辑群资料", false);
  const ui::Size screen = ui::Screen::main().bounds().size;
  auto weak = weakSelf();

  auto back = std::make_shared<ui::Button>(ui::Rect::make(0, 20, 40, 44));
  back->setBackgroundImage(MImageCache::sharedImageCache().imageFromKey("backButton"),
                           ui::ControlState::Normal);
  back->setBackgroundImage(MImageCache::sharedImageCache().imageFromKey("backButton_click"),
                           ui::ControlState::Highlighted);
  back->addTarget(
      [weak](ui::Control& sender) {
        if (auto page = weak.lock()) page->backButtonClick(&sender);
      },
      ui::ControlEvents::TouchUpInside);
  view()->addSubview(back);
  saveButton_ = std::make_shared<ui::Button>(ui::Rect::make(screen.width - 65, 20, 65, 44));
  saveButton_->setBackgroundImage(MImageCache::sharedImageCache().imageFromKey("okButton"),
                                  ui::ControlState::Normal);
  saveButton_->addTarget(
      [weak](ui::Control& sender) {
        if (auto page = weak.lock()) page->saveChanged(&sender);
      },
      ui::ControlEvents::TouchUpInside);
  view()->addSubview(saveButton_);

  tableView_ = std::make_shared<ui::TableView>(
      ui::Rect::make(0, startX, screen.width, screen.height - startX));
  tableView_->setBackgroundColor(ui::Color::clear());
  tableView_->setShowsVerticalScrollIndicator(false);
  tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  tableView_->setDataSource(this);
  tableView_->setDelegate(this);
  GameCommon::setExtraCellLineHidden(*tableView_);
  view()->addSubview(tableView_);

  bannerView_ = std::make_shared<ui::ImageView>(ui::Rect::make(0, 0, screen.width, kBannerHeight));
  // The head picture sits inside the banner, so both must accept touches, or the tap on it would
  // not arrive.
  bannerView_->setUserInteractionEnabled(true);
  setBackgroundImage(groupType_);
  headView_ = std::make_shared<ui::ImageView>(ui::Rect::make((screen.width - 90) / 2, 180, 90, 90));
  // Half of the side of 90 makes the picture a circle, and masking cuts off the corners of the
  // image.
  headView_->layer()->setCornerRadius(45);
  headView_->layer()->setMasksToBounds(true);
  headView_->setUserInteractionEnabled(true);
  UIImageViewNetImage::setImageWithURL(
      *headView_,
      ImageService::getImageStr(base::Json(GameCommon::fieldText(groupInfo_, "backgroundImg")), 180),
      MImageCache::sharedImageCache().imageFromKey("people_man.png"));
  headView_->addGestureRecognizer(
      std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer& recognizer) {
        // Acts on the finished tap alone, so the other states of the recognizer don't open the
        // sheet.
        if (recognizer.state() != ui::GestureRecognizerState::Recognized) return;
        if (auto page = weak.lock()) page->changeTopImage(&recognizer);
      }));
  bannerView_->addSubview(headView_);
  auto caption = std::make_shared<ui::Label>(ui::Rect::make(0, 278, screen.width, 42));
  caption->setBackgroundColor(ui::Color::white(0, 0.5));
  caption->setTextColor(ui::Color::whiteColor());
  caption->setTextAlignment(ui::TextAlignment::Center);
  caption->setText("点击图片更换群头像");
  bannerView_->addSubview(caption);
  tableView_->setTableHeaderView(bannerView_);

  hud = std::make_shared<ui::ProgressHUD>(*view());
  hud->setLabelText("上传中...");
  view()->addSubview(hud);
}

// Row 0 is the name and row 1 the introduction; the height, cell and selection methods all rely on
// this order.
int64_t GroupInfoEditViewController::numberOfRows(ui::TableView&, int64_t) { return 2; }

// Fills and lays out the introduction row, both for display and for measuring in heightForRow. The
// text starts at 80 and keeps 15 free on the right, hence the 95; its frame is as tall as the
// measured text plus 2. An empty record leaves the cell as it was.
void GroupInfoEditViewController::fillIntroduction(GroupInfomationJsCell& cell) {
  if (groupInfo_.empty()) return;
  cell.titleLabel->setText("群介绍");
  const std::string info = GameCommon::fieldText(groupInfo_, "info");
  cell.contentLabel->setText(info);
  const double width = ui::Screen::main().bounds().width() - 95;
  const float textHeight = static_cast<float>(
      NSStringStringFrame::boundingRectWithSize(info, {width, 10000}, cell.contentLabel->font())
          .height + 2);
  cell.contentLabel->setFrame(ui::Rect::make(80, 10, width, textHeight));
  cell.photoArray = ImageService::getImageIds(base::Json(GameCommon::fieldText(groupInfo_, "infoImg")));
  const auto n = static_cast<int64_t>(cell.photoArray.size());
  // Rounds up to full rows of three: 3 pictures give 1 row, 4 give 2. Zero needs its own case,
  // because (0 - 1) / 3 is cut to 0 and would count as one row.
  const double lines = n == 0 ? 0 : static_cast<double>((n - 1) / 3 + 1);
  // The side of a tile plus a gap of 1. On a screen 320 wide, width is 225, so a row takes 223 / 3
  // + 1, about 75.3.
  const double lineHeight = (width - 2) / 3 + 1;
  cell.photoView->setFrame(ui::Rect::make(80, textHeight + 15, width, lines * lineHeight));
  cell.photoView->reloadData();
}

// The introduction row is filled once off screen to learn the height of its text. The result is
// also kept in introductionHeight_, from which cellForRow places the separator, so the height has
// to be worked out before the cell is built.
double GroupInfoEditViewController::heightForRow(ui::TableView&, const ui::IndexPath& indexPath) {
  if (indexPath.row == 0) return 40;
  // Measured on a row built as the table builds it.
  auto measured = std::make_shared<GroupInfomationJsCell>(ui::TableViewCellStyle::Default, "");
  fillIntroduction(*measured);
  const double text = static_cast<float>(measured->contentLabel->frame().height());
  const auto n = static_cast<int64_t>(
      ImageService::getImageIds2(base::Json(GameCommon::fieldText(groupInfo_, "infoImg")), 160).size());
  const double width = ui::Screen::main().bounds().width() - 95;
  const double lineHeight = (width - 2) / 3 + 1;
  // The 20 covers 10 above the text, 5 between text and pictures and 5 below them. A text of 42
  // with 4 pictures on a 320 wide screen gives 42 + 150.7 + 20, about 212.7; without pictures it
  // gives 62.
  introductionHeight_ = n == 0 ? text + 20 : text + static_cast<double>((n - 1) / 3 + 1) * lineHeight + 20;
  return introductionHeight_;
}

std::shared_ptr<ui::TableViewCell> GroupInfoEditViewController::cellForRow(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
  if (indexPath.row == 0) {
    auto cell = std::dynamic_pointer_cast<GroupNameCell>(tableView.dequeueReusableCell("cell12"));
    if (!cell) cell = std::make_shared<GroupNameCell>(ui::TableViewCellStyle::Default, "cell12");
    cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    cell->nameLabel()->setText(GameCommon::fieldText(groupInfo_, "groupName"));
    groupEditSeparator(*cell, 39.5);
    return cell;
  }
  auto cell = std::dynamic_pointer_cast<GroupInfomationJsCell>(tableView.dequeueReusableCell("infoCell"));
  if (!cell) cell = std::make_shared<GroupInfomationJsCell>(ui::TableViewCellStyle::Default, "infoCell");
  cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
  fillIntroduction(*cell);
  groupEditSeparator(*cell, introductionHeight_ - 0.5);
  return cell;
}

// The editors are opened with values from groupInfo_, not from the stored copy, so a second visit
// continues from an earlier edit that is not saved yet.
void GroupInfoEditViewController::didSelectRow(ui::TableView& tableView,
                                               const ui::IndexPath& indexPath) {
  tableView.deselectRow(indexPath, true);
  auto* navigation = navigationController();
  if (!navigation) return;
  if (indexPath.row == 0) {
    auto editor = std::make_shared<EditGroupNameViewController>();
    editor->setPlaceHold(GameCommon::fieldText(groupInfo_, "groupName"));
    editor->setDelegate(std::shared_ptr<GroupEditGroupNameDelegate>(weakSelf().lock()));
    navigation->pushViewController(editor, true);
    return;
  }
  auto editor = std::make_shared<EditGroupMessageViewController>();
  editor->setPlaceHold(GameCommon::fieldText(groupInfo_, "info"));
  editor->setHeadImgArray(
      ImageService::getImageIds(base::Json(GameCommon::fieldText(groupInfo_, "infoImg"))));
  editor->setDelegate(std::shared_ptr<GroupEditMessageDelegate>(weakSelf().lock()));
  navigation->pushViewController(editor, true);
}

// The name goes into both records: changes_ is what the server will get, groupInfo_ is what the
// table shows. The server hears nothing until saveChanged.
void GroupInfoEditViewController::comeBackGroupNameWithController(const std::string& name) {
  changes_["groupName"] = name;
  groupInfo_["groupName"] = name;
  isChang_ = true;
  tableView_->reloadData();
}

// Text and pictures are stored together even if just one of them changed. infoImg is the
// comma-ended list of ids, which fillIntroduction splits again when the table reloads.
void GroupInfoEditViewController::comeBackInfoWithController(const std::string& info,
                                                             const std::string& infoImg) {
  changes_["info"] = info;
  changes_["infoImg"] = infoImg;
  groupInfo_["info"] = info;
  groupInfo_["infoImg"] = infoImg;
  isChang_ = true;
  tableView_->reloadData();
}

void GroupInfoEditViewController::changeTopImage(ui::GestureRecognizer*) {
  auto sheet = std::make_shared<ui::ActionSheet>(
      "", std::shared_ptr<ui::ActionSheetDelegate>(weakSelf().lock()), "取消", "相册",
      std::vector<std::string>{"相机"});
  sheet->setTag(kPictureSheetTag);
  sheet->showInView(view().get());
}

// The choice is read from the button's title, so the strings here must match those in
// changeTopImage.
void GroupInfoEditViewController::clickedButtonAtIndex(ui::ActionSheet& sheet, int64_t buttonIndex) {
  if (sheet.tag() != kPictureSheetTag || buttonIndex == sheet.cancelButtonIndex()) return;
  const std::string title = sheet.buttonTitleAtIndex(buttonIndex);
  if (title == "相册") openPicker(device::ImagePickerSourceType::PhotoLibrary);
  if (title == "相机") openPicker(device::ImagePickerSourceType::Camera);
}

// picker_ holds the picker for as long as it is shown; the finish and cancel callbacks let it go.
// A source the device lacks ends in an alert that needs no answer.
void GroupInfoEditViewController::openPicker(device::ImagePickerSourceType type) {
  const bool camera = type == device::ImagePickerSourceType::Camera;
  if (!device::ImagePicker::isSourceTypeAvailable(type)) {
    auto alert = std::make_shared<ui::AlertView>(
        "温馨提示", camera ? "您的设备不支持相机" : "您的设备不支持相册",
        std::weak_ptr<ui::AlertViewDelegate>(), camera ? "好的" : "了解");
    alert->show();
    return;
  }
  picker_ = std::make_shared<device::ImagePicker>();
  picker_->setSourceType(type);
  picker_->setAllowsEditing(true);
  picker_->setDelegate(std::shared_ptr<device::ImagePickerDelegate>(weakSelf().lock()));
  picker_->present();
}

// The edited picture is used, or the original if there is none. A camera shot also goes to the
// photo album, in its original form. The change flag is set at once, so going back asks for
// confirmation even if the upload fails later.
void GroupInfoEditViewController::imagePickerDidFinishPicking(device::ImagePicker& picker,
                                                              const base::Json& info) {
  picker_.reset();
  isChang_ = true;
  std::string edited = GameCommon::fieldText(info, device::ImagePicker::kEditedImage);
  if (edited.empty()) edited = GameCommon::fieldText(info, device::ImagePicker::kOriginalImage);
  if (picker.sourceType() == device::ImagePickerSourceType::Camera)
    device::ImagePicker::saveImageToPhotosAlbum(
        GameCommon::fieldText(info, device::ImagePicker::kOriginalImage), nullptr);
  const auto picture = ui::Image::fromFile(edited);
  // The file name is fixed, so a newly picked picture overwrites the one before.
  const auto path = writeImageToFile(picture, "groupInfoTopImage.jpg");
  const double width = ui::Screen::main().bounds().width();
  if (picture) bannerView_->setImage(HandleImage::image2(picture, {width * 2, 640}));
  if (!path) {
    // Nothing to upload: the attempt ends as a failed upload.
    uploadFailed("", nullptr);
    return;
  }
  uploadbgImg(*path);
}

void GroupInfoEditViewController::imagePickerDidCancel(device::ImagePicker&) { picker_.reset(); }

// A missing image, empty JPEG data, a folder that can't be made or a failed write all give
// nothing; a path is returned once the file is complete.
std::optional<std::string> GroupInfoEditViewController::writeImageToFile(
    const std::shared_ptr<ui::Image>& image, const std::string& imageName) {
  if (!image) return std::nullopt;
  const std::string data = image->jpegData(0.7);
  if (data.empty()) return std::nullopt;
  const std::string folder = (base::Folders::documents() / "tempImage").string();
  if (!base::Folders::ensure(folder)) return std::nullopt;
  const std::string path = fmt::format("{}/{}", folder, imageName);
  if (!base::writeFileAtomically(path, data)) return std::nullopt;
  return path;
}

// Saving is disabled while the upload runs, since changes_ doesn't hold the new key yet and a save
// would go out without it. Both upload callbacks enable it again.
void GroupInfoEditViewController::uploadbgImg(const std::string& path) {
  hud->show(true);
  saveButton_->setEnabled(false);
  // An earlier uploader loses its link to the page first, so its late answer can't replace the key
  // of the newer picture.
  if (uploader_) uploader_->clearDelegate();
  uploader_ = UpLoadImageService::create();
  uploader_->setDelegate(std::shared_ptr<CloudUploadDelegate>(weakSelf().lock()));
  uploader_->simpleUpload(path);
}

// percent is a fraction: 0.5 shows "50％".
void GroupInfoEditViewController::uploadProgressUpdated(const std::string&, float percent) {
  hud->setLabelText(fmt::format("{:.0f}％", percent * 100));
}

// The new key is noted in both records but not yet saved; it reaches the server with the next
// saveChanged.
void GroupInfoEditViewController::uploadSucceeded(const std::string&, const base::Json& ret) {
  hud->hide(true);
  const std::string key = base::trimWhitespace(GameCommon::fieldText(ret, "key"));
  showMessageWindowWithContent("上传成功", 0);
  changes_["backgroundImg"] = key;
  groupInfo_["backgroundImg"] = key;
  saveButton_->setEnabled(true);
  tableView_->reloadData();
}

// No key is stored here, so both records keep the head picture they had.
void GroupInfoEditViewController::uploadFailed(const std::string&, const base::Json&) {
  saveButton_->setEnabled(true);
  hud->hide(true);
  showMessageWithContent("上传图片失败，请重新上传");
}

// Sends the edited fields plus the group's id. saving_ blocks a second request until the first is
// answered, and both answers clear it.
void GroupInfoEditViewController::saveChanged(ui::Control*) {
  if (saving_) return;
  saving_ = true;
  changes_["groupId"] = groupId_;
  auto weak = weakSelf();
  RequestForResultManager::singleton().requestResult(
      changes_,
      [weak] {
        auto page = weak.lock();
        // The page or its HUD may be gone by the time the request reports its start.
        if (!page || !page->hud) return;
        page->hud->setLabelText("保存中...");
        page->hud->show(true);
      },
      RequestCode::kGroupInfo239,
      [weak](const io::HttpOperationRef&, const base::Json&) {
        auto page = weak.lock();
        if (!page) return;
        page->hud->hide(true);
        page->saving_ = false;
        // The stored copy is written only after the server has accepted, so a refused change can't
        // survive in it. It is also written before the notification goes out, so an observer that
        // reads it finds the new values.
        GameCommon::saveDefaultsInfo(page->groupInfo_, page->cacheKey());
        base::NotificationCenter::defaultCenter().post("refelsh_groupInfo_tq");
        // The manager's cached data is dropped before the delegate is asked to refresh, so that
        // the refresh does not start from the old entry.
        GroupManager::singleton().clearGroupCache(page->groupId_);
        if (auto listener = page->delegate_.lock()) listener->refreshGroupInfo();
        page->showMessageWindowWithContent("修改成功", 0);
        if (auto* navigation = page->navigationController()) navigation->popViewController(true);
      },
      [weak](const io::HttpOperationRef&, const base::Json& error) {
        auto page = weak.lock();
        if (!page) return;
        page->hud->hide(true);
        page->saving_ = false;
        // The changes stay for another try; the server says why it took none of them.
        page->showErrorMsg(error);
      },
      className());
}

// Without a change the page closes directly. Otherwise it asks first, as the edits exist nowhere
// but in this page until they are saved.
void GroupInfoEditViewController::backButtonClick(ui::Control*) {
  if (!isChang_) {
    if (auto* navigation = navigationController()) navigation->popViewController(true);
    return;
  }
  auto alert = std::make_shared<ui::AlertView>(
      "警告", "您这样返回是没有保存的喔！",
      std::shared_ptr<ui::AlertViewDelegate>(weakSelf().lock()), "确定",
      std::vector<std::string>{"取消"});
  alert->setTag(kLeaveAlertTag);
  alert->show();
}

// Passes on alerts with a foreign tag. In the leave alert "确定" is the cancel button, so the page
// closes on the cancel index and stays on the other one.
void GroupInfoEditViewController::clickedButtonAtIndex(ui::AlertView& alert, int64_t buttonIndex) {
  if (alert.tag() != kLeaveAlertTag) {
    BaseViewController::clickedButtonAtIndex(alert, buttonIndex);
    return;
  }
  if (buttonIndex != alert.cancelButtonIndex()) return;
  if (auto* navigation = navigationController()) navigation->popViewController(true);
}
