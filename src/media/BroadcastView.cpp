/*
 * Shows a row of pages in a paging scroll view and keeps cells only for the pages around the
 * visible stretch. Scrolling drives it: a scroll callback moves cells between visibleCells_ and
 * reusableCells_, asks the data source for pages that lack one, then works out the nearest page
 * and tells the delegate if it changed. A cell's tag is its only link to its page index, so layout
 * and lookup both read it. Call reloadData() after setting or changing the data source, since the
 * setter itself fetches nothing.
 */
#include "media/BroadcastView.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "base/Log.h"
#include "base/Queue.h"
#include "media/BroadcastViewCell.h"

BroadcastView::BroadcastView() { setUp(); }

BroadcastView::BroadcastView(const ui::Rect& frame) : ui::View(frame) { setUp(); }

BroadcastView::~BroadcastView() {
  // scrollView() hands the scroll view out, so it may outlive the pager and would then keep a
  // dangling delegate pointer.
  if (scrollView_) scrollView_->setDelegate(nullptr);
}

void BroadcastView::setUp() {
  isIgnoreScroll_ = false;
  isNotFirstSetCurrentIndex_ = false;
  setClipsToBounds(true);
  padding_ = 10;
  scrollView()->setScrollsToTop(false);
}

const std::shared_ptr<ui::ScrollView>& BroadcastView::scrollView() {
  if (!scrollView_) {
    scrollView_ = std::make_shared<ui::ScrollView>();
    scrollView_->setPagingEnabled(true);
    scrollView_->setDelegate(this);
    scrollView_->setShowsHorizontalScrollIndicator(false);
    scrollView_->setShowsVerticalScrollIndicator(false);
    scrollView_->setAutoresizesSubviews(false);
    scrollView_->setClipsToBounds(true);
    addSubview(scrollView_);
  }
  return scrollView_;
}

void BroadcastView::setPadding(uint64_t padding) {
  padding_ = padding;
  setNeedsLayout();
}

double BroadcastView::pitch() const { return bounds().size.width + 2.0 * static_cast<double>(padding_); }

uint64_t BroadcastView::cellCount() { return dataSource_ ? dataSource_->cellCountOfBroadcastView(*this) : 0; }

// With a width of 320 and padding 10 the pitch is 340: page 1 starts at 350 and is 320 wide, 20
// after the end of page 0.
ui::Rect BroadcastView::frameForIndex(uint64_t index) const {
  const double p = pitch();
  const double pad = static_cast<double>(padding_);
  return ui::Rect::make(static_cast<double>(index) * p + pad, 0, p - 2 * pad, bounds().size.height);
}

bool BroadcastView::isVisibleIndex(uint64_t index) const {
  return std::any_of(visibleCells_.begin(), visibleCells_.end(), [index](const auto& cell) {
    return cell->tag() == kPageTagBase + static_cast<int64_t>(index);
  });
}

void BroadcastView::layoutSubviews() {
  const double p = pitch();
  const double pad = static_cast<double>(padding_);
  // Changing the size or offset can fire scrollViewDidScroll(), which would derive a page from
  // half-updated geometry and overwrite currentIndex_.
  isIgnoreScroll_ = true;
  // One pitch wide, not one page wide, so that a paging step covers a page together with its gap.
  scrollView()->setFrame(ui::Rect::make(frame().origin.x - pad, frame().origin.y, p, bounds().size.height));
  scrollView_->setContentSize({static_cast<double>(cellCount()) * p, bounds().size.height});
  scrollView_->setContentOffset({p * static_cast<double>(currentIndex_), 0});
  isIgnoreScroll_ = false;
  for (const auto& cell : visibleCells_) {
    cell->setFrame(frameForIndex(static_cast<uint64_t>(std::max<int64_t>(0, cell->tag() - kPageTagBase))));
  }
}

void BroadcastView::scrollViewDidScroll(ui::ScrollView& scrollView) {
  if (!dataSource_) {
    base::log::info("没有设置轮播资源，滚动也不应有任何反应");
    return;
  }
  if (isIgnoreScroll_) return;
  showCells();
  const double p = pitch();
  if (p <= 0) return;
  // With a pitch of 340, offset 100 gives -1 + 1 = 0 and offset 200 gives 0 + 1 = 1: the page
  // changes at half a pitch.
  const double nearest = std::floor((scrollView.contentOffset().x - p / 2) / p) + 1;
  setCurrentIndex(nearest < 0 ? 0 : static_cast<uint64_t>(nearest));
}

