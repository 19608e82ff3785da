#pragma once
// The character lookup of teammate judging: the search form for the game of the user's current
// character, where he picks a realm and types a character name, then opens that character's
// judging page. It sends no request of its own and the game cannot be changed here.

#include <memory>
#include <string>

#include "characters/form/CharacterBindFormController.h"

class SearchWithCharacterController : public CharacterBindFormController {
 public:
  static constexpr const char* kTitle = "通过游戏角色查找";
  static constexpr const char* kNoRealmText = "服务器不能为空";
  static constexpr const char* kNoNameText = "角色名不能为空";

  void viewDidLoad() override;
  // Builds the form of the game (only once the games are in) and shows the button.
  void selectGame(const base::Json& game);
  // Checks realm and name and opens the character's judging page.
  void okButtonClick();
  void showErrorMsg(const base::Json& failure) override;

  base::Json gameInfoArray = base::Json::array();

 protected:
  const char* characterParamsKey() const override { return "searchCharacterParams"; }
  bool chooserSlidesIn() const override { return false; }
  void placeControls(size_t) override {}
  bool opensIntroductionOnChoice() const override { return false; }
  void hideHelperText(const std::string&) override {}
  std::string boundElsewhereMessage(const base::Json&) const override { return {}; }
  int64_t boundElsewhereTag() const override { return -1; }

 private:
  std::weak_ptr<SearchWithCharacterController> weakLookup();
};
