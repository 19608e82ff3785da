/*
 * Runs the editor of the user's own profile: it loads the record from the local store, shows it in
 * a table and lets the pictures of a photo wall be changed. headImgArray_ holds the pictures in
 * display order, each a server id or kLocalPrefix plus the name of a file still to be uploaded,
 * and uploadImagePathArray_ holds the bare names of those files. The wall's callbacks must keep
 * the two lists in step. Saving uploads the files one after another, swaps the local entries for
 * the returned keys, then sends the joined list and stores the answer.
 */
#include "profile/editor/MyProfileViewController.h"

#include <filesystem>
#include <fstream>

#include <fmt/format.h>

#include "app/GameCommon.h"
#include "base/Folders.h"
#include "base/NotificationCenter.h"
#include "base/UserDefaults.h"
#include "media/HandleImage.h"
#include "media/PhotoLibraryHelper.h"
#include "media/PhotoPickerController.h"
#include "net/FansAndZanCountManager.h"
#include "net/ImageService.h"
#include "net/RequestCode.h"
#include "net/RequestForResultManager.h"
#include "net/UpLoadFileService.h"
#include "net/UserManager.h"
#include "store/DataStoreManager.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Image.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/Screen.h"

namespace {

// Searching backwards from position 0 can match only at the start, so this is a plain prefix test.
bool profileIsLocal(const std::string& entry) {
  return entry.rfind(MyProfileViewController::kLocalPrefix, 0) == 0;
}

// Call it only for entries that pass profileIsLocal(): it cuts off a fixed 7 characters, so
// "<local>ab_me.jpg" becomes "ab_me.jpg", and substr throws on a shorter entry.
std::string profileLocalName(const std::string& entry) {
  return entry.substr(std::string(MyProfileViewController::kLocalPrefix).size());
}

std::filesystem::path profileTempFolder() {
  return base::Folders::documents() / MyProfileViewController::kTempFolder;
}

}  // namespace

// The table and the wall hold plain pointers to this controller, and the accessors hand out shared
// ownership of both, so they may outlive it. Clearing the pointers keeps them from calling a
// destroyed object.
MyProfileViewController::~MyProfileViewController() {
  if (alter1_) alter1_->setDelegate({});
  if (m_myTableView_) {
    m_myTableView_->setDataSource(nullptr);
    m_myTableView_->setDelegate(nullptr);
  }
  if (m_photoWall_) m_photoWall_->delegate = nullptr;
}

// Needs a controller already owned by a shared_ptr: shared_from_this() throws otherwise, so it
// can't be used in the constructor or destructor.
std::weak_ptr<MyProfileViewController> MyProfileViewController::weakSelf() {
  return std::static_pointer_cast<MyProfileViewController>(shared_from_this());
}

void MyProfileViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  m_isSort_ = false;
  uploadImagePathArray_.clear();
  reponseStrArray_.clear();

  m_photoWall_ = std::make_shared<PhotoWallView>(ui::Rect::make(0, 0, 0, 0));
  m_photoWall_->descriptionType = 1;
  m_photoWall_->useCache = true;
  m_photoWall_->delegate = this;
  m_photoWall_->setBackgroundColor(ui::Color::rgb255(34, 33, 33));
  m_photoWall_->setTag(1);

  const ui::Size screen = ui::Screen::main().size();
  // startX serves as the top offset here: the table begins that far down and is shorter by the
  // same amount.
  m_myTableView_ = std::make_shared<ui::TableView>(ui::Rect::make(0, startX, screen.width, screen.height - startX),
                                                   ui::TableViewStyle::Plain);
  m_myTableView_->setDelegate(this);
  m_myTableView_->setDataSource(this);
  m_myTableView_->setBackgroundColor(ui::Color::rgb255(243, 243, 243));
  m_myTableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  view()->addSubview(m_myTableView_);

  hud = std::make_shared<ui::ProgressHUD>(*view());
  hud->setLabelText("修改中...");
  view()->addSubview(hud);

  setTopViewWithTitle("编辑资料", true);
  auto save = rightButton(ui::Image::named("finish_btn_icon_normal"), ui::Image::named("finish_btn_icon_click"),
                          [this](ui::Control&) { saveMyPicter(); });
  view()->addSubview(save);

  // Comes last because it fills the wall and reloads the table, both of which must exist by then.
  iniUserInfo();
}

