/*
 * Runs the composer screen from layout to sending. Pictures from the opener, the camera or the
 * library end up in pictureArray_ (views) and uploadImagePathArray_ (file names), which share
 * their indexes and must change together. saveMyNews sets isOnClick_ and starts a chain in which
 * each uploadSucceeded starts the next uploadPicture, until the joined keys go to
 * publishWithImageString; without pictures it goes there directly. Each way a send can end clears
 * isOnClick_ again, or the done button would stay dead. textToken_ is zero while no text observer
 * is registered, and the paths that leave the screen reset it.
 */
#include "feed/compose/SendNewsViewController.h"

#include <algorithm>
#include <cmath>

#include "app/GameCommon.h"
#include "app/ScreenRegistry.h"
#include "base/Folders.h"
#include "base/Queue.h"
#include "base/Text.h"
#include "media/HandleImage.h"
#include "media/PhotoLibraryHelper.h"
#include "media/PhotoPickerController.h"
#include "net/RequestCode.h"
#include "net/RequestForResultManager.h"
#include "net/UpLoadFileService.h"
#include "store/DataStoreManager.h"
#include "ui/AlertView.h"
#include "ui/Application.h"
#include "ui/Button.h"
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

using Json = base::Json;

// Distance from startX to the picture strip: 40 for the help strip, 128 for the text box and a gap
// of 5.
constexpr double kStripTop = 173;

}  // namespace

SendNewsViewController::SendNewsViewController() = default;

SendNewsViewController::~SendNewsViewController() {
  // Needed when the composer goes away without passing through one of the leaving paths, which
  // reset the token themselves.
  if (textToken_) base::NotificationCenter::defaultCenter().removeObserver(textToken_);
  // The text view holds this object as a plain pointer, so the link is cut in case the view
  // outlives the composer.
  if (dynamicTV_) dynamicTV_->setDelegate(nullptr);
}

std::weak_ptr<SendNewsViewController> SendNewsViewController::weakComposer() {
  // shared_from_this needs an object already owned by a shared_ptr, so this cannot be called from
  // the constructor or the destructor.
  return std::static_pointer_cast<SendNewsViewController>(shared_from_this());
}

std::string SendNewsViewController::trimmedText() const {
  // Both the emptiness check in saveMyNews and the published "msg" use this result, so what was
  // checked is also the form that is sent.
  return GameCommon::getNewStringWithId(dynamicTV_ ? dynamicTV_->text() : std::string());
}

// ---- Life cycle ----

void SendNewsViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  setMainView();
}

