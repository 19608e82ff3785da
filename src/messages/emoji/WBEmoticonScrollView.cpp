/*
 * Turns raw touches on the emoticon grid into a magnifier, tap reports and a repeating delete.
 * Each touch is resolved to a cell by its position. The start of a touch records that cell in
 * currentMagnifierCell, moves update it, and the lift reports the cell under the finger to the
 * delegate. A touch that starts on delete also arms a one-shot timer, which starts the repeating
 * one; that timer reads currentMagnifierCell at each tick. Lift, cancel and destruction stop both
 * timers.
 */
#include "messages/emoji/WBEmoticonScrollView.h"

#include <cmath>

#include "base/Timer.h"
#include "app/MImageCache.h"
#include "messages/emoji/WBEmoticonCell.h"
#include "ui/Image.h"
#include "ui/PanGestureRecognizer.h"
#include "ui/ImageView.h"
#include "ui/Touch.h"

WBEmoticonScrollView::WBEmoticonScrollView(const ui::Rect& frame, std::shared_ptr<ui::CollectionViewLayout> layout)
    : ui::CollectionView(frame, std::move(layout)) {
  // The magnifier is one 60 × 90 subview, moved from cell to cell and hidden between uses; it is
  // not rebuilt per touch.
  magnifier = std::make_shared<ui::ImageView>(ui::Rect::make(0, 0, 60, 90));
  magnifier->setImage(MImageCache::sharedImageCache().imageFromKey("emoticon_keyboard_magnifier"));
  magnifierContent = std::make_shared<ui::ImageView>(ui::Rect::make(10, 20, 40, 40));
  magnifier->addSubview(magnifierContent);
  magnifier->setHidden(true);
  addSubview(magnifier);
}

WBEmoticonScrollView::~WBEmoticonScrollView() { endBackspaceTimer(); }

// The same object is kept twice: here with its tap callback, and in the base class as the plain
// collection delegate. This pointer owns nothing, so the delegate must outlive the view or be
// reset with nullptr.
void WBEmoticonScrollView::setEmoticonDelegate(WBEmoticonScrollViewDelegate* delegate) {
  emoticonDelegate_ = delegate;
  setDelegate(delegate);
}

// Looks at the first touch only. The result is null without a touch, between items, or when the
// item has no cell of this type, so callers must check it.
std::shared_ptr<WBEmoticonCell> WBEmoticonScrollView::cellForTouches(const ui::TouchSet& touches) {
  if (touches.empty()) return nullptr;
  const ui::Point point = touches.front()->locationInView(this);
  const auto indexPath = indexPathForItemAtPoint(point);
  if (!indexPath) return nullptr;
  return std::dynamic_pointer_cast<WBEmoticonCell>(cellForItem(*indexPath));
}

void WBEmoticonScrollView::touchesBegan(const ui::TouchSet& touches, const ui::Event&) {
  touchMoved = false;
  auto cell = cellForTouches(touches);
  currentMagnifierCell = cell;
  showMagnifierForCell(cell);
  beganOnDelete_ = cell && cell->isDelete();
  if (beganOnDelete_) {
    // A timer left from an earlier touch is stopped first, otherwise two could run at once.
    endBackspaceTimer();
    // The timer holds the view weakly, so a pending delay does not keep it alive.
    std::weak_ptr<ui::View> weak = shared_from_this();
    backspaceStart_ = base::Timer::scheduled(kBackspaceDelay, false, [weak](base::Timer&) {
      if (auto self = std::static_pointer_cast<WBEmoticonScrollView>(weak.lock())) self->startBackspaceTimer();
    });
  }
}

void WBEmoticonScrollView::touchesMoved(const ui::TouchSet& touches, const ui::Event&) {
  touchMoved = true;
  // A touch that began on delete keeps currentMagnifierCell on that key, so the repeat goes on
  // while the finger slides.
  if (beganOnDelete_) return;
  auto cell = cellForTouches(touches);
  // Without this return, every small move inside one cell would restart the bounce animation.
  if (cell == currentMagnifierCell.lock()) return;
  if (cell && !cell->isDelete()) currentMagnifierCell = cell;
  showMagnifierForCell(cell);
}

