/*
 * Collects the introduction and photos of a new group, uploads the photos and sends the create
 * request. chooseImage records each photo as a file name in uploadList_ and a thumbnail in
 * pictureArray_; the two lists match by index, so deletePicture takes from both. saveMyNews checks
 * the form and, when there are photos, starts a chain in which uploadSucceeded begins the next
 * upload until each listed file has a key in keyStore_. Then, or at once without photos,
 * uploadInfoWithNet sends params_. Network answers are moved to the main queue and hold the page
 * weakly, so a late one finds no page to touch.
 */
#include "groups/BuildGoupSecondStepController.h"

#include <algorithm>
#include <filesystem>

#include <fmt/format.h>

#include "app/GameCommon.h"
#include "base/Folders.h"
#include "base/NotificationCenter.h"
#include "base/Queue.h"
#include "groups/GroupListViewController.h"
#include "groups/GroupManager.h"
#include "groups/GroupWizardStep.h"
#include "media/HandleImage.h"
#include "app/MImageCache.h"
#include "media/PhotoLibraryHelper.h"
#include "media/PhotoPickerController.h"
#include "net/RequestCode.h"
#include "net/RequestForResultManager.h"
#include "net/UpLoadImageService.h"
#include "store/DataStoreManager.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/Screen.h"
#include "ui/ScrollView.h"
#include "ui/TapGestureRecognizer.h"

// textView_ was given a bare pointer to this page, and a shared text view can outlive the page, so
// the pointer is taken back here. Both members are null when viewDidLoad or an upload never ran.
BuildGoupSecondStepController::~BuildGoupSecondStepController() {
  if (uploader_) uploader_->clearDelegate();
  if (textView_) textView_->setDelegate(nullptr);
}

// shared_from_this needs a page already owned by a shared_ptr, so this cannot be used in the
// constructor or destructor. Handlers keep the weak pointer because the page owns the views that
// own them; a shared one would form a cycle and the page would never be freed.
std::weak_ptr<BuildGoupSecondStepController> BuildGoupSecondStepController::weakSelf() {
  return std::static_pointer_cast<BuildGoupSecondStepController>(shared_from_this());
}

// Side of a grid square, four to a row: 30 points are left for gaps and margins, and the cast
// drops the fraction. On a screen 320 wide, (320 - 30) / 4 = 72.5 gives 72.
double BuildGoupSecondStepController::pictureSide() const {
  return static_cast<double>(static_cast<int64_t>((ui::Screen::main().size().width - 30) / 4));
}

void BuildGoupSecondStepController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  setTopViewWithTitle("填写群介绍", false);
  const ui::Size screen = ui::Screen::main().size();
  auto weak = weakSelf();

  scroll_ = std::make_shared<ui::ScrollView>(ui::Rect::make(0, startX, screen.width, screen.height));
  scroll_->setContentSize({screen.width, screen.height + 60});
  view()->addSubview(scroll_);

  textView_ = std::make_shared<ui::TextView>(ui::Rect::make(0, 0, screen.width, 140));
  textView_->setBackgroundColor(ui::Color::whiteColor());
  textView_->setFont(ui::Font::systemFont(13));
  textView_->setReturnKeyType(ui::ReturnKeyType::Done);
  textView_->setDelegate(this);
  // The text, the hint over it and the counter keep clear of the screen's edges.
  textView_->setTextContainerInset({8, kTextInset - ui::TextView::kLineFragmentPadding, 8,
                                    kTextInset - ui::TextView::kLineFragmentPadding});
  scroll_->addSubview(textView_);
  // The text container adds kLineFragmentPadding by itself, which is why the inset above subtracts
  // it: typed text then starts at x = 10, in line with this hint.
  placeholderL_ = std::make_shared<ui::Label>(ui::Rect::make(kTextInset, 8, 200, 20));
  placeholderL_->setTextColor(ui::Color::gray());
  placeholderL_->setFont(ui::Font::systemFont(13));
  placeholderL_->setBackgroundColor(ui::Color::clear());
  // The hint lies on top of the text view; with interaction off, a tap on it goes to the text view
  // and starts the typing.
  placeholderL_->setUserInteractionEnabled(false);
  placeholderL_->setText("请输入群描述，不少于10个字");
  textView_->addSubview(placeholderL_);
  ziLabel_ = std::make_shared<ui::Label>(ui::Rect::make(screen.width - 50 - kTextInset, 120, 50, 20));
  ziLabel_->setTextAlignment(ui::TextAlignment::Center);
  ziLabel_->setFont(ui::Font::systemFont(12));
  ziLabel_->setBackgroundColor(ui::Color::clear());
  textView_->addSubview(ziLabel_);

  const double side = pictureSide();
  // The first place of the photo grid. The button marks the next free place: chooseImage puts a
  // picture where it stands and moves it on, deletePicture moves it back by one.
  PhotoB_ = std::make_shared<ui::Button>(ui::Rect::make(5, 173, side, side));
  PhotoB_->setBackgroundImage(MImageCache::sharedImageCache().imageFromKey("tianjiazhaopian"),
                              ui::ControlState::Normal);
  PhotoB_->addTarget(
      [weak](ui::Control&) {
        if (auto page = weak.lock()) page->getAnActionSheet();
      },
      ui::ControlEvents::TouchUpInside);
  scroll_->addSubview(PhotoB_);

  finishButton_ = GroupWizardStep::wideButton(360, "完成创建", [weak](ui::Control& sender) {
    if (auto page = weak.lock()) page->saveMyNews(&sender);
  });
  scroll_->addSubview(finishButton_);

  view()->addSubview(GroupWizardStep::backButton(true, [weak](ui::Control& sender) {
    if (auto page = weak.lock()) page->backButtonClick(&sender);
  }));

  auto tapper = std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
    if (auto page = weak.lock()) page->tapt();
  });
  // The tap that closes the keyboard must still reach the buttons and pictures in the scroll view.
  tapper->setCancelsTouchesInView(false);
  scroll_->addGestureRecognizer(tapper);

  // Added after the other views, so it lies above them.
  hud = std::make_shared<ui::ProgressHUD>(*view());
  hud->setLabelText("处理中..");
  view()->addSubview(hud);

  // Needs both textView_ and ziLabel_; with no text yet it shows 140/140.
  refreshZiLabelText();
}

