/*
 * Declares a screen controller that is at once its table's data source and delegate and the
 * listener of its own cells, of the push-time page and of the preference list. Two Json arrays
 * hold the messages and the preferences, and the table callbacks take a section and a row, so an
 * index is good only until rows are removed. Rows can go by index, by game and room, or by
 * preference and game, which lets a swipe, a notification and a delegate call each name a row in
 * the terms they have.
 */
#pragma once
// The team assistant ("组队助手"): the teams the team-push service recommended, newest first, ten
// at a time, under the row of the daily push window. A team opens its page, the avatar its
// creator's page; a swipe deletes a recommendation or opens its preference; the options button
// opens the preference list. While it is open it follows member changes, vanished teams and
// deleted preferences.

#include <cstdint>
#include <memory>
#include <string>

#include "app/screen/BaseViewController.h"
#include "base/Json.h"
#include "teams/push/PushTimeViewController.h"
#include "teams/push/TeamAssistantCell.h"
#include "teams/push/TeamMsgPushController.h"
#include "ui/TableView.h"

namespace base {
struct Notification;
}

// weakSelf can give a usable pointer only while a shared_ptr owns the controller, so create it
// with std::make_shared and not on the stack.
class TeamAssistantController : public BaseViewController,
                                public ui::TableViewDataSource,
                                public ui::TableViewDelegate,
                                public pushTimeVCDelegate,
                                public deleteTeamDelegate,
                                public TeamAssistantCellDelegate {
 public:
  // At ten rows a page, 25 messages take three pages of 10, 10 and 5 rows.
  static constexpr int64_t kPageSize = 10;
  static constexpr double kSpacerRowHeight = 30;
  static constexpr double kPushTimeRowHeight = 46;
  static constexpr double kHeaderHeight = 30;
  static constexpr double kFooterHeight = 50;

  TeamAssistantController();
  ~TeamAssistantController() override;

  std::string className() const override { return "TeamAssistantController"; }
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  // ---- Actions ----
  void backButtonClick(ui::Control* sender) override;
  void optionsBtnClick(ui::Control* sender);
  void loadMoreAction(ui::Control* sender);
  void getPushTime();
  void getPreferencesForShowTime(const std::string& userId);
  void setPushTimeDict(const base::Json& preferences);
  bool isOpenPushTime(const base::Json& preferences) const;
  void toAddTeamMsgPushPageAction(const base::Json& preference);
  void getPreferencesWithNet(const std::string& preferenceId);
  // Static, so it sees nothing but its arguments: the preferences to search and the id to find
  // must both be passed in.
  static base::Json getDic(const base::Json& preferences, const std::string& preferenceId);
  // Removes the row at that index, when there is one.
  void deletePreferenceMsg(int64_t row);
  void showErrorAlert(const base::Json& error);

  // ---- Live updates ----
  void teamMemberCountChang(const base::Notification& notification);
  void unkonwRoom(const base::Notification& notification);
  // The preference list posts a notification named preferCount that carries the count as text, for
  // instance "3", and not as a number.
  void preferCount(const base::Notification& notification);
  // TeamMsgPushController calls this once a deletion has succeeded and its own row is gone, with a
  // full copy of the deleted record.
  void deletePrefrecenseWithDic(const base::Json& preference) override;
  void deletePreferenceMsgByGameIdRomId(const std::string& gameId, const std::string& roomId);
  void removePreferenceById(const std::string& preferenceId, const std::string& gameId);

  // ---- pushTimeVCDelegate, TeamAssistantCellDelegate ----
  void passTimeToFrontPageWithFormTime(const std::string& fromTime, const std::string& toTime,
                                       bool isOpen) override;
  void enterInfoPageWithCell(TeamAssistantCell& cell) override;
  std::string titleForMoreOptionButton(ui::TableView& tableView,
                                       const ui::IndexPath& indexPath) override;
  void moreOptionButtonPressed(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  // ---- Table ----
  int64_t numberOfSections(ui::TableView& tableView) override;
  int64_t numberOfRows(ui::TableView& tableView, int64_t section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView,
                                                const ui::IndexPath& indexPath) override;
  bool canEditRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void commitEditingStyle(ui::TableView& tableView, ui::TableViewCellEditingStyle style,
                          const ui::IndexPath& indexPath) override;
  double heightForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  double heightForHeader(ui::TableView& tableView, int64_t section) override;
  double heightForFooter(ui::TableView& tableView, int64_t section) override;
  std::shared_ptr<ui::View> viewForHeader(ui::TableView& tableView, int64_t section) override;
  std::string titleForDeleteConfirmationButton(ui::TableView& tableView,
                                               const ui::IndexPath& indexPath) override;
  void didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  // ---- State ----
  std::shared_ptr<ui::TableView> m_TableView;
  // Starts as an empty array and not as null, so it can be counted and appended to before the
  // first load.
  base::Json perferenceMsgsArray = base::Json::array();
  base::Json perferences = base::Json::array();
  // No initial array here: it stays a default Json until something is assigned.
  base::Json userPrefreDic;
  bool pushTimeOpen = false;
  int64_t clickRowNum = 0;

  // The accessors give the pointer as const: a caller can change the view behind it but cannot put
  // another view in its place.
  const std::shared_ptr<ui::View>& footerView() const { return footerView_; }
  const std::shared_ptr<ui::Button>& backButton() const { return backButton_; }
  const std::shared_ptr<ui::Button>& optionsButton() const { return optionsButton_; }

 private:
  std::weak_ptr<TeamAssistantController> weakSelf();
  void push(std::shared_ptr<ui::ViewController> controller);
  // Removes every row for which `matches` holds, then redraws.
  template <typename Match>
  void removeRows(Match matches);

  std::shared_ptr<ui::View> footerView_;
  std::shared_ptr<ui::Button> backButton_;
  std::shared_ptr<ui::Button> optionsButton_;
};