void BroadcastView::showCells() {
  const uint64_t count = cellCount();
  if (count == 0) return;
  const double p = pitch();
  if (p <= 0) return;
  const ui::Rect visible = scrollView()->bounds();
  const double pad = static_cast<double>(padding_);
  const auto limit = [count](double value) {
    if (value < 0) return static_cast<int64_t>(0);
    return std::min(static_cast<int64_t>(value), static_cast<int64_t>(count - 1));
  };
  // With pitch 340 and padding 10, offset 0 gives page 0 at both ends, so a page at rest needs one
  // cell. At offset 30 the right edge is 370 and (370 - 21) / 340 brings in page 1.
  const int64_t first = limit(std::floor((visible.minX() + 2 * pad) / p));
  const int64_t last = limit(std::floor((visible.maxX() - 1 - 2 * pad) / p));
  if (last < first) return;

  // Leaving cells reach the pool before new pages are requested, so the data source can reuse them
  // in this same pass.
  for (auto it = visibleCells_.begin(); it != visibleCells_.end();) {
    const int64_t index = (*it)->tag() - kPageTagBase;
    if (index < first || index > last) {
      reusableCells_.push_back(*it);
      (*it)->removeFromSuperview();
      it = visibleCells_.erase(it);
    } else {
      ++it;
    }
  }
  if (reusableCells_.size() > 2) {
    // At most two waiting pages per identifier, the first ones in the pool's order.
    std::map<std::optional<std::string>, int> kept;
    std::vector<std::shared_ptr<BroadcastViewCell>> pool;
    for (auto& cell : reusableCells_) {
      // Cells without an identifier count together under the empty key.
      if (++kept[cell->reuseIdentifier()] <= 2) pool.push_back(std::move(cell));
    }
    reusableCells_ = std::move(pool);
  }
  for (int64_t index = first; index <= last; ++index) showCellAtIndex(static_cast<uint64_t>(index));
}

void BroadcastView::showCellAtIndex(uint64_t index) {
  if (isVisibleIndex(index) || !dataSource_) return;
  auto cell = dataSource_->broadcastView(*this, index);
  // The page stays blank and is asked for again at the next showCells().
  if (!cell) return;
  cell->setTag(kPageTagBase + static_cast<int64_t>(index));
  cell->setFrame(frameForIndex(index));
  visibleCells_.push_back(cell);
  scrollView()->addSubview(cell);
  if (!isIgnorePreOperate_ && delegate_ && delegate_->respondsToPreOperate()) preOperateNearIndex(index);
}

void BroadcastView::preOperateNearIndex(uint64_t index) {
  if (index > 0) justPreOperateWithIndex(index - 1);
  // Adding to the index avoids count - 1, which would wrap around for a count of 0.
  if (index + 1 < cellCount()) justPreOperateWithIndex(index + 1);
}

void BroadcastView::justPreOperateWithIndex(uint64_t index) {
  if (isVisibleIndex(index) || !delegate_ || !delegate_->respondsToPreOperate()) return;
  // The job keeps the pager alive until it has run. This needs a pager owned by a shared_ptr;
  // otherwise shared_from_this() throws.
  auto self = std::static_pointer_cast<BroadcastView>(shared_from_this());
  BroadcastViewDelegate* delegate = delegate_;
  base::Queue::global().async([self, delegate, index] {
    delegate->preOperateInBackgroundAtPageIndex(index, *self);
  });
}

void BroadcastView::setCurrentIndex(uint64_t index) {
  const uint64_t count = cellCount();
  const uint64_t j = count == 0 ? 0 : std::min(index, count - 1);
  // The flag lets the first call after setUp() or reloadData() through although the index may
  // already be 0; later calls report changes only.
  if (j == currentIndex_ && isNotFirstSetCurrentIndex_) return;
  isNotFirstSetCurrentIndex_ = true;
  currentIndex_ = j;
  if (delegate_) delegate_->didScrollToPageIndex(j, *this);
}

void BroadcastView::scrollToIndex(uint64_t index, bool animated) {
  const uint64_t count = cellCount();
  const uint64_t j = count == 0 ? 0 : std::min(index, count - 1);
  // The scroll view's width equals the pitch only after layoutSubviews(), which is why
  // reloadData() lays out before coming here.
  scrollView()->setContentOffset({static_cast<double>(j) * scrollView_->bounds().size.width, 0}, animated);
  // If the offset is already right, no scroll callback may come, so the cells are fetched here.
  showCells();
}

void BroadcastView::scrollToPageIndex(uint64_t index, bool animated) { scrollToIndex(index, animated); }

void BroadcastView::reloadData() {
  isNotFirstSetCurrentIndex_ = false;
  isIgnoreScroll_ = false;
  for (const auto& cell : visibleCells_) cell->removeFromSuperview();
  visibleCells_.clear();
  reusableCells_.clear();
  // Must precede the layout, which takes the scroll offset from currentIndex_. The delegate hears
  // of page 0 before its cell exists, and also when there are no pages.
  setCurrentIndex(0);
  setNeedsLayout();
  layoutIfNeeded();
  scrollToIndex(currentIndex_, false);
}

std::shared_ptr<BroadcastViewCell> BroadcastView::dequeueReusableCellWithIdentifier(const std::string& identifier) {
  for (auto it = reusableCells_.begin(); it != reusableCells_.end(); ++it) {
    // An empty optional equals no string, so cells without an identifier are never handed out.
    if ((*it)->reuseIdentifier() == identifier) {
      auto cell = *it;
      reusableCells_.erase(it);
      cell->prepareForReuse();
      return cell;
    }
  }
  return nullptr;
}
