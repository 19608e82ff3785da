#pragma once
// The system settings screen. For now it lists only the row its own settings do not need: the
// black list ("黑名单", first row of the fourth section).

#include <cstdint>
#include <memory>

#include "app/BaseViewController.h"
#include "ui/TableView.h"

class SetViewController : public BaseViewController,
                          public ui::TableViewDataSource,
                          public ui::TableViewDelegate {
 public:
  static constexpr const char* kTitle = "系统设置";
  static constexpr int64_t kSections = 4;
  static constexpr int64_t kBlackListSection = 3;

  SetViewController() = default;
  ~SetViewController() override;

  void viewDidLoad() override;

  int64_t numberOfSections(ui::TableView& tableView) override { return kSections; }
  int64_t numberOfRows(ui::TableView& tableView, int64_t section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView,
                                                const ui::IndexPath& indexPath) override;
  void didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  std::shared_ptr<ui::TableView> m_myTableView;
};
