/*
 * Places items, headers and footers in lines, and answers lookups from the stored rectangles.
 * prepareLayout() walks the sections once with a running cursor along the scrolling direction, and
 * the query methods then only read what it stored, so it has to run before them. Metrics come from
 * a flow delegate when the collection view has one, otherwise from the layout's own properties.
 * The delegate's default methods lead back to those same properties, so a delegate can override
 * one metric and leave the rest. Each property setter invalidates the layout, so the next pass
 * recomputes everything.
 */
#include "ui/CollectionViewFlowLayout.h"

#include <algorithm>

namespace ui {

namespace {

// Null when the layout is of another kind; the delegate defaults below then answer zero sizes,
// insets and spacings.
CollectionViewFlowLayout* flow(CollectionViewLayout& layout) { return dynamic_cast<CollectionViewFlowLayout*>(&layout); }

}  // namespace

// ---- Delegate defaults: the layout's own values ----

Size CollectionViewDelegateFlowLayout::sizeForItem(CollectionView&, CollectionViewLayout& layout, const IndexPath&) {
  auto* f = flow(layout);
  return f != nullptr ? f->itemSize() : Size{};
}

EdgeInsets CollectionViewDelegateFlowLayout::insetForSection(CollectionView&, CollectionViewLayout& layout, int64_t) {
  auto* f = flow(layout);
  return f != nullptr ? f->sectionInset() : EdgeInsets{};
}

double CollectionViewDelegateFlowLayout::minimumLineSpacingForSection(CollectionView&, CollectionViewLayout& layout,
                                                                      int64_t) {
  auto* f = flow(layout);
  return f != nullptr ? f->minimumLineSpacing() : 0;
}

double CollectionViewDelegateFlowLayout::minimumInteritemSpacingForSection(CollectionView&,
                                                                           CollectionViewLayout& layout, int64_t) {
  auto* f = flow(layout);
  return f != nullptr ? f->minimumInteritemSpacing() : 0;
}

Size CollectionViewDelegateFlowLayout::referenceSizeForHeader(CollectionView&, CollectionViewLayout& layout, int64_t) {
  auto* f = flow(layout);
  return f != nullptr ? f->headerReferenceSize() : Size{};
}

Size CollectionViewDelegateFlowLayout::referenceSizeForFooter(CollectionView&, CollectionViewLayout& layout, int64_t) {
  auto* f = flow(layout);
  return f != nullptr ? f->footerReferenceSize() : Size{};
}

// ---- Properties ----

void CollectionViewFlowLayout::setItemSize(Size size) {
  // The old value isn't compared, so setting an equal size still invalidates; the other setters do
  // the same.
  itemSize_ = size;
  invalidateLayout();
}

void CollectionViewFlowLayout::setMinimumLineSpacing(double spacing) {
  minimumLineSpacing_ = spacing;
  invalidateLayout();
}

void CollectionViewFlowLayout::setMinimumInteritemSpacing(double spacing) {
  minimumInteritemSpacing_ = spacing;
  invalidateLayout();
}

void CollectionViewFlowLayout::setSectionInset(EdgeInsets insets) {
  sectionInset_ = insets;
  invalidateLayout();
}

void CollectionViewFlowLayout::setScrollDirection(CollectionViewScrollDirection direction) {
  scrollDirection_ = direction;
  invalidateLayout();
}

void CollectionViewFlowLayout::setHeaderReferenceSize(Size size) {
  headerReferenceSize_ = size;
  invalidateLayout();
}

void CollectionViewFlowLayout::setFooterReferenceSize(Size size) {
  footerReferenceSize_ = size;
  invalidateLayout();
}

// ---- Layout ----
//
// Worked in line coordinates: "along" runs down a line of items (x when scrolling vertically),
// "across" is the direction lines follow each other (the scrolling direction).

void CollectionViewFlowLayout::prepareLayout() {
  // Cleared before the early return, so a layout without a collection view answers with no
  // elements and a zero content size instead of stale frames.
  sections_.clear();
  contentSize_ = {};
  CollectionView* view = collectionView();
  if (view == nullptr) return;
  const bool vertical = scrollDirection_ == CollectionViewScrollDirection::Vertical;
  const Size bounds = view->bounds().size;
  // Remembered so that shouldInvalidateLayoutForBoundsChange() can tell whether new bounds would
  // break the lines differently.
  preparedFor_ = bounds;
  // Null for no delegate and for a delegate that isn't of the flow kind; either way the layout's
  // own properties apply.
  auto* delegate = dynamic_cast<CollectionViewDelegateFlowLayout*>(view->delegate());
  // Rectangles from line coordinates.
  auto rect = [vertical](double along, double across, double alongLength, double acrossLength) {
    // Scrolling horizontally swaps the axes: along 10, across 200 becomes x 200, y 10, and the
    // lengths swap with them. The rest of the pass can therefore ignore the direction once sizes
    // and insets are picked.
    return vertical ? Rect::make(along, across, alongLength, acrossLength)
                    : Rect::make(across, along, acrossLength, alongLength);
  };
  const double lineLength = vertical ? bounds.width : bounds.height;
  double cursor = 0;  // across
  const int64_t sectionCount = view->numberOfSections();
  for (int64_t s = 0; s < sectionCount; ++s) {
    Section section;
    const EdgeInsets inset = delegate != nullptr ? delegate->insetForSection(*view, *this, s) : sectionInset_;
    const double lineSpacing =
        delegate != nullptr ? delegate->minimumLineSpacingForSection(*view, *this, s) : minimumLineSpacing_;
    const double itemSpacing =
        delegate != nullptr ? delegate->minimumInteritemSpacingForSection(*view, *this, s) : minimumInteritemSpacing_;
    const Size headerSize = delegate != nullptr ? delegate->referenceSizeForHeader(*view, *this, s) : headerReferenceSize_;
    const Size footerSize = delegate != nullptr ? delegate->referenceSizeForFooter(*view, *this, s) : footerReferenceSize_;
    const double headerExtent = vertical ? headerSize.height : headerSize.width;
    const double footerExtent = vertical ? footerSize.height : footerSize.width;
    const double insetBefore = vertical ? inset.top : inset.left;
    const double insetAfter = vertical ? inset.bottom : inset.right;
    const double alongStart = vertical ? inset.left : inset.top;
    const double alongEnd = lineLength - (vertical ? inset.right : inset.bottom);
    // Insets wider than the line would give a negative length; at 0 each line still takes one
    // item.
    const double available = std::max(0.0, alongEnd - alongStart);

    // Headers and footers span the whole line length, ignoring the section inset along it. With no
    // extent the rectangle stays default and empty, which the queries take as "no such view".
    if (headerExtent > 0) section.header = rect(0, cursor, lineLength, headerExtent);
    // Both are added even for a section without items, so an empty section still takes up its
    // header, insets and footer.
    cursor += headerExtent + insetBefore;

    const int64_t count = view->numberOfItems(s);
    std::vector<Size> sizes;
    sizes.reserve(count);
    for (int64_t i = 0; i < count; ++i) {
      // All sizes are collected before any placing, since a line's spacing and thickness are known
      // only once its last item is.
      sizes.push_back(delegate != nullptr ? delegate->sizeForItem(*view, *this, IndexPath{s, i}) : itemSize_);
    }
    section.items.resize(static_cast<size_t>(count));
    size_t first = 0;
    bool firstLine = true;
    while (first < sizes.size()) {
      // Fill a line with as many items as fit at the minimum spacing (always at least one).
      size_t end = first;
      double used = 0;
      double thickness = 0;
      while (end < sizes.size()) {
        const double along = vertical ? sizes[end].width : sizes[end].height;
        // The minimum spacing counts only between items, so the first one on a line adds its bare
        // length.
        const double needed = used + (end > first ? itemSpacing : 0) + along;
        // The small tolerance keeps rounding errors from pushing out an item that fits exactly.
        // Requiring a previous item lets an oversized one have a line to itself, and guarantees
        // that the outer loop advances. With 320 available, items of 50 and spacing 10, five items
        // use 290; a sixth would need 350 and starts the next line.
        if (end > first && needed > available + 1e-9) break;
        used = needed;
        // The thickest item sets the line's extent, and so where the next line starts.
        thickness = std::max(thickness, vertical ? sizes[end].height : sizes[end].width);
        ++end;
      }
      // Line spacing goes between lines only: none before a section's first line or after its
      // last.
      if (!firstLine) cursor += lineSpacing;
      firstLine = false;
      // Full lines share the space left over between their items; the last line keeps the
      // minimum spacing from the start of the line.
      const size_t n = end - first;
      const bool lastLine = end == sizes.size();
      double spacing = itemSpacing;
      // Continuing the example, the 30 left over is split over 4 gaps, so spacing becomes 10 + 7.5
      // = 17.5 and the fifth item runs from 270 to 320, flush with the end. A lone item has no gap
      // to widen and stays at the start.
      if (!lastLine && n > 1) spacing += (available - used) / static_cast<double>(n - 1);
      double along = alongStart;
      for (size_t i = first; i < end; ++i) {
        const double alongLength = vertical ? sizes[i].width : sizes[i].height;
        const double acrossLength = vertical ? sizes[i].height : sizes[i].width;
        // Items thinner than the line are centred across it.
        section.items[i] = rect(along, cursor + (thickness - acrossLength) / 2, alongLength, acrossLength);
        along += alongLength + spacing;
      }
      cursor += thickness;
      first = end;
    }
    cursor += insetAfter;
    if (footerExtent > 0) section.footer = rect(0, cursor, lineLength, footerExtent);
    cursor += footerExtent;
    sections_.push_back(std::move(section));
  }
  // The content matches the bounds along the lines and grows only in the scrolling direction,
  // where the cursor ends after the last footer.
  contentSize_ = vertical ? Size{bounds.width, cursor} : Size{cursor, bounds.height};
}

std::vector<CollectionViewLayoutAttributes> CollectionViewFlowLayout::layoutAttributesForElementsInRect(
    const Rect& rect) const {
  // Tests every stored rectangle, so the cost grows with the total number of items and not with
  // the size of the asked rectangle. Results come in section order: header, items by index,
  // footer.
  std::vector<CollectionViewLayoutAttributes> result;
  for (size_t s = 0; s < sections_.size(); ++s) {
    const auto section = static_cast<int64_t>(s);
    const Section& layout = sections_[s];
    if (!layout.header.isEmpty() && layout.header.intersects(rect)) {
      result.push_back(CollectionViewLayoutAttributes::forSupplementaryView(kCollectionElementKindSectionHeader,
                                                                            IndexPath{section, 0}, layout.header));
    }
    for (size_t i = 0; i < layout.items.size(); ++i) {
      if (layout.items[i].intersects(rect)) {
        result.push_back(
            CollectionViewLayoutAttributes::forCell(IndexPath{section, static_cast<int64_t>(i)}, layout.items[i]));
      }
    }
    if (!layout.footer.isEmpty() && layout.footer.intersects(rect)) {
      result.push_back(CollectionViewLayoutAttributes::forSupplementaryView(kCollectionElementKindSectionFooter,
                                                                            IndexPath{section, 0}, layout.footer));
    }
  }
  return result;
}

std::optional<CollectionViewLayoutAttributes> CollectionViewFlowLayout::layoutAttributesForItem(
    const IndexPath& indexPath) const {
  // Indexes are checked against the last prepared layout, not the collection view's current
  // counts, so an item added since then gets no answer until the next prepareLayout().
  if (indexPath.section < 0 || indexPath.section >= static_cast<int64_t>(sections_.size())) return std::nullopt;
  const auto& items = sections_[indexPath.section].items;
  if (indexPath.row < 0 || indexPath.row >= static_cast<int64_t>(items.size())) return std::nullopt;
  return CollectionViewLayoutAttributes::forCell(indexPath, items[indexPath.row]);
}

std::optional<CollectionViewLayoutAttributes> CollectionViewFlowLayout::layoutAttributesForSupplementaryView(
    const std::string& kind, const IndexPath& indexPath) const {
  if (indexPath.section < 0 || indexPath.section >= static_cast<int64_t>(sections_.size())) return std::nullopt;
  const Section& section = sections_[indexPath.section];
  const Rect frame = kind == kCollectionElementKindSectionHeader   ? section.header
                     : kind == kCollectionElementKindSectionFooter ? section.footer
                                                                   : Rect{};
  // Covers both an unknown kind and a section whose header or footer has no extent. Only the
  // section of the index path is checked; its row is passed through unchanged.
  if (frame.isEmpty()) return std::nullopt;
  return CollectionViewLayoutAttributes::forSupplementaryView(kind, indexPath, frame);
}

bool CollectionViewFlowLayout::shouldInvalidateLayoutForBoundsChange(const Rect& newBounds) const {
  // Compared with the size last prepared for. Moving the origin, or changing the length in the
  // scrolling direction, leaves the line breaks as they are and needs no new layout.
  if (scrollDirection_ == CollectionViewScrollDirection::Vertical) return newBounds.width() != preparedFor_.width;
  return newBounds.height() != preparedFor_.height;
}

}  // namespace ui
