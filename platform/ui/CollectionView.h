/*
 * Declares a scrolling view of items together with the two interfaces it talks through: a data
 * source that supplies counts and views, and a delegate that is asked before selection changes and
 * told afterwards. Positions come from the layout object, while the view holds the section counts,
 * the views on screen and the queues of views waiting for reuse. Items are named by index path
 * throughout, so the on-screen maps, the selection and the pending changes share the same key.
 * Edits are gathered into one set of changes and applied together with a completion callback.
 */
#pragma once
// A scroll view that shows items in sections where a layout object puts them. It asks a data
// source for counts, cells and supplementary views, keeps only what is on screen and reuses the
// rest by identifier; it selects items and animates inserted, deleted and reloaded ones.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ui/DelegatePtr.h"
#include "ui/CollectionReusableView.h"
#include "ui/CollectionViewCell.h"
#include "ui/CollectionViewLayout.h"
#include "ui/IndexPath.h"
#include "ui/ScrollView.h"

namespace ui {

class CollectionView;

// Holds one value at a time, so a call can name a vertical or a horizontal position but not both.
enum class CollectionViewScrollPosition { None, Top, CenteredVertically, Bottom, Left, CenteredHorizontally, Right };

// Virtual inheritance lets one object implement this along with other interfaces that derive
// virtually from DelegateTarget and still contain a single such base.
class CollectionViewDataSource : public virtual DelegateTarget {
 public:
  virtual ~CollectionViewDataSource() = default;
  // With this default a flat list need not mention sections: its items are those of section 0.
  virtual int64_t numberOfSections(CollectionView& collectionView) { return 1; }
  // A source that does not override this gives an empty section, so cellForItem has nothing to
  // supply.
  virtual int64_t numberOfItems(CollectionView& collectionView, int64_t section) { return 0; }
  // Pure virtual, because no default could produce a usable cell.
  virtual std::shared_ptr<CollectionViewCell> cellForItem(CollectionView& collectionView, const IndexPath& indexPath) = 0;
  // Headers and footers the layout asks for (kinds from CollectionViewLayout.h).
  virtual std::shared_ptr<CollectionReusableView> viewForSupplementaryElement(CollectionView& collectionView,
                                                                              const std::string& kind,
                                                                              const IndexPath& indexPath) {
    return nullptr;
  }
};

// The should... hooks default to true and the notifications do nothing, so a delegate overrides
// just what it wants to forbid or observe. Deriving from ScrollViewDelegate lets the same object
// take scroll callbacks.
class CollectionViewDelegate : public ScrollViewDelegate {
 public:
  virtual bool shouldHighlightItem(CollectionView& collectionView, const IndexPath& indexPath) { return true; }
  virtual bool shouldSelectItem(CollectionView& collectionView, const IndexPath& indexPath) { return true; }
  virtual void didSelectItem(CollectionView& collectionView, const IndexPath& indexPath) {}
  virtual bool shouldDeselectItem(CollectionView& collectionView, const IndexPath& indexPath) { return true; }
  virtual void didDeselectItem(CollectionView& collectionView, const IndexPath& indexPath) {}
  virtual void willDisplayCell(CollectionView& collectionView, CollectionViewCell& cell, const IndexPath& indexPath) {}
  virtual void didEndDisplayingCell(CollectionView& collectionView, CollectionViewCell& cell,
                                    const IndexPath& indexPath) {}
};

class CollectionView : public ScrollView {
 public:
  static constexpr double kUpdateAnimationDuration = 0.3;

  using CellFactory = std::function<std::shared_ptr<CollectionViewCell>()>;
  using ViewFactory = std::function<std::shared_ptr<CollectionReusableView>()>;

  CollectionView(const Rect& frame, std::shared_ptr<CollectionViewLayout> layout);
  ~CollectionView() override;

  const std::shared_ptr<CollectionViewLayout>& collectionViewLayout() const { return layout_; }
  void setCollectionViewLayout(std::shared_ptr<CollectionViewLayout> layout);

  // Non-owning; the owner clears them before it goes.
  CollectionViewDataSource* dataSource() const { return dataSource_.get(); }
  void setDataSource(CollectionViewDataSource* dataSource);
  CollectionViewDelegate* delegate() const { return delegate_.get(); }
  void setDelegate(CollectionViewDelegate* delegate);

  const std::shared_ptr<View>& backgroundView() const { return backgroundView_; }
  void setBackgroundView(std::shared_ptr<View> view);

  // ---- Reuse ----
  void registerCellClass(const std::string& identifier, CellFactory factory);
  void registerSupplementaryViewClass(const std::string& kind, const std::string& identifier, ViewFactory factory);
  // A queued view of the identifier (prepared for reuse), else a new one of the registered class;
  // nullptr (and a log line) when the identifier was never registered.
  std::shared_ptr<CollectionViewCell> dequeueReusableCell(const std::string& identifier, const IndexPath& indexPath);
  std::shared_ptr<CollectionReusableView> dequeueReusableSupplementaryView(const std::string& kind,
                                                                          const std::string& identifier,
                                                                          const IndexPath& indexPath);

  // ---- Data ----
  void reloadData();
  void insertItems(const std::vector<IndexPath>& indexPaths);
  void deleteItems(const std::vector<IndexPath>& indexPaths);
  void reloadItems(const std::vector<IndexPath>& indexPaths);
  void insertSections(const std::set<int64_t>& sections);
  void deleteSections(const std::set<int64_t>& sections);
  void reloadSections(const std::set<int64_t>& sections);
  // The changes made inside `updates` animate together; `completion(finished)` runs when they end.
  void performBatchUpdates(const std::function<void()>& updates, std::function<void(bool)> completion = {});

