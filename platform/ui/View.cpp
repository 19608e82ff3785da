/*
 * Implements views as a tree in which each view holds a layer for its geometry and appearance, and
 * keeps subview and sublayer order in step. Setters write to the layer; size changes and tree
 * edits also ask for layout, which posts a pass to the main run loop that lays out and then
 * displays from the root. Animation blocks open a transaction, and layers ask back through
 * allowsImplicitAnimation while the block runs. Hit testing walks down the same tree from front to
 * back, and unhandled touches climb back up. The block state is global and unlocked, so it belongs
 * to the main thread.
 */
#include "ui/View.h"

#include <algorithm>
#include <atomic>

#include "base/RunLoop.h"
#include "ui/Animation.h"
#include "ui/GestureRecognizer.h"
#include "ui/Keyboard.h"
#include "ui/LiveCounts.h"
#include "ui/Transaction.h"

namespace ui {

namespace {

ContentsGravity gravityForMode(ContentMode mode) {
  switch (mode) {
    case ContentMode::ScaleToFill:
    // Redraw stretches like ScaleToFill until new contents are drawn; what sets it apart is the
    // setNeedsDisplay in boundsSizeChanged.
    case ContentMode::Redraw:
      return ContentsGravity::Resize;
    case ContentMode::ScaleAspectFit:
      return ContentsGravity::ResizeAspect;
    case ContentMode::ScaleAspectFill:
      return ContentsGravity::ResizeAspectFill;
    case ContentMode::Center:
      return ContentsGravity::Center;
    // Layers count y upwards in their gravity names; views count it downwards.
    case ContentMode::Top:
      return ContentsGravity::Bottom;
    case ContentMode::Bottom:
      return ContentsGravity::Top;
    case ContentMode::Left:
      return ContentsGravity::Left;
    case ContentMode::Right:
      return ContentsGravity::Right;
    case ContentMode::TopLeft:
      return ContentsGravity::BottomLeft;
    case ContentMode::TopRight:
      return ContentsGravity::BottomRight;
    case ContentMode::BottomLeft:
      return ContentsGravity::TopLeft;
    case ContentMode::BottomRight:
      return ContentsGravity::TopRight;
  }
  return ContentsGravity::Resize;
}

// Shares `delta` among the flexible parts of one axis in proportion to their sizes (equally when
// they are all zero). Returns the new start and length.
void resizeAxis(double& start, double& length, double oldSuper, double newSuper,
                bool flexibleStart, bool flexibleLength, bool flexibleEnd) {
  // Example: a start of 10 and a length of 30 in a superview growing from 100 to 140, with start
  // and length flexible. The parts are 10 and 30, so the start gains 10 and the length 30, giving
  // 20 and 60; the end margin stays 60.
  const double delta = newSuper - oldSuper;
  if (delta == 0 || !(flexibleStart || flexibleLength || flexibleEnd)) return;
  const double end = oldSuper - start - length;
  // Negative parts count as zero, so an overhanging margin takes no share while another flexible
  // part has a size.
  double parts[3] = {flexibleStart ? std::max(start, 0.0) : 0, flexibleLength ? std::max(length, 0.0) : 0,
                     flexibleEnd ? std::max(end, 0.0) : 0};
  const double sum = parts[0] + parts[1] + parts[2];
  const int count = int(flexibleStart) + int(flexibleLength) + int(flexibleEnd);
  auto share = [&](int i, bool flexible) {
    if (!flexible) return 0.0;
    // With nothing to weigh by, the change is split evenly: 30 points over two flexible parts give
    // 15 each.
    return sum > 0 ? delta * parts[i] / sum : delta / count;
  };
  // The end margin is not returned; its share shows up as the space left over.
  start += share(0, flexibleStart);
  length += share(1, flexibleLength);
}

// The open animation blocks (main thread only).
struct AnimationBlock {
  // When false, each view animated by the block refuses touches until the block's completion has
  // run.
  bool allowsUserInteraction = false;
  // The views whose layers got animations in this block.
  std::shared_ptr<std::vector<std::weak_ptr<View>>> animatedViews;
};
// Blocks nest, and the last one is the innermost. The vector is never freed, so it stays usable
// while static objects are destroyed at exit.
std::vector<AnimationBlock>& openBlocks() {
  static auto* blocks = new std::vector<AnimationBlock>;
  return *blocks;
}
bool gAnimationsEnabled = true;
// A depth rather than a flag, so that the end of a nested performWithoutAnimation does not switch
// animations back on for the outer one.
int gWithoutAnimation = 0;

// A change to a key outside this list takes effect at once, even inside an animation block.
bool isViewAnimatableKey(std::string_view key) {
  return key == "position" || key == "position.x" || key == "position.y" || key == "bounds" ||
         key == "bounds.size" || key == "bounds.origin" || key == "transform" ||
         key == "opacity" || key == "backgroundColor";
}

TimingFunction curveFor(ViewAnimationOptions options) {
  // The curve is a number held in bits 16 to 19, not a set of flags: 0x20000 shifts down to 2 and
  // gives ease-out. Zero and unlisted values fall to ease-in-ease-out.
  switch ((static_cast<unsigned>(options) >> 16) & 0xF) {
    case 1:
      return TimingFunction::easeIn();
    case 2:
      return TimingFunction::easeOut();
    case 3:
      return TimingFunction::linear();
    default:
      return TimingFunction::easeInEaseOut();
  }
}

// Every view alive, for liveViewCount.
std::atomic<size_t> liveViews{0};

}  // namespace

size_t liveViewCount() { return liveViews.load(); }

View::View() : View(Layer::create(), Rect{}) {}

View::View(const Rect& frame) : View(Layer::create(), frame) {}

// The other constructors delegate here, so each view is counted once. The layer must not be null.
View::View(std::shared_ptr<Layer> layer, const Rect& frame) : layer_(std::move(layer)) {
  ++liveViews;
  layer_->setDelegate(this);
  layer_->setFrame(frame);
}

View::~View() {
  --liveViews;
  // Someone else may still own the layer, so it must not keep a pointer to a destroyed delegate.
  // The subviews' back pointers are cleared for the same reason.
  layer_->setDelegate(nullptr);
  for (auto& subview : subviews_) subview->superview_ = nullptr;
  // A recogniser may outlive its view (a touch or another recogniser still holds it): it stops
  // what it was recognising, so that no action of the view's runs after the view is gone.
  for (auto& recognizer : recognizers_) {
    recognizer->setView(nullptr);
    recognizer->doReset();
  }
}

// ---- Geometry ----

Rect View::frame() const { return layer_->frame(); }

void View::setFrame(const Rect& frame) {
  const Size oldSize = layer_->bounds().size;
  layer_->setFrame(frame);
  // Compares bounds sizes, so merely moving the view causes neither layout nor autoresizing.
  if (layer_->bounds().size != oldSize) boundsSizeChanged(oldSize);
}

Rect View::bounds() const { return layer_->bounds(); }

void View::setBounds(const Rect& bounds) {
  const Size oldSize = layer_->bounds().size;
  layer_->setBounds(bounds);
  // A change of the origin alone, as in scrolling, shifts the content without a new layout.
  if (bounds.size != oldSize) boundsSizeChanged(oldSize);
}

Point View::center() const { return layer_->position(); }

void View::setCenter(Point center) {
  layer_->setPosition(center);
}

AffineTransform View::transform() const { return layer_->transform(); }

void View::setTransform(const AffineTransform& transform) {
  layer_->setTransform(transform);
}

// Expects the layer to have its new size already; the old one is passed in because autoresizing
// needs the difference.
void View::boundsSizeChanged(Size oldSize) {
  setNeedsLayout();
  if (contentMode_ == ContentMode::Redraw) setNeedsDisplay();
  didChangeBoundsSize(oldSize);
  if (!autoresizesSubviews_) return;
  const Size newSize = layer_->bounds().size;
  // Copy: an autoresized subview may change the list from its hooks.
  auto subviews = subviews_;
  for (auto& subview : subviews) subview->autoresize(oldSize, newSize);
}

void View::autoresize(Size oldSuperSize, Size newSuperSize) {
  if (autoresizingMask_ == AutoresizingMask::None) return;
  using M = AutoresizingMask;
  // Both axes are worked out on a copy and written with one setFrame, so the subview's own
  // subviews are resized once, not once per axis.
  Rect rect = frame();
  resizeAxis(rect.origin.x, rect.size.width, oldSuperSize.width, newSuperSize.width,
             autoresizingMask_ & M::FlexibleLeftMargin, autoresizingMask_ & M::FlexibleWidth,
             autoresizingMask_ & M::FlexibleRightMargin);
  resizeAxis(rect.origin.y, rect.size.height, oldSuperSize.height, newSuperSize.height,
             autoresizingMask_ & M::FlexibleTopMargin, autoresizingMask_ & M::FlexibleHeight,
             autoresizingMask_ & M::FlexibleBottomMargin);
  if (rect != frame()) setFrame(rect);
}

// ---- Tree ----

void View::addSubview(std::shared_ptr<View> view) {
  if (!view) return;
  insertSubviewAt(std::move(view), subviews_.size());
}

void View::insertSubview(std::shared_ptr<View> view, size_t index) {
  if (!view) return;
  insertSubviewAt(std::move(view), index);
}

void View::insertSubviewBelow(std::shared_ptr<View> view, const View* sibling) {
  auto it = std::find_if(subviews_.begin(), subviews_.end(),
                         [&](const auto& s) { return s.get() == sibling; });
  // An unknown sibling, or the view named as its own sibling, leaves the tree as it was.
  if (it == subviews_.end() || it->get() == view.get()) return;
  size_t index = size_t(it - subviews_.begin());
  // The view's own removal shifts the sibling down by one.
  if (view->superview_ == this) {
    auto own = std::find(subviews_.begin(), subviews_.end(), view);
    // Example: in A, B, C, moving A below C finds C at 2. Taking A out leaves B, C, so the index
    // drops to 1 and the result is B, A, C.
    if (own - subviews_.begin() < it - subviews_.begin()) --index;
  }
  insertSubviewAt(std::move(view), index);
}

void View::insertSubviewAbove(std::shared_ptr<View> view, const View* sibling) {
  auto it = std::find_if(subviews_.begin(), subviews_.end(),
                         [&](const auto& s) { return s.get() == sibling; });
  if (it == subviews_.end() || it->get() == view.get()) return;
  // The slot after the sibling. Moving A above C in A, B, C starts from 3 and drops to 2, the end
  // of the list once A is out.
  size_t index = size_t(it - subviews_.begin()) + 1;
  if (view->superview_ == this) {
    auto own = std::find(subviews_.begin(), subviews_.end(), view);
    if (own - subviews_.begin() < it - subviews_.begin()) --index;
  }
  insertSubviewAt(std::move(view), index);
}

void View::insertSubviewAt(std::shared_ptr<View> view, size_t index) {
  // A view cannot contain itself or one of its ancestors.
  if (isDescendantOfView(view.get())) return;
  // A move within the same superview only reorders: the hooks and the tint update are skipped, as
  // nothing was gained or lost.
  const bool sameSuperview = view->superview_ == this;
  if (!sameSuperview) view->willMoveToSuperview(this);
  // Leaves the old superview before the new links are made, so that the view is never in two
  // lists.
  if (view->superview_ != nullptr) view->detachFromSuperview(!sameSuperview);
  // Clamped after the detach, because the list may just have shrunk: re-adding one of three
  // subviews asks for index 3 when only 2 remain.
  index = std::min(index, subviews_.size());
  if (index < subviews_.size()) {
    // The neighbour is looked up before the view goes into the list, while this index still names
    // the subview it will sit below. Going by neighbour rather than by number allows for plain
    // sublayers, which make layer and subview indices differ.
    layer_->insertSublayerBelow(view->layer_, subviews_[index]->layer_.get());
  } else if (!subviews_.empty()) {
    // Above the topmost subview (plain sublayers added on top stay on top).
    layer_->insertSublayerAbove(view->layer_, subviews_.back()->layer_.get());
  } else {
    layer_->addSublayer(view->layer_);
  }
  subviews_.insert(subviews_.begin() + std::ptrdiff_t(index), view);
  view->superview_ = this;
  if (!sameSuperview) {
    view->setNeedsLayout();
    // A view without its own tint may now inherit another colour; one with its own is not
    // affected.
    if (!view->hasTintColor_) view->propagateTintChange();
    // These hooks run last, when list, layer and superview pointer already agree.
    view->didMoveToSuperview();
    didAddSubview(view.get());
  }
  setNeedsLayout();
}

void View::detachFromSuperview(bool notify) {
  View* superview = superview_;
  if (superview == nullptr) return;
  auto self = shared_from_this();  // keeps the view alive while it leaves
  // Told while the view is still in the list, so the superview can still look it up.
  if (notify) superview->willRemoveSubview(this);
  auto& list = superview->subviews_;
  list.erase(std::remove(list.begin(), list.end(), self), list.end());
  layer_->removeFromSuperlayer();
  superview_ = nullptr;
  if (notify) superview->setNeedsLayout();
}

void View::removeFromSuperview() {
  if (superview_ == nullptr) return;
  // The superview may hold the last reference, and the tint update and final hook below still use
  // the view after it has left.
  auto self = shared_from_this();
  // An input leaving its window gives the keyboard up, unasked.
  if (window() != nullptr) Keyboard::shared().endEditing(*this, true);
  // Runs before the detach, while the old superview can still be reached; didMoveToSuperview is
  // its counterpart once the links are gone.
  willMoveToSuperview(nullptr);
  detachFromSuperview(true);
  if (!hasTintColor_) propagateTintChange();
  didMoveToSuperview();
}

void View::bringSubviewToFront(const View* view) {
  auto it = std::find_if(subviews_.begin(), subviews_.end(),
                         [&](const auto& s) { return s.get() == view; });
  if (it == subviews_.end()) return;
  // Copied first, because the erase ends the iterator and may drop the last owner. Only the order
  // changes, so no hooks run and no layout is asked for here.
  auto keep = *it;
  subviews_.erase(it);
  subviews_.push_back(keep);
  layer_->addSublayer(keep->layer_);
}

void View::sendSubviewToBack(const View* view) {
  auto it = std::find_if(subviews_.begin(), subviews_.end(),
                         [&](const auto& s) { return s.get() == view; });
  if (it == subviews_.end()) return;
  auto keep = *it;
  subviews_.erase(it);
  subviews_.insert(subviews_.begin(), keep);
  layer_->insertSublayer(keep->layer_, 0);
}

void View::exchangeSubviews(size_t first, size_t second) {
  if (first >= subviews_.size() || second >= subviews_.size() || first == second) return;
  std::swap(subviews_[first], subviews_[second]);
  // Re-place the two layers next to their new neighbours; other sublayers stay where they are.
  for (size_t i : {std::min(first, second), std::max(first, second)}) {
    // Example: swapping 0 and 2 in A, B, C gives the list C, B, A. C's layer goes below B's,
    // making A, C, B; then A's goes above B's, making C, B, A.
    const auto& moved = subviews_[i]->layer_;
    if (i > 0) {
      layer_->insertSublayerAbove(moved, subviews_[i - 1]->layer_.get());
    } else {
      // The bottom view has no neighbour beneath it, so it is placed against the one above. Index
      // 1 exists, since two different valid indices need at least two subviews.
      layer_->insertSublayerBelow(moved, subviews_[1]->layer_.get());
    }
  }
}

// A view counts as its own descendant, which is what keeps insertSubviewAt from adding a view to
// itself. Null gives false.
bool View::isDescendantOfView(const View* view) const {
  for (const View* v = this; v != nullptr; v = v->superview_) {
    if (v == view) return true;
  }
  return false;
}

View* View::rootView() {
  View* v = this;
  while (v->superview_ != nullptr) v = v->superview_;
  return v;
}

View* View::viewWithTag(int64_t tag) {
  // The view itself comes first, then each subview with its whole subtree, so among duplicate tags
  // the first in that order wins.
  if (tag_ == tag) return this;
  for (auto& subview : subviews_) {
    if (View* found = subview->viewWithTag(tag)) return found;
  }
  return nullptr;
}

// ---- Appearance ----

bool View::isHidden() const { return layer_->isHidden(); }

void View::setHidden(bool hidden) { layer_->setHidden(hidden); }

double View::alpha() const { return layer_->opacity(); }

void View::setAlpha(double alpha) {
  layer_->setOpacity(alpha);
}

Color View::backgroundColor() const { return layer_->backgroundColor(); }

void View::setBackgroundColor(Color color) {
  layer_->setBackgroundColor(color);
  // Called on every set, even when the colour is the same as before.
  backgroundColorDidChange();
}

bool View::clipsToBounds() const { return layer_->masksToBounds(); }

void View::setClipsToBounds(bool clips) { layer_->setMasksToBounds(clips); }

void View::setContentMode(ContentMode mode) {
  contentMode_ = mode;
  layer_->setContentsGravity(gravityForMode(mode));
}

Color View::tintColor() const {
  // The nearest view with its own tint wins, starting here. When none has one, this view's unset
  // field gives the default.
  for (const View* v = this; v != nullptr; v = v->superview_) {
    if (v->hasTintColor_) return v->tintColor_;
  }
  return tintColor_;
}

void View::setTintColor(Color color) {
  hasTintColor_ = true;
  tintColor_ = color;
  propagateTintChange();
}

void View::propagateTintChange() {
  tintColorDidChange();
  for (auto& subview : subviews_) {
    // A subview with its own tint shields its whole subtree, whose colours come from it and do not
    // change.
    if (!subview->hasTintColor_) subview->propagateTintChange();
  }
}

// ---- Layout ----

void View::setNeedsLayout() {
  needsLayout_ = true;
  scheduleLayoutPass();
}

void View::scheduleLayoutPass() {
  // Further requests before the pass runs join the one already posted.
  if (layoutPassScheduled_) return;
  layoutPassScheduled_ = true;
  // The posted task holds the view weakly, so a waiting pass does not keep a removed view alive.
  std::weak_ptr<View> weak = weak_from_this();
  if (weak.expired()) {
    // Still being built (no owner yet): the first setNeedsLayout after construction schedules.
    layoutPassScheduled_ = false;
    return;
  }
  base::RunLoop::main().post([weak] {
    auto view = weak.lock();
    if (!view) return;
    // Cleared before the layout, so that a request made during it can post another pass.
    view->layoutPassScheduled_ = false;
    // The root may have no owner: still being built (a web view's making waits on the main loop
    // for its frame rule, and this pass was asked for by its own content) or already going. Its
    // tree keeps what needs layout; the pass its first setNeedsLayout once owned asks for lays it
    // out.
    auto keep = view->rootView()->weak_from_this().lock();
    if (!keep) return;
    View* root = keep.get();
    // Starts at the root, so the other views of the tree waiting for layout are served as well;
    // their own passes then find little to do.
    root->layoutIfNeeded();
    // Then the display pass, as at the end of a run loop turn on the device.
    Layer::displayTree(*root->layer_);
  });
}

void View::layoutIfNeeded() {
  // Superviews first: their layout may move this view.
  if (superview_ != nullptr && superview_->needsLayout_) {
    // The superview's run comes back down to this view after placing it, so nothing more is done
    // here.
    superview_->layoutIfNeeded();
    return;
  }
  // layoutSubviews may remove this view from its superview, so it is held until the end. This
  // needs a shared owner: without one the call throws.
  auto self = shared_from_this();
  if (needsLayout_) {
    // Cleared first, so that a setNeedsLayout made inside layoutSubviews is kept for a later pass
    // instead of being wiped.
    needsLayout_ = false;
    layoutSubviews();
  }
  // Works on a copy, as layout may change the list; the check in the loop skips subviews that have
  // left meanwhile.
  auto subviews = subviews_;
  for (auto& subview : subviews) {
    if (subview->superview_ == this) subview->layoutIfNeeded();
  }
}

Size View::sizeThatFits(Size) const { return bounds().size; }

void View::sizeToFit() {
  const Rect current = frame();
  // Keeps the frame's origin, so the view grows or shrinks to the right and downwards.
  setFrame(Rect{current.origin, sizeThatFits(current.size)});
}

// ---- Drawing ----

void View::setNeedsDisplay() {
  layer_->setNeedsDisplay();
  // A view that draws at display is drawn in the pass that follows the next layout pass.
  if (layer_->drawsAtDisplay()) scheduleLayoutPass();
}

// The rectangle is ignored and the whole layer is marked. Unlike setNeedsDisplay, this schedules
// no pass.
void View::setNeedsDisplayInRect(const Rect&) { layer_->setNeedsDisplay(); }

// Displays this view's layer tree at once, without running pending layout first.
void View::displayIfNeeded() { Layer::displayTree(*layer_); }

void View::drawLayer(Layer&, GraphicsContext& context) { drawRect(context, bounds()); }

// ---- Block animations ----

bool View::allowsImplicitAnimation(Layer&, std::string_view key) {
  // Reached from the layer's setters. Outside an open block the answer is no, so plain property
  // changes on views do not animate.
  auto& blocks = openBlocks();
  if (blocks.empty() || !gAnimationsEnabled || gWithoutAnimation > 0) return false;
  if (!isViewAnimatableKey(key)) return false;
  // With nested blocks the innermost one decides about touches and records the view.
  AnimationBlock& block = blocks.back();
  if (!block.allowsUserInteraction) {
    auto& views = *block.animatedViews;
    // A view is recorded once per block however many of its properties change, because the
    // completion lowers its count once per entry.
    const bool known = std::any_of(views.begin(), views.end(),
                                   [&](const auto& weak) { return weak.lock().get() == this; });
    // A view without an owner yet cannot be held weakly, so it animates but is not counted as
    // blocking.
    if (!known && !weak_from_this().expired()) {
      views.push_back(weak_from_this());
      ++blockingAnimations_;
    }
  }
  return true;
}

void View::animate(double duration, double delay, ViewAnimationOptions options,
                   std::function<void()> animations, std::function<void(bool)> completion) {
  // Shared between the block, which fills it while the animations run, and the completion handler,
  // which is set up before it has any entries.
  auto animatedViews = std::make_shared<std::vector<std::weak_ptr<View>>>();
  Transaction::begin();
  // Transactions inherit what they do not set, so an outer one with actions disabled would
  // otherwise silence this block.
  Transaction::setDisableActions(false);
  // A negative duration or delay is treated as zero.
  Transaction::setAnimationDuration(std::max(duration, 0.0));
  Transaction::setAnimationDelay(std::max(delay, 0.0));
  Transaction::setAnimationTimingFunction(curveFor(options));
  Transaction::setAnimationRepeatCount(options & ViewAnimationOptions::Repeat ? kRepeatForever : 0);
  Transaction::setAnimationAutoreverses(options & ViewAnimationOptions::Autoreverse);
  Transaction::setCompletionHandler([animatedViews, completion = std::move(completion)](bool finished) {
    for (const auto& weak : *animatedViews) {
      // Lowered before the caller's completion, so that this block no longer keeps the views from
      // taking touches when it runs. Views destroyed meanwhile are skipped. A count is needed
      // because overlapping blocks can animate the same view.
      if (auto view = weak.lock()) --view->blockingAnimations_;
    }
    if (completion) completion(finished);
  });
  openBlocks().push_back(
      AnimationBlock{bool(options & ViewAnimationOptions::AllowUserInteraction), animatedViews});
  if (animations) animations();
  // Closed before the commit, so the block covers exactly the changes made by the animations
  // function.
  openBlocks().pop_back();
  Transaction::commit();
}

void View::animate(double duration, std::function<void()> animations,
                   std::function<void(bool)> completion) {
  animate(duration, 0, ViewAnimationOptions::None, std::move(animations), std::move(completion));
}

void View::setAnimationsEnabled(bool enabled) { gAnimationsEnabled = enabled; }

bool View::areAnimationsEnabled() { return gAnimationsEnabled; }

void View::performWithoutAnimation(const std::function<void()>& actions) {
  ++gWithoutAnimation;
  if (actions) actions();
  --gWithoutAnimation;
}

// ---- Coordinates and hit testing ----

Point View::convertToRoot(Point point) const {
  // Each step goes from a view's bounds to its superview's space. With a size of 100 by 40, a
  // centred anchor, position (70, 50) and no transform, (10, 10) is (-40, -10) from the anchor and
  // becomes (30, 40). A bounds origin of y 15 would make that (30, 25).
  for (const View* v = this; v != nullptr; v = v->superview_) {
    const Layer& layer = *v->layer_;
    const Rect b = layer.bounds();
    const Point anchor = layer.anchorPoint();
    const Point offset{point.x - (b.origin.x + anchor.x * b.size.width),
                       point.y - (b.origin.y + anchor.y * b.size.height)};
    const Point moved = layer.transform().apply(offset);
    // The root's own layer is applied too, so the result is in the space its frame is measured in,
    // not in its bounds.
    point = Point{layer.position().x + moved.x, layer.position().y + moved.y};
    if (v->superview_ == nullptr) break;
  }
  return point;
}

Point View::convertFromRoot(Point point) const {
  std::vector<const View*> chain;
  for (const View* v = this; v != nullptr; v = v->superview_) chain.push_back(v);
  // Undoes convertToRoot from the root down. In the same example (30, 40) less the position is
  // (-40, -10), and adding the anchor's (50, 20) gives back (10, 10).
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    const Layer& layer = *(*it)->layer_;
    const Rect b = layer.bounds();
    const Point anchor = layer.anchorPoint();
    const Point offset = layer.transform().inverted().apply(
        Point{point.x - layer.position().x, point.y - layer.position().y});
    point = Point{offset.x + b.origin.x + anchor.x * b.size.width,
                  offset.y + b.origin.y + anchor.y * b.size.height};
  }
  return point;
}

