#pragma once
// The "管理群" menu of a group's owner and administrators: sending a notice to chosen members,
// editing the group's information, handing it over, removing members, appointing administrators
// and inviting friends. It keeps no group data beyond what its opener sets and only opens the
// screen of the chosen task.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/screen/BaseViewController.h"
#include "ui/TableView.h"

class MyGroupManageZController : public BaseViewController,
                                 public ui::TableViewDataSource,
                                 public ui::TableViewDelegate {
 public:
  static constexpr double kRowHeight = 40;
  static constexpr double kHeaderHeight = 7.5;

  ~MyGroupManageZController() override;

  const std::string& groupid() const { return groupid_; }
  void setGroupid(std::string value) { groupid_ = std::move(value); }
  const std::string& groupType() const { return groupType_; }
  void setGroupType(std::string value) { groupType_ = std::move(value); }
  // The viewer's role: 1 gives the administrator's rows, anything else the owner's.
  int64_t shiptypeCount() const { return shiptypeCount_; }
  void setShiptypeCount(int64_t value) { shiptypeCount_ = value; }
  // Kept for the opener; the menu shows the same rows either way.
  bool isSHowZV() const { return isSHowZV_; }
  void setIsSHowZV(bool value) { isSHowZV_ = value; }

  void viewDidLoad() override;

  // Opens member management: 1 hands the group over, 2 appoints or dismisses administrators.
  void managerGroup(int64_t action);
  // The text of a row of the menu.
  std::string rowTitle(int64_t section, int64_t row) const;

  int64_t numberOfSections(ui::TableView& tableView) override;
  int64_t numberOfRows(ui::TableView& tableView, int64_t section) override;
  double heightForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::shared_ptr<ui::View> viewForHeader(ui::TableView& tableView, int64_t section) override;
  double heightForHeader(ui::TableView& tableView, int64_t section) override;
  std::optional<std::string> titleForHeader(ui::TableView& tableView, int64_t section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView,
                                                const ui::IndexPath& indexPath) override;
  void didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }

 private:
  bool isAdministrator() const { return shiptypeCount_ == 1; }

  std::string groupid_;
  std::string groupType_;
  int64_t shiptypeCount_ = 0;
  bool isSHowZV_ = false;
  std::shared_ptr<ui::TableView> tableView_;
};
