#pragma once
// The personal settings menu: a header with the signed-in user's picture, id, level and
// experience, and the entries to the own posts, the profile editor, the game characters, the
// titles, the about-me notices, the recruitment page, feedback, the system settings and the
// sign-out.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/screen/BaseViewController.h"
#include "base/Json.h"
#include "profile/personal/UserInfoTopView.h"
#include "settings/views/LogOutCell.h"
#include "ui/TableView.h"

namespace base {
struct Notification;
}

class PersonalSettingController : public BaseViewController,
                                  public ui::TableViewDataSource,
                                  public ui::TableViewDelegate,
                                  public UserInfoTopViewDelegate,
                                  public LogOutCellDelegate {
 public:
  static constexpr int64_t kLogOutAlertTag = 112;
  static constexpr const char* kRecruitmentPath = "/releasemsg/message/3382";

  ~PersonalSettingController() override;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  // Shows a user record in the header and the rows.
  void iniUserInfo(const base::Json& record);
  // After the head pictures changed: the stored record, or the server's.
  void refreUserInfo();
  // The user cache's answer ("uploadFinishUserInfo"), the entity of "201".
  void getInfoFromUserManager(const base::Json& entity);

  void onClickUserHead(UserInfoTopView& view) override {}
  void logOut(LogOutCell& cell) override;
  void clickedButtonAtIndex(ui::AlertView& alert, int64_t buttonIndex) override;
  // Tells the server and at once signs out here.
  void loginOutNet();
  void logoutPage();

  int64_t numberOfSections(ui::TableView& tableView) override { return 3; }
  int64_t numberOfRows(ui::TableView& tableView, int64_t section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  double heightForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  double heightForHeader(ui::TableView& tableView, int64_t section) override { return section == 0 ? 0 : 7.5; }
  std::shared_ptr<ui::View> viewForHeader(ui::TableView& tableView, int64_t section) override;
  void didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  const std::shared_ptr<ui::TableView>& tableView() const { return m_myTableView_; }
  const std::shared_ptr<UserInfoTopView>& userLeveTopView() const { return userLeveTopView_; }
  const std::optional<std::string>& dynamicStr() const { return dynamicStr_; }
  const std::vector<std::string>& gameids() const { return gameids_; }
  const std::string& currentVosition() const { return currentVosition_; }
  const std::shared_ptr<ui::AlertView>& loyOutalert() const { return loyOutalert_; }

 private:
  void buildTopView();
  void loadUserRecord();
  void push(std::shared_ptr<ui::ViewController> screen);
  std::weak_ptr<PersonalSettingController> weakSelf();

  std::shared_ptr<ui::TableView> m_myTableView_;
  std::shared_ptr<UserInfoTopView> userLeveTopView_;
  std::optional<std::string> dynamicStr_;
  std::vector<std::string> gameids_;
  std::string currentVosition_;
  std::shared_ptr<ui::AlertView> loyOutalert_;
};
