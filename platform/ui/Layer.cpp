/*
 * Keeps a tree of layers with their properties and shows timed animations on top of the stored
 * values. A setter reports the coming change through willChangeValue before it stores the new
 * value, so the observer and a possible implicit animation still see the old state. Animations do
 * not write to the layer they run on: presentationLayer makes a copy and applies them to it, while
 * timers on the main run loop tell delegates of start and stop. Layers that draw at display get
 * their picture from displayTree, which runs their drawing into a backing image. Counters shared
 * by the whole process track the run loop turn and the running animations.
 */
#include "ui/Layer.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <set>

#include "base/Clock.h"
#include "base/RunLoop.h"
#include "base/Timer.h"
#include "ui/Animation.h"
#include "ui/BasicAnimation.h"
#include "ui/GraphicsContext.h"
#include "ui/LayerValueMath.h"
#include "ui/Screen.h"
#include "ui/Transaction.h"

namespace ui {

namespace {

// Turns of the main run loop, counted while layers are being made: a layer without a delegate
// does not animate implicitly in the turn it was made in (nothing of it has been shown yet).
std::atomic<unsigned long long> gTurn{1};
// True while a task that ends the current turn waits on the main run loop. It keeps many new
// layers in one turn from posting one task each, which would push gTurn up several times.
std::atomic<bool> gTurnEndPosted{false};
// Goes up once in addAnimation and down once in markStopped for each record.
std::atomic<int> gRunningAnimations{0};
// The stop timers of the running animations that end by themselves
// (Layer::nextAnimationEndDate); a timer's fire date follows the clock's jumps.
std::mutex gEndingMutex;
// The pointers do not own their timers, so an entry has to leave before its timer is destroyed.
// AnimationRecord::markStopped sees to that while the record still holds the timer.
std::set<const base::Timer*> gEnding;

void noteEnding(const base::Timer* stopTimer) {
  std::lock_guard lock(gEndingMutex);
  gEnding.insert(stopTimer);
}

void forgetEnding(const base::Timer* stopTimer) {
  std::lock_guard lock(gEndingMutex);
  gEnding.erase(stopTimer);
}
LayerChangeObserver* gChangeObserver = nullptr;

// Returns the current turn number and makes sure that the turn will end. The first caller in a
// turn finds the flag false and posts the task; later callers find it true and only read the
// number. Without such a call the number stands still, so code that stores a turn to compare later
// has to get it here and not from gTurn directly.
unsigned long long turnForNewLayer() {
  if (!gTurnEndPosted.exchange(true)) {
    base::RunLoop::main().post([] {
      gTurn.fetch_add(1);
      gTurnEndPosted.store(false);
    });
  }
  return gTurn.load();
}

// The determinant is the factor by which areas grow. A scale of 0 on either axis gives 0: the
// layer collapses to a line or a point, and no point can be mapped back into it.
bool isInvertible(const AffineTransform& m) { return std::fabs(m.a * m.d - m.b * m.c) > 1e-12; }

// The transform from a layer's bounds coordinates to those of its root's superlayer.
AffineTransform transformToRoot(const Layer* layer) {
  AffineTransform m;
  // Goes from the layer outwards, so the innermost step is applied first. A null layer leaves the
  // identity.
  for (const Layer* l = layer; l != nullptr; l = l->superlayer()) {
    m = m.concat(l->transformToSuperlayer());
  }
  return m;
}

// Reads a number out of the variant. Passing the current value as the fallback lets setValueForKey
// leave a property as it was when the value has another type.
double number(const LayerValue& value, double fallback) {
  if (const double* d = std::get_if<double>(&value)) return *d;
  return fallback;
}

}  // namespace

// An animation on the layer: the layer's copy with its begin time resolved, the timers that
// tell its delegate of the start and the stop, and the transactions waiting for it.
struct Layer::AnimationRecord {
  // Covers records dropped with their layer: the timers are stopped and the animation is counted
  // out, but its delegate is not told. Records that ended or were detached earlier have stopped
  // set and are not counted out again.
  ~AnimationRecord() {
    if (startTimer) startTimer->invalidate();
    if (stopTimer) stopTimer->invalidate();
    if (!stopped) markStopped();
  }

  // Counts the animation out of the running ones (once).
  void markStopped() {
    // Callers check stopped first; a second call would take the running count down twice for one
    // animation.
    stopped = true;
    gRunningAnimations.fetch_sub(1);
    if (stopTimer) forgetEnding(stopTimer.get());
  }

