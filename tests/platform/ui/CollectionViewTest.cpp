/*
 * Runs a collection view with a flow layout against an in-memory data source and checks item
 * frames, cell reuse, selection, batch updates and paging. The view asks the source for counts,
 * sizes and cells, the layout turns them into frames, and cells are made only for what is on
 * screen. Tests change the layout or the data first and then force a layout pass or report the
 * change, because the expected frames hold only after that. A touch driver supplies taps, drags
 * and the passing of time.
 */
#include "ui/CollectionView.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/Log.h"
#include "support/TestEnvironment.h"
#include "ui/CollectionViewFlowLayout.h"
#include "ui/TouchDriver.h"

namespace collection_view_test {

namespace {

using ui::CollectionView;
using ui::CollectionViewFlowLayout;
using ui::IndexPath;
using ui::Point;
using ui::Rect;
using ui::Size;
using ui::View;

// Carries its text as a plain field, so tests can tell which item a cell shows without drawing it.
struct TextCell : ui::CollectionViewCell {
  std::string text;
};

// Sections of named items; sizes per item when given; records selections.
struct Items : ui::CollectionViewDataSource, ui::CollectionViewDelegateFlowLayout {
  std::vector<std::vector<std::string>> sections;
  std::map<IndexPath, Size> sizes;
  std::vector<std::string> calls;

  int64_t numberOfSections(CollectionView&) override { return static_cast<int64_t>(sections.size()); }
  int64_t numberOfItems(CollectionView&, int64_t section) override {
    return static_cast<int64_t>(sections[section].size());
  }
  std::shared_ptr<ui::CollectionViewCell> cellForItem(CollectionView& view, const IndexPath& p) override {
    // The cast holds because the fixture registers a TextCell factory under "item". A reused cell
    // still carries its old text, so it has to be set on each request.
    auto cell = std::static_pointer_cast<TextCell>(view.dequeueReusableCell("item", p));
    cell->text = sections[p.section][p.row];
    return cell;
  }
  std::shared_ptr<ui::CollectionReusableView> viewForSupplementaryElement(CollectionView& view,
                                                                          const std::string& kind,
                                                                          const IndexPath& p) override {
    return view.dequeueReusableSupplementaryView(kind, "title", p);
  }
  Size sizeForItem(CollectionView& view, ui::CollectionViewLayout& layout, const IndexPath& p) override {
    auto it = sizes.find(p);
    // Items without an entry take the base class's answer, which leads to the layout's item size.
    return it != sizes.end() ? it->second : CollectionViewDelegateFlowLayout::sizeForItem(view, layout, p);
  }
  void didSelectItem(CollectionView&, const IndexPath& p) override { calls.push_back("select " + p.description()); }
  void didDeselectItem(CollectionView&, const IndexPath& p) override {
    calls.push_back("deselect " + p.description());
  }
};

std::vector<std::string> numbered(int count) {
  std::vector<std::string> items;
  for (int i = 0; i < count; ++i) items.push_back("item " + std::to_string(i));
  return items;
}

// Owns the view together with its layout, data and touch driver. The cell factory holds this
// object's address and the view points at items, so a Fixture must not be copied or moved.
struct Fixture {
  std::shared_ptr<View> root = std::make_shared<View>(Rect::make(0, 0, 320, 568));
  std::shared_ptr<CollectionViewFlowLayout> layout = std::make_shared<CollectionViewFlowLayout>();
  std::shared_ptr<CollectionView> view;
  // Built from root, so it has to be declared after it.
  ui::TouchDriver driver{root};
  Items items;
  // Counts the cells the factory makes. Reused cells do not pass through there, which makes this
  // the measure of reuse.
  int created = 0;

