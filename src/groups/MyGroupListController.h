#pragma once
// The list of one user's groups ("671"), in the server's order; a tap opens the group's
// information page.

#include <memory>
#include <string>

#include "app/screen/BaseViewController.h"
#include "base/Json.h"
#include "ui/TableView.h"

class MyGroupListController : public BaseViewController,
                              public ui::TableViewDataSource,
                              public ui::TableViewDelegate {
 public:
  static constexpr double kRowHeight = 80;

  MyGroupListController() = default;
  ~MyGroupListController() override;

  // The user whose groups are listed; set before the push.
  std::string userId;

  void viewDidLoad() override;
  void requestChannelList(const std::string& userid);
  void baseViewReloadData() override;

  int64_t numberOfRows(ui::TableView& tableView, int64_t section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  double heightForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  const base::Json& myGroupArray() const { return myGroupArray_; }
  const std::shared_ptr<ui::TableView>& m_myTableView() const { return m_myTableView_; }

 private:
  base::Json myGroupArray_ = base::Json::array();
  std::shared_ptr<ui::TableView> m_myTableView_;
};
