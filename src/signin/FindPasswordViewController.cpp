/*
 * Leads the user through a password reset by phone in three steps: phone number, code from a text
 * message, new password. The three step views are built up front on the same frame, and a
 * successful request hides one and shows the next. The fields of earlier steps must keep their
 * text, because later requests send it again: the phone number and area code go with each request,
 * and the code goes with the reset too. After a code is sent, a one-second timer keeps the resend
 * button locked for a countdown. The handlers written here hold the screen weakly, so an answer
 * that comes after it is gone does nothing.
 */
#include "signin/FindPasswordViewController.h"

#include <fmt/format.h>

#include "app/GameCommon.h"
#include "base/Text.h"
#include "base/Timer.h"
#include "net/RequestCode.h"
#include "net/RequestForResultManager.h"
#include "signin/CountriesController.h"
#include "signin/LoginViewController.h"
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

namespace {

const ui::Color kRecoveryGrey = ui::Color::hex(0x808080);

std::shared_ptr<ui::Label> recoveryLabel(const ui::Rect& frame, const std::string& text, double size, ui::Color colour) {
  auto made = std::make_shared<ui::Label>(frame);
  made->setFont(ui::Font::boldSystemFont(size));
  made->setTextColor(colour);
  made->setBackgroundColor(ui::Color::clear());
  made->setText(text);
  return made;
}

std::shared_ptr<ui::Button> blueButton(const ui::Rect& frame, const std::string& title) {
  auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom, frame);
  // The picture is a short rounded face: its ends keep their size and the middle stretches.
  button->setBackgroundImage(ui::Image::named("blue_button_normal")->stretchable(9, 0), ui::ControlState::Normal);
  button->setBackgroundImage(ui::Image::named("blue_button_click")->stretchable(9, 0), ui::ControlState::Highlighted);
  button->setTitle(title, ui::ControlState::Normal);
  button->setTitleColor(ui::Color::whiteColor(), ui::ControlState::Normal);
  return button;
}

// The fields made here share one delegate, the screen, which tells them apart by address in
// shouldChangeCharactersInRange.
std::shared_ptr<ui::TextField> recoveryField(const ui::Rect& frame, const std::string& placeholder, ui::TextFieldDelegate* delegate) {
  auto text = std::make_shared<ui::TextField>(frame);
  text->setPlaceholder(placeholder);
  text->setFont(ui::Font::boldSystemFont(15));
  text->setReturnKeyType(ui::ReturnKeyType::Done);
  text->setContentVerticalAlignment(ui::ControlContentVerticalAlignment::Center);
  text->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
  text->setDelegate(delegate);
  return text;
}

}  // namespace

// Works only while a shared_ptr owns the screen, since shared_from_this throws otherwise. It
// therefore cannot be used in a constructor; viewDidLoad is the earliest use here.
std::weak_ptr<FindPasswordViewController> FindPasswordViewController::weakFind() {
  return std::static_pointer_cast<FindPasswordViewController>(shared_from_this());
}

void FindPasswordViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  // Only type 1 builds the recovery steps. With another value the screen gets just the overlay and
  // the top bar.
  if (viewType == 1) setPhoneFindView();
  hud = std::make_shared<ui::ProgressHUD>(*view());
  // Added after the step views so that it lies above them.
  view()->addSubview(hud);
  setTopViewWithTitle(kTitle, true);
}

// The timer repeats, so it would go on firing after the user has left if it were not stopped here.
void FindPasswordViewController::viewWillDisappear(bool animated) {
  stopTimer();
  BaseViewController::viewWillDisappear(animated);
}

// May be called with no timer running, as happens when the first code has been sent.
void FindPasswordViewController::stopTimer() {
  if (m_verCodeTimer_) m_verCodeTimer_->invalidate();
  m_verCodeTimer_.reset();
}

// Creates the three containers before filling them, because the setup methods add straight into
// them. They cover the same area below the top bar, so only one may be visible at a time,
// beginning with the phone step.
void FindPasswordViewController::setPhoneFindView() {
  const ui::Size screen = ui::Screen::main().size();
  auto step = [&] {
    auto scroll = std::make_shared<ui::ScrollView>(ui::Rect::make(0, startX, screen.width, screen.height - startX));
    scroll->setBackgroundColor(ui::Color::clear());
    view()->addSubview(scroll);
    return scroll;
  };
  m_phoneNumView_ = step();
  m_verCodeView_ = step();
  m_newPasswordView_ = step();
  m_verCodeView_->setHidden(true);
  m_newPasswordView_->setHidden(true);
  setPhoneView();
  setVerCodeView();
  setNewPassView();
}

