/*
 * Builds the sign-in form, sends its contents and turns a good answer into a running session. Form
 * setup restores the last country and number from user defaults. A tap on the sign-in button
 * checks both fields, then posts an envelope whose success callback leads to signedIn. That stores
 * the session, picks the user's database, starts the services and, once the user info is saved,
 * lets loginSuccess choose the next screen. Country picker and password recovery report back
 * through setCountries, which keeps the label and the country sent in step.
 */
#include "signin/LoginViewController.h"

#include "app/screen/ActivityManager.h"
#include "app/AppDelegate.h"
#include "app/Custom_tabbar.h"
#include "app/GameCommon.h"
#include "app/screen/InitAppService.h"
#include "app/ScreenRegistry.h"
#include "app/TempData.h"
#include "base/Log.h"
#include "base/Text.h"
#include "base/UserDefaults.h"
#include "chat/transport/XMPPHelper.h"
#include "discover/location/LocationManager.h"
#include "groups/GroupManager.h"
#include "net/CacheIDataManagere.h"
#include "net/DetailDynamicMsgCountManager.h"
#include "net/DetailMsgCountManager.h"
#include "net/PullMsgManager.h"
#include "net/ReconnectMessage.h"
#include "net/RequestCode.h"
#include "net/RequestForResultManager.h"
#include "net/UserManager.h"
#include "signin/CountriesController.h"
#include "signin/FindPasswordViewController.h"
#include "signin/SignInAnswer.h"
#include "store/DataStoreManager.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/Screen.h"

namespace {

const ui::Color kSignInGrey = ui::Color::hex(0x808080);

std::shared_ptr<ui::Label> rowLabel(const ui::Rect& frame, const std::string& text) {
  auto label = std::make_shared<ui::Label>(frame);
  label->setFont(ui::Font::boldSystemFont(14));
  label->setTextColor(kSignInGrey);
  label->setBackgroundColor(ui::Color::clear());
  label->setText(text);
  return label;
}

// Both input fields come from here and share one delegate, so the delegate methods must tell them
// apart by address. The Done key set here ends in textFieldShouldReturn.
std::shared_ptr<ui::TextField> signInField(const ui::Rect& frame, ui::KeyboardType keyboard, ui::TextFieldDelegate* delegate) {
  auto text = std::make_shared<ui::TextField>(frame);
  text->setKeyboardType(keyboard);
  text->setReturnKeyType(ui::ReturnKeyType::Done);
  text->setFont(ui::Font::boldSystemFont(15));
  text->setTextAlignment(ui::TextAlignment::Left);
  text->setContentVerticalAlignment(ui::ControlContentVerticalAlignment::Center);
  text->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
  text->setDelegate(delegate);
  return text;
}

}  // namespace

base::Json LoginViewController::defaultCountry() { return {{"nationName", "中国"}, {"nationNum", "+86"}}; }

std::string LoginViewController::areaCodeOf(const base::Json& countrie) {
  const std::string code = GameCommon::fieldText(countrie, "nationNum");
  return GameCommon::isEmtity(code) ? std::string("+86") : code;
}

// Only the digits of the area code count, and a code without digits is treated as mainland China.
// With "+86" a number passes when it has 11 digits and starts with 1. With "+852" the code takes 3
// of the 15 digits, so 5 to 12 remain for the number. The empty number is refused first.
bool LoginViewController::isMobileNumber(const std::string& number, const std::string& areaCode) {
  if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) return false;
  std::string code;
  for (const char c : areaCode)
    if (c >= '0' && c <= '9') code.push_back(c);
  if (code.empty() || code == "86") return number.size() == 11 && number.front() == '1';
  return number.size() >= 5 && number.size() + code.size() <= 15;
}

bool LoginViewController::isDigitsAndLineBreaks(const std::string& text) {
  for (const char c : text) {
    if ((c < '0' || c > '9') && c != '\n') return false;
  }
  return true;
}

