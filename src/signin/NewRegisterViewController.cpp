/*
 * Registers a new account by phone number over three pages side by side in one scroll view:
 * number, SMS code, then profile and password. The page in view is derived from the scroll offset
 * rather than kept in a variable. The number is checked locally and then by the server, after
 * which startToRegist picks the next page. On the last page a chosen picture is uploaded first,
 * and continueStep3Net then sends the account request with values read from the fields. Finally
 * registered stores the answer, selects the user's database and starts the services of a signed-in
 * session.
 */
#include "signin/NewRegisterViewController.h"

#include <fmt/format.h>

#include "app/screen/ActivityManager.h"
#include "app/AppDelegate.h"
#include "app/GameCommon.h"
#include "app/screen/InitAppService.h"
#include "app/ScreenRegistry.h"
#include "base/Folders.h"
#include "base/Log.h"
#include "base/Text.h"
#include "base/Timer.h"
#include "base/UserDefaults.h"
#include "chat/transport/XMPPHelper.h"
#include "discover/location/LocationManager.h"
#include "media/HandleImage.h"
#include "net/CacheIDataManagere.h"
#include "net/DetailDynamicMsgCountManager.h"
#include "net/DetailMsgCountManager.h"
#include "net/PullMsgManager.h"
#include "net/ReconnectMessage.h"
#include "net/RequestCode.h"
#include "net/RequestForResultManager.h"
#include "net/UpLoadFileService.h"
#include "net/UserManager.h"
#include "signin/CountriesController.h"
#include "signin/LoginViewController.h"
#include "signin/SignInAnswer.h"
#include "store/DataStoreManager.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Keyboard.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/Screen.h"
#include "ui/ScrollView.h"
#include "ui/TapGestureRecognizer.h"

namespace {

const ui::Color kRegisterGrey = ui::Color::hex(0x808080);
const ui::Color kBlue = ui::Color::hex(0x00BCFB);
const ui::Color kPlaceholderGrey = ui::Color::hex(0xD5D5D5);

// Drops the plain space character and nothing else, so tabs and line breaks stay. Going byte by
// byte does not damage UTF-8, since the space byte cannot occur inside a longer character. "123
// 4567 8901" gives "12345678901".
std::string withoutSpaces(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c != ' ') out += c;
  }
  return out;
}

std::shared_ptr<ui::Label> registerLabel(const ui::Rect& frame, const std::string& text, ui::Font font, ui::Color colour) {
  auto made = std::make_shared<ui::Label>(frame);
  made->setFont(std::move(font));
  made->setTextColor(colour);
  made->setBackgroundColor(ui::Color::clear());
  made->setText(text);
  return made;
}

std::shared_ptr<ui::Button> linkButton(const ui::Rect& frame, const std::string& title, ui::Color colour) {
  auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom, frame);
  button->setTitle(title, ui::ControlState::Normal);
  button->setTitleColor(colour, ui::ControlState::Normal);
  button->titleLabel()->setFont(ui::Font::boldSystemFont(13));
  return button;
}

ui::AttributedString placeholder(const std::string& text) {
  ui::TextAttributes attributes;
  attributes.foregroundColor = kPlaceholderGrey;
  return ui::AttributedString(text, attributes);
}

std::shared_ptr<ui::View> whiteRow(const ui::Rect& frame) {
  auto row = std::make_shared<ui::View>(frame);
  row->setBackgroundColor(ui::Color::whiteColor());
  return row;
}

}  // namespace

// Both tokens and the timer are set up after construction, so each is checked first: a controller
// whose view never loaded has none of them. A repeating timer has to be invalidated here, as
// dropping the pointer alone may not stop it.
NewRegisterViewController::~NewRegisterViewController() {
  auto& center = base::NotificationCenter::defaultCenter();
  if (didNextToken_) center.removeObserver(didNextToken_);
  if (changeToken_) center.removeObserver(changeToken_);
  if (m_verCodeTimer_) m_verCodeTimer_->invalidate();
}

// Needs the controller to be owned by a shared_ptr already, so it cannot be called from a
// constructor. Callbacks capture this weak pointer and lock it when they run, so a late reply or
// timer tick finds nothing to act on once the controller is gone.
std::weak_ptr<NewRegisterViewController> NewRegisterViewController::weakRegister() {
  return std::static_pointer_cast<NewRegisterViewController>(shared_from_this());
}

// Formats a number for display as one group of three followed by groups of four, after cutting it
// to 15 UTF-16 units. "12345678901" becomes "123 4567 8901" and "1234" becomes "123 4". The input
// must be free of spaces, because a space would be counted as a digit; changeButtonImage passes
// the result of phoneNumber().
std::string NewRegisterViewController::detailString(const std::string& digits) {
  const std::string kept = base::utf16Substring(digits, 0, 15);
  const size_t length = base::utf16Length(kept);
  if (length <= 3) return kept;
  std::string grouped = base::utf16Substring(kept, 0, 3);
  // The last group may be shorter than four. For 11 digits start takes the values 3 and 7, which
  // gives two full groups.
  for (size_t start = 3; start < length; start += 4) grouped += " " + base::utf16Substring(kept, start, 4);
  return grouped;
}

// Accepts the setting as the string "1" or as a number that prints as "1". A missing key becomes a
// null value and, like a boolean, counts as no code needed.
bool NewRegisterViewController::isNeedCode() {
  const base::Json value = base::UserDefaults::standard().objectForKey("REGISTERNEEDMSG").value_or(base::Json());
  if (value.is_string()) return value.get<std::string>() == "1";
  if (value.is_number()) return value.dump() == "1";
  return false;
}

// Names the same place that writeImageToFile uses for "register.jpg", so the folder and file name
// have to be changed in both.
std::string NewRegisterViewController::pictureFilePath() {
  return fmt::format("{}/{}", (base::Folders::documents() / "tempImage").string(), "register.jpg");
}

// The field shows the grouped form, so code that needs the bare number goes through here instead
// of reading the field's text.
std::string NewRegisterViewController::phoneNumber() const { return withoutSpaces(m_phoneNumText_->text()); }

// Worked out again from the chosen country at each call, so a request carries the country picked
// last. The text of chinaLabel_ is for display and is not read back.
std::string NewRegisterViewController::areaCode() const { return LoginViewController::areaCodeOf(select_countrie_); }

// The common fields are taken into a local value first, so adding "params" and "method" leaves the
// shared object as it was. Being written last, these two replace fields of the same name.
base::Json NewRegisterViewController::envelope(const char* method, base::Json params) const {
  base::Json made = GameCommon::shareGameCommon().getNetCommomDic();
  made["params"] = std::move(params);
  made["method"] = method;
  return made;
}

// Rounds to the nearest page, so a small error in the offset does not change the answer. At a
// width of 375, offset 750 gives 2 + 0.5, cut to 2. A width of zero yields page 0 and avoids the
// division.
int64_t NewRegisterViewController::currentPage() const {
  const double width = ui::Screen::main().size().width;
  return width > 0 ? static_cast<int64_t>(scrollView_->contentOffset().x / width + 0.5) : 0;
}

