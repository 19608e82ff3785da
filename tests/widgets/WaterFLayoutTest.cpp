/*
 * Checks a waterfall layout that puts each item into the currently shortest column and scales it
 * to the column's width. Wall supplies counts, sizes and optional header and footer heights; Stage
 * ties it to a collection view 320 wide. Most tests run a layout pass by hand and then compare
 * frames, so any change to the wall needs another prepare before it shows. The last test instead
 * lets the view decide when a pass is due and counts the passes.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "ui/CollectionView.h"
#include "ui/CollectionViewCell.h"
#include "widgets/WaterFLayout.h"

namespace water_f_layout_test {

namespace {

using ui::Rect;

// Sections of item sizes, with optional header and footer heights, as data source and delegate.
struct Wall : ui::CollectionViewDataSource, WaterFLayoutDelegate {
  // One inner list per section. Only the ratio of a size matters, as the layout sets the width
  // itself.
  std::vector<std::vector<ui::Size>> sections;
  // An empty optional, unlike 0, hands the choice back to the layout's own header or footer
  // height.
  std::optional<double> header;
  std::optional<double> footer;
  int64_t numberOfSections(ui::CollectionView&) override { return static_cast<int64_t>(sections.size()); }
  int64_t numberOfItems(ui::CollectionView&, int64_t section) override {
    return static_cast<int64_t>(sections[static_cast<size_t>(section)].size());
  }
  std::shared_ptr<ui::CollectionViewCell> cellForItem(ui::CollectionView&, const ui::IndexPath&) override {
    return std::make_shared<ui::CollectionViewCell>();
  }
  ui::Size sizeForItemAtIndexPath(ui::CollectionView&, WaterFLayout&, const ui::IndexPath& indexPath) override {
    // Not range checked: the layout must ask only for the sections and items counted above.
    return sections[static_cast<size_t>(indexPath.section)][static_cast<size_t>(indexPath.item())];
  }
  std::optional<double> heightForHeaderInSection(ui::CollectionView&, WaterFLayout&, int64_t) override {
    return header;
  }
  std::optional<double> heightForFooterInSection(ui::CollectionView&, WaterFLayout&, int64_t) override {
    return footer;
  }
};

// The order of the members matters. The view is built from the layout, so the layout comes first,
// and as destruction runs backwards the wall outlives both of them.
struct Stage {
  Wall wall;
  std::shared_ptr<WaterFLayout> layout = std::make_shared<WaterFLayout>();
  std::shared_ptr<ui::CollectionView> view = std::make_shared<ui::CollectionView>(Rect::make(0, 0, 320, 480), layout);
  Stage() {
    view->setDataSource(&wall);
    view->setDelegate(&wall);
  }
  // The view refers to the wall by plain pointer, so the links are cut before the wall goes, even
  // if someone else still holds the view.
  ~Stage() {
    view->setDataSource(nullptr);
    view->setDelegate(nullptr);
  }
  void prepare() { layout->prepareLayout(); }
  // For items that exist only: the optional is dereferenced unchecked. Missing items are tested
  // with has_value on the layout itself.
  Rect item(int64_t item, int64_t section = 0) {
    return layout->layoutAttributesForItem(ui::IndexPath::forItem(item, section))->frame;
  }
};

TEST(WaterFLayoutTest, DefaultsAndSettersInvalidateOnlyOnChange) {
  WaterFLayout layout;
  EXPECT_EQ(layout.columnCount(), 2);
  EXPECT_EQ(layout.minimumColumnSpacing(), 10);
  EXPECT_EQ(layout.minimumInteritemSpacing(), 10);
  EXPECT_EQ(layout.headerHeight(), 0);
  EXPECT_EQ(layout.footerHeight(), 0);
  EXPECT_EQ(layout.sectionInset(), ui::EdgeInsets{});
  Stage stage;
  // A full pass through the view makes the layout valid first; otherwise the checks on
  // invalidation would prove nothing.
  stage.view->layoutIfNeeded();
  ASSERT_TRUE(stage.layout->isValid());
  // Both are the values already set, so the finished layout is kept. Only the change to 3 columns
  // discards it.
  stage.layout->setColumnCount(2);
  stage.layout->setSectionInset({});
  EXPECT_TRUE(stage.layout->isValid());
  stage.layout->setColumnCount(3);
  EXPECT_FALSE(stage.layout->isValid());
}

TEST(WaterFLayoutTest, EachItemGoesIntoTheShortestColumn) {
  Stage stage;
  stage.wall.sections = {{{100, 100}, {100, 200}, {100, 100}, {50, 50}}};
  stage.prepare();
  // (320 − 10) / 2 = 155, one gap between two columns.
  EXPECT_EQ(stage.layout->itemWidth(), 155);
  // The layout was not given a delegate directly; it finds the one set on the collection view.
  EXPECT_EQ(stage.layout->delegate(), &stage.wall);
  EXPECT_EQ(stage.item(0), Rect::make(0, 0, 155, 155));
  // Height follows the ratio: 155 × 200 / 100 = 310. The column starts at 155 + 10 = 165.
  EXPECT_EQ(stage.item(1), Rect::make(165, 0, 155, 310));
  EXPECT_EQ(stage.item(2), Rect::make(0, 165, 155, 155));
  // Columns at 330 and 320: the right one is shorter.
  EXPECT_EQ(stage.item(3), Rect::make(165, 320, 155, 155));
  // The last item ends at 320 + 155 = 475; the gap that would follow it is not counted.
  EXPECT_EQ(stage.layout->collectionViewContentSize(), (ui::Size{320, 475}));
  EXPECT_FALSE(stage.layout->layoutAttributesForItem(ui::IndexPath::forItem(4, 0)).has_value());
  EXPECT_FALSE(stage.layout->layoutAttributesForItem(ui::IndexPath::forItem(0, 1)).has_value());

  // Equal columns: the left one.
  stage.wall.sections = {{{100, 100}, {100, 100}, {100, 100}}};
  stage.prepare();
  EXPECT_EQ(stage.item(2).minX(), 0);
  // A zero width gives no height, not an endless one.
  stage.wall.sections = {{{0, 100}, {-5, 100}, {100, 100}}};
  stage.prepare();
  EXPECT_EQ(stage.item(0), Rect::make(0, 0, 155, 0));
  EXPECT_EQ(stage.item(1), Rect::make(165, 0, 155, 0));
  // Both columns hold an item of height 0 plus the gap of 10, so it is a tie and the left one wins
  // at y 10.
  EXPECT_EQ(stage.item(2), Rect::make(0, 10, 155, 155));
}

TEST(WaterFLayoutTest, HeadersFootersAndInsets) {
  Stage stage;
  stage.wall.sections = {{{100, 100}, {100, 200}}, {{100, 100}}};
  stage.wall.header = 40;
  stage.wall.footer = 30;
  stage.layout->setSectionInset({10, 5, 20, 5});
  stage.prepare();
  // The insets are top 10, left 5, bottom 20 and right 5, so (320 − 5 − 5 − 10) / 2 = 150.
  EXPECT_EQ(stage.layout->itemWidth(), 150);
  const auto header =
      stage.layout->layoutAttributesForSupplementaryView(kWaterFallSectionHeader, ui::IndexPath::forItem(0, 0));
  ASSERT_TRUE(header.has_value());
  // The insets apply to the items only: the header spans all 320 points, and the items begin at 40
  // + 10 = 50.
  EXPECT_EQ(header->frame, Rect::make(0, 0, 320, 40));
  EXPECT_EQ(header->category, ui::CollectionElementCategory::SupplementaryView);
  EXPECT_EQ(stage.item(0), Rect::make(5, 50, 150, 150));
  EXPECT_EQ(stage.item(1), Rect::make(165, 50, 150, 300));
  // The footer: the longest column's bottom without the last gap, plus the inset bottom.
  const auto footer =
      stage.layout->layoutAttributesForSupplementaryView(kWaterFallSectionFooter, ui::IndexPath::forItem(0, 0));
  ASSERT_TRUE(footer.has_value());
  // The longer column ends at 50 + 300 = 350, and the bottom inset of 20 makes 370.
  EXPECT_EQ(footer->frame, Rect::make(0, 370, 320, 30));
  // The next section starts below.
  EXPECT_EQ(
      stage.layout->layoutAttributesForSupplementaryView(kWaterFallSectionHeader, ui::IndexPath::forItem(0, 1))->frame,
      Rect::make(0, 400, 320, 40));
  // Section 0 ends at 370 + 30 = 400; header and top inset bring the first item to 400 + 40 + 10 =
  // 450.
  EXPECT_EQ(stage.item(0, 1), Rect::make(5, 450, 150, 150));
  EXPECT_FALSE(stage.layout->layoutAttributesForSupplementaryView("other", ui::IndexPath::forItem(0, 0)).has_value());
  // Three items, two headers and two footers.
  EXPECT_EQ(stage.layout->allItemAttributes().size(), 7u);

  // Without delegate heights, the layout's own; 0 makes none.
  stage.wall.header.reset();
  stage.wall.footer.reset();
  stage.layout->setHeaderHeight(0);
  stage.prepare();
  EXPECT_FALSE(
      stage.layout->layoutAttributesForSupplementaryView(kWaterFallSectionHeader, ui::IndexPath::forItem(0, 0)));
  // With the delegate silent, the footer height set here takes over.
  stage.layout->setFooterHeight(25);
  stage.prepare();
  EXPECT_EQ(stage.layout->layoutAttributesForSupplementaryView(kWaterFallSectionFooter, ui::IndexPath::forItem(0, 0))
                ->frame.height(),
            25);
}

TEST(WaterFLayoutTest, UnionRectanglesBoundTheLookup) {
  Stage stage;
  stage.wall.sections = {std::vector<ui::Size>(45, ui::Size{100, 100})};
  stage.prepare();
  const auto& all = stage.layout->allItemAttributes();
  const auto& unions = stage.layout->unionRects();
  // One rectangle covers 20 consecutive items, so 45 items give groups of 20, 20 and 5; the last
  // may be short.
  ASSERT_EQ(unions.size(), 3u);
  EXPECT_EQ(unions[0], all[0].frame.unionWith(all[19].frame));
  EXPECT_EQ(unions[1], all[20].frame.unionWith(all[39].frame));
  EXPECT_EQ(unions[2], all[40].frame.unionWith(all[44].frame));
  // Rows of 165: items 20 and 21 start at y 1650.
  const auto found = stage.layout->layoutAttributesForElementsInRect(Rect::make(0, 1650, 320, 100));
  // Row 9 ends at 1640 and row 11 starts at 1815, so the strip from 1650 to 1750 meets only row
  // 10. It holds the first two items of the second group, and a lookup off by one group would miss
  // them.
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].indexPath, ui::IndexPath::forItem(20, 0));
  EXPECT_EQ(found[1].indexPath, ui::IndexPath::forItem(21, 0));
  EXPECT_TRUE(stage.layout->layoutAttributesForElementsInRect(Rect::make(0, 99999, 320, 10)).empty());
  // A rectangle over everything must return each item once, across all three groups.
  EXPECT_EQ(stage.layout->layoutAttributesForElementsInRect(Rect::make(0, 0, 320, 10000)).size(), 45u);

  // No sections: nothing, and no size.
  stage.wall.sections.clear();
  Stage empty;
  empty.prepare();
  // Without sections the width is 0 as well, not the view's 320.
  EXPECT_EQ(empty.layout->collectionViewContentSize(), (ui::Size{0, 0}));
}

// Counts its layout passes.
class CountingLayout : public WaterFLayout {
 public:
  int passes = 0;
  // The base pass has to run too, or there would be no frames to check.
  void prepareLayout() override {
    ++passes;
    WaterFLayout::prepareLayout();
  }
};

TEST(WaterFLayoutTest, ScrollKeepsTheLayoutAndASizeChangeInvalidatesIt) {
  Wall wall;
  wall.sections = {std::vector<ui::Size>(30, ui::Size{100, 100})};
  // Stage creates a plain WaterFLayout, so the parts are put together by hand here to count
  // passes.
  auto layout = std::make_shared<CountingLayout>();
  auto view = std::make_shared<ui::CollectionView>(Rect::make(0, 0, 320, 480), layout);
  view->setDataSource(&wall);
  view->setDelegate(&wall);
  view->layoutIfNeeded();
  ASSERT_TRUE(layout->isValid());
  // The count so far is taken as the base, so the test does not depend on how many passes the
  // first layout needs.
  const int passes = layout->passes;
  // The same size at another offset is just scrolling; only the second rectangle changes the size.
  EXPECT_FALSE(layout->shouldInvalidateLayoutForBoundsChange(Rect::make(0, 300, 320, 480)));
  EXPECT_TRUE(layout->shouldInvalidateLayoutForBoundsChange(Rect::make(0, 0, 480, 320)));
  view->setContentOffset({0, 300});
  view->layoutIfNeeded();
  EXPECT_EQ(layout->passes, passes);
  EXPECT_EQ(layout->itemWidth(), 155);
  // A new size: a new pass with the new width.
  view->setFrame(Rect::make(0, 0, 480, 320));
  view->layoutIfNeeded();
  EXPECT_EQ(layout->passes, passes + 1);
  // (480 − 10) / 2 = 235, so the second column starts at 235 + 10 = 245.
  EXPECT_EQ(layout->itemWidth(), 235);
  EXPECT_EQ(layout->layoutAttributesForItem(ui::IndexPath::forItem(1, 0))->frame.minX(), 245);
  view->setDataSource(nullptr);
  view->setDelegate(nullptr);
}

}  // namespace

}  // namespace water_f_layout_test
