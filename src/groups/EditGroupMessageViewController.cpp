/*
 * Drives the page on which a group's introduction and pictures are edited. headImgArray_ is the
 * grid's model and mixes cloud ids with marked local entries, while pending_ holds the file names
 * still to be sent. okButtonClick checks the text and starts saveMyPicter; from there
 * startNextUpload, uploadPicture and uploadSucceeded take turns, one file at a time, until
 * finishUploads swaps the received keys into the grid's list. conbackImage then passes text and
 * ids to the delegate and pops the page. A failed upload breaks this chain but keeps pending_, so
 * the user can confirm again.
 */
#include "groups/EditGroupMessageViewController.h"

#include <algorithm>

#include <fmt/format.h>

#include "app/GameCommon.h"
#include "base/Folders.h"
#include "base/Text.h"
#include "groups/EditPhotoCell.h"
#include "media/HandleImage.h"
#include "app/MImageCache.h"
#include "net/UpLoadImageService.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/CollectionViewFlowLayout.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/Screen.h"
#include "ui/TapGestureRecognizer.h"

namespace {

constexpr const char* kIntroHint = "在这里输入群的简介信息……";

// Gives the file name behind a marked entry: "<local>ab_group.jpg" yields "ab_group.jpg", while a
// cloud id such as "k1" yields an empty string. Callers read the empty result as "not a local
// picture". Searching backwards from position 0 tests the start of the string and nothing further
// in.
std::string introLocalName(const std::string& entry) {
  const std::string marker = EditPhotoCell::kLocalMarker;
  return entry.rfind(marker, 0) == 0 ? entry.substr(marker.size()) : std::string();
}

}  // namespace

// The text view and the grid were given this page as a raw pointer in viewDidLoad, so they must
// lose it before the page goes, in case something else still holds them. The members are null if
// the view was never loaded, hence the checks.
EditGroupMessageViewController::~EditGroupMessageViewController() {
  if (uploader_) uploader_->clearDelegate();
  if (textView_) textView_->setDelegate(nullptr);
  if (photoView_) {
    photoView_->setDataSource(nullptr);
    photoView_->setDelegate(nullptr);
  }
}

// Works once a shared_ptr owns the page, so it can't be called from the constructor or the
// destructor. Callbacks capture the weak result: the page owns the controls and the controls own
// the callbacks, so a strong capture would keep the page alive for good.
std::weak_ptr<EditGroupMessageViewController> EditGroupMessageViewController::weakSelf() {
  return std::static_pointer_cast<EditGroupMessageViewController>(shared_from_this());
}

// writeImageToFile and uploadPicture both build their paths from this folder, and
// EditPhotoCell::localFile reads from the same place. A change here has to be made there too, or
// the waiting pictures would vanish from the grid.
std::string EditGroupMessageViewController::tempImageFolder() {
  return (base::Folders::documents() / "tempImage").string();
}