// Expects 0 for the number page, 1 for the code page and 2 for the profile page, matching the
// positions in buildMainView. The jump is not animated, so currentPage gives the new page right
// after the call.
void NewRegisterViewController::showPage(int64_t page) {
  // The page leaving sight takes its field's keyboard along; the new page focuses its own.
  ui::Keyboard::shared().endEditing(*scrollView_, true);
  scrollView_->setContentOffset({ui::Screen::main().size().width * static_cast<double>(page), 0}, false);
}

void NewRegisterViewController::setActionButtonLook(ui::Button& button, bool enabled) {
  button.setEnabled(enabled);
  button.setBackgroundColor(enabled ? kBlue : ui::Color::hex(0xEDEDED));
  const ui::Color title = enabled ? ui::Color::whiteColor() : ui::Color::hex(0xE8E8E8);
  // The title colour is set for both states because the button is disabled while it looks grey;
  // with the Normal colour alone, the disabled title would not follow this choice.
  button.setTitleColor(title, ui::ControlState::Normal);
  button.setTitleColor(title, ui::ControlState::Disabled);
}

// ---- Building ----

void NewRegisterViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  const ui::Size screen = ui::Screen::main().size();
  view()->setBackgroundColor(ui::Color::hex(0xF6F6F6));
  // The height makes the view end 20 points above the bottom of the screen: the top startX + 8
  // plus the height screen.height - 28 - startX comes to screen.height - 20.
  scrollView_ = std::make_shared<ui::ScrollView>(
      ui::Rect::make(0, startX + 8, screen.width, screen.height - 28 - startX));
  scrollView_->setContentSize({screen.width * 3, 0});
  scrollView_->setPagingEnabled(true);
  // Swiping is off, so a user cannot slide past the number or code checks; pages change through
  // showPage.
  scrollView_->setScrollEnabled(false);
  scrollView_->setShowsHorizontalScrollIndicator(false);
  scrollView_->setShowsVerticalScrollIndicator(false);
  view()->addSubview(scrollView_);
  // The order of these four calls matters. buildMainView makes the page views that the others
  // fill, and buildStep2 attaches a handler to the phone and code fields, which the two calls
  // before it create.
  buildMainView();
  setStep_1View();
  setstep1Scroll_verCode();
  buildStep2();

  hud = std::make_shared<ui::ProgressHUD>(*view());
  // Added after the scroll view so that the overlay lies above the pages. The back button and
  // title are added later still and therefore lie above the overlay.
  view()->addSubview(hud);

  setTopViewWithTitle("", false);
  auto weak = weakRegister();
  backButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect::make(0, marginTop, 40, 44));
  backButton_->setImage(ui::Image::named("backButton"), ui::ControlState::Normal);
  backButton_->setImage(ui::Image::named("backButton_click"), ui::ControlState::Highlighted);
  backButton_->setBackgroundColor(ui::Color::clear());
  backButton_->addTarget(
      [weak](ui::Control& sender) {
        if (auto self = weak.lock()) self->backButtonAction(&sender);
      },
      ui::ControlEvents::TouchUpInside);
  view()->addSubview(backButton_);
  m_titleLabel_ = registerLabel(ui::Rect::make(50, marginTop, screen.width - 100, 44), "验证手机", ui::Font::boldSystemFont(20),
                        ui::Color::whiteColor());
  m_titleLabel_->setTextAlignment(ui::TextAlignment::Center);
  view()->addSubview(m_titleLabel_);
  m_phoneNumText_->becomeFirstResponder();
}

void NewRegisterViewController::viewWillAppear(bool animated) { BaseViewController::viewWillAppear(animated); }

void NewRegisterViewController::viewWillDisappear(bool animated) {
  // The countdown is stopped whenever this screen goes out of sight, including when another screen
  // is pushed over it, and not just when it is closed.
  stopTimer();
  BaseViewController::viewWillDisappear(animated);
}

// Creates the three page views in the outer scroll view, one screen width apart. Their x positions
// 0, width and 2 * width are what showPage and currentPage count on.
void NewRegisterViewController::buildMainView() {
  const double width = ui::Screen::main().size().width;
  const double height = scrollView_->frame().size.height;
  auto page = [&](double x) {
    auto made = std::make_shared<ui::ScrollView>(ui::Rect::make(x, 0, width, height));
    made->setPagingEnabled(true);
    made->setShowsHorizontalScrollIndicator(false);
    made->setShowsVerticalScrollIndicator(false);
    scrollView_->addSubview(made);
    return made;
  };
  m_step1Scroll_ = page(0);
  m_step1Scroll_verCode_ = page(width);
  m_step2Scroll_ = page(2 * width);
}

