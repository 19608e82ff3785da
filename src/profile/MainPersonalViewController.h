#pragma once
// The own-page tab's root screen. For now it shows its titled top bar and, in its third section,
// the row that leads to the friend circle; the rest of its content comes with its own screens.

#include <memory>

#include "app/BaseViewController.h"
#include "ui/TableView.h"

class FriendCircleCell;

class MainPersonalViewController : public BaseViewController,
                                   public ui::TableViewDataSource,
                                   public ui::TableViewDelegate {
 public:
  static constexpr const char* kTitle = "我";
  // The friend-circle row: section 2, row 0.
  static constexpr int64_t kFriendCircleSection = 2;

  ~MainPersonalViewController() override;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  int64_t numberOfSections(ui::TableView& tableView) override { return 3; }
  int64_t numberOfRows(ui::TableView& tableView, int64_t section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  double heightForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override { return 40; }
  void didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }

 private:
  std::shared_ptr<ui::TableView> tableView_;
};
