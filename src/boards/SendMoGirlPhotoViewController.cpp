/*
 * Collects one photo and a short text, uploads the photo and then publishes both to a game's
 * board. A picked image is written to a local folder and its file name remembered; the finish
 * button checks photo and text, then starts the upload. Only a successful upload leads to the
 * publish request, whose success notifies observers and closes the screen. The isOnClick_ flag
 * spans both network steps and is released on each failure so the user can retry. The game id has
 * to be set from outside before publishing.
 */
#include "boards/SendMoGirlPhotoViewController.h"

#include <fmt/format.h>

#include "app/Custom_tabbar.h"
#include "app/GameCommon.h"
#include "base/Folders.h"
#include "base/Log.h"
#include "base/NotificationCenter.h"
#include "base/Text.h"
#include "boards/MMoGirlView.h"
#include "boards/MMoGirlViewH5Controller.h"
#include "media/HandleImage.h"
#include "net/RequestCode.h"
#include "net/RequestForResultManager.h"
#include "net/RequestTaskService.h"
#include "net/UpLoadImageService.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/GraphicsContext.h"
#include "ui/Image.h"
#include "ui/Keyboard.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/Screen.h"
#include "ui/ScrollView.h"
#include "ui/TapGestureRecognizer.h"

namespace {

// Tags the publish request so that leaving the screen can cancel it. sendNewPhoto and the leave
// alert must use the same string.
constexpr const char* kSendMoGirlClassName = "SendMoGirlPhotoViewController";

std::shared_ptr<ui::Label> sendMoGirlHint(double y, const char* text) {
  const double W = ui::Screen::main().size().width;
  auto hint = std::make_shared<ui::Label>(ui::Rect::make(10, y, W - 20, 12));
  hint->setTextAlignment(ui::TextAlignment::Center);
  hint->setFont(ui::Font::systemFont(12));
  hint->setTextColor(ui::Color::rgb255(190, 186, 186));
  hint->setText(text);
  return hint;
}

}  // namespace

// The notification handler captures this, the text view keeps a raw delegate, and an upload may
// still be running. Each link is cut here so that no late call reaches a destroyed screen.
SendMoGirlPhotoViewController::~SendMoGirlPhotoViewController() {
  base::NotificationCenter::defaultCenter().removeObserver(this);
  if (mainTV_) mainTV_->setDelegate(nullptr);
  if (uploader_) uploader_->clearDelegate();
}

// Works only while a shared_ptr owns the screen, so it can't be used in the constructor or the
// destructor.
std::shared_ptr<SendMoGirlPhotoViewController> SendMoGirlPhotoViewController::self() {
  return std::static_pointer_cast<SendMoGirlPhotoViewController>(shared_from_this());
}

void SendMoGirlPhotoViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  paramDict_ = base::Json::object();
  uploadImagePathArray_.clear();
  buildView();
}

void SendMoGirlPhotoViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  Custom_tabbar::showTabBar().hideTabBar(true);
  DetectNetwork();
}

