#pragma once
// Password recovery by phone, in three steps on one screen: the number ("112" sends a code),
// the code ("113" checks it, with a 60-second resend countdown) and the new password twice
// ("138" sets it). No session exists yet: every envelope is built here without a token.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/screen/BaseViewController.h"
#include "base/Json.h"
#include "signin/CountriesControllerDelegate.h"
#include "ui/TextField.h"

namespace base {
class Timer;
}
namespace ui {
class Label;
class ScrollView;
}

class FindPasswordViewController : public BaseViewController,
                                   public ui::TextFieldDelegate,
                                   public CountriesControllerDelegate {
 public:
  static constexpr const char* kTitle = "重置密码";
  static constexpr int64_t kCountdownSeconds = 60;

  // 1: recovery by phone (the only form built).
  int64_t viewType = 1;

  void viewDidLoad() override;
  void viewWillDisappear(bool animated) override;
  void setPhoneFindView();
  void setPhoneView();
  void setVerCodeView();
  void setNewPassView();
  void selectCountries(ui::Control* sender);
  void selectCountrie(CountriesController& controller, const base::Json& countrie) override;
  void phoneNextButtonClick(ui::Control* sender);
  void refreshVCButtonClick(ui::Control* sender);
  void startRefreshTime();
  void refrenshVerCodeTime();
  void vercodeNextButtonClick(ui::Control* sender);
  void newPassButtonOKClick(ui::Control* sender);
  bool shouldChangeCharactersInRange(ui::TextField& textField, ui::TextRange range,
                                     const std::string& replacement) override;
  bool textFieldShouldReturn(ui::TextField& textField) override;

  // The chosen country's code, "+86" when none was chosen or its code is empty.
  std::string areaCode() const;

  // Runs once the new password is set, before the screen closes, with the number it was set for
  // and the country chosen (empty when none was): the sign-in screen beneath takes them in.
  using PasswordReset = std::function<void(const std::string& phone, const base::Json& countrie)>;
  void setPasswordReset(PasswordReset reset) { passwordReset_ = std::move(reset); }

  const std::shared_ptr<ui::ScrollView>& m_phoneNumView() const { return m_phoneNumView_; }
  const std::shared_ptr<ui::ScrollView>& m_verCodeView() const { return m_verCodeView_; }
  const std::shared_ptr<ui::ScrollView>& m_newPasswordView() const { return m_newPasswordView_; }
  const std::shared_ptr<ui::Label>& table_label_one1() const { return table_label_one1_; }
  const base::Json& select_countrie() const { return select_countrie_; }
  const std::shared_ptr<ui::TextField>& m_phoneNumText() const { return m_phoneNumText_; }
  const std::shared_ptr<ui::TextField>& m_verCodeText() const { return m_verCodeText_; }
  const std::shared_ptr<ui::Button>& m_refreshVCButton() const { return m_refreshVCButton_; }
  const std::shared_ptr<base::Timer>& m_verCodeTimer() const { return m_verCodeTimer_; }
  int64_t m_leftTime() const { return m_leftTime_; }
  const std::shared_ptr<ui::TextField>& m_newPassText_one() const { return m_newPassText_one_; }
  const std::shared_ptr<ui::TextField>& m_newPassText_two() const { return m_newPassText_two_; }
  const std::shared_ptr<ui::Button>& countryButton() const { return countryButton_; }
  const std::shared_ptr<ui::Button>& phoneNextButton() const { return phoneNextButton_; }
  const std::shared_ptr<ui::Button>& vercodeNextButton() const { return vercodeNextButton_; }
  const std::shared_ptr<ui::Button>& newPassButton() const { return newPassButton_; }

 private:
  std::weak_ptr<FindPasswordViewController> weakFind();
  base::Json envelope(const char* method, base::Json params) const;
  // "112" with type "findpwd"; the first send shows the overlay and moves to the code step.
  void sendCode(bool resend);
  void addSentLabel();
  void stopTimer();

  std::shared_ptr<ui::ScrollView> m_phoneNumView_;
  std::shared_ptr<ui::ScrollView> m_verCodeView_;
  std::shared_ptr<ui::ScrollView> m_newPasswordView_;
  std::shared_ptr<ui::Label> table_label_one1_;
  base::Json select_countrie_ = base::Json::object();
  std::shared_ptr<ui::TextField> m_phoneNumText_;
  std::shared_ptr<ui::TextField> m_verCodeText_;
  std::shared_ptr<ui::Button> m_refreshVCButton_;
  std::shared_ptr<base::Timer> m_verCodeTimer_;
  int64_t m_leftTime_ = kCountdownSeconds;
  std::shared_ptr<ui::TextField> m_newPassText_one_;
  std::shared_ptr<ui::TextField> m_newPassText_two_;
  std::shared_ptr<ui::Button> countryButton_;
  std::shared_ptr<ui::Button> phoneNextButton_;
  std::shared_ptr<ui::Button> vercodeNextButton_;
  std::shared_ptr<ui::Button> newPassButton_;
  PasswordReset passwordReset_;
};
