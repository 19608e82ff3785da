#pragma once
// The level screen: the signed-in user's level and experience, the daily and basic tasks, and
// the collecting of a finished task's reward with the dialogs that announce it.

#include <cstdint>
#include <memory>
#include <string>

#include "app/screen/BaseViewController.h"
#include "base/Json.h"
#include "profile/levels/UserLeveMsgCell.h"
#include "ui/TableView.h"
#include "widgets/BaseDialogView.h"

class AddExperienceView;
class UserLeveTopView;

class UserLeveController : public BaseViewController,
                           public ui::TableViewDataSource,
                           public ui::TableViewDelegate,
                           public UserLeveMsgCellDelegate,
                           public BaseDialogViewDelegate {
 public:
  // How long the +N and the level-up dialogs stay.
  static constexpr double kDialogDelay = 1.5;

  ~UserLeveController() override;

  void viewDidLoad() override;

  // The level and tasks the store holds.
  void getInfoFromLocol();
  // "333": the level and the tasks from the server.
  void getUserLeve();
  void pickExperience(UserLeveMsgCell& cell) override;
  // "334": collects the reward of a finished task.
  void getExperience(const std::string& taskId);
  // Marks the task collected, on screen and in the store.
  void changTackState(const std::string& taskId);
  void showSuccess(const std::string& experience);
  void onCancel(BaseDialogView& dialog) override;

  int64_t numberOfSections(ui::TableView& tableView) override;
  int64_t numberOfRows(ui::TableView& tableView, int64_t section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  double heightForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override { return 60.5; }
  double heightForHeader(ui::TableView& tableView, int64_t section) override { return 25; }
  std::shared_ptr<ui::View> viewForHeader(ui::TableView& tableView, int64_t section) override;

  const base::Json& dataArra() const { return dataArra_; }
  int64_t currentLeve() const { return currentLeve_; }
  bool upgrade() const { return upgrade_; }
  const std::shared_ptr<AddExperienceView>& eppp() const { return eppp_; }
  const std::shared_ptr<ui::TableView>& tableView() const { return m_myTableView_; }
  const std::shared_ptr<UserLeveTopView>& userLeveTopView() const { return userLeveTopView_; }

 private:
  // Rebuilds the sections from a task list; with `store` each task is stored with its place.
  void buildSections(const base::Json& tasks, bool store);
  // The tip under the experience text and the header's height follow the tip's text.
  void layoutHeader();
  std::weak_ptr<UserLeveController> weakSelf();

  base::Json dataArra_ = base::Json::array();
  int64_t currentLeve_ = 0;
  bool upgrade_ = false;
  std::shared_ptr<AddExperienceView> eppp_;
  std::shared_ptr<ui::TableView> m_myTableView_;
  std::shared_ptr<UserLeveTopView> userLeveTopView_;
};
