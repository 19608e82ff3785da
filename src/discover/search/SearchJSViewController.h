#pragma once
// The search of players by game character: the user picks a supported game, fills in the search
// fields the game defines (as a rule its realm and a character name) and searches ("215"); the
// characters found open the result list. The chooser also takes a wish for a game ("430").

#include <memory>
#include <string>

#include "characters/form/CharacterBindFormController.h"

namespace ui {
class Label;
}  // namespace ui

class SearchJSViewController : public CharacterBindFormController {
 public:
  static constexpr const char* kTitle = "通过游戏角色查找";
  static constexpr const char* kNothingFoundText = "搜索无结果";

  void viewDidLoad() override;
  void okButtonClick() { searchRole(); }
  // Checks the form and sends "215"; an answer with characters opens the result list.
  void searchRole();
  // "为何查询不到角色": the help page of the chosen game.
  void enterHelp();

  void showErrorMsg(const base::Json& failure) override;
  bool shouldChangeCharactersInRange(ui::TextField& textField, ui::TextRange range,
                                     const std::string& replacement) override;

  const std::shared_ptr<ui::Label>& helpLabel() const { return helpLabel_; }

 protected:
  const char* characterParamsKey() const override { return "searchCharacterParams"; }
  bool wishIsEmpty(const std::string& typed) const override;
  bool chooserSlidesIn() const override { return false; }
  void placeControls(size_t rows) override;
  bool opensIntroductionOnChoice() const override { return false; }
  void hideHelperText(const std::string&) override {}
  std::string boundElsewhereMessage(const base::Json&) const override { return {}; }
  int64_t boundElsewhereTag() const override { return -1; }

 private:
  std::weak_ptr<SearchJSViewController> weakSearch();

  std::shared_ptr<ui::Label> helpLabel_;
};