// The limit looks at the text before the edit, counted in UTF-16 units: a field holding 12 still
// takes an insertion, one holding 13 refuses it. Replacing or deleting one character returns
// before the digit check. Deleting a longer selection passes too, because its empty replacement
// counts as digits only.
bool LoginViewController::acceptsPhoneEdit(const std::string& current, ui::TextRange range,
                                           const std::string& replacement) {
  if (range.length == 0 && base::utf16Length(current) > kPhoneLimit) return false;
  if (range.length == 1) return true;
  return isDigitsAndLineBreaks(replacement);
}

// shared_from_this gives the base type, hence the cast. The screen must already be owned by a
// shared_ptr, so this can't be called from the constructor.
std::weak_ptr<LoginViewController> LoginViewController::weakLogin() {
  return std::static_pointer_cast<LoginViewController>(shared_from_this());
}

void LoginViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  setMainView();
  // The overlay is added after setMainView so that it lies above the form's controls.
  hud = std::make_shared<ui::ProgressHUD>(*view());
  hud->setLabelText("登录中...");
  view()->addSubview(hud);
  setTopViewWithTitle(kTitle, true);
}

void LoginViewController::setMainView() {
  const double width = ui::Screen::main().size().width;
  // Despite its name, startX serves as a vertical offset here: the y positions of the whole form
  // are counted from it.
  const double top = startX;
  auto weak = weakLogin();
  // Turns a member function into a button handler. The screen owns its buttons, so a strong
  // pointer in the handler would form a cycle and keep the screen alive; with the weak one a late
  // tap simply does nothing.
  auto target = [weak](void (LoginViewController::*action)(ui::Control*)) {
    return [weak, action](ui::Control& sender) {
      if (auto self = weak.lock()) ((*self).*action)(&sender);
    };
  };

  countryButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect::make(0, top + 15, width, 40));
  countryButton_->setBackgroundColor(ui::Color::whiteColor());
  countryButton_->addTarget(target(&LoginViewController::selectCountries), ui::ControlEvents::TouchUpInside);
  view()->addSubview(countryButton_);
  table_label_one_ = rowLabel(ui::Rect::make(20, 1, width - 20, 38), "中国(+86)");
  countryButton_->addSubview(table_label_one_);
  auto arrow = std::make_shared<ui::ImageView>(ui::Rect::make(width - 20, 16, 12, 8));
  arrow->setImage(ui::Image::named("arrow_bottom"));
  countryButton_->addSubview(arrow);

  // The country button covers 15 to 55 below top, these rows 57 to 97 and 99 to 139, which leaves
  // a gap of 2 between neighbours.
  for (const auto& [y, text] : {std::pair{57.0, "手机号"}, std::pair{99.0, "密 码"}}) {
    auto row = std::make_shared<ui::View>(ui::Rect::make(0, top + y, width, 40));
    row->setBackgroundColor(ui::Color::whiteColor());
    row->addSubview(rowLabel(ui::Rect::make(20, 1, 50, 38), text));
    view()->addSubview(row);
  }
  // The text fields are siblings of the white rows, not children, and are added after them; added
  // earlier, they would be covered. They start at 80, clear of the row labels that end at 70.
  phoneTextField_ = signInField(ui::Rect::make(80, top + 55, width - 85, 40), ui::KeyboardType::NumberPad, this);
  view()->addSubview(phoneTextField_);
  passwordTextField_ = signInField(ui::Rect::make(80, top + 95, width - 85, 40), ui::KeyboardType::EmailAddress, this);
  passwordTextField_->setSecureTextEntry(true);
  view()->addSubview(passwordTextField_);

  loginButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect::make(10, top + 150, width - 20, 40));
  // The picture is a short rounded face: its ends keep their size and the middle stretches.
  loginButton_->setBackgroundImage(ui::Image::named("blue_button_normal")->stretchable(9, 0), ui::ControlState::Normal);
  loginButton_->setBackgroundImage(ui::Image::named("blue_button_click")->stretchable(9, 0), ui::ControlState::Highlighted);
  loginButton_->setTitle("登 录", ui::ControlState::Normal);
  loginButton_->setTitleColor(ui::Color::whiteColor(), ui::ControlState::Normal);
  loginButton_->addTarget(target(&LoginViewController::hitLoginButton), ui::ControlEvents::TouchUpInside);
  view()->addSubview(loginButton_);

  auto strip = std::make_shared<ui::View>(ui::Rect::make(0, top + 210, width, 40));
  strip->setBackgroundColor(ui::Color::clear());
  // The two titles lean towards the divider from either side. For a width of 320 this button ends
  // at 155, the divider covers 160 to 161 and the help button starts at 166, so both gaps are 5.
  findButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect::make(0, 0, width / 2 - 5, 40));
  findButton_->setTitle("找回密码", ui::ControlState::Normal);
  findButton_->setContentHorizontalAlignment(ui::ControlContentHorizontalAlignment::Right);
  findButton_->setTitleColor(kSignInGrey, ui::ControlState::Normal);
  findButton_->titleLabel()->setFont(ui::Font::boldSystemFont(14));
  findButton_->addTarget(target(&LoginViewController::hitFindSectetButton), ui::ControlEvents::TouchUpInside);
  strip->addSubview(findButton_);
  auto line = std::make_shared<ui::View>(ui::Rect::make(width / 2, 13.5, 1, 13));
  line->setBackgroundColor(ui::Color::gray());
  strip->addSubview(line);
  helpButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect::make(width / 2 + 6, 0, width / 2 - 6, 40));
  helpButton_->setTitle("遇到问题", ui::ControlState::Normal);
  helpButton_->setContentHorizontalAlignment(ui::ControlContentHorizontalAlignment::Left);
  helpButton_->setTitleColor(kSignInGrey, ui::ControlState::Normal);
  helpButton_->titleLabel()->setFont(ui::Font::boldSystemFont(14));
  helpButton_->addTarget(target(&LoginViewController::hitRegisterButton), ui::ControlEvents::TouchUpInside);
  strip->addSubview(helpButton_);
  view()->addSubview(strip);

  // Restoring comes last because setCountries writes to the label and the number goes into the
  // phone field, so both must exist. A missing or non-object country falls back to the default
  // one.
  auto& defaults = base::UserDefaults::standard();
  const base::Json remembered = defaults.objectForKey("Num_login").value_or(base::Json());
  setCountries(remembered.is_object() ? remembered : defaultCountry());
  phoneTextField_->setText(defaults.stringForKey("MyPhoneNum").value_or(""));
}

