/*
 * Drives a table through touches, scrolling and updates, and checks rows, cells and delegate
 * calls. Model holds the rows and answers the table's questions, while Fixture puts a table over
 * it and sends touches through a driver. The table keeps its own row counts, so a test changes the
 * model first and then announces the change or reloads. Animations run on the test clock: frames
 * and row positions are final at once, while presentation layers and leaving cells need a wait.
 * Coordinates assume a table of 320 by 568 at the root's origin and rows of 44 points.
 */
#include "ui/TableView.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/Log.h"
#include "support/TestEnvironment.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/TouchDriver.h"

namespace table_view_test {

namespace {

using ui::IndexPath;
using ui::Point;
using ui::Rect;
using ui::TableView;
using ui::TableViewCell;
using ui::View;

// Sections of named rows, with optional heights, titles and header views; records what the table
// asks and tells.
struct Model : ui::TableViewDataSource, ui::TableViewDelegate {
  std::vector<std::vector<std::string>> sections;
  // Rows without an entry get the table's own row height. An entry of 0 is a real height and not a
  // missing one.
  std::map<IndexPath, double> rowHeights;
  std::map<int64_t, double> headerHeights;
  std::map<int64_t, double> footerHeights;
  // A section without an entry answers with no view, and its title, if it has one, then makes the
  // header.
  std::map<int64_t, std::shared_ptr<View>> headerViews;
  std::map<int64_t, std::string> headerTitles;
  std::vector<std::string> indexTitles;
  // Off by default, so a test has to switch it on before a swipe or a delete control can appear.
  bool editable = false;
  bool movable = false;
  std::string deleteTitle = "删除";
  std::vector<std::string> calls;

  int64_t numberOfSections(TableView&) override { return static_cast<int64_t>(sections.size()); }
  int64_t numberOfRows(TableView&, int64_t section) override {
    return static_cast<int64_t>(sections[section].size());
  }
  std::shared_ptr<TableViewCell> cellForRow(TableView& table, const IndexPath& p) override {
    // The fixture registers a class for "row", so a cell is made when none is queued. A reused
    // cell still has its old text, which is why the text is set each time.
    auto cell = table.dequeueReusableCell("row");
    cell->textLabel()->setText(sections[p.section][p.row]);
    return cell;
  }
  std::optional<std::string> titleForHeader(TableView&, int64_t section) override {
    auto it = headerTitles.find(section);
    if (it == headerTitles.end()) return std::nullopt;
    return it->second;
  }
  bool canEditRow(TableView&, const IndexPath&) override { return editable; }
  void commitEditingStyle(TableView& table, ui::TableViewCellEditingStyle style, const IndexPath& p) override {
    calls.push_back("commit " + p.description());
    if (style != ui::TableViewCellEditingStyle::Delete) return;
    // The row leaves the model before the table hears of it. deleteRows compares the announced
    // change with the data source's new count, and the old count would not match.
    sections[p.section].erase(sections[p.section].begin() + p.row);
    table.deleteRows({p}, ui::TableViewRowAnimation::Fade);
  }
  bool canMoveRow(TableView&, const IndexPath&) override { return movable; }
  // The target index counts after the row has been taken out. Moving 1 to 4 in rows 0 to 5 first
  // leaves 0, 2, 3, 4, 5 and then inserts before 5, giving 0, 2, 3, 4, 1, 5.
  void moveRow(TableView&, const IndexPath& from, const IndexPath& to) override {
    calls.push_back("move " + from.description() + " " + to.description());
    auto text = sections[from.section][from.row];
    sections[from.section].erase(sections[from.section].begin() + from.row);
    sections[to.section].insert(sections[to.section].begin() + to.row, text);
  }
  std::vector<std::string> sectionIndexTitles(TableView&) override { return indexTitles; }