// This also runs when another page merely covers this one; navigationController() is then still
// set and a running upload keeps reporting.
void BuildGoupSecondStepController::viewDidDisappear(bool animated) {
  BaseViewController::viewDidDisappear(animated);
  // Off the stack for good: no upload reaches the screen any more.
  if (!navigationController() && uploader_) uploader_->clearDelegate();
}

void BuildGoupSecondStepController::tapt() {
  if (textView_->isFirstResponder()) textView_->resignFirstResponder();
}

// Shows what is left, not what is used. Typing is not stopped at the limit: a length of 150 shows
// -10/140 in red, and saveMyNews refuses it later. Exactly 0 left is still black.
void BuildGoupSecondStepController::refreshZiLabelText() {
  const int64_t remaining = m_maxZiShu - GameCommon::shareGameCommon().unicodeLengthOfString(textView_->text());
  ziLabel_->setText(fmt::format("{}{}{}", remaining, "/", m_maxZiShu));
  ziLabel_->setTextColor(remaining < 0 ? ui::Color::rgb255(255, 0, 0) : ui::Color::black());
}

bool BuildGoupSecondStepController::shouldChangeTextInRange(ui::TextView& textView, ui::TextRange,
                                                            const std::string& replacement) {
  // The Done key arrives as a lone newline and closes the keyboard instead of entering the text. A
  // pasted text with line breaks among other characters is not equal to "\n" and goes in.
  if (replacement == "\n") {
    textView.resignFirstResponder();
    return false;
  }
  return true;
}

void BuildGoupSecondStepController::textViewDidChange(ui::TextView& textView) {
  placeholderL_->setText(textView.text().empty() ? kEmptyHint : "");
  refreshZiLabelText();
}

// Offers camera or album. The choice comes back in clickedButtonAtIndex, which tells this sheet
// from the delete sheet by its tag.
void BuildGoupSecondStepController::getAnActionSheet() {
  if (pictureArray_.size() >= kMostPhotos) return;
  tapt();
  auto sheet = std::make_shared<ui::ActionSheet>(
      "", std::shared_ptr<ui::ActionSheetDelegate>(weakSelf().lock()), "取消", std::nullopt,
      std::vector<std::string>{"拍照", "相册"});
  sheet->setTag(kAddSheetTag);
  sheet->showInView(view().get());
}