void LoginViewController::setCountries(const base::Json& countrie) {
  // Anything but an object becomes an empty object, so later field reads always work on an object.
  select_countrie_ = countrie.is_object() ? countrie : base::Json::object();
  table_label_one_->setText(GameCommon::fieldText(select_countrie_, "nationName") + "(" +
                            GameCommon::fieldText(select_countrie_, "nationNum") + ")");
}

// The choice comes back through selectCountrie, which also closes the picker presented here.
void LoginViewController::selectCountries(ui::Control*) {
  auto picker = std::make_shared<CountriesController>();
  picker->setDelegate(this);
  auto navigation = std::make_shared<ui::NavigationController>(picker);
  navigation->setNavigationBarHidden(true);
  presentViewController(navigation, true);
}

void LoginViewController::selectCountrie(CountriesController&, const base::Json& countrie) {
  setCountries(countrie);
  dismissViewController(true);
}

// The fields exist only after setMainView, hence the null checks.
void LoginViewController::hideKeyBoard() {
  if (phoneTextField_) phoneTextField_->resignFirstResponder();
  if (passwordTextField_) passwordTextField_->resignFirstResponder();
}

void LoginViewController::hitLoginButton(ui::Control*) {
  hideKeyBoard();
  // Trimming serves only this test: a field of blanks is refused, but what is sent is the text as
  // typed, including spaces around a password.
  if (base::trimWhitespace(phoneTextField_->text()).empty()) {
    showAlertViewWithTitle("提示", "请输入手机号！", "确定");
    return;
  }
  if (base::trimWhitespace(passwordTextField_->text()).empty()) {
    showAlertViewWithTitle("提示", "请输入密码！", "确定");
    return;
  }
  const base::Json params = {{"username", phoneTextField_->text()},
                             {"password", passwordTextField_->text()},
                             {"areaCode", areaCodeOf(select_countrie_)},
                             {"deviceToken", GameCommon::shareGameCommon().deviceToken()},
                             {"appType", "production"}};
  // The common fields come first, then this request's own params and method are set on top of
  // them.
  base::Json envelope = GameCommon::shareGameCommon().getNetCommomDic();
  envelope["params"] = params;
  envelope["method"] = RequestCode::kLogin;
  auto weak = weakLogin();
  RequestForResultManager::singleton().requestResult(
      envelope,
      [weak] {
        auto self = weak.lock();
        if (!self) return;
        // Touches are blocked while the request runs, so a second tap can't start another sign-in.
        // Success and failure must each switch them on again, or the form would stay dead.
        self->view()->setUserInteractionEnabled(false);
        self->hud->show(true);
      },
      [weak](const io::HttpOperationRef&, const base::Json& entity) {
        // The overlay is not hidden here: signedIn keeps it up until the user info is saved.
        if (auto self = weak.lock()) self->signedIn(entity);
      },
      [weak](const io::HttpOperationRef&, const base::Json& error) {
        auto self = weak.lock();
        if (!self) return;
        self->view()->setUserInteractionEnabled(true);
        self->hud->hide(true);
        self->showErrorMsg(error);
      },
      className());
}