  explicit Fixture(std::vector<std::vector<std::string>> sections, Rect frame = Rect::make(0, 0, 320, 568)) {
    items.sections = std::move(sections);
    view = std::make_shared<CollectionView>(frame, layout);
    view->registerCellClass("item", [this] {
      ++created;
      return std::make_shared<TextCell>();
    });
    for (const char* kind : {ui::kCollectionElementKindSectionHeader, ui::kCollectionElementKindSectionFooter}) {
      view->registerSupplementaryViewClass(kind, "title", [] { return std::make_shared<ui::CollectionReusableView>(); });
    }
    view->setDataSource(&items);
    view->setDelegate(&items);
    root->addSubview(view);
  }
  // Members go in reverse order, so items is destroyed before the view; unhooking it here keeps
  // the view from calling into a dead source.
  ~Fixture() {
    view->setDataSource(nullptr);
    view->setDelegate(nullptr);
  }
  // Texts of the visible cells, in the order the view lists their index paths. Each listed path
  // must have a cell, since the result is used without a null check.
  std::vector<std::string> shown() const {
    std::vector<std::string> texts;
    for (const auto& p : view->indexPathsForVisibleItems()) {
      texts.push_back(std::static_pointer_cast<TextCell>(view->cellForItem(p))->text);
    }
    return texts;
  }
  // The frame from the layout, which may differ from where a cell is drawn during an animation.
  // The item must exist, as the result is dereferenced unchecked.
  Rect itemFrame(const IndexPath& p) { return view->layoutAttributesForItem(p)->frame; }
};

TEST(CollectionViewTest, FlowLayoutPlacesItemsHeadersAndFooters) {
  // One layout set-up. counts holds the number of items per section, and expected may name just
  // some of the items.
  struct Case {
    std::string name;
    ui::CollectionViewScrollDirection direction;
    Rect frame;
    ui::EdgeInsets inset;
    Size header;
    Size footer;
    std::vector<int> counts;
    std::map<IndexPath, Size> sizes;
    std::vector<std::pair<IndexPath, Rect>> expected;
    Size contentSize;
  };
  const auto vertical = ui::CollectionViewScrollDirection::Vertical;
  const auto horizontal = ui::CollectionViewScrollDirection::Horizontal;
  // In the first case the insets leave 300 points. Two items and a gap take 210 and a third would
  // need 320, so rows hold two, and the spare room pushes the second to 310 - 100 = 210. Rows
  // start at 5, 65 and 125, and the content ends at 125 + 50 + 5 = 180. In the horizontal case
  // three items of 50 fill 150 of 200, leaving gaps of 25, while the last column keeps the minimum
  // of 10.
  const std::vector<Case> cases = {
      {"rows share their spare room; the last row keeps the minimum spacing", vertical, Rect::make(0, 0, 320, 568),
       {5, 10, 5, 10}, {}, {}, {5}, {},
       {{{0, 0}, Rect::make(10, 5, 100, 50)},
        {{0, 1}, Rect::make(210, 5, 100, 50)},
        {{0, 2}, Rect::make(10, 65, 100, 50)},
        {{0, 4}, Rect::make(10, 125, 100, 50)}},
       {320, 180}},
      {"headers and footers bracket each section", vertical, Rect::make(0, 0, 320, 568), {5, 10, 5, 10}, {0, 30},
       {0, 20}, {1, 1}, {},
       {{{0, 0}, Rect::make(10, 35, 100, 50)}, {{1, 0}, Rect::make(10, 145, 100, 50)}},
       {320, 220}},
      {"horizontal: columns from the top", horizontal, Rect::make(0, 0, 320, 200), {}, {}, {}, {5}, {},
       {{{0, 0}, Rect::make(0, 0, 100, 50)},
        {{0, 1}, Rect::make(0, 75, 100, 50)},
        {{0, 2}, Rect::make(0, 150, 100, 50)},
        {{0, 3}, Rect::make(110, 0, 100, 50)},
        {{0, 4}, Rect::make(110, 60, 100, 50)}},
       {210, 200}},
      {"horizontal headers take their width", horizontal, Rect::make(0, 0, 320, 200), {}, {40, 0}, {}, {1}, {},
       {{{0, 0}, Rect::make(40, 0, 100, 50)}},
       {140, 200}},
      {"a thinner item is centred in its row; a wide one has a row of its own", vertical,
       Rect::make(0, 0, 320, 568), {}, {}, {}, {3}, {{{0, 1}, {100, 30}}, {{0, 2}, {400, 20}}},
       {{{0, 0}, Rect::make(0, 0, 100, 50)}, {{0, 1}, Rect::make(220, 10, 100, 30)}, {{0, 2}, Rect::make(0, 60, 400, 20)}},
       {320, 80}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::vector<std::string>> sections;
    for (int count : c.counts) sections.push_back(numbered(count));
    Fixture f(sections, c.frame);
    // The view already exists here, but sizes and layout settings still count because the first
    // layout pass comes only with layoutIfNeeded below.
    f.items.sizes = c.sizes;
    f.layout->setItemSize({100, 50});
    f.layout->setScrollDirection(c.direction);
    f.layout->setSectionInset(c.inset);
    f.layout->setHeaderReferenceSize(c.header);
    f.layout->setFooterReferenceSize(c.footer);
    f.view->layoutIfNeeded();
    for (const auto& [indexPath, frame] : c.expected) {
      SCOPED_TRACE(indexPath.description());
      EXPECT_EQ(f.itemFrame(indexPath), frame);
      // Asserted before the cell is dereferenced; the chosen items all lie on screen, so each must
      // have one.
      ASSERT_NE(f.view->cellForItem(indexPath), nullptr);
      EXPECT_EQ(f.view->cellForItem(indexPath)->frame(), frame);
    }
    EXPECT_EQ(f.view->contentSize(), c.contentSize);
  }
}

TEST(CollectionViewTest, HeadersAndFootersComeFromTheDataSourceWithTheLayoutsFrames) {
  Fixture f({numbered(2), numbered(2)});
  f.layout->setItemSize({100, 50});
  f.layout->setHeaderReferenceSize({0, 30});
  f.layout->setFooterReferenceSize({0, 20});
  f.view->layoutIfNeeded();
  auto header = f.view->supplementaryView(ui::kCollectionElementKindSectionHeader, IndexPath{1, 0});
  ASSERT_NE(header, nullptr);
  // Section 0 takes 30 for its header, 50 for its single row and 20 for its footer, so section 1
  // begins at 100. The reference width of 0 is ignored and the header spans all 320 points.
  EXPECT_EQ(header->frame(), Rect::make(0, 100, 320, 30));
  EXPECT_EQ(header->reuseIdentifier(), "title");
  auto footer = f.view->supplementaryView(ui::kCollectionElementKindSectionFooter, IndexPath{0, 0});
  ASSERT_NE(footer, nullptr);
  EXPECT_EQ(footer->frame(), Rect::make(0, 80, 320, 20));
}

TEST(CollectionViewTest, OnlyItemsOnScreenHaveCellsAndScrollingReusesThem) {
  Fixture f({numbered(1000)});
  f.layout->setItemSize({100, 100});
  f.view->layoutIfNeeded();
  // Three a row, rows 110 apart: six rows reach into 568 points.
  EXPECT_EQ(f.created, 18);
  const double height = f.view->contentSize().height;
  // A thousand items make 334 rows, the last with a single item; the final gap of 10 is not part
  // of the content.
  EXPECT_EQ(height, 334 * 110 - 10);
  // Steps of 150 are far shorter than the screen, so rows leave and enter gradually, as in a real
  // scroll.
  for (double y = 0; y < height - 568; y += 150) f.view->setContentOffset(Point{0, y});
  f.view->setContentOffset(Point{0, height - 568});
  // A window of 568 can touch at most 7 rows at once, or 21 cells. The limit of 24 leaves one row
  // to spare and still fails if cells are not reused.
  EXPECT_LE(f.created, 24);
  EXPECT_EQ(f.shown().back(), "item 999");
  EXPECT_EQ(f.view->cellForItem(IndexPath{0, 0}), nullptr);
  // Item 999 stands alone in the last row, from height - 100 to the bottom and from x 0 to 100.
  // The points probed below are therefore one just right of it and one inside it.
  auto cell = f.view->cellForItem(IndexPath{0, 999});
  EXPECT_EQ(f.view->indexPathForCell(*cell), (IndexPath{0, 999}));
  EXPECT_EQ(cell->reuseIdentifier(), "item");
  // Between items there is nothing.
  EXPECT_EQ(f.view->indexPathForItemAtPoint(Point{105, height - 50}), std::nullopt);
  EXPECT_EQ(f.view->indexPathForItemAtPoint(Point{50, height - 50}), (IndexPath{0, 999}));

  // An identifier that was never registered gives nothing and says so.
  base::log::setCapture(true);
  EXPECT_EQ(f.view->dequeueReusableCell("other", IndexPath{}), nullptr);
  EXPECT_NE(base::log::takeCaptured().find("other"), std::string::npos);
  base::log::setCapture(false);
}

TEST(CollectionViewTest, TapsSelectItems) {
  Fixture f({numbered(6)});
  f.layout->setItemSize({100, 100});
  f.view->layoutIfNeeded();
  f.driver.tap(*f.view->cellForItem(IndexPath{0, 1}));
  f.driver.tap(*f.view->cellForItem(IndexPath{0, 4}));
  // Only one item can be selected here: the second tap gives up the old selection before it
  // reports the new one.
  EXPECT_EQ(f.items.calls, (std::vector<std::string>{"select [0, 1]", "deselect [0, 1]", "select [0, 4]"}));
  EXPECT_TRUE(f.view->cellForItem(IndexPath{0, 4})->isSelected());
  EXPECT_EQ(f.view->indexPathsForSelectedItems(), (std::vector<IndexPath>{{0, 4}}));
}

TEST(CollectionViewTest, BatchUpdatesAnimateAndFinishOnTheClock) {
  Fixture f({numbered(6)});
  f.layout->setItemSize({100, 100});
  f.view->layoutIfNeeded();
  // A reference into the data source, so edits through it are what the view sees when it asks
  // again.
  auto& items = f.items.sections[0];
  int completions = 0;
  f.view->performBatchUpdates(
      [&] {
        // The data changes inside the same block that reports it. The deletion names a place in
        // the old list and the insertion a place in the final one: taking out "item 1" leaves 0,
        // 2, 3, 4, 5, and "new" then goes to place 3.
        items.erase(items.begin() + 1);
        items.insert(items.begin() + 3, "new");
        f.view->deleteItems({IndexPath{0, 1}});
        f.view->insertItems({IndexPath{0, 3}});
      },
      [&](bool finished) {
        EXPECT_TRUE(finished);
        ++completions;
      });
  EXPECT_EQ(f.shown(), (std::vector<std::string>{"item 0", "item 2", "item 3", "new", "item 4", "item 5"}));
  // "item 2" moves from the second place to the first... on the clock.
  auto moved = f.view->cellForItem(IndexPath{0, 1});
  EXPECT_EQ(moved->frame(), f.itemFrame(IndexPath{0, 1}));
  // The cell's own frame is already final, while the presentation layer still shows the old place
  // at x 220. Waiting lets it travel to 110, and the completion runs only then, once.
  EXPECT_EQ(moved->layer()->presentationLayer()->frame().x(), 220);
  EXPECT_EQ(completions, 0);
  f.driver.wait(0.5);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(moved->layer()->presentationLayer()->frame().x(), 110);
  EXPECT_EQ(f.view->visibleCells().size(), 6u);

  // Counts that do not match are logged and the view reloads.
  base::log::setCapture(true);
  items.push_back("a");
  items.push_back("b");
  // Two items were added but one is reported: 6 + 1 is 7, while the source says 8. After the
  // reload all 8 fit on screen in three rows.
  f.view->insertItems({IndexPath{0, 6}});
  EXPECT_NE(base::log::takeCaptured().find("invalid update"), std::string::npos);
  base::log::setCapture(false);
  EXPECT_EQ(f.view->numberOfItems(0), 8);
  EXPECT_EQ(f.shown().size(), 8u);
}

TEST(CollectionViewTest, HorizontalPagingAndScrollToItem) {
  Fixture f({numbered(5)}, Rect::make(0, 0, 320, 200));
  f.layout->setScrollDirection(ui::CollectionViewScrollDirection::Horizontal);
  f.layout->setItemSize({320, 200});
  // Line spacing lies between the columns when scrolling sideways. With any gap the items would
  // drift away from the 320-point pages.
  f.layout->setMinimumLineSpacing(0);
  f.view->setPagingEnabled(true);
  f.view->layoutIfNeeded();
  EXPECT_EQ(f.view->contentSize(), (Size{1600, 200}));
  // The finger moves 100 points to the left, less than half a page, but in a tenth of a second;
  // the view must still settle on the next page at 320, not fall back to 0.
  f.driver.drag(Point{250, 100}, Point{150, 100}, 5, 0.1);
  f.driver.wait(1);
  EXPECT_EQ(f.view->contentOffset(), (Point{320, 0}));
  EXPECT_EQ(f.shown(), (std::vector<std::string>{"item 1"}));

  f.view->scrollToItem(IndexPath{0, 3}, ui::CollectionViewScrollPosition::CenteredHorizontally, false);
  // The item is as wide as the view, so centring it gives exactly 3 * 320 = 960. Its neighbours
  // only touch the edges and do not count as visible.
  EXPECT_EQ(f.view->contentOffset(), (Point{960, 0}));
  EXPECT_EQ(f.shown(), (std::vector<std::string>{"item 3"}));
}

}  // namespace

}  // namespace collection_view_test
