// The swipe-options row in a real table: a swipe shows the more button beside the delete
// button with each row's titles, colours and widths, the delegate titles the more button and
// hears its tap, the delete button still commits, and code hides both.

#include "ui/SwipeOptionsTableViewCell.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/TestEnvironment.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/TableView.h"
#include "ui/TouchDriver.h"

namespace swipe_options_table_view_cell_test {

namespace {

using ui::IndexPath;
using ui::Rect;
using ui::SwipeOptionsTableViewCell;
using ui::TableView;

// Rows of one section that can be swiped; row 1 gets its own looks.
struct Rows : ui::TableViewDataSource, ui::TableViewDelegate, ui::SwipeOptionsCellDelegate {
  std::vector<std::string> rows{"a", "b", "c"};
  // The delegate's answer for the more button. A row whose look has a title of its own shows that
  // one instead.
  std::string moreTitle = "More";
  // Records delegate calls in order, so a test can check both which came and how often.
  std::vector<std::string> calls;

  int64_t numberOfRows(TableView&, int64_t) override { return static_cast<int64_t>(rows.size()); }
  std::shared_ptr<ui::TableViewCell> cellForRow(TableView& table, const IndexPath& p) override {
    // The cast relies on the fixture registering this one class under "row". The registration also
    // lets the table make a cell when none is queued.
    auto cell = std::static_pointer_cast<SwipeOptionsTableViewCell>(table.dequeueReusableCell("row"));
    cell->textLabel()->setText(rows[p.row]);
    cell->setSwipeDelegate(this);
    // The row's text picks the look, not its index, so the look would follow the row if the list
    // changed.
    if (rows[p.row] == "b") {
      cell->setDeleteButtonLook({"删除", ui::Color::rgb255(255, 0, 0), 70});
      cell->setMoreButtonLook({"设置", ui::Color::lightGray(), 73});
    } else {
      // Cells are reused, so the plain rows have to clear both looks. Otherwise a cell that last
      // showed "b" would keep its titles, colours and widths.
      cell->setDeleteButtonLook({});
      cell->setMoreButtonLook({});
    }
    return cell;
  }
  bool canEditRow(TableView&, const IndexPath&) override { return true; }
  // The commit is recorded and nothing else: the row stays in the model and the table is not told
  // to delete it.
  void commitEditingStyle(TableView&, ui::TableViewCellEditingStyle, const IndexPath& p) override {
    calls.push_back("commit " + p.description());
  }
  std::string titleForDeleteConfirmationButton(TableView&, const IndexPath&) override { return "移除"; }
  std::string titleForMoreOptionButton(TableView&, const IndexPath& p) override {
    calls.push_back("title " + p.description());
    return moreTitle;
  }
  void moreOptionButtonPressed(TableView&, const IndexPath& p) override {
    calls.push_back("more " + p.description());
  }
};

// The table gets plain pointers to the model, which is declared after it and so destroyed before
// it. The destructor therefore unhooks both pointers first. The driver is built from root and must
// be declared after it.
struct Fixture {
  std::shared_ptr<ui::View> root = std::make_shared<ui::View>(Rect::make(0, 0, 320, 568));
  std::shared_ptr<TableView> table = std::make_shared<TableView>(Rect::make(0, 0, 320, 568));
  ui::TouchDriver driver{root};
  Rows model;