void SendMoGirlPhotoViewController::buildView() {
  const ui::Size screen = ui::Screen::main().size();
  const double W = screen.width;
  mainScroll_ = std::make_shared<ui::ScrollView>(ui::Rect::make(0, startX, W, screen.height));
  mainScroll_->setShowsVerticalScrollIndicator(false);
  mainScroll_->setShowsHorizontalScrollIndicator(false);
  // The content is 100 taller than the scroll view itself, which leaves room to scroll the form on
  // a screen of any height.
  mainScroll_->setContentSize({W, screen.height + 100});
  mainScroll_->addGestureRecognizer(
      std::make_shared<ui::TapGestureRecognizer>([this](ui::GestureRecognizer&) { ttvHide(); }));
  view()->addSubview(mainScroll_);

  PhotoB_ = std::make_shared<ui::Button>(ui::Rect::make((W - 100) / 2, 35, 100, 100));
  PhotoB_->setBackgroundImage(ui::Image::named("tianjiazhaopian2"), ui::ControlState::Normal);
  // The handlers capture this rather than self(). The screen owns the buttons, so a strong capture
  // would form a cycle and neither would be freed.
  PhotoB_->addTarget([this](ui::Control&) { getAnActionSheet(); }, ui::ControlEvents::TouchUpInside);
  mainScroll_->addSubview(PhotoB_);
  mainScroll_->addSubview(sendMoGirlHint(158, "据说偷发网络图片会长胡子的哟~ ┏( >_<)┛"));

  auto panel = std::make_shared<ui::View>(ui::Rect::make(0, 199, W, 62));
  panel->setBackgroundColor(ui::Color::whiteColor());
  // Hairlines along the top and bottom edges of the panel: the second starts at 61.5 and is 0.5
  // thick, ending at the panel height of 62.
  for (double y : {0.0, 61.5}) {
    auto line = std::make_shared<ui::View>(ui::Rect::make(0, y, W, 0.5));
    line->setBackgroundColor(ui::Color::rgb255(232, 232, 232));
    panel->addSubview(line);
  }
  mainTV_ = std::make_shared<ui::TextView>(ui::Rect::make(7, 0, W - 7, 62));
  mainTV_->setReturnKeyType(ui::ReturnKeyType::Done);
  mainTV_->setDelegate(this);
  panel->addSubview(mainTV_);
  // Serves as the placeholder. It sits inside the text view, and textDidChange empties or restores
  // its text.
  tipLB_ = std::make_shared<ui::Label>(ui::Rect::make(10, 5, 130, 20));
  tipLB_->setFont(ui::Font::systemFont(11));
  tipLB_->setTextColor(ui::Color::rgb255(213, 213, 213));
  tipLB_->setText(kPlaceholder);
  mainTV_->addSubview(tipLB_);
  mainScroll_->addSubview(panel);

  finishBtn_ = std::make_shared<ui::Button>(ui::Rect::make(10, 325, W - 20, 44));
  finishBtn_->setTitle("确定", ui::ControlState::Normal);
  finishBtn_->setBackgroundImage(ui::Image::named("group_list_btn1"), ui::ControlState::Normal);
  finishBtn_->addTarget([this](ui::Control&) { finishBtnAction(); }, ui::ControlEvents::TouchUpInside);
  mainScroll_->addSubview(finishBtn_);
  mainScroll_->addSubview(sendMoGirlHint(389, "警告：发广告的同学是会被封号的~"));

  hud = std::make_shared<ui::ProgressHUD>(*view());
  hud->setLabelText("请求中...");
  view()->addSubview(hud);
  setTopViewWithTitle(kTitle, true);
  auto right = rightButton(ui::Image::named("girlKing2"), ui::Image::named("king_430"),
                           [this](ui::Control&) { rightButtonAction(); });
  view()->addSubview(right);
  // Passing mainTV_ as the sender limits the handler to this field, so typing in other text views
  // doesn't trigger it.
  base::NotificationCenter::defaultCenter().addObserver(
      this, ui::TextView::kTextDidChangeNotification, mainTV_.get(),
      [this](const base::Notification& notification) { textDidChange(notification); });
}

void SendMoGirlPhotoViewController::ttvHide() {
  if (mainTV_) mainTV_->resignFirstResponder();
}

void SendMoGirlPhotoViewController::rightButtonAction() {
  if (auto* navigation = navigationController())
    navigation->pushViewController(std::make_shared<MMoGirlViewH5Controller>(), true);
}

// ---- The photo ----

void SendMoGirlPhotoViewController::getAnActionSheet() {
  ttvHide();
  // The order of the two titles matters: clickedButtonAtIndex takes the first as the camera and
  // the second as the album.
  auto sheet = std::make_shared<ui::ActionSheet>("", self(), "取消", std::nullopt, std::vector<std::string>{"拍照", "相册"});
  sheet->showInView(view().get());
}