  double heightForRow(TableView& table, const IndexPath& p) override {
    auto it = rowHeights.find(p);
    return it != rowHeights.end() ? it->second : table.rowHeight();
  }
  double heightForHeader(TableView& table, int64_t section) override {
    auto it = headerHeights.find(section);
    // Without an entry the base class decides, which keeps the standard heights for titled and
    // grouped sections under test.
    return it != headerHeights.end() ? it->second : ui::TableViewDelegate::heightForHeader(table, section);
  }
  double heightForFooter(TableView& table, int64_t section) override {
    auto it = footerHeights.find(section);
    return it != footerHeights.end() ? it->second : ui::TableViewDelegate::heightForFooter(table, section);
  }
  std::shared_ptr<View> viewForHeader(TableView&, int64_t section) override {
    auto it = headerViews.find(section);
    return it != headerViews.end() ? it->second : nullptr;
  }
  void didSelectRow(TableView&, const IndexPath& p) override { calls.push_back("select " + p.description()); }
  void didDeselectRow(TableView&, const IndexPath& p) override { calls.push_back("deselect " + p.description()); }
  std::string titleForDeleteConfirmationButton(TableView&, const IndexPath&) override { return deleteTitle; }
  void accessoryButtonTapped(TableView&, const IndexPath& p) override { calls.push_back("accessory " + p.description()); }
  void willDisplayCell(TableView&, TableViewCell& cell, const IndexPath& p) override {
    // The button is added just before a cell shows, so cells already on screen get it after a
    // reload.
    if (detailButtons) cell.setAccessoryType(ui::TableViewCellAccessoryType::DetailButton);
  }
  bool detailButtons = false;
};

// Makes "row 0" up to one below the count. The number in the text stays with the row, so tests can
// see where it went after a move or a deletion.
std::vector<std::string> numbered(int count, const std::string& prefix = "row ") {
  std::vector<std::string> rows;
  for (int i = 0; i < count; ++i) rows.push_back(prefix + std::to_string(i));
  return rows;
}

// A full-screen plain table over a model; cells come from a factory that counts them.
struct Fixture {
  // The driver is built from root and has to be declared after it. The model comes after the table
  // and is destroyed before it, which is why the destructor clears the table's pointers.
  std::shared_ptr<View> root = std::make_shared<View>(Rect::make(0, 0, 320, 568));
  std::shared_ptr<TableView> table;
  ui::TouchDriver driver{root};
  Model model;
  // Goes up when the table has to build a cell. Reused cells do not count.
  int created = 0;

  explicit Fixture(std::vector<std::vector<std::string>> sections = {numbered(30)},
                   ui::TableViewStyle style = ui::TableViewStyle::Plain) {
    // The model must be filled before the table is connected, since the layout below already asks
    // it for rows.
    model.sections = std::move(sections);
    table = std::make_shared<TableView>(Rect::make(0, 0, 320, 568), style);
    // The factory keeps a pointer to this fixture, so a fixture must not be copied or moved while
    // its table can still make cells.
    table->registerCellClass("row", [this] {
      ++created;
      return std::make_shared<TableViewCell>(ui::TableViewCellStyle::Default, "row");
    });
    table->setDataSource(&model);
    table->setDelegate(&model);
    root->addSubview(table);
    table->layoutIfNeeded();
  }
  ~Fixture() {
    // The table holds plain pointers to the model, and a shared pointer elsewhere could keep the
    // table alive longer.
    table->setDataSource(nullptr);
    table->setDelegate(nullptr);
  }

