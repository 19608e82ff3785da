/*
 * Drives an expandable table with simulated taps and direct calls, then checks which rows it
 * shows, how tall they are and what its delegate is told. Model supplies the rows and records
 * selections, while Fixture hosts the table and connects the two. The table presents main rows and
 * open sub-rows as one flat list, which shown() reads back as text. Opening or closing a row
 * renumbers the rows after it, so an argument of tapRow() has to be read against the list as it
 * stands at that moment.
 */
#include "ui/ExpandableTableView.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/TestEnvironment.h"
#include "ui/ExpandableTableViewCell.h"
#include "ui/Label.h"
#include "ui/TouchDriver.h"

namespace expandable_table_view_test {

namespace {

using ui::IndexPath;
using ui::Rect;
using ui::SubRowIndexPath;

// Main rows "A" to "D" with 3, 0, 2 and 4 sub-rows; all but "D" are marked expandable.
struct Model : ui::ExpandableTableViewDelegate {
  // Both vectors are indexed by main row without a bounds check, so they must keep the same
  // length.
  std::vector<int64_t> subCounts{3, 0, 2, 4};
  std::vector<bool> marked{true, true, true, false};
  // While this is empty, heightForSubRow() names no height and the table uses its own default.
  std::optional<double> subHeight;
  std::vector<std::string> selected;

  int64_t numberOfRows(ui::ExpandableTableView&, int64_t) override {
    return static_cast<int64_t>(subCounts.size());
  }
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::ExpandableTableView&, const IndexPath& p) override {
    auto cell = std::make_shared<ui::ExpandableTableViewCell>();
    cell->textLabel()->setText(std::string(1, static_cast<char>('A' + p.row)));
    cell->setExpandable(marked[static_cast<size_t>(p.row)]);
    return cell;
  }
  std::optional<double> heightForRow(ui::ExpandableTableView&, const IndexPath&) override { return 60; }
  int64_t numberOfSubRows(ui::ExpandableTableView&, const IndexPath& p) override {
    return subCounts[static_cast<size_t>(p.row)];
  }
  std::shared_ptr<ui::TableViewCell> cellForSubRow(ui::ExpandableTableView&, const SubRowIndexPath& p) override {
    auto cell = std::make_shared<ui::TableViewCell>();
    // Sub-rows are numbered from 1, unlike main rows: row 2 with sub-row 1 gives "C1".
    cell->textLabel()->setText(std::string(1, static_cast<char>('A' + p.row)) + std::to_string(p.subRow));
    return cell;
  }
  std::optional<double> heightForSubRow(ui::ExpandableTableView&, const SubRowIndexPath&) override {
    return subHeight;
  }
  void didSelectRow(ui::ExpandableTableView&, const IndexPath& p) override {
    selected.push_back("row " + std::to_string(p.row));
  }
  void didSelectSubRow(ui::ExpandableTableView&, const SubRowIndexPath& p) override {
    selected.push_back("sub " + std::to_string(p.row) + "." + std::to_string(p.subRow));
  }
};

struct Fixture {
  std::shared_ptr<ui::View> root = std::make_shared<ui::View>(Rect::make(0, 0, 320, 568));
  std::shared_ptr<ui::ExpandableTableView> table = std::make_shared<ui::ExpandableTableView>(Rect::make(0, 0, 320, 568));
  ui::TouchDriver driver{root};
  Model model;
  Fixture() {
    root->addSubview(table);
    table->setExpandableDelegate(&model);
    table->layoutIfNeeded();
  }
  // The model is declared after the table and so is destroyed before it; clearing the delegate
  // first leaves the table no pointer to a dead model.
  ~Fixture() { table->setExpandableDelegate(nullptr); }