base::Json MyProfileViewController::getLocalInfo() const {
  const std::string me = GameCommon::defaultsText("MyUserId");
  const base::Json user = DataStoreManager::getUserInfoFromDbByUserid(me);
  // Turns a missing user record, a missing key or a null value into an empty text, so the lookup
  // runs only for a key that is there.
  const auto userText = [&user](const char* key) -> base::Json {
    if (!user.is_object() || !user.contains(key) || user[key].is_null()) return "";
    return user[key];
  };
  auto& counts = FansAndZanCountManager::singleton();
  return base::Json{{"latestDynamicMsg", DataStoreManager::queryLatestDynamic(me)},
                    {"user", user},
                    {"characters", DataStoreManager::queryCharacters(me)},
                    {"title", DataStoreManager::queryTitle(me, "0")},
                    {"gameids", userText("gameids")},
                    {"shiptype", userText("shiptype")},
                    {"zannum", GameCommon::getNewStringWithId(counts.getZansMemberCountStr())},
                    {"fansnum", GameCommon::getNewStringWithId(counts.getFansMemberCountStr())}};
}

// May run again while the screen is open: the record and the birthday text are read anew, but the
// pictures are loaded only while headImgArray_ is empty, so a reload does not throw away pictures
// added or moved since.
void MyProfileViewController::iniUserInfo() {
  m_hostInfo_ = HostInfo::initWithHostInfo(getLocalInfo());
  birthdayStr_ = GameCommon::isEmtity(m_hostInfo_.birthdate) ? std::string(kDefaultBirthday) : m_hostInfo_.birthdate;
  if (headImgArray_.empty()) {
    headImgArray_ = ImageService::getImageIds(base::Json(m_hostInfo_.headImgStr));
    base::Json photos = base::Json::array();
    // The wall gets its entries in the order of headImgArray_, so an index it reports addresses
    // the same picture in both. The wall shows 112 by 112 image addresses, while the list keeps
    // the ids that saving sends.
    for (const auto& entry : headImgArray_)
      photos.push_back(profileIsLocal(entry) ? entry : ImageService::getImageUrlString(base::Json(entry), 112, 112));
    m_photoWall_->setPhotos(photos);
    m_photoWall_->setEditModel(true);
    m_photoWall_->reloadPhotos(true);
  }
  m_myTableView_->reloadData();
}

std::string MyProfileViewController::changeTimeType(const std::string& date) {
  const std::string text = GameCommon::getNewStringWithId(date);
  // Only a whole yyyyMMdd date gets its dashes; anything else shows as it is.
  if (text.size() != 8) return text;
  // "19900101" becomes "1990-01-01". The length alone decides; the characters are not checked for
  // digits.
  return text.substr(0, 4) + "-" + text.substr(4, 2) + "-" + text.substr(6);
}

// ---- Field editors' answers ----

void MyProfileViewController::changeMessageWithType(int64_t type, const std::string& text) {
  // Changes the record in memory only, for display; refreshMyInfo() sends nothing but the user id
  // and the pictures. An unknown type leaves the record as it is.
  if (type == 1) m_hostInfo_.nickName = text;
  if (type == 2) m_hostInfo_.birthdate = text;
  if (type == 3) m_hostInfo_.signature = text;
  if (type == 4) m_hostInfo_.hobby = text;
  m_myTableView_->reloadData();
}

void MyProfileViewController::saveBirthDay(const std::string& birthDay) {
  birthdayStr_ = birthDay;
  m_myTableView_->reloadData();
}

// ---- Leaving ----

void MyProfileViewController::backButtonClick(ui::Control* sender) {
  // Added and replaced pictures show up as pending uploads, but moving or deleting a server
  // picture leaves that list empty, hence the two flags. Adding a picture and deleting it again
  // still asks, because m_isDelete_ stays set.
  if (uploadImagePathArray_.empty() && !m_isSort_ && !m_isDelete_) {
    if (auto* navigation = navigationController()) navigation->popViewController(true);
    return;
  }
  // Kept in a member so that the destructor can detach it if the alert is still around.
  alter1_ = std::make_shared<ui::AlertView>("提示", "您的相册还未保存，确认要退出吗？",
                                            std::static_pointer_cast<MyProfileViewController>(shared_from_this()),
                                            "取消", std::vector<std::string>{"确认"});
  alter1_->setTag(kLeaveAlertTag);
  alter1_->show();
}

