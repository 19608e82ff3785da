#pragma once
// A horizontal pager: one page as wide as the pager per item of its data source, side by side
// with 2 × padding between them, paging by swipes. Pages are made lazily by the data source and
// reused by identifier: pages that leave the screen wait in a pool, from which the data source
// takes them through dequeueReusableCellWithIdentifier() before making new ones.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ui/ScrollView.h"
#include "ui/View.h"

class BroadcastView;
class BroadcastViewCell;

class BroadcastViewDataSource {
 public:
  virtual ~BroadcastViewDataSource() = default;
  virtual uint64_t cellCountOfBroadcastView(BroadcastView& broadcastView) = 0;
  virtual std::shared_ptr<BroadcastViewCell> broadcastView(BroadcastView& broadcastView, uint64_t cellAtPageIndex) = 0;
};

class BroadcastViewDelegate {
 public:
  virtual ~BroadcastViewDelegate() = default;
  // Whether the delegate answers the neighbour hook; the pager asks the hook only then.
  virtual bool respondsToPreOperate() const { return false; }
  virtual void didScrollToPageIndex(uint64_t index, BroadcastView& broadcastView) {}
  // On a background queue: must not touch views.
  virtual void preOperateInBackgroundAtPageIndex(uint64_t index, BroadcastView& broadcastView) {}
};

class BroadcastView : public ui::View, public ui::ScrollViewDelegate {
 public:
  // The tag of the page of index i is kPageTagBase + i.
  static constexpr int64_t kPageTagBase = 1000;

  BroadcastView();
  explicit BroadcastView(const ui::Rect& frame);
  ~BroadcastView() override;

  // Made on first use and added to the pager.
  const std::shared_ptr<ui::ScrollView>& scrollView();
  const std::vector<std::shared_ptr<BroadcastViewCell>>& visibleCells() const { return visibleCells_; }
  const std::vector<std::shared_ptr<BroadcastViewCell>>& reusableCells() const { return reusableCells_; }

  uint64_t currentIndex() const { return currentIndex_; }
  uint64_t currentPageIndex() const { return currentIndex_; }
  uint64_t padding() const { return padding_; }
  void setPadding(uint64_t padding);

  // Neither is held: their owner outlives the pager or clears them.
  void setDataSource(BroadcastViewDataSource* dataSource) { dataSource_ = dataSource; }
  void setDelegate(BroadcastViewDelegate* delegate) { delegate_ = delegate; }
  bool isIgnorePreOperate() const { return isIgnorePreOperate_; }
  void setIsIgnorePreOperate(bool ignore) { isIgnorePreOperate_ = ignore; }

  // Starts again from the data source at page 0; the delegate hears page 0 again.
  void reloadData();
  // A waiting page of the identifier (its reuse hook run), or none.
  std::shared_ptr<BroadcastViewCell> dequeueReusableCellWithIdentifier(const std::string& identifier);
  // Moves to the page (an index past the end lands on the last page).
  void scrollToPageIndex(uint64_t index, bool animated);
  void scrollToIndex(uint64_t index, bool animated);

  void layoutSubviews() override;
  void scrollViewDidScroll(ui::ScrollView& scrollView) override;

 private:
  void setUp();
  double pitch() const;
  uint64_t cellCount();
  void showCells();
  void showCellAtIndex(uint64_t index);
  void preOperateNearIndex(uint64_t index);
  void justPreOperateWithIndex(uint64_t index);
  void setCurrentIndex(uint64_t index);
  ui::Rect frameForIndex(uint64_t index) const;
  bool isVisibleIndex(uint64_t index) const;

  std::shared_ptr<ui::ScrollView> scrollView_;
  std::vector<std::shared_ptr<BroadcastViewCell>> visibleCells_;
  std::vector<std::shared_ptr<BroadcastViewCell>> reusableCells_;
  uint64_t currentIndex_ = 0;
  uint64_t padding_ = 10;
  BroadcastViewDataSource* dataSource_ = nullptr;
  BroadcastViewDelegate* delegate_ = nullptr;
  bool isIgnoreScroll_ = false;
  bool isIgnorePreOperate_ = false;
  bool isNotFirstSetCurrentIndex_ = false;
};