void NewRegisterViewController::setStep_1View() {
  const double width = ui::Screen::main().size().width;
  auto weak = weakRegister();
  // Turns a member function into a control handler that holds the controller weakly. The
  // controller owns its controls, so a strong reference in a handler would form a cycle and keep
  // both alive.
  auto target = [weak](void (NewRegisterViewController::*action)(ui::Control*)) {
    return [weak, action](ui::Control& sender) {
      if (auto self = weak.lock()) ((*self).*action)(&sender);
    };
  };
  countryButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect::make(0, 15, width, 43));
  countryButton_->setBackgroundColor(ui::Color::whiteColor());
  countryButton_->addTarget(target(&NewRegisterViewController::selectCountries), ui::ControlEvents::TouchUpInside);
  m_step1Scroll_->addSubview(countryButton_);
  chinaLabel_ = registerLabel(ui::Rect::make(20, 0, width - 60, 43), "中国 (+86)", ui::Font::boldSystemFont(14), kRegisterGrey);
  chinaLabel_->setBackgroundColor(ui::Color::whiteColor());
  countryButton_->addSubview(chinaLabel_);
  markImageView_ = std::make_shared<ui::ImageView>(ui::Rect::make(width - 25, 17.5, 12, 8));
  markImageView_->setImage(ui::Image::named("arrow_bottom"));
  countryButton_->addSubview(markImageView_);

  auto numberRow = whiteRow(ui::Rect::make(0, 59, width, 43));
  m_step1Scroll_->addSubview(numberRow);
  m_phoneNumText_ = std::make_shared<ui::TextField>(ui::Rect::make(20, 0, width - 30, 43));
  m_phoneNumText_->setTextAlignment(ui::TextAlignment::Left);
  m_phoneNumText_->setFont(ui::Font::systemFont(20));
  m_phoneNumText_->setKeyboardType(ui::KeyboardType::NumberPad);
  m_phoneNumText_->setReturnKeyType(ui::ReturnKeyType::Done);
  m_phoneNumText_->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
  m_phoneNumText_->setDelegate(this);
  // Runs on each edit, after shouldChangeCharactersInRange has let the change through, and
  // regroups the number while it is typed.
  m_phoneNumText_->addTarget(target(&NewRegisterViewController::changeButtonImage), ui::ControlEvents::EditingChanged);
  numberRow->addSubview(m_phoneNumText_);

  step1Button_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect::make(10, 122, width - 20, 40));
  step1Button_->layer()->setCornerRadius(5);
  step1Button_->titleLabel()->setFont(ui::Font::boldSystemFont(17));
  // The first title is chosen here, and btnController chooses it again on each edit, so a change
  // of the setting while the screen is open still shows.
  step1Button_->setTitle(isNeedCode() ? "获取验证码" : "下一步", ui::ControlState::Normal);
  setActionButtonLook(*step1Button_, false);
  step1Button_->addTarget(target(&NewRegisterViewController::judgeHaveRegiste), ui::ControlEvents::TouchUpInside);
  m_step1Scroll_->addSubview(step1Button_);

  m_agreeButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect::make(14, 182, 16, 16));
  m_agreeButton_->setImage(ui::Image::named("_png_11"), ui::ControlState::Normal);
  m_agreeButton_->setImage(ui::Image::named("_png_09"), ui::ControlState::Selected);
  // The agreement starts out ticked. judgeHaveRegiste reads this selected state directly, so the
  // button itself is the record of consent.
  m_agreeButton_->setSelected(true);
  m_agreeButton_->addTarget(target(&NewRegisterViewController::agreeButtonClick), ui::ControlEvents::TouchUpInside);
  m_step1Scroll_->addSubview(m_agreeButton_);
  // The four pieces of this sentence are placed by hand to read as one line: 34 + 66 = 100, 100 +
  // 54 = 154, 154 + 16 = 170. Changing one text or font size means moving the pieces after it.
  m_step1Scroll_->addSubview(registerLabel(ui::Rect::make(34, 182, 66, 16), "阅读并同意", ui::Font::boldSystemFont(13), kRegisterGrey));
  protocolButton_ = linkButton(ui::Rect::make(100, 182, 54, 16), "用户协议", ui::Color::hex(0x29A4F6));
  // protocolClick tells the two links apart by tag: 1 opens the privacy text, and other values
  // open the user agreement.
  protocolButton_->setTag(2);
  protocolButton_->addTarget(target(&NewRegisterViewController::protocolClick), ui::ControlEvents::TouchUpInside);
  m_step1Scroll_->addSubview(protocolButton_);
  m_step1Scroll_->addSubview(registerLabel(ui::Rect::make(154, 182, 16, 16), "及", ui::Font::boldSystemFont(13), kRegisterGrey));
  privacyButton_ = linkButton(ui::Rect::make(170, 182, 54, 16), "隐私政策", ui::Color::hex(0x29A4F6));
  privacyButton_->setTag(1);
  privacyButton_->addTarget(target(&NewRegisterViewController::protocolClick), ui::ControlEvents::TouchUpInside);
  m_step1Scroll_->addSubview(privacyButton_);
  helpButton_ = linkButton(ui::Rect::make(width - 10 - 63, 182, 63, 16), "遇到问题?", ui::Color::hex(0xBABABA));
  helpButton_->setContentHorizontalAlignment(ui::ControlContentHorizontalAlignment::Right);
  helpButton_->addTarget(target(&NewRegisterViewController::hitRegisterButton), ui::ControlEvents::TouchUpInside);
  m_step1Scroll_->addSubview(helpButton_);
}

// Builds the code page and registers the two text observers that drive its next button. It should
// run once per controller, since a second run would overwrite the tokens that the destructor needs
// to remove the observers.
void NewRegisterViewController::setstep1Scroll_verCode() {
  const double width = ui::Screen::main().size().width;
  auto weak = weakRegister();
  topLabel_ = registerLabel(ui::Rect::make(10, 5, width - 20, 50), "", ui::Font::boldSystemFont(13), kRegisterGrey);
  topLabel_->setNumberOfLines(2);
  m_step1Scroll_verCode_->addSubview(topLabel_);

  // The field ends at width - 106 and the resend button starts at width - 105, which leaves a
  // one-point gap showing between the two white areas.
  m_verCodeTextField_ = std::make_shared<ui::TextField>(ui::Rect::make(0, 60, width - 106, 40));
  m_verCodeTextField_->setAttributedPlaceholder(placeholder("请输入短信验证码"));
  m_verCodeTextField_->setKeyboardType(ui::KeyboardType::NumberPad);
  m_verCodeTextField_->setReturnKeyType(ui::ReturnKeyType::Done);
  m_verCodeTextField_->setTextAlignment(ui::TextAlignment::Center);
  m_verCodeTextField_->setFont(ui::Font::boldSystemFont(15));
  m_verCodeTextField_->setBackgroundColor(ui::Color::whiteColor());
  m_verCodeTextField_->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
  m_verCodeTextField_->setTag(kCodeFieldTag);
  m_verCodeTextField_->setDelegate(this);
  m_step1Scroll_verCode_->addSubview(m_verCodeTextField_);

  m_refreshVCButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect::make(width - 105, 60, 105, 40));
  m_refreshVCButton_->setBackgroundColor(ui::Color::whiteColor());
  m_refreshVCButton_->titleLabel()->setFont(ui::Font::boldSystemFont(15));
  m_refreshVCButton_->setTitleColor(ui::Color::hex(0x666666), ui::ControlState::Normal);
  m_refreshVCButton_->setTitleColor(ui::Color::hex(0x999999), ui::ControlState::Selected);
  m_refreshVCButton_->setTitle("重新发送60s", ui::ControlState::Normal);
  m_refreshVCButton_->addTarget(
      [weak](ui::Control& sender) {
        if (auto self = weak.lock()) self->refreshVCButtonClick1(&sender);
      },
      ui::ControlEvents::TouchUpInside);
  m_step1Scroll_verCode_->addSubview(m_refreshVCButton_);

  vercodeNextButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect::make(10, 130, width - 20, 40));
  vercodeNextButton_->layer()->setCornerRadius(5);
  vercodeNextButton_->titleLabel()->setFont(ui::Font::boldSystemFont(17));
  vercodeNextButton_->setTitle("下一步", ui::ControlState::Normal);
  vercodeNextButton_->setTitleColor(ui::Color::whiteColor(), ui::ControlState::Normal);
  vercodeNextButton_->setBackgroundColor(ui::Color::hex(0xEDEDED));
  // Starts disabled; didNextTF and changeTextField enable it once the code is long enough.
  vercodeNextButton_->setEnabled(false);
  vercodeNextButton_->addTarget(
      [weak](ui::Control& sender) {
        if (auto self = weak.lock()) self->vercodeNextButtonClick2(&sender);
      },
      ui::ControlEvents::TouchUpInside);
  m_step1Scroll_verCode_->addSubview(vercodeNextButton_);

  auto& center = base::NotificationCenter::defaultCenter();
  // Both observers are registered without a particular sender. Their handlers ignore the
  // notification and read m_verCodeTextField_ again, so a notification from another field does no
  // more than repeat the present state.
  didNextToken_ = center.addObserver(this, ui::TextField::kTextDidChangeNotification, nullptr,
                                     [weak](const base::Notification& notification) {
                                       if (auto self = weak.lock()) self->didNextTF(notification);
                                     });
  changeToken_ = center.addObserver(this, ui::TextField::kTextDidChangeNotification, nullptr,
                                    [weak](const base::Notification& notification) {
                                      if (auto self = weak.lock()) self->changeTextField(notification);
                                    });
  m_leftTime_ = kCountdownSeconds;
}

