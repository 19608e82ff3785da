/*
 * Turns the scrolling of a page's table into calls on the pager two levels above the page. A drag,
 * or the first notch of a wheel turn, clears the two snap flags and records the start offset.
 * Scroll events near the top then pass the offset on, and the release picks a resting offset,
 * raises the flags and scrolls there. The flags stay up until the next drag or wheel turn, so the
 * snap's own scroll events do not drive the pager as well.
 */
#include "app/screen/BaseScrollerTableVIew.h"

#include "base/Timer.h"
#include "widgets/XLScrollViewer.h"

namespace {

bool contentTallerThanTable(const ui::ScrollView& scrollView) {
  return scrollView.contentSize().height > scrollView.bounds().height();
}

}  // namespace

BaseScrollerTableVIew::BaseScrollerTableVIew(const ui::Rect& frame) : BaseView(frame) {}

BaseScrollerTableVIew::~BaseScrollerTableVIew() {
  if (wheelRest_) wheelRest_->invalidate();
  if (m_tableView_ && m_tableView_->delegate() == this) m_tableView_->setDelegate(nullptr);
}

XLScrollViewer* BaseScrollerTableVIew::pager() const {
  ui::View* area = superview();
  if (area == nullptr) return nullptr;
  return dynamic_cast<XLScrollViewer*>(area->superview());
}

void BaseScrollerTableVIew::snap(ui::ScrollView& scrollView, double y, ui::Point* targetContentOffset) {
  const ui::Point offset{scrollView.contentOffset().x, y};
  scrollView.setContentOffset(offset, true);
  if (targetContentOffset != nullptr) *targetContentOffset = offset;
}

void BaseScrollerTableVIew::scrollViewWillBeginDragging(ui::ScrollView& scrollView) {
  if (wheelRest_) wheelRest_->invalidate();
  wheelRest_.reset();
  wheelTurning_ = false;
  shoudong_ = false;
  titleshoudong_ = false;
  beginContentOffset_ = scrollView.contentOffset().y;
}

void BaseScrollerTableVIew::scrollViewDidScroll(ui::ScrollView& scrollView) {
  XLScrollViewer* scroller = pager();
  if (scroller == nullptr) return;
  const double y = scrollView.contentOffset().y;
  // The start offset counts as well as the current one: a fast drag from 50 to 300 still reports
  // 300, while a drag from 200 to 150 reports nothing.
  if (!titleshoudong_ && (y < kTitleFollow || beginContentOffset_ < kTitleFollow)) {
    scroller->changTitle(y);
  }
  if (!shoudong_ && (y < kHeadHeight || beginContentOffset_ < kHeadHeight)) {
    scroller->changHeadView(y);
  }
}

void BaseScrollerTableVIew::scrollViewWillEndDragging(ui::ScrollView& scrollView, ui::Point,
                                                      ui::Point* targetContentOffset) {
  XLScrollViewer* scroller = pager();
  if (scroller == nullptr) return;
  // Holds the pager until the method returns, since the raw pointer is used again after calls that
  // may run other code.
  auto keep = scroller->shared_from_this();
  const double y = scrollView.contentOffset().y;
  // The deceleration after the release is judged from here: let go at 200, the pager hears nothing
  // until the offset falls below a limit.
  beginContentOffset_ = y;
  if (!contentTallerThanTable(scrollView)) return;
  // Released at 12 the table goes to 0, at 25 to 31, at 60 back to 31; at or below 0 and above 110
  // it is left to run on. The flags go up before the snap because setting the offset can raise
  // scroll events.
  if (y > 0 && y < kReturnToTop) {
    shoudong_ = true;
    titleshoudong_ = true;
    snap(scrollView, 0, targetContentOffset);
    scroller->showHeadView();
    scroller->showTitle();
    snap(scrollView, 0, targetContentOffset);
  } else if (y >= kReturnToTop && y <= kHeadHeight) {
    shoudong_ = true;
    scroller->hideHeadView();
    snap(scrollView, kHeadHeight, targetContentOffset);
    titleshoudong_ = true;
    scroller->hideTitle();
    snap(scrollView, kHeadHeight, targetContentOffset);
  } else if (y > kHeadHeight && y <= kTitleFollow) {
    // The row needs no flag here: start offset and target are both at least 31, so its test stays
    // false on the way.
    titleshoudong_ = true;
    scroller->hideTitle();
    snap(scrollView, kHeadHeight, targetContentOffset);
  }
}

void BaseScrollerTableVIew::scrollViewDidWheel(ui::ScrollView& scrollView, ui::Point from) {
  if (pager() == nullptr) return;
  if (!wheelTurning_) {
    wheelTurning_ = true;
    shoudong_ = false;
    titleshoudong_ = false;
    beginContentOffset_ = from.y;
    // The first notch moved the table before the turn had started: the bar follows it now.
    scrollViewDidScroll(scrollView);
  }
  // Each notch restarts the timer: notches at 0, 0.1 and 0.2 s end the turn at 0.45 s. Page and
  // table are held weakly, so the timer keeps neither alive.
  if (wheelRest_) wheelRest_->invalidate();
  std::weak_ptr<ui::View> page = weak_from_this();
  std::weak_ptr<ui::View> table = scrollView.weak_from_this();
  wheelRest_ = base::Timer::scheduled(kWheelRest, false, [page, table](base::Timer&) {
    auto self = std::static_pointer_cast<BaseScrollerTableVIew>(page.lock());
    auto scrolled = std::static_pointer_cast<ui::ScrollView>(table.lock());
    if (!self || !scrolled) return;
    self->wheelTurning_ = false;
    self->scrollViewWillEndDragging(*scrolled, ui::Point{}, nullptr);
  });
}

void BaseScrollerTableVIew::showContentView(int64_t) {
  XLScrollViewer* scroller = pager();
  if (scroller == nullptr || !m_tableView_ || !contentTallerThanTable(*m_tableView_)) return;
  shoudong_ = true;
  titleshoudong_ = true;
  const double y = scroller->topViewHide() ? kHeadHeight : 0;
  m_tableView_->setContentOffset(ui::Point{m_tableView_->contentOffset().x, y}, true);
}
