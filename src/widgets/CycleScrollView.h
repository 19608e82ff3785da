#pragma once
// A horizontally paged view whose pages come from blocks: one gives the count, one each page's
// view; others hear of the page a swipe rests on, a tap on a page and the approach of the last
// page. With a duration it advances one page at a time on a timer that dragging pauses.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "ui/ScrollView.h"

namespace base {
class Timer;
}

class CycleScrollView : public ui::View, private ui::ScrollViewDelegate {
 public:
  // The inner scroll view's content is this many widths wide.
  static constexpr int kContentPages = 6;

  explicit CycleScrollView(const ui::Rect& frame);
  // With seconds > 0, an advance timer is made, paused until the pages are set.
  CycleScrollView(const ui::Rect& frame, double animationDuration);
  ~CycleScrollView() override;

  // Calls the block once for the count; with 1 or more, rebuilds the pages and lets the timer
  // fire one interval later.
  void setTotalPagesCount(const std::function<int64_t()>& totalPagesCount);
  void setFetchContentViewAtIndex(std::function<std::shared_ptr<ui::View>(int64_t)> block) {
    fetchContentViewAtIndex_ = std::move(block);
  }
  void setTapActionBlock(std::function<void(int64_t)> block) { tapActionBlock_ = std::move(block); }
  void setScrollerCurrentBlock(std::function<void(int64_t)> block) { scrollerCurrentBlock_ = std::move(block); }
  void setLastPageViewShowBlock(std::function<void(bool)> block) { lastPageViewShowBlock_ = std::move(block); }

  // Rebuilds the pages: page i at i × the scroll view's width, offset back to 0.
  void configContentViews();
  // Refills contentViews from the page block.
  void setScrollViewContentDataSource();
  // Shows page index at once (no animation, no page reports of a swipe).
  void setPageIndex(int64_t index);
  // Runs the tap block with currentPageIndex.
  void contentViewTapAction();
  // Advances one page, animated.
  void animationTimerDidFired();

  const std::shared_ptr<ui::ScrollView>& scrollView() const { return scrollView_; }
  const std::vector<std::shared_ptr<ui::View>>& contentViews() const { return contentViews_; }
  int64_t totalPageCount() const { return totalPageCount_; }
  int64_t currentPageIndex() const { return currentPageIndex_; }
  const std::shared_ptr<base::Timer>& animationTimer() const { return animationTimer_; }
  double animationDuration() const { return animationDuration_; }

 private:
  void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;
  void scrollViewDidEndDragging(ui::ScrollView& scrollView, bool willDecelerate) override;
  void scrollViewDidScroll(ui::ScrollView& scrollView) override;
  void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;

  std::shared_ptr<ui::ScrollView> scrollView_;
  std::vector<std::shared_ptr<ui::View>> contentViews_;
  int64_t totalPageCount_ = 0;
  int64_t currentPageIndex_ = 0;
  std::shared_ptr<base::Timer> animationTimer_;
  double animationDuration_ = 0;
  std::function<std::shared_ptr<ui::View>(int64_t)> fetchContentViewAtIndex_;
  std::function<void(int64_t)> tapActionBlock_;
  std::function<void(int64_t)> scrollerCurrentBlock_;
  std::function<void(bool)> lastPageViewShowBlock_;
  // Held weakly by the timer's block: the timer does not keep the view alive.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
