/*
 * Collects a written reason and one picture, uploads the picture, and files the report once the
 * upload has answered. A pick runs from the camera button through the action sheet and the image
 * picker to chooseImage(), which writes the evidence file and sets Aimage_. submit() checks the
 * input and calls uploadPicture(); uploadSucceeded() then hands the returned key to repo(), which
 * sends the request. isOnClick_ is set when the upload starts and cleared where the chain ends, so
 * a second tap cannot start a parallel report.
 */
#include "settings/ReportViewController.h"

#include <filesystem>

#include <fmt/format.h>

#include "app/GameCommon.h"
#include "base/Folders.h"
#include "base/Text.h"
#include "media/HandleImage.h"
#include "net/RequestForResultManager.h"
#include "net/UpLoadImageService.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/Screen.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/TextView.h"
#include "widgets/MTextView.h"

namespace {

// Ties the kind set by the opening screen (repoType, compared with repoType_) to the text sent to
// the server as "type".
struct ReportKind {
  const char* repoType;
  const char* type;
};
// The order matters: uploadSucceeded() uses the index found here to pick the id from its own
// array, so a new kind needs an entry at the same position in both.
constexpr ReportKind kReportKinds[] = {{"1", "user"}, {"2", "group"}, {"3", "dynamicMsg"}, {"4", "channel"}, {"5", "ravezivodMsg"}};

// The reason as counted: trimmed at both ends, without line ends inside.
std::string reportCountedText(const std::string& text) {
  std::string kept;
  // Blank lines and outer spaces cannot help to reach the minimum: "  ab\r\ncd " counts as "abcd",
  // while spaces between words stay. Going byte by byte is fine for UTF-8, where no byte of a
  // multi-byte character equals '\r' or '\n'.
  for (const char c : base::trimWhitespace(text))
    if (c != '\r' && c != '\n') kept += c;
  return kept;
}

}  // namespace

ReportViewController::~ReportViewController() {
  // An upload may still be running when the screen goes; without a delegate it has nobody left to
  // report to.
  if (up_) up_->clearDelegate();
}

// Needs the controller to be owned by a shared_ptr already, as shared_from_this() throws
// otherwise, so it cannot be used from the constructor.
std::weak_ptr<ReportViewController> ReportViewController::weakReport() {
  return std::static_pointer_cast<ReportViewController>(shared_from_this());
}

std::string ReportViewController::pictureFilePath() {
  return fmt::format("{}/{}", (base::Folders::documents() / "tempImage").string(), kPictureName);
}

void ReportViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  const double width = ui::Screen::main().size().width;
  view()->setBackgroundColor(ui::Color::white(243.0 / 255));
  mTextView_ = std::make_shared<MTextView>(ui::Rect::make(10, startX + 10, width - 20, 127));
  mTextView_->setBackgroundColor(ui::Color::whiteColor());
  mTextView_->setMaxTextSize(kMaximumLength);
  mTextView_->pLabel()->setText("至少输入10个字");
  view()->addSubview(mTextView_);

  m_titleLabel_ = std::make_shared<ui::Label>(ui::Rect::make(60, startX + 147, 200, 20));
  m_titleLabel_->setBackgroundColor(ui::Color::clear());
  m_titleLabel_->setText("需要添加一张举报证据截图");
  m_titleLabel_->setTextAlignment(ui::TextAlignment::Center);
  m_titleLabel_->setFont(ui::Font::systemFont(14));
  m_titleLabel_->setTextColor(ui::Color::gray());
  view()->addSubview(m_titleLabel_);

  // The handlers below are stored in objects this controller owns; a strong pointer in them would
  // form a cycle and keep the screen alive.
  auto weak = weakReport();
  button_ = std::make_shared<ui::Button>(ui::ButtonType::System, ui::Rect::make(10, startX + 144, 28, 27));
  button_->setBackgroundColor(ui::Color::white(243.0 / 255));
  button_->setBackgroundImage(ui::Image::named("ic_menu_camera"), ui::ControlState::Normal);
  button_->addTarget(
      [weak](ui::Control&) {
        if (auto self = weak.lock()) self->pickImageFromAlbum();
      },
      ui::ControlEvents::TouchUpInside);
  view()->addSubview(button_);

  hud = std::make_shared<ui::ProgressHUD>(*view());
  hud->setLabelText("正在提交...");
  view()->addSubview(hud);
  setTopViewWithTitle(kTitle, true);
  button1_ = rightButton(ui::Image::named("anniu_47"), ui::Image::named("tijiao_47"), [weak](ui::Control&) {
    if (auto self = weak.lock()) self->submit();
  });
  button1_->setTitle("提交", ui::ControlState::Normal);
  view()->addSubview(button1_);

  outsideTap_ = std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer& tap) {
    auto self = weak.lock();
    if (!self || !self->mTextView_) return;
    // The field's bounds are converted to the root view's coordinates because the tap is measured
    // there too. A tap at y = startX + 150 lies below the field, which ends at startX + 137, and
    // so closes the keyboard.
    const ui::Rect area = self->mTextView_->convertRectToView(self->mTextView_->bounds(), self->view().get());
    if (!area.contains(tap.locationInView(self->view().get()))) self->mTextView_->textView()->resignFirstResponder();
  });
  outsideTap_->setCancelsTouchesInView(false);
  view()->addGestureRecognizer(outsideTap_);
}