void BuildGoupSecondStepController::clickedButtonAtIndex(ui::ActionSheet& sheet, int64_t buttonIndex) {
  if (buttonIndex == sheet.cancelButtonIndex()) return;
  // Buttons are told apart by title, not by index, so the titles compared here must stay the same
  // as those given in getAnActionSheet and tapImage.
  const std::string title = sheet.buttonTitleAtIndex(buttonIndex);
  if (sheet.tag() == kAddSheetTag) {
    if (title == "拍照") showCameraPicker();
    if (title == "相册") showPhotoPicker();
  } else if (sheet.tag() == kDeleteSheetTag && title == "删除") {
    deletePicture(tappedPicture_);
  }
}

void BuildGoupSecondStepController::showCameraPicker() {
  if (!device::ImagePicker::isSourceTypeAvailable(device::ImagePickerSourceType::Camera)) {
    showAlertViewWithTitle("温馨提示", "您的设备不支持相机", "好的");
    return;
  }
  // Made once and kept for later shots, unlike photoPicker_, which is made anew for each visit to
  // the album.
  if (!cameraPicker_) cameraPicker_ = std::make_shared<device::ImagePicker>();
  cameraPicker_->setSourceType(device::ImagePickerSourceType::Camera);
  cameraPicker_->setAllowsEditing(false);
  cameraPicker_->setDelegate(std::shared_ptr<device::ImagePickerDelegate>(weakSelf().lock()));
  cameraPicker_->present();
}

void BuildGoupSecondStepController::showPhotoPicker() {
  if (!device::ImagePicker::isSourceTypeAvailable(device::ImagePickerSourceType::PhotoLibrary)) {
    showAlertViewWithTitle("温馨提示", "您的设备不支持相册", "了解");
    return;
  }
  photoPicker_ = std::make_shared<PhotoPickerController>();
  photoPicker_->setDelegate(std::weak_ptr<PhotoPickerControllerDelegate>(weakSelf().lock()));
  photoPicker_->setNResultType(0);
  // The album may return no more than the free places: with 7 pictures in the grid, 9 - 7 = 2.
  photoPicker_->setNMaxCount(static_cast<int64_t>(kMostPhotos - pictureArray_.size()));
  photoPicker_->setNColumnCount(3);
  presentViewController(photoPicker_, true);
}

// The info holds the path of the shot's file, not the image itself. The shot is also saved to the
// album, and chooseImage ignores it if the file cannot be loaded.
void BuildGoupSecondStepController::imagePickerDidFinishPicking(device::ImagePicker&, const base::Json& info) {
  const std::string original = GameCommon::fieldText(info, device::ImagePicker::kOriginalImage);
  device::ImagePicker::saveImageToPhotosAlbum(original, nullptr);
  chooseImage(ui::Image::fromFile(original));
}

void BuildGoupSecondStepController::imagePickerDidCancel(device::ImagePicker&) {}

void BuildGoupSecondStepController::didSelectPhotosFromPhotoPickerController(
    PhotoPickerController& picker, const std::vector<std::shared_ptr<ui::Image>>& result) {
  picker.dismissViewController(true);
  if (picker.nResultType() == 0 && !result.empty()) {
    for (const auto& image : result) chooseImage(image);
    PhotoLibraryHelper::sharedPhotoLibraryHelper().clearData();
  }
  // Comes last because photoPicker_ may be the owner of `picker`, which is used up to here.
  photoPicker_.reset();
}

void BuildGoupSecondStepController::didCancelPhotoPickerController() {
  if (photoPicker_) photoPicker_->dismissViewController(true);
  photoPicker_.reset();
}

// Takes a photo in two parts: the file and its name at once, the thumbnail in a later turn of the
// main queue. Until that turn uploadList_ is longer than pictureArray_; the queue keeps the order,
// so the indexes match again afterwards. The uuid gives the same photo chosen twice two separate
// files.
void BuildGoupSecondStepController::chooseImage(const std::shared_ptr<ui::Image>& image) {
  if (!image) return;
  PhotoB_->setHidden(false);
  const std::string name = fmt::format("{}.jpg", GameCommon::shareGameCommon().uuid());
  // A photo whose file could not be written would never be uploaded: it is not added.
  if (!writeImageToFile(image, name)) return;
  uploadList_.push_back(name);
  auto weak = weakSelf();
  base::Queue::main().async([weak, image] {
    auto page = weak.lock();
    if (!page) return;
    page->hud->hide(true);
    // The picture takes the place of PhotoB_, which then moves on. Each queued block therefore has
    // to move the button before the next one reads its frame.
    auto picture = std::make_shared<ui::ImageView>(page->PhotoB_->frame());
    picture->setImage(HandleImage::image2(image, {160, 160}));
    picture->setUserInteractionEnabled(true);
    std::weak_ptr<ui::ImageView> weakPicture = picture;
    picture->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer& tap) {
      if (auto owner = weak.lock()) owner->tapImage(tap);
    }));
    page->scroll_->addSubview(picture);
    page->PhotoB_->setFrame(page->nextPlace(page->PhotoB_->frame()));
    page->pictureArray_.push_back(picture);
    if (page->pictureArray_.size() >= kMostPhotos) page->PhotoB_->setHidden(true);
    page->placeFinishButton();
  });
}