// Builds the profile page. Has to run after setStep_1View and setstep1Scroll_verCode, because its
// final loop uses the fields they make.
void NewRegisterViewController::buildStep2() {
  const ui::Size screen = ui::Screen::main().size();
  const double width = screen.width;
  auto weak = weakRegister();
  auto target = [weak](void (NewRegisterViewController::*action)(ui::Control*)) {
    return [weak, action](ui::Control& sender) {
      if (auto self = weak.lock()) ((*self).*action)(&sender);
    };
  };
  // A tap on empty space of the page closes the keyboard. Acting on Ended alone keeps one tap from
  // being handled more than once as the gesture passes through its states.
  auto tap = std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer& recognizer) {
    if (recognizer.state() != ui::GestureRecognizerState::Ended) return;
    if (auto self = weak.lock()) self->didS2SAction();
  });
  m_step2Scroll_->addGestureRecognizer(tap);

  m_photoButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect::make((width - 100) / 2, 10, 100, 100));
  m_photoButton_->setImage(ui::Image::named("touxiang_03"), ui::ControlState::Normal);
  m_photoButton_->setImage(ui::Image::named("未标题-1_03"), ui::ControlState::Highlighted);
  m_photoButton_->setBackgroundColor(ui::Color::clear());
  m_photoButton_->layer()->setCornerRadius(10);
  m_photoButton_->layer()->setMasksToBounds(true);
  m_photoButton_->addTarget(target(&NewRegisterViewController::photoClick), ui::ControlEvents::TouchUpInside);
  m_step2Scroll_->addSubview(m_photoButton_);

  auto genderRow = whiteRow(ui::Rect::make(0, 135, width, 45));
  m_step2Scroll_->addSubview(genderRow);
  sexImage_ = std::make_shared<ui::ImageView>(ui::Rect::make(20, 13.5, 18, 18));
  sexImage_->setImage(ui::Image::named("nannv"));
  genderRow->addSubview(sexImage_);
  sexButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect::make(38, 0, width - 38 - 35, 45));
  sexButton_->setContentHorizontalAlignment(ui::ControlContentHorizontalAlignment::Left);
  sexButton_->setTitleEdgeInsets(ui::EdgeInsets{0, 8, 0, 0});
  sexButton_->titleLabel()->setFont(ui::Font::systemFont(16));
  // The title also serves as the record of the gender: while it equals kGenderPrompt,
  // step33ButtonOK treats the gender as not chosen. The grey colour makes the prompt look like a
  // field's placeholder.
  sexButton_->setTitle(kGenderPrompt, ui::ControlState::Normal);
  sexButton_->setTitleColor(kPlaceholderGrey, ui::ControlState::Normal);
  sexButton_->addTarget(target(&NewRegisterViewController::selectSex), ui::ControlEvents::TouchUpInside);
  genderRow->addSubview(sexButton_);
  auto arrow = std::make_shared<ui::ImageView>(ui::Rect::make(width - 30, 12.5, 20, 20));
  arrow->setImage(ui::Image::named("touxiang_14"));
  genderRow->addSubview(arrow);

  auto passwordRow = whiteRow(ui::Rect::make(0, 182, width, 45));
  m_step2Scroll_->addSubview(passwordRow);
  auto lock = std::make_shared<ui::ImageView>(ui::Rect::make(20, 13.5, 18, 18));
  lock->setImage(ui::Image::named("suo"));
  passwordRow->addSubview(lock);
  m_parssWordTf_ = std::make_shared<ui::TextField>(ui::Rect::make(46, 0, width - 46 - 5, 45));
  m_parssWordTf_->setAttributedPlaceholder(placeholder("请设置6-16位密码"));
  m_parssWordTf_->setSecureTextEntry(true);
  m_parssWordTf_->setTextAlignment(ui::TextAlignment::Left);
  m_parssWordTf_->setReturnKeyType(ui::ReturnKeyType::Done);
  m_parssWordTf_->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
  m_parssWordTf_->setDelegate(this);
  passwordRow->addSubview(m_parssWordTf_);

  m_step2Scroll_->addSubview(
      registerLabel(ui::Rect::make(20, 242, width - 40, 13), "受邀请使用Zorvi的伙伴（选填)", ui::Font::systemFont(14), kBlue));
  auto inviterRow = whiteRow(ui::Rect::make(0, 261.5, width, 45));
  m_step2Scroll_->addSubview(inviterRow);
  AimgageView_ = std::make_shared<ui::ImageView>(ui::Rect::make(20, 13.5, 18, 18));
  AimgageView_->setImage(ui::Image::named("doubi"));
  inviterRow->addSubview(AimgageView_);
  AtextField_ = std::make_shared<ui::TextField>(ui::Rect::make(46, 0, width - 46 - 5, 45));
  AtextField_->setTag(kInviterFieldTag);
  AtextField_->setKeyboardType(ui::KeyboardType::NumberPad);
  AtextField_->setReturnKeyType(ui::ReturnKeyType::Done);
  AtextField_->setBackgroundColor(ui::Color::whiteColor());
  AtextField_->setAttributedPlaceholder(placeholder("您邀请人的ZorviID"));
  AtextField_->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
  AtextField_->setDelegate(this);
  inviterRow->addSubview(AtextField_);

  step3Button_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect::make(10, 334.5, width - 20, 40));
  step3Button_->layer()->setCornerRadius(5);
  step3Button_->titleLabel()->setFont(ui::Font::boldSystemFont(17));
  step3Button_->setTitle("完成注册", ui::ControlState::Normal);
  step3Button_->setTitleColor(ui::Color::whiteColor(), ui::ControlState::Normal);
  // The button looks inactive but stays enabled, so that a tap before the form is complete reaches
  // step33ButtonOK, which tells the user what is missing.
  step3Button_->setBackgroundColor(ui::Color::hex(0xE8E8E8));
  step3Button_->addTarget(target(&NewRegisterViewController::step33ButtonOK), ui::ControlEvents::TouchUpInside);
  m_step2Scroll_->addSubview(step3Button_);

  // Every text change of any field updates the look of "完成注册".
  for (const auto& field : {m_phoneNumText_, m_verCodeTextField_, m_parssWordTf_, AtextField_}) {
    field->addTarget(target(&NewRegisterViewController::changeFinishButtonImage), ui::ControlEvents::EditingChanged);
  }
  const auto mode = ui::Screen::main().currentMode();
  // A screen mode of exactly 640 by 1136 gets content as high as the screen. Other modes, and a
  // screen that reports none, get 40 points more to scroll.
  const bool tall = mode && *mode == ui::Size{640, 1136};
  m_step2Scroll_->setContentSize({width, tall ? screen.height : screen.height + 40});
}

// ---- Page 1 ----

void NewRegisterViewController::selectCountries(ui::Control*) {
  auto picker = std::make_shared<CountriesController>();
  // The picker reports back through selectCountrie, which also dismisses it. The navigation
  // controller is there to hold the picker, and its own bar is hidden.
  picker->setDelegate(this);
  auto navigation = std::make_shared<ui::NavigationController>(picker);
  navigation->setNavigationBarHidden(true);
  presentViewController(navigation, true);
}