  std::string key;
  std::shared_ptr<Animation> animation;
  std::shared_ptr<base::Timer> startTimer;
  std::shared_ptr<base::Timer> stopTimer;
  std::vector<std::shared_ptr<TransactionCompletionGroup>> completionGroups;
  bool started = false;
  bool stopped = false;
};

// Asking for the turn here also schedules its end, so that willChangeValue can later tell that the
// layer is no longer new.
Layer::Layer() : createdTurn_(turnForNewLayer()) {}

void Layer::setChangeObserver(LayerChangeObserver* observer) { gChangeObserver = observer; }

LayerChangeObserver* Layer::changeObserver() { return gChangeObserver; }

// Presentation copies stay silent, since changing their values is part of showing the layer and
// not a change to it.
void Layer::noteChange() {
  if (gChangeObserver != nullptr && !presentationCopy_) gChangeObserver->layerWillChange(*this);
}

Layer::~Layer() {
  // Sublayers point back with a raw pointer and may outlive this layer through other owners, so
  // the link is cut here.
  for (auto& sublayer : sublayers_) sublayer->superlayer_ = nullptr;
  // Dropping the records stops their timers and lets waiting transactions complete.
  animations_.clear();
}

// ---- Geometry ----

Rect Layer::frame() const {
  // Places the bounds' size around the anchor point, transforms that box about the anchor and
  // moves it to the position. With size 100 x 40, anchor (0.5, 0.5), position (60, 40) and no
  // transform, the local box starts at (-50, -20) and the frame is (10, 20, 100, 40). The bounds'
  // origin plays no part.
  const Size size = bounds_.size;
  const Rect local{{-anchorPoint_.x * size.width, -anchorPoint_.y * size.height}, size};
  const Rect moved = transform_.isIdentity() ? local : transform_.apply(local);
  return moved.offsetBy(position_.x, position_.y);
}

void Layer::setFrame(const Rect& frame) {
  if (transform_.isIdentity()) {
    // The reverse of frame(): for the frame (10, 20, 100, 40) and a centred anchor the position
    // becomes (60, 40). The bounds keep their origin, so a scrolled layer stays scrolled.
    setPosition({frame.x() + anchorPoint_.x * frame.width(),
                 frame.y() + anchorPoint_.y * frame.height()});
    setBounds({bounds_.origin, frame.size});
    return;
  }
  // With a transform the size stays; the layer moves so that the frames' centres meet.
  const Rect current = this->frame();
  // Moving the position by a distance moves the frame by the same distance, so the difference of
  // the two centres is all that is needed.
  setPosition({position_.x + frame.midX() - current.midX(),
               position_.y + frame.midY() - current.midY()});
}

void Layer::setBounds(const Rect& bounds) {
  willChangeValue("bounds", bounds_);
  bounds_ = bounds;
}

void Layer::setPosition(Point position) {
  willChangeValue("position", position_);
  position_ = position;
}

void Layer::setAnchorPoint(Point anchorPoint) {
  willChangeValue("anchorPoint", anchorPoint_);
  anchorPoint_ = anchorPoint;
}

void Layer::setZPosition(double z) {
  willChangeValue("zPosition", zPosition_);
  zPosition_ = z;
}

void Layer::setTransform(const AffineTransform& transform) {
  willChangeValue("transform", transform_);
  transform_ = transform;
}

// The anchor is taken inside the bounds, origin included, which is what makes a change of the
// origin scroll the content. With bounds (0, 30, 100, 100), a centred anchor and position (50,
// 50), the anchor is (50, 80); it lands on (50, 50), and the point (0, 30) lands on (0, 0).
AffineTransform Layer::transformToSuperlayer() const {
  const double anchorX = bounds_.x() + anchorPoint_.x * bounds_.width();
  const double anchorY = bounds_.y() + anchorPoint_.y * bounds_.height();
  return AffineTransform::translation(-anchorX, -anchorY)
      .concat(transform_)
      .concat(AffineTransform::translation(position_.x, position_.y));
}

// ---- Appearance ----

void Layer::setBackgroundColor(Color color) {
  willChangeValue("backgroundColor", backgroundColor_);
  backgroundColor_ = color;
}

void Layer::setCornerRadius(double radius) {
  willChangeValue("cornerRadius", cornerRadius_);
  cornerRadius_ = radius;
}

void Layer::setMasksToBounds(bool masks) {
  // An empty value means that there is nothing to interpolate: the change is noted, but
  // willChangeValue stops before making an animation.
  willChangeValue("masksToBounds", {});
  masksToBounds_ = masks;
}

void Layer::setBorderWidth(double width) {
  willChangeValue("borderWidth", borderWidth_);
  borderWidth_ = width;
}

void Layer::setBorderColor(Color color) {
  willChangeValue("borderColor", borderColor_);
  borderColor_ = color;
}

void Layer::setShadowColor(Color color) {
  willChangeValue("shadowColor", shadowColor_);
  shadowColor_ = color;
}

void Layer::setShadowOpacity(double opacity) {
  willChangeValue("shadowOpacity", shadowOpacity_);
  shadowOpacity_ = opacity;
}

void Layer::setShadowOffset(Size offset) {
  willChangeValue("shadowOffset", shadowOffset_);
  shadowOffset_ = offset;
}

void Layer::setShadowRadius(double radius) {
  willChangeValue("shadowRadius", shadowRadius_);
  shadowRadius_ = radius;
}

void Layer::setOpacity(double opacity) {
  willChangeValue("opacity", opacity_);
  opacity_ = opacity;
}

void Layer::setHidden(bool hidden) {
  willChangeValue("hidden", {});
  hidden_ = hidden;
}

void Layer::setContents(std::shared_ptr<Image> image) {
  // Has to come before the assignment, as it stores the old picture. The setters for the gravity
  // and the rectangle follow the same order.
  willChangeContents();
  willChangeValue("contents", {});
  contents_ = std::move(image);
}

void Layer::setContentsGravity(ContentsGravity gravity) {
  willChangeContents();
  willChangeValue("contentsGravity", {});
  contentsGravity_ = gravity;
}

void Layer::setContentsRect(const Rect& rect) {
  willChangeContents();
  willChangeValue("contentsRect", contentsRect_);
  contentsRect_ = rect;
}

// Only the first change in a turn stores a snapshot. If the picture goes from A to B to C within
// one turn, the snapshot stays A, so a transition added afterwards starts from what was last on
// show.
void Layer::willChangeContents() {
  if (presentationCopy_) return;
  // Taken from turnForNewLayer and not from gTurn, so that the end of this turn is posted and the
  // snapshot goes out of date.
  const unsigned long long turn = turnForNewLayer();
  // Turns count from 1, so the initial 0 never matches and a layer's first change is kept.
  if (turn == contentsChangedTurn_) return;
  contentsChangedTurn_ = turn;
  contentsAtTurnStart_ = LayerContents{contents_, contentsGravity_, contentsRect_};
}

LayerContents Layer::contentsBeforeChange() const {
  // A snapshot from an earlier turn is ignored; the present contents are then also those the turn
  // began with.
  if (contentsChangedTurn_ == gTurn.load()) return contentsAtTurnStart_;
  return LayerContents{contents_, contentsGravity_, contentsRect_};
}

void Layer::setOutgoingContents(LayerContents contents, double opacity) {
  outgoingContents_ = std::move(contents);
  outgoingContentsOpacity_ = opacity;
}

void Layer::setContentsScale(double scale) {
  willChangeValue("contentsScale", {});
  contentsScale_ = scale;
}

// ---- Tree ----

void Layer::addSublayer(std::shared_ptr<Layer> layer) {
  if (!layer) return;
  // An index past the end on purpose: insertSublayer clamps it after taking the layer out of its
  // old place, so a layer that is already a sublayer moves to the front.
  insertSublayer(std::move(layer), sublayers_.size() + 1);
}

void Layer::insertSublayer(std::shared_ptr<Layer> layer, size_t index) {
  if (!layer || layer.get() == this) return;
  // A layer cannot hold one of its ancestors.
  for (const Layer* l = superlayer_; l != nullptr; l = l->superlayer_) {
    if (l == layer.get()) return;
  }
  // A layer has one superlayer at a time, so it leaves the old one first. When that is this layer,
  // the list gets shorter, so the index counts positions after the removal and is clamped only
  // then.
  if (layer->superlayer_ != nullptr) layer->removeFromSuperlayer();
  index = std::min(index, sublayers_.size());
  layer->noteChange();
  layer->superlayer_ = this;
  sublayers_.insert(sublayers_.begin() + static_cast<std::ptrdiff_t>(index), std::move(layer));
}

void Layer::insertSublayerBelow(std::shared_ptr<Layer> layer, const Layer* sibling) {
  if (!layer) return;
  if (layer.get() == sibling) return;
  // Taken out before the sibling is looked up, so that the index found is still right at
  // insertion. Moving A below C in [A, B, C] first leaves [B, C]; C is then at 1 and the result is
  // [B, A, C].
  if (layer->superlayer_ == this) layer->removeFromSuperlayer();
  auto it = std::find_if(sublayers_.begin(), sublayers_.end(),
                         [&](const auto& s) { return s.get() == sibling; });
  // Without that sibling the layer goes to the back.
  const size_t index = it == sublayers_.end() ? 0 : static_cast<size_t>(it - sublayers_.begin());
  insertSublayer(std::move(layer), index);
}

void Layer::insertSublayerAbove(std::shared_ptr<Layer> layer, const Layer* sibling) {
  if (!layer) return;
  if (layer.get() == sibling) return;
  // Removed first for the same reason as in insertSublayerBelow. Moving A above B in [A, B, C]
  // leaves [B, C], gives index 1 and ends as [B, A, C].
  if (layer->superlayer_ == this) layer->removeFromSuperlayer();
  auto it = std::find_if(sublayers_.begin(), sublayers_.end(),
                         [&](const auto& s) { return s.get() == sibling; });
  // Without that sibling the layer goes to the front.
  const size_t index = it == sublayers_.end() ? sublayers_.size()
                                              : static_cast<size_t>(it - sublayers_.begin()) + 1;
  insertSublayer(std::move(layer), index);
}

void Layer::replaceSublayer(const Layer* old, std::shared_ptr<Layer> replacement) {
  auto it = std::find_if(sublayers_.begin(), sublayers_.end(),
                         [&](const auto& s) { return s.get() == old; });
  if (it == sublayers_.end()) return;
  if (replacement.get() == old) return;
  // The place is noted as a number because the removal below invalidates the iterator. A null
  // replacement just removes the old layer.
  const size_t index = static_cast<size_t>(it - sublayers_.begin());
  std::shared_ptr<Layer> keep = *it;
  keep->removeFromSuperlayer();
  if (replacement) insertSublayer(std::move(replacement), index);
}

void Layer::removeFromSuperlayer() {
  Layer* parent = superlayer_;
  if (parent == nullptr) return;
  auto it = std::find_if(parent->sublayers_.begin(), parent->sublayers_.end(),
                         [&](const auto& s) { return s.get() == this; });
  if (it == parent->sublayers_.end()) return;
  // Told while the layer still hangs in the tree, so the observer can work out where it was shown.
  noteChange();
  // The superlayer may hold the last reference.
  std::shared_ptr<Layer> keep = std::move(*it);
  parent->sublayers_.erase(it);
  superlayer_ = nullptr;
}

// The sort is stable, so layers with equal zPosition keep their order in the list: A, B, C with z
// 0, 1, 0 give A, C, B. The result holds strong references and is not affected by later changes to
// the tree.
std::vector<std::shared_ptr<Layer>> Layer::sublayersInPaintOrder() const {
  std::vector<std::shared_ptr<Layer>> ordered = sublayers_;
  std::stable_sort(ordered.begin(), ordered.end(),
                   [](const auto& a, const auto& b) { return a->zPosition_ < b->zPosition_; });
  return ordered;
}

// Null takes the mask away. The mask's superlayer_ is not set here and the mask does not join
// sublayers_, so walks over the tree have to visit it separately, as displayTree does.
void Layer::setMask(std::shared_ptr<Layer> mask) {
  if (mask.get() == this) return;
  noteChange();
  mask_ = std::move(mask);
}

// ---- Custom drawing ----

void Layer::setNeedsDisplay() {
  noteChange();
  needsDisplay_ = true;
}

// A change of size alone does not count: the old backing image stays until setNeedsDisplay is
// called.
bool Layer::displayPending() const {
  // A scrolled layer (its bounds' origin moved) shows another part of its drawing: drawn again.
  return needsDisplay_ || !displayed_ || bounds_.origin != displayedBounds_.origin;
}

void Layer::displayIfNeeded() {
  // Worked out before the flag is cleared, because displayPending reads it.
  const bool draw = drawsAtDisplay_ && displayPending();
  needsDisplay_ = false;
  if (!draw) return;
  noteChange();
  // Kept alive while it draws (the drawing may change the tree); a layer not held by a shared
  // pointer is drawn as it is.
  auto self = weak_from_this().lock();
  // The display state is brought up to date before the drawing runs, so a setNeedsDisplay or a
  // scroll from inside the drawing is not lost and makes the layer pending again.
  displayed_ = true;
  ++displayCount_;
  // A copy, because the drawing may change bounds_ while the canvas and the image still depend on
  // the old size.
  const Rect box = bounds_;
  displayedBounds_ = box;
  // Rounded up so that a fraction is not cut off, and at least 1 on each side: 10.2 x 20 gives 11
  // x 20. An empty layer thus still runs its drawing, which may have side effects, but keeps no
  // image.
  const Size canvas{std::max(1.0, std::ceil(box.size.width)), std::max(1.0, std::ceil(box.size.height))};
  auto context = GraphicsContext::makeImageContext(canvas, Screen::main().scale());
  // Moves the origin of the bounds to the canvas corner, so the drawing can use bounds coordinates
  // even when scrolled.
  context->translate(-box.origin.x, -box.origin.y);
  drawInContext(*context);
  backingImage_ = box.size.width > 0 && box.size.height > 0 ? context->makeImage() : nullptr;
}

void Layer::displayTree(Layer& root) {
  // A drawing may add layers that need display themselves: walk again until none is left (a
  // bounded number of times, should drawings keep asking each other).
  for (int round = 0; round < 8; ++round) {
    bool drew = false;
    auto held = root.weak_from_this().lock();
    // Owns the layers queued in this round; order holds raw pointers, and a drawing may remove
    // layers that are still waiting there.
    std::vector<std::shared_ptr<Layer>> pending;
    // Used as a stack, so a layer is handled before its sublayers. Sublayers that a layer's own
    // drawing adds are still reached in this round; those added to a layer already passed are
    // found in the next one.
    std::vector<Layer*> order{&root};
    while (!order.empty()) {
      Layer* layer = order.back();
      order.pop_back();
      // Only layers that draw at display take part; the others keep their flags.
      if (layer->drawsAtDisplay_ && layer->displayPending()) {
        drew = true;
        layer->displayIfNeeded();
      }
      // The sublayers as they are after the drawing, held while the pass goes on.
      const auto& subs = layer->sublayers_;
      // Pushed in reverse so that the first sublayer is popped first. The mask is pushed last and
      // therefore comes before all of them.
      for (auto it = subs.rbegin(); it != subs.rend(); ++it) {
        pending.push_back(*it);
        order.push_back(it->get());
      }
      if (layer->mask_) {
        pending.push_back(layer->mask_);
        order.push_back(layer->mask_.get());
      }
    }
    // A round in which nothing drew proves that no layer reached is pending.
    if (!drew) return;
  }
}

void Layer::drawInContext(GraphicsContext& context) {
  if (delegate_ != nullptr) delegate_->drawLayer(*this, context);
}

// ---- Key-value access ----

LayerValue Layer::valueForKey(std::string_view key) const {
  if (key == "position") return position_;
  if (key == "position.x") return position_.x;
  if (key == "position.y") return position_.y;
  if (key == "bounds") return bounds_;
  if (key == "bounds.size") return bounds_.size;
  if (key == "bounds.origin") return bounds_.origin;
  if (key == "bounds.size.width") return bounds_.size.width;
  if (key == "bounds.size.height") return bounds_.size.height;
  if (key == "anchorPoint") return anchorPoint_;
  if (key == "zPosition") return zPosition_;
  if (key == "transform") return transform_;
  if (key.starts_with("transform.")) {
    const TransformParts parts = decomposeTransform(transform_);
    // Skips the 10 characters of "transform.".
    const std::string_view part = key.substr(10);
    if (part == "rotation.z" || part == "rotation") return parts.rotation;
    // One number for both axes is their mean: scales of 2 and 4 read as 3. Writing
    // "transform.scale" sets both axes to the same number.
    if (part == "scale") return (parts.scaleX + parts.scaleY) / 2;
    if (part == "scale.x") return parts.scaleX;
    if (part == "scale.y") return parts.scaleY;
    if (part == "translation.x") return parts.translationX;
    if (part == "translation.y") return parts.translationY;
    if (part == "translation") return Size{parts.translationX, parts.translationY};
    return {};
  }
  if (key == "opacity") return opacity_;
  if (key == "backgroundColor") return backgroundColor_;
  if (key == "cornerRadius") return cornerRadius_;
  if (key == "borderWidth") return borderWidth_;
  if (key == "borderColor") return borderColor_;
  if (key == "shadowOpacity") return shadowOpacity_;
  if (key == "shadowRadius") return shadowRadius_;
  if (key == "shadowOffset") return shadowOffset_;
  if (key == "shadowColor") return shadowColor_;
  if (key == "contentsRect") return contentsRect_;
  return {};
}

// Stores through the setters, so on a model layer the change is noted and may animate implicitly,
// while on a presentation copy it is just stored. A value of the wrong type leaves the property's
// value as it was, and an unknown key does nothing.
void Layer::setValueForKey(std::string_view key, const LayerValue& value) {
  auto point = [&](Point fallback) {
    const Point* p = std::get_if<Point>(&value);
    return p != nullptr ? *p : fallback;
  };
  auto color = [&](Color fallback) {
    const Color* c = std::get_if<Color>(&value);
    return c != nullptr ? *c : fallback;
  };
  if (key == "position") {
    setPosition(point(position_));
  } else if (key == "position.x") {
    setPosition({number(value, position_.x), position_.y});
  } else if (key == "position.y") {
    setPosition({position_.x, number(value, position_.y)});
  } else if (key == "bounds") {
    if (const Rect* r = std::get_if<Rect>(&value)) setBounds(*r);
  } else if (key == "bounds.size") {
    if (const Size* s = std::get_if<Size>(&value)) setBounds({bounds_.origin, *s});
  } else if (key == "bounds.origin") {
    setBounds({point(bounds_.origin), bounds_.size});
  } else if (key == "bounds.size.width") {
    setBounds({bounds_.origin, {number(value, bounds_.width()), bounds_.height()}});
  } else if (key == "bounds.size.height") {
    setBounds({bounds_.origin, {bounds_.width(), number(value, bounds_.height())}});
  } else if (key == "anchorPoint") {
    setAnchorPoint(point(anchorPoint_));
  } else if (key == "zPosition") {
    setZPosition(number(value, zPosition_));
  } else if (key == "transform") {
    if (const auto* t = std::get_if<AffineTransform>(&value)) setTransform(*t);
  } else if (key.starts_with("transform.")) {
    // The matrix is split into parts, one part is replaced and the matrix is put together again,
    // so that animating the rotation, say, keeps the scale and the translation.
    TransformParts parts = decomposeTransform(transform_);
    const std::string_view part = key.substr(10);
    if (part == "rotation.z" || part == "rotation") {
      parts.rotation = number(value, parts.rotation);
    } else if (part == "scale") {
      parts.scaleX = parts.scaleY = number(value, parts.scaleX);
    } else if (part == "scale.x") {
      parts.scaleX = number(value, parts.scaleX);
    } else if (part == "scale.y") {
      parts.scaleY = number(value, parts.scaleY);
    } else if (part == "translation.x") {
      parts.translationX = number(value, parts.translationX);
    } else if (part == "translation.y") {
      parts.translationY = number(value, parts.translationY);
    } else if (part == "translation") {
      if (const Size* s = std::get_if<Size>(&value)) {
        parts.translationX = s->width;
        parts.translationY = s->height;
      }
    } else {
      return;
    }
    setTransform(composeTransform(parts));
  } else if (key == "opacity") {
    setOpacity(number(value, opacity_));
  } else if (key == "backgroundColor") {
    setBackgroundColor(color(backgroundColor_));
  } else if (key == "cornerRadius") {
    setCornerRadius(number(value, cornerRadius_));
  } else if (key == "borderWidth") {
    setBorderWidth(number(value, borderWidth_));
  } else if (key == "borderColor") {
    setBorderColor(color(borderColor_));
  } else if (key == "shadowOpacity") {
    setShadowOpacity(number(value, shadowOpacity_));
  } else if (key == "shadowRadius") {
    setShadowRadius(number(value, shadowRadius_));
  } else if (key == "shadowOffset") {
    if (const Size* s = std::get_if<Size>(&value)) setShadowOffset(*s);
  } else if (key == "shadowColor") {
    setShadowColor(color(shadowColor_));
  } else if (key == "contentsRect") {
    if (const Rect* r = std::get_if<Rect>(&value)) setContentsRect(*r);
  }
}

// Only whole properties are listed, because those are the keys that the setters report: a write to
// "position.x" goes through setPosition and arrives here as "position".
bool Layer::implicitlyAnimatesKey(std::string_view key) const {
  static constexpr std::string_view kKeys[] = {
      "position",    "bounds",        "anchorPoint",  "zPosition",    "transform",
      "opacity",     "backgroundColor", "cornerRadius", "borderWidth", "borderColor",
      "shadowColor", "shadowOpacity", "shadowOffset", "shadowRadius", "contentsRect"};
  return std::find(std::begin(kKeys), std::end(kKeys), key) != std::end(kKeys);
}

void Layer::willChangeValue(std::string_view key, const LayerValue& oldValue) {
  // Setters on a presentation copy only store. Without this, applying an animation to the copy
  // could start new animations on it.
  if (presentationCopy_) return;
  noteChange();
  if (needsDisplayForKey(key)) setNeedsDisplay();
  if (std::holds_alternative<std::monostate>(oldValue)) return;
  if (!implicitlyAnimatesKey(key) || Transaction::disableActions()) return;
  if (delegate_ != nullptr) {
    if (!delegate_->allowsImplicitAnimation(*this, key)) return;
  } else if (createdTurn_ == gTurn.load()) {
    return;
  }
  // While something is animating, the new animation starts from the value on show and not from the
  // model value, which avoids a jump. If opacity is fading from 1 to 0 and shows 0.5 when it is
  // set back to 1, the new animation starts at 0.5.
  LayerValue from = animations_.empty() ? oldValue : presentationValueForKey(key);
  if (auto animation = Transaction::makeImplicitAnimation(std::string(key), std::move(from))) {
    // Added under the property's name, so it replaces an implicit animation of the same property
    // that is still running.
    addAnimation(std::move(animation), std::string(key));
  }
}

// Writes the members directly and not through the setters, so copying neither reports changes nor
// starts animations. The picture, the mask and the backing image are shared with the copy and not
// duplicated.
void Layer::copyPropertiesTo(Layer& copy) const {
  copy.name_ = name_;
  copy.bounds_ = bounds_;
  copy.position_ = position_;
  copy.anchorPoint_ = anchorPoint_;
  copy.zPosition_ = zPosition_;
  copy.transform_ = transform_;
  copy.backgroundColor_ = backgroundColor_;
  copy.cornerRadius_ = cornerRadius_;
  copy.masksToBounds_ = masksToBounds_;
  copy.borderWidth_ = borderWidth_;
  copy.borderColor_ = borderColor_;
  copy.shadowColor_ = shadowColor_;
  copy.shadowOpacity_ = shadowOpacity_;
  copy.shadowOffset_ = shadowOffset_;
  copy.shadowRadius_ = shadowRadius_;
  copy.opacity_ = opacity_;
  copy.hidden_ = hidden_;
  copy.contents_ = contents_;
  copy.contentsGravity_ = contentsGravity_;
  copy.contentsScale_ = contentsScale_;
  copy.contentsRect_ = contentsRect_;
  copy.mask_ = mask_;
  copy.delegate_ = delegate_;
  copy.needsDisplay_ = needsDisplay_;
  copy.drawsAtDisplay_ = drawsAtDisplay_;
  copy.displayed_ = displayed_;
  copy.displayedBounds_ = displayedBounds_;
  copy.backingImage_ = backingImage_;
}

std::shared_ptr<Layer> Layer::makeCopy() const {
  auto copy = std::make_shared<Layer>();
  copyPropertiesTo(*copy);
  return copy;
}

// ---- Animations ----

void Layer::addAnimation(std::shared_ptr<Animation> animation, const std::string& key) {
  if (!animation) return;
  const double now = base::now();
  auto record = std::make_shared<AnimationRecord>();
  record->key = key;
  // The caller keeps its own object and can add it again or change it; the begin time is set only
  // on the copy.
  record->animation = animation->copy();
  // A begin time of 0 or less counts as not set and becomes the present moment.
  if (record->animation->beginTime() <= 0) record->animation->setBeginTime(now);
  record->animation->prepareForLayer(*this);
  record->completionGroups = Transaction::openCompletionGroups();
  // Counted in before an animation with the same key is counted out, so a replacement does not let
  // the running count touch 0 in between.
  gRunningAnimations.fetch_add(1);

  // An empty key replaces nothing, so several animations without a key can run side by side.
  if (!key.empty()) removeAnimation(key);
  noteChange();
  animations_.push_back(record);

  // The timers keep the layer alive while they call out (when it is shared).
  std::weak_ptr<Layer> weakLayer = weak_from_this();
  // A weak pointer that cannot be locked means either that the layer died or that it was never
  // shared. This flag tells the two apart later.
  const bool shared = !weakLayer.expired();
  Layer* raw = this;
  // The record owns its timers, so a strong reference in their callbacks would form a cycle and
  // keep the record alive. For a layer that is not shared, the failed lock on the record also
  // shows that the layer is gone.
  std::weak_ptr<AnimationRecord> weakRecord = record;
  auto onLayer = [weakLayer, shared, raw, weakRecord](void (Layer::*step)(
                     const std::shared_ptr<AnimationRecord>&)) {
    return [weakLayer, shared, raw, weakRecord, step](base::Timer&) {
      std::shared_ptr<Layer> keep = weakLayer.lock();
      if (shared && !keep) return;
      auto record = weakRecord.lock();
      if (!record) return;
      (raw->*step)(record);
    };
  };
  const double begin = record->animation->beginTime();
  // A begin time in the past gives a delay of 0. With a begin 2 seconds ago and an active duration
  // of 5, the start is reported on the run loop at once and the stop follows in 3 seconds.
  record->startTimer = base::Timer::scheduled(std::max(0.0, begin - now), false,
                                              onLayer(&Layer::animationDidStartFor),
                                              &base::RunLoop::main());
  const double active = record->animation->activeDuration();
  // An endless animation gets no stop timer and so does not count for nextAnimationEndDate; it
  // runs until it is removed.
  if (std::isfinite(active)) {
    record->stopTimer = base::Timer::scheduled(std::max(0.0, begin + active - now), false,
                                               onLayer(&Layer::animationDidEndFor),
                                               &base::RunLoop::main());
    noteEnding(record->stopTimer.get());
  }
}

void Layer::animationDidStartFor(const std::shared_ptr<AnimationRecord>& record) {
  if (record->started || record->stopped) return;
  record->started = true;
  if (const auto& delegate = record->animation->delegate()) {
    delegate->animationDidStart(record->animation);
  }
}

void Layer::animationDidEndFor(const std::shared_ptr<AnimationRecord>& record) {
  if (record->stopped) return;
  // Should the stop timer fire first, the delegate still hears of the start before the stop. If
  // the start was already reported, this call does nothing.
  animationDidStartFor(record);
  if (record->stopped) return;  // the start callback removed it
  // Counted out and taken off the layer before the delegate is called, so the callback finds the
  // animation gone and may add another under the same key.
  record->markStopped();
  if (record->animation->isRemovedOnCompletion()) {
    auto it = std::find(animations_.begin(), animations_.end(), record);
    if (it != animations_.end()) {
      noteChange();
      animations_.erase(it);
    }
  }
  if (const auto& delegate = record->animation->delegate()) {
    delegate->animationDidStop(record->animation, true);
  }
  // Transactions waiting for it may complete now (their completion runs after this call).
  record->completionGroups.clear();
}

// Ends an animation early. The caller has already taken the record out of animations_, so the
// layer no longer shows it.
void Layer::detachAnimation(const std::shared_ptr<AnimationRecord>& record) {
  if (record->startTimer) record->startTimer->invalidate();
  if (record->stopTimer) record->stopTimer->invalidate();
  // An animation that ended by itself but stayed on the layer was already counted out and
  // reported, so removing it later is silent.
  if (record->stopped) return;
  record->markStopped();
  for (auto& group : record->completionGroups) group->markUnfinished();
  // The delegate hears of it on the next turn; the transactions wait for that.
  if (record->animation->delegate()) {
    // The task holds the record and with it the completion groups, which keeps the transactions
    // waiting until the delegate has been told.
    base::RunLoop::main().post([record] {
      record->animation->delegate()->animationDidStop(record->animation, false);
    });
  }
}

void Layer::removeAnimation(const std::string& key) {
  auto it = std::find_if(animations_.begin(), animations_.end(),
                         [&](const auto& record) { return record->key == key; });
  if (it == animations_.end()) return;
  auto record = *it;
  noteChange();
  animations_.erase(it);
  detachAnimation(record);
}

void Layer::removeAllAnimations() {
  if (!animations_.empty()) noteChange();
  // The list is emptied before any record is detached, so the loop runs over a local list that no
  // call can change.
  auto records = std::move(animations_);
  animations_.clear();
  for (auto& record : records) detachAnimation(record);
}

std::shared_ptr<Animation> Layer::animationForKey(const std::string& key) const {
  for (const auto& record : animations_) {
    // Animations added without a key cannot be looked up, and animationKeys leaves them out as
    // well.
    if (!key.empty() && record->key == key) return record->animation;
  }
  return nullptr;
}

std::vector<std::string> Layer::animationKeys() const {
  std::vector<std::string> keys;
  for (const auto& record : animations_) {
    if (!record->key.empty()) keys.push_back(record->key);
  }
  return keys;
}

// Applied in the order they were added, so each one works on the values the earlier ones left
// behind.
void Layer::applyAnimations(Layer& presentation) const {
  const double now = base::now();
  for (const auto& record : animations_) {
    const Animation& animation = *record->animation;
    // The time passed is negative before the begin time. When progressAt gives nothing, the copy
    // keeps the value it has.
    if (auto progress = animation.progressAt(now - animation.beginTime())) {
      animation.applyTo(presentation, *progress);
    }
  }
}

std::shared_ptr<Layer> Layer::presentationLayer() const {
  if (presentationCopy_) return std::const_pointer_cast<Layer>(shared_from_this());
  std::shared_ptr<Layer> copy = makeCopy();
  // Set before the animations are applied, since it is what makes the copy's setters store
  // silently.
  copy->presentationCopy_ = true;
  applyAnimations(*copy);
  return copy;
}

LayerValue Layer::presentationValueForKey(std::string_view key) const {
  // Without animations the model value is the one on show, which saves making a copy.
  if (animations_.empty() || presentationCopy_) return valueForKey(key);
  return presentationLayer()->valueForKey(key);
}

int Layer::runningAnimationCount() { return gRunningAnimations.load(); }

std::optional<double> Layer::nextAnimationEndDate() {
  std::lock_guard lock(gEndingMutex);
  std::optional<double> earliest;
  for (const base::Timer* timer : gEnding) {
    // The date is read from the timer at each call and not stored, because it can move with the
    // clock. Timers that are no longer valid are passed over.
    if (timer->isValid() && (!earliest || timer->fireDate() < *earliest)) earliest = timer->fireDate();
  }
  return earliest;
}

// ---- Coordinates ----

Point Layer::convertPointToLayer(Point point, const Layer* layer) const {
  const Point inRoot = transformToRoot(this).apply(point);
  if (layer == nullptr) return inRoot;
  return transformToRoot(layer).inverted().apply(inRoot);
}

Point Layer::convertPointFromLayer(Point point, const Layer* layer) const {
  if (layer != nullptr) return layer->convertPointToLayer(point, this);
  return transformToRoot(this).inverted().apply(point);
}

Rect Layer::convertRectToLayer(const Rect& rect, const Layer* layer) const {
  // The two transforms are joined and applied once. A Rect cannot be tilted, so taking it through
  // the root in two steps could enlarge it: between two layers both turned by 45 degrees no turn
  // is left at all.
  AffineTransform m = transformToRoot(this);
  if (layer != nullptr) m = m.concat(transformToRoot(layer).inverted());
  return m.apply(rect);
}

bool Layer::containsPoint(Point point) const { return bounds_.contains(point); }

// Uses the model values, not those an animation is showing, and ignores opacity and the mask. The
// pointer returned does not own the layer.
Layer* Layer::hitTest(Point point) {
  if (hidden_) return nullptr;
  const AffineTransform toSuper = transformToSuperlayer();
  if (!isInvertible(toSuper)) return nullptr;
  const Point local = toSuper.inverted().apply(point);
  const bool inside = containsPoint(local);
  // Only a clipping layer rejects points outside its bounds. Otherwise a sublayer that sticks out
  // can still be hit: one centred at (150, 50) in a 100 x 100 layer is found there unless the
  // layer masks to its bounds.
  if (masksToBounds_ && !inside) return nullptr;
  const auto ordered = sublayersInPaintOrder();
  // Runs against the paint order, so the sublayer painted on top is asked first.
  for (auto it = ordered.rbegin(); it != ordered.rend(); ++it) {
    if (Layer* hit = (*it)->hitTest(local)) return hit;
  }
  return inside ? this : nullptr;
}

}  // namespace ui