  Fixture() {
    table->registerCellClass("row", [] {
      return std::make_shared<SwipeOptionsTableViewCell>(ui::TableViewCellStyle::Default, "row");
    });
    table->setDataSource(&model);
    table->setDelegate(&model);
    root->addSubview(table);
    // Layout creates the cells, and without them there would be nothing to swipe.
    table->layoutIfNeeded();
  }
  ~Fixture() {
    table->setDataSource(nullptr);
    table->setDelegate(nullptr);
  }
  // Drags 160 points to the left along the row's middle, then waits before handing out the cell.
  // The row's position in the table serves as the touch position because the table sits at the
  // root's origin and is not scrolled.
  std::shared_ptr<SwipeOptionsTableViewCell> swipe(int64_t row) {
    const Rect r = table->rectForRow(IndexPath{0, row});
    driver.drag(ui::Point{280, r.midY()}, ui::Point{120, r.midY()}, 10, 0.3);
    driver.wait(0.5);
    return std::static_pointer_cast<SwipeOptionsTableViewCell>(table->cellForRow(IndexPath{0, row}));
  }
};

TEST(SwipeOptionsTableViewCellTest, ASwipeShowsBothButtonsWithTheRowsLooksOrTheDefaults) {
  // Row 1 brings its own looks and ignores the delegate's titles. Row 0 has empty looks and takes
  // both titles from the delegate. A width without a value is left unchecked.
  struct Case {
    int64_t row;
    std::string moreTitle;
    std::string deleteShown, moreShown;
    std::optional<double> deleteWidth, moreWidth;
  };
  const std::vector<Case> cases = {
      {1, "More", "删除", "设置", 70, 73},
      {0, "选项", "移除", "选项", std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    Fixture f;
    f.model.moreTitle = c.moreTitle;
    auto cell = f.swipe(c.row);
    ASSERT_EQ(f.table->indexPathForDeleteConfirmation(), (IndexPath{0, c.row}));
    auto remove = cell->deleteConfirmationButton();
    auto more = cell->moreOptionButton();
    ASSERT_TRUE(remove && more);
    EXPECT_EQ(remove->currentTitle(), c.deleteShown);
    EXPECT_EQ(more->currentTitle(), c.moreShown);
    // The delegate is asked for the title exactly once per swipe, even for row 1, whose own title
    // wins.
    EXPECT_EQ(f.model.calls, (std::vector<std::string>{"title " + IndexPath{0, c.row}.description()}));
    if (c.deleteWidth) {
      EXPECT_EQ(remove->frame().width(), *c.deleteWidth);
    }
    if (c.moreWidth) {
      EXPECT_EQ(more->frame().width(), *c.moreWidth);
    }
    // Side by side at the right edge, the content moved left by both.
    EXPECT_EQ(remove->frame().maxX(), 320);
    EXPECT_EQ(more->frame().maxX(), remove->frame().x());
    // For row 1 the delete button covers x 250 to 320 and the more button 177 to 250, so the
    // content moves to -143.
    EXPECT_EQ(cell->contentView()->frame().x(), -(remove->frame().width() + more->frame().width()));
    if (c.row == 1) {
      EXPECT_EQ(remove->backgroundColor(), ui::Color::rgb255(255, 0, 0));
      EXPECT_EQ(more->backgroundColor(), ui::Color::lightGray());
    }
  }
}

TEST(SwipeOptionsTableViewCellTest, TheMoreButtonReportsItsRowTheDeleteButtonCommitsAndCodeHidesBoth) {
  Fixture f;
  auto cell = f.swipe(2);
  auto more = cell->moreOptionButton();
  ASSERT_TRUE(more);
  // The tap must add one call, and no second request for the title.
  f.driver.tap(*more);
  EXPECT_EQ(f.model.calls, (std::vector<std::string>{"title [0, 2]", "more [0, 2]"}));
  // The more button leaves the row as it is; code hides both buttons.
  ASSERT_EQ(f.table->indexPathForDeleteConfirmation(), (IndexPath{0, 2}));
  cell->hideSwipeOptions(false);
  EXPECT_EQ(f.table->indexPathForDeleteConfirmation(), std::nullopt);
  EXPECT_EQ(cell->deleteConfirmationButton(), nullptr);
  EXPECT_EQ(cell->moreOptionButton(), nullptr);
  EXPECT_EQ(cell->contentView()->frame().x(), 0);
  // The test still holds the button, so it can check that the button has left the view tree.
  EXPECT_EQ(more->superview(), nullptr);

  // The calls of the first swipe are dropped, so that the next list shows the second row's alone.
  f.model.calls.clear();
  cell = f.swipe(1);
  auto remove = cell->deleteConfirmationButton();
  ASSERT_TRUE(remove);
  f.driver.tap(*remove);
  EXPECT_EQ(f.model.calls, (std::vector<std::string>{"title [0, 1]", "commit [0, 1]"}));
  f.driver.wait(0.5);
  // The commit closes the swipe by itself: the more button goes too, although the model kept its
  // row.
  EXPECT_EQ(cell->moreOptionButton(), nullptr);
}

}  // namespace

}  // namespace swipe_options_table_view_cell_test
