/*
 * Presents main rows and their sub rows as the flat rows of an ordinary table. The adapter is the
 * table's data source and delegate: it answers each call by turning a table row into a main row
 * and sub row with placeOfTableRow, then asks expandableDelegate_. The set expanded_ decides which
 * sub rows exist, so both row mappings and the row count depend on it. Any change to it has to be
 * followed by a matching insert, delete or reload.
 */
#include "ui/ExpandableTableView.h"

#include <vector>

#include "ui/ExpandableTableViewCell.h"

namespace ui {

ExpandableTableView::ExpandableTableView(const Rect& frame, TableViewStyle style) : TableView(frame, style) {
  setDataSource(&adapter_);
  setDelegate(&adapter_);
}

// The table keeps pointers to the adapter; nothing asks it once destruction has begun.
ExpandableTableView::~ExpandableTableView() { expandableDelegate_ = nullptr; }

void ExpandableTableView::setExpandableDelegate(ExpandableTableViewDelegate* delegate) {
  expandableDelegate_ = delegate;
  // The open rows belonged to the old delegate's data.
  expanded_.clear();
  reloadData();
}

// A negative count is taken as none, so the row sums can't shrink.
int64_t ExpandableTableView::subRowCount(const IndexPath& mainRow) {
  if (expandableDelegate_ == nullptr) return 0;
  const int64_t count = expandableDelegate_->numberOfSubRows(*this, mainRow);
  return count > 0 ? count : 0;
}

// Walks the section, with `at` as the table row reached so far. Take three main rows with row 1
// open and holding 2 sub rows: table row 3 passes main rows 0 and 1, `at` is then 2, and 3 < 2 + 2
// gives sub row 3 - 2 + 1 = 2 of main row 1. Sub rows count from 1, and 0 means the main row
// itself.
ExpandableTableView::Place ExpandableTableView::placeOfTableRow(const IndexPath& tableRow) {
  Place place{IndexPath{tableRow.section, 0}, 0};
  if (expandableDelegate_ == nullptr) return place;
  const int64_t mains = expandableDelegate_->numberOfRows(*this, tableRow.section);
  int64_t at = 0;
  for (int64_t row = 0; row < mains; ++row) {
    const IndexPath mainRow{tableRow.section, row};
    if (at == tableRow.row) return Place{mainRow, 0};
    ++at;
    if (!isExpanded(mainRow)) continue;
    const int64_t subs = subRowCount(mainRow);
    if (tableRow.row < at + subs) return Place{mainRow, tableRow.row - at + 1};
    at += subs;
  }
  // A row past the end maps to one main row beyond the last.
  return Place{IndexPath{tableRow.section, mains}, 0};
}

// The reverse mapping for main rows. In the same example main row 2 lies at table row 1 + (1 + 2)
// = 4.
IndexPath ExpandableTableView::tableRowOfMainRow(const IndexPath& mainRow) {
  int64_t at = 0;
  for (int64_t row = 0; row < mainRow.row; ++row) {
    const IndexPath before{mainRow.section, row};
    at += 1 + (isExpanded(before) ? subRowCount(before) : 0);
  }
  return IndexPath{mainRow.section, at};
}

void ExpandableTableView::setExpanded(const IndexPath& mainRow, bool expanded) {
  if (isExpanded(mainRow) == expanded) return;
  // Depends only on the rows before this one, so its own opening or closing doesn't move it.
  const IndexPath first = tableRowOfMainRow(mainRow);
  if (expanded) expanded_.insert({mainRow.section, mainRow.row});
  // Counted while the row is in expanded_, both when opening and when closing.
  const int64_t subs = subRowCount(mainRow);
  if (!expanded) expanded_.erase({mainRow.section, mainRow.row});
  std::vector<IndexPath> rows;
  for (int64_t i = 1; i <= subs; ++i) rows.push_back(IndexPath{first.section, first.row + i});
  // Inserting or deleting sub rows leaves the main row's cell in place, so its state is set here.
  if (auto cell = std::dynamic_pointer_cast<ExpandableTableViewCell>(cellForRow(first))) cell->setExpanded(expanded);
  // The row still counts as expanded or collapsed; the table just has nothing to insert or delete.
  if (rows.empty()) return;
  if (expanded) {
    // expanded_ has already changed by now, so numberOfRows gives the new total when the table
    // asks.
    insertRows(rows, TableViewRowAnimation::Top);
  } else {
    deleteRows(rows, TableViewRowAnimation::Top);
  }
}

void ExpandableTableView::collapseAll() {
  expanded_.clear();
  reloadData();
}

int64_t ExpandableTableView::Adapter::numberOfSections(TableView&) {
  return owner_.expandableDelegate_ != nullptr ? owner_.expandableDelegate_->numberOfSections(owner_) : 0;
}

int64_t ExpandableTableView::Adapter::numberOfRows(TableView&, int64_t section) {
  if (owner_.expandableDelegate_ == nullptr) return 0;
  const int64_t mains = owner_.expandableDelegate_->numberOfRows(owner_, section);
  int64_t rows = 0;
  for (int64_t row = 0; row < mains; ++row) {
    const IndexPath mainRow{section, row};
    rows += 1 + (owner_.isExpanded(mainRow) ? owner_.subRowCount(mainRow) : 0);
  }
  return rows;
}

std::shared_ptr<TableViewCell> ExpandableTableView::Adapter::cellForRow(TableView&, const IndexPath& indexPath) {
  const Place place = owner_.placeOfTableRow(indexPath);
  std::shared_ptr<TableViewCell> cell;
  if (place.subRow > 0) {
    cell = owner_.expandableDelegate_->cellForSubRow(owner_, {place.mainRow.section, place.mainRow.row, place.subRow});
  } else {
    cell = owner_.expandableDelegate_->cellForRow(owner_, place.mainRow);
    if (auto expandable = std::dynamic_pointer_cast<ExpandableTableViewCell>(cell)) {
      // Written both ways, so a cell the delegate hands out again doesn't keep the state of
      // another row.
      expandable->setExpanded(expandable->isExpandable() && owner_.isExpanded(place.mainRow));
    }
  }
  // A delegate that returns no cell gets an empty plain one.
  return cell ? cell : std::make_shared<TableViewCell>();
}

double ExpandableTableView::Adapter::heightForRow(TableView&, const IndexPath& indexPath) {
  const Place place = owner_.placeOfTableRow(indexPath);
  if (owner_.expandableDelegate_ == nullptr) return owner_.rowHeight();
  if (place.subRow > 0) {
    // The delegate may leave a height open: sub rows then use kSubRowHeight, and main rows the
    // table's rowHeight.
    return owner_.expandableDelegate_->heightForSubRow(owner_, {place.mainRow.section, place.mainRow.row, place.subRow})
        .value_or(kSubRowHeight);
  }
  return owner_.expandableDelegate_->heightForRow(owner_, place.mainRow).value_or(owner_.rowHeight());
}

void ExpandableTableView::Adapter::didSelectRow(TableView&, const IndexPath& indexPath) {
  if (owner_.expandableDelegate_ == nullptr) return;
  const Place place = owner_.placeOfTableRow(indexPath);
  if (place.subRow > 0) {
    owner_.expandableDelegate_->didSelectSubRow(owner_, {place.mainRow.section, place.mainRow.row, place.subRow});
    return;
  }
  // Only a row whose cell is present and expandable toggles; other main rows go straight to
  // didSelectRow.
  auto cell = std::dynamic_pointer_cast<ExpandableTableViewCell>(owner_.cellForRow(indexPath));
  if (cell && cell->isExpandable()) {
    owner_.deselectRow(indexPath, false);
    // Sub rows come and go below this row, so its own index path still holds.
    owner_.setExpanded(place.mainRow, !owner_.isExpanded(place.mainRow));
  }
  // Told after the toggle, so a delegate that asks isExpanded here sees the new state.
  owner_.expandableDelegate_->didSelectRow(owner_, place.mainRow);
}

}  // namespace ui