// Reads placeHold_ while building the text view, so the caller must have set it before the view
// loads. A value given through setIsChang before that moment is lost, since the flag starts again
// from false here.
void EditGroupMessageViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  isChang_ = false;
  pending_.clear();
  results_.clear();
  const double width = ui::Screen::main().bounds().width();
  auto weak = weakSelf();

  auto panel = std::make_shared<ui::View>(ui::Rect::make(0, startX, width, 110));
  panel->setBackgroundColor(ui::Color::whiteColor());
  view()->addSubview(panel);
  textView_ = std::make_shared<ui::TextView>(ui::Rect::make(5, 5, width - 10, 85));
  textView_->setFont(ui::Font::systemFont(15));
  textView_->setText(placeHold_);
  textView_->setDelegate(this);
  panel->addSubview(textView_);
  // The hint is a label lying over the text view; with interaction off, a tap on it goes through
  // to the text below.
  hintLabel_ = std::make_shared<ui::Label>(ui::Rect::make(10, 12, width - 20, 20));
  hintLabel_->setTextColor(ui::Color::gray());
  hintLabel_->setFont(ui::Font::systemFont(13));
  hintLabel_->setBackgroundColor(ui::Color::clear());
  hintLabel_->setUserInteractionEnabled(false);
  hintLabel_->setText(GameCommon::isEmtity(placeHold_) ? kIntroHint : "");
  panel->addSubview(hintLabel_);
  ziLabel_ = std::make_shared<ui::Label>(ui::Rect::make(width - 110, 90, 100, 20));
  ziLabel_->setTextAlignment(ui::TextAlignment::Right);
  ziLabel_->setFont(ui::Font::systemFont(12));
  ziLabel_->setBackgroundColor(ui::Color::clear());
  panel->addSubview(ziLabel_);

  // Three square tiles fill a row: the grid is width - 20 wide and the two gaps take 1 each, which
  // leaves width - 22. On a screen 320 wide that is 298 / 3, about 99.3 a side.
  const double side = (width - 22) / 3;
  auto layout = std::make_shared<ui::CollectionViewFlowLayout>();
  layout->setItemSize({side, side});
  layout->setMinimumInteritemSpacing(1);
  layout->setMinimumLineSpacing(1);
  photoView_ = std::make_shared<ui::CollectionView>(
      ui::Rect::make(10, startX + 120, width - 20,
                     ui::Screen::main().bounds().height() - startX - 120),
      layout);
  photoView_->setBackgroundColor(ui::Color::clear());
  photoView_->registerCellClass("titleCell", [] { return std::make_shared<EditPhotoCell>(); });
  photoView_->setDataSource(this);
  photoView_->setDelegate(this);
  view()->addSubview(photoView_);

  hud = std::make_shared<ui::ProgressHUD>(*view());
  hud->setLabelText("处理中...");
  view()->addSubview(hud);

  setTopViewWithTitle("编辑群介绍", false);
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
  okButton_ = rightButton(MImageCache::sharedImageCache().imageFromKey("okButton"), nullptr,
                          [weak](ui::Control& sender) {
                            if (auto page = weak.lock()) page->okButtonClick(&sender);
                          });
  view()->addSubview(okButton_);

  auto tap = std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
    auto page = weak.lock();
    if (page && page->textView_->isFirstResponder()) page->textView_->resignFirstResponder();
  });
  tap->setCancelsTouchesInView(false);
  panel->addGestureRecognizer(tap);

  // Comes last because it needs both the text view and the counter label.
  refreshZiLabelText();
}

// Shows what is left of the limit and turns red when okButtonClick would refuse the length. Black
// needs remaining between 0 and 130: a length of 10 leaves 130 and is fine, 9 leaves 131 and is
// red, and 141 leaves -1 and is red as well.
void EditGroupMessageViewController::refreshZiLabelText() {
  const int64_t remaining =
      kMaxLength - GameCommon::shareGameCommon().unicodeLengthOfString(textView_->text());
  ziLabel_->setText(fmt::format("{}{}{}", remaining, "/", kMaxLength));
  const bool fits = remaining >= 0 && remaining <= kMaxLength - kMinLength;
  ziLabel_->setTextColor(fits ? ui::Color::black() : ui::Color::rgb255(255, 0, 0));
}

// Runs before the edit lands, so text() is still the old text and replacement is what is about to
// come in. Returning true lets overlong text in too; the length is judged by the counter's colour
// and by okButtonClick.
bool EditGroupMessageViewController::shouldChangeTextInRange(ui::TextView& textView,
                                                             ui::TextRange,
                                                             const std::string& replacement) {
  const bool empty = textView.text().empty() && replacement.empty();
  hintLabel_->setText(empty ? kIntroHint : "");
  return true;
}

void EditGroupMessageViewController::textViewDidChange(ui::TextView&) { refreshZiLabelText(); }

// One more item than there are pictures, the tile for adding, until the limit is reached: 4
// pictures give 5 items and 9 give 9. A longer list is shown up to its ninth picture.
int64_t EditGroupMessageViewController::numberOfItems(ui::CollectionView&, int64_t) {
  const size_t pictures = std::min(headImgArray_.size(), kMaxPictures);
  return static_cast<int64_t>(headImgArray_.size() < kMaxPictures ? pictures + 1 : pictures);
}