// Handles the leave question alone, known by its tag; other alerts go on to the base class.
void MyProfileViewController::clickedButtonAtIndex(ui::AlertView& alert, int64_t buttonIndex) {
  if (alert.tag() != kLeaveAlertTag) {
    BaseViewController::clickedButtonAtIndex(alert, buttonIndex);
    return;
  }
  if (buttonIndex == alert.cancelButtonIndex()) return;
  if (auto* navigation = navigationController()) navigation->popViewController(true);
}

// ---- Photo wall ----

void MyProfileViewController::photoWallPhotoTaped(uint64_t index, PhotoWallView&) {
  // The sheet answers later, so the tapped position is remembered for deletePhotoByIndex() and for
  // replyImage(image).
  Aindex_ = index;
  auto sheet = std::make_shared<ui::ActionSheet>("", std::static_pointer_cast<MyProfileViewController>(shared_from_this()),
                                                 "取消", "删除", std::vector<std::string>{"替换"});
  sheet->setTag(kPictureSheetTag);
  sheet->showInView(view().get());
}

void MyProfileViewController::photoWallAddAction() {
  auto sheet = std::make_shared<ui::ActionSheet>("", std::static_pointer_cast<MyProfileViewController>(shared_from_this()),
                                                 "取消", std::nullopt, std::vector<std::string>{"相册", "拍照"});
  sheet->setTag(kAddSheetTag);
  sheet->showInView(view().get());
}

void MyProfileViewController::showNoDevice(const std::string& message, const std::string& button) {
  // The empty delegate keeps this notice's button from reaching clickedButtonAtIndex().
  auto alert = std::make_shared<ui::AlertView>("温馨提示", message, std::weak_ptr<ui::AlertViewDelegate>{}, button);
  alert->show();
}

// `most` is the number of pictures that may be chosen. Result type 0 is the one
// didSelectPhotosFromPhotoPickerController() accepts as pictures.
void MyProfileViewController::presentAlbum(int64_t most) {
  if (!device::ImagePicker::isSourceTypeAvailable(device::ImagePickerSourceType::PhotoLibrary)) {
    showNoDevice("您的设备不支持相册", "了解");
    return;
  }
  photoPicker_ = std::make_shared<PhotoPickerController>();
  photoPicker_->setNResultType(0);
  photoPicker_->setNMaxCount(most);
  photoPicker_->setNColumnCount(3);
  photoPicker_->setDelegate(std::static_pointer_cast<MyProfileViewController>(shared_from_this()));
  presentViewController(photoPicker_, true);
}

// Both sheets end up here and are told apart by tag. The cancel button is sorted out first, so the
// code below deals with real choices.
void MyProfileViewController::clickedButtonAtIndex(ui::ActionSheet& sheet, int64_t buttonIndex) {
  if (buttonIndex == sheet.cancelButtonIndex()) return;
  if (sheet.tag() == kPictureSheetTag) {
    if (buttonIndex == sheet.destructiveButtonIndex()) {
      // Only the wall is told here; headImgArray_ and the pending uploads change in
      // photoWallDelPhotoAtIndex().
      m_photoWall_->deletePhotoByIndex(Aindex_);
      return;
    }
    // pickType_ carries the purpose over to the picker callbacks, which run later: 1 replaces the
    // picture at Aindex_, 0 adds a new one. It must be set before a picker opens.
    pickType_ = 1;
    presentAlbum(1);
    return;
  }
  if (sheet.tag() != kAddSheetTag) return;
  pickType_ = 0;
  if (sheet.buttonTitleAtIndex(buttonIndex) == "相册") {
    // The album may fill the free places only: with 3 pictures in the list the limit is kMaxPhotos
    // - 3. Both sides are made signed first, since an unsigned difference would wrap to a huge
    // number if the list were longer than the maximum.
    presentAlbum(static_cast<int64_t>(PhotoWallView::kMaxPhotos) - static_cast<int64_t>(headImgArray_.size()));
    return;
  }
  if (!device::ImagePicker::isSourceTypeAvailable(device::ImagePickerSourceType::Camera)) {
    showNoDevice("您的设备不支持相机", "好的");
    return;
  }
  // The member keeps the picker alive while the camera is open; the finish and cancel callbacks
  // release it.
  imagePicker_ = std::make_shared<device::ImagePicker>();
  imagePicker_->setAllowsEditing(true);
  imagePicker_->setSourceType(device::ImagePickerSourceType::Camera);
  imagePicker_->setDelegate(std::static_pointer_cast<MyProfileViewController>(shared_from_this()));
  imagePicker_->present();
}

