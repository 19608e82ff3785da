/*
 * Keeps views for the elements that the layout reports inside the visible bounds, and recycles
 * them as the bounds move. Scrolling, resizing and reloading lead to layoutContent, which prepares
 * the layout if needed, queues the views that left and asks the data source for those that are
 * new. Item counts are cached, so the data must change before an insert, delete or reload is
 * applied; applyUpdates compares old and new counts with the reported changes and reloads on a
 * mismatch. Selection is stored by index path, so it outlives the cells that show it.
 */
#include "ui/CollectionView.h"

#include <algorithm>

#include "base/Log.h"

namespace ui {

namespace {

// The reuse queues of cells and supplementary views lie in one map; the part before the line break
// tells them apart.
std::string cellKey(const std::string& identifier) { return "cell\n" + identifier; }
std::string viewKey(const std::string& kind, const std::string& identifier) { return kind + "\n" + identifier; }

}  // namespace

CollectionView::CollectionView(const Rect& frame, std::shared_ptr<CollectionViewLayout> layout) : ScrollView(frame) {
  setBackgroundColor(Color::black());
  // Nothing is loaded yet, so this does not lay out. It must not: layoutContent calls
  // shared_from_this, which needs an object already owned by a shared_ptr.
  setCollectionViewLayout(std::move(layout));
}

CollectionView::~CollectionView() {
  // The layout is shared and may outlive the view, so its pointer back is cleared.
  if (layout_) layout_->collectionView_ = nullptr;
}

void CollectionView::setCollectionViewLayout(std::shared_ptr<CollectionViewLayout> layout) {
  // Clearing the old link before setting the new one also works when the same layout is set again.
  if (layout_) layout_->collectionView_ = nullptr;
  layout_ = std::move(layout);
  if (layout_) {
    layout_->collectionView_ = this;
    // The layout may have been prepared for other data, so it has to prepare again before its
    // attributes are used.
    layout_->valid_ = false;
  }
  if (loaded_) layoutContent();
}

void CollectionView::setDataSource(CollectionViewDataSource* dataSource) {
  dataSource_ = dataSource;
  // The cached counts and visible cells came from the former source, so they are replaced as a
  // whole.
  if (loaded_) reloadData();
}

void CollectionView::setDelegate(CollectionViewDelegate* delegate) {
  delegate_ = delegate;
  // The base class takes the same object for the scroll events; delegate_ serves the calls about
  // cells and selection.
  ScrollView::setDelegate(delegate);
  if (layout_) layout_->invalidateLayout();
}

void CollectionView::setBackgroundView(std::shared_ptr<View> view) {
  if (backgroundView_) backgroundView_->removeFromSuperview();
  backgroundView_ = std::move(view);
  if (backgroundView_) {
    backgroundView_->setFrame(bounds());
    // Index 0 puts it behind the cells already there; layoutContent inserts later ones above it.
    insertSubview(backgroundView_, 0);
  }
}

// ---- Reuse ----

void CollectionView::registerCellClass(const std::string& identifier, CellFactory factory) {
  cellFactories_[identifier] = std::move(factory);
}

void CollectionView::registerSupplementaryViewClass(const std::string& kind, const std::string& identifier,
                                                    ViewFactory factory) {
  viewFactories_[viewKey(kind, identifier)] = std::move(factory);
}

std::shared_ptr<CollectionViewCell> CollectionView::dequeueReusableCell(const std::string& identifier,
                                                                        const IndexPath& indexPath) {
  const std::string key = cellKey(identifier);
  auto& queue = reuseQueues_[key];
  if (!queue.empty()) {
    auto cell = std::static_pointer_cast<CollectionViewCell>(queue.back());
    queue.pop_back();
    // Runs before the data source gets the cell, so what it clears cannot be content of the new
    // item.
    cell->prepareForReuse();
    return cell;
  }
  auto factory = cellFactories_.find(identifier);
  if (factory == cellFactories_.end() || !factory->second) {
    base::log::error("CollectionView: no cell class registered for \"" + identifier + "\" (" +
                     indexPath.description() + ")");
    // If the data source passes this null on, layoutContent shows a plain cell for the item.
    return nullptr;
  }
  auto cell = factory->second();
  if (cell) {
    // The key is given here, when the cell is made, and stays with it; enqueue uses it to find the
    // queue to return to.
    cell->reuseIdentifier_ = identifier;
    cell->reuseKey_ = key;
  }
  return cell;
}

std::shared_ptr<CollectionReusableView> CollectionView::dequeueReusableSupplementaryView(const std::string& kind,
                                                                                        const std::string& identifier,
                                                                                        const IndexPath& indexPath) {
  // Kind and identifier together form the key for both queue and factory, so one identifier can
  // serve headers and footers with different classes.
  const std::string key = viewKey(kind, identifier);
  auto& queue = reuseQueues_[key];
  if (!queue.empty()) {
    auto view = queue.back();
    queue.pop_back();
    view->prepareForReuse();
    return view;
  }
  auto factory = viewFactories_.find(key);
  if (factory == viewFactories_.end() || !factory->second) {
    base::log::error("CollectionView: no " + kind + " class registered for \"" + identifier + "\" (" +
                     indexPath.description() + ")");
    return nullptr;
  }
  auto view = factory->second();
  if (view) {
    view->reuseIdentifier_ = identifier;
    view->reuseKey_ = key;
  }
  return view;
}

void CollectionView::enqueue(const std::shared_ptr<CollectionReusableView>& view) {
  // May run inside a caller's animation block, where the removal must not animate. Alpha goes back
  // to 1 because applyUpdates fades removed cells to 0.
  View::performWithoutAnimation([&] {
    view->removeFromSuperview();
    view->setAlpha(1);
  });
  if (auto* cell = dynamic_cast<CollectionViewCell*>(view.get())) {
    // Highlight and selection belong to the item, not to the cell, and must not show up on the
    // next item that uses it.
    cell->setHighlighted(false);
    cell->setSelected(false);
  }
  // A view that did not come from a dequeue method has no key and is let go instead of queued.
  if (!view->reuseKey_.empty()) reuseQueues_[view->reuseKey_].push_back(view);
}

void CollectionView::recycleCell(const IndexPath& indexPath, const std::shared_ptr<CollectionViewCell>& cell) {
  enqueue(cell);
  // The delegate hears of it after the cell has been taken out and reset, so it should go by the
  // index path, not by the cell's selected state.
  if (delegate_ != nullptr) delegate_->didEndDisplayingCell(*this, *cell, indexPath);
}

// ---- Data ----

void CollectionView::loadCounts() {
  // Without a data source there are no sections; negative counts are taken as 0.
  counts_.clear();
  if (dataSource_ == nullptr) return;
  const int64_t sections = std::max<int64_t>(0, dataSource_->numberOfSections(*this));
  for (int64_t s = 0; s < sections; ++s) counts_.push_back(std::max<int64_t>(0, dataSource_->numberOfItems(*this, s)));
}

void CollectionView::ensurePrepared() {
  if (!loaded_) {
    // Set before the data source is asked, since it may call numberOfSections, which comes back
    // here and would load again.
    loaded_ = true;
    loadCounts();
    if (layout_) layout_->valid_ = false;
  }
  if (layout_ && !layout_->valid_) {
    // Marked valid before prepareLayout, because a layout asking for the item counts re-enters
    // this method and would otherwise prepare without end.
    layout_->valid_ = true;
    layout_->prepareLayout();
    setContentSize(layout_->collectionViewContentSize());
  }
}

int64_t CollectionView::numberOfSections() {
  ensurePrepared();
  return static_cast<int64_t>(counts_.size());
}

int64_t CollectionView::numberOfItems(int64_t section) {
  ensurePrepared();
  // A section out of range has no items rather than being an error.
  if (section < 0 || section >= static_cast<int64_t>(counts_.size())) return 0;
  return counts_[section];
}

void CollectionView::reloadData() {
  // The delegate and data source calls below may drop the last outside reference to the view; this
  // one keeps it alive until the end.
  auto self = shared_from_this();
  for (auto& [indexPath, cell] : visibleCells_) recycleCell(indexPath, cell);
  visibleCells_.clear();
  for (auto& [key, view] : visibleSupplementary_) enqueue(view);
  visibleSupplementary_.clear();
  // After a reload the same index path may mean another item, so selection and the touched item
  // are forgotten.
  selectedItems_.clear();
  trackedItem_.reset();
  // Keeps ensurePrepared from loading the counts a second time during the layout below.
  loaded_ = true;
  loadCounts();
  if (layout_) layout_->valid_ = false;
  layoutContent();
}

// ---- Layout ----

void CollectionView::layoutSubviews() { layoutContent(); }

void CollectionView::contentOffsetDidChange() {
  // Scrolling keeps the prepared layout and just asks it about the new bounds.
  if (loaded_) layoutContent();
}

void CollectionView::didChangeBoundsSize(Size) {
  // The layout decides whether a new size makes its prepared attributes stale; if not, they are
  // used again.
  if (layout_ && layout_->shouldInvalidateLayoutForBoundsChange(bounds())) layout_->valid_ = false;
  if (loaded_) layoutContent();
}

void CollectionView::apply(CollectionReusableView& view, const CollectionViewLayoutAttributes& attributes) {
  view.setFrame(attributes.frame);
  view.setAlpha(attributes.alpha);
  view.setHidden(attributes.hidden);
  // New views are inserted low among the subviews in no meaningful order, so which one covers
  // another has to come from zIndex.
  view.layer()->setZPosition(attributes.zIndex);
  view.applyLayoutAttributes(attributes);
}

void CollectionView::layoutContent() {
  auto self = shared_from_this();
  ensurePrepared();
  if (backgroundView_) backgroundView_->setFrame(bounds());
  if (!layout_) return;
  const auto elements = layout_->layoutAttributesForElementsInRect(bounds());
  // Both maps hold pointers into elements, which must stay unchanged until this method ends.
  std::map<IndexPath, const CollectionViewLayoutAttributes*> cells;
  std::map<SupplementaryKey, const CollectionViewLayoutAttributes*> supplementary;
  for (const auto& attributes : elements) {
    if (attributes.category == CollectionElementCategory::Cell) {
      const auto& p = attributes.indexPath;
      // Attributes beyond the cached counts are dropped, so the data source is not asked for an
      // item it did not announce, such as row 5 in a section of 5.
      if (p.section < 0 || p.section >= static_cast<int64_t>(counts_.size()) || p.row < 0 || p.row >= counts_[p.section]) {
        continue;
      }
      cells[p] = &attributes;
    } else {
      supplementary[{attributes.elementKind, attributes.indexPath}] = &attributes;
    }
  }
  // Cells that left are recycled before new ones are requested, so that the same pass can reuse
  // them. The entry is copied and erased first, so the delegate no longer finds the cell under its
  // index path.
  for (auto it = visibleCells_.begin(); it != visibleCells_.end();) {
    if (cells.count(it->first) == 0) {
      auto cell = it->second;
      const IndexPath indexPath = it->first;
      it = visibleCells_.erase(it);
      recycleCell(indexPath, cell);
    } else {
      ++it;
    }
  }
  for (auto it = visibleSupplementary_.begin(); it != visibleSupplementary_.end();) {
    if (supplementary.count(it->first) == 0) {
      enqueue(it->second);
      it = visibleSupplementary_.erase(it);
    } else {
      ++it;
    }
  }
  // Puts a new view just above the background, or at the very bottom without one, and so beneath
  // the other subviews.
  auto place = [&](const std::shared_ptr<CollectionReusableView>& view) {
    if (backgroundView_ && backgroundView_->superview() == this) {
      insertSubviewAbove(view, backgroundView_.get());
    } else {
      insertSubview(view, 0);
    }
  };
  for (const auto& [indexPath, attributes] : cells) {
    auto found = visibleCells_.find(indexPath);
    if (found != visibleCells_.end()) {
      // A cell already shown gets its new attributes without a call to the data source, so changed
      // content needs reloadItems or reloadData to appear.
      apply(*found->second, *attributes);
      continue;
    }
    std::shared_ptr<CollectionViewCell> cell =
        dataSource_ != nullptr ? dataSource_->cellForItem(*this, indexPath) : nullptr;
    if (!cell) {
      base::log::error("CollectionView: the data source gave no cell for " + indexPath.description());
      cell = std::make_shared<CollectionViewCell>();
    }
    // Stored before the delegate is called, so that cellForItem already finds the cell in
    // willDisplayCell.
    visibleCells_[indexPath] = cell;
    // Named references: clang 14 refuses lambdas that capture structured bindings.
    const IndexPath& path = indexPath;
    const auto& cellAttributes = *attributes;
    // A reused cell still has the frame of its former item; inside an animation it would fly in
    // from there.
    View::performWithoutAnimation([&] {
      apply(*cell, cellAttributes);
      // The cell comes fresh or reset, so its selection is restored from the stored index paths.
      cell->setSelected(selectedItems_.count(path) > 0);
      if (delegate_ != nullptr) delegate_->willDisplayCell(*this, *cell, path);
      place(cell);
      cell->layoutIfNeeded();
    });
  }
  for (const auto& [key, attributes] : supplementary) {
    auto found = visibleSupplementary_.find(key);
    if (found != visibleSupplementary_.end()) {
      apply(*found->second, *attributes);
      continue;
    }
    if (dataSource_ == nullptr) continue;
    auto view = dataSource_->viewForSupplementaryElement(*this, key.first, key.second);
    // No view is a valid answer here; as nothing is stored, the data source is asked again at the
    // next layout.
    if (!view) continue;
    visibleSupplementary_[key] = view;
    const auto& viewAttributes = *attributes;
    View::performWithoutAnimation([&] {
      apply(*view, viewAttributes);
      place(view);
      view->layoutIfNeeded();
    });
  }
}

// ---- Finding items ----

std::optional<IndexPath> CollectionView::indexPathForItemAtPoint(Point point) {
  ensurePrepared();
  if (!layout_) return std::nullopt;
  // Asks for a small square around the point, since an empty rect might meet nothing, and lets
  // contains decide. The point (50, 80) asks for 49 to 51 by 79 to 81.
  const auto elements = layout_->layoutAttributesForElementsInRect(Rect::make(point.x - 1, point.y - 1, 2, 2));
  for (const auto& attributes : elements) {
    if (attributes.category == CollectionElementCategory::Cell && !attributes.hidden &&
        attributes.frame.contains(point)) {
      return attributes.indexPath;
    }
  }
  return std::nullopt;
}

// Compares by identity. A cell that is fading out after a deletion is no longer in visibleCells_
// and gives no path.
std::optional<IndexPath> CollectionView::indexPathForCell(const CollectionViewCell& cell) const {
  for (const auto& [indexPath, visible] : visibleCells_) {
    if (visible.get() == &cell) return indexPath;
  }
  return std::nullopt;
}

// Null for an item outside the visible part, even if it exists.
std::shared_ptr<CollectionViewCell> CollectionView::cellForItem(const IndexPath& indexPath) const {
  auto it = visibleCells_.find(indexPath);
  return it != visibleCells_.end() ? it->second : nullptr;
}

std::vector<std::shared_ptr<CollectionViewCell>> CollectionView::visibleCells() const {
  std::vector<std::shared_ptr<CollectionViewCell>> cells;
  for (const auto& [indexPath, cell] : visibleCells_) cells.push_back(cell);
  return cells;
}

std::vector<IndexPath> CollectionView::indexPathsForVisibleItems() const {
  std::vector<IndexPath> paths;
  for (const auto& [indexPath, cell] : visibleCells_) paths.push_back(indexPath);
  return paths;
}

std::shared_ptr<CollectionReusableView> CollectionView::supplementaryView(const std::string& kind,
                                                                          const IndexPath& indexPath) const {
  auto it = visibleSupplementary_.find({kind, indexPath});
  return it != visibleSupplementary_.end() ? it->second : nullptr;
}

std::optional<CollectionViewLayoutAttributes> CollectionView::layoutAttributesForItem(const IndexPath& indexPath) {
  // Makes the attributes available before the first layout pass, as scrollToItem and selectItem
  // may need them then.
  ensurePrepared();
  if (!layout_) return std::nullopt;
  return layout_->layoutAttributesForItem(indexPath);
}

void CollectionView::scrollToItem(const IndexPath& indexPath, CollectionViewScrollPosition position, bool animated) {
  const auto attributes = layoutAttributesForItem(indexPath);
  if (!attributes) {
    base::log::error("CollectionView: scrollToItem to an item that does not exist: " + indexPath.description());
    return;
  }
  const Rect item = attributes->frame;
  const Rect visible = bounds();
  const EdgeInsets inset = contentInset();
  // Starts from the present offset, so the axis that the position does not name stays where it is,
  // apart from the clamping below.
  Point offset = visible.origin;
  switch (position) {
    case CollectionViewScrollPosition::None:
      scrollRectToVisible(item, animated);
      return;
    case CollectionViewScrollPosition::Top:
      offset.y = item.y() - inset.top;
      break;
    case CollectionViewScrollPosition::CenteredVertically:
      offset.y = item.midY() - visible.height() / 2;
      break;
    case CollectionViewScrollPosition::Bottom:
      // An item ending at 900 in a view 600 high with a bottom inset of 20 gives 320, which leaves
      // the item's end just above the inset.
      offset.y = item.maxY() - visible.height() + inset.bottom;
      break;
    case CollectionViewScrollPosition::Left:
      offset.x = item.x() - inset.left;
      break;
    case CollectionViewScrollPosition::CenteredHorizontally:
      offset.x = item.midX() - visible.width() / 2;
      break;
    case CollectionViewScrollPosition::Right:
      offset.x = item.maxX() - visible.width() + inset.right;
      break;
  }
  const Size content = contentSize();
  // The inner max keeps the upper limit from falling below the lower one, which std::clamp
  // requires. Content 200 wide in a view 300 wide without insets would give -100; both limits
  // become 0 and the content stays at its start.
  offset.x = std::clamp(offset.x, -inset.left, std::max(-inset.left, content.width + inset.right - visible.width()));
  offset.y = std::clamp(offset.y, -inset.top, std::max(-inset.top, content.height + inset.bottom - visible.height()));
  if (offset != visible.origin) setContentOffset(offset, animated);
}

// ---- Updates ----

void CollectionView::insertItems(const std::vector<IndexPath>& indexPaths) {
  // Inserted paths count in the numbering after the update. The set takes a repeated path once.
  noteUpdate([&](Updates& u) { u.insertedItems.insert(indexPaths.begin(), indexPaths.end()); });
}

void CollectionView::deleteItems(const std::vector<IndexPath>& indexPaths) {
  // Deleted paths count in the numbering before the update, as do reloaded ones.
  noteUpdate([&](Updates& u) { u.deletedItems.insert(indexPaths.begin(), indexPaths.end()); });
}

void CollectionView::reloadItems(const std::vector<IndexPath>& indexPaths) {
  noteUpdate([&](Updates& u) { u.reloadedItems.insert(indexPaths.begin(), indexPaths.end()); });
}

void CollectionView::insertSections(const std::set<int64_t>& sections) {
  // New numbering here, old numbering for deleted and reloaded sections.
  noteUpdate([&](Updates& u) { u.insertedSections.insert(sections.begin(), sections.end()); });
}

void CollectionView::deleteSections(const std::set<int64_t>& sections) {
  noteUpdate([&](Updates& u) { u.deletedSections.insert(sections.begin(), sections.end()); });
}

void CollectionView::reloadSections(const std::set<int64_t>& sections) {
  noteUpdate([&](Updates& u) { u.reloadedSections.insert(sections.begin(), sections.end()); });
}

void CollectionView::noteUpdate(const std::function<void(Updates&)>& change) {
  if (!loaded_) return;  // the first layout loads the new counts
  // Inside a batch the changes are just collected; performBatchUpdates applies them together.
  if (batchDepth_ > 0) {
    if (!pendingUpdates_) pendingUpdates_.emplace();
    change(*pendingUpdates_);
    return;
  }
  Updates updates;
  change(updates);
  // Outside a batch each call is checked against the counts by itself. A delete and an insert made
  // after one change of the data therefore belong in a batch, or the first call finds a mismatch
  // and reloads.
  applyUpdates(updates, {});
}

void CollectionView::performBatchUpdates(const std::function<void()>& updates, std::function<void(bool)> completion) {
  ++batchDepth_;
  if (updates) updates();
  // Nested batches merge into the outermost one, which applies the changes.
  if (--batchDepth_ > 0) return;
  Updates pending = pendingUpdates_.value_or(Updates{});
  // Emptied before applying, so that a batch begun from a callback starts with no old changes.
  pendingUpdates_.reset();
  if (!loaded_) {
    // Nothing was noted before the first load, and the counts read now already include the
    // changes.
    ensurePrepared();
    if (completion) completion(true);
    return;
  }
  applyUpdates(pending, std::move(completion));
}

// The way out when counts and reported changes disagree: the data source is taken as right,
// everything is rebuilt without animation, and completion gets false.
void CollectionView::reloadAfterMismatch(const std::string& reason, std::function<void(bool)> completion) {
  base::log::error("CollectionView: invalid update: " + reason + "; reloading");
  reloadData();
  if (completion) completion(false);
}

void CollectionView::applyUpdates(const Updates& u, std::function<void(bool)> completion) {
  auto self = shared_from_this();
  // Copied before loadCounts overwrites them, since deletions are checked against the old counts
  // and insertions against the new.
  const auto oldCounts = counts_;
  loadCounts();
  const auto oldSections = static_cast<int64_t>(oldCounts.size());
  const auto newSections = static_cast<int64_t>(counts_.size());
  // From 5 sections, 2 deleted and 1 inserted must leave 4.
  if (newSections != oldSections - static_cast<int64_t>(u.deletedSections.size()) +
                         static_cast<int64_t>(u.insertedSections.size())) {
    return reloadAfterMismatch("the number of sections is " + std::to_string(newSections), std::move(completion));
  }
  std::map<int64_t, int64_t> sectionMap;
  // Surviving sections take the new numbers in order, skipping the inserted ones. With 0, 1 and 2,
  // section 1 deleted and a new section 0, old 0 becomes 1 and old 2 stays 2.
  int64_t nextSection = 0;
  for (int64_t s = 0; s < oldSections; ++s) {
    if (u.deletedSections.count(s) > 0) continue;
    while (u.insertedSections.count(nextSection) > 0) ++nextSection;
    sectionMap[s] = nextSection++;
  }
  std::map<int64_t, std::vector<std::optional<int64_t>>> itemMaps;
  for (const auto& [oldSection, newSection] : sectionMap) {
    // A reloaded section gets no item map, so mapItem finds nothing for its items and their cells
    // are replaced.
    if (u.reloadedSections.count(oldSection) > 0) continue;
    std::set<int64_t> deleted;
    std::set<int64_t> inserted;
    for (const auto& p : u.deletedItems) {
      if (p.section != oldSection) continue;
      if (p.row < 0 || p.row >= oldCounts[oldSection]) {
        return reloadAfterMismatch("deleted item " + p.description() + " does not exist", std::move(completion));
      }
      deleted.insert(p.row);
    }
    for (const auto& p : u.insertedItems) {
      if (p.section != newSection) continue;
      if (p.row < 0 || p.row >= counts_[newSection]) {
        return reloadAfterMismatch("inserted item " + p.description() + " is out of range", std::move(completion));
      }
      inserted.insert(p.row);
    }
    const int64_t expected =
        oldCounts[oldSection] - static_cast<int64_t>(deleted.size()) + static_cast<int64_t>(inserted.size());
    // Must match before the maps are built, or kept cells could be assigned to rows that do not
    // exist.
    if (counts_[newSection] != expected) {
      return reloadAfterMismatch("section " + std::to_string(newSection) + " has " +
                                     std::to_string(counts_[newSection]) + " items, expected " +
                                     std::to_string(expected),
                                 std::move(completion));
    }
    auto& map = itemMaps[oldSection];
    map.resize(static_cast<size_t>(oldCounts[oldSection]));
    // Rows are numbered like the sections above. Of 4 rows, with row 1 deleted and a new row 0,
    // old 0, 2 and 3 become 1, 2 and 3, and the entry of old row 1 stays empty.
    int64_t next = 0;
    for (int64_t r = 0; r < oldCounts[oldSection]; ++r) {
      if (deleted.count(r) > 0) continue;
      while (inserted.count(next) > 0) ++next;
      map[static_cast<size_t>(r)] = next++;
    }
  }
  // Gives an old item's new path, or nothing if it was deleted or reloaded and so needs a new cell
  // and loses its selection.
  auto mapItem = [&](const IndexPath& old) -> std::optional<IndexPath> {
    if (u.reloadedItems.count(old) > 0) return std::nullopt;
    auto section = itemMaps.find(old.section);
    if (section == itemMaps.end() || old.row >= static_cast<int64_t>(section->second.size())) return std::nullopt;
    const auto& item = section->second[static_cast<size_t>(old.row)];
    if (!item) return std::nullopt;
    return IndexPath{sectionMap[old.section], *item};
  };

  std::map<IndexPath, std::shared_ptr<CollectionViewCell>> kept;
  std::vector<std::pair<IndexPath, std::shared_ptr<CollectionViewCell>>> leaving;
  std::map<std::shared_ptr<CollectionViewCell>, Rect> shown;
  for (auto& [indexPath, cell] : visibleCells_) {
    if (auto moved = mapItem(indexPath)) {
      kept[*moved] = cell;
      // The frame is noted before the new layout moves the cell; the animation starts from it.
      shown[cell] = cell->frame();
    } else {
      leaving.emplace_back(indexPath, cell);
    }
  }
  std::set<IndexPath> selected;
  for (const auto& indexPath : selectedItems_) {
    if (auto moved = mapItem(indexPath)) selected.insert(*moved);
  }
  selectedItems_ = std::move(selected);
  // Section numbers may have shifted, so headers and footers are requested anew rather than
  // mapped.
  for (auto& [key, view] : visibleSupplementary_) enqueue(view);
  visibleSupplementary_.clear();
  // The leaving cells drop out of the map but remain subviews, so they can fade out and are not
  // reused meanwhile.
  visibleCells_ = std::move(kept);
  trackedItem_.reset();
  if (layout_) layout_->valid_ = false;

  // The paths filled by kept cells; a path that is missing here after the layout belongs to a cell
  // that just came in.
  std::set<IndexPath> before;
  for (const auto& [indexPath, cell] : visibleCells_) before.insert(indexPath);
  // Puts the cells at their final frames at once; the loop below sets the kept ones back to where
  // they were, so that the animation has a start and an end.
  View::performWithoutAnimation([&] { layoutContent(); });
  if (!View::areAnimationsEnabled()) {
    for (auto& [indexPath, cell] : leaving) recycleCell(indexPath, cell);
    if (completion) completion(true);
    return;
  }
  // Kept items move from where they were shown; new items fade in, removed ones fade out.
  std::map<std::shared_ptr<CollectionViewCell>, Rect> targets;
  std::vector<std::shared_ptr<CollectionViewCell>> appearing;
  for (auto& [indexPath, cell] : visibleCells_) {
    auto was = shown.find(cell);
    if (was != shown.end()) {
      targets[cell] = cell->frame();
      View::performWithoutAnimation([&, cell = cell] { cell->setFrame(was->second); });
    } else if (before.count(indexPath) == 0) {
      View::performWithoutAnimation([&, cell = cell] { cell->setAlpha(0); });
      appearing.push_back(cell);
    }
  }
  View::animate(
      kUpdateAnimationDuration,
      [&] {
        for (auto& [cell, frame] : targets) cell->setFrame(frame);
        for (auto& cell : appearing) cell->setAlpha(1);
        for (auto& [indexPath, cell] : leaving) cell->setAlpha(0);
      },
      [weak = weak_from_this(), leaving, completion = std::move(completion)](bool finished) {
        // The view is held weakly, so a running animation does not keep it alive.
        auto collection = std::static_pointer_cast<CollectionView>(weak.lock());
        for (const auto& [indexPath, cell] : leaving) {
          if (!collection) {
            // With the view gone there is no queue to return to, so the cell is just detached.
            cell->removeFromSuperview();
          } else if (cell->superview() == collection.get()) {
            // Reached only while the cell is still a direct subview, so one already taken out or
            // moved elsewhere in the meantime is left alone.
            collection->recycleCell(indexPath, cell);
          }
        }
        if (completion) completion(finished);
      });
}

// ---- Selection ----

void CollectionView::selectItem(const IndexPath& indexPath, bool animated, CollectionViewScrollPosition position) {
  ensurePrepared();
  if (!allowsMultipleSelection_) {
    // Loops over a copy, because deselectItem erases from selectedItems_. No delegate method about
    // selection is called for changes made through this method.
    for (const auto& selected : std::set<IndexPath>(selectedItems_)) {
      if (selected != indexPath) deselectItem(selected, animated);
    }
  }
  // Recorded even if the item has no cell now; layoutContent selects the cell when it appears.
  selectedItems_.insert(indexPath);
  if (auto cell = cellForItem(indexPath)) cell->setSelected(true);
  if (position != CollectionViewScrollPosition::None) scrollToItem(indexPath, position, animated);
}

void CollectionView::deselectItem(const IndexPath& indexPath, bool) {
  selectedItems_.erase(indexPath);
  if (auto cell = cellForItem(indexPath)) cell->setSelected(false);
}

std::vector<IndexPath> CollectionView::indexPathsForSelectedItems() const {
  return std::vector<IndexPath>(selectedItems_.begin(), selectedItems_.end());
}

CollectionViewCell* CollectionView::cellOfTouch(const TouchSet& touches) const {
  if (touches.empty()) return nullptr;
  // Climbs from the touched view to the direct child of this view. A touch on a header or the
  // background ends at a view that is not a cell and gives null.
  for (View* view = touches.front()->view(); view != nullptr && view != this; view = view->superview()) {
    if (view->superview() == this) return dynamic_cast<CollectionViewCell*>(view);
  }
  return nullptr;
}

void CollectionView::touchesBegan(const TouchSet& touches, const Event& event) {
  ScrollView::touchesBegan(touches, event);
  trackedItem_.reset();
  if (!allowsSelection_) return;
  CollectionViewCell* cell = cellOfTouch(touches);
  if (cell == nullptr) return;
  const auto indexPath = indexPathForCell(*cell);
  if (!indexPath) return;
  // A refusal leaves trackedItem_ empty, so touchesEnded does nothing and the item is not selected
  // either.
  if (delegate_ != nullptr && !delegate_->shouldHighlightItem(*this, *indexPath)) return;
  trackedItem_ = indexPath;
  cell->setHighlighted(true);
}

void CollectionView::touchesEnded(const TouchSet&, const Event&) {
  if (!trackedItem_) return;
  auto self = shared_from_this();
  const IndexPath indexPath = *trackedItem_;
  // Cleared before the delegate is called, so a callback that reloads or starts new tracking meets
  // no old state.
  trackedItem_.reset();
  if (auto cell = cellForItem(indexPath)) cell->setHighlighted(false);
  // With multiple selection a tap on a selected item deselects it. With single selection it falls
  // through and reports didSelectItem again.
  if (allowsMultipleSelection_ && selectedItems_.count(indexPath) > 0) {
    if (delegate_ != nullptr && !delegate_->shouldDeselectItem(*this, indexPath)) return;
    deselectItem(indexPath, false);
    if (delegate_ != nullptr) delegate_->didDeselectItem(*this, indexPath);
    return;
  }
  if (delegate_ != nullptr && !delegate_->shouldSelectItem(*this, indexPath)) return;
  if (!allowsMultipleSelection_) {
    // The earlier selection gives way once the new one is allowed, and the delegate hears of it
    // before didSelectItem. A copy is looped over because the set shrinks on the way.
    for (const auto& selected : std::set<IndexPath>(selectedItems_)) {
      if (selected == indexPath) continue;
      deselectItem(selected, false);
      if (delegate_ != nullptr) delegate_->didDeselectItem(*this, selected);
    }
  }
  selectedItems_.insert(indexPath);
  if (auto cell = cellForItem(indexPath)) cell->setSelected(true);
  if (delegate_ != nullptr) delegate_->didSelectItem(*this, indexPath);
}

// Takes back the highlight and leaves the selection as it was.
void CollectionView::touchesCancelled(const TouchSet&, const Event&) {
  if (!trackedItem_) return;
  if (auto cell = cellForItem(*trackedItem_)) cell->setHighlighted(false);
  trackedItem_.reset();
}

}  // namespace ui