// Steps right until the fourth column, then starts a new row at x = 5. With a side of 72 the
// columns are at 5, 82, 159 and 236; 236 is not below 72 * 3 = 216, so the next place is one row,
// 77 points, further down.
ui::Rect BuildGoupSecondStepController::nextPlace(const ui::Rect& frame) const {
  const double side = pictureSide();
  if (frame.x() < side * 3) return ui::Rect::make(frame.x() + side + 5, frame.y(), side, side);
  return ui::Rect::make(5, frame.y() + side + 5, side, side);
}

// Keeps the button 30 points below the row of PhotoB_, even when PhotoB_ is hidden. With a side of
// 72 and PhotoB_ in the first row that is 173 + 72 + 30 = 275.
void BuildGoupSecondStepController::placeFinishButton() {
  const ui::Rect photo = PhotoB_->frame();
  finishButton_->setFrame(
      ui::Rect::make(10, photo.y() + photo.height() + 30, ui::Screen::main().size().width - 20, 44));
}

// Gives the path, or nothing when the image yields no data, the folder cannot be made or the write
// fails. uploadPicture builds the path again from kPhotoFolder and the name, so both places must
// agree.
std::optional<std::string> BuildGoupSecondStepController::writeImageToFile(const std::shared_ptr<ui::Image>& image,
                                                                           const std::string& imageName) {
  const std::string data = HandleImage::handleImage(image);
  if (data.empty()) return std::nullopt;
  const std::string folder = (base::Folders::documents() / kPhotoFolder).string();
  if (!base::Folders::ensure(folder)) return std::nullopt;
  const std::string path = fmt::format("{}/{}", folder, imageName);
  if (!base::writeFileAtomically(path, data)) return std::nullopt;
  return path;
}

// Finds the picture by the view the tap belongs to and remembers its index for deletePicture,
// which runs once the sheet is answered.
void BuildGoupSecondStepController::tapImage(ui::GestureRecognizer& tap) {
  const auto found = std::find_if(pictureArray_.begin(), pictureArray_.end(),
                                  [&](const auto& picture) { return picture.get() == tap.view(); });
  if (found == pictureArray_.end()) return;
  tappedPicture_ = static_cast<size_t>(found - pictureArray_.begin());
  auto sheet = std::make_shared<ui::ActionSheet>(
      "", std::shared_ptr<ui::ActionSheetDelegate>(weakSelf().lock()), "取消", std::string("删除"),
      std::vector<std::string>{});
  sheet->setTag(kDeleteSheetTag);
  sheet->showInView(view().get());
}

// Closes the gap by handing each later picture the frame of the one before it and PhotoB_ the
// frame of the last. Deleting index 1 of 4 moves picture 3 to frames[2], picture 2 to frames[1]
// and PhotoB_ to frames[3]. The range check also keeps frames.back() from running on an empty
// list.
void BuildGoupSecondStepController::deletePicture(size_t index) {
  if (index >= pictureArray_.size()) return;
  std::vector<ui::Rect> frames;
  for (const auto& picture : pictureArray_) frames.push_back(picture->frame());
  auto weak = weakSelf();
  // Copied before the erase below, so the animation block works on the old order that matches
  // `frames` and holds the views itself.
  const auto pictures = pictureArray_;
  const auto photo = PhotoB_;
  ui::View::animate(0.3, [pictures, photo, frames, index] {
    photo->setFrame(frames.back());
    for (size_t i = pictures.size() - 1; i > index; --i) pictures[i]->setFrame(frames[i - 1]);
  });
  pictureArray_[index]->removeFromSuperview();
  pictureArray_.erase(pictureArray_.begin() + static_cast<std::ptrdiff_t>(index));
  if (index < uploadList_.size()) {
    // The key goes first, while the list still has the name to look it up by.
    keyStore_.erase(uploadList_[index]);
    uploadList_.erase(uploadList_.begin() + static_cast<std::ptrdiff_t>(index));
  }
  // Uses the saved frame that PhotoB_ is moving to, so the result does not depend on how far the
  // animation has come.
  const ui::Rect photoFrame = frames.back();
  finishButton_->setFrame(ui::Rect::make(10, photoFrame.y() + photoFrame.height() + 30,
                                         ui::Screen::main().size().width - 20, 44));
  PhotoB_->setHidden(false);
}

