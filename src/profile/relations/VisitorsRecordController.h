#pragma once
// The visitor record "访客记录": who opened the signed-in user's page, newest first as the server
// sends them, twenty at a time ("721"); a tap opens the visitor's page. The first answer has the
// relation counters pulled again when the opener knew of new visitors.

#include <cstdint>
#include <memory>
#include <string>

#include "app/screen/BaseViewController.h"
#include "base/Json.h"
#include "ui/TableView.h"

class VisitorsEmtyView;

class VisitorsRecordController : public BaseViewController,
                                 public ui::TableViewDataSource,
                                 public ui::TableViewDelegate {
 public:
  static constexpr const char* kTitle = "访客记录";
  static constexpr int64_t kPageSize = 20;
  static constexpr double kRowHeight = 80.5;

  VisitorsRecordController() = default;
  ~VisitorsRecordController() override;

  // How many of the visitors are new (set by the opener).
  void setNewCount(int64_t count) { newCount_ = count; }
  int64_t newCount() const { return newCount_; }

  void viewDidLoad() override;
  void getRecordInfo();
  void baseViewReloadData() override { getRecordInfo(); }
  void headerRefreshing() override;
  void footerRefreshing() override;
  // The loading view after an answer; an empty first page shows the empty view.
  void hidefriendlyLoadingText(const base::Json& answer);
  void showEmtyView();

  // ---- Table ----
  int64_t numberOfRows(ui::TableView& tableView, int64_t section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView,
                                                const ui::IndexPath& indexPath) override;
  double heightForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  base::Json dataList = base::Json::array();
  int64_t pageindex = 0;
  std::shared_ptr<ui::TableView> m_messageTable;
  // The empty view, once shown.
  std::shared_ptr<VisitorsEmtyView> emptyView;

 private:
  using BaseViewController::hidefriendlyLoadingText;

  int64_t newCount_ = 0;
};