void ReportViewController::pickImageFromAlbum() {
  mTextView_->textView()->resignFirstResponder();
  auto sheet = std::make_shared<ui::ActionSheet>("", std::static_pointer_cast<ReportViewController>(shared_from_this()),
                                                 "取消", std::nullopt, std::vector<std::string>{"相册", "拍照"});
  sheet->showInView(view().get());
}

void ReportViewController::clickedButtonAtIndex(ui::ActionSheet& sheet, int64_t buttonIndex) {
  if (buttonIndex == sheet.cancelButtonIndex()) return;
  // The other buttons follow the order of the list given to the sheet: first is the album, first +
  // 1 the camera. Reordering that list means changing this mapping.
  const int64_t first = sheet.firstOtherButtonIndex();
  if (buttonIndex != first && buttonIndex != first + 1) return;
  const bool camera = buttonIndex == first + 1;
  const auto type = camera ? device::ImagePickerSourceType::Camera : device::ImagePickerSourceType::PhotoLibrary;
  if (!device::ImagePicker::isSourceTypeAvailable(type)) {
    auto alert = std::make_shared<ui::AlertView>("温馨提示", camera ? "您的设备不支持相机" : "您的设备不支持相册",
                                                 std::weak_ptr<ui::AlertViewDelegate>{}, camera ? "好的" : "了解");
    alert->show();
    return;
  }
  // Held in a member while the picker is on screen; both picker callbacks release it.
  picker_ = std::make_shared<device::ImagePicker>();
  picker_->setAllowsEditing(true);
  picker_->setSourceType(type);
  picker_->setDelegate(std::static_pointer_cast<ReportViewController>(shared_from_this()));
  picker_->present();
}

void ReportViewController::imagePickerDidFinishPicking(device::ImagePicker& picker, const base::Json& info) {
  // A fresh camera shot exists nowhere else yet, so its original goes to the photo album; a
  // picture from the library is there already. The evidence itself is the edited version.
  if (picker.sourceType() == device::ImagePickerSourceType::Camera)
    device::ImagePicker::saveImageToPhotosAlbum(GameCommon::fieldText(info, device::ImagePicker::kOriginalImage),
                                                nullptr);
  auto image = ui::Image::fromFile(GameCommon::fieldText(info, device::ImagePicker::kEditedImage));
  // The reference passed in may be the very object picker_ holds, so the source type and the info
  // are read before this release.
  picker_.reset();
  if (image && !image->isEmpty()) chooseImage(image);
}

void ReportViewController::imagePickerDidCancel(device::ImagePicker&) { picker_.reset(); }

void ReportViewController::chooseImage(const std::shared_ptr<ui::Image>& image) {
  const std::filesystem::path folder = base::Folders::documents() / "tempImage";
  const std::string data = HandleImage::handleImage(image);
  // Aimage_ changes only after the folder exists, the encoded data is not empty and the file is
  // written. submit() can therefore take a set Aimage_ as proof that there is a file to upload. On
  // failure the earlier picture and the button's image stay as they were.
  if (!base::Folders::ensure(folder) || data.empty() || !base::writeFileAtomically(folder / kPictureName, data))
    return;
  Aimage_ = image;
  button_->setBackgroundImage(image, ui::ControlState::Normal);
}