Point View::convertPointToView(Point point, const View* view) const {
  // The shortcut returns the point exactly, without rounding from going up and back down.
  if (view == this) return point;
  const Point inRoot = convertToRoot(point);
  return view == nullptr ? inRoot : view->convertFromRoot(inRoot);
}

Point View::convertPointFromView(Point point, const View* view) const {
  if (view == this) return point;
  const Point inRoot = view == nullptr ? point : view->convertToRoot(point);
  return convertFromRoot(inRoot);
}

namespace {
// The smallest upright rectangle around the four points, which need not come in order.
Rect boundingBox(const Point (&corners)[4]) {
  double minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
  for (const Point& p : corners) {
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y);
    maxY = std::max(maxY, p.y);
  }
  return Rect::make(minX, minY, maxX - minX, maxY - minY);
}
}  // namespace

Rect View::convertRectToView(const Rect& rect, const View* view) const {
  const Rect r = rect.standardized();
  // All four corners are converted because a rotation can make any of them the outermost. A 100 by
  // 40 rectangle turned a quarter becomes 40 by 100; after other angles the box is larger than the
  // shape inside it.
  const Point corners[4] = {convertPointToView({r.minX(), r.minY()}, view),
                            convertPointToView({r.maxX(), r.minY()}, view),
                            convertPointToView({r.minX(), r.maxY()}, view),
                            convertPointToView({r.maxX(), r.maxY()}, view)};
  return boundingBox(corners);
}