void MyProfileViewController::scrollViewWillBeginDragging(ui::ScrollView&) { m_photoWall_->setAnimationNO(); }

// newIndex is the position after the move. Moving 0 to 2 in A, B, C, D first leaves B, C, D and
// then gives B, C, A, D. After the erase the largest allowed newIndex equals the list's size,
// which is still a valid place to insert.
void MyProfileViewController::photoWallMovePhotoFromIndex(int64_t index, int64_t newIndex) {
  const auto count = static_cast<int64_t>(headImgArray_.size());
  if (index == newIndex || index < 0 || newIndex < 0 || index >= count || newIndex >= count) return;
  const std::string moved = headImgArray_[static_cast<size_t>(index)];
  headImgArray_.erase(headImgArray_.begin() + index);
  headImgArray_.insert(headImgArray_.begin() + newIndex, moved);
  m_isSort_ = true;
}

// A local picture must also leave the pending uploads, or saving would upload a file that no entry
// refers to. A server picture has no pending name, so m_isDelete_ alone marks the change.
void MyProfileViewController::photoWallDelPhotoAtIndex(int64_t index) {
  if (index < 0 || index >= static_cast<int64_t>(headImgArray_.size())) return;
  const std::string entry = headImgArray_[static_cast<size_t>(index)];
  if (profileIsLocal(entry)) {
    std::erase(uploadImagePathArray_, profileLocalName(entry));
  }
  headImgArray_.erase(headImgArray_.begin() + index);
  m_isDelete_ = true;
  m_myTableView_->reloadData();
}

// `image` is the new entry with its prefix, imageName the bare file name. Replacing a local
// picture swaps its pending name in place, so the dropped file is not uploaded; replacing a server
// picture adds a pending name.
void MyProfileViewController::photoReplacePhotoAtIndex(uint64_t index, const std::string& image,
                                                       const std::string& imageName) {
  if (index >= headImgArray_.size()) return;
  std::string& entry = headImgArray_[index];
  if (profileIsLocal(entry)) {
    const auto old = std::find(uploadImagePathArray_.begin(), uploadImagePathArray_.end(), profileLocalName(entry));
    if (old != uploadImagePathArray_.end()) *old = imageName;
  } else {
    uploadImagePathArray_.push_back(imageName);
  }
  // Assigned last, because the old name is read from this same entry above.
  entry = image;
}

void MyProfileViewController::photoAddPhotoAtIndex(const std::string& image, const std::string& imageName) {
  headImgArray_.push_back(image);
  uploadImagePathArray_.push_back(imageName);
  m_myTableView_->reloadData();
}

// ---- Pickers ----

void MyProfileViewController::dismissPicker() {
  // Runs more than once for one choice: the album callback closes the picker, then addNewImage()
  // or replyImage(image) calls this again. The test keeps a second call from dismissing when
  // nothing is presented.
  if (presentedViewController()) dismissViewController(true);
  photoPicker_.reset();
}

void MyProfileViewController::didSelectPhotosFromPhotoPickerController(
    PhotoPickerController& picker, const std::vector<std::shared_ptr<ui::Image>>& result) {
  // Read before dismissPicker(), which gives up this controller's hold on the picker.
  const bool pictures = picker.nResultType() == 0;
  dismissPicker();
  if (!pictures || result.empty()) return;
  for (const auto& image : result) {
    if (pickType_ == 0) {
      addNewImage(image);
    } else {
      replyImage(image);
    }
  }
  PhotoLibraryHelper::sharedPhotoLibraryHelper().clearData();
}

