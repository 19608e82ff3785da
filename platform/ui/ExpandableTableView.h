#pragma once
// A table whose main rows can open to show sub-rows directly below them. One delegate object
// answers for the main rows and the sub-rows; a tap on a main row whose cell is an expandable
// ExpandableTableViewCell shows or hides its sub-rows (several rows may be open at once).

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <utility>

#include "ui/DelegatePtr.h"
#include "ui/TableView.h"

namespace ui {

class ExpandableTableView;
class ExpandableTableViewCell;

// A sub-row: its section, its main row and its number under the main row, counted from 1.
struct SubRowIndexPath {
  int64_t section = 0;
  int64_t row = 0;
  int64_t subRow = 1;
  bool operator==(const SubRowIndexPath&) const = default;
};

class ExpandableTableViewDelegate : public virtual DelegateTarget {
 public:
  virtual ~ExpandableTableViewDelegate() = default;
  virtual int64_t numberOfSections(ExpandableTableView& tableView) { return 1; }
  virtual int64_t numberOfRows(ExpandableTableView& tableView, int64_t section) = 0;
  virtual std::shared_ptr<TableViewCell> cellForRow(ExpandableTableView& tableView, const IndexPath& indexPath) = 0;
  // Unset: the table's row height.
  virtual std::optional<double> heightForRow(ExpandableTableView& tableView, const IndexPath& indexPath) {
    return std::nullopt;
  }
  virtual int64_t numberOfSubRows(ExpandableTableView& tableView, const IndexPath& indexPath) = 0;
  virtual std::shared_ptr<TableViewCell> cellForSubRow(ExpandableTableView& tableView,
                                                       const SubRowIndexPath& indexPath) = 0;
  // Unset: kSubRowHeight.
  virtual std::optional<double> heightForSubRow(ExpandableTableView& tableView, const SubRowIndexPath& indexPath) {
    return std::nullopt;
  }
  virtual void didSelectRow(ExpandableTableView& tableView, const IndexPath& indexPath) {}
  virtual void didSelectSubRow(ExpandableTableView& tableView, const SubRowIndexPath& indexPath) {}
};

class ExpandableTableView : public TableView {
 public:
  static constexpr double kSubRowHeight = 50;

  explicit ExpandableTableView(const Rect& frame = {}, TableViewStyle style = TableViewStyle::Plain);
  ~ExpandableTableView() override;

  // Non-owning; the owner clears it before it goes.
  ExpandableTableViewDelegate* expandableDelegate() const { return expandableDelegate_.get(); }
  void setExpandableDelegate(ExpandableTableViewDelegate* delegate);

  bool isExpanded(const IndexPath& mainRow) const { return expanded_.count({mainRow.section, mainRow.row}) != 0; }
  // Opens or closes a main row's sub-rows (whether or not its cell is marked expandable).
  void setExpanded(const IndexPath& mainRow, bool expanded);
  // Closes every row and reloads.
  void collapseAll();

  // What a table row shows: a main row, or a sub-row (subRow ≥ 1).
  struct Place {
    IndexPath mainRow;
    int64_t subRow = 0;
  };
  Place placeOfTableRow(const IndexPath& tableRow);
  // The table row of a main row (its sub-rows follow it).
  IndexPath tableRowOfMainRow(const IndexPath& mainRow);

 private:
  int64_t subRowCount(const IndexPath& mainRow);

  // Answers the table for the main rows and the sub-rows.
  class Adapter : public TableViewDataSource, public TableViewDelegate {
   public:
    explicit Adapter(ExpandableTableView& owner) : owner_(owner) {}
    int64_t numberOfSections(TableView& tableView) override;
    int64_t numberOfRows(TableView& tableView, int64_t section) override;
    std::shared_ptr<TableViewCell> cellForRow(TableView& tableView, const IndexPath& indexPath) override;
    double heightForRow(TableView& tableView, const IndexPath& indexPath) override;
    void didSelectRow(TableView& tableView, const IndexPath& indexPath) override;

   private:
    ExpandableTableView& owner_;
  };

  Adapter adapter_{*this};
  DelegatePtr<ExpandableTableViewDelegate> expandableDelegate_;
  std::set<std::pair<int64_t, int64_t>> expanded_;
};

}  // namespace ui