void SendMoGirlPhotoViewController::clickedButtonAtIndex(ui::ActionSheet& sheet, int64_t buttonIndex) {
  if (buttonIndex == sheet.cancelButtonIndex()) return;
  const int64_t first = sheet.firstOtherButtonIndex();
  if (buttonIndex == first) {
    // The camera picker is created on first use and kept for later shots, whereas the album picker
    // is made anew each time and released when it finishes or is cancelled.
    if (!m_imagePickerController_) {
      m_imagePickerController_ = std::make_shared<device::ImagePicker>();
      m_imagePickerController_->setDelegate(self());
    }
    if (!device::ImagePicker::isSourceTypeAvailable(device::ImagePickerSourceType::Camera)) {
      // The empty weak pointer means nobody is told which button closed this notice.
      std::make_shared<ui::AlertView>("温馨提示", "您的设备不支持相机", std::weak_ptr<ui::AlertViewDelegate>{}, "好的")
          ->show();
      return;
    }
    m_imagePickerController_->setSourceType(device::ImagePickerSourceType::Camera);
    m_imagePickerController_->present();
  } else if (buttonIndex == first + 1) {
    albumPicker_ = std::make_shared<device::ImagePicker>();
    albumPicker_->setDelegate(self());
    albumPicker_->setAllowsEditing(false);
    if (!device::ImagePicker::isSourceTypeAvailable(device::ImagePickerSourceType::PhotoLibrary)) {
      std::make_shared<ui::AlertView>("温馨提示", "您的设备不支持相册", std::weak_ptr<ui::AlertViewDelegate>{}, "了解")
          ->show();
      return;
    }
    albumPicker_->setSourceType(device::ImagePickerSourceType::PhotoLibrary);
    albumPicker_->present();
  }
}

void SendMoGirlPhotoViewController::imagePickerDidFinishPicking(device::ImagePicker& picker, const base::Json& info) {
  const std::string original = GameCommon::fieldText(info, device::ImagePicker::kOriginalImage);
  // A photo taken now goes to the album too; one from the album is there already.
  if (picker.sourceType() == device::ImagePickerSourceType::Camera)
    device::ImagePicker::saveImageToPhotosAlbum(original, nullptr);
  // Dropping the album picker may destroy the object that picker refers to. Its source type is
  // therefore read above, and nothing below may touch it.
  if (&picker == albumPicker_.get()) albumPicker_.reset();
  auto image = ui::Image::fromFile(original);
  // An unreadable file ends here, and the photo chosen earlier, if there was one, stays in use.
  if (!image || image->isEmpty()) return;
  // The 330 x 330 version is only the preview on the button. If scaling fails the full image is
  // shown instead, and chooseImage gets the full image in both cases.
  auto shown = imageCompressForSize(image, {330, 330});
  if (!shown) base::log::info("scale image fail");
  PhotoB_->setBackgroundImage(shown ? shown : image, ui::ControlState::Normal);
  chooseImage(image);
}

void SendMoGirlPhotoViewController::imagePickerDidCancel(device::ImagePicker& picker) {
  // The camera picker is kept, so only the album picker is compared and released.
  if (&picker == albumPicker_.get()) albumPicker_.reset();
}

// Scales by the larger of the two factors, so that the target is covered and the excess is cut
// evenly on both sides. A 660 x 1320 picture for 330 x 330 has factors 0.5 and 0.25; it is drawn
// at 330 x 660 with y = (330 - 660) / 2 = -165. Null or empty pictures and targets without area
// give null.
std::shared_ptr<ui::Image> SendMoGirlPhotoViewController::imageCompressForSize(const std::shared_ptr<ui::Image>& image,
                                                                               ui::Size targetSize) {
  if (!image || image->isEmpty() || targetSize.width <= 0 || targetSize.height <= 0) return nullptr;
  const ui::Size size = image->size();
  auto context = ui::GraphicsContext::makeImageContext(targetSize, image->scale());
  if (!context) return nullptr;
  // Used unchanged when the picture already has the target size, in which case it is drawn without
  // scaling.
  ui::Rect rect = ui::Rect::make(0, 0, size.width, size.height);
  if (size.width != targetSize.width || size.height != targetSize.height) {
    const double widthFactor = targetSize.width / size.width;
    const double heightFactor = targetSize.height / size.height;
    // The smaller factor would fit the whole picture but leave an empty band along one side.
    const double factor = std::max(widthFactor, heightFactor);
    const double width = size.width * factor;
    const double height = size.height * factor;
    rect = ui::Rect::make(0, 0, width, height);
    // The axis with the larger factor fits exactly, so only the other one is shifted. With equal
    // factors the shape already matches and the origin stays at 0.
    if (widthFactor > heightFactor) {
      rect.origin.y = (targetSize.height - height) / 2;
    } else if (widthFactor < heightFactor) {
      rect.origin.x = (targetSize.width - width) / 2;
    }
  }
  context->drawImage(*image, rect);
  return context->makeImage();
}