  // The texts of the cells on screen, top to bottom.
  std::vector<std::string> shown() const {
    std::vector<std::string> texts;
    for (const auto& p : table->indexPathsForVisibleRows()) texts.push_back(table->cellForRow(p)->textLabel()->text());
    return texts;
  }
  // Cells that are still subviews of the table (leaving ones included).
  size_t cellSubviews() const {
    // Counts by type, since the table also has other subviews such as headers and separators. A
    // number above that of the visible rows means that cells are still fading out or were left
    // behind.
    return static_cast<size_t>(std::count_if(table->subviews().begin(), table->subviews().end(), [](const auto& v) {
      return dynamic_cast<TableViewCell*>(v.get()) != nullptr;
    }));
  }
  // Turns a row into a touch point by taking off the scroll offset. Row 3 of an unscrolled table
  // spans 132 to 176 and gives y 154. At the default x the point is in the middle of the row.
  Point screenPoint(const IndexPath& p, double x = 160) {
    const Rect r = table->rectForRow(p);
    return Point{x, r.midY() - table->contentOffset().y};
  }
};

TEST(TableViewTest, AThousandRowsCreateOnlyTheCellsOnScreenAndReuseThemWhileScrolling) {
  Fixture f({numbered(1000)});
  // 568 / 44 points: 13 rows and part of a 14th.
  EXPECT_EQ(f.created, 13);
  EXPECT_EQ(f.table->visibleCells().size(), 13u);
  EXPECT_EQ(f.table->contentSize().height, 44000);
  EXPECT_EQ(f.shown().front(), "row 0");

  // Steps of 97 points pass more than two rows at a time and stop at uneven offsets, so rows are
  // cut at both edges. They do not land on the last offset, which is therefore set separately.
  for (double y = 0; y <= 44000 - 568; y += 97) f.table->setContentOffset(Point{0, y});
  f.table->setContentOffset(Point{0, 44000 - 568});
  // Two more than at the start: at an uneven offset the window can touch 14 rows. Without reuse
  // the count would go towards a thousand.
  EXPECT_LE(f.created, 15);
  EXPECT_EQ(f.cellSubviews(), f.table->visibleCells().size());
  const auto shown = f.shown();
  EXPECT_EQ(shown.back(), "row 999");
  // At the end the offset is 43432, which falls in row 987. Rows 987 to 999 are 13, and 999 - 13 +
  // 1 gives 987 again.
  EXPECT_EQ(shown.front(), "row " + std::to_string(999 - shown.size() + 1));
  EXPECT_EQ(f.table->cellForRow(IndexPath{0, 0}), nullptr);
  // A cell sits where its row is.
  const IndexPath last{0, 999};
  EXPECT_EQ(f.table->cellForRow(last)->frame(), f.table->rectForRow(last));
  EXPECT_EQ(f.table->indexPathForCell(*f.table->cellForRow(last)), last);

  // Without a registered class the data source gets nullptr when nothing is queued.
  TableView bare;
  EXPECT_EQ(bare.dequeueReusableCell("row"), nullptr);
}

TEST(TableViewTest, RowHeightsIncludingZeroPlaceRowsAndAZeroRowTakesNoTouches) {
  Fixture f({numbered(5)});
  f.model.rowHeights = {{IndexPath{0, 1}, 0}, {IndexPath{0, 2}, 30}, {IndexPath{0, 3}, 100}};
  // The fixture has already laid out rows of 44 points, so the new heights count from this reload
  // on.
  f.table->reloadData();
  struct Case {
    IndexPath row;
    Rect rect;
  };
  const std::vector<Case> cases = {
      {{0, 0}, Rect::make(0, 0, 320, 44)},   {{0, 1}, Rect::make(0, 44, 320, 0)},
      {{0, 2}, Rect::make(0, 44, 320, 30)},  {{0, 3}, Rect::make(0, 74, 320, 100)},
      {{0, 4}, Rect::make(0, 174, 320, 44)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row.description());
    EXPECT_EQ(f.table->rectForRow(c.row), c.rect);
  }
  EXPECT_EQ(f.table->contentSize().height, 218);
  // Rows 1 and 2 both start at 44. The row without height contains no point, so this one belongs
  // to row 2.
  EXPECT_EQ(f.table->indexPathForRowAtPoint(Point{10, 44}), (IndexPath{0, 2}));
  EXPECT_EQ(f.table->indexPathForRowAtPoint(Point{10, 43.9}), (IndexPath{0, 0}));
  // The rows end at 218, and below them there is no row to find.
  EXPECT_EQ(f.table->indexPathForRowAtPoint(Point{10, 300}), std::nullopt);

  // The zero row has its cell but a tap on its line selects the row below.
  ASSERT_NE(f.table->cellForRow(IndexPath{0, 1}), nullptr);
  f.driver.tap(Point{160, 44});
  EXPECT_EQ(f.model.calls, (std::vector<std::string>{"select [0, 2]"}));
  EXPECT_EQ(f.table->indexPathForSelectedRow(), (IndexPath{0, 2}));
}

TEST(TableViewTest, SectionHeadersAndFootersTakeTheirHeightsViewsAndTitles) {
  Fixture f({numbered(3), numbered(3), numbered(20)});
  auto banner = std::make_shared<View>();
  f.model.headerViews[1] = banner;
  f.model.headerHeights[1] = 50;
  f.model.headerTitles[0] = "A";
  f.model.footerHeights[0] = 10;
  f.model.headerTitles[2] = "C";
  // Titles, heights and views were added after the first layout, and the reload makes the table
  // ask for them.
  f.table->reloadData();

  // Section 0: title header of the standard 22, three rows, a 10 footer.
  EXPECT_EQ(f.table->rectForHeaderInSection(0), Rect::make(0, 0, 320, 22));
  EXPECT_EQ(f.table->rectForRow(IndexPath{0, 0}).y(), 22);
  // The footer follows the 22-point header and three rows: 22 + 3 * 44 is 154. Its 10 points end
  // the section at 164.
  EXPECT_EQ(f.table->rectForFooterInSection(0), Rect::make(0, 154, 320, 10));
  EXPECT_EQ(f.table->rectForSection(0), Rect::make(0, 0, 320, 164));
  // Section 1: the delegate's 50-point view.
  EXPECT_EQ(f.table->rectForHeaderInSection(1), Rect::make(0, 164, 320, 50));
  EXPECT_EQ(f.table->headerViewForSection(1), banner);
  EXPECT_EQ(banner->frame(), Rect::make(0, 164, 320, 50));
  EXPECT_EQ(banner->superview(), f.table.get());
  // A plain section without title or height has no header.
  f.model.headerTitles.erase(0);
  f.table->reloadData();
  EXPECT_EQ(f.table->rectForHeaderInSection(0).height(), 0);
  EXPECT_EQ(f.table->rectForRow(IndexPath{0, 0}).y(), 0);

  // A plain header stays pinned at the top while its section scrolls under it.
  const Rect third = f.table->rectForSection(2);
  f.table->setContentOffset(Point{0, third.y() + 200});
  // The offset is 200 points into section 2, whose header would normally be out of sight. The
  // pinned header sits at the offset itself, the top of the visible area.
  auto header = f.table->headerViewForSection(2);
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(header->frame().y(), third.y() + 200);
  // A title gets the standard header: the title in a label inset from the edge.
  ASSERT_EQ(header->subviews().size(), 1u);
  auto* title = dynamic_cast<ui::Label*>(header->subviews().front().get());
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->text(), "C");
  EXPECT_EQ(title->frame(), Rect::make(15, 0, 290, 22));
  EXPECT_EQ(f.table->headerViewForSection(0), nullptr);  // scrolled away

