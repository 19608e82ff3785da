/*
 * Starts page loads for a list and shows their progress in a label and a spinner. Taps, scrolling
 * near the end and wheel turns past the end all lead to beginLoading(), which acts only in the
 * Normal state, so a second trigger during a load does nothing. The client then leaves Loading
 * through endLoading() or setNoMoreData(). The state changes in setState() alone, which keeps
 * label, spinner and the stateDidChange() hook in step with it.
 */
#include "ui/LoadMoreFooterView.h"

#include "base/Clock.h"
#include "ui/ActivityIndicatorView.h"
#include "ui/Label.h"
#include "ui/TableView.h"

namespace ui {

namespace {

const char* statusText(LoadMoreState state) {
  switch (state) {
    case LoadMoreState::Normal:
      return "上拉加载更多";
    case LoadMoreState::Loading:
      return "加载中...";
    case LoadMoreState::NoMoreData:
      return "没有更多了";
  }
  return "";
}

}  // namespace

LoadMoreFooterView::LoadMoreFooterView() : LoadMoreFooterView(Rect::make(0, 0, 320, kHeight)) {}

LoadMoreFooterView::LoadMoreFooterView(const Rect& frame) : Control(frame) {
  setOpaque(false);
  setBackgroundColor(Color::clear());
  setAutoresizingMask(AutoresizingMask::FlexibleWidth);
  statusLabel_ = std::make_shared<Label>();
  statusLabel_->setFont(Font::systemFont(14));
  statusLabel_->setTextColor(Color::white(0.4));
  statusLabel_->setTextAlignment(TextAlignment::Center);
  statusLabel_->setOpaque(false);
  statusLabel_->setBackgroundColor(Color::clear());
  statusLabel_->setUserInteractionEnabled(false);
  statusLabel_->setText(statusText(state_));
  activityView_ = std::make_shared<ActivityIndicatorView>(ActivityIndicatorViewStyle::Gray);
  activityView_->sizeToFit();
  addSubview(statusLabel_);
  addSubview(activityView_);
  // The action belongs to the footer itself, so `this` cannot outlive it.
  addTarget(this, "loadMore", [this](Control&) { beginLoading(); }, ControlEvents::TouchUpInside);
}

LoadMoreFooterView::~LoadMoreFooterView() {
  if (auto scrollView = scrollView_.lock()) scrollView->removeScrollObserver(this);
}

void LoadMoreFooterView::observe(const std::shared_ptr<ScrollView>& scrollView) {
  // Unregisters first, so observing the same scroll view again does not register the footer twice.
  if (auto previous = scrollView_.lock()) previous->removeScrollObserver(this);
  scrollView_ = scrollView;
  if (scrollView) scrollView->addScrollObserver(this);
}

void LoadMoreFooterView::scrollViewDidSetContentSize(ScrollView& scrollView) {
  auto* table = dynamic_cast<TableView*>(&scrollView);
  if (table == nullptr) return;
  int64_t rows = 0;
  for (int64_t section = 0; section < table->numberOfSections() && rows == 0; ++section) {
    rows += table->numberOfRows(section);
  }
  setHidden(rows == 0);
}

void LoadMoreFooterView::scrollViewDidScroll(ScrollView& scrollView) {
  if (state_ != LoadMoreState::Normal || !isEnabled() || isHidden()) return;
  const Rect visible = scrollView.bounds();
  const EdgeInsets inset = scrollView.contentInset();
  // A list that fits on screen never loads by scrolling (it can still be tapped).
  if (scrollView.contentSize().height + inset.top + inset.bottom <= visible.height()) return;
  // With content 1000 high, no insets, a view 600 high and the default distance of 44, loading
  // starts once the visible bottom reaches 956, at an offset of 356.
  if (visible.maxY() >= scrollView.contentSize().height + inset.bottom - triggerDistance_) beginLoading();
}

void LoadMoreFooterView::scrollViewWheelPastEnd(ScrollView& scrollView) {
  if (state_ != LoadMoreState::Normal || !isEnabled() || isHidden()) return;
  const EdgeInsets inset = scrollView.contentInset();
  if (scrollView.contentSize().height + inset.top + inset.bottom <= scrollView.bounds().height()) return;
  // A negative loadEndedAt_ means no load has ended yet, so the first wheel turn is not held back.
  // A load that ended at 10.0 blocks wheel turns until 11.0.
  if (loadEndedAt_ >= 0 && base::now() - loadEndedAt_ < kWheelLoadPause) return;
  beginLoading();
}

void LoadMoreFooterView::beginLoading() {
  if (state_ != LoadMoreState::Normal) return;
  // Holds the footer while the delegate and the action run, as either may release it; the footer
  // must therefore be owned by a shared pointer.
  auto self = shared_from_this();
  // Loading is set before the callbacks, so one that calls endLoading() straight away finds the
  // state it needs.
  setState(LoadMoreState::Loading);
  if (delegate_ != nullptr) delegate_->loadMoreFooterDidTriggerLoad(*this);
  if (loadAction_) {
    // The copy stays alive if the action replaces loadAction_ while it runs.
    auto action = loadAction_;
    action();
  }
}

void LoadMoreFooterView::endLoading() {
  if (state_ != LoadMoreState::Loading) return;
  loadEndedAt_ = base::now();
  setState(LoadMoreState::Normal);
}

void LoadMoreFooterView::setNoMoreData(bool noMoreData) {
  if (noMoreData) {
    setState(LoadMoreState::NoMoreData);
  } else if (state_ == LoadMoreState::NoMoreData) {
    setState(LoadMoreState::Normal);
  }
}

void LoadMoreFooterView::setState(LoadMoreState state) {
  if (state_ == state) return;
  const LoadMoreState previous = state_;
  state_ = state;
  statusLabel_->setText(statusText(state));
  if (state == LoadMoreState::Loading) {
    activityView_->startAnimating();
  } else {
    activityView_->stopAnimating();
  }
  setNeedsLayout();
  stateDidChange(previous);
}

void LoadMoreFooterView::layoutSubviews() {
  const Rect b = bounds();
  statusLabel_->setFrame(b);
  const Size spinner = activityView_->frame().size;
  // For a 320 by 44 footer and a spinner 20 points square this gives x = 160 - 60 - 20 = 80 and y
  // = 12.
  activityView_->setFrame(Rect::make(b.width() / 2 - 60 - spinner.width, (b.height() - spinner.height) / 2,
                                     spinner.width, spinner.height));
}

}  // namespace ui