void NewRegisterViewController::selectCountrie(CountriesController&, const base::Json& countrie) {
  // The whole entry is kept, not just its number, because areaCode() later passes it to
  // LoginViewController::areaCodeOf.
  select_countrie_ = countrie;
  chinaLabel_->setText(GameCommon::fieldText(countrie, "nationName") + "(" + GameCommon::fieldText(countrie, "nationNum") +
                       ")");
  dismissViewController(true);
}

// Strips the spaces, updates the button from the bare digits, then groups them anew. Typing a
// fourth digit turns "1234" into "123 4"; deleting that digit leaves "123 ", which becomes "123",
// so no trailing space stays behind.
void NewRegisterViewController::changeButtonImage(ui::Control*) {
  const std::string digits = phoneNumber();
  btnController(digits);
  const std::string grouped = detailString(digits);
  // Writing only on a difference leaves the field untouched when the grouping is already right.
  if (grouped != m_phoneNumText_->text()) m_phoneNumText_->setText(grouped);
}

// The button is a rough gate by length: with a code required, 3 digits enable it; without one, 11
// are needed. The real check of the number is made in judgeHaveRegiste.
void NewRegisterViewController::btnController(const std::string& digits) {
  const size_t length = base::utf16Length(digits);
  if (isNeedCode()) {
    step1Button_->setTitle("获取验证码", ui::ControlState::Normal);
    setActionButtonLook(*step1Button_, length > 2);
  } else {
    step1Button_->setTitle("下一步", ui::ControlState::Normal);
    setActionButtonLook(*step1Button_, length > 10);
  }
}

// Checks run from cheap to costly: empty number, format for the chosen country, agreement ticked,
// and last the server request. Each failed check shows its own message and ends the attempt, so
// the user sees one problem at a time.
void NewRegisterViewController::judgeHaveRegiste(ui::Control*) {
  m_phoneNumText_->resignFirstResponder();
  const std::string number = phoneNumber();
  // phoneNumber() has already removed plain spaces; the trim also catches a field that holds
  // nothing but other white space.
  if (base::trimWhitespace(number).empty()) {
    showAlertViewWithTitle("提示", "请输入手机号！", "确定");
    return;
  }
  if (!LoginViewController::isMobileNumber(number, areaCode())) {
    showAlertViewWithTitle("提示", kWrongNumber, "确定");
    return;
  }
  if (!m_agreeButton_->isSelected()) {
    showAlertViewWithTitle("提示", "请勾选用户协议及隐私政策", "确定");
    return;
  }
  requestRegist(number);
}

void NewRegisterViewController::agreeButtonClick(ui::Control*) { m_agreeButton_->setSelected(!m_agreeButton_->isSelected()); }

void NewRegisterViewController::protocolClick(ui::Control* sender) {
  // A null sender is accepted and opens the user agreement.
  const bool privacy = sender && sender->tag() == 1;
  auto text = ScreenRegistry::make("ShowTextViewController",
                                   base::Json{{"myViewTitle", privacy ? "隐私政策" : "用户协议"},
                                              {"fileName", privacy ? "privacy" : "protocol"}});
  if (auto* navigation = navigationController(); navigation && text) navigation->pushViewController(text, true);
}

void NewRegisterViewController::hitRegisterButton(ui::Control*) {
  auto help = ScreenRegistry::make("HelpViewController", base::Json{{"myUrl", kHelpPage}});
  if (auto* navigation = navigationController(); navigation && help) navigation->pushViewController(help, true);
}

// Asks the server whether the number may register. The first callback shows the overlay, the
// second carries on to startToRegist, and the last reports an error, in which case the user stays
// on the number page.
void NewRegisterViewController::requestRegist(const std::string& number) {
  auto weak = weakRegister();
  RequestForResultManager::singleton().requestResult(
      envelope(RequestCode::kRegisterCheckPhoneFree, {{"username", number}, {"areaCode", areaCode()}}),
      [weak] {
        auto self = weak.lock();
        if (!self) return;
        // The overlay is shown just when a network is reported; otherwise one that is still up is
        // taken down.
        if (self->isEnableNetwork()) {
          self->hud->setLabelText("请稍等...");
          self->hud->show(true);
        } else {
          self->hud->hide(true);
        }
      },
      [weak](const io::HttpOperationRef&, const base::Json&) {
        auto self = weak.lock();
        if (!self) return;
        self->hud->hide(true);
        self->startToRegist();
      },
      hideOverlayAndShowError(),
      className());
}

// Chooses the page after the number was accepted. If no code is required, the code page is
// skipped. If a code was already sent to this number, the code page opens without a new message.
// Otherwise a code is requested, and the page opens when that request succeeds.
void NewRegisterViewController::startToRegist() {
  if (!isNeedCode()) {
    showPage(2);
    m_titleLabel_->setText("个人信息");
    return;
  }
  if (!iSReQuestCode()) {
    jumpToNextPage();
    return;
  }
  // Clears a code typed earlier, as it belongs to a previous message and would leave the next
  // button enabled.
  m_verCodeTextField_->setText("");
  getVerificationCode(false);
}

// Returns false when the stored marks say that a code went to exactly this number. Changing one
// digit makes it true again. The marks sit in the user defaults, so they outlive this controller.
bool NewRegisterViewController::iSReQuestCode() const {
  const auto& defaults = base::UserDefaults::standard();
  // The "time" entry holds the fixed word "remark" and no time; it records that a code was sent,
  // not when.
  const bool sent = defaults.stringForKey("time").value_or("") == "remark";
  return !(sent && defaults.stringForKey("phoneNumber").value_or("") == phoneNumber());
}

// Requests an SMS code. With resend false a success opens the code page; with resend true the user
// is already there and the page stays. A failure writes no marks and starts no countdown, so the
// user can try again.
void NewRegisterViewController::getVerificationCode(bool resend) {
  auto weak = weakRegister();
  // Captured by value for the success callback, so the number stored as served is the one the
  // request was made for, even if the field has changed by the time the reply comes.
  const std::string number = phoneNumber();
  RequestForResultManager::singleton().requestResult(
      envelope(RequestCode::kSendSmsCode, {{"phoneNum", number}, {"areaCode", areaCode()}, {"type", "register"}}),
      [weak] {
        auto self = weak.lock();
        if (!self) return;
        self->hud->setLabelText("获取中...");
        self->hud->show(true);
      },
      [weak, resend, number](const io::HttpOperationRef&, const base::Json&) {
        auto self = weak.lock();
        if (!self) return;
        self->hud->hide(true);
        self->showMessageWindowWithContent("发送成功", 0);
        if (!resend) self->jumpToNextPage();
        auto& defaults = base::UserDefaults::standard();
        // These two values are what iSReQuestCode compares. They are written after a successful
        // send, and both have to match for a new message to be left out.
        defaults.setString("time", "remark");
        defaults.setString("phoneNumber", number);
        self->startRefreshTime();
      },
      hideOverlayAndShowError(),
      className());
}