void FindPasswordViewController::setPhoneView() {
  const double width = ui::Screen::main().size().width;
  // The button belongs to this screen, so a handler that held the screen strongly would form a
  // cycle and keep both alive. The other button handlers use a weak reference for the same reason.
  auto weak = weakFind();
  countryButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect::make(0, 15, width, 40));
  countryButton_->setBackgroundColor(ui::Color::whiteColor());
  countryButton_->addTarget(
      [weak](ui::Control& sender) {
        if (auto self = weak.lock()) self->selectCountries(&sender);
      },
      ui::ControlEvents::TouchUpInside);
  m_phoneNumView_->addSubview(countryButton_);
  // The caption is a separate label above the button, and selectCountrie rewrites it. It is for
  // display only: requests take their code from areaCode().
  table_label_one1_ = recoveryLabel(ui::Rect::make(20, 16, width - 20, 38), "中国(+86)", 15, kRecoveryGrey);
  m_phoneNumView_->addSubview(table_label_one1_);
  auto arrow = std::make_shared<ui::ImageView>(ui::Rect::make(width - 22, 31, 12, 8));
  arrow->setImage(ui::Image::named("arrow_bottom"));
  m_phoneNumView_->addSubview(arrow);

  // The country button ends at y 55, so starting at 56 leaves a one-point line between the two
  // rows.
  auto row = std::make_shared<ui::View>(ui::Rect::make(0, 56, width, 40));
  row->setBackgroundColor(ui::Color::whiteColor());
  m_phoneNumView_->addSubview(row);
  m_phoneNumText_ = recoveryField(ui::Rect::make(20, 56, width - 25, 40), "输入与Zorvi绑定的手机号码", this);
  m_phoneNumText_->setKeyboardType(ui::KeyboardType::NumberPad);
  m_phoneNumView_->addSubview(m_phoneNumText_);

  phoneNextButton_ = blueButton(ui::Rect::make(10, 110, width - 20, 40), "下一步");
  phoneNextButton_->addTarget(
      [weak](ui::Control& sender) {
        if (auto self = weak.lock()) self->phoneNextButtonClick(&sender);
      },
      ui::ControlEvents::TouchUpInside);
  m_phoneNumView_->addSubview(phoneNextButton_);
}

// The code field and the resend button share one line. On a 320-point screen the background spans
// x 0 to 220, the field ends at 210 and the button takes the last 100 points.
void FindPasswordViewController::setVerCodeView() {
  const double width = ui::Screen::main().size().width;
  auto weak = weakFind();
  auto background = std::make_shared<ui::ImageView>(ui::Rect::make(0, 60, width - 100, 40));
  background->setImage(ui::Image::named("text_bg"));
  m_verCodeView_->addSubview(background);
  m_verCodeView_->addSubview(recoveryLabel(ui::Rect::make(10, 61, 80, 38), "验证码", 15, ui::Color::hex(0x666666)));
  m_verCodeText_ = recoveryField(ui::Rect::make(10, 60, width - 120, 40), "请输入验证码", this);
  // Typed text stays at the right, away from the "验证码" label that lies under the field's left
  // part.
  m_verCodeText_->setTextAlignment(ui::TextAlignment::Right);
  m_verCodeText_->setKeyboardType(ui::KeyboardType::NumberPad);
  m_verCodeView_->addSubview(m_verCodeText_);

  m_refreshVCButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect::make(width - 100, 60, 100, 40));
  m_refreshVCButton_->setBackgroundImage(ui::Image::named("gray_button_normal"), ui::ControlState::Normal);
  // The selected state stands for the locked countdown and has its own picture, colour and title.
  // startRefreshTime turns it on and refrenshVerCodeTime turns it off.
  m_refreshVCButton_->setBackgroundImage(ui::Image::named("gray_button"), ui::ControlState::Selected);
  m_refreshVCButton_->setBackgroundImage(ui::Image::named("gray_button_click"), ui::ControlState::Highlighted);
  m_refreshVCButton_->setTitleColor(ui::Color::hex(0x666666), ui::ControlState::Normal);
  m_refreshVCButton_->setTitleColor(ui::Color::hex(0x999999), ui::ControlState::Selected);
  m_refreshVCButton_->titleLabel()->setFont(ui::Font::boldSystemFont(14));
  m_refreshVCButton_->setTitle("重新发送", ui::ControlState::Normal);
  m_refreshVCButton_->addTarget(
      [weak](ui::Control& sender) {
        if (auto self = weak.lock()) self->refreshVCButtonClick(&sender);
      },
      ui::ControlEvents::TouchUpInside);
  m_verCodeView_->addSubview(m_refreshVCButton_);

  vercodeNextButton_ = blueButton(ui::Rect::make(10, 110, width - 20, 40), "下一步");
  vercodeNextButton_->addTarget(
      [weak](ui::Control& sender) {
        if (auto self = weak.lock()) self->vercodeNextButtonClick(&sender);
      },
      ui::ControlEvents::TouchUpInside);
  m_verCodeView_->addSubview(vercodeNextButton_);
  m_leftTime_ = kCountdownSeconds;
}

