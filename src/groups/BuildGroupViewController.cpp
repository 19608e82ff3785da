/*
 * Takes the name and picture of a new group, uploads the picture and opens the next step with its
 * cloud key. A picture chosen through the sheet and the system picker is written to a file, and
 * its path waits in picturePath_. The next button runs uploadImage, which checks name and picture
 * before it starts the upload. The next page is pushed by uploadSucceeded and not by the button,
 * because it needs the key: type "4" goes to NewCardViewController, other types to
 * BuildGoupSecondStepController.
 */
#include "groups/BuildGroupViewController.h"

#include <algorithm>

#include <fmt/format.h>

#include "app/GameCommon.h"
#include "app/TypingLimit.h"
#include "base/Folders.h"
#include "base/Text.h"
#include "groups/BuildGoupSecondStepController.h"
#include "groups/GroupWizardStep.h"
#include "groups/NewCardViewController.h"
#include "media/HandleImage.h"
#include "app/MImageCache.h"
#include "net/UpLoadImageService.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/Keyboard.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/Screen.h"
#include "ui/ScrollView.h"
#include "ui/TapGestureRecognizer.h"

namespace {

constexpr const char* kGroupImageFolder = "groupImage";
// One fixed name: a newly chosen picture replaces the file of the one before.
constexpr const char* kGroupImageName = "NewGroup.jpg";

}  // namespace

// The notification centre would keep the keyboard handlers registered after the page is gone, and
// the text field holds a bare pointer to the page, so both ties are cut here.
BuildGroupViewController::~BuildGroupViewController() {
  if (uploader_) uploader_->clearDelegate();
  for (auto token : observers_) base::NotificationCenter::defaultCenter().removeObserver(token);
  if (groupNameTF_) groupNameTF_->setDelegate(nullptr);
}

// Works only while a shared_ptr owns the page, so not in the constructor or destructor. The
// handlers below hold the weak form, since the page owns the views that keep them.
std::weak_ptr<BuildGroupViewController> BuildGroupViewController::weakSelf() {
  return std::static_pointer_cast<BuildGroupViewController>(shared_from_this());
}

void BuildGroupViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  setTopViewWithTitle("创建群组", false);
  const ui::Size screen = ui::Screen::main().size();
  auto weak = weakSelf();

  firstScroll_ = std::make_shared<ui::ScrollView>(
      ui::Rect::make(0, startX, screen.width, screen.height - startX));
  firstScroll_->setShowsVerticalScrollIndicator(false);
  firstScroll_->setShowsHorizontalScrollIndicator(false);
  firstScroll_->setContentSize({screen.width, screen.height + 10});
  view()->addSubview(firstScroll_);

  m_photoButton_ = std::make_shared<ui::Button>(ui::Rect::make((screen.width - 100) / 2, 40, 100, 100));
  m_photoButton_->layer()->setCornerRadius(10);
  // Without clipping, the picture's square corners would show past the rounded layer.
  m_photoButton_->setClipsToBounds(true);
  m_photoButton_->setImage(MImageCache::sharedImageCache().imageFromKey("people_man"), ui::ControlState::Normal);
  m_photoButton_->addTarget(
      [weak](ui::Control& sender) {
        if (auto page = weak.lock()) page->didPhotoClick(&sender);
      },
      ui::ControlEvents::TouchUpInside);
  firstScroll_->addSubview(m_photoButton_);

  auto strip = std::make_shared<ui::View>(ui::Rect::make(0, 185, screen.width, 45));
  strip->setBackgroundColor(ui::Color::whiteColor());
  firstScroll_->addSubview(strip);
  groupNameTF_ = std::make_shared<ui::TextField>(ui::Rect::make(10, 0, screen.width - 20, 45));
  groupNameTF_->setPlaceholder("请输入群名称");
  groupNameTF_->setTextAlignment(ui::TextAlignment::Left);
  groupNameTF_->setReturnKeyType(ui::ReturnKeyType::Done);
  groupNameTF_->setDelegate(this);
  groupNameTF_->addTarget(
      [weak](ui::Control& sender) {
        if (auto page = weak.lock()) page->ontextFeild(&sender);
      },
      ui::ControlEvents::EditingChanged);
  strip->addSubview(groupNameTF_);

  nextButton_ = GroupWizardStep::wideButton(320, "下一步", [weak](ui::Control& sender) {
    if (auto page = weak.lock()) page->didFinishRegister(&sender);
  });
  firstScroll_->addSubview(nextButton_);

  view()->addSubview(GroupWizardStep::backButton(true, [weak](ui::Control& sender) {
    if (auto page = weak.lock()) page->backButtonClick(&sender);
  }));

  hud = std::make_shared<ui::ProgressHUD>(*view());
  hud->setLabelText("上传中...");
  view()->addSubview(hud);

  auto tapper = std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
    if (auto page = weak.lock()) page->tap();
  });
  // The tap that ends the typing must also reach the button below it.
  tapper->setCancelsTouchesInView(false);
  firstScroll_->addGestureRecognizer(tapper);

  auto& center = base::NotificationCenter::defaultCenter();
  // The tokens are kept because the destructor needs them to remove the handlers.
  observers_.push_back(center.addObserver(ui::Keyboard::kWillShowNotification, [weak](const base::Notification&) {
    if (auto page = weak.lock()) page->keyboardMoved(true);
  }));
  observers_.push_back(center.addObserver(ui::Keyboard::kWillHideNotification, [weak](const base::Notification&) {
    if (auto page = weak.lock()) page->keyboardMoved(false);
  }));
}

