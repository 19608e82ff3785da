#pragma once
// A collection-view layout of equal-width items in a fixed number of columns, each item going
// into the column that is shortest so far (pictures of different heights pack like a waterfall),
// with an optional full-width header and footer per section.

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "ui/CollectionView.h"
#include "ui/CollectionViewLayout.h"

class WaterFLayout;

inline constexpr const char* kWaterFallSectionHeader = "WaterFallSectionHeader";
inline constexpr const char* kWaterFallSectionFooter = "WaterFallSectionFooter";

// The collection view's delegate, when it answers for the waterfall.
class WaterFLayoutDelegate : public ui::CollectionViewDelegate {
 public:
  // The item's natural size; only its proportions count.
  virtual ui::Size sizeForItemAtIndexPath(ui::CollectionView& collectionView, WaterFLayout& layout,
                                          const ui::IndexPath& indexPath) = 0;
  // Optional: nothing takes the layout's own height.
  virtual std::optional<double> heightForHeaderInSection(ui::CollectionView& collectionView, WaterFLayout& layout,
                                                         int64_t section) {
    return std::nullopt;
  }
  virtual std::optional<double> heightForFooterInSection(ui::CollectionView& collectionView, WaterFLayout& layout,
                                                         int64_t section) {
    return std::nullopt;
  }
};

class WaterFLayout : public ui::CollectionViewLayout {
 public:
  // Entries per union rectangle.
  static constexpr size_t kUnionSize = 20;

  WaterFLayout() = default;

  // The collection view's delegate, taken at every layout pass.
  WaterFLayoutDelegate* delegate() const { return delegate_; }
  int64_t columnCount() const { return columnCount_; }
  void setColumnCount(int64_t count);
  double minimumColumnSpacing() const { return minimumColumnSpacing_; }
  void setMinimumColumnSpacing(double spacing);
  double minimumInteritemSpacing() const { return minimumInteritemSpacing_; }
  void setMinimumInteritemSpacing(double spacing);
  double headerHeight() const { return headerHeight_; }
  void setHeaderHeight(double height);
  double footerHeight() const { return footerHeight_; }
  void setFooterHeight(double height);
  ui::EdgeInsets sectionInset() const { return sectionInset_; }
  void setSectionInset(ui::EdgeInsets inset);
  double itemWidth() const { return itemWidth_; }

  const std::vector<double>& columnHeights() const { return columnHeights_; }
  const std::vector<std::vector<ui::CollectionViewLayoutAttributes>>& sectionItemAttributes() const {
    return sectionItemAttributes_;
  }
  const std::vector<ui::CollectionViewLayoutAttributes>& allItemAttributes() const { return allItemAttributes_; }
  const std::vector<ui::Rect>& unionRects() const { return unionRects_; }

  void prepareLayout() override;
  ui::Size collectionViewContentSize() const override;
  std::vector<ui::CollectionViewLayoutAttributes> layoutAttributesForElementsInRect(
      const ui::Rect& rect) const override;
  std::optional<ui::CollectionViewLayoutAttributes> layoutAttributesForItem(
      const ui::IndexPath& indexPath) const override;
  std::optional<ui::CollectionViewLayoutAttributes> layoutAttributesForSupplementaryView(
      const std::string& kind, const ui::IndexPath& indexPath) const override;
  // Only a change of size: a scroll keeps the layout.
  bool shouldInvalidateLayoutForBoundsChange(const ui::Rect& newBounds) const override;

  // On a tie the leftmost column.
  size_t shortestColumnIndex() const;
  size_t longestColumnIndex() const;

 private:
  WaterFLayoutDelegate* delegate_ = nullptr;
  int64_t columnCount_ = 2;
  double minimumColumnSpacing_ = 10;
  double minimumInteritemSpacing_ = 10;
  double headerHeight_ = 0;
  double footerHeight_ = 0;
  ui::EdgeInsets sectionInset_;
  double itemWidth_ = 0;

  std::vector<double> columnHeights_;
  std::vector<std::vector<ui::CollectionViewLayoutAttributes>> sectionItemAttributes_;
  std::vector<ui::CollectionViewLayoutAttributes> allItemAttributes_;
  std::map<int64_t, ui::CollectionViewLayoutAttributes> headersAttribute_;
  std::map<int64_t, ui::CollectionViewLayoutAttributes> footersAttrubite_;
  std::vector<ui::Rect> unionRects_;
  // The collection view's size at the last layout pass.
  ui::Size laidOutSize_;
};