  // Grouped sections always get the standard spacing.
  Fixture grouped({numbered(2), numbered(2)}, ui::TableViewStyle::Grouped);
  // The first section takes 18 above its rows, 88 for two rows and 18 below. The second adds its
  // own 18 above row 0, which makes 142.
  EXPECT_EQ(grouped.table->rectForRow(IndexPath{1, 0}).y(), 18 + 88 + 18 + 18);
}

TEST(TableViewTest, TableHeaderViewPushesRowsDownAndANewHeightTakesEffectWhenSetAgain) {
  Fixture f;
  auto header = std::make_shared<View>(Rect::make(0, 0, 320, 100));
  f.table->setTableHeaderView(header);
  EXPECT_EQ(f.table->rectForRow(IndexPath{0, 0}).y(), 100);
  EXPECT_EQ(f.table->cellForRow(IndexPath{0, 0})->frame().y(), 100);
  header->setFrame(Rect::make(0, 0, 320, 40));
  // Setting the same view again makes the table read its height anew and move the rows from 100 to
  // 40.
  f.table->setTableHeaderView(header);
  EXPECT_EQ(f.table->rectForRow(IndexPath{0, 0}).y(), 40);
  EXPECT_EQ(f.table->cellForRow(IndexPath{0, 0})->frame().y(), 40);

  // Without a footer view, separators go on below the last row; an empty footer stops them.
  Fixture few({numbered(3)});
  ASSERT_FALSE(few.table->fillerSeparators().empty());
  // Three rows end at 132, so the first empty row ends at 176. Its line is half a point thick,
  // lies just above that and starts 15 points in.
  EXPECT_EQ(few.table->fillerSeparators().front()->frame(), Rect::make(15, 4 * 44 - 0.5, 305, 0.5));
  EXPECT_EQ(few.table->fillerSeparators().size(), 9u);  // at 176, 220 ... 528
  // A footer view without size is enough to stop the lines.
  few.table->setTableFooterView(std::make_shared<View>());
  EXPECT_TRUE(few.table->fillerSeparators().empty());

  auto footer = std::make_shared<View>(Rect::make(0, 0, 320, 60));
  f.table->setTableFooterView(footer);
  // The footer comes after the header of 40 and thirty rows, at 1360, and the content then ends at
  // 1420.
  EXPECT_EQ(footer->frame().y(), 40 + 30 * 44);
  EXPECT_EQ(f.table->contentSize().height, 40 + 30 * 44 + 60);
}

TEST(TableViewTest, SwipeRevealsTheDeleteButtonAndItsTapCommitsTheRow) {
  Fixture f({numbered(10)});
  f.model.editable = true;
  f.model.deleteTitle = "移除";
  // The drag goes 130 points to the left along one row. The table must take it as a swipe and not
  // as a scroll, so the offset is checked next.
  f.driver.drag(f.screenPoint(IndexPath{0, 3}, 280), f.screenPoint(IndexPath{0, 3}, 150), 10, 0.3);
  EXPECT_EQ(f.table->contentOffset(), (Point{0, 0}));
  ASSERT_EQ(f.table->indexPathForDeleteConfirmation(), (IndexPath{0, 3}));
  auto cell = f.table->cellForRow(IndexPath{0, 3});
  auto button = cell->deleteConfirmationButton();
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->currentTitle(), "移除");
  EXPECT_TRUE(f.model.calls.empty());  // the swipe selected nothing

  f.driver.wait(0.5);
  f.driver.tap(*button);
  EXPECT_EQ(f.model.calls, (std::vector<std::string>{"commit [0, 3]"}));
  // The commit removed the row with a fade, and its cell stays a subview until the fade is over.
  // Without this wait the count below would include it.
  f.driver.wait(0.5);
  EXPECT_EQ(f.shown(), (std::vector<std::string>{"row 0", "row 1", "row 2", "row 4", "row 5", "row 6", "row 7", "row 8",
                                                 "row 9"}));
  EXPECT_EQ(f.cellSubviews(), 9u);
}

