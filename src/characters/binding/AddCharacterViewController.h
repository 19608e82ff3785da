#pragma once
// The screen that adds one more game character: the bind form with "添 加", which looks the
// character up ("115") and adds it ("118"), then returns (through the game's introduction page
// for a new game). Openers may preset the game, realm and name (a character the server no
// longer finds), or come from a game's introduction page (isTopic).

#include <memory>
#include <string>

#include "characters/form/CharacterBindFormController.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

class AddCharacterViewController : public CharacterBindFormController {
 public:
  static constexpr const char* kTitle = "添加角色";
  static constexpr const char* kAddTitle = "添 加";
  static constexpr int64_t kBoundElsewhereAlertTag = 18;

  AddCharacterViewController() = default;
  ~AddCharacterViewController() override;

  const std::string& gameId() const { return gameId_; }
  void setGameId(std::string value) { gameId_ = std::move(value); }
  const std::string& realm() const { return realm_; }
  void setRealm(std::string value) { realm_ = std::move(value); }
  const std::string& characterName() const { return characterName_; }
  void setCharacterName(std::string value) { characterName_ = std::move(value); }
  bool isTopic() const { return isTopic_; }
  void setIsTopic(bool value) { isTopic_ = value; }

  void viewDidLoad() override;
  // Takes every game introduction page below the top off the navigation stack.
  void goBack();
  // The game row: forgets the topic and shows the chooser.
  void clickSelectGame();
  void okButtonClick();
  // The look-up, then the adding.
  void isHaveThisRole();
  // Request "118" {gameid, characterid}.
  void addCharacterByNetWithDictionary(const std::string& gameId, const std::string& characterId);
  // "为何绑定不了游戏角色": the game's help page (not for the game "3").
  void enterHelp();

  void hideHelperText(const std::string& gameId) override;
  void showErrorMsg(const base::Json& failure) override;
  bool shouldChangeCharactersInRange(ui::TextField& textField, ui::TextRange range,
                                     const std::string& replacement) override;
  void doneBtnOnClick(GameIntroduceController& page) override;
  // The page's bind button brings the form back.
  void binBtnOnClick(GameIntroduceController& page) override;

  const std::shared_ptr<ui::Label>& helplable() const { return helplable_; }
  const std::shared_ptr<ui::AlertView>& alertView1() const { return alertView1_; }

 protected:
  bool chooserSlidesIn() const override { return gameId_.empty(); }
  void gameListDidBuild(const base::Json& games) override;
  std::string presetContent(const base::Json& row) override;
  void placeControls(size_t rows) override;
  bool opensIntroductionOnChoice() const override { return !isTopic_; }
  std::weak_ptr<GameIntroduceControllerDelegate> introductionDelegate() override;
  void pickerRowTapped() override { isTopic_ = false; }
  std::string boundElsewhereMessage(const base::Json& failure) const override;
  int64_t boundElsewhereTag() const override { return kBoundElsewhereAlertTag; }

 private:
  std::weak_ptr<AddCharacterViewController> weakAdd();

  std::string gameId_;
  std::string realm_;
  std::string characterName_;
  bool isTopic_ = false;
  std::shared_ptr<ui::Label> helplable_;
  std::shared_ptr<ui::AlertView> alertView1_;
};