void FindPasswordViewController::setNewPassView() {
  const double width = ui::Screen::main().size().width;
  auto weak = weakFind();
  auto heading = recoveryLabel(ui::Rect::make(10, 5, width - 20, 30), "请输入新密码", 15, ui::Color::hex(0x676767));
  heading->setNumberOfLines(2);
  m_newPasswordView_->addSubview(heading);
  // Two pictures form one box: the upper starts at y 35 and is 40 high, so the lower joins it at
  // 75.
  for (const auto& [y, name] : {std::pair{35.0, "table_top"}, std::pair{75.0, "table_bottom"}}) {
    auto image = std::make_shared<ui::ImageView>(ui::Rect::make(0, y, width, 40));
    image->setImage(ui::Image::named(name));
    m_newPasswordView_->addSubview(image);
  }
  m_newPasswordView_->addSubview(recoveryLabel(ui::Rect::make(20, 36, 100, 38), "新密码", 15, kRecoveryGrey));
  m_newPasswordView_->addSubview(recoveryLabel(ui::Rect::make(20, 76, 100, 38), "重复密码", 15, kRecoveryGrey));
  m_newPassText_one_ = recoveryField(ui::Rect::make(100, 36, width - 110, 40), "请输入新密码", this);
  m_newPassText_two_ = recoveryField(ui::Rect::make(100, 75, width - 110, 40), "请再次输入密码", this);
  for (const auto& text : {m_newPassText_one_, m_newPassText_two_}) {
    text->setSecureTextEntry(true);
    text->setTextAlignment(ui::TextAlignment::Right);
    m_newPasswordView_->addSubview(text);
  }
  m_newPasswordView_->addSubview(
      recoveryLabel(ui::Rect::make(10, 120, width - 20, 30), "密码长度最少6位，为保证安全性，不要过于简单", 13.5, kRecoveryGrey));
  newPassButton_ = blueButton(ui::Rect::make(10, 160, width - 20, 40), "完成");
  newPassButton_->addTarget(
      [weak](ui::Control& sender) {
        if (auto self = weak.lock()) self->newPassButtonOKClick(&sender);
      },
      ui::ControlEvents::TouchUpInside);
  m_newPasswordView_->addSubview(newPassButton_);
}

// Worked out anew for each request, so it follows the latest choice of country.
std::string FindPasswordViewController::areaCode() const { return LoginViewController::areaCodeOf(select_countrie_); }

void FindPasswordViewController::selectCountries(ui::Control*) {
  auto picker = std::make_shared<CountriesController>();
  // The picker keeps a plain pointer to this screen, so it must not report a choice after the
  // screen is gone.
  picker->setDelegate(this);
  auto navigation = std::make_shared<ui::NavigationController>(picker);
  // The picker draws its own top bar, so the navigation bar would be a second one.
  navigation->setNavigationBarHidden(true);
  presentViewController(navigation, true);
}

// Called by the picker with a reference to a local entry, which is why the entry is copied.
// Something other than an object becomes an empty object, so later field lookups have an object to
// read. The picker does not close itself after a choice; the dismissal here does that.
void FindPasswordViewController::selectCountrie(CountriesController&, const base::Json& countrie) {
  select_countrie_ = countrie.is_object() ? countrie : base::Json::object();
  table_label_one1_->setText(GameCommon::fieldText(select_countrie_, "nationName") + "(" +
                             GameCommon::fieldText(select_countrie_, "nationNum") + ")");
  dismissViewController(true);
}

