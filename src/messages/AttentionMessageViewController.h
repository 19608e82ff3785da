#pragma once
// The greetings list: one row per conversation a stranger opened, titled with their number; a
// tap opens the chat with the sender, a swipe deletes the conversation entry.

#include <memory>

#include "app/screen/BaseViewController.h"
#include "base/Json.h"
#include "ui/TableView.h"

class AttentionMessageViewController : public BaseViewController,
                                       public ui::TableViewDataSource,
                                       public ui::TableViewDelegate {
 public:
  static constexpr double kRowHeight = 70.5;

  AttentionMessageViewController();
  ~AttentionMessageViewController() override;

  void viewDidLoad() override;
  // The rows from the store, the title and the table.
  void initTableList();

  const std::shared_ptr<ui::TableView>& m_myTableView() const { return m_myTableView_; }
  const std::vector<base::JsonRef>& dataArray() const { return dataArray_; }

  int64_t numberOfRows(ui::TableView& tableView, int64_t section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  double heightForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override { return kRowHeight; }
  void didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  bool canEditRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override { return true; }
  void commitEditingStyle(ui::TableView& tableView, ui::TableViewCellEditingStyle style,
                          const ui::IndexPath& indexPath) override;

 private:
  std::shared_ptr<ui::TableView> m_myTableView_;
  std::vector<base::JsonRef> dataArray_;
};