  // Not const, which leaves the call free to load the counts before answering.
  int64_t numberOfSections();
  int64_t numberOfItems(int64_t section);

  // ---- Finding items (content coordinates) ----
  std::optional<IndexPath> indexPathForItemAtPoint(Point point);
  // visibleCells_ is keyed by path, so going from a cell to its path cannot be a key lookup; an
  // empty result means no path was found.
  std::optional<IndexPath> indexPathForCell(const CollectionViewCell& cell) const;
  // Only cells on screen; nullptr for others.
  std::shared_ptr<CollectionViewCell> cellForItem(const IndexPath& indexPath) const;
  // Returned by value: holding a cell from the list keeps it alive but does not keep it at its
  // item, since it may be reused for another.
  std::vector<std::shared_ptr<CollectionViewCell>> visibleCells() const;
  std::vector<IndexPath> indexPathsForVisibleItems() const;
  std::shared_ptr<CollectionReusableView> supplementaryView(const std::string& kind, const IndexPath& indexPath) const;
  // The attributes are a copy, so changing them does not move the item.
  std::optional<CollectionViewLayoutAttributes> layoutAttributesForItem(const IndexPath& indexPath);
  void scrollToItem(const IndexPath& indexPath, CollectionViewScrollPosition position, bool animated);

  // ---- Selection ----
  bool allowsSelection() const { return allowsSelection_; }
  void setAllowsSelection(bool allows) { allowsSelection_ = allows; }
  bool allowsMultipleSelection() const { return allowsMultipleSelection_; }
  // Sets the flag alone. With items 2 and 5 selected, passing false leaves both in selectedItems_
  // until something deselects them.
  void setAllowsMultipleSelection(bool allows) { allowsMultipleSelection_ = allows; }
  // Without delegate calls.
  void selectItem(const IndexPath& indexPath, bool animated, CollectionViewScrollPosition position);
  void deselectItem(const IndexPath& indexPath, bool animated);
  std::vector<IndexPath> indexPathsForSelectedItems() const;

  void touchesBegan(const TouchSet& touches, const Event& event) override;
  void touchesEnded(const TouchSet& touches, const Event& event) override;
  void touchesCancelled(const TouchSet& touches, const Event& event) override;

 protected:
  void layoutSubviews() override;
  void contentOffsetDidChange() override;
  void didChangeBoundsSize(Size oldSize) override;

 private:
  using SupplementaryKey = std::pair<std::string, IndexPath>;
  // Sets collapse duplicates and iterate in ascending order: noting sections 4, 1, 4 leaves 1, 4.
  // Removing by index in that order shifts the later ones, so 4 would sit at 3 once 1 is gone.
  struct Updates {
    std::set<int64_t> deletedSections;
    std::set<int64_t> insertedSections;
    std::set<int64_t> reloadedSections;
    std::set<IndexPath> deletedItems;
    std::set<IndexPath> insertedItems;
    std::set<IndexPath> reloadedItems;
  };

  void ensurePrepared();
  void loadCounts();
  void layoutContent();
  // Takes the base type so that cells and supplementary views can go through the same queues.
  void enqueue(const std::shared_ptr<CollectionReusableView>& view);
  void recycleCell(const IndexPath& indexPath, const std::shared_ptr<CollectionViewCell>& cell);
  void apply(CollectionReusableView& view, const CollectionViewLayoutAttributes& attributes);
  void noteUpdate(const std::function<void(Updates&)>& change);
  // The completion may be empty, as it is by default in performBatchUpdates; calling an empty
  // std::function throws, so it must be tested first.
  void applyUpdates(const Updates& updates, std::function<void(bool)> completion);
  void reloadAfterMismatch(const std::string& reason, std::function<void(bool)> completion);
  // The raw pointer carries no ownership and should not be kept beyond the call.
  CollectionViewCell* cellOfTouch(const TouchSet& touches) const;

  std::shared_ptr<CollectionViewLayout> layout_;
  DelegatePtr<CollectionViewDataSource> dataSource_;
  DelegatePtr<CollectionViewDelegate> delegate_;
  std::shared_ptr<View> backgroundView_;

  // Needed beside counts_, because an empty vector can also mean a data source with zero sections.
  bool loaded_ = false;
  // Indexed by section: {3, 0, 5} means three sections, the middle one empty, and eight items.
  std::vector<int64_t> counts_;
  std::map<IndexPath, std::shared_ptr<CollectionViewCell>> visibleCells_;
  // The kind is part of the key because a header and a footer may share one index path.
  std::map<SupplementaryKey, std::shared_ptr<CollectionReusableView>> visibleSupplementary_;
  // Stored as the base type, so taking a cell out needs a downcast.
  std::map<std::string, std::vector<std::shared_ptr<CollectionReusableView>>> reuseQueues_;
  std::map<std::string, CellFactory> cellFactories_;
  std::map<std::string, ViewFactory> viewFactories_;

  // A count rather than a flag, so nested batches can be told from the outermost one: 0, 1, 2, 1,
  // 0.
  int batchDepth_ = 0;
  std::optional<Updates> pendingUpdates_;

  bool allowsSelection_ = true;
  bool allowsMultipleSelection_ = false;
  // Kept here by path, so a selection does not depend on its cell staying on screen. A path names
  // a position: if item 4 is selected and item 1 of that section is deleted, the same item is then
  // at 3.
  std::set<IndexPath> selectedItems_;
  // A path instead of a cell pointer, so it cannot dangle when the cell is recycled.
  std::optional<IndexPath> trackedItem_;
};

}  // namespace ui