// Checks in order a blank text, the length and the values from the earlier steps, and stops at the
// first that fails. Both length limits are allowed: 10 and 140 pass, 9 and 141 do not.
void BuildGoupSecondStepController::saveMyNews(ui::Control*) {
  hud->show(true);
  const std::string text = textView_->text();
  const auto refuse = [this](const char* message) {
    showAlertViewWithTitle("提示", message, "知道啦");
    hud->hide(true);
  };
  if (text.empty() || GameCommon::isEmtity(GameCommon::getNewStringWithId(text))) {
    refuse("群信息不能为空");
    return;
  }
  const int64_t length = GameCommon::shareGameCommon().unicodeLengthOfString(text);
  if (length < kMinLength || length > m_maxZiShu) {
    refuse("请将输入的字数控制在10-140个之间");
    return;
  }
  // Groups of type "4" skip this check; uploadInfoWithNet sends tags instead of an amount for
  // them.
  if (groupType_ != "4" &&
      (GameCommon::isEmtity(groupImg_) || GameCommon::isEmtity(numStr_) || GameCommon::isEmtity(groupName_))) {
    refuse("邀请人数或者群名字不能为空");
    return;
  }
  // A second tap while a run is under way must not start another; the hud stays up because that
  // run is still using it.
  if (busy_) return;
  busy_ = true;
  tapt();
  if (!uploadList_.empty()) {
    hud->setLabelText("正在上传图片...");
    view()->bringSubviewToFront(hud.get());
    // Keys left by an earlier failed attempt are dropped, so a retry uploads the photos again from
    // the first and the progress text counts from 1.
    uploadPosition_ = 0;
    keyStore_.clear();
    uploadPicture(uploadList_.front());
    return;
  }
  params_["info"] = text;
  params_.erase("infoImg");
  uploadInfoWithNet();
}

// Uses a new uploader for each file. The old one is detached first, so a late answer from it
// cannot be taken for the result of this file.
void BuildGoupSecondStepController::uploadPicture(const std::string& fileName) {
  if (uploader_) uploader_->clearDelegate();
  uploader_ = UpLoadImageService::create();
  uploader_->setDelegate(std::shared_ptr<CloudUploadDelegate>(weakSelf().lock()));
  uploader_->simpleUpload(fmt::format("{}/{}", (base::Folders::documents() / kPhotoFolder).string(), fileName));
}

// `percent` is treated as a share of 1: 0.42 during the second photo shows 上传第2张 42％.
void BuildGoupSecondStepController::uploadProgressUpdated(const std::string&, float percent) {
  hud->setLabelText(fmt::format("上传第{}张 {:.0f}％", uploadPosition_ + 1, percent * 100));
}

// The file name taken from the path links the answer to uploadList_ and keyStore_, since both hold
// bare names.
void BuildGoupSecondStepController::uploadSucceeded(const std::string& filePath, const base::Json& ret) {
  const std::string name = std::filesystem::path(filePath).filename().string();
  // A photo deleted while its upload ran is no longer wanted.
  if (std::find(uploadList_.begin(), uploadList_.end(), name) == uploadList_.end()) return;
  const std::string key = GameCommon::fieldText(ret, "key");
  // No key: the photo is not in cloud storage, so the upload failed.
  if (key.empty()) {
    uploadFailed(filePath, ret);
    return;
  }
  keyStore_[name] = key;
  ++uploadPosition_;
  // The next file is the first one without a key, not the one at uploadPosition_, so the choice
  // stays right when the list has changed during the uploads.
  for (const std::string& file : uploadList_)
    if (!keyStore_.count(file)) {
      uploadPicture(file);
      return;
    }
  // Joins the keys in the order of the grid, not of the uploads, with a comma after each: two
  // photos give "k1,k2,".
  imageId_.clear();
  for (const std::string& file : uploadList_) imageId_ += fmt::format("{},", keyStore_[file]);
  params_["info"] = textView_->text();
  params_["infoImg"] = imageId_;
  uploadInfoWithNet();
}