// Slides the form up by 50 points while the name is typed and back afterwards; its height stays
// the same. A keyboard raised for something other than the name field is ignored. Hiding has no
// such check, as the field may already have lost the focus by then.
void BuildGroupViewController::keyboardMoved(bool shown) {
  if (!groupNameTF_ || (shown && !groupNameTF_->isFirstResponder())) return;
  const ui::Size screen = ui::Screen::main().size();
  const double top = shown ? startX - 50 : startX;
  auto scroll = firstScroll_;
  const double height = screen.height - startX;
  const ui::Rect place = ui::Rect::make(0, top, screen.width, height);
  // Already there (the focus went to the field again): nothing slides.
  if (scroll->frame() == place) return;
  // The slide keeps taking clicks: one on 下一步 as the typing ends lands on the button.
  ui::View::animate(0.3, 0, ui::ViewAnimationOptions::AllowUserInteraction,
                    [scroll, place] { scroll->setFrame(place); });
}

void BuildGroupViewController::tap() {
  if (groupNameTF_ && groupNameTF_->isFirstResponder()) groupNameTF_->resignFirstResponder();
}

bool BuildGroupViewController::textFieldShouldReturn(ui::TextField& textField) {
  textField.resignFirstResponder();
  return true;
}

// Runs on each edit and cuts the text to kNameUnits; uploadImage still checks the final length
// against kNameLength.
void BuildGroupViewController::ontextFeild(ui::Control*) {
  TypingLimit::cutWhileTyping(*groupNameTF_, kNameUnits);
}

void BuildGroupViewController::didPhotoClick(ui::Control*) {
  tap();
  auto sheet = std::make_shared<ui::ActionSheet>(
      "", std::shared_ptr<ui::ActionSheetDelegate>(weakSelf().lock()), "取消", std::nullopt,
      std::vector<std::string>{"拍照", "相册"});
  sheet->showInView(view().get());
}

void BuildGroupViewController::clickedButtonAtIndex(ui::ActionSheet& sheet, int64_t buttonIndex) {
  if (buttonIndex == sheet.cancelButtonIndex()) return;
  // Compared by title, so these must match the titles given in didPhotoClick.
  const std::string title = sheet.buttonTitleAtIndex(buttonIndex);
  if (title == "拍照") openPicker(device::ImagePickerSourceType::Camera);
  if (title == "相册") openPicker(device::ImagePickerSourceType::PhotoLibrary);
}

// Serves camera and album alike. The member keeps the picker alive while it is open, and editing
// is allowed so that the user can crop the picture.
void BuildGroupViewController::openPicker(device::ImagePickerSourceType type) {
  const bool camera = type == device::ImagePickerSourceType::Camera;
  if (!device::ImagePicker::isSourceTypeAvailable(type)) {
    showAlertViewWithTitle("温馨提示", camera ? "您的设备不支持相机" : "您的设备不支持相册", camera ? "好的" : "了解");
    return;
  }
  picker_ = std::make_shared<device::ImagePicker>();
  picker_->setSourceType(type);
  picker_->setAllowsEditing(true);
  picker_->setDelegate(std::shared_ptr<device::ImagePickerDelegate>(weakSelf().lock()));
  picker_->present();
}

void BuildGroupViewController::imagePickerDidFinishPicking(device::ImagePicker& picker, const base::Json& info) {
  picker_.reset();
  // The cropped picture is preferred; the original stands in when the picker gives no edited one.
  std::string edited = GameCommon::fieldText(info, device::ImagePicker::kEditedImage);
  if (edited.empty()) edited = GameCommon::fieldText(info, device::ImagePicker::kOriginalImage);
  // A new shot is saved to the album uncropped; a picture from the album is already there.
  if (picker.sourceType() == device::ImagePickerSourceType::Camera)
    device::ImagePicker::saveImageToPhotosAlbum(GameCommon::fieldText(info, device::ImagePicker::kOriginalImage),
                                                nullptr);
  const auto image = ui::Image::fromFile(edited);
  if (image) m_photoButton_->setImage(HandleImage::image(image, {200, 200}), ui::ControlState::Normal);
  // Set on failure too: if the picture cannot be loaded or written, the path becomes empty and
  // uploadImage asks for a picture instead of sending an earlier one.
  picturePath_ = writeImageToFile(image, kGroupImageName);
}

