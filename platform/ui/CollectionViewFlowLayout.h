#pragma once
// The standard collection layout: items flow along lines (rows when scrolling vertically,
// columns when scrolling horizontally) with minimum spacings, per-section insets and optional
// section headers and footers. A delegate of the flow kind may size each item and section.

#include <vector>

#include "ui/CollectionView.h"
#include "ui/CollectionViewLayout.h"

namespace ui {

class CollectionViewFlowLayout;

enum class CollectionViewScrollDirection { Vertical, Horizontal };

// Per-item and per-section values; each default answers the layout's own property.
class CollectionViewDelegateFlowLayout : public CollectionViewDelegate {
 public:
  virtual Size sizeForItem(CollectionView& collectionView, CollectionViewLayout& layout, const IndexPath& indexPath);
  virtual EdgeInsets insetForSection(CollectionView& collectionView, CollectionViewLayout& layout, int64_t section);
  virtual double minimumLineSpacingForSection(CollectionView& collectionView, CollectionViewLayout& layout,
                                              int64_t section);
  virtual double minimumInteritemSpacingForSection(CollectionView& collectionView, CollectionViewLayout& layout,
                                                   int64_t section);
  virtual Size referenceSizeForHeader(CollectionView& collectionView, CollectionViewLayout& layout, int64_t section);
  virtual Size referenceSizeForFooter(CollectionView& collectionView, CollectionViewLayout& layout, int64_t section);
};

class CollectionViewFlowLayout : public CollectionViewLayout {
 public:
  Size itemSize() const { return itemSize_; }
  void setItemSize(Size size);
  double minimumLineSpacing() const { return minimumLineSpacing_; }
  void setMinimumLineSpacing(double spacing);
  double minimumInteritemSpacing() const { return minimumInteritemSpacing_; }
  void setMinimumInteritemSpacing(double spacing);
  EdgeInsets sectionInset() const { return sectionInset_; }
  void setSectionInset(EdgeInsets insets);
  CollectionViewScrollDirection scrollDirection() const { return scrollDirection_; }
  void setScrollDirection(CollectionViewScrollDirection direction);
  // Only the height counts when scrolling vertically, only the width horizontally; 0 means none.
  Size headerReferenceSize() const { return headerReferenceSize_; }
  void setHeaderReferenceSize(Size size);
  Size footerReferenceSize() const { return footerReferenceSize_; }
  void setFooterReferenceSize(Size size);

  void prepareLayout() override;
  Size collectionViewContentSize() const override { return contentSize_; }
  std::vector<CollectionViewLayoutAttributes> layoutAttributesForElementsInRect(const Rect& rect) const override;
  std::optional<CollectionViewLayoutAttributes> layoutAttributesForItem(const IndexPath& indexPath) const override;
  std::optional<CollectionViewLayoutAttributes> layoutAttributesForSupplementaryView(
      const std::string& kind, const IndexPath& indexPath) const override;
  // A new width (height, scrolling horizontally) reflows the lines.
  bool shouldInvalidateLayoutForBoundsChange(const Rect& newBounds) const override;

 private:
  struct Section {
    Rect header;
    Rect footer;
    std::vector<Rect> items;
  };

  Size itemSize_{50, 50};
  double minimumLineSpacing_ = 10;
  double minimumInteritemSpacing_ = 10;
  EdgeInsets sectionInset_;
  CollectionViewScrollDirection scrollDirection_ = CollectionViewScrollDirection::Vertical;
  Size headerReferenceSize_;
  Size footerReferenceSize_;

  std::vector<Section> sections_;
  Size contentSize_;
  Size preparedFor_;
};

}  // namespace ui