// Clears busy_ so that the finish button works again; the text and photos stay for another try.
// uploadSucceeded also comes here when the answer has no key.
void BuildGoupSecondStepController::uploadFailed(const std::string&, const base::Json&) {
  busy_ = false;
  hud->hide(true);
  showAlertViewWithTitle("提示", "上传失败", "知道了");
}

// Expects the caller to have set "info" and, with photos, "infoImg"; the rest is filled in here.
void BuildGoupSecondStepController::uploadInfoWithNet() {
  params_["backgroundImg"] = groupImg_;
  params_["groupName"] = groupName_;
  params_["gameid"] = gameId_;
  params_["characterId"] = characterId_;
  params_["groupType"] = groupType_;
  // params_ outlives a failed attempt, so the fields that depend on the type are removed before
  // those that apply are set.
  params_.erase("latitude");
  params_.erase("longitude");
  params_.erase("tagIds");
  params_.erase("amount");
  // Type "0" sends its position and also an amount, "4" sends tags and no amount, other types send
  // just the amount.
  if (groupType_ == "0") {
    params_["latitude"] = fmt::format("{:.6f}", latitude_);
    params_["longitude"] = fmt::format("{:.6f}", longtitude_);
  }
  if (groupType_ == "4")
    params_["tagIds"] = tagIds_;
  else
    params_["amount"] = numStr_;
  auto weak = weakSelf();
  RequestForResultManager::singleton().requestResult(
      params_, nullptr, RequestCode::kGroupManagement342,
      [weak](const io::HttpOperationRef&, const base::Json& entity) {
        base::Queue::main().async([weak, entity] {
          // Keeps the page alive to the end of this block, because the pop below can release the
          // navigation stack's hold on it.
          auto page = weak.lock();
          if (!page) return;
          page->hud->hide(true);
          if (!entity.is_object()) return;
          page->showMessageWindowWithContent("创建成功", 0);
          base::NotificationCenter::defaultCenter().post("RefreshMyGroupList");
          if (auto* navigation = page->navigationController()) {
            const auto& stack = navigation->viewControllers();
            // Goes back to the page directly above the root, but only if that is the group list;
            // otherwise the stack is left as it is.
            if (stack.size() > 1 && dynamic_cast<GroupListViewController*>(stack[1].get())) {
              base::NotificationCenter::defaultCenter().post("changeScrollViewer");
              navigation->popToViewController(stack[1].get(), true);
            }
          }
          page->getGroupListFromNet();
        });
      },
      [weak](const io::HttpOperationRef&, const base::Json& error) {
        base::Queue::main().async([weak, error] {
          auto page = weak.lock();
          if (!page) return;
          page->hud->hide(true);
          page->busy_ = false;
          page->showMessageWindowWithContent("创建失败", 0);
          page->showErrorMsg(error);
        });
      },
      className());
}

// Stores the user's groups again. The page is needed just for the hud, so the records are saved
// even when it has closed in the meantime; an answer that is not an array is ignored.
void BuildGoupSecondStepController::getGroupListFromNet() {
  auto weak = weakSelf();
  RequestForResultManager::singleton().requestResult(
      nullptr, nullptr, RequestCode::kOwnGroups,
      [weak](const io::HttpOperationRef&, const base::Json& entity) {
        base::Queue::main().async([weak, entity] {
          if (auto page = weak.lock()) page->hud->hide(true);
          if (!entity.is_array()) return;
          for (const auto& group : entity) {
            // The cached entry is dropped before the fresh record is saved.
            GroupManager::singleton().clearGroupCache(GameCommon::fieldText(group, "groupId"));
            DataStoreManager::saveDSGroupList(group);
          }
        });
      },
      [weak](const io::HttpOperationRef&, const base::Json&) {
        base::Queue::main().async([weak] {
          auto page = weak.lock();
          if (!page) return;
          page->hud->hide(true);
          page->busy_ = false;
        });
      },
      "");
}

void BuildGoupSecondStepController::backButtonClick(ui::Control*) {
  GroupWizardStep::confirmLeaving(*this, "是否放弃当前操作？", kLeaveAlertTag);
}

// Answers the question asked by backButtonClick. Alerts with other tags belong to the base class
// and must be passed on to it.
void BuildGoupSecondStepController::clickedButtonAtIndex(ui::AlertView& alert, int64_t buttonIndex) {
  if (alert.tag() != kLeaveAlertTag) {
    BaseViewController::clickedButtonAtIndex(alert, buttonIndex);
    return;
  }
  if (buttonIndex != alert.cancelButtonIndex()) GroupWizardStep::leave(*this);
}