Rect View::convertRectFromView(const Rect& rect, const View* view) const {
  const Rect r = rect.standardized();
  const Point corners[4] = {convertPointFromView({r.minX(), r.minY()}, view),
                            convertPointFromView({r.maxX(), r.minY()}, view),
                            convertPointFromView({r.minX(), r.maxY()}, view),
                            convertPointFromView({r.maxX(), r.maxY()}, view)};
  return boundingBox(corners);
}

View* View::hitTest(Point point, const Event* event) {
  // Any of these rules out the whole subtree, not just this view. An alpha of exactly 0.01 still
  // takes touches.
  if (isHidden() || !userInteractionEnabled_ || alpha() < 0.01 || blockingAnimations_ > 0) {
    return nullptr;
  }
  // Subviews are not asked about a point outside this view, so parts of them that stick out get no
  // touches, even where they are drawn.
  if (!pointInside(point, event)) return nullptr;
  // Later subviews lie in front, so the search runs backwards and the first hit is the frontmost.
  for (auto it = subviews_.rbegin(); it != subviews_.rend(); ++it) {
    View* subview = it->get();
    const Point inSubview = subview->convertPointFromView(point, this);
    if (View* hit = subview->hitTest(inSubview, event)) return hit;
  }
  // Inside this view, but no subview wanted the point.
  return this;
}

