/*
 * Shows a status line, the last update time and a spinner above a scroll view's content, and
 * drives loading from the pull. Scroll callbacks switch between normal and pulling; a release past
 * the trigger, a wheel turn or beginRefreshing() leads to startLoading(), which widens the top
 * inset and posts trigger() to tell the delegate and the action. Loading lasts until
 * endRefreshing(), which restores the inset and stamps the time.
 */
#include "ui/RefreshHeaderView.h"

#include <algorithm>

#include "base/Clock.h"
#include "base/Date.h"
#include "base/RunLoop.h"
#include "ui/ActivityIndicatorView.h"
#include "ui/Label.h"

namespace ui {

namespace {

const char* statusText(RefreshHeaderState state) {
  switch (state) {
    case RefreshHeaderState::Normal:
      return "下拉刷新";
    case RefreshHeaderState::Pulling:
      return "松开即可刷新";
    case RefreshHeaderState::Loading:
      return "加载中...";
  }
  return "";
}

std::shared_ptr<Label> makeLabel(double size, bool bold) {
  auto label = std::make_shared<Label>();
  label->setFont(bold ? Font::boldSystemFont(size) : Font::systemFont(size));
  label->setTextColor(Color::white(0.4));
  label->setTextAlignment(TextAlignment::Center);
  label->setOpaque(false);
  label->setBackgroundColor(Color::clear());
  return label;
}

}  // namespace

// The width of 320 only holds until attachTo() fits the header to the scroll view.
RefreshHeaderView::RefreshHeaderView() : View(Rect::make(0, -kHeight, 320, kHeight)) {
  setOpaque(false);
  setBackgroundColor(Color::clear());
  setAutoresizingMask(AutoresizingMask::FlexibleWidth);
  statusLabel_ = makeLabel(13, true);
  lastUpdatedLabel_ = makeLabel(12, false);
  activityView_ = std::make_shared<ActivityIndicatorView>(ActivityIndicatorViewStyle::Gray);
  // Gives the spinner the size that layoutSubviews() later reads back from its frame.
  activityView_->sizeToFit();
  addSubview(statusLabel_);
  addSubview(lastUpdatedLabel_);
  addSubview(activityView_);
  // Written directly because setState() updates the text only when the state changes.
  statusLabel_->setText(statusText(state_));
  setLastUpdatedDate(std::nullopt);
}

RefreshHeaderView::~RefreshHeaderView() {
  // The weak reference tells whether the raw pointer still leads to a living scroll view.
  if (scrollView_ != nullptr && !scrollViewAlive_.expired()) scrollView_->removeScrollObserver(this);
}

void RefreshHeaderView::attachTo(ScrollView& scrollView) {
  const double width = scrollView.bounds().width();
  setFrame(Rect::make(0, -kHeight, width, kHeight));
  scrollView.addSubview(std::static_pointer_cast<RefreshHeaderView>(shared_from_this()));
  scrollView_ = &scrollView;
  scrollViewAlive_ = scrollView.weak_from_this();
  scrollView.addScrollObserver(this);
}

void RefreshHeaderView::willMoveToSuperview(View* newSuperview) {
  if (scrollView_ != nullptr && newSuperview != scrollView_) {
    if (!scrollViewAlive_.expired()) scrollView_->removeScrollObserver(this);
    scrollView_ = nullptr;
  }
}

void RefreshHeaderView::setLastUpdatedDate(std::optional<double> date) {
  lastUpdatedDate_ = date;
  lastUpdatedLabel_->setText("最后更新: " + (date ? base::formatDate(*date, kDateFormat) : std::string("无")));
}

void RefreshHeaderView::setState(RefreshHeaderState state) {
  // Repeated calls during a drag stop here, so stateDidChange() runs only on a real change, after
  // the text and spinner are up to date.
  if (state_ == state) return;
  const RefreshHeaderState previous = state_;
  state_ = state;
  statusLabel_->setText(statusText(state));
  if (state == RefreshHeaderState::Loading) {
    activityView_->startAnimating();
  } else {
    activityView_->stopAnimating();
  }
  setNeedsLayout();
  stateDidChange(previous);
}

// ---- Following the scroll view ----

void RefreshHeaderView::setAlphaFollowsPull(bool follows) {
  alphaFollowsPull_ = follows;
  if (follows) {
    followPull();
  } else {
    setAlpha(1);
  }
}

// Opacity is the pulled distance over kHeight, held to 0 ... 1: half of kHeight gives 0.5. While
// loading or detached the header is fully opaque.
void RefreshHeaderView::followPull() {
  if (!alphaFollowsPull_) return;
  if (state_ == RefreshHeaderState::Loading || scrollView_ == nullptr) {
    setAlpha(1);
    return;
  }
  const double pulled = -(scrollView_->contentOffset().y + scrollView_->contentInset().top);
  setAlpha(std::clamp(pulled / kHeight, 0.0, 1.0));
}

void RefreshHeaderView::scrollViewDidScroll(ScrollView& scrollView) {
  followPull();
  // Without a finger down the state is left alone, so a list that bounces or slides past the
  // trigger does not arm the header.
  if (state_ == RefreshHeaderState::Loading || !scrollView.isDragging()) return;
  const double pulled = -(scrollView.contentOffset().y + scrollView.contentInset().top);
  setState(pulled > kTriggerHeight ? RefreshHeaderState::Pulling : RefreshHeaderState::Normal);
}

void RefreshHeaderView::scrollViewWillEndDragging(ScrollView& scrollView, Point, Point* target) {
  if (state_ != RefreshHeaderState::Pulling) return;
  // The distance is measured again at release; a pull that is no longer beyond the trigger goes
  // back to normal without loading.
  const double pulled = -(scrollView.contentOffset().y + scrollView.contentInset().top);
  if (pulled <= kTriggerHeight) {
    setState(RefreshHeaderState::Normal);
    return;
  }
  startLoading(target);
}

// The desktop window's wheel: turned up while the list already stands at its top, it pulls the
// header as a finger would, once for a burst of notches.
void RefreshHeaderView::scrollViewWheelPastTop(ScrollView&) {
  if (state_ != RefreshHeaderState::Normal || isHidden() || scrollView_ == nullptr) return;
  // A negative loadEndedAt_ means no load has ended yet, so the pause does not apply.
  if (loadEndedAt_ >= 0 && base::now() - loadEndedAt_ < kWheelRefreshPause) return;
  startLoading(nullptr);
}

// A new drag takes over from the slide into the loading position, so endRefreshing() need not
// counter that slide any more.
void RefreshHeaderView::scrollViewWillBeginDragging(ScrollView&) { slidingToLoading_ = false; }

void RefreshHeaderView::scrollViewDidEndScrollingAnimation(ScrollView&) { slidingToLoading_ = false; }

void RefreshHeaderView::startLoading(Point* target) {
  if (scrollView_ == nullptr) return;
  // Comes before the inset and offset change, so that scroll callbacks arriving from them find the
  // loading state and leave it alone.
  setState(RefreshHeaderState::Loading);
  followPull();
  EdgeInsets insets = scrollView_->contentInset();
  // Saved before the trigger height is added: an inset of 10 is stored as 10, and endRefreshing()
  // returns to it.
  insetTopBeforeLoading_ = insets.top;
  insets.top += kTriggerHeight;
  scrollView_->setContentInset(insets);
  const Point resting{scrollView_->contentOffset().x, -insets.top};
  if (target != nullptr) {
    // Released: the scroll view settles there by itself.
    *target = resting;
  } else {
    scrollView_->setContentOffset(resting, true);
    // Marks the slide as under way until it finishes, a drag begins or loading ends.
    slidingToLoading_ = true;
  }
  // The owner hears of it once the release has been handled, so that it may end at once.
  std::weak_ptr<View> weak = weak_from_this();
  // The weak reference lets the header be destroyed before the posted call runs.
  base::RunLoop::main().post([weak] {
    if (auto self = std::static_pointer_cast<RefreshHeaderView>(weak.lock())) self->trigger();
  });
}

void RefreshHeaderView::trigger() {
  // Loading may have ended between the post and this turn, in which case nobody is told.
  if (state_ != RefreshHeaderState::Loading) return;
  // Keeps the header alive to the end of this method even if the delegate or the action drops the
  // last other reference.
  auto self = shared_from_this();
  if (delegate_ != nullptr) delegate_->refreshHeaderDidTriggerRefresh(*this);
  if (refreshAction_) {
    // The call runs on a copy, so the action may replace refreshAction_ while it is running.
    auto action = refreshAction_;
    action();
  }
}

void RefreshHeaderView::beginRefreshing() {
  if (state_ == RefreshHeaderState::Loading) return;
  startLoading(nullptr);
}

void RefreshHeaderView::endRefreshing() {
  if (state_ != RefreshHeaderState::Loading) return;
  // Leaving the loading state first lets followPull() at the end compute the opacity from the pull
  // again.
  setState(RefreshHeaderState::Normal);
  loadEndedAt_ = base::now();
  setLastUpdatedDate(loadEndedAt_);
  if (scrollView_ == nullptr) return;
  EdgeInsets insets = scrollView_->contentInset();
  insets.top = insetTopBeforeLoading_;
  scrollView_->setContentInset(insets);
  const Point offset = scrollView_->contentOffset();
  // When loading ends during the slide, the offset may not have passed the restored top yet, so
  // the offset test alone would miss it; the flag sends the list back to the top anyway. Otherwise
  // a list scrolled down into its content is not moved.
  if (offset.y < -insets.top || slidingToLoading_) scrollView_->setContentOffset(Point{offset.x, -insets.top}, true);
  slidingToLoading_ = false;
  followPull();
}

void RefreshHeaderView::layoutSubviews() {
  const Rect b = bounds();
  const double labelHeight = 20;
  // Rows are measured from the bottom edge, next to the content, so extra height adds empty space
  // above them.
  statusLabel_->setFrame(Rect::make(0, b.height() - 48, b.width(), labelHeight));
  lastUpdatedLabel_->setFrame(Rect::make(0, b.height() - 30, b.width(), labelHeight));
  const Size spinner = activityView_->frame().size;
  // Centres the spinner 28 above the bottom edge whatever its size: a 20-high spinner starts at
  // height - 38 and ends at height - 18.
  activityView_->setFrame(Rect::make(25, b.height() - 38 - spinner.height / 2 + 10, spinner.width, spinner.height));
}

}  // namespace ui
