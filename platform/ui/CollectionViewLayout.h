#pragma once
// Where a collection view's cells and supplementary views go: custom layouts derive from this and
// answer for a rectangle, an item or a supplementary view; the collection view asks after
// prepareLayout() whenever the layout was invalidated.

#include <optional>
#include <string>
#include <vector>

#include "ui/Geometry.h"
#include "ui/IndexPath.h"

namespace ui {

class CollectionView;

enum class CollectionElementCategory { Cell, SupplementaryView };

// The kinds of the flow layout's supplementary views.
inline constexpr const char* kCollectionElementKindSectionHeader = "CollectionElementKindSectionHeader";
inline constexpr const char* kCollectionElementKindSectionFooter = "CollectionElementKindSectionFooter";

struct CollectionViewLayoutAttributes {
  CollectionElementCategory category = CollectionElementCategory::Cell;
  // Empty for cells.
  std::string elementKind;
  IndexPath indexPath;
  Rect frame;
  double alpha = 1;
  bool hidden = false;
  // Higher values lie above lower ones.
  int zIndex = 0;

  static CollectionViewLayoutAttributes forCell(const IndexPath& indexPath, const Rect& frame) {
    return CollectionViewLayoutAttributes{CollectionElementCategory::Cell, {}, indexPath, frame};
  }
  static CollectionViewLayoutAttributes forSupplementaryView(std::string kind, const IndexPath& indexPath,
                                                             const Rect& frame) {
    return CollectionViewLayoutAttributes{CollectionElementCategory::SupplementaryView, std::move(kind), indexPath,
                                          frame};
  }
};

class CollectionViewLayout {
 public:
  CollectionViewLayout() = default;
  virtual ~CollectionViewLayout() = default;
  CollectionViewLayout(const CollectionViewLayout&) = delete;
  CollectionViewLayout& operator=(const CollectionViewLayout&) = delete;

  // The collection view the layout is installed in (it sets and clears this).
  CollectionView* collectionView() const { return collectionView_; }

  // Computes what the answers below need; called before them after every invalidation.
  virtual void prepareLayout() {}
  virtual Size collectionViewContentSize() const = 0;
  virtual std::vector<CollectionViewLayoutAttributes> layoutAttributesForElementsInRect(const Rect& rect) const = 0;
  virtual std::optional<CollectionViewLayoutAttributes> layoutAttributesForItem(const IndexPath& indexPath) const = 0;
  virtual std::optional<CollectionViewLayoutAttributes> layoutAttributesForSupplementaryView(
      const std::string& kind, const IndexPath& indexPath) const {
    return std::nullopt;
  }
  // Whether a change of the collection view's bounds to these needs a new layout.
  virtual bool shouldInvalidateLayoutForBoundsChange(const Rect& newBounds) const { return false; }

  // The collection view prepares the layout again before it next lays out.
  void invalidateLayout();
  bool isValid() const { return valid_; }

 private:
  friend class CollectionView;

  CollectionView* collectionView_ = nullptr;
  bool valid_ = false;
};

}  // namespace ui