  std::vector<std::string> shown() {
    std::vector<std::string> texts;
    for (int64_t r = 0; r < table->numberOfRows(0); ++r) {
      auto cell = table->cellForRow(IndexPath{0, r});
      // A row without a cell still takes a place in the list, so the later texts keep their
      // positions.
      texts.push_back(cell ? cell->textLabel()->text() : "?");
    }
    return texts;
  }
  void tapRow(int64_t tableRow) {
    const Rect r = table->rectForRow(IndexPath{0, tableRow});
    // The row's rectangle is in content coordinates, so the scroll offset is taken off to get the
    // touch point. Unscrolled and with all rows closed, row 2 spans 120 to 180 and is tapped at y
    // = 150.
    driver.tap({160, r.midY() - table->contentOffset().y});
    driver.wait(0.5);  // the row animation ends
  }
};

TEST(ExpandableTableViewTest, ATapOpensAndClosesSubRowsBelowTheRowAndSeveralStayOpen) {
  Fixture f;
  EXPECT_EQ(f.shown(), (std::vector<std::string>{"A", "B", "C", "D"}));
  auto mark = std::dynamic_pointer_cast<ui::ExpandableTableViewCell>(f.table->cellForRow(IndexPath{0, 0}))->expandMark();
  ASSERT_NE(mark, nullptr);
  EXPECT_EQ(mark->text(), "▶");

  f.tapRow(2);  // C opens
  f.tapRow(0);  // A opens as well
  EXPECT_EQ(f.shown(), (std::vector<std::string>{"A", "A1", "A2", "A3", "B", "C", "C1", "C2", "D"}));
  EXPECT_TRUE(f.table->isExpanded(IndexPath{0, 0}));
  EXPECT_EQ(std::dynamic_pointer_cast<ui::ExpandableTableViewCell>(f.table->cellForRow(IndexPath{0, 0}))
                ->expandMark()->text(), "▼");
  // Sub-rows default to 50 points; main rows take the delegate's height.
  EXPECT_EQ(f.table->rectForRow(IndexPath{0, 1}), Rect::make(0, 60, 320, 50));
  EXPECT_EQ(f.table->rectForRow(IndexPath{0, 4}).minY(), 60 + 3 * 50);

  f.tapRow(2);  // a sub-row: reported with its main row and its number from 1
  f.tapRow(0);  // A closes; C stays open
  EXPECT_EQ(f.shown(), (std::vector<std::string>{"A", "B", "C", "C1", "C2", "D"}));
  f.tapRow(3);  // D is not marked: selected, nothing opens
  f.tapRow(1);  // B opens with no sub-rows
  EXPECT_EQ(f.shown(), (std::vector<std::string>{"A", "B", "C", "C1", "C2", "D"}));
  // The sub-row entries follow from the list at each tap. With A open, table row 2 is A2, hence
  // "sub 0.2". Once A has closed, the list is A, B, C, C1, C2, D, so table row 3 is C1, hence "sub
  // 2.1".
  EXPECT_EQ(f.model.selected,
            (std::vector<std::string>{"row 2", "row 0", "sub 0.2", "row 0", "sub 2.1", "row 1"}));
}

TEST(ExpandableTableViewTest, SubRowHeightsFromTheDelegateAndCollapseAll) {
  Fixture f;
  f.model.subHeight = 30;
  f.table->setExpanded(IndexPath{0, 3}, true);  // opens even without the mark
  EXPECT_EQ(f.shown(), (std::vector<std::string>{"A", "B", "C", "D", "D1", "D2", "D3", "D4"}));
  EXPECT_EQ(f.table->rectForRow(IndexPath{0, 5}), Rect::make(0, 4 * 60 + 30, 320, 30));
  // Table rows 0 to 3 are the main rows and 4 to 7 are D1 to D4, so row 6 is D3.
  const auto place = f.table->placeOfTableRow(IndexPath{0, 6});
  EXPECT_EQ(place.mainRow, (IndexPath{0, 3}));
  EXPECT_EQ(place.subRow, 3);
  f.table->collapseAll();
  EXPECT_EQ(f.shown(), (std::vector<std::string>{"A", "B", "C", "D"}));
}

}  // namespace

}  // namespace expandable_table_view_test