void MyProfileViewController::didCancelPhotoPickerController() { dismissPicker(); }

// The picture and the source type are read before imagePicker_ is released, since `picker` may not
// live past that point. Shots from the camera are also kept in the photo album.
void MyProfileViewController::imagePickerDidFinishPicking(device::ImagePicker& picker, const base::Json& info) {
  auto image = ui::Image::fromFile(GameCommon::fieldText(info, device::ImagePicker::kEditedImage));
  if (picker.sourceType() == device::ImagePickerSourceType::Camera)
    device::ImagePicker::saveImageToPhotosAlbum(GameCommon::fieldText(info, device::ImagePicker::kEditedImage), nullptr);
  imagePicker_.reset();
  if (pickType_ == 0) {
    addNewImage(image);
  } else {
    replyImage(image);
  }
}

void MyProfileViewController::imagePickerDidCancel(device::ImagePicker&) { imagePicker_.reset(); }

// The error code keeps create_directories from throwing; if the folder could not be made, opening
// the file fails and nothing is returned.
std::optional<std::string> MyProfileViewController::writeImageToFile(const std::shared_ptr<ui::Image>& image,
                                                                     const std::string& name) {
  const std::string data = HandleImage::handleImage(image);
  if (data.empty()) return std::nullopt;
  std::error_code error;
  const std::filesystem::path folder = profileTempFolder();
  std::filesystem::create_directories(folder, error);
  const std::filesystem::path path = folder / name;
  {
    // The stream lives in its own block, so the file is closed before its permissions are set.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return std::nullopt;
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
    if (!out) return std::nullopt;
  }
  // Leaves read and write access to the owner alone. A failure here is ignored and the path is
  // still returned.
  std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::replace, error);
  return path.string();
}

// The uuid gives each picture its own name, which serves as file name, as pending upload and as
// key in reponseStrArray_.
void MyProfileViewController::addNewImage(const std::shared_ptr<ui::Image>& image) {
  const std::string name = GameCommon::shareGameCommon().uuid() + "_me.jpg";
  // A picture that could not be kept cannot be uploaded: it is not added.
  if (writeImageToFile(image, name)) m_photoWall_->addPhoto(kLocalPrefix + name, name);
  dismissPicker();
}

void MyProfileViewController::replyImage(const std::shared_ptr<ui::Image>& image) {
  const std::string name = GameCommon::shareGameCommon().uuid() + "_me.jpg";
  if (writeImageToFile(image, name)) m_photoWall_->replacePhotoByIndex(Aindex_, kLocalPrefix + name, name);
  dismissPicker();
}

// ---- Saving ----

void MyProfileViewController::saveMyPicter() {
  // Touches stay off while saving runs, so the lists can't be edited under the uploads;
  // failUpload() and the failure answer of refreshMyInfo() turn them on again.
  view()->setUserInteractionEnabled(false);
  imageImdex_ = 0;
  reponseStrArray_.clear();
  // With no files pending, the list is still sent, because its order or length may have changed.
  if (uploadImagePathArray_.empty()) {
    refreshMyInfo(getImageIdsStr(headImgArray_));
    return;
  }
  hud->show(true);
  uploadPicture(uploadImagePathArray_.front());
}

void MyProfileViewController::uploadPicture(const std::string& name) {
  // The member keeps the service alive during the transfer; each picture gets a new one in its
  // place.
  uploader_ = std::make_shared<UpLoadFileService>();
  uploader_->simpleUpload((profileTempFolder() / name).string(),
                          std::static_pointer_cast<MyProfileViewController>(shared_from_this()));
}

void MyProfileViewController::uploadProgressUpdated(const std::string&, float percent) {
  // percent is a fraction and the counter starts at 0: counter 1 with 0.5 reads as picture 2 at
  // 50％.
  hud->setLabelText(fmt::format("上传第{}张 {:.0f}％", imageImdex_ + 1, static_cast<double>(percent) * 100));
}

// The pending names stay in place, so saving again starts over from the first picture.
void MyProfileViewController::failUpload() {
  view()->setUserInteractionEnabled(true);
  hud->hide(true);
  showAlertViewWithTitle("提示", "上传失败", "确定");
}