std::shared_ptr<ui::CollectionViewCell> EditGroupMessageViewController::cellForItem(
    ui::CollectionView& collectionView, const ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<EditPhotoCell>(
      collectionView.dequeueReusableCell("titleCell", indexPath));
  // A missing cell or one of another type is answered with a blank cell, not with null.
  if (!cell) return std::make_shared<EditPhotoCell>();
  const auto item = static_cast<size_t>(indexPath.row);
  if (item < headImgArray_.size()) {
    cell->SetPhotoUrlWithCache(headImgArray_[item]);
  } else {
    // The bare marker makes the cell drop a load left over from its earlier use, which could
    // otherwise land over the add icon. The icon has to be set afterwards, since
    // SetPhotoUrlWithCache sets an image of its own.
    cell->SetPhotoUrlWithCache(std::string(EditPhotoCell::kLocalMarker));
    cell->photoImageView()->setImage(MImageCache::sharedImageCache().imageFromKey("tianjiazhaopian"));
  }
  return cell;
}

// An item past the end of the list is the add tile. For a picture the index is kept in
// tappedPicture_, because the sheet answers later, in clickedButtonAtIndex.
void EditGroupMessageViewController::didSelectItem(ui::CollectionView&,
                                                   const ui::IndexPath& indexPath) {
  const auto item = static_cast<size_t>(indexPath.row);
  if (item >= headImgArray_.size()) {
    photoWallAddAction();
    return;
  }
  tappedPicture_ = item;
  showEditImage();
}

void EditGroupMessageViewController::photoWallAddAction() {
  auto sheet = std::make_shared<ui::ActionSheet>(
      "", std::shared_ptr<ui::ActionSheetDelegate>(weakSelf().lock()), "取消", std::nullopt,
      std::vector<std::string>{"相册", "拍照"});
  sheet->setTag(kAddSheetTag);
  sheet->showInView(view().get());
}

void EditGroupMessageViewController::showEditImage() {
  auto sheet = std::make_shared<ui::ActionSheet>(
      "", std::shared_ptr<ui::ActionSheetDelegate>(weakSelf().lock()), "取消", std::nullopt,
      std::vector<std::string>{"删除"});
  sheet->setTag(kDeleteSheetTag);
  sheet->showInView(view().get());
}

// The tag tells the two sheets apart and the button is matched by its title, so these strings must
// stay equal to those given when the sheets are built.
void EditGroupMessageViewController::clickedButtonAtIndex(ui::ActionSheet& sheet,
                                                          int64_t buttonIndex) {
  if (buttonIndex == sheet.cancelButtonIndex()) return;
  const std::string title = sheet.buttonTitleAtIndex(buttonIndex);
  if (sheet.tag() == kAddSheetTag) {
    if (title == "相册") openPicker(device::ImagePickerSourceType::PhotoLibrary);
    if (title == "拍照") openPicker(device::ImagePickerSourceType::Camera);
  } else if (sheet.tag() == kDeleteSheetTag && title == "删除") {
    photoWallDelPhotoAtIndex(tappedPicture_);
  }
}

