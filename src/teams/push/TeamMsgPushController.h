#pragma once
// The preference list ("组队推送"): the user's team-push preferences, one section per game
// character, each row with its on/off switch. A row opens its preference for editing, the add
// button a new one, a swipe deletes one; switches change only once the server agreed. The list
// announces the number of switched-on preferences to the team assistant.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/screen/BaseViewController.h"
#include "base/Json.h"
#include "teams/PreferencesMsgManager.h"
#include "teams/push/AddTeamMsgPushController.h"
#include "teams/push/TeamMsgPushCell.h"
#include "ui/IndexPath.h"
#include "ui/TableView.h"

namespace base {
struct Notification;
}

class deleteTeamDelegate {
 public:
  virtual ~deleteTeamDelegate() = default;
  // The preference was deleted on the server and in the store.
  virtual void deletePrefrecenseWithDic(const base::Json& preference) {}
};

class TeamMsgPushController : public BaseViewController,
                              public ui::TableViewDataSource,
                              public ui::TableViewDelegate,
                              public TeamMsgPushDelegate,
                              public AddTeamMsgPushControllerDelegate {
 public:
  static constexpr double kHeaderHeight = 30;

  TeamMsgPushController();
  ~TeamMsgPushController() override;

  std::string className() const override { return "TeamMsgPushController"; }
  void viewDidLoad() override;

  // ---- The screen ----
  void addBtnClick(ui::Control* sender);
  void switchDelegateAction(TeamMsgPushCell& cell) override;
  void changPushState(AddTeamMsgPushController& sender, const base::Json& preferInfoDic,
                      const std::string& open) override;
  void changState(const std::string& preferenceId, const std::string& gameId,
                  const std::string& openState);
  void addOpen();
  void preferCountChang();
  void getPreferencesWithNet();
  void addPreferenceInfo(const base::Notification& notification);
  void upadtePreferenceInfo(const base::Notification& notification);

  // ---- The list ----
  // One section's preferences. Each row is shared: the edit screen a row opens holds the very
  // dictionary the list shows and changes.
  using PreferenceList = std::vector<base::JsonRef>;
  // The section key of a preference: its character's game id and character id.
  static std::string groupKey(const base::Json& preference);
  void initPreferData(const base::Json& preferences);
  void ssasasa(const base::Json& preferences);
  void addNewPreference(const base::Json& preference);
  void updatePreference(const base::Json& preference);
  void deleteCellWithIndexPathRow(const ui::IndexPath& indexPath);
  void deletePreference(const std::string& gameId, const std::string& preferenceId,
                        PreferencesMsgManager::Success reSuccess);
  void deletePreferFromTableView(const ui::IndexPath& indexPath);
  void preferenceBranchSwitch(const std::string& isOpen, const std::string& gameId,
                              const std::string& preferenceId, PreferencesMsgManager::Success reSuccess);
  // The section's preferences, or null.
  PreferenceList* sectionList(int64_t section);
  // The game of a preference: its own "gameid", else its character's (what the edit screen
  // reports after a save carries only the latter).
  static std::string preferenceGameId(const base::Json& preference);

  // ---- Table ----
  int64_t numberOfSections(ui::TableView& tableView) override;
  int64_t numberOfRows(ui::TableView& tableView, int64_t section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView,
                                                const ui::IndexPath& indexPath) override;
  double heightForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::shared_ptr<ui::View> viewForHeader(ui::TableView& tableView, int64_t section) override;
  double heightForHeader(ui::TableView& tableView, int64_t section) override;
  void didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  bool canEditRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::string titleForDeleteConfirmationButton(ui::TableView& tableView,
                                               const ui::IndexPath& indexPath) override;
  void commitEditingStyle(ui::TableView& tableView, ui::TableViewCellEditingStyle style,
                          const ui::IndexPath& indexPath) override;

  // ---- State ----
  std::shared_ptr<ui::TableView> m_TableView;
  std::vector<std::string> characterKey;
  std::map<std::string, PreferenceList> characterDic;
  ui::IndexPath detailIndexPath;
  std::string isMainOn = "0";
  // Not owned: the opener is below the list on the navigation stack.
  deleteTeamDelegate* delegate = nullptr;
  base::Json perferences = base::Json::array();
  base::Json preferInfosOpen = base::Json::array();
  int64_t openPreferenceCount = 0;

  const std::shared_ptr<ui::Button>& addButton() const { return addButton_; }

 private:
  std::weak_ptr<TeamMsgPushController> weakSelf();
  std::shared_ptr<ui::Button> addButton_;
};