void NewRegisterViewController::jumpToNextPage() {
  showPage(1);
  // Must follow showPage, which ends editing in the scroll view and would take the keyboard away
  // again.
  m_verCodeTextField_->becomeFirstResponder();
  topLabel_->setText(fmt::format("验证码已发送至手机号：{}，请注意查收！", m_phoneNumText_->text()));
}

// ---- Page 2 ----

void NewRegisterViewController::stopTimer() {
  // May be called with no timer running; the pointer is cleared so that a second call does
  // nothing.
  if (m_verCodeTimer_) m_verCodeTimer_->invalidate();
  m_verCodeTimer_.reset();
}

// Starts the wait before another code can be requested, counting from kCountdownSeconds in steps
// of one second.
void NewRegisterViewController::startRefreshTime() {
  // Blocking touches instead of disabling the button keeps it in the Selected state, whose title
  // and colour show the countdown.
  m_refreshVCButton_->setSelected(true);
  m_refreshVCButton_->setUserInteractionEnabled(false);
  m_leftTime_ = kCountdownSeconds;
  // An earlier timer must go first, or two timers would lower m_leftTime_ together and the count
  // would run at double speed.
  stopTimer();
  m_refreshVCButton_->setTitle(fmt::format("重新发送({})", m_leftTime_), ui::ControlState::Selected);
  auto weak = weakRegister();
  m_verCodeTimer_ = base::Timer::scheduled(1, true, [weak](base::Timer&) {
    if (auto self = weak.lock()) self->refrenshVerCodeTime();
  });
}

// Called once a second. Starting from 3, say, the title would show 3, 2 and 1, and the third tick
// reaches zero and frees the button. The test is for exactly zero, so the countdown has to start
// from a positive number.
void NewRegisterViewController::refrenshVerCodeTime() {
  --m_leftTime_;
  if (m_leftTime_ != 0) {
    m_refreshVCButton_->setTitle(fmt::format("重新发送({})", m_leftTime_), ui::ControlState::Selected);
    return;
  }
  // Leaving the Selected state has to go with the new title, since that title is set for Normal
  // and would not show otherwise.
  m_refreshVCButton_->setSelected(false);
  m_refreshVCButton_->setTitle("重新发送", ui::ControlState::Normal);
  m_refreshVCButton_->setUserInteractionEnabled(true);
  stopTimer();
}

void NewRegisterViewController::refreshVCButtonClick1(ui::Control*) {
  DetectNetwork();
  getVerificationCode(true);
}

// Sets the next button from the current length in both directions: 5 characters disable it, 6 or
// more enable it.
void NewRegisterViewController::didNextTF(const base::Notification&) {
  const bool full = base::utf16Length(m_verCodeTextField_->text()) >= 6;
  vercodeNextButton_->setEnabled(full);
  vercodeNextButton_->setBackgroundColor(full ? kBlue : ui::Color::hex(0xEDEDED));
  vercodeNextButton_->setTitleColor(full ? ui::Color::whiteColor() : ui::Color::hex(0xE8E8E8), ui::ControlState::Normal);
}

// Turns the button on at exactly six characters and does not turn it off; that is left to
// didNextTF, which hears the same notification.
void NewRegisterViewController::changeTextField(const base::Notification&) {
  if (base::utf16Length(m_verCodeTextField_->text()) != 6) return;
  vercodeNextButton_->setEnabled(true);
  vercodeNextButton_->setBackgroundColor(kBlue);
  vercodeNextButton_->setTitleColor(ui::Color::whiteColor(), ui::ControlState::Normal);
}

// Has the server check the code and opens the profile page if it is accepted. The code stays in
// its field because continueStep3Net sends it again with the account request.
void NewRegisterViewController::vercodeNextButtonClick2(ui::Control*) {
  m_verCodeTextField_->resignFirstResponder();
  DetectNetwork();
  if (base::trimWhitespace(m_verCodeTextField_->text()).empty()) {
    showAlertViewWithTitle("提示", "请输入验证码！", "确定");
    return;
  }
  auto weak = weakRegister();
  RequestForResultManager::singleton().requestResult(
      envelope(RequestCode::kCheckSmsCode,
               {{"phoneNum", phoneNumber()}, {"xcode", m_verCodeTextField_->text()}, {"areaCode", areaCode()}}),
      [weak] {
        auto self = weak.lock();
        if (!self) return;
        self->hud->setLabelText("验证中...");
        self->hud->show(true);
      },
      [weak](const io::HttpOperationRef&, const base::Json&) {
        auto self = weak.lock();
        if (!self) return;
        self->hud->hide(true);
        self->m_titleLabel_->setText("个人信息");
        self->showPage(2);
      },
      hideOverlayAndShowError(),
      className());
}

// The code page and the profile page both lead back to the number page, so the code page is passed
// over on the way back from the profile. The sent marks are kept, so going forward with the same
// number does not request another message.
void NewRegisterViewController::backButtonAction(ui::Control*) {
  switch (currentPage()) {
    case 0:
      if (auto* navigation = navigationController()) navigation->popViewController(true);
      break;
    case 1:
      showPage(0);
      // jumpToNextPage writes this text afresh with the number then in the field.
      topLabel_->setText("");
      break;
    default:
      showPage(0);
      break;
  }
}

// backButtonAction does not use its sender, so null is fine here.
void NewRegisterViewController::navigateBack() { backButtonAction(nullptr); }

// Decides on an edit before it is applied, with a rule for each field. The phone and code rules
// look at where the edit starts, not at the resulting length, so what they limit is typing on at
// the end.
bool NewRegisterViewController::shouldChangeCharactersInRange(ui::TextField& textField, ui::TextRange range,
                                                              const std::string& replacement) {
  if (&textField == m_phoneNumText_.get()) {
    // Grouped text is longer by its spaces. With 16 as the limit, typing ends at "123 4567 8901
    // 23", which is 13 digits and 3 spaces; without spaces the limit is the 13 digits themselves.
    const bool spaced = textField.text().find(' ') != std::string::npos;
    return range.location < (spaced ? 16u : 13u);
  }
  // Typing a seventh character starts at location 6 and is refused. Deleting the sixth starts at
  // location 5 and passes.
  if (&textField == m_verCodeTextField_.get()) return range.location != 6;
  // Refuses a 17th character typed at the end and a replacement that is a single space.
  if (&textField == m_parssWordTf_.get()) return range.location != 16 && replacement != " ";
  if (&textField == AtextField_.get()) {
    // An empty range is a plain insertion, refused once ten characters are present. Deleting and
    // overwriting have a non-empty range, so a full field can still be edited.
    if (range.length == 0 && base::utf16Length(textField.text()) > 9) return false;
    return LoginViewController::isDigitsAndLineBreaks(replacement);
  }
  return true;
}

bool NewRegisterViewController::textFieldShouldReturn(ui::TextField& textField) {
  textField.resignFirstResponder();
  return true;
}

// Shifts the pages up while a lower field is edited and back afterwards. The move is relative to
// the current frame, so each shift up needs one shift down by the same distance, or the pages stay
// displaced. The inviter field sits lower and moves 120 points, the password field 40.
void NewRegisterViewController::animateTextField(ui::TextField& textField, bool up) {
  const double distance = &textField == AtextField_.get() ? 120 : 40;
  // The block holds the scroll view itself, so the animation does not depend on the controller
  // staying alive.
  auto pager = scrollView_;
  ui::View::animate(0.2, 0, ui::ViewAnimationOptions::BeginFromCurrentState, [pager, distance, up] {
    ui::Rect frame = pager->frame();
    frame.origin.y += up ? -distance : distance;
    pager->setFrame(frame);
  });
}