void SendNewsViewController::setMainView() {
  const double W = ui::Screen::main().size().width;
  const double T = startX;
  // The handlers below hold the composer weakly: it owns the buttons that own the handlers, and a
  // strong pointer would close a cycle that keeps the screen alive after it is left.
  const auto weak = weakComposer();
  m_maxZiShu_ = kMaxZiShu;
  m_maxPhotoCounr_ = kMaxPhotoCount;
  // Four cells to a row, cut to whole points: a width of 375 gives 345 * 0.25 = 86.25, so 86. The
  // row then ends at 5 + 4 * 86 + 3 * 5 = 364.
  imageWidth_ = static_cast<int64_t>(std::trunc((view()->frame().width() - 30) * 0.25));
  const double s = static_cast<double>(imageWidth_);
  uploadImagePathArray_.clear();
  reponseStrArray_.clear();

  bgView_ = std::make_shared<ui::View>(ui::Rect::make(0, 0, W, 0));
  bgView_->setBackgroundColor(ui::Color::whiteColor());
  view()->addSubview(bgView_);

  // The help strip.
  topBtn_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect::make(0, T, W, 40));
  topBtn_->setBackgroundImage(ui::Image::named("line_btn_normal"), ui::ControlState::Normal);
  topBtn_->setBackgroundImage(ui::Image::named("line_btn_click"), ui::ControlState::Highlighted);
  topBtn_->setTitle(std::string("如何使用网页发表长动态"), ui::ControlState::Normal);
  topBtn_->setTitleColor(ui::Color::rgb255(41, 164, 246), ui::ControlState::Normal);
  topBtn_->titleLabel()->setFont(ui::Font::systemFont(12));
  topBtn_->setContentHorizontalAlignment(ui::ControlContentHorizontalAlignment::Left);
  topBtn_->setContentEdgeInsets(ui::EdgeInsets{0, 10, 0, 0});
  topBtn_->addTarget([weak](ui::Control&) { if (auto self = weak.lock()) self->HelpAction(); },
                     ui::ControlEvents::TouchUpInside);
  topimageView_ = std::make_shared<ui::ImageView>(ui::Rect::make(W - 20, 16, 8, 12));
  topimageView_->setImage(ui::Image::named("right_arrow"));
  topimageView_->setBackgroundColor(ui::Color::clear());
  topBtn_->addSubview(topimageView_);
  view()->addSubview(topBtn_);

  // The text box.
  editIV_ = std::make_shared<ui::ImageView>(ui::Rect::make(5, T + 40, W - 5, 128));
  editIV_->setBackgroundColor(ui::Color::whiteColor());
  editIV_->setUserInteractionEnabled(true);
  view()->addSubview(editIV_);
  dynamicTV_ = std::make_shared<ui::TextView>(ui::Rect::make(0, 0, W - 5, 108));
  dynamicTV_->setBackgroundColor(ui::Color::clear());
  dynamicTV_->setFont(ui::Font::systemFont(13));
  dynamicTV_->setDelegate(this);
  if (!GameCommon::isEmtity(defaultContent_)) dynamicTV_->setText(defaultContent_);
  editIV_->addSubview(dynamicTV_);
  placeholderL_ = std::make_shared<ui::Label>(ui::Rect::make(5, 6, 300, 20));
  placeholderL_->setBackgroundColor(ui::Color::clear());
  placeholderL_->setTextColor(ui::Color::gray());
  placeholderL_->setFont(ui::Font::systemFont(13));
  placeholderL_->setUserInteractionEnabled(false);
  // The text observer is added only in viewWillAppear, so a starting text has to hide the
  // placeholder here.
  placeholderL_->setText(dynamicTV_->text().empty() ? placeholderText() : "");
  editIV_->addSubview(placeholderL_);
  m_ziNumLabel_ = std::make_shared<ui::Label>(ui::Rect::make(W - 5 - 85, 128 - 25, 80, 20));
  m_ziNumLabel_->setBackgroundColor(ui::Color::clear());
  m_ziNumLabel_->setFont(ui::Font::systemFont(12));
  m_ziNumLabel_->setTextAlignment(ui::TextAlignment::Right);
  editIV_->addSubview(m_ziNumLabel_);

  // The picture strip.
  PhotoB_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect::make(5, T + kStripTop, s, s));
  PhotoB_->setImage(ui::Image::named("tianjiazhaopian"), ui::ControlState::Normal);
  PhotoB_->addTarget([weak](ui::Control&) { if (auto self = weak.lock()) self->getAnActionSheet(); },
                     ui::ControlEvents::TouchUpInside);
  view()->addSubview(PhotoB_);
  // The opener's picture takes the first slot. Its file is not written here, so titleImageName_
  // must already name one in the upload folder. View and name are pushed as a pair, as chooseImage
  // does.
  if (titleImage_) {
    auto picture = std::make_shared<ui::ImageView>(ui::Rect::make(5, T + kStripTop, s, s));
    picture->setImage(titleImage_);
    picture->setUserInteractionEnabled(true);
    const std::weak_ptr<ui::ImageView> weakPicture = picture;
    picture->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([weak, weakPicture](ui::GestureRecognizer&) {
      auto self = weak.lock();
      if (auto shown = weakPicture.lock(); self && shown) self->tapImage(shown);
    }));
    view()->addSubview(picture);
    pictureArray_.push_back(picture);
    uploadImagePathArray_.push_back(titleImageName_);
    // The second slot, the same place nextSlot gives for the first: 5 + s + 5.
    PhotoB_->setFrame(ui::Rect::make(s + 10, T + kStripTop, s, s));
  }

  hud = std::make_shared<ui::ProgressHUD>(*view());
  hud->setLabelText("正在为您发布...");
  view()->addSubview(hud);
  setTopViewWithTitle(kTitle, true);
  addButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect::make(W - 65, marginTop, 65, 44));
  addButton_->setBackgroundImage(ui::Image::named("finish_btn_icon_normal"), ui::ControlState::Normal);
  addButton_->setBackgroundImage(ui::Image::named("finish_btn_icon_click"), ui::ControlState::Highlighted);
  addButton_->addTarget([weak](ui::Control&) { if (auto self = weak.lock()) self->saveMyNews(); },
                        ui::ControlEvents::TouchUpInside);
  view()->addSubview(addButton_);

  // A touch outside the text box hides the keyboard; the touch still reaches what it landed on.
  outsideTap_ = std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer& tap) {
    if (auto self = weak.lock()) self->touchesBegan(tap.locationInView(self->view().get()));
  });
  outsideTap_->setCancelsTouchesInView(false);
  view()->addGestureRecognizer(outsideTap_);
}

void SendNewsViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  ui::Application::shared().setStatusBarStyle(ui::StatusBarStyle::LightContent);
  // The screen can appear again, for instance after the photo picker closes; the token check keeps
  // the observer from being added twice. Passing dynamicTV_ limits it to this text view, which
  // viewDidLoad must have made.
  if (!textToken_) {
    const auto weak = weakComposer();
    textToken_ = base::NotificationCenter::defaultCenter().addObserver(
        this, ui::TextView::kTextDidChangeNotification, dynamicTV_.get(), [weak](const base::Notification&) {
          if (auto self = weak.lock()) self->textViewStart();
        });
  }
}

void SendNewsViewController::touchesBegan(const ui::Point& location) {
  if (!dynamicTV_) return;
  // The whole box counts as inside, including the counter below the text view, so a touch there
  // leaves the keyboard up.
  const ui::Rect area = editIV_->convertRectToView(editIV_->bounds(), view().get());
  if (!area.contains(location)) dynamicTV_->resignFirstResponder();
}

// ---- Text ----

bool SendNewsViewController::shouldChangeTextInRange(ui::TextView& textView, ui::TextRange range,
                                                     const std::string& replacement) {
  const std::string& now = textView.text();
  // The text as it would read after the edit. The range counts UTF-16 units, so the cuts go
  // through the utf16 helpers and not through byte offsets.
  const std::string after = base::utf16SubstringTo(now, range.location) + replacement +
                            base::utf16SubstringFrom(now, range.location + range.length);
  // Exactly the limit is still allowed: 225 units leave 0, 226 leave -1. An edit that goes over is
  // refused as a whole, so a long paste is not cut to fit.
  if (m_maxZiShu_ - GameCommon::shareGameCommon().unicodeLengthOfString(after) < 0) {
    showAlertViewWithTitle("提示", "最多不能超过" + std::to_string(m_maxZiShu_) + "个字", "确定");
    return false;
  }
  return true;
}

// The counter follows this delegate call, while the placeholder follows the notification that
// leads to textViewStart.
void SendNewsViewController::textViewDidChange(ui::TextView&) { refreshZiLabelText(); }

void SendNewsViewController::refreshZiLabelText() {
  if (!m_ziNumLabel_ || !dynamicTV_) return;
  // Shows what is left, not what is used: 10 units typed give "215/225". setMainView does not
  // measure a starting text, so the clamp keeps a long one from showing a negative number.
  const int64_t left =
      std::max<int64_t>(0, m_maxZiShu_ - GameCommon::shareGameCommon().unicodeLengthOfString(dynamicTV_->text()));
  m_ziNumLabel_->setText(std::to_string(left) + "/" + std::to_string(m_maxZiShu_));
}

void SendNewsViewController::textViewStart() {
  if (!placeholderL_ || !dynamicTV_) return;
  // Goes through the virtual placeholderText, so a derived composer changes the wording without
  // touching this method.
  placeholderL_->setText(dynamicTV_->text().empty() ? placeholderText() : "");
}

// ---- Pictures ----

void SendNewsViewController::getAnActionSheet() {
  // Backs up the hiding of the add button in chooseImage; a full strip opens no sheet.
  if (static_cast<int64_t>(pictureArray_.size()) >= m_maxPhotoCounr_) return;
  if (dynamicTV_) dynamicTV_->resignFirstResponder();
  // There is no destructive entry, so "拍照" and "相册" are reported as 0 and 1, the indexes the
  // handler below tests.
  auto sheet = std::make_shared<ui::ActionSheet>(
      "", std::static_pointer_cast<ui::ActionSheetDelegate>(weakComposer().lock()), "取消", std::nullopt,
      std::vector<std::string>{"拍照", "相册"});
  sheet->setTag(kAddSheetTag);
  sheet->showInView(view().get());
}