void SendMoGirlPhotoViewController::chooseImage(const std::shared_ptr<ui::Image>& image) {
  // A new uuid for each photo keeps a later choice from overwriting an earlier file.
  const std::string name = GameCommon::shareGameCommon().uuid() + ".jpg";
  const std::string data = HandleImage::handleImage(image);
  if (data.empty()) return;
  if (writeImageToFile(data, name).empty()) return;
  // Replaces the list instead of appending, so it holds at most one name. It is reached only after
  // the file has been written, so a failure above keeps the previous choice. The bare name is
  // stored, and finishBtnAction adds the folder again.
  uploadImagePathArray_ = {name};
}

// Creates the folder if needed. Both failure paths return an empty string, which is all that
// chooseImage tests.
std::string SendMoGirlPhotoViewController::writeImageToFile(const std::string& data, const std::string& imageName) {
  const std::filesystem::path folder = base::Folders::documents() / kFolder;
  if (!base::Folders::ensure(folder)) return {};
  const std::filesystem::path path = folder / imageName;
  if (!base::writeFileAtomically(path, data)) return {};
  return path.string();
}

// ---- The text ----

bool SendMoGirlPhotoViewController::shouldChangeTextInRange(ui::TextView& textView, ui::TextRange,
                                                            const std::string& replacement) {
  // The Done key arrives as a line break, which closes the keyboard instead of entering the text.
  // Pasted text containing a break is refused as a whole: "a\nb" inserts nothing.
  if (replacement.find_first_of("\n\r") != std::string::npos) {
    textView.resignFirstResponder();
    return false;
  }
  return true;
}

void SendMoGirlPhotoViewController::textDidChange(const base::Notification&) {
  const std::string text = mainTV_->text();
  // Done before the composition check, so the placeholder disappears with the first unfinished
  // character too.
  tipLB_->setText(text.empty() ? kPlaceholder : "");
  // While a Chinese composition is open the text is not final yet.
  if (ui::Keyboard::shared().primaryLanguage() == "zh-Hans" && mainTV_->markedTextRange()) return;
  // The limit counts UTF-16 units, not visible characters. Fifteen emoji of two units each make
  // exactly 30 and pass, while 29 letters followed by one such emoji make 31 and are cut.
  if (base::utf16Length(text) <= kLongestText) return;
  // Never inside a surrogate pair.
  mainTV_->setText(base::utf16SubstringTo(text, kLongestText));
  std::make_shared<ui::AlertView>("提示", "请将字数控制在30个以内", std::weak_ptr<ui::AlertViewDelegate>{}, "好的")->show();
}

// ---- Publishing ----

void SendMoGirlPhotoViewController::finishBtnAction() {
  hud->show(true);
  if (uploadImagePathArray_.empty()) {
    hud->hide(true);
    showAlertViewWithTitle("提示", "照片不能为空哦", "知道啦");
    return;
  }
  std::string spaceless = mainTV_->text();
  // Removes plain spaces only for this check, so a text such as "   " counts as empty. The
  // published text keeps its spaces.
  std::erase(spaceless, ' ');
  if (mainTV_->text().empty() || GameCommon::isEmtity(spaceless)) {
    hud->hide(true);
    showAlertViewWithTitle("提示", "总得说点什么吧", "知道啦");
    return;
  }
  // Stays set from here through upload and publishing, so a second tap can't start another post.
  // The failure paths clear it; after success the screen closes with it still set.
  if (isOnClick_) return;
  isOnClick_ = true;
  ttvHide();
  uploadPicture((base::Folders::documents() / kFolder / uploadImagePathArray_.front()).string());
}

void SendMoGirlPhotoViewController::uploadPicture(const std::string& path) {
  // A retry replaces the uploader. Detaching the old one first keeps its late callbacks from
  // mixing with those of the new upload.
  if (uploader_) uploader_->clearDelegate();
  uploader_ = UpLoadImageService::create();
  uploader_->setDelegate(self());
  uploader_->simpleUpload(path);
}

