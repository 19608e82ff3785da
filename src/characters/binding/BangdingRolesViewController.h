#pragma once
// The screen on which a signed-in user without a game character binds the first one: the game
// chooser over the form at once, the form, "绑定角色", and the links "退出登录" and "遇到问题".
// It has no back button: it is left by a binding (or a certification) or by signing out.

#include <memory>
#include <string>

#include "characters/form/CharacterBindFormController.h"

namespace ui {
class Label;
class ScrollView;
}  // namespace ui

class BangdingRolesViewController : public CharacterBindFormController {
 public:
  static constexpr const char* kTitle = "绑定角色";
  static constexpr const char* kBoundElsewhereText =
      "    已被其他玩家绑定，若该角色为您所有，您可点击认证将其认证到您名下";
  static constexpr const char* kTransportFailureText = "绑定角色失败,请检查网络";
  static constexpr int64_t kBoundElsewhereAlertTag = 2001;
  static constexpr int64_t kSignOutAlertTag = 2003;
  static constexpr double kKeyboardLift = 140;

  BangdingRolesViewController() = default;
  ~BangdingRolesViewController() override;

  void viewDidLoad() override;
  // The screen has no way back: it is left by a binding or by signing out ("退出登录"), never by
  // the back keys.
  void navigateBack() override {}
  // The hint, the form, the button and the two links inside the scroll view.
  void setStep_2View();
  // "绑定角色": the look-up, then the binding.
  void step2ButtonOK();
  // Request "262" {gameid, characterId}.
  void addCharacter(const std::string& gameId, const std::string& characterId);
  // "遇到问题": the game's help page (not for the game "3").
  void hitRegisterButton();
  // "退出登录": asks whether to leave the binding.
  void backToRegister();
  void keyboardWillShow();
  void keyboardWillHide();

  void hideHelperText(const std::string& gameId) override;
  void changeButtonImage(ui::TextField& textField) override;
  double heightForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;
  void doneBtnOnClick(GameIntroduceController& page) override;
  // The introduction page of a new game chosen in the form: its bind button comes back here.
  std::weak_ptr<GameIntroduceControllerDelegate> introductionDelegate() override {
    return std::static_pointer_cast<GameIntroduceControllerDelegate>(
        std::static_pointer_cast<BangdingRolesViewController>(shared_from_this()));
  }
  // The page's bind button brings the form back.
  void binBtnOnClick(GameIntroduceController& page) override;

  std::shared_ptr<ui::ScrollView> mainScrollView;
  std::shared_ptr<ui::Button> findPasButton;
  std::shared_ptr<ui::Button> registerButton;
  std::shared_ptr<ui::View> lineView;
  std::shared_ptr<ui::Label> hintLabel;

 protected:
  bool chooserSlidesIn() const override { return false; }
  void placeControls(size_t rows) override;
  std::string boundElsewhereMessage(const base::Json&) const override { return kBoundElsewhereText; }
  int64_t boundElsewhereTag() const override { return kBoundElsewhereAlertTag; }
  void showTransportFailure() override;
  std::string certificationType() const override { return "register"; }
  bool certificationFromFirstOpen() const override { return true; }
  void alertButtonClicked(ui::AlertView& alert, int64_t buttonIndex) override;

 private:
  // White on blue when enabled, grey on light grey otherwise.
  void setOkButtonEnabled(bool enabled);
  void signOut();
};