void SendNewsViewController::clickedButtonAtIndex(ui::ActionSheet& sheet, int64_t buttonIndex) {
  if (buttonIndex == sheet.cancelButtonIndex()) return;
  // Both sheets report here and both use index 0, for the camera in one and for deleting in the
  // other, so the tag has to be checked before the index.
  if (sheet.tag() == kDeleteSheetTag) {
    if (buttonIndex == 0) deletePhoto();
    return;
  }
  if (sheet.tag() != kAddSheetTag) return;
  if (buttonIndex == 0) {
    if (!device::ImagePicker::isSourceTypeAvailable(device::ImagePickerSourceType::Camera)) {
      auto alert = std::make_shared<ui::AlertView>("温馨提示", "您的设备不支持相机", std::weak_ptr<ui::AlertViewDelegate>{},
                                                   "好的");
      alert->show();
      return;
    }
    // Made on first use and kept for later shots, so its delegate is set only once.
    if (!m_imagePickerController_) {
      m_imagePickerController_ = std::make_shared<device::ImagePicker>();
      m_imagePickerController_->setDelegate(std::static_pointer_cast<device::ImagePickerDelegate>(weakComposer().lock()));
    }
    m_imagePickerController_->setSourceType(device::ImagePickerSourceType::Camera);
    m_imagePickerController_->present();
  } else if (buttonIndex == 1) {
    doActionToSelectPhoto();
  }
}

void SendNewsViewController::doActionToSelectPhoto() {
  if (!device::ImagePicker::isSourceTypeAvailable(device::ImagePickerSourceType::PhotoLibrary)) {
    auto alert =
        std::make_shared<ui::AlertView>("温馨提示", "您的设备不支持相册", std::weak_ptr<ui::AlertViewDelegate>{}, "了解");
    alert->show();
    return;
  }
  // A new picker for each visit, since the number of free places changes.
  photoPicker_ = std::make_shared<PhotoPickerController>();
  photoPicker_->setDelegate(std::static_pointer_cast<PhotoPickerControllerDelegate>(weakComposer().lock()));
  photoPicker_->setNResultType(0);
  // With four pictures in the strip the picker may return five. chooseImage checks the limit again
  // for each one.
  photoPicker_->setNMaxCount(m_maxPhotoCounr_ - static_cast<int64_t>(pictureArray_.size()));
  photoPicker_->setNColumnCount(3);
  presentViewController(photoPicker_, true);
}

void SendNewsViewController::imagePickerDidFinishPicking(device::ImagePicker& picker, const Json& info) {
  const std::string original = GameCommon::fieldText(info, device::ImagePicker::kOriginalImage);
  // Only a fresh camera shot is copied to the album. This happens before chooseImage, so the shot
  // is kept there even if the composer does not take it.
  if (picker.sourceType() == device::ImagePickerSourceType::Camera)
    device::ImagePicker::saveImageToPhotosAlbum(original, nullptr);
  if (auto image = ui::Image::fromFile(original)) chooseImage(image);
}

void SendNewsViewController::imagePickerDidCancel(device::ImagePicker&) {}

void SendNewsViewController::didSelectPhotosFromPhotoPickerController(
    PhotoPickerController&, const std::vector<std::shared_ptr<ui::Image>>& result) {
  dismissViewController(true);
  // Each picture takes the same path as a camera shot, with its own file, slot and limit check.
  // The helper's data is cleared only after the loop has gone through them.
  for (const auto& image : result) chooseImage(image);
  PhotoLibraryHelper::sharedPhotoLibraryHelper().clearData();
}

void SendNewsViewController::didCancelPhotoPickerController() { dismissViewController(true); }

std::string SendNewsViewController::writeImageToFile(const std::shared_ptr<ui::Image>& image,
                                                     const std::string& imageName) {
  const std::filesystem::path folder = base::Folders::documents() / kUploadFolder;
  const auto path = base::safeJoin(folder, imageName);
  // Each failure gives the same empty result: a name that cannot be joined to the folder, no
  // image, or a folder that cannot be made.
  if (!path || !image || !base::Folders::ensure(folder)) return {};
  const std::string data = HandleImage::handleImage(image);
  // The atomic write leaves no half-written file under a name that could later be uploaded.
  if (data.empty() || !base::writeFileAtomically(*path, data)) return {};
  return path->string();
}

