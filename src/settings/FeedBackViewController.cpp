/*
 * Shows a feedback form and sends its text together with a description of the device.
 * okButtonClick() checks the text, adds getSystemInfo() and the stored phone number, and starts
 * the request; a success closes the screen, while a failure shows the error and leaves the text
 * for another try. The back button and a successful send share close(), which suits both ways of
 * opening the form.
 */
#include "settings/FeedBackViewController.h"

#include <utility>

#include "app/GameCommon.h"
#include "base/UserDefaults.h"
#include "device/DeviceInfo.h"
#include "net/RequestForResultManager.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/Layer.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/Screen.h"
#include "ui/TextView.h"

void FeedBackViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  const double width = ui::Screen::main().size().width;
  view()->setBackgroundColor(ui::Color::white(243.0 / 255));
  m_contentTextView = std::make_shared<ui::TextView>(ui::Rect::make(10, startX + 10, width - 20, 100));
  m_contentTextView->setBackgroundColor(ui::Color::whiteColor());
  m_contentTextView->setFont(ui::Font::boldSystemFont(15));
  m_contentTextView->layer()->setCornerRadius(5);
  m_contentTextView->layer()->setMasksToBounds(true);
  view()->addSubview(m_contentTextView);
  // Gives the text view the focus at once, so the user can type without tapping it first.
  m_contentTextView->becomeFirstResponder();

  okButton_ = std::make_shared<ui::Button>(ui::Rect::make(10, startX + 125, width - 20, 40));
  okButton_->setBackgroundImage(ui::Image::named("blue_button_normal"), ui::ControlState::Normal);
  okButton_->setBackgroundImage(ui::Image::named("blue_button_click"), ui::ControlState::Highlighted);
  okButton_->setTitle("提 交", ui::ControlState::Normal);
  okButton_->setTitleColor(ui::Color::whiteColor(), ui::ControlState::Normal);
  okButton_->setBackgroundColor(ui::Color::clear());
  // The screen owns the button and the button owns this handler; a strong reference here would
  // form a cycle and keep the screen alive.
  std::weak_ptr<FeedBackViewController> weak = std::static_pointer_cast<FeedBackViewController>(shared_from_this());
  okButton_->addTarget(
      [weak](ui::Control& sender) {
        if (auto self = weak.lock()) self->okButtonClick(&sender);
      },
      ui::ControlEvents::TouchUpInside);
  view()->addSubview(okButton_);

  // Added after the text view and the button, so the overlay lies above them.
  hud = std::make_shared<ui::ProgressHUD>(*view());
  hud->setLabelText("提交中...");
  view()->addSubview(hud);
  setTopViewWithTitle(kTitle, true);
}

// Compares the whole identifier, not a prefix: "iPhone7,2" gives "iPhone 6", while "iPhone9,1" is
// not in the table and comes back unchanged, so the server still learns the exact machine.
std::string FeedBackViewController::deviceString(const std::string& machine) {
  static const std::pair<const char*, const char*> kNames[] = {
      {"iPhone1,1", "iPhone 1G"},      {"iPhone1,2", "iPhone 3G"},        {"iPhone2,1", "iPhone 3GS"},
      {"iPhone3,1", "iPhone 4"},       {"iPhone4,1", "iPhone 4S"},        {"iPhone5,2", "iPhone 5"},
      {"iPhone3,2", "Verizon iPhone 4"}, {"iPod1,1", "iPod Touch 1G"},    {"iPod2,1", "iPod Touch 2G"},
      {"iPod3,1", "iPod Touch 3G"},    {"iPod4,1", "iPod Touch 4G"},      {"iPad1,1", "iPad"},
      {"iPad2,1", "iPad 2 (WiFi)"},    {"iPad2,2", "iPad 2 (GSM)"},       {"iPad2,3", "iPad 2 (CDMA)"},
      {"i386", "Simulator"},           {"x86_64", "Simulator"},           {"iPhone7,2", "iPhone 6"},
      {"iPhone7,1", "iPhone 6Plus"}};
  for (const auto& [identifier, name] : kNames)
    if (machine == identifier) return name;
  return machine;
}

std::string FeedBackViewController::deviceString() {
  return deviceString(device::DeviceInfo::shared().machineModel());
}

base::Json FeedBackViewController::getSystemInfo() {
  const auto& device = device::DeviceInfo::shared();
  // strModel is the same constant on every device; the actual machine is told by deviceString, for
  // example "iPad" for "iPad1,1".
  return base::Json{{"phoneVersion", device.systemVersion()},
                    {"strModel", kDeviceModel},
                    {"appinfo", std::string(kAppDisplayName) + " " + device.appBuildVersion()},
                    {"deviceString", deviceString()}};
}

void FeedBackViewController::okButtonClick(ui::Control*) {
  const std::string text = m_contentTextView->text();
  // The second test catches text made up only of spaces, tabs and line breaks. It merely decides
  // whether to send: the text itself goes out as typed, with any surrounding blanks.
  if (GameCommon::isEmtity(base::Json(text)) || text.find_first_not_of(" \t\r\n") == std::string::npos) {
    showAlertViewWithTitle("提示", "请输入您的反馈意见，谢谢！", "确定");
    return;
  }
  m_contentTextView->resignFirstResponder();
  base::Json params = {{"msg", text}, {"detail", getSystemInfo()}};
  // The phoneNum field is left out entirely when no number is stored, rather than sent empty.
  if (const auto phone = base::UserDefaults::standard().stringForKey("MyPhoneNum")) params["phoneNum"] = *phone;
  // The user can leave while the request is running. The weak reference lets the screen go, and
  // each callback then does nothing if it is gone.
  std::weak_ptr<FeedBackViewController> weak = std::static_pointer_cast<FeedBackViewController>(shared_from_this());
  RequestForResultManager::singleton().requestResult(
      params,
      [weak] {
        if (auto self = weak.lock()) self->hud->show(true);
      },
      "139",
      [weak](const io::HttpOperationRef&, const base::Json&) {
        auto self = weak.lock();
        if (!self) return;
        self->hud->hide(true);
        self->m_contentTextView->resignFirstResponder();
        self->showMessageWindowWithContent("反馈成功", 0);
        self->close();
      },
      [weak](const io::HttpOperationRef&, const base::Json& error) {
        auto self = weak.lock();
        if (!self) return;
        // The overlay is taken down on this path too, or it would stay over the form and the user
        // could not easily try again.
        self->hud->hide(true);
        self->showErrorMsg(error);
      });
}

void FeedBackViewController::backButtonClick(ui::Control*) {
  m_contentTextView->resignFirstResponder();
  close();
}

void FeedBackViewController::close() {
  // Without a navigation controller the screen was presented, not pushed, so there is no stack to
  // pop and it has to be dismissed.
  if (auto* navigation = navigationController()) {
    navigation->popViewController(true);
  } else {
    dismissViewController(true);
  }
}