bool View::pointInside(Point point, const Event*) const { return bounds().contains(point); }

// ---- Touches ----

void View::touchesBegan(const TouchSet& touches, const Event& event) {
  // By default a touch passes to the superview until a class overriding this takes it; at the root
  // it is dropped. The other three phases do the same.
  if (superview_ != nullptr) superview_->touchesBegan(touches, event);
}

void View::touchesMoved(const TouchSet& touches, const Event& event) {
  if (superview_ != nullptr) superview_->touchesMoved(touches, event);
}

void View::touchesEnded(const TouchSet& touches, const Event& event) {
  if (superview_ != nullptr) superview_->touchesEnded(touches, event);
}

void View::touchesCancelled(const TouchSet& touches, const Event& event) {
  if (superview_ != nullptr) superview_->touchesCancelled(touches, event);
}

// ---- Gesture recognisers ----

void View::addGestureRecognizer(std::shared_ptr<GestureRecognizer> recognizer) {
  if (!recognizer) return;
  if (View* old = recognizer->view(); old != nullptr && old != this) {
    // A recogniser serves one view at a time, so it is taken from the old one first, which also
    // resets it.
    old->removeGestureRecognizer(recognizer.get());
  }
  // Adding the same recogniser twice keeps the single entry.
  if (std::find(recognizers_.begin(), recognizers_.end(), recognizer) != recognizers_.end()) return;
  recognizer->setView(this);
  recognizers_.push_back(std::move(recognizer));
}

void View::removeGestureRecognizer(const GestureRecognizer* recognizer) {
  auto it = std::find_if(recognizers_.begin(), recognizers_.end(),
                         [&](const auto& r) { return r.get() == recognizer; });
  if (it == recognizers_.end()) return;
  // The list may hold the last reference, and the recogniser is still needed for the reset.
  auto keep = *it;
  recognizers_.erase(it);
  // The view is cleared before the reset, in the same order as in the destructor, so the reset
  // runs with no view attached.
  keep->setView(nullptr);
  keep->doReset();
}

}  // namespace ui