void MyProfileViewController::uploadSucceeded(const std::string&, const base::Json& ret) {
  const std::string key = GameCommon::fieldText(ret, "key");
  // An answer that names no key stored nothing the record could point to.
  if (GameCommon::isEmtity(key)) {
    failUpload();
    return;
  }
  // imageImdex_ still names the picture just finished. With two files, the first answer stores one
  // key, starts file 1 and moves the counter to 1; the second brings the map to two keys and ends
  // the run.
  if (imageImdex_ < uploadImagePathArray_.size()) reponseStrArray_[uploadImagePathArray_[imageImdex_]] = key;
  if (reponseStrArray_.size() >= uploadImagePathArray_.size()) {
    hud->hide(true);
    // Must come before the list is joined, or the "<local>" entries would be sent instead of their
    // keys.
    replyImage();
    refreshMyInfo(getImageIdsStr(headImgArray_));
  } else if (imageImdex_ + 1 < uploadImagePathArray_.size()) {
    uploadPicture(uploadImagePathArray_[imageImdex_ + 1]);
  }
  ++imageImdex_;
}

void MyProfileViewController::uploadFailed(const std::string&, const base::Json&) { failUpload(); }

// Works by name rather than position, so the order of the uploads need not match the order on the
// wall. An entry without a stored key stays as it is.
void MyProfileViewController::replyImage() {
  std::vector<std::string> entries = headImgArray_;
  for (auto& entry : entries) {
    if (!profileIsLocal(entry)) continue;
    const auto found = reponseStrArray_.find(profileLocalName(entry));
    if (found != reponseStrArray_.end()) entry = found->second;
  }
  headImgArray_ = std::move(entries);
}

std::string MyProfileViewController::getImageIdsStr(const std::vector<std::string>& entries) {
  std::string joined;
  // "a" and "b" give "a,b,"; an empty list gives an empty text.
  for (const auto& entry : entries) joined += entry + ",";
  return joined;
}

// The callbacks hold the editor weakly, so an open request does not keep it alive and an answer
// after it is gone does nothing.
void MyProfileViewController::refreshMyInfo(const std::string& images) {
  auto weak = weakSelf();
  RequestForResultManager::singleton().requestResult(
      base::Json{{"userid", GameCommon::defaultsText("MyUserId")}, {"img", images}},
      [weak] {
        if (auto editor = weak.lock()) editor->hud->show(true);
      },
      RequestCode::kUpdateOwnProfile,
      [weak](const io::HttpOperationRef&, const base::Json& entity) {
        auto editor = weak.lock();
        if (!editor) return;
        editor->hud->hide(true);
        // The pictures are on the server now: their files go.
        std::error_code error;
        // The error code makes a file that can't be removed a silent skip instead of an exception.
        for (const auto& name : editor->uploadImagePathArray_) std::filesystem::remove(profileTempFolder() / name, error);
        editor->uploadImagePathArray_.clear();
        if (entity.is_object()) {
          base::Json user = entity;
          // The answer says "id" and "birthdate"; the values are repeated as "userid" and
          // "birthday" for the local store, or null when absent.
          user["userid"] = entity.contains("id") ? entity["id"] : base::Json(nullptr);
          user["birthday"] = entity.contains("birthdate") ? entity["birthdate"] : base::Json(nullptr);
          UserManager::singleton().removeUserCacheInfo(GameCommon::defaultsText("MyUserId"));
          UserManager::singleton().saveUserInfoToDb(user, "unkonw", [](bool, std::string) {
            // Posted from the save's callback rather than right after the call, so listeners are
            // told once the store has reported back.
            base::NotificationCenter::defaultCenter().post("HeadImageChangedNotification");
          });
        }
        editor->showMessageWindowWithContent("保存成功", 0);
        // Pops only while this editor is on top; otherwise the pop would close some other screen.
        if (auto* navigation = editor->navigationController();
            navigation && navigation->topViewController() == editor.get())
          navigation->popViewController(true);
      },
      [weak](const io::HttpOperationRef&, const base::Json& error) {
        auto editor = weak.lock();
        if (!editor) return;
        editor->view()->setUserInteractionEnabled(true);
        editor->hud->hide(true);
        editor->showErrorMsg(error);
      },
      className());
}