TEST(TableViewTest, SwipeNeedsAnEditableRowAndAVerticalDragStillScrolls) {
  {
    SCOPED_TRACE("not editable");
    Fixture f({numbered(30)});
    f.driver.drag(Point{280, 100}, Point{150, 100}, 10, 0.3);
    EXPECT_EQ(f.table->indexPathForDeleteConfirmation(), std::nullopt);
  }
  {
    SCOPED_TRACE("vertical drag over editable rows");
    Fixture f({numbered(30)});
    f.model.editable = true;
    f.driver.drag(Point{160, 400}, Point{160, 200}, 10, 1.0);
    EXPECT_EQ(f.table->indexPathForDeleteConfirmation(), std::nullopt);
    // The finger travels 200 points. The check asks for more than 150, which leaves room for
    // movement used up before the scroll begins.
    EXPECT_GT(f.table->contentOffset().y, 150);
  }
  {
    SCOPED_TRACE("a quick swipe");
    Fixture f({numbered(30)});
    f.model.editable = true;
    f.driver.swipe(f.screenPoint(IndexPath{0, 5}, 250), ui::SwipeDirection::Left);
    EXPECT_EQ(f.table->indexPathForDeleteConfirmation(), (IndexPath{0, 5}));
  }
  {
    SCOPED_TRACE("a tap elsewhere puts the button away without selecting");
    Fixture f({numbered(30)});
    f.model.editable = true;
    f.driver.drag(Point{280, 100}, Point{150, 100}, 10, 0.3);
    ASSERT_TRUE(f.table->indexPathForDeleteConfirmation());
    // The tap falls on row 6, which would normally be selected. With a button showing, it just
    // closes the button.
    f.driver.tap(Point{100, 300});
    EXPECT_EQ(f.table->indexPathForDeleteConfirmation(), std::nullopt);
    EXPECT_TRUE(f.model.calls.empty());
  }
}

TEST(TableViewTest, BatchUpdatesAnimateOnTheClockAndLeaveTheRightCells) {
  Fixture f({numbered(6)});
  // A reference into the sections. It must not be used once a section is inserted at the front
  // further down, since that can move or reallocate the vector.
  auto& rows = f.model.sections[0];
  // Row 3 goes before row 1 so that the first removal does not shift the second.
  rows.erase(rows.begin() + 3);
  rows.erase(rows.begin() + 1);
  rows.insert(rows.begin(), "new");
  f.table->beginUpdates();
  // Deletions name rows by their place before the update, insertions by their place after it. The
  // old rows 1 and 3 go and the new row 0 comes, whatever the order of the two calls.
  f.table->deleteRows({IndexPath{0, 1}, IndexPath{0, 3}}, ui::TableViewRowAnimation::Fade);
  f.table->insertRows({IndexPath{0, 0}}, ui::TableViewRowAnimation::Fade);
  f.table->endUpdates();

  EXPECT_EQ(f.shown(), (std::vector<std::string>{"new", "row 0", "row 2", "row 4", "row 5"}));
  // The deleted cells fade out before they leave; the kept ones move to their new rows.
  EXPECT_EQ(f.cellSubviews(), 7u);
  auto moved = f.table->cellForRow(IndexPath{0, 3});  // "row 4", up from the fifth place
  EXPECT_EQ(moved->frame().y(), 3 * 44);
  // The frame already says 132, but on screen the cell starts from its old place at 176 and
  // travels up during the animation.
  EXPECT_EQ(moved->layer()->presentationLayer()->frame().y(), 4 * 44);
  f.driver.wait(0.15);
  EXPECT_EQ(f.cellSubviews(), 7u);
  const double partWay = moved->layer()->presentationLayer()->frame().y();
  EXPECT_LT(partWay, 4 * 44);
  EXPECT_GT(partWay, 3 * 44);
  // The clock is now at 0.45 s, past the end of both the fade and the move.
  f.driver.wait(0.3);
  EXPECT_EQ(f.cellSubviews(), 5u);
  EXPECT_EQ(moved->layer()->presentationLayer()->frame().y(), 3 * 44);
  EXPECT_EQ(f.table->contentSize().height, 5 * 44);

  // Sections too.
  f.model.sections.insert(f.model.sections.begin(), numbered(2, "top "));
  // The index is the section's place after the insertion, so the old section 0 becomes section 1.
  // Without animation the new rows can be checked at once.
  f.table->insertSections({0}, ui::TableViewRowAnimation::None);
  EXPECT_EQ(f.shown(), (std::vector<std::string>{"top 0", "top 1", "new", "row 0", "row 2", "row 4", "row 5"}));
  f.model.sections.erase(f.model.sections.begin() + 1);
  f.table->deleteSections({1}, ui::TableViewRowAnimation::Fade);
  // The cells of the deleted section fade like single rows and need the wait before they are
  // counted.
  f.driver.wait(0.5);
  EXPECT_EQ(f.shown(), (std::vector<std::string>{"top 0", "top 1"}));
  EXPECT_EQ(f.cellSubviews(), 2u);
}