void LoginViewController::signedIn(const base::Json& entity) {
  view()->setUserInteractionEnabled(true);
  // The answer is read before anything is stored, so an unreadable one leaves the remembered
  // number, country and session data as they were.
  const std::optional<SignInAnswer> answer = SignInAnswer::read(entity);
  if (!answer) {
    showAlertViewWithTitle("提示", "登陆失败", "确定");
    hud->hide(true);
    return;
  }
  auto& defaults = base::UserDefaults::standard();
  answer->store();
  // These two keys are what setMainView reads when the form is next built. They are written only
  // after a successful sign-in, so a mistyped number that failed is not remembered.
  defaults.setString("MyPhoneNum", phoneTextField_->text());
  defaults.setObject("Num_login", select_countrie_);
  // The database is chosen by user id before the user info is saved and the pulls below begin.
  DataStoreManager::setDefaultDataBase(answer->userId, AppDelegate::kStoreModelName);
  // A missing, null or empty list all give false; a list with one character gives true. This must
  // be settled before saveUserInfo, whose callback reaches the branch in loginSuccess.
  const base::Json characters = entity.contains("characters") ? entity["characters"] : base::Json();
  TempData::sharedInstance().isBindingRolesWithBool(characters.is_array() && !characters.empty());
  if (AppDelegate* app = AppDelegate::shared(); app && app->xmppHelper) app->xmppHelper->connect();
  base::log::debug("111--登陆成功的用户信息" + base::log::maskedJsonText(entity));

  auto weak = weakLogin();
  // The overlay goes and the screen changes only in this callback. The steps after the call don't
  // depend on whether it has run yet.
  UserManager::singleton().saveUserInfo(entity, [weak](bool, std::string) {
    auto self = weak.lock();
    if (!self) return;
    self->hud->hide(true);
    self->loginSuccess();
  });
  // An absent or null list is stored as "", which overwrites whatever an earlier sign-in left
  // under this key.
  const auto hello = entity.find("sayhellolist");
  defaults.setObject("sayHello_tq_info_id",
                     hello == entity.end() || hello->is_null() ? base::Json("") : *hello);
  ReconnectMessage::singleton().sendDeviceToken();
  LocationManager::sharedInstance().getUserLocation();
  auto& cache = CacheIDataManagere::singleton();
  cache.getSayHiUserId();
  cache.getBlackListFromNet();
  cache.getGroupActive();
  InitAppService::singleton().reGetGameList();
  GroupManager::singleton().getGroupSettingState();
  GroupManager::singleton().getGroupListFromNet();
  auto& pulls = PullMsgManager::singleton();
  pulls.requestAboutMeCount();
  pulls.requestNewDynamicMsgCount();
  pulls.requestNewRRS();
  pulls.appBecomeActive();
  pulls.setZORVIMessage();
  // What becoming active pulls for a signed-in user, so that the new session shows it now rather
  // than after the next activation: the relation counts, the channel news and the banners.
  pulls.requestUserShipTypeNumber();
  pulls.requestRRSInfo();
  pulls.requestBanner();
  DetailMsgCountManager::singleton().resetMsgUnreadCountAfterReceiveNewMessage();
  DetailDynamicMsgCountManager::singleton().setDynamicMsgDot();
  ActivityManager::sharedActivityManager().getActivity();
}

