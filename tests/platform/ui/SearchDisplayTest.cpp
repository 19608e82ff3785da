/*
 * Checks how a search display ties together a search bar, a results table and the view that hosts
 * them. One screen object plays all the outside roles: it filters entries when the search text
 * changes, supplies rows from the filtered list, and logs the calls it gets in a single order. The
 * first test follows a search from tap to cancel; the second puts the bar in a table's header and
 * compares dragging during and after a search.
 */
#include "ui/SearchDisplay.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/Text.h"
#include "support/TestEnvironment.h"
#include "ui/Button.h"
#include "ui/Keyboard.h"
#include "ui/Label.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"
#include "ui/TextField.h"
#include "ui/TouchDriver.h"
#include "ui/Window.h"

namespace search_display_test {

namespace {

using ui::Rect;
using ui::SearchDisplay;

// A list of dialling codes filtered by the search text, as a country picker keeps it.
struct Screen : ui::SearchDisplayDelegate, ui::TableViewDataSource, ui::SearchBarDelegate {
  std::vector<std::string> all = {"中国 +86", "香港 +852", "日本 +81", "美国 +1"};
  std::vector<std::string> results;
  std::vector<std::string> log;

  // Rebuilds the results from the full list on each call, so a shorter text can bring entries
  // back. Returning true asks for the reload that makes the table read the new row count.
  bool shouldReloadTableForSearchString(SearchDisplay&, const std::string& text) override {
    log.push_back("reload:" + text);
    results.clear();
    for (const auto& entry : all) {
      if (base::containsIgnoringCaseAndAccents(entry, text)) results.push_back(entry);
    }
    return true;
  }
  void searchDisplayDidBeginSearch(SearchDisplay&) override { log.push_back("begin"); }
  void searchDisplayDidEndSearch(SearchDisplay&) override { log.push_back("end"); }
  int64_t numberOfRows(ui::TableView&, int64_t) override { return static_cast<int64_t>(results.size()); }
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, const ui::IndexPath& indexPath) override {
    auto cell = table.dequeueReusableCell("c");
    if (!cell) cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "c");
    // The text is set on reused cells too, since a dequeued cell may still carry another row's
    // entry.
    cell->textLabel()->setText(results[static_cast<size_t>(indexPath.row)]);
    return cell;
  }
  // The bar's own delegate, which the display keeps informed.
  void searchButtonClicked(ui::SearchBar&) override { log.push_back("search"); }
};

TEST(SearchDisplayTest, ResultsTableFollowsTheSearchText) {
  auto root = std::make_shared<ui::Window>(Rect::make(0, 0, 320, 568));
  root->makeKeyAndVisible();
  auto bar = std::make_shared<ui::SearchBar>(Rect::make(0, 64, 320, 44));
  root->addSubview(bar);
  Screen screen;
  bar->setDelegate(&screen);
  SearchDisplay display(bar, root);
  display.setDelegate(&screen);
  display.setSearchResultsDataSource(&screen);
  // The display has put itself in the bar's delegate slot, which held the screen until then. The
  // screen must be set on the bar before the display is built; the "search" entry in the final log
  // shows that its calls still get through.
  EXPECT_EQ(bar->delegate(), &display);

  ui::TouchDriver driver(root);
  driver.tap(*bar->searchField());
  ASSERT_TRUE(display.isActive());
  EXPECT_TRUE(bar->showsCancelButton());
  // No text yet: no results table.
  EXPECT_EQ(display.searchResultsTableView()->superview(), nullptr);

  ui::Keyboard& keyboard = ui::Keyboard::shared();
  keyboard.insertText("8");
  const auto& table = display.searchResultsTableView();
  ASSERT_EQ(table->superview(), root.get());
  // The table fills what lies below the bar: its top is 64 + 44 = 108 and its height 568 - 108 =
  // 460.
  EXPECT_EQ(table->frame(), Rect::make(0, 108, 320, 460));
  // "8" occurs in +86, +852 and +81 but not in +1; adding "6" leaves only the +86 entry.
  EXPECT_EQ(table->numberOfRows(0), 3);
  keyboard.insertText("6");
  EXPECT_EQ(table->numberOfRows(0), 1);
  keyboard.pressReturn();

  driver.wait(1);
  driver.tap(*bar->cancelButton());
  EXPECT_FALSE(display.isActive());
  EXPECT_EQ(bar->text(), "");
  EXPECT_FALSE(bar->isFirstResponder());
  EXPECT_FALSE(bar->showsCancelButton());
  EXPECT_EQ(table->superview(), nullptr);
  // Cancelling empties the text, yet no "reload:" entry with an empty string appears between
  // "search" and "end".
  EXPECT_EQ(screen.log, (std::vector<std::string>{"begin", "reload:8", "reload:86", "search", "end"}));
}

// A table that holds the search bar as its header, as the contacts finder shows it: while a search
// is on, a drag over the table leaves the bar, and the field that takes the typing, where they
// are; once the search ends the same drag scrolls the table again.
TEST(SearchDisplayTest, WhileSearchingTheTableUnderTheBarKeepsStill) {
  auto root = std::make_shared<ui::Window>(Rect::make(0, 0, 320, 568));
  root->makeKeyAndVisible();
  Screen screen;
  for (int i = 0; i < 40; ++i) screen.results.push_back("联系人 " + std::to_string(i));
  auto table = std::make_shared<ui::TableView>(Rect::make(0, 64, 320, 504), ui::TableViewStyle::Plain);
  table->setDataSource(&screen);
  root->addSubview(table);
  auto bar = std::make_shared<ui::SearchBar>(Rect::make(0, 0, 320, 44));
  table->setTableHeaderView(bar);
  bar->setDelegate(&screen);
  SearchDisplay display(bar, root);
  display.setDelegate(&screen);
  display.setSearchResultsDataSource(&screen);

  ui::TouchDriver driver(root);
  // Moves the finger up 200 points, from 300 to 100 in steps of 10, and leaves it down so that the
  // offset can be checked in mid-drag. Each call needs a matching up at (160, 100) before the next
  // touch.
  auto dragUpHeld = [&] {
    driver.down({160, 300});
    for (double y = 290; y >= 100; y -= 10) driver.move({160, y});
  };
  driver.tap(*bar->searchField());
  ASSERT_TRUE(display.isActive());
  // The bar's own frame is relative to the table's content and would not change on scrolling; in
  // root coordinates a scroll would show as a shift.
  const Rect shown = bar->convertRectToView(bar->bounds(), root.get());
  dragUpHeld();
  EXPECT_EQ(table->contentOffset().y, 0);
  EXPECT_EQ(bar->convertRectToView(bar->bounds(), root.get()), shown);
  driver.up({160, 100});
  driver.wait(1);
  EXPECT_TRUE(bar->searchField()->isFirstResponder());
  ui::Keyboard::shared().insertText("联");
  EXPECT_EQ(bar->text(), "联");

  driver.tap(*bar->cancelButton());
  ASSERT_FALSE(display.isActive());
  dragUpHeld();
  // The finger travels 200 points, so asking for more than 100 proves a real scroll without fixing
  // the exact offset.
  EXPECT_GT(table->contentOffset().y, 100);
  driver.up({160, 100});
  driver.wait(1);
}

}  // namespace

}  // namespace search_display_test
