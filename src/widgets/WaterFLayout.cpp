/*
 * Computes the frames of a waterfall layout once per pass and answers the collection view's
 * queries from the stored results. prepareLayout walks the sections from top to bottom, keeping a
 * running height per column, and fills the attribute tables. The query methods only read those
 * tables, so they depend on a completed pass. The setters invalidate the layout only when a value
 * really changes.
 */
#include "widgets/WaterFLayout.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Heights are kept as numbers and read back in single precision.
float asFloat(double value) { return static_cast<float>(value); }

}  // namespace

void WaterFLayout::setColumnCount(int64_t count) {
  if (count == columnCount_) return;
  columnCount_ = count;
  invalidateLayout();
}

void WaterFLayout::setMinimumColumnSpacing(double spacing) {
  if (spacing == minimumColumnSpacing_) return;
  minimumColumnSpacing_ = spacing;
  invalidateLayout();
}

void WaterFLayout::setMinimumInteritemSpacing(double spacing) {
  if (spacing == minimumInteritemSpacing_) return;
  minimumInteritemSpacing_ = spacing;
  invalidateLayout();
}

void WaterFLayout::setHeaderHeight(double height) {
  if (height == headerHeight_) return;
  headerHeight_ = height;
  invalidateLayout();
}

void WaterFLayout::setFooterHeight(double height) {
  if (height == footerHeight_) return;
  footerHeight_ = height;
  invalidateLayout();
}

void WaterFLayout::setSectionInset(ui::EdgeInsets inset) {
  if (inset == sectionInset_) return;
  sectionInset_ = inset;
  invalidateLayout();
}

size_t WaterFLayout::shortestColumnIndex() const {
  size_t index = 0;
  float shortest = std::numeric_limits<float>::max();
  for (size_t i = 0; i < columnHeights_.size(); ++i) {
    // The strict comparison keeps the first of equal columns: heights 120, 80, 80 give index 1.
    // With no columns the result is 0.
    if (asFloat(columnHeights_[i]) < shortest) {
      shortest = asFloat(columnHeights_[i]);
      index = i;
    }
  }
  return index;
}

size_t WaterFLayout::longestColumnIndex() const {
  size_t index = 0;
  // Starting from 0 means that column 0 is returned when no height is positive.
  float longest = 0;
  for (size_t i = 0; i < columnHeights_.size(); ++i) {
    if (asFloat(columnHeights_[i]) > longest) {
      longest = asFloat(columnHeights_[i]);
      index = i;
    }
  }
  return index;
}

void WaterFLayout::prepareLayout() {
  ui::CollectionViewLayout::prepareLayout();
  ui::CollectionView* view = collectionView();
  if (!view) return;
  laidOutSize_ = view->bounds().size;
  const int64_t sections = view->numberOfSections();
  if (sections == 0) return;
  // Null when the view's delegate does not implement the waterfall interface. Headers and footers
  // then use the layout's own heights, and items get a height of 0.
  delegate_ = dynamic_cast<WaterFLayoutDelegate*>(view->delegate());
  const double width = view->frame().width();
  // At least one column, which avoids a division by zero and keeps columnHeights_ from being
  // empty.
  const int64_t columns = std::max<int64_t>(columnCount_, 1);
  // Width left after the insets and the gaps between columns, rounded down to whole points. With a
  // width of 320, no insets, two columns and a spacing of 10 it is (320 - 10) / 2 = 155.
  itemWidth_ = std::floor(asFloat(
      (width - sectionInset_.left - sectionInset_.right - static_cast<double>(columns - 1) * minimumColumnSpacing_) /
      static_cast<double>(columns)));

  headersAttribute_.clear();
  footersAttrubite_.clear();
  unionRects_.clear();
  columnHeights_.assign(static_cast<size_t>(columns), 0);
  allItemAttributes_.clear();
  sectionItemAttributes_.clear();

  double top = 0;
  for (int64_t section = 0; section < sections; ++section) {
    std::optional<double> header;
    if (delegate_) header = delegate_->heightForHeaderInSection(*view, *this, section);
    // The delegate's answer wins, even a 0, which suppresses the header; only an empty answer
    // falls back to headerHeight_.
    const double headerHeight = header.value_or(headerHeight_);
    if (headerHeight > 0) {
      auto attributes = ui::CollectionViewLayoutAttributes::forSupplementaryView(
          kWaterFallSectionHeader, ui::IndexPath::forItem(0, section), ui::Rect::make(0, top, width, headerHeight));
      headersAttribute_[section] = attributes;
      allItemAttributes_.push_back(attributes);
      top = attributes.frame.maxY();
    }
    // Each section starts with level columns, below its header and top inset.
    std::fill(columnHeights_.begin(), columnHeights_.end(), top + sectionInset_.top);

    std::vector<ui::CollectionViewLayoutAttributes> items;
    const int64_t count = view->numberOfItems(section);
    for (int64_t item = 0; item < count; ++item) {
      const auto indexPath = ui::IndexPath::forItem(item, section);
      const ui::Size size = delegate_ ? delegate_->sizeForItemAtIndexPath(*view, *this, indexPath) : ui::Size{};
      const size_t column = shortestColumnIndex();
      const double x = sectionInset_.left + static_cast<double>(column) * (itemWidth_ + minimumColumnSpacing_);
      const double y = asFloat(columnHeights_[column]);
      // An item without a width has no height (rather than an endless one).
      const double height = size.width > 0 ? std::floor(asFloat(size.height * itemWidth_ / size.width)) : 0;
      auto attributes =
          ui::CollectionViewLayoutAttributes::forCell(indexPath, ui::Rect::make(x, y, itemWidth_, height));
      items.push_back(attributes);
      allItemAttributes_.push_back(attributes);
      // The spacing is added here already, so the next item in this column can start at the stored
      // height.
      columnHeights_[column] = attributes.frame.maxY() + minimumInteritemSpacing_;
    }
    sectionItemAttributes_.push_back(std::move(items));

    // The section ends under its longest column. The spacing added after that column's last item
    // is taken off again before the bottom inset.
    top = asFloat(columnHeights_[longestColumnIndex()]) - minimumInteritemSpacing_ + sectionInset_.bottom;
    std::optional<double> footer;
    if (delegate_) footer = delegate_->heightForFooterInSection(*view, *this, section);
    const double footerHeight = footer.value_or(footerHeight_);
    if (footerHeight > 0) {
      auto attributes = ui::CollectionViewLayoutAttributes::forSupplementaryView(
          kWaterFallSectionFooter, ui::IndexPath::forItem(0, section), ui::Rect::make(0, top, width, footerHeight));
      footersAttrubite_[section] = attributes;
      allItemAttributes_.push_back(attributes);
      top = attributes.frame.maxY();
    }
    // Levels all columns at the section's end. After the last section each of them holds the total
    // height, which collectionViewContentSize relies on.
    std::fill(columnHeights_.begin(), columnHeights_.end(), top);
  }

  // Groups consecutive entries by 20, so rectangle i belongs to the entries from i * 20 on. 45
  // entries give three rectangles, the last one for entries 40 to 44.
  for (size_t i = 0; i < allItemAttributes_.size(); i += kUnionSize) {
    const size_t last = std::min(i + kUnionSize, allItemAttributes_.size()) - 1;
    unionRects_.push_back(allItemAttributes_[i].frame.unionWith(allItemAttributes_[last].frame));
  }
}