TEST(TableViewTest, AnUpdateThatDoesNotMatchTheCountsIsLoggedAndReloads) {
  Fixture f({numbered(4)});
  base::log::setCapture(true);
  // Throws away what was captured so far, so the next read holds nothing but the message of this
  // update.
  base::log::takeCaptured();
  f.model.sections[0].push_back("a");
  f.model.sections[0].push_back("b");
  f.table->insertRows({IndexPath{0, 4}}, ui::TableViewRowAnimation::Fade);  // two rows came, one announced
  const std::string log = base::log::takeCaptured();
  EXPECT_NE(log.find("invalid update"), std::string::npos) << log;
  // The table had 4 rows and was told of one more, but the data source now says 6. It gives up the
  // animated update and takes the data source's count.
  EXPECT_EQ(f.table->numberOfRows(0), 6);
  EXPECT_EQ(f.shown().back(), "b");

  f.table->deleteRows({IndexPath{0, 9}}, ui::TableViewRowAnimation::Fade);
  EXPECT_NE(base::log::takeCaptured().find("does not exist"), std::string::npos);
  // Row 9 is beyond the last row, so the deletion is refused with a message and the six rows stay.
  EXPECT_EQ(f.table->numberOfRows(0), 6);
  // Capture is switched on for the whole log, so it is turned off again before other tests run.
  base::log::setCapture(false);
}

TEST(TableViewTest, RowsInsertedAboveKeepTheVisibleRowsInPlace) {
  Fixture f({numbered(50)});
  // Ten rows of 44 points are scrolled away exactly, which puts row 10 at the top edge.
  f.table->setContentOffset(Point{0, 440});
  ASSERT_EQ(f.shown().front(), "row 10");
  auto& rows = f.model.sections[0];
  rows.insert(rows.begin(), {"a", "b", "c"});
  f.table->insertRows({IndexPath{0, 0}, IndexPath{0, 1}, IndexPath{0, 2}}, ui::TableViewRowAnimation::None);
  // Three new rows above push the content down by 132 points, and the offset grows by the same
  // amount to 572. The row at the top edge does not move on screen.
  EXPECT_EQ(f.table->contentOffset().y, 440 + 3 * 44);
  EXPECT_EQ(f.shown().front(), "row 10");
  // The old row 10 has index 13 now, and 13 * 44 is the new offset.
  auto cell = f.table->cellForRow(IndexPath{0, 13});
  EXPECT_EQ(cell->frame().y() - f.table->contentOffset().y, 0);

  // At the top the new rows show.
  f.table->setContentOffset(Point{0, 0});
  rows.insert(rows.begin(), "d");
  f.table->insertRows({IndexPath{0, 0}}, ui::TableViewRowAnimation::None);
  // At offset 0 nothing is scrolled away that would have to be held in place, so the offset stays
  // and the new row comes into view.
  EXPECT_EQ(f.table->contentOffset().y, 0);
  EXPECT_EQ(f.shown().front(), "d");
}

TEST(TableViewTest, TapsSelectAndDeselectAnimatesOnTheClock) {
  Fixture f({numbered(10)});
  f.driver.tap(f.screenPoint(IndexPath{0, 2}));
  f.driver.tap(f.screenPoint(IndexPath{0, 4}));
  // In single selection the second tap first gives up the old row and then reports the new one.
  EXPECT_EQ(f.model.calls, (std::vector<std::string>{"select [0, 2]", "deselect [0, 2]", "select [0, 4]"}));
  auto cell = f.table->cellForRow(IndexPath{0, 4});
  EXPECT_TRUE(cell->isSelected());
  EXPECT_FALSE(f.table->cellForRow(IndexPath{0, 2})->isSelected());
  auto background = cell->selectedBackgroundView();
  EXPECT_EQ(background->superview(), cell.get());

  f.table->deselectRow(IndexPath{0, 4}, true);
  // The selection state changes at once even when animated. What takes time is the fading of the
  // background.
  EXPECT_FALSE(cell->isSelected());
  EXPECT_EQ(f.table->indexPathForSelectedRow(), std::nullopt);
  f.driver.wait(0.1);
  EXPECT_EQ(background->superview(), cell.get());  // still fading
  EXPECT_LT(background->layer()->presentationLayer()->opacity(), 1);
  f.driver.wait(0.5);
  EXPECT_EQ(background->superview(), nullptr);

  // Multiple selection toggles; no selection ignores taps.
  f.model.calls.clear();
  f.table->setAllowsMultipleSelection(true);
  f.driver.tap(f.screenPoint(IndexPath{0, 1}));
  f.driver.tap(f.screenPoint(IndexPath{0, 3}));
  f.driver.tap(f.screenPoint(IndexPath{0, 1}));
  // The second tap on row 1 takes it out again, which leaves row 3 alone.
  EXPECT_EQ(f.table->indexPathsForSelectedRows(), (std::vector<IndexPath>{{0, 3}}));
  f.table->setAllowsSelection(false);
  // Cleared after the setting is changed, so the list holds nothing but what the next tap causes.
  f.model.calls.clear();
  f.driver.tap(f.screenPoint(IndexPath{0, 5}));
  EXPECT_TRUE(f.model.calls.empty());
}

