#pragma once
// The sign-in screen: country code, phone number and password, request "200", and on success the
// signed-in steps that store the session and start the signed-in services. Password recovery and
// the help page open from it.

#include <memory>
#include <string>

#include "app/screen/BaseViewController.h"
#include "base/Json.h"
#include "signin/CountriesControllerDelegate.h"
#include "ui/ActionSheet.h"
#include "ui/TextField.h"

namespace ui {
class Label;
}

class LoginViewController : public BaseViewController,
                            public ui::TextFieldDelegate,
                            public ui::ActionSheetDelegate,
                            public CountriesControllerDelegate {
 public:
  static constexpr const char* kTitle = "用户登录";
  static constexpr const char* kHelpPage = "content.html?4";
  // The phone field takes no insertion once it holds more than this many characters.
  static constexpr size_t kPhoneLimit = 12;

  // {"nationName": "中国", "nationNum": "+86"}
  static base::Json defaultCountry();
  // The chosen country's "nationNum", "+86" when it is empty.
  static std::string areaCodeOf(const base::Json& countrie);
  // The phone input filter (shared with password recovery): insertions stop beyond 12
  // characters, a one-character change always passes, otherwise digits and line breaks only.
  static bool acceptsPhoneEdit(const std::string& current, ui::TextRange range, const std::string& replacement);
  // Whether a number can be a mobile number of the area: in mainland China ("+86") 11 digits
  // beginning with 1; elsewhere digits only, at least 5 and with the area's code at most 15 (the
  // longest international number).
  static bool isMobileNumber(const std::string& number, const std::string& areaCode);
  // Whether a text holds only "0"-"9" and line breaks (the empty text does).
  static bool isDigitsAndLineBreaks(const std::string& text);

  void viewDidLoad() override;
  void setMainView();
  void selectCountries(ui::Control* sender);
  void selectCountrie(CountriesController& controller, const base::Json& countrie) override;
  void setCountries(const base::Json& countrie);
  void hitLoginButton(ui::Control* sender);
  // The signed-in steps (the success of "200").
  void signedIn(const base::Json& entity);
  void loginSuccess();
  void hitRegisterButton(ui::Control* sender);
  void hitFindSectetButton(ui::Control* sender);
  using BaseViewController::clickedButtonAtIndex;
  void clickedButtonAtIndex(ui::ActionSheet& sheet, int64_t buttonIndex) override;
  void hideKeyBoard();
  bool shouldChangeCharactersInRange(ui::TextField& textField, ui::TextRange range,
                                     const std::string& replacement) override;
  bool textFieldShouldReturn(ui::TextField& textField) override;
  // The base screen's swipe-back and second gesture do nothing here.
  void backTolastPage(ui::GestureRecognizer* sender) override {}
  void ceshi() override {}

  const std::shared_ptr<ui::TextField>& phoneTextField() const { return phoneTextField_; }
  const std::shared_ptr<ui::TextField>& passwordTextField() const { return passwordTextField_; }
  const std::shared_ptr<ui::Label>& table_label_one() const { return table_label_one_; }
  const base::Json& select_countrie() const { return select_countrie_; }
  const std::shared_ptr<ui::Button>& countryButton() const { return countryButton_; }
  const std::shared_ptr<ui::Button>& loginButton() const { return loginButton_; }
  const std::shared_ptr<ui::Button>& findButton() const { return findButton_; }
  const std::shared_ptr<ui::Button>& helpButton() const { return helpButton_; }

 private:
  std::weak_ptr<LoginViewController> weakLogin();

  std::shared_ptr<ui::TextField> phoneTextField_;
  std::shared_ptr<ui::TextField> passwordTextField_;
  std::shared_ptr<ui::Label> table_label_one_;
  base::Json select_countrie_ = base::Json::object();
  std::shared_ptr<ui::Button> countryButton_;
  std::shared_ptr<ui::Button> loginButton_;
  std::shared_ptr<ui::Button> findButton_;
  std::shared_ptr<ui::Button> helpButton_;
};