// picturePath_ is left alone, so a picture chosen before stays in use.
void BuildGroupViewController::imagePickerDidCancel(device::ImagePicker&) { picker_.reset(); }

// Writes the picture as JPEG at quality 0.7 and gives its path, or nothing if there is no image,
// no data, no folder or the write fails. The caller passes the full picture, not the 200 by 200
// one on the button.
std::optional<std::string> BuildGroupViewController::writeImageToFile(const std::shared_ptr<ui::Image>& image,
                                                                      const std::string& imageName) {
  if (!image) return std::nullopt;
  const std::string data = image->jpegData(0.7);
  if (data.empty()) return std::nullopt;
  const std::string folder = (base::Folders::documents() / kGroupImageFolder).string();
  if (!base::Folders::ensure(folder)) return std::nullopt;
  const std::string path = fmt::format("{}/{}", folder, imageName);
  if (!base::writeFileAtomically(path, data)) return std::nullopt;
  return path;
}

void BuildGroupViewController::didFinishRegister(ui::Control*) { uploadImage(picturePath_); }

// Refuses an empty name, then one that is too long, then a missing picture, each with its own
// alert, and shows the hud only once all three have passed.
void BuildGroupViewController::uploadImage(const std::optional<std::string>& path) {
  std::string name = groupNameTF_->text();
  // Removes each plain space, also those inside the name: "My Group" becomes "MyGroup". The result
  // goes back into the field because uploadSucceeded reads the name from there.
  name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
  groupNameTF_->setText(name);
  if (GameCommon::isEmtity(name)) {
    showAlertViewWithTitle("温馨提示", "请填写群名称", "确定");
    return;
  }
  if (GameCommon::shareGameCommon().unicodeLengthOfString(name) > kNameLength) {
    showAlertViewWithTitle("温馨提示", "群名称10个字以下", "确定");
    return;
  }
  if (!path) {
    showAlertViewWithTitle("温馨提示", kNoPictureText, "确定");
    return;
  }
  hud->show(true);
  // After a second press the first uploader no longer reports, so its answer cannot push a second
  // page.
  if (uploader_) uploader_->clearDelegate();
  uploader_ = UpLoadImageService::create();
  uploader_->setDelegate(std::shared_ptr<CloudUploadDelegate>(weakSelf().lock()));
  uploader_->simpleUpload(*path);
}

// Hides the hud before anything else, so that none of the early returns leaves it up.
void BuildGroupViewController::uploadSucceeded(const std::string&, const base::Json& ret) {
  hud->hide(true);
  // No key is no picture in cloud storage: the group would be made without its head.
  imgID_ = GameCommon::fieldText(ret, "key");
  if (imgID_.empty()) {
    showAlertViewWithTitle("提示", kUploadFailedText, "确定");
    return;
  }
  auto* navigation = navigationController();
  // A page no longer on a navigation stack has nowhere to push the next step.
  if (!navigation) return;
  // This branch passes the character and game both as single values and as a dictionary, and no
  // position; the other branch passes the position, which the second step sends for type "0".
  if (groupType_ == "4") {
    auto next = std::make_shared<NewCardViewController>();
    next->setGroupImg(imgID_);
    next->setNumStr(numStr_);
    next->setGroupName(groupNameTF_->text());
    next->setGameId(gameId_);
    next->setGroupType(groupType_);
    next->setCharacterId(characterId_);
    next->setInfoDict(base::Json{{"characterId", characterId_}, {"gameid", gameId_}});
    navigation->pushViewController(next, true);
    return;
  }
  auto next = std::make_shared<BuildGoupSecondStepController>();
  next->setGroupImg(imgID_);
  next->setNumStr(numStr_);
  next->setGroupName(groupNameTF_->text());
  next->setGameId(gameId_);
  next->setGroupType(groupType_);
  next->setCharacterId(characterId_);
  next->setLatitude(latitude_);
  next->setLongtitude(longtitude_);
  navigation->pushViewController(next, true);
}

// picturePath_ and the name stay, so pressing the button again repeats the upload.
void BuildGroupViewController::uploadFailed(const std::string&, const base::Json&) {
  hud->hide(true);
  showAlertViewWithTitle("提示", kUploadFailedText, "确定");
}

void BuildGroupViewController::backButtonClick(ui::Control*) {
  GroupWizardStep::confirmLeaving(*this, "是否放弃创建？", kLeaveAlertTag);
}

// Only the question asked by backButtonClick is answered here; other alerts go to the base class.
// Any button but cancel leaves the wizard.
void BuildGroupViewController::clickedButtonAtIndex(ui::AlertView& alert, int64_t buttonIndex) {
  if (alert.tag() != kLeaveAlertTag) {
    BaseViewController::clickedButtonAtIndex(alert, buttonIndex);
    return;
  }
  if (buttonIndex != alert.cancelButtonIndex()) GroupWizardStep::leave(*this);
}