// picker_ keeps the picker alive while it is on screen, and both picker callbacks release it. When
// the source is missing, a plain alert without a delegate is shown and picker_ is left as it was.
void EditGroupMessageViewController::openPicker(device::ImagePickerSourceType type) {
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

void EditGroupMessageViewController::imagePickerDidFinishPicking(device::ImagePicker& picker,
                                                                 const base::Json& info) {
  picker_.reset();
  // The limit is checked again at the moment of adding, so the list can't grow past nine from
  // here.
  if (headImgArray_.size() >= kMaxPictures) return;
  isChang_ = true;
  // The values are file paths. The cropped picture is preferred and the original stands in when
  // there is none; for a camera shot it is the original that goes to the photo album.
  std::string edited = GameCommon::fieldText(info, device::ImagePicker::kEditedImage);
  if (edited.empty()) edited = GameCommon::fieldText(info, device::ImagePicker::kOriginalImage);
  if (picker.sourceType() == device::ImagePickerSourceType::Camera)
    device::ImagePicker::saveImageToPhotosAlbum(
        GameCommon::fieldText(info, device::ImagePicker::kOriginalImage), nullptr);
  // The uuid gives the picture a name of its own. That name ties together the file, the entry in
  // headImgArray_, the one in pending_ and the key in results_, so a repeated name would mix up
  // two pictures.
  const std::string name = fmt::format("{}_group.jpg", GameCommon::shareGameCommon().uuid());
  // If the file can't be written, neither list is touched and the grid shows no new picture.
  // Otherwise both lists grow together, which lets finishUploads find the entry again by its name.
  if (!writeImageToFile(ui::Image::fromFile(edited), name)) return;
  headImgArray_.push_back(EditPhotoCell::kLocalMarker + name);
  pending_.push_back(name);
  photoView_->reloadData();
}

void EditGroupMessageViewController::imagePickerDidCancel(device::ImagePicker&) { picker_.reset(); }

// Empty image data, a folder that can't be made and a failed write all give nothing, so a returned
// path means the file has been written.
std::optional<std::string> EditGroupMessageViewController::writeImageToFile(
    const std::shared_ptr<ui::Image>& image, const std::string& imageName) {
  const std::string data = HandleImage::handleImage(image);
  if (data.empty()) return std::nullopt;
  const std::string folder = tempImageFolder();
  if (!base::Folders::ensure(folder)) return std::nullopt;
  const std::string path = fmt::format("{}/{}", folder, imageName);
  if (!base::writeFileAtomically(path, data)) return std::nullopt;
  return path;
}

// Deleting also works in the middle of a save. Take pending_ {a, b, c} with a done and b running:
// removing b leaves {a, c}, cuts off b's uploader and goes straight on to c. Removing c leaves b
// running, and its success then ends the save.
void EditGroupMessageViewController::photoWallDelPhotoAtIndex(size_t index) {
  if (index >= headImgArray_.size()) return;
  isChang_ = true;
  const std::string name = introLocalName(headImgArray_[index]);
  headImgArray_.erase(headImgArray_.begin() + static_cast<std::ptrdiff_t>(index));
  if (!name.empty()) {
    // The name leaves both containers so that the keys of results_ stay a subset of pending_;
    // uploadSucceeded compares the two sizes to decide whether the save is complete.
    std::erase(pending_, name);
    results_.erase(name);
    // Only the upload of this very file stops; the others go on.
    if (saving_ && uploading_ == name) {
      // Detached before it is dropped, so a late answer for the deleted picture can't reach this
      // page.
      if (uploader_) uploader_->clearDelegate();
      uploader_.reset();
      uploading_.clear();
      if (okButton_) okButton_->setEnabled(true);
      startNextUpload();
    }
  }
  photoView_->reloadData();
}

// Blank text is refused first, then a length over 140, then one under 10; both ends are allowed.
// The weighted length is taken from the untrimmed text, so outer spaces count.
void EditGroupMessageViewController::okButtonClick(ui::Control*) {
  if (textView_->isFirstResponder()) textView_->resignFirstResponder();
  const std::string text = textView_->text();
  if (base::trimWhitespace(text).empty()) {
    showAlertViewWithTitle("提示", "请输入有效的文字！", "确定");
    return;
  }
  const int64_t length = GameCommon::shareGameCommon().unicodeLengthOfString(text);
  if (length > kMaxLength) {
    showAlertViewWithTitle("提示", "输入字数超过上限，请修改！", "确定");
    return;
  }
  if (length < kMinLength) {
    showAlertViewWithTitle("提示", "输入字数不得少于10个！", "确定");
    return;
  }
  // Set until conbackImage or uploadFailed clears it, so a second press can't start another run
  // over the same pending_ list.
  if (saving_) return;
  saving_ = true;
  saveMyPicter(nullptr);
}

// Starts from an empty results_, so a retry after a failure sends the waiting pictures again from
// the first one. With nothing waiting, the ids go back at once and the HUD stays hidden.
void EditGroupMessageViewController::saveMyPicter(ui::Control*) {
  uploadPosition_ = 0;
  results_.clear();
  uploading_.clear();
  if (pending_.empty()) {
    conbackImage(getImageIdsStr(headImgArray_));
    return;
  }
  hud->show(true);
  startNextUpload();
}

// Picks the first waiting file without a result, which keeps the order of adding even after
// deletions. When none is left, as after deleting the last unfinished picture, the save is
// completed here.
void EditGroupMessageViewController::startNextUpload() {
  for (const std::string& name : pending_) {
    if (results_.count(name)) continue;
    uploadPicture(name);
    return;
  }
  finishUploads();
}

void EditGroupMessageViewController::uploadPicture(const std::string& fileName) {
  if (okButton_) okButton_->setEnabled(false);
  uploading_ = fileName;
  if (uploader_) uploader_->clearDelegate();
  uploader_ = UpLoadImageService::create();
  uploader_->setDelegate(std::shared_ptr<CloudUploadDelegate>(weakSelf().lock()));
  uploader_->simpleUpload(fmt::format("{}/{}", tempImageFolder(), fileName));
}

// percent is a fraction and the position counts from 0: position 1 with 0.42 shows "上传第2张 42％".
void EditGroupMessageViewController::uploadProgressUpdated(const std::string&, float percent) {
  hud->setLabelText(fmt::format("上传第{}张 {:.0f}％", uploadPosition_ + 1, percent * 100));
}

void EditGroupMessageViewController::uploadSucceeded(const std::string& filePath,
                                                     const base::Json& ret) {
  // If another picture follows, uploadPicture disables the button again; in between, saving_ still
  // holds off a second save.
  if (okButton_) okButton_->setEnabled(true);
  // The key belongs to the file this upload was started for.
  const std::string name = std::filesystem::path(filePath).filename().string();
  // Drops the answer for a picture that is no longer waiting, so its key can't enter results_ and
  // upset the size comparison below.
  if (std::find(pending_.begin(), pending_.end(), name) == pending_.end()) return;
  results_[name] = GameCommon::fieldText(ret, "key");
  if (uploading_ == name) uploading_.clear();
  ++uploadPosition_;
  if (results_.size() < pending_.size()) {
    startNextUpload();
    return;
  }
  finishUploads();
}

// Puts the keys in place, so the grid's order is kept: {"k1", "<local>a.jpg"} with a.jpg mapped to
// "k2" becomes {"k1", "k2"}. Cloud ids have no local name and pass through unchanged. The swap
// must come before results_ is cleared and before the ids are joined.
void EditGroupMessageViewController::finishUploads() {
  hud->hide(true);
  for (std::string& entry : headImgArray_) {
    const std::string name = introLocalName(entry);
    const auto found = results_.find(name);
    if (!name.empty() && found != results_.end()) entry = found->second;
  }
  pending_.clear();
  results_.clear();
  conbackImage(getImageIdsStr(headImgArray_));
}

// Ends the whole run, not just one file. pending_ and the marked entries stay, so the next press
// of the button can try again.
void EditGroupMessageViewController::uploadFailed(const std::string&, const base::Json&) {
  if (okButton_) okButton_->setEnabled(true);
  saving_ = false;
  uploading_.clear();
  hud->hide(true);
  showAlertViewWithTitle("提示", "上传失败", "确定");
}

// {"k1", "k2"} becomes "k1,k2," and an empty list becomes an empty string.
std::string EditGroupMessageViewController::getImageIdsStr(const std::vector<std::string>& ids) {
  std::string joined;
  for (const std::string& id : ids) joined += fmt::format("{},", id);
  return joined;
}

// The listener is told before the page is popped. If it is already gone, the page leaves all the
// same.
void EditGroupMessageViewController::conbackImage(const std::string& ids) {
  saving_ = false;
  if (auto listener = delegate_.lock()) listener->comeBackInfoWithController(textView_->text(), ids);
  leave();
}

// Leaves without asking when the text is not blank, equals what the page was opened with and no
// picture was added or removed; otherwise the user has to confirm.
void EditGroupMessageViewController::backButtonClick(ui::Control*) {
  const std::string text = textView_ ? textView_->text() : "";
  if (!base::trimWhitespace(text).empty() && text == placeHold_ && !isChang_) {
    leave();
    return;
  }
  auto alert = std::make_shared<ui::AlertView>(
      "警告", "您这样返回是没有保存的喔！",
      std::shared_ptr<ui::AlertViewDelegate>(weakSelf().lock()), "确定",
      std::vector<std::string>{"取消"});
  alert->setTag(kLeaveAlertTag);
  alert->show();
}

void EditGroupMessageViewController::clickedButtonAtIndex(ui::AlertView& alert,
                                                          int64_t buttonIndex) {
  if (alert.tag() != kLeaveAlertTag) {
    BaseViewController::clickedButtonAtIndex(alert, buttonIndex);
    return;
  }
  // "确定" was passed as the alert's cancel button, so the cancel index means "yes, leave", and "取消"
  // keeps the page open.
  if (buttonIndex == alert.cancelButtonIndex()) leave();
}

void EditGroupMessageViewController::leave() {
  if (auto* navigation = navigationController()) navigation->popViewController(true);
}
