#pragma once
// What the two screens that bind a game character share (the binding screen after sign-up and
// the add-a-character screen): the game chooser in two titled groups with the offer to suggest a
// game, the form built from the chosen game's bind descriptors, collecting and checking its
// values, the look-up "115", the error alerts and the hand-over to the certification page when
// another account holds the character. Each screen lays the form out and says what follows a
// successful look-up.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/screen/BaseViewController.h"
#include "web/GameIntroduceController.h"
#include "app/GameItemView.h"
#include "base/Json.h"
#include "characters/form/RealmsSelectViewController.h"
#include "ui/TableView.h"
#include "ui/TextField.h"

namespace ui {
class AlertView;
class Button;
}  // namespace ui

class NSelectGameView;

class CharacterBindFormController : public BaseViewController,
                                    public ui::TableViewDataSource,
                                    public ui::TableViewDelegate,
                                    public ui::TextFieldDelegate,
                                    public RealmSelectDelegate,
                                    public GameItemViewDelegate,
                                    public GameIntroduceControllerDelegate {
 public:
  static constexpr const char* kMissingValueText = "请将信息填写完整";
  static constexpr const char* kBoundElsewhereCode = "100014";
  static constexpr int64_t kSuggestGameAlertTag = 999;
  static constexpr const char* kTooLongText = "游戏名称最长20个汉字,或者40个字母";
  // A change starting at this UTF-16 position or later is refused.
  static constexpr size_t kLongestStart = 41;

  CharacterBindFormController();
  ~CharacterBindFormController() override;

  // ---- The game chooser ----
  // The supported games (cached, else asked of the server); the chooser's groups follow.
  void initGameList();
  void didSelectedGameItemView(GameItemView& view) override;
  // Rebuilds the form for the game item.
  void didSelectGame(const base::Json& game);
  // Hides the screen's help entry for the game "3", shows it for any other.
  virtual void hideHelperText(const std::string& gameId) = 0;
  // The suggest-a-game dialog.
  void handleGes();

  // ---- The form ----
  int64_t numberOfRows(ui::TableView& tableView, int64_t section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  // Opens the realm picker for the row (nothing while the chosen game has no id).
  void realmSelectClick(int64_t row);
  void selectOneRealmWithName(const std::string& name, const std::string& num) override;
  // A text row changed: its text, trimmed, becomes the row's "content".
  virtual void changeButtonImage(ui::TextField& textField);
  bool textFieldShouldReturn(ui::TextField& textField) override;

  // ---- Looking up ----
  // The form's parameters, each row's "param" to its value; none (after the toast
  // "请将信息填写完整") when a value is empty.
  std::optional<base::Json> collectParams();
  // Request "115" with the parameters; `prepare` shows the overlay; a success keeps the answer
  // as characterInfo and hands the game id and the answer's "id" to `then`.
  void lookUp(const base::Json& params, std::function<void()> prepare,
              std::function<void(const std::string& gameId, const std::string& characterId)> then);
  // The failure alerts of "115", of the binding request and of the game list.
  void showErrorMsg(const base::Json& failure) override;
  // The query naming the character for the certification page.
  std::string certificationParams() const;
  // Pushes the certification page for the chosen game.
  void openCertification();

  void clickedButtonAtIndex(ui::AlertView& alert, int64_t buttonIndex) override;

  // The value of a form row: "gameid" for the game row, else "content", as text.
  static std::string rowValue(const base::Json& row);

  base::Json selectGameInfo = base::Json::object();
  base::Json characterInfo = base::Json::object();
  base::Json m_dataArray = base::Json::array();
  base::Json arrayNew = base::Json::array();
  base::Json arrayMore = base::Json::array();
  std::shared_ptr<ui::TableView> m_myTableView;
  std::shared_ptr<ui::Button> m_okButton;
  std::shared_ptr<NSelectGameView> nSelectGameView;
  // The last alert shown by the form (the suggest dialog or an error).
  const std::shared_ptr<ui::AlertView>& lastAlert() const { return lastAlert_; }
  const std::shared_ptr<ui::Button>& suggestButton() const { return suggestButton_; }

 protected:
  // The empty game row the form starts with.
  static base::Json emptyGameRow();
  // The descriptors of a chosen game that follow its "commonParams" in the form.
  virtual const char* characterParamsKey() const { return "bindCharacterParams"; }
  // Whether the suggest dialog's text counts as nothing typed (by default: blanks only).
  virtual bool wishIsEmpty(const std::string& typed) const;
  // The length rule of the form's fields: an edit starting at kLongestStart or later is refused
  // with the alert kTooLongText.
  bool lengthRuleAllows(ui::TextRange range);
  // Whether the chooser slides in when the list arrives.
  virtual bool chooserSlidesIn() const = 0;
  // After the groups are built (the add screen chooses its preset game here).
  virtual void gameListDidBuild(const base::Json& games) {}
  // The "content" of a row after the game row when a game is chosen.
  virtual std::string presetContent(const base::Json& row) { return {}; }
  // Places the table, the button and the links for n rows.
  virtual void placeControls(size_t rows) = 0;
  // Whether a new game's introduction page opens when it is chosen, and its delegate.
  virtual bool opensIntroductionOnChoice() const { return true; }
  virtual std::weak_ptr<GameIntroduceControllerDelegate> introductionDelegate() { return {}; }
  // The picker row was tapped (before the chooser shows).
  virtual void pickerRowTapped() {}
  // The "100014" alert's message and tag; a transport failure's alert (none by default).
  virtual std::string boundElsewhereMessage(const base::Json& failure) const = 0;
  virtual int64_t boundElsewhereTag() const = 0;
  virtual void showTransportFailure() {}
  // The certification page's type and whether it closes the binding flow.
  virtual std::string certificationType() const { return {}; }
  virtual bool certificationFromFirstOpen() const { return false; }
  // The alerts of the subclasses' own tags.
  virtual void alertButtonClicked(ui::AlertView& alert, int64_t buttonIndex) {}

  std::weak_ptr<CharacterBindFormController> weakForm();
  // The screen as the delegate of its alerts.
  std::weak_ptr<ui::AlertViewDelegate> alertDelegate();
  // Ends text editing on the screen.
  void endEditing();
  void showFormAlert(std::shared_ptr<ui::AlertView> alert);

 private:
  void buildChooser(const base::Json& games);
  void sendSuggestion(const std::string& gameName);

  std::shared_ptr<ui::AlertView> lastAlert_;
  std::shared_ptr<ui::Button> suggestButton_;
};