int64_t ReportViewController::unicodeLengthOfString(const std::string& text) {
  return GameCommon::shareGameCommon().unicodeLengthOfString(text);
}

void ReportViewController::submit() {
  // Measured without outer spaces and line ends. By the counting rule in the header, 19 Latin
  // letters give 10 and pass the minimum, while 18 give 9 and do not.
  const int64_t length = unicodeLengthOfString(reportCountedText(mTextView_->textView()->text()));
  mTextView_->textView()->resignFirstResponder();
  if (!isEnableNetwork()) {
    showMessageWithContent("请求数据失败，请检查网络");
    return;
  }
  // The first failed check decides the message and ends the attempt: a text that is too long with
  // no picture chosen is told about the picture first, and about its length on the next try.
  if (length < kMinimumLength) {
    showAlertViewWithTitle("提示", "至少输入10个字", "确定");
    return;
  }
  if (!Aimage_) {
    showAlertViewWithTitle("提示", "需要添加一张举报证据截图", "确定");
    return;
  }
  if (length > kMaximumLength) {
    showAlertViewWithTitle("提示", "请将字符控制在120个以内", "确定");
    return;
  }
  uploadPicture(kPictureName);
}

void ReportViewController::uploadPicture(const std::string& imageName) {
  // Taps during a running upload or request are dropped here. Each way out of the chain must clear
  // the flag, or the form would stay blocked.
  if (isOnClick_) return;
  isOnClick_ = true;
  hud->show(true);
  // Detaches the previous upload before it is replaced, so a late answer from it cannot be taken
  // for the new one's.
  if (up_) up_->clearDelegate();
  up_ = UpLoadImageService::create();
  up_->setDelegate(std::static_pointer_cast<ReportViewController>(shared_from_this()));
  up_->simpleUpload(fmt::format("{}/{}", (base::Folders::documents() / "tempImage").string(), imageName));
}

void ReportViewController::uploadSucceeded(const std::string&, const base::Json& ret) {
  // An answer that is no object, or has no "key", leaves the key empty, and the report is still
  // sent.
  const std::string key = ret.is_object() && ret.contains("key")
                              ? GameCommon::getNewStringWithId(ret["key"]).value_or("")
                              : std::string();
  const std::string content = mTextView_->textView()->text();
  // Same order as kReportKinds: repoType_ "3" matches index 2, which gives dynamiId_ and the type
  // "dynamicMsg".
  const std::string ids[] = {userID_, groupId_, dynamiId_, chilId_, channelContentId_};
  for (size_t i = 0; i < std::size(kReportKinds); ++i) {
    if (repoType_ != kReportKinds[i].repoType) continue;
    repo(ids[i], key, content, kReportKinds[i].type);
    return;
  }
  // A kind nobody sets: nothing to report, the form is free again.
  isOnClick_ = false;
  hud->hide(true);
}

void ReportViewController::repo(const std::string& reportedId, const std::string& imageId, const std::string& content,
                                const std::string& type) {
  // If the screen is closed before the server answers, the lock in either callback fails and the
  // result is dropped without touching the form.
  auto weak = weakReport();
  RequestForResultManager::singleton().requestResult(
      base::Json{{"content", content},
                 {"img", imageId},
                 {"type", type},
                 {"typeInfo", GameCommon::getNewStringWithId(reportedId)}},
      [] {}, "313",
      [weak](const io::HttpOperationRef&, const base::Json&) {
        auto self = weak.lock();
        if (!self) return;
        // The form is freed before the screen is popped, and the message comes before the pop as
        // well. Without a navigation controller the form just stays open, ready for another
        // report.
        self->isOnClick_ = false;
        self->hud->hide(true);
        self->mTextView_->textView()->resignFirstResponder();
        self->showMessageWindowWithContent("举报成功", 0);
        if (auto* navigation = self->navigationController()) navigation->popViewController(true);
      },
      [weak](const io::HttpOperationRef&, const base::Json& error) {
        auto self = weak.lock();
        if (!self) return;
        self->isOnClick_ = false;
        self->hud->hide(true);
        self->showErrorMsg(error);
      },
      className());
}

// Aimage_ and the text are kept, so the user can submit again without picking the picture a second
// time.
void ReportViewController::uploadFailed(const std::string&, const base::Json&) {
  isOnClick_ = false;
  hud->hide(true);
  showAlertViewWithTitle("提示", "上传失败", "确定");
}