// Copies the common fields into a local object before adding to it, so the additions do not reach
// the shared one. A common field named "method" or "params" would be replaced.
base::Json FindPasswordViewController::envelope(const char* method, base::Json params) const {
  base::Json made = GameCommon::shareGameCommon().getNetCommomDic();
  made["method"] = method;
  made["params"] = std::move(params);
  return made;
}

void FindPasswordViewController::addSentLabel() {
  const double width = ui::Screen::main().size().width;
  auto sent = recoveryLabel(ui::Rect::make(10, 5, width - 20, 50),
                    fmt::format("验证码已发送至手机号：{}，请注意查收！", m_phoneNumText_->text()), 13, kRecoveryGrey);
  sent->setNumberOfLines(2);
  m_verCodeView_->addSubview(sent);
}

void FindPasswordViewController::phoneNextButtonClick(ui::Control*) {
  m_phoneNumText_->resignFirstResponder();
  // The trimmed text serves only this check. The request sends the field's text as typed.
  if (base::trimWhitespace(m_phoneNumText_->text()).empty()) {
    showAlertViewWithTitle("提示", "请输入手机号码！", "确定");
    return;
  }
  sendCode(false);
}

void FindPasswordViewController::refreshVCButtonClick(ui::Control*) {
  DetectNetwork();
  sendCode(true);
}

// Serves both the first request and the resend. The first shows the overlay while it waits and
// moves on to the code step when it succeeds. A resend is made from that step, so it shows no
// overlay and leaves the views alone. Both start the countdown only on success, so a failed resend
// leaves the button free for another try.
void FindPasswordViewController::sendCode(bool resend) {
  auto weak = weakFind();
  RequestForResultManager::singleton().requestResult(
      envelope(RequestCode::kSendSmsCode,
               {{"phoneNum", m_phoneNumText_->text()}, {"type", "findpwd"}, {"areaCode", areaCode()}}),
      [weak, resend] {
        auto self = weak.lock();
        if (!self || resend) return;
        self->hud->setLabelText("获取中...");
        self->hud->show(true);
      },
      [weak, resend](const io::HttpOperationRef&, const base::Json&) {
        auto self = weak.lock();
        if (!self) return;
        self->hud->hide(true);
        self->addSentLabel();
        if (!resend) {
          self->m_phoneNumView_->setHidden(true);
          self->m_verCodeView_->setHidden(false);
        }
        self->startRefreshTime();
      },
      hideOverlayAndShowError(),
      className());
}

// Locks the resend button and starts the countdown from its full length, whatever was left of an
// earlier one.
void FindPasswordViewController::startRefreshTime() {
  m_refreshVCButton_->setSelected(true);
  // The selected state only changes the look; this is what keeps taps out.
  m_refreshVCButton_->setUserInteractionEnabled(false);
  m_leftTime_ = kCountdownSeconds;
  // Two timers running together would each take off a second per tick and halve the waiting time.
  stopTimer();
  // Replaces the "重新发送(1)" that a finished countdown leaves in this state, until the first tick
  // writes a new number.
  m_refreshVCButton_->setTitle("重新发送", ui::ControlState::Selected);
  auto weak = weakFind();
  m_verCodeTimer_ = base::Timer::scheduled(1, true, [weak](base::Timer&) {
    if (auto self = weak.lock()) self->refrenshVerCodeTime();
  });
}

void FindPasswordViewController::refrenshVerCodeTime() {
  // Holds the value before the decrement. With 3 seconds left, the ticks show 2 and then 1, and
  // the third takes the 1 and unlocks the button, so 0 is not shown. The countdown has to start at
  // 1 or more, or the unlocking branch would not be reached.
  const int64_t taken = m_leftTime_--;
  if (taken != 1) {
    m_refreshVCButton_->setTitle(fmt::format("重新发送({})", m_leftTime_), ui::ControlState::Selected);
    return;
  }
  m_refreshVCButton_->setSelected(false);
  m_refreshVCButton_->setTitle("重新发送", ui::ControlState::Normal);
  m_refreshVCButton_->setUserInteractionEnabled(true);
  // The timer repeats, so without this it would count on below zero and write negative numbers
  // into the title.
  stopTimer();
}

