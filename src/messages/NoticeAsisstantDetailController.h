/*
 * Declares the screen for a single notice, which serves as delegate of its own expandable table.
 * The opener fills noticeId before pushing the screen, and reloads end in getInfoFromNet. The
 * table is asked about on two levels: an IndexPath names a row that can open, and a
 * SubRowIndexPath names a line beneath it.
 */
#pragma once
// One group notice the user sent: a header with the group, the time and the text, and two rows
// that open to list the members who have read it and those who have not.

#include <memory>
#include <string>

#include "app/screen/BaseViewController.h"
#include "base/Json.h"
#include "ui/ExpandableTableView.h"

namespace ui {
class Label;
}

class NoticeAsisstantDetailController : public BaseViewController, public ui::ExpandableTableViewDelegate {
 public:
  static constexpr double kRowHeight = 50;
  // Notice texts are measured at most this high.
  static constexpr double kMaximumTextHeight = 2000;

  NoticeAsisstantDetailController();
  ~NoticeAsisstantDetailController() override;

  // Has to be set before the push: getInfoFromNet takes no argument, so the notice is named by
  // this field alone.
  std::string noticeId;

  void viewDidLoad() override;
  // Request "718" for the notice.
  void getInfoFromNet();
  void reload() { getInfoFromNet(); }
  // A reload asked for through the base class runs the same request as a direct call to reload.
  void baseViewReloadData() override { reload(); }
  void addTableHeaderView();
  void setTopViewContent(const base::Json& detail);
  double getCellHeight(const base::Json& detail) const;
  static std::string headPlaceholderImage(const std::string& gender);

  const base::Json& m_array() const { return m_array_; }
  const std::shared_ptr<ui::ExpandableTableView>& m_myTableView() const { return m_myTableView_; }
  const std::shared_ptr<ui::View>& backView() const { return backView_; }
  const std::shared_ptr<ui::Label>& topLB() const { return topLB_; }
  const std::shared_ptr<ui::Label>& timeLB() const { return timeLB_; }
  const std::shared_ptr<ui::Label>& describLB() const { return describLB_; }

  int64_t numberOfSections(ui::ExpandableTableView& tableView) override;
  int64_t numberOfRows(ui::ExpandableTableView& tableView, int64_t section) override;
  // Ignores the path: the rows that open have one fixed height, 50.
  std::optional<double> heightForRow(ui::ExpandableTableView& tableView, const ui::IndexPath& indexPath) override {
    return kRowHeight;
  }
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::ExpandableTableView& tableView,
                                                const ui::IndexPath& indexPath) override;
  int64_t numberOfSubRows(ui::ExpandableTableView& tableView, const ui::IndexPath& indexPath) override;
  std::shared_ptr<ui::TableViewCell> cellForSubRow(ui::ExpandableTableView& tableView,
                                                   const ui::SubRowIndexPath& indexPath) override;
  void didSelectSubRow(ui::ExpandableTableView& tableView, const ui::SubRowIndexPath& indexPath) override;

 private:
  // Hands back a reference, not a copy, so don't keep it past a change to the Json it refers to.
  const base::Json& group(int64_t section, int64_t row) const;

  // Starts as an empty array instead of null, so code that expects an array has one before an
  // answer arrives.
  base::Json m_array_ = base::Json::array();
  std::shared_ptr<ui::ExpandableTableView> m_myTableView_;
  std::shared_ptr<ui::View> backView_;
  std::shared_ptr<ui::Label> topLB_;
  std::shared_ptr<ui::Label> timeLB_;
  std::shared_ptr<ui::Label> describLB_;
};