ui::Rect SendNewsViewController::nextSlot(const ui::Rect& frame) const {
  const double s = static_cast<double>(imageWidth_);
  // With s = 86 the slots start at 5, 96, 187 and 278. The first three lie below 3 * 86 = 258 and
  // step right by 91; 278 does not, so the next slot is at x = 5, one row (91) lower.
  if (frame.x() < 3 * s) return ui::Rect::make(frame.x() + s + 5, frame.y(), s, s);
  return ui::Rect::make(5, frame.y() + s + 5, s, s);
}

void SendNewsViewController::chooseImage(const std::shared_ptr<ui::Image>& image) {
  if (!image || !PhotoB_) return;
  if (static_cast<int64_t>(pictureArray_.size()) >= m_maxPhotoCounr_) return;
  PhotoB_->setHidden(false);
  // The name must be unique, because uploadSucceeded stores the keys by file name. Two pictures
  // sharing a name would share one entry, and the number of keys would never reach the number of
  // pictures.
  const std::string name = GameCommon::shareGameCommon().uuid() + ".jpg";
  // A picture without its file could never be uploaded: it is not added.
  if (writeImageToFile(image, name).empty()) {
    if (hud) hud->hide(true);
    return;
  }
  // Only the bare name is kept; uploadPicture joins it to the same folder again when sending.
  uploadImagePathArray_.push_back(name);
  if (hud) hud->hide(true);
  // The new picture takes the add button's place, and the button then moves on to the next slot.
  auto picture = std::make_shared<ui::ImageView>(PhotoB_->frame());
  // Only the view gets this reduced picture; the file was written from the image as it was handed
  // in.
  picture->setImage(HandleImage::image2(image, ui::Size{160, 160}));
  picture->setUserInteractionEnabled(true);
  const auto weak = weakComposer();
  // The picture owns the recognizer that holds this handler, so a strong pointer to it would keep
  // the picture alive for good.
  const std::weak_ptr<ui::ImageView> weakPicture = picture;
  picture->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([weak, weakPicture](ui::GestureRecognizer&) {
    auto self = weak.lock();
    if (auto shown = weakPicture.lock(); self && shown) self->tapImage(shown);
  }));
  view()->addSubview(picture);
  PhotoB_->setFrame(nextSlot(PhotoB_->frame()));
  pictureArray_.push_back(picture);
  if (static_cast<int64_t>(pictureArray_.size()) >= m_maxPhotoCounr_) PhotoB_->setHidden(true);
}

void SendNewsViewController::tapImage(const std::shared_ptr<ui::ImageView>& picture) {
  // The sheet's answer carries only an index, so the tapped picture is remembered for deletePhoto.
  deleteIV_ = picture;
  auto sheet = std::make_shared<ui::ActionSheet>(
      "", std::static_pointer_cast<ui::ActionSheetDelegate>(weakComposer().lock()), "取消", "删除");
  sheet->setTag(kDeleteSheetTag);
  sheet->showInView(view().get());
}

void SendNewsViewController::deletePhoto() {
  // Nothing happens when deleteIV_ is empty or its picture has already left the strip.
  const auto found = std::find(pictureArray_.begin(), pictureArray_.end(), deleteIV_);
  if (found == pictureArray_.end()) return;
  const size_t i = static_cast<size_t>(found - pictureArray_.begin());
  // The pictures after it move one slot back, and the add button into the last one.
  const ui::Rect last = pictureArray_.back()->frame();
  // Runs from the back so that each picture reads its neighbour's frame before that one moves.
  // Deleting B from A B C D puts D in C's place, then C in B's. The frame saved as last is D's old
  // one, which the loop overwrites.
  for (size_t k = pictureArray_.size() - 1; k > i; --k) pictureArray_[k]->setFrame(pictureArray_[k - 1]->frame());
  PhotoB_->setFrame(last);
  deleteIV_->removeFromSuperview();
  pictureArray_.erase(found);
  // Keeps the names in step with the views. Only the list entry goes; the file stays in the upload
  // folder.
  if (i < uploadImagePathArray_.size()) uploadImagePathArray_.erase(uploadImagePathArray_.begin() + static_cast<long>(i));
  deleteIV_.reset();
  // The button may have been hidden at nine pictures; one place is free again now.
  PhotoB_->setHidden(false);
}

// ---- Publishing ----