// Has the server check the code before a new password can be entered. An empty field is stopped
// here with a message and no request is made.
void FindPasswordViewController::vercodeNextButtonClick(ui::Control*) {
  DetectNetwork();
  m_verCodeText_->resignFirstResponder();
  if (GameCommon::isEmtity(m_verCodeText_->text())) {
    showAlertViewWithTitle("提示", "请输入验证码！", "确定");
    return;
  }
  auto weak = weakFind();
  RequestForResultManager::singleton().requestResult(
      envelope(RequestCode::kCheckSmsCode, {{"phoneNum", m_phoneNumText_->text()},
                                            {"xcode", m_verCodeText_->text()},
                                            {"areaCode", areaCode()}}),
      [] {},
      [weak](const io::HttpOperationRef&, const base::Json&) {
        auto self = weak.lock();
        if (!self) return;
        // The resend button disappears with this step, so its countdown has no further use.
        self->stopTimer();
        self->m_verCodeView_->setHidden(true);
        self->m_newPasswordView_->setHidden(false);
        self->hud->hide(true);
      },
      hideOverlayAndShowError(),
      className());
}

// Checks length first and then equality, and stops at the first failure with its own message, so
// the request goes out only with a password that passed both.
void FindPasswordViewController::newPassButtonOKClick(ui::Control*) {
  DetectNetwork();
  m_newPassText_one_->resignFirstResponder();
  m_newPassText_two_->resignFirstResponder();
  // One copy serves the checks and the request, so the password sent is the one that was checked.
  const std::string password = m_newPassText_one_->text();
  // Counts UTF-16 units and not bytes. Two Chinese characters take six bytes in UTF-8 but count as
  // 2 here, so they are refused.
  if (base::utf16Length(password) < 6) {
    showAlertViewWithTitle("提示", "新密码长度最少6位！", "确定");
    return;
  }
  if (password != m_newPassText_two_->text()) {
    showAlertViewWithTitle("提示", "两次密码输入不一致！", "确定");
    return;
  }
  auto weak = weakFind();
  RequestForResultManager::singleton().requestResult(
      envelope(RequestCode::kResetPasswordByPhone, {{"phoneNum", m_phoneNumText_->text()},
                                             {"xcode", m_verCodeText_->text()},
                                             {"password", password},
                                             {"areaCode", areaCode()}}),
      [weak] {
        auto self = weak.lock();
        if (!self) return;
        self->hud->setLabelText("修改中...");
        self->hud->show(true);
      },
      [weak](const io::HttpOperationRef&, const base::Json&) {
        auto self = weak.lock();
        if (!self) return;
        self->hud->hide(true);
        self->showMessageWindowWithContent("修改成功", 0);
        // Runs before the pop and hands over the phone number and the chosen country entry. The
        // local strong reference keeps the screen alive until this callback ends, even if the pop
        // drops the last other one.
        if (self->passwordReset_) self->passwordReset_(self->m_phoneNumText_->text(), self->select_countrie_);
        if (auto* navigation = self->navigationController()) navigation->popViewController(true);
      },
      [weak](const io::HttpOperationRef&, const base::Json& error) {
        auto self = weak.lock();
        if (!self) return;
        self->showErrorMsg(error);
        self->hud->hide(true);
      },
      className());
}

// Asked before an edit is applied, so the field still holds its old text, and false leaves that
// text unchanged. The phone number follows the rule kept in LoginViewController.
bool FindPasswordViewController::shouldChangeCharactersInRange(ui::TextField& textField, ui::TextRange range,
                                                               const std::string& replacement) {
  if (&textField == m_phoneNumText_.get()) {
    return LoginViewController::acceptsPhoneEdit(textField.text(), range, replacement);
  }
  if (&textField == m_verCodeText_.get()) {
    // Backspace replaces one character, so it passes before the other tests and still works in a
    // full field: deleting the sixth character has location 5 and length 1.
    if (range.length == 1) return true;
    // Location 6 means six characters stand before the cursor, so a seventh cannot be typed at the
    // end.
    if (range.location == 6) return false;
    return LoginViewController::isDigitsAndLineBreaks(replacement);
  }
  if (&textField == m_newPassText_one_.get() || &textField == m_newPassText_two_.get()) {
    // Refuses an edit that consists of exactly one space, as the space key produces.
    return replacement != " ";
  }
  return true;
}

// The return key only puts the keyboard away; moving on is left to the button of the step.
bool FindPasswordViewController::textFieldShouldReturn(ui::TextField& textField) {
  textField.resignFirstResponder();
  return true;
}