void WBEmoticonScrollView::touchesEnded(const ui::TouchSet& touches, const ui::Event&) {
  auto cell = cellForTouches(touches);
  // An emoticon counts even after sliding to it, while delete and send need a touch that never
  // moved. The cell is reported before the timers stop, so a still hold on delete gives its
  // repeats plus one more on lifting.
  const bool report = cell && (cell->emoticon() || (!touchMoved && (cell->isDelete() || cell->isSendText())));
  if (report && emoticonDelegate_ != nullptr) emoticonDelegate_->emoticonScrollViewDidTapCell(*cell);
  hideMagnifier();
  endBackspaceTimer();
}

void WBEmoticonScrollView::touchesCancelled(const ui::TouchSet&, const ui::Event&) {
  hideMagnifier();
  endBackspaceTimer();
}

bool WBEmoticonScrollView::gestureRecognizerShouldBegin(ui::GestureRecognizer& recognizer) {
  if (&recognizer == panGestureRecognizer().get()) {
    const ui::Point moved = panGestureRecognizer()->translationInView(this);
    // A move of (5, -8) is refused as vertical; a tie such as (5, 5) still goes to the base class.
    if (std::abs(moved.y) > std::abs(moved.x)) return false;
  }
  return ui::CollectionView::gestureRecognizerShouldBegin(recognizer);
}

void WBEmoticonScrollView::showMagnifierForCell(const std::shared_ptr<WBEmoticonCell>& cell) {
  if (!cell || cell->isDelete() || cell->isSendText() || !cell->imageView->image()) {
    hideMagnifier();
    return;
  }
  const ui::Rect cellFrame = cell->frame();
  const ui::Size size = magnifier->frame().size;
  // Centred on the cell, with its lower edge 9 above the cell's bottom: a cell at (100, 100) sized
  // 40 × 50 gives x = 120 - 30 = 90 and y = 150 - 9 - 90 = 51.
  magnifier->setFrame(ui::Rect::make(cellFrame.midX() - size.width / 2, cellFrame.maxY() - 9 - size.height,
                                     size.width, size.height));
  magnifier->setHidden(false);
  bringSubviewToFront(magnifier.get());
  magnifierContent->setImage(cell->imageView->image());
  const double left = (size.width - 40) / 2;
  magnifierContent->setFrame(ui::Rect::make(left, 20, 40, 40));
  // A bounce still running from the previous cell is dropped before the new one starts.
  magnifierContent->layer()->removeAllAnimations();
  std::weak_ptr<ui::View> weak = magnifierContent;
  const auto moveTo = [weak, left](double top) {
    if (auto content = weak.lock()) content->setFrame(ui::Rect::make(left, top, 40, 40));
  };
  // The picture starts at top 20, rises to 3, falls back to 6 and settles at 5, in three chained
  // steps of 0.1 seconds.
  ui::View::animate(0.1, 0, ui::ViewAnimationOptions::CurveEaseIn, [moveTo] { moveTo(3); }, [moveTo](bool) {
    ui::View::animate(0.1, [moveTo] { moveTo(6); }, [moveTo](bool) { ui::View::animate(0.1, [moveTo] { moveTo(5); }); });
  });
}

void WBEmoticonScrollView::hideMagnifier() { magnifier->setHidden(true); }

void WBEmoticonScrollView::startBackspaceTimer() {
  if (backspaceTimer_) backspaceTimer_->invalidate();
  std::weak_ptr<ui::View> weak = shared_from_this();
  backspaceTimer_ = base::Timer::scheduled(kBackspaceRepeat, true, [weak](base::Timer& timer) {
    auto self = std::static_pointer_cast<WBEmoticonScrollView>(weak.lock());
    if (!self) {
      // The view is gone, so the repeating timer has to end itself.
      timer.invalidate();
      return;
    }
    auto cell = self->currentMagnifierCell.lock();
    if (cell && cell->isDelete() && self->emoticonDelegate_ != nullptr) {
      self->emoticonDelegate_->emoticonScrollViewDidTapCell(*cell);
    }
  });
}

void WBEmoticonScrollView::endBackspaceTimer() {
  if (backspaceStart_) backspaceStart_->invalidate();
  backspaceStart_.reset();
  if (backspaceTimer_) backspaceTimer_->invalidate();
  backspaceTimer_.reset();
}