void SendNewsViewController::saveMyNews() {
  // A text is required even when there are pictures. The second test catches input that is not
  // empty as typed but is once trimmedText has processed it.
  if (!dynamicTV_ || dynamicTV_->text().empty() || GameCommon::isEmtity(trimmedText())) {
    showAlertViewWithTitle("提示", kEmptyText, "知道啦");
    if (hud) hud->hide(true);
    return;
  }
  // A second tap during a running send is ignored.
  if (isOnClick_) return;
  isOnClick_ = true;
  dynamicTV_->resignFirstResponder();
  if (uploadImagePathArray_.empty()) {
    // The empty string also tells publishWithImageString that no upload came before it, so it
    // shows the progress itself.
    publishWithImageString("");
    return;
  }
  hud->setLabelText("正在上传图片...");
  // The title bar, the done button and the pictures chosen later were added after the hud and
  // would lie above it.
  view()->bringSubviewToFront(hud.get());
  hud->show(true);
  // Every attempt uploads all pictures again, from the first.
  reponseStrArray_.clear();
  imageImdex_ = 0;
  uploadPicture(uploadImagePathArray_.front());
}

void SendNewsViewController::uploadPicture(const std::string& fileName) {
  const auto path = base::safeJoin(base::Folders::documents() / kUploadFolder, fileName);
  // A name that gives no path ends the send like a failed upload, which also releases isOnClick_.
  if (!path) {
    uploadFailed(fileName, nullptr);
    return;
  }
  UpLoadFileService().simpleUpload(path->string(), std::static_pointer_cast<CloudUploadDelegate>(weakComposer().lock()));
}

void SendNewsViewController::uploadProgressUpdated(const std::string&, float percent) {
  if (!hud) return;
  char text[64];
  // The value arrives as a fraction and the index counts from zero: 0.5 during index 1 reads
  // "上传第2张 50％".
  std::snprintf(text, sizeof text, "%.0f", static_cast<double>(percent) * 100);
  hud->setLabelText("上传第" + std::to_string(imageImdex_ + 1) + "张 " + text + "％");
}

void SendNewsViewController::uploadSucceeded(const std::string& filePath, const Json& ret) {
  // An answer that arrives after the send has ended must not start another upload or publish
  // anything.
  if (!isOnClick_) return;
  const std::string key = GameCommon::fieldText(ret, "key");
  // An answer without the stored picture's key is a failed upload.
  if (GameCommon::isEmtity(key)) {
    uploadFailed(filePath, ret);
    return;
  }
  // The key is filed under the name at the current index, not under filePath. This holds because
  // one picture is uploaded at a time and the index moves only after its answer.
  if (imageImdex_ < uploadImagePathArray_.size()) reponseStrArray_[uploadImagePathArray_[imageImdex_]] = key;
  if (reponseStrArray_.size() == uploadImagePathArray_.size()) {
    imageId_.clear();
    // Joined by walking the name list, since the map sorts by name and would lose the order of the
    // strip. Keys "b" and "a" for the first and second picture give "b,a".
    for (size_t i = 0; i < uploadImagePathArray_.size(); ++i) {
      if (i > 0) imageId_ += ",";
      imageId_ += reponseStrArray_[uploadImagePathArray_[i]];
    }
    if (hud) hud->hide(true);
    imageImdex_ += 1;
    publishWithImageString(imageId_);
    return;
  }
  // Keys are still missing here: go on with the next name, or give up when the list has run out.
  imageImdex_ += 1;
  if (imageImdex_ < uploadImagePathArray_.size()) uploadPicture(uploadImagePathArray_[imageImdex_]);
  else publishFailed();
}

void SendNewsViewController::uploadFailed(const std::string&, const Json&) {
  // One failed picture ends the whole send. Text and pictures stay on screen, so the user can
  // press done again.
  isOnClick_ = false;
  if (hud) hud->hide(true);
  if (isEnableNetwork()) showAlertViewWithTitle("提示", "图片上传失败", "确定");
  else showMessageWithContent("网络不可用，请检查网络状态");
}

void SendNewsViewController::publishFailed() {
  // Reached after uploads that did answer, so the network is not checked as it is in uploadFailed.
  isOnClick_ = false;
  if (hud) hud->hide(true);
  showAlertViewWithTitle("提示", "图片上传失败", "确定");
}

Json SendNewsViewController::publishParams(const std::string& imageString) const {
  // The text is read when the request is built, after the uploads, not when done was pressed.
  return Json{{"msg", trimmedText()}, {"img", imageString}};
}