ui::Size WaterFLayout::collectionViewContentSize() const {
  ui::CollectionView* view = collectionView();
  if (!view || view->numberOfSections() == 0 || columnHeights_.empty()) return {0, 0};
  // Any column would do, since prepareLayout leaves them level; the first is taken.
  return {view->bounds().width(), asFloat(columnHeights_.front())};
}

std::optional<ui::CollectionViewLayoutAttributes> WaterFLayout::layoutAttributesForItem(
    const ui::IndexPath& indexPath) const {
  // A section or item outside the last pass gives an empty result instead of reading past the
  // tables.
  if (indexPath.section < 0 || static_cast<size_t>(indexPath.section) >= sectionItemAttributes_.size())
    return std::nullopt;
  const auto& items = sectionItemAttributes_[static_cast<size_t>(indexPath.section)];
  if (indexPath.item() < 0 || static_cast<size_t>(indexPath.item()) >= items.size()) return std::nullopt;
  return items[static_cast<size_t>(indexPath.item())];
}

std::optional<ui::CollectionViewLayoutAttributes> WaterFLayout::layoutAttributesForSupplementaryView(
    const std::string& kind, const ui::IndexPath& indexPath) const {
  const std::map<int64_t, ui::CollectionViewLayoutAttributes>* table = nullptr;
  if (kind == kWaterFallSectionHeader) table = &headersAttribute_;
  if (kind == kWaterFallSectionFooter) table = &footersAttrubite_;
  if (!table) return std::nullopt;
  const auto it = table->find(indexPath.section);
  // A section whose header or footer height was not positive has no entry.
  if (it == table->end()) return std::nullopt;
  return it->second;
}

std::vector<ui::CollectionViewLayoutAttributes> WaterFLayout::layoutAttributesForElementsInRect(
    const ui::Rect& rect) const {
  std::optional<size_t> first;
  std::optional<size_t> last;
  // A coarse search: the first and last rectangles that meet the area bound the range of entries
  // tested one by one below.
  for (size_t i = 0; i < unionRects_.size(); ++i) {
    if (!unionRects_[i].intersects(rect)) continue;
    if (!first) first = i;
    last = i;
  }
  // Turns rectangle numbers into entry numbers. Hits from 1 to 2 select entries 20 to 59, cut at
  // the end of the list.
  const size_t begin = first ? *first * kUnionSize : 0;
  const size_t end = last ? std::min((*last + 1) * kUnionSize, allItemAttributes_.size())
                          : std::min(unionRects_.size(), allItemAttributes_.size());
  std::vector<ui::CollectionViewLayoutAttributes> found;
  for (size_t i = begin; i < end; ++i) {
    if (allItemAttributes_[i].frame.intersects(rect)) found.push_back(allItemAttributes_[i]);
  }
  return found;
}

bool WaterFLayout::shouldInvalidateLayoutForBoundsChange(const ui::Rect& newBounds) const {
  // The collection view asks once it has taken the new bounds: compare with the size the
  // layout was made for.
  return newBounds.width() != laidOutSize_.width || newBounds.height() != laidOutSize_.height;
}