void NewRegisterViewController::textFieldDidBeginEditing(ui::TextField& textField) {
  // The same two fields must be named here and in textFieldDidEndEditing, because the two shifts
  // have to cancel out.
  if (&textField == m_parssWordTf_.get() || &textField == AtextField_.get()) animateTextField(textField, true);
}

void NewRegisterViewController::textFieldDidEndEditing(ui::TextField& textField) {
  if (&textField == m_parssWordTf_.get() || &textField == AtextField_.get()) animateTextField(textField, false);
}

// ---- Page 3 ----

void NewRegisterViewController::didS2SAction() {
  m_parssWordTf_->resignFirstResponder();
  AtextField_->resignFirstResponder();
}

void NewRegisterViewController::photoClick(ui::Control*) {
  // Ending the edit first closes the keyboard and moves the pages back before the sheet appears.
  didS2SAction();
  auto sheet = std::make_shared<ui::ActionSheet>("", std::static_pointer_cast<NewRegisterViewController>(shared_from_this()),
                                                 "取消", std::nullopt, std::vector<std::string>{"拍照", "相册"});
  sheet->setTag(kPhotoSheetTag);
  sheet->showInView(view().get());
}

void NewRegisterViewController::selectSex(ui::Control*) {
  didS2SAction();
  auto sheet = std::make_shared<ui::ActionSheet>("选择性别",
                                                 std::static_pointer_cast<NewRegisterViewController>(shared_from_this()),
                                                 "取消", std::nullopt, std::vector<std::string>{"男", "女"});
  sheet->setTag(kGenderSheetTag);
  sheet->showInView(view().get());
}

// Handles both sheets of the profile page and tells them apart by tag. Cancelling changes nothing,
// so an earlier picture or gender is kept.
void NewRegisterViewController::clickedButtonAtIndex(ui::ActionSheet& sheet, int64_t buttonIndex) {
  if (buttonIndex == sheet.cancelButtonIndex()) return;
  if (sheet.tag() == kPhotoSheetTag) {
    const bool camera = buttonIndex == 0;
    const auto type = camera ? device::ImagePickerSourceType::Camera : device::ImagePickerSourceType::PhotoLibrary;
    // Checked before a picker is made, so a device without the chosen source gets a message
    // instead. The alert has no delegate because its single button needs no action.
    if (!device::ImagePicker::isSourceTypeAvailable(type)) {
      auto alert = std::make_shared<ui::AlertView>("温馨提示", camera ? "您的设备不支持相机" : "您的设备不支持相册",
                                                   std::weak_ptr<ui::AlertViewDelegate>{},
                                                   camera ? "好的" : "了解");
      alert->show();
      return;
    }
    // Kept in a member so that the picker lives on after this method returns; both picker
    // callbacks release it.
    picker_ = std::make_shared<device::ImagePicker>();
    picker_->setAllowsEditing(true);
    picker_->setSourceType(type);
    picker_->setDelegate(std::static_pointer_cast<NewRegisterViewController>(shared_from_this()));
    picker_->present();
    return;
  }
  if (sheet.tag() == kGenderSheetTag) {
    const bool male = buttonIndex == 0;
    showAlertViewWithTitle("提示", "性别一经选定, 将无法通过任何途径修改", "确定");
    sexImage_->setImage(ui::Image::named(male ? "boyZhu" : "girlZhu"));
    // This title is the stored choice. continueStep3Net compares it with "男生", so the texts here
    // and there must change together. Choosing again before registering just replaces it.
    sexButton_->setTitle(male ? "男生" : "女生", ui::ControlState::Normal);
    sexButton_->setTitleColor(ui::Color::black(), ui::ControlState::Normal);
  }
}

// Takes the edited picture for the account, shows it on the button and writes it to disk for the
// later upload.
void NewRegisterViewController::imagePickerDidFinishPicking(device::ImagePicker& picker, const base::Json& info) {
  m_phoneNumText_->resignFirstResponder();
  const std::string edited = GameCommon::fieldText(info, device::ImagePicker::kEditedImage);
  auto image = ui::Image::fromFile(edited);
  // A camera shot is saved to the photo album in its original form; a picture picked from the
  // album is already there. The source has to be read before picker_ is released, as that may
  // destroy the object behind the picker reference.
  if (picker.sourceType() == device::ImagePickerSourceType::Camera) {
    device::ImagePicker::saveImageToPhotosAlbum(GameCommon::fieldText(info, device::ImagePicker::kOriginalImage),
                                                nullptr);
  }
  picker_.reset();
  // If the picture could not be loaded, the button, the path and the uploaded key all stay as they
  // were.
  if (image->isEmpty()) return;
  m_photoButton_->setImage(image, ui::ControlState::Normal);
  // Becomes empty if writing fails, and uploadImage then treats the account as having no picture.
  imagePath_ = writeImageToFile(image, "register.jpg");
  // A new picture replaces the uploaded one: the next "323" must carry it.
  imgID_.reset();
}

void NewRegisterViewController::imagePickerDidCancel(device::ImagePicker&) {
  picker_.reset();
  m_phoneNumText_->resignFirstResponder();
}

// Writes the picture to the tempImage folder and returns its path. An unusable name, a folder that
// cannot be made, empty image data or a failed write each give nullopt.
std::optional<std::string> NewRegisterViewController::writeImageToFile(const std::shared_ptr<ui::Image>& image,
                                                                        const std::string& imageName) {
  const std::filesystem::path folder = base::Folders::documents() / "tempImage";
  const auto path = base::safeJoin(folder, imageName);
  if (!path || !base::Folders::ensure(folder)) return std::nullopt;
  const std::string data = HandleImage::handleImage(image);
  // The atomic write keeps a half-written file from taking the place of the previous picture.
  if (data.empty() || !base::writeFileAtomically(*path, data)) return std::nullopt;
  return fmt::format("{}/{}", folder.string(), imageName);
}

// Changes colours alone and leaves the button enabled. Lengths from 6 to 16 count as fitting, the
// same range that step33ButtonOK enforces.
void NewRegisterViewController::changeFinishButtonImage(ui::Control*) {
  const size_t length = base::utf16Length(m_parssWordTf_->text());
  const bool fits = length >= 6 && length <= 16;
  step3Button_->setBackgroundColor(fits ? kBlue : ui::Color::hex(0xEDEDED));
  step3Button_->setTitleColor(fits ? ui::Color::whiteColor() : ui::Color::gray(), ui::ControlState::Normal);
}