// With characters bound, the whole sign-in stack is dismissed; without, the role binding screen is
// pushed onto that same stack, so the user stays inside it. The first tab is selected beforehand
// in both cases.
void LoginViewController::loginSuccess() {
  Custom_tabbar::showTabBar().when_tabbar_is_selected(0);
  auto* navigation = navigationController();
  if (TempData::sharedInstance().isBindingRoles) {
    if (navigation) navigation->dismissViewController(false);
    return;
  }
  auto binding = ScreenRegistry::make("BangdingRolesViewController");
  if (navigation && binding) navigation->pushViewController(binding, false);
}

void LoginViewController::hitRegisterButton(ui::Control*) {
  hideKeyBoard();
  auto help = ScreenRegistry::make("HelpViewController", base::Json{{"myUrl", kHelpPage}});
  if (auto* navigation = navigationController(); navigation && help) navigation->pushViewController(help, true);
}

void LoginViewController::hitFindSectetButton(ui::Control*) {
  hideKeyBoard();
  // The single option has index 0, which clickedButtonAtIndex relies on; another option placed
  // before it would shift that.
  auto sheet = std::make_shared<ui::ActionSheet>(
      "找回密码", std::static_pointer_cast<LoginViewController>(shared_from_this()), "取消", std::nullopt,
      std::vector<std::string>{"通过手机号找回密码"});
  sheet->showInView(view().get());
}

void LoginViewController::clickedButtonAtIndex(ui::ActionSheet& sheet, int64_t buttonIndex) {
  // Only the phone option passes; cancel and any other index end here.
  if (buttonIndex != 0 || buttonIndex == sheet.cancelButtonIndex()) return;
  auto find = std::make_shared<FindPasswordViewController>();
  find->setHidesBottomBarWhenPushed(true);
  find->viewType = 1;
  // The password typed before was the forgotten one: after a reset the screen offers the number
  // it was reset for and waits for the new password.
  auto weak = weakLogin();
  // The handler is set before the push so that it is in place when the reset completes. It holds
  // this screen weakly, so the recovery screen doesn't prolong its life.
  find->setPasswordReset([weak](const std::string& phone, const base::Json& countrie) {
    auto self = weak.lock();
    if (!self) return;
    // An empty country means none was chosen there, and recovery then used "+86". Falling back to
    // the default keeps country and number matched, instead of pairing the number with a country
    // picked here earlier.
    self->setCountries(countrie.is_object() && !countrie.empty() ? countrie : defaultCountry());
    self->phoneTextField_->setText(phone);
    self->passwordTextField_->setText("");
  });
  if (auto* navigation = navigationController()) navigation->pushViewController(find, true);
}

bool LoginViewController::shouldChangeCharactersInRange(ui::TextField& textField, ui::TextRange range,
                                                        const std::string& replacement) {
  // The filter is for the phone field alone; the password takes any edit.
  if (&textField != phoneTextField_.get()) return true;
  return acceptsPhoneEdit(textField.text(), range, replacement);
}

bool LoginViewController::textFieldShouldReturn(ui::TextField& textField) {
  textField.resignFirstResponder();
  return true;
}