void SendNewsViewController::publishWithImageString(const std::string& imageString) {
  const auto weak = weakComposer();
  const bool withoutPictures = imageString.empty();
  RequestForResultManager::singleton().requestResult(
      publishParams(imageString),
      [weak, withoutPictures] {
        auto self = weak.lock();
        // After an upload the hud has already been shown and hidden again, so only a post without
        // pictures shows it here.
        if (!self || !self->hud || !withoutPictures) return;
        self->hud->setLabelText("发表动态...");
        self->hud->show(true);
      },
      RequestCode::kPublishPost,
      [weak](const io::HttpOperationRef&, const Json& entity) {
        auto self = weak.lock();
        if (!self) return;
        self->isOnClick_ = false;
        if (self->hud) self->hud->hide(true);
        // Only a JSON object is stored as the latest post and announced; the defaults entry below
        // is written for an answer of another kind too.
        if (entity.is_object()) {
          DataStoreManager::saveDSlatestDynamic(entity);
          base::NotificationCenter::defaultCenter().post("lastDynicmicInfo", &entity);
        }
        GameCommon::saveDefaultsInfo(entity, "dynamicFromMe_tqs");
        self->showMessageWindowWithContent("发表成功", 0);
        // The observer goes before the screen does, and the zeroed token keeps the destructor from
        // removing it a second time.
        if (self->textToken_) base::NotificationCenter::defaultCenter().removeObserver(self->textToken_);
        self->textToken_ = 0;
        if (auto* navigation = self->navigationController()) navigation->popViewController(true);
        // Holds the composer strongly, unlike the other handlers: after the pop this may be its
        // last owner, and delegateAction still has to run on it.
        base::Queue::main().after(kAnnounceDelay, [self] { self->delegateAction(); });
      },
      [weak](const io::HttpOperationRef&, const Json& error) {
        auto self = weak.lock();
        if (!self) return;
        // The screen stays open with its content, so clearing the flag is enough for another try.
        self->isOnClick_ = false;
        if (self->hud) self->hud->hide(true);
        self->showErrorMsg(error);
      },
      className());
}

// The notification carries no post; the entity went out earlier with "lastDynicmicInfo".
void SendNewsViewController::delegateAction() { base::NotificationCenter::defaultCenter().post("newDynamicSend"); }

// ---- Leaving and help ----

void SendNewsViewController::backButtonClick(ui::Control* sender) {
  if (dynamicTV_) dynamicTV_->resignFirstResponder();
  // Leaves without asking only when there is nothing to lose. A starting text or an attached
  // picture from the opener counts as content, so the question comes up even if the user added
  // nothing.
  if (GameCommon::isEmtity(dynamicTV_ ? dynamicTV_->text() : std::string()) && pictureArray_.empty()) {
    if (textToken_) base::NotificationCenter::defaultCenter().removeObserver(textToken_);
    textToken_ = 0;
    if (auto* navigation = navigationController()) navigation->popViewController(true);
    return;
  }
  auto alert = std::make_shared<ui::AlertView>(
      "提示", kLeaveQuestion, std::static_pointer_cast<ui::AlertViewDelegate>(weakComposer().lock()), "取消",
      std::vector<std::string>{"确定"});
  alert->setTag(kLeaveAlertTag);
  alert->show();
}

void SendNewsViewController::clickedButtonAtIndex(ui::AlertView& alert, int64_t buttonIndex) {
  // Alerts with another tag belong to the base class and are passed on unchanged.
  if (alert.tag() != kLeaveAlertTag) {
    BaseViewController::clickedButtonAtIndex(alert, buttonIndex);
    return;
  }
  if (buttonIndex == alert.cancelButtonIndex()) return;
  if (textToken_) base::NotificationCenter::defaultCenter().removeObserver(textToken_);
  textToken_ = 0;
  const auto weak = weakComposer();
  // Held weakly because the only work left is the pop: if the composer is gone within the half
  // second, there is nothing to do.
  base::Queue::main().after(0.5, [weak] {
    auto self = weak.lock();
    if (!self) return;
    if (auto* navigation = self->navigationController()) navigation->popViewController(true);
  });
}

void SendNewsViewController::HelpAction() {
  auto help = ScreenRegistry::make("HelpViewController", base::Json{{"myUrl", "channelmgr.html"}});
  // The registry may return no screen for this name; the tap then does nothing.
  if (!help) return;
  if (auto* navigation = navigationController()) navigation->pushViewController(help, true);
}