TEST(TableViewTest, TheSectionIndexJumpsToTheTouchedSection) {
  std::vector<std::vector<std::string>> sections;
  for (int i = 0; i < 8; ++i) sections.push_back(numbered(5));
  Fixture f(sections);
  f.model.indexTitles = {"A", "B", "C", "D", "E", "F", "G", "H"};
  // Titles and sections match one to one, so the position of a title in the index is also the
  // number of its section.
  for (int64_t s = 0; s < 8; ++s) f.model.headerTitles[s] = f.model.indexTitles[s];
  f.table->reloadData();
  f.table->setSectionIndexColor(ui::Color::rgb(1, 0, 0));
  View* index = f.table->sectionIndexView();
  ASSERT_NE(index, nullptr);
  EXPECT_EQ(index->frame(), Rect::make(320 - TableView::kSectionIndexWidth, 0, TableView::kSectionIndexWidth, 568));
  auto* label = dynamic_cast<ui::Label*>(index->subviews().at(2).get());
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text(), "C");
  EXPECT_EQ(label->textColor(), ui::Color::rgb(1, 0, 0));

  f.driver.tap(f.driver.centerOf(*label));
  // Each section is 22 + 5 * 44, or 242 points, so section 2 starts at 484.
  EXPECT_EQ(f.table->contentOffset().y, f.table->rectForSection(2).y());
  // Dragging down the index follows it instead of scrolling the table.
  auto* last = index->subviews().at(5).get();
  f.driver.drag(f.driver.centerOf(*index->subviews().at(3)), f.driver.centerOf(*last), 10, 0.3);
  // Section 5 starts at 1210. The content is 1936 high and can scroll to 1368, so the section can
  // reach the top without being cut short.
  EXPECT_EQ(f.table->contentOffset().y, f.table->rectForSection(5).y());
  // Touches on the index lie over the rows, but they must not select any.
  EXPECT_TRUE(f.model.calls.empty());
}

TEST(TableViewTest, TheSectionIndexIsWideEnoughForTitlesOfTwoCharacters) {
  Fixture f({numbered(5), numbered(5), numbered(5)});
  f.model.indexTitles = {"电信", "网通", "A"};
  f.table->reloadData();
  View* index = f.table->sectionIndexView();
  ASSERT_NE(index, nullptr);
  // The index grows to the left and stays at the table's right edge.
  EXPECT_DOUBLE_EQ(index->frame().maxX(), 320);
  EXPECT_GT(index->frame().width(), TableView::kSectionIndexWidth);
  for (const auto& view : index->subviews()) {
    auto* label = dynamic_cast<ui::Label*>(view.get());
    ASSERT_NE(label, nullptr);
    // The label must be at least as wide as its text asks for, or the title would be cut off.
    EXPECT_LE(label->sizeThatFits({0, label->frame().height()}).width, label->frame().width()) << label->text();
  }
  // Titles of one letter keep the narrow index.
  f.model.indexTitles = {"A", "B", "C"};
  f.table->reloadData();
  // The width is worked out again on reload, so it shrinks as well as grows.
  EXPECT_DOUBLE_EQ(f.table->sectionIndexView()->frame().width(), TableView::kSectionIndexWidth);
}

// Row 20 spans 880 to 924. In the middle its centre of 902 is put 284 points down, giving 618. At
// the bottom its end meets the lower edge, giving 356. With no position asked for, a row below the
// window moves just as far as the bottom case, and a row in view does not move the table.
TEST(TableViewTest, ScrollToRowPutsTheRowWhereAsked) {
  struct Case {
    std::string name;
    ui::TableViewScrollPosition position;
    double start;
    double offset;
  };
  const std::vector<Case> cases = {
      {"top", ui::TableViewScrollPosition::Top, 0, 20 * 44},
      {"middle", ui::TableViewScrollPosition::Middle, 0, 20 * 44 + 22 - 284},
      {"bottom", ui::TableViewScrollPosition::Bottom, 0, 21 * 44 - 568},
      {"none, below", ui::TableViewScrollPosition::None, 0, 21 * 44 - 568},
      {"none, already shown", ui::TableViewScrollPosition::None, 20 * 44 - 100, 20 * 44 - 100},
      {"top, clamped at the end", ui::TableViewScrollPosition::Top, 0, 60 * 44 - 568},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f({numbered(60)});
    f.table->setContentOffset(Point{0, c.start});
    // Row 58 starts at 2552, but sixty rows allow no offset beyond 2640 - 568, which is 2072. It
    // cannot reach the top and stops short.
    const IndexPath row{0, c.name == "top, clamped at the end" ? 58 : 20};
    f.table->scrollToRow(row, c.position, true);
    // The scroll is animated, so the offset is final after the wait.
    f.driver.wait(0.5);
    EXPECT_EQ(f.table->contentOffset().y, c.offset);
    EXPECT_NE(f.table->cellForRow(row), nullptr);
  }
}

