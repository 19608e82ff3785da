#pragma once
// The registration screen: three pages side by side in one pager that the screen switches
// itself. Page 1 asks whether the phone number is free ("105"), page 2 has an SMS code sent
// ("112") and checked ("113") when the server wants the SMS step ("REGISTERNEEDMSG" "1"), page 3
// takes the head picture, gender, password and inviter and creates the account ("323"), then
// runs the signed-in steps registration shares with sign-in and shows the character binding.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/screen/BaseViewController.h"
#include "base/Json.h"
#include "base/NotificationCenter.h"
#include "device/ImagePicker.h"
#include "net/CloudUploadDelegate.h"
#include "signin/CountriesControllerDelegate.h"
#include "ui/ActionSheet.h"
#include "ui/TextField.h"

namespace base {
class Timer;
}
namespace ui {
class Image;
class ImageView;
class Label;
class ScrollView;
}

class NewRegisterViewController : public BaseViewController,
                                  public ui::TextFieldDelegate,
                                  public ui::ActionSheetDelegate,
                                  public device::ImagePickerDelegate,
                                  public CloudUploadDelegate,
                                  public CountriesControllerDelegate {
 public:
  static constexpr int64_t kCountdownSeconds = 60;
  static constexpr int64_t kPhotoSheetTag = 230;
  static constexpr int64_t kGenderSheetTag = 231;
  static constexpr int64_t kNoPictureAlertTag = 67;
  static constexpr int64_t kInviterFieldTag = 1212;
  static constexpr int64_t kCodeFieldTag = 918;
  static constexpr const char* kGenderPrompt = "请选择性别";
  // The alert of a number that cannot be a mobile number of the chosen area.
  static constexpr const char* kWrongNumber = "请输入正确的手机号！";
  static constexpr const char* kHelpPage = "content.html?4";

  ~NewRegisterViewController() override;

  // Digits grouped for showing: at most the first 15 characters; up to 3 as they are, else
  // 3, 4, 4 and 4 joined by single spaces.
  static std::string detailString(const std::string& digits);
  // The user-defaults "REGISTERNEEDMSG" reads "1".
  static bool isNeedCode();
  // The picture file of page 3: Documents/tempImage/register.jpg.
  static std::string pictureFilePath();

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void buildMainView();
  void setStep_1View();
  void setstep1Scroll_verCode();
  void buildStep2();

  // ---- Pages 1 and 2 ----
  void selectCountries(ui::Control* sender);
  void selectCountrie(CountriesController& controller, const base::Json& countrie) override;
  void changeButtonImage(ui::Control* sender);
  void btnController(const std::string& digits);
  void judgeHaveRegiste(ui::Control* sender);
  void agreeButtonClick(ui::Control* sender);
  void protocolClick(ui::Control* sender);
  void hitRegisterButton(ui::Control* sender);
  void requestRegist(const std::string& phoneNumber);
  void startToRegist();
  bool iSReQuestCode() const;
  void getVerificationCode(bool resend);
  void jumpToNextPage();
  void startRefreshTime();
  void refrenshVerCodeTime();
  void refreshVCButtonClick1(ui::Control* sender);
  void didNextTF(const base::Notification& notification);
  void changeTextField(const base::Notification& notification);
  void vercodeNextButtonClick2(ui::Control* sender);
  void backButtonAction(ui::Control* sender);
  // The back keys do what the screen's own back arrow does: a page back, or out from the first.
  void navigateBack() override;
  bool shouldChangeCharactersInRange(ui::TextField& textField, ui::TextRange range,
                                     const std::string& replacement) override;
  bool textFieldShouldReturn(ui::TextField& textField) override;
  void textFieldDidBeginEditing(ui::TextField& textField) override;
  void textFieldDidEndEditing(ui::TextField& textField) override;

  // The phone field's text without spaces, and the area code ("+86" when none).
  std::string phoneNumber() const;
  std::string areaCode() const;

  // ---- Page 3 ----
  void photoClick(ui::Control* sender);
  using BaseViewController::clickedButtonAtIndex;
  void clickedButtonAtIndex(ui::ActionSheet& sheet, int64_t buttonIndex) override;
  void clickedButtonAtIndex(ui::AlertView& alert, int64_t buttonIndex) override;
  void imagePickerDidFinishPicking(device::ImagePicker& picker, const base::Json& info) override;
  void imagePickerDidCancel(device::ImagePicker& picker) override;
  // Writes the picture as upload JPEG to the picture file; its path, or nullopt.
  std::optional<std::string> writeImageToFile(const std::shared_ptr<ui::Image>& image, const std::string& imageName);
  void selectSex(ui::Control* sender);
  void changeFinishButtonImage(ui::Control* sender);
  void didS2SAction();
  void step33ButtonOK(ui::Control* sender);
  void uploadImage(const std::optional<std::string>& path);
  void uploadProgressUpdated(const std::string& filePath, float percent) override;
  void uploadSucceeded(const std::string& filePath, const base::Json& ret) override;
  void uploadFailed(const std::string& filePath, const base::Json& error) override;
  void continueStep3Net(const std::string& imageKey);
  // The success of "323".
  void registered(const base::Json& entity);

  // ---- State ----
  const std::shared_ptr<ui::Label>& m_titleLabel() const { return m_titleLabel_; }
  const std::shared_ptr<ui::ScrollView>& scrollView() const { return scrollView_; }
  const std::shared_ptr<ui::Label>& chinaLabel() const { return chinaLabel_; }
  const std::shared_ptr<ui::TextField>& m_phoneNumText() const { return m_phoneNumText_; }
  const base::Json& select_countrie() const { return select_countrie_; }
  const std::shared_ptr<ui::Button>& countryButton() const { return countryButton_; }
  const std::shared_ptr<ui::Button>& m_agreeButton() const { return m_agreeButton_; }
  const std::shared_ptr<ui::Button>& step1Button() const { return step1Button_; }
  const std::shared_ptr<ui::Button>& privacyButton() const { return privacyButton_; }
  const std::shared_ptr<ui::Button>& protocolButton() const { return protocolButton_; }
  const std::shared_ptr<ui::Button>& helpButton() const { return helpButton_; }
  const std::shared_ptr<ui::Button>& backButton() const { return backButton_; }
  const std::shared_ptr<ui::Label>& topLabel() const { return topLabel_; }
  const std::shared_ptr<ui::TextField>& m_verCodeTextField() const { return m_verCodeTextField_; }
  const std::shared_ptr<ui::Button>& m_refreshVCButton() const { return m_refreshVCButton_; }
  int64_t m_leftTime() const { return m_leftTime_; }
  const std::shared_ptr<base::Timer>& m_verCodeTimer() const { return m_verCodeTimer_; }
  const std::shared_ptr<ui::Button>& vercodeNextButton() const { return vercodeNextButton_; }
  const std::shared_ptr<ui::Button>& m_photoButton() const { return m_photoButton_; }
  const std::shared_ptr<ui::ImageView>& sexImage() const { return sexImage_; }
  const std::shared_ptr<ui::Button>& sexButton() const { return sexButton_; }
  const std::shared_ptr<ui::TextField>& m_parssWordTf() const { return m_parssWordTf_; }
  const std::shared_ptr<ui::TextField>& AtextField() const { return AtextField_; }
  const std::shared_ptr<ui::Button>& step3Button() const { return step3Button_; }
  const std::optional<std::string>& imagePath() const { return imagePath_; }
  const std::optional<std::string>& imgID() const { return imgID_; }
  // The page shown: 0, 1 or 2.
  int64_t currentPage() const;

 private:
  std::weak_ptr<NewRegisterViewController> weakRegister();
  base::Json envelope(const char* method, base::Json params) const;
  void showPage(int64_t page);
  void stopTimer();
  void setActionButtonLook(ui::Button& button, bool enabled);
  void animateTextField(ui::TextField& textField, bool up);

  std::shared_ptr<ui::Label> m_titleLabel_;
  std::shared_ptr<ui::ScrollView> scrollView_;
  std::shared_ptr<ui::ScrollView> m_step1Scroll_;
  std::shared_ptr<ui::ScrollView> m_step1Scroll_verCode_;
  std::shared_ptr<ui::ScrollView> m_step2Scroll_;
  std::shared_ptr<ui::Label> chinaLabel_;
  std::shared_ptr<ui::ImageView> markImageView_;
  std::shared_ptr<ui::TextField> m_phoneNumText_;
  base::Json select_countrie_;
  std::shared_ptr<ui::Button> countryButton_;
  std::shared_ptr<ui::Button> m_agreeButton_;
  std::shared_ptr<ui::Button> step1Button_;
  std::shared_ptr<ui::Button> privacyButton_;
  std::shared_ptr<ui::Button> protocolButton_;
  std::shared_ptr<ui::Button> helpButton_;
  std::shared_ptr<ui::Button> backButton_;
  std::shared_ptr<ui::Label> topLabel_;
  std::shared_ptr<ui::TextField> m_verCodeTextField_;
  std::shared_ptr<ui::Button> m_refreshVCButton_;
  int64_t m_leftTime_ = kCountdownSeconds;
  std::shared_ptr<base::Timer> m_verCodeTimer_;
  std::shared_ptr<ui::Button> vercodeNextButton_;
  std::shared_ptr<ui::Button> m_photoButton_;
  std::shared_ptr<ui::ImageView> sexImage_;
  std::shared_ptr<ui::Button> sexButton_;
  std::shared_ptr<ui::TextField> m_parssWordTf_;
  std::shared_ptr<ui::ImageView> AimgageView_;
  std::shared_ptr<ui::TextField> AtextField_;
  std::shared_ptr<ui::Button> step3Button_;
  std::optional<std::string> imagePath_;
  std::optional<std::string> imgID_;
  std::shared_ptr<device::ImagePicker> picker_;
  base::NotificationCenter::Token didNextToken_ = 0;
  base::NotificationCenter::Token changeToken_ = 0;
};
