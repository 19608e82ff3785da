#pragma once
// Adding ("添加推送") or editing ("更新推送") one team-push preference: the character, the
// category and its keywords (with a tag row that opens and closes), the leader's gender and the
// similar-strength wish, and for an edited preference the button that switches it on or off.
// OK checks the form, saves it on the server, stores the answer, tells the preference list and
// closes.

#include <cstdint>
#include <memory>
#include <string>

#include "app/screen/BaseViewController.h"
#include "base/Json.h"
#include "teams/TeamTagCell.h"
#include "teams/push/PowerableCell.h"
#include "teams/push/TypeView.h"
#include "ui/ActionSheet.h"
#include "ui/TableView.h"

class AddTeamMsgPushController;
class TagView;

class AddTeamMsgPushControllerDelegate {
 public:
  virtual ~AddTeamMsgPushControllerDelegate() = default;
  // The on/off button of the edited preference: its dictionary and the new state ("1", "0").
  virtual void changPushState(AddTeamMsgPushController& sender, const base::Json& preferInfoDic,
                              const std::string& open) = 0;
};

class AddTeamMsgPushController : public BaseViewController,
                                 public ui::TableViewDataSource,
                                 public ui::TableViewDelegate,
                                 public ui::ActionSheetDelegate,
                                 public SwitchDelegate,
                                 public TypeDelegate,
                                 public TeamTagCellTagDelegate {
 public:
  static constexpr double kRowHeight = 45;
  static constexpr double kSpacerHeight = 30;
  static constexpr double kHeaderHeight = 30;
  // The view tag of the on/off button in its row.
  static constexpr int64_t kOpenButtonTag = 19890;

  AddTeamMsgPushController();
  ~AddTeamMsgPushController() override;

  std::string className() const override { return "AddTeamMsgPushController"; }
  void viewDidLoad() override;

  // ---- The form ----
  void initUpdateInfo();
  // The keywords text: each chosen tag, trimmed, followed by one blank.
  std::string getTagString() const;
  static base::Json getTags(const std::string& text);
  void getTypes(const std::string& gameId);
  void getTag(const std::string& gameId, const std::string& typeId, const std::string& characterId);
  void showSelectCharacterView();
  void openAndCloseBtn(ui::Control* sender);
  void addPushBtnAction(ui::Control* sender);
  void addPreferences(const std::string& gameId, const std::string& characterId,
                      const std::string& description, const std::string& typeId,
                      const std::string& forGirls, const std::string& powerable);
  void updatePreferences(const std::string& gameId, const std::string& characterId,
                         const std::string& description, const std::string& typeId,
                         const std::string& forGirls, const std::string& powerable,
                         const std::string& preferenceId);
  void showErrorAlert(const base::Json& error);

  // ---- Callbacks ----
  void selectCharacter(CharacterView& view, const base::Json& characterInfo) override;
  void selectType(const base::Json& type) override;
  void tagType(const base::Json& tag, bool isRemove) override;
  void infomationAccording(ui::Switch& sender) override;
  void clickedButtonAtIndex(ui::ActionSheet& sheet, int64_t buttonIndex) override;
  using BaseViewController::clickedButtonAtIndex;

  // ---- Table ----
  int64_t numberOfSections(ui::TableView& tableView) override;
  int64_t numberOfRows(ui::TableView& tableView, int64_t section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView,
                                                const ui::IndexPath& indexPath) override;
  double heightForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  double heightForHeader(ui::TableView& tableView, int64_t section) override;
  std::shared_ptr<ui::View> viewForHeader(ui::TableView& tableView, int64_t section) override;
  void didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  // ---- Set by the opener before the screen loads ----
  // "create" when adding, "update" when editing.
  std::string type;
  // The edited preference; the list that opens the screen hands over its own row.
  base::JsonRef updatePreferInfoDic = base::makeJsonRef();
  bool pushOpen = false;
  bool ifOpen = false;
  // Not owned: the preference list outlives the screen on its navigation stack.
  AddTeamMsgPushControllerDelegate* switchelegate = nullptr;

  // ---- The form's state ----
  std::shared_ptr<ui::TableView> m_TableView;
  std::shared_ptr<TypeView> typeView;
  std::shared_ptr<TagView> tagView;
  base::Json selectRoleDict;
  base::Json selectTypeDict;
  base::Json selectTagArray = base::Json::array();
  std::string selectGender = "2";
  std::string selectPowerable = "0";
  base::Json tagArray = base::Json::array();

  const std::shared_ptr<ui::Button>& okButton() const { return okButton_; }
  // The on/off button while its row is shown, else null.
  std::shared_ptr<ui::Button> openButton() const;

 private:
  std::weak_ptr<AddTeamMsgPushController> weakSelf();
  // The character's game id is "3": that game has no strength row.
  bool withoutStrength() const;
  bool hasCharacter() const { return selectRoleDict.is_object(); }
  bool hasCategory() const { return selectTypeDict.is_object(); }
  void alertOk(const std::string& message);
  void closeTagRow();
  // Flips the on/off button and says so.
  void showOpenState(bool open);
  void send(const char* code, base::Json params, const char* notification, const char* done);

  std::shared_ptr<ui::Button> okButton_;
  std::weak_ptr<ui::Button> openButton_;
  // Tag requests not yet answered: the tag row's overlay shows only while one runs.
  int tagRequests_ = 0;
};