TEST(TableViewTest, EditingModeMovesRowsByTheirReorderControl) {
  Fixture f({numbered(6)});
  f.model.movable = true;
  f.model.editable = true;
  f.table->setEditing(true, false);
  auto cell = f.table->cellForRow(IndexPath{0, 1});
  EXPECT_TRUE(cell->isEditing());
  EXPECT_EQ(cell->contentView()->frame().x(), TableViewCell::kEditingIndent);
  // At x 310 the touch lands on the reorder control at the right end. The drag then carries the
  // row and must not scroll the table, which the offset confirms.
  f.driver.drag(f.screenPoint(IndexPath{0, 1}, 310), f.screenPoint(IndexPath{0, 4}, 310), 10, 0.5);
  EXPECT_EQ(f.model.calls, (std::vector<std::string>{"move [0, 1] [0, 4]"}));
  EXPECT_EQ(f.table->contentOffset().y, 0);
  f.driver.wait(0.5);
  EXPECT_EQ(f.shown(), (std::vector<std::string>{"row 0", "row 2", "row 3", "row 4", "row 1", "row 5"}));
  // The same cell travels with its row and is not replaced by a new one.
  EXPECT_EQ(f.table->cellForRow(IndexPath{0, 4}), cell);
  EXPECT_EQ(cell->frame().y(), 4 * 44);

  f.table->setEditing(false, false);
  EXPECT_EQ(cell->contentView()->frame().x(), 0);
}

TEST(TableViewTest, EditingControlsAccessoryButtonsAndReloadedRows) {
  Fixture f({numbered(6)});
  f.model.editable = true;
  f.model.detailButtons = true;
  f.table->reloadData();

  // The detail button reports its row, and selects nothing.
  auto* accessory = f.table->cellForRow(IndexPath{0, 2})->currentAccessoryView();
  ASSERT_NE(accessory, nullptr);
  f.driver.tap(*accessory);
  EXPECT_EQ(f.model.calls, (std::vector<std::string>{"accessory [0, 2]"}));

  // In editing mode each editable row shows its red delete control in the indent at the left,
  // where a tap on it reveals its delete button.
  f.model.calls.clear();
  // Outside editing mode the control does not exist at all. It is created when editing starts.
  EXPECT_EQ(f.table->cellForRow(IndexPath{0, 1})->editingControl(), nullptr);
  f.table->setEditing(true, true);
  f.driver.wait(0.5);
  // The model answers yes for each row, so no visible cell may be without the control.
  for (const auto& row : f.table->visibleCells()) {
    const auto& control = row->editingControl();
    ASSERT_NE(control, nullptr) << "an editable row shows no delete control";
    EXPECT_FALSE(control->isHidden());
    EXPECT_EQ(control->superview(), row.get());
    EXPECT_LE(control->frame().maxX(), TableViewCell::kEditingIndent);
    EXPECT_GT(control->frame().width(), 0);
    EXPECT_EQ(control->backgroundColor(), ui::Color::rgb255(255, 59, 48));
  }
  // A touch 20 points from the left falls into the indent, where the delete control sits.
  f.driver.tap(f.screenPoint(IndexPath{0, 1}, 20));
  EXPECT_EQ(f.table->indexPathForDeleteConfirmation(), (IndexPath{0, 1}));
  // The edited row keeps its place beside its control; the button takes the right end.
  const auto& confirming = f.table->cellForRow(IndexPath{0, 1});
  EXPECT_EQ(confirming->contentView()->frame().x(), TableViewCell::kEditingIndent);
  EXPECT_LE(confirming->contentView()->frame().maxX(), confirming->deleteConfirmationButton()->frame().x());
  // Showing the button asks nothing of the delegate yet. The commit comes with the tap on the
  // button.
  EXPECT_TRUE(f.model.calls.empty());
  f.driver.wait(0.5);
  f.driver.tap(*f.table->cellForRow(IndexPath{0, 1})->deleteConfirmationButton());
  EXPECT_EQ(f.model.calls, (std::vector<std::string>{"commit [0, 1]"}));
  f.table->setEditing(false);
  for (const auto& row : f.table->visibleCells()) {
    // A cell may keep its control for the next time, but after editing it has to be hidden.
    if (row->editingControl()) {
      EXPECT_TRUE(row->editingControl()->isHidden()) << "the delete control outlives editing";
    }
  }

  // A reloaded row gets a fresh cell from the data source; the others keep theirs.
  f.driver.wait(0.5);
  auto kept = f.table->cellForRow(IndexPath{0, 0});
  // The test's own pointer keeps the old cell alive, so a new cell cannot get the same address and
  // the comparison below is reliable.
  auto old = f.table->cellForRow(IndexPath{0, 1});
  f.model.sections[0][1] = "changed";
  f.table->reloadRows({IndexPath{0, 1}}, ui::TableViewRowAnimation::Fade);
  EXPECT_EQ(f.table->cellForRow(IndexPath{0, 0}), kept);
  EXPECT_NE(f.table->cellForRow(IndexPath{0, 1}), old);
  EXPECT_EQ(f.table->cellForRow(IndexPath{0, 1})->textLabel()->text(), "changed");
  f.driver.wait(0.5);
  // Six rows less the one committed above. The replaced cell must be gone after its fade.
  EXPECT_EQ(f.cellSubviews(), 5u);
}

}  // namespace

}  // namespace table_view_test