void SendMoGirlPhotoViewController::uploadProgressUpdated(const std::string&, float percent) {
  // The service reports a fraction, so 0.256 becomes 25.6 and is shown as 26.
  hud->setLabelText(fmt::format("上传照片中 {:.0f}％", static_cast<double>(percent) * 100));
}

void SendMoGirlPhotoViewController::uploadFailed(const std::string&, const base::Json&) {
  // The chosen file name is kept, so pressing the button again uploads the same photo without
  // picking it anew.
  isOnClick_ = false;
  hud->hide(true);
  showAlertViewWithTitle("提示", "上传失败,请检查网络", "确定");
}

// The second network step starts here with the storage key from the reply. The progress display
// and the isOnClick_ lock carry over, since the post isn't finished yet.
void SendMoGirlPhotoViewController::uploadSucceeded(const std::string&, const base::Json& ret) {
  const std::string key =
      ret.is_object() && ret.contains("key") ? GameCommon::getNewStringWithId(ret["key"]).value_or("") : std::string();
  sendNewPhoto(key);
}

void SendMoGirlPhotoViewController::sendNewPhoto(const std::string& imageKey) {
  hud->setLabelText("发布中");
  if (GameCommon::isEmtity(gameid_)) {
    // Nothing can be published without a game: the form stays as it is, and the user may leave.
    isOnClick_ = false;
    hud->hide(true);
    return;
  }
  // paramDict_ survives a failed attempt, and assigning by key overwrites the old values. The text
  // is read now, after the upload, not when the button was pressed.
  paramDict_["gameid"] = gameid_;
  paramDict_["msg"] = mainTV_->text();
  paramDict_["img"] = imageKey;
  // The answer may arrive after the user has left. The callbacks then return early, and in that
  // case no new-photo notification is posted either.
  std::weak_ptr<SendMoGirlPhotoViewController> weak = self();
  RequestForResultManager::singleton().requestResult(
      paramDict_, nullptr, RequestCode::kMoGirlBoard382,
      [weak](const io::HttpOperationRef&, const base::Json& entity) {
        auto screen = weak.lock();
        if (!screen) return;
        screen->hud->hide(true);
        screen->showMessageWithContent("发布成功");
        // The notification carries a pointer to the reply, which is guaranteed to live only as
        // long as this callback, so observers must copy what they want to keep.
        base::NotificationCenter::defaultCenter().post(MMoGirlView::kNewPhotoNotification, &entity);
        // The locked pointer keeps the screen alive to the end of the callback, even if the pop
        // drops the last other owner.
        if (auto* navigation = screen->navigationController()) navigation->popViewController(true);
      },
      [weak](const io::HttpOperationRef&, const base::Json& error) {
        auto screen = weak.lock();
        if (!screen) return;
        screen->hud->hide(true);
        // Unlocks the button for another try, which begins with a fresh upload because
        // finishBtnAction has no shortcut to the publishing step.
        screen->isOnClick_ = false;
        screen->showErrorMsg(error);
      },
      kSendMoGirlClassName);
}

// Leaving is only offered here. The tag lets the alert handler tell this question from other
// alerts that report to the same screen.
void SendMoGirlPhotoViewController::backButtonClick(ui::Control*) {
  auto alert = std::make_shared<ui::AlertView>("提示", "是否放弃发布？", self(), "取消", std::vector<std::string>{"确定"});
  alert->setTag(kLeaveAlertTag);
  alert->show();
}

void SendMoGirlPhotoViewController::clickedButtonAtIndex(ui::AlertView& alert, int64_t buttonIndex) {
  // Alerts without the leave tag belong to the base class and are handed on unchanged.
  if (alert.tag() != kLeaveAlertTag) {
    BaseViewController::clickedButtonAtIndex(alert, buttonIndex);
    return;
  }
  if (buttonIndex == alert.cancelButtonIndex()) return;
  if (auto* navigation = navigationController()) navigation->popViewController(true);
  // Cancels a publish request still under way. The line uses no member, so it doesn't depend on
  // the screen's state after the pop.
  RequestTaskService::singleton().clearRequest(kSendMoGirlClassName);
}