void NewRegisterViewController::step33ButtonOK(ui::Control*) {
  step3Button_->setEnabled(false);
  AtextField_->resignFirstResponder();
  const size_t length = base::utf16Length(m_parssWordTf_->text());
  // The gender is checked first and the password length after it, so one message is shown per tap.
  // A length of 5 or 17 is refused; 6 and 16 pass.
  if (sexButton_->titleForState(ui::ControlState::Normal).value_or("") == kGenderPrompt) {
    showAlertViewWithTitle("提示", "请选择性别！", "确定");
  } else if (length <= 5) {
    showAlertViewWithTitle("提示", "密码最短6个字符！", "确定");
  } else if (length > 16) {
    showAlertViewWithTitle("提示", "密码最长16个字符！", "确定");
  } else {
    uploadImage(imagePath_);
  }
  step3Button_->setEnabled(true);
}

// Takes one of three ways: with no picture it asks whether to go on without one, with a key from
// an earlier upload it registers at once, and otherwise it uploads the file. The upload's result
// comes back through uploadSucceeded or uploadFailed.
void NewRegisterViewController::uploadImage(const std::optional<std::string>& path) {
  if (!path) {
    auto alert = std::make_shared<ui::AlertView>(
        "温馨提示", "尚未设置头像, 头像会更方便的让其它玩家注意到你. 建议您点击返回设置您的头像. 点击确定将忽略",
        std::static_pointer_cast<NewRegisterViewController>(shared_from_this()), "返回设置",
        std::vector<std::string>{"确定"});
    alert->setTag(kNoPictureAlertTag);
    alert->show();
    return;
  }
  // Reached when an earlier attempt uploaded the picture but the user is still on this page; the
  // same file is not sent twice.
  if (imgID_) {
    continueStep3Net(*imgID_);
    return;
  }
  if (isEnableNetwork()) {
    hud->show(true);
  } else {
    hud->hide(true);
  }
  UpLoadFileService::singleton().simpleUpload(*path, std::static_pointer_cast<NewRegisterViewController>(shared_from_this()));
}

void NewRegisterViewController::clickedButtonAtIndex(ui::AlertView& alert, int64_t buttonIndex) {
  if (alert.tag() == kNoPictureAlertTag) {
    // The cancel button is "返回设置" and leaves the user on the page to choose a picture. The other
    // button registers with an empty picture key.
    if (buttonIndex != alert.cancelButtonIndex()) continueStep3Net("");
    return;
  }
  // Alerts with other tags are passed on, so that the base class can still answer its own.
  BaseViewController::clickedButtonAtIndex(alert, buttonIndex);
}

void NewRegisterViewController::uploadProgressUpdated(const std::string&, float percent) {
  // The value is a fraction from 0 to 1 despite its name: 0.42 is shown as 42％.
  hud->setLabelText(fmt::format("{:.0f}％", static_cast<double>(percent) * 100));
}

void NewRegisterViewController::uploadSucceeded(const std::string&, const base::Json& ret) {
  const std::string key = GameCommon::fieldText(ret, "key");
  // imgID_ is set after this call because the start callback in continueStep3Net skips its overlay
  // when a key is already kept. Set earlier, it could hide the "注册中..." text on a first attempt.
  continueStep3Net(key);
  imgID_ = key;
}

// A failed upload does not stop the registration, which goes on without a picture. imgID_ stays
// empty, so a further attempt would upload again.
void NewRegisterViewController::uploadFailed(const std::string&, const base::Json&) { continueStep3Net(""); }

void NewRegisterViewController::continueStep3Net(const std::string& imageKey) {
  // step33ButtonOK has already ruled out the prompt, so a title other than "男生" means female here.
  // "0" is sent for male and "1" for female.
  const bool male = sexButton_->titleForState(ui::ControlState::Normal).value_or("") == "男生";
  const base::Json params = {{"username", phoneNumber()},
                             {"img", imageKey},
                             {"password", m_parssWordTf_->text()},
                             {"areaCode", areaCode()},
                             {"gender", male ? "0" : "1"},
                             {"xcode", m_verCodeTextField_->text()},
                             {"inviterUserid", AtextField_->text()},
                             {"deviceToken", GameCommon::shareGameCommon().deviceToken()},
                             {"appType", "production"}};
  auto weak = weakRegister();
  RequestForResultManager::singleton().requestResult(
      envelope(RequestCode::kRegisterCreateAccount, params),
      [weak] {
        auto self = weak.lock();
        // A kept key means the picture was uploaded in an earlier attempt; the overlay step is
        // then left out.
        if (!self || self->imgID_) return;
        if (!self->isEnableNetwork()) self->hud->hide(false);
        self->hud->setLabelText("注册中...");
        self->hud->show(true);
      },
      [weak](const io::HttpOperationRef&, const base::Json& entity) {
        if (auto self = weak.lock()) self->registered(entity);
      },
      hideOverlayAndShowError(),
      className());
}

// Finishes the sign-in after the account was created. The session data and database come first,
// then the user's record, then the pulls that fill the screens, and last the next screen.
void NewRegisterViewController::registered(const base::Json& entity) {
  hud->hide(true);
  const std::optional<SignInAnswer> answer = SignInAnswer::read(entity);
  // If the answer cannot be read, nothing is stored and no service is started; the user stays on
  // the page.
  if (!answer) {
    showAlertViewWithTitle("提示", "登陆失败", "确定");
    return;
  }
  base::UserDefaults::standard().setString("MyPhoneNum", phoneNumber());
  answer->store();
  // The default database is picked by user id before the connection and saveUserInfoToDb below, so
  // both run with the new account's database in place.
  DataStoreManager::setDefaultDataBase(answer->userId, AppDelegate::kStoreModelName);
  // Either the app object or its helper may be absent; the rest of the sign-in goes on without
  // connecting.
  if (AppDelegate* app = AppDelegate::shared(); app && app->xmppHelper) app->xmppHelper->connect();
  if (const auto found = entity.find("gravonUser"); found != entity.end() && found->is_object()) {
    // Works on a copy because the record needs extra keys: "id" is repeated as "userid" and
    // "birthdate" as "birthday". An answer without a user object skips the saving, and the steps
    // after it still run.
    base::Json user = *found;
    user["userid"] = GameCommon::fieldText(user, "id");
    user["birthday"] = GameCommon::fieldText(user, "birthdate");
    UserManager::singleton().saveUserInfoToDb(user, "unknow");
  }
  ReconnectMessage::singleton().sendDeviceToken();
  LocationManager::sharedInstance().getUserLocation();
  CacheIDataManagere::singleton().getSayHiUserId();
  InitAppService::singleton().reGetGameList();
  auto& pulls = PullMsgManager::singleton();
  pulls.requestNewDynamicMsgCount();
  DetailMsgCountManager::singleton().resetMsgUnreadCountAfterReceiveNewMessage();
  DetailDynamicMsgCountManager::singleton().setDynamicMsgDot();
  pulls.appBecomeActive();
  pulls.setZORVIMessage();
  // What becoming active pulls for a signed-in user, so that the new session shows it now.
  pulls.requestUserShipTypeNumber();
  pulls.requestRRSInfo();
  pulls.requestBanner();
  ActivityManager::sharedActivityManager().getActivity();
  auto binding = ScreenRegistry::make("BangdingRolesViewController");
  if (auto* navigation = navigationController(); navigation && binding) {
    // Pushed without animation, on top of this screen, which remains in the navigation stack.
    navigation->pushViewController(binding, false);
  }
}
