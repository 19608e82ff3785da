/*
 * Works out which parts of the screen a frame must repaint. Between frames it notes the layers
 * that report a change; collect() then walks the layer trees, measures where each layer and its
 * sublayers show, and adds up the old and new places of the changed and animating ones. The new
 * measurements replace the old and serve shownRect() and hasPendingChanges() until the next
 * collect(). Layer pointers kept across frames are only compared as keys, so an entry may outlast
 * its layer.
 */
#include "desktop/DamageTracker.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace desktop {

namespace {

// Damage rectangles beyond this many are painted as their bounding box.
constexpr size_t kMostRects = 16;
// Antialiased edges reach a little past a layer's bounds.
constexpr double kEdge = 1;

bool isShown(const ui::Rect& rect) { return !rect.isNull() && !rect.isEmpty(); }

// A null or empty rectangle is passed over, so it cannot stretch the result towards its own
// position.
ui::Rect unite(const ui::Rect& a, const ui::Rect& b) {
  if (!isShown(a)) return b;
  if (!isShown(b)) return a;
  return a.unionWith(b);
}

void addDamage(std::vector<ui::Rect>& damage, const ui::Rect& rect, const ui::Rect& screen) {
  if (!isShown(rect)) return;
  const ui::Rect clipped = rect.intersection(screen);
  if (!isShown(clipped)) return;
  // A rectangle inside one already there adds nothing; one that holds others replaces them.
  for (const ui::Rect& have : damage) {
    // With 0,0 10x10 in the list, a new 2,2 4x4 is dropped, while a new 0,0 20x20 takes its place.
    // Rectangles that overlap only in part both stay.
    if (have.intersection(clipped) == clipped) return;
  }
  std::erase_if(damage, [&](const ui::Rect& have) { return clipped.intersection(have) == have; });
  damage.push_back(clipped);
}

}  // namespace

DamageTracker::DamageTracker(ui::Rect screen) : screen_(screen) {
  ui::Layer::setChangeObserver(this);
}

DamageTracker::~DamageTracker() {
  // Another tracker may have registered since; its registration must stay.
  if (ui::Layer::changeObserver() == this) ui::Layer::setChangeObserver(nullptr);
}

// Nothing is measured here: the old place is already in shown_, and the new one comes from the
// next walk.
void DamageTracker::layerWillChange(ui::Layer& layer) { changed_.insert(&layer); }

bool DamageTracker::hasPendingChanges() const {
  if (everything_ || !changed_.empty()) return true;
  // An animating layer needs frames without reporting changes. Its entry stays marked until a
  // collect() finds the animation over, which gives the one last frame with the final values.
  return std::any_of(shown_.begin(), shown_.end(),
                     [](const auto& entry) { return entry.second.animating; });
}

// Answers the screen rectangle of a layer with its sublayers and records it under the model layer,
// even when the values come from the presentation layer. `toScreen` already includes the layer's
// own transform.
ui::Rect DamageTracker::walk(const ui::Layer& model, const ui::AffineTransform& toScreen,
                             std::unordered_map<const ui::Layer*, Shown>& shown) const {
  std::shared_ptr<ui::Layer> presentation;
  // The pointer is declared outside the expression to keep the presentation layer alive as long as
  // `layer` refers to it.
  const ui::Layer& layer = model.hasAnimations() ? *(presentation = model.presentationLayer()) : model;
  Shown& entry = shown[&model];
  entry.animating = model.hasAnimations();
  // The sublayers are not walked and get no entry, so what they showed before counts as damage
  // only through the old map.
  if (layer.isHidden() || layer.opacity() <= 0) {
    entry.subtree = ui::Rect::null();
    return entry.subtree;
  }
  const ui::Rect own = toScreen.apply(layer.bounds());
  ui::Rect drawn = toScreen.apply(layer.paintedBounds()).insetBy(-kEdge, -kEdge);
  if (layer.shadowOpacity() > 0 && !layer.shadowColor().isClear()) {
    // A shadow radius of 3 reaches 3 * 2 + 1 = 7 points past the shifted bounds on each side.
    const double reach = std::fabs(layer.shadowRadius()) * 2 + kEdge;
    const ui::Size offset = toScreen.apply(layer.shadowOffset());
    drawn = unite(drawn, own.offsetBy(offset.width, offset.height).insetBy(-reach, -reach));
  }
  ui::Rect below = ui::Rect::null();
  for (const auto& sublayer : model.sublayers()) {
    const ui::AffineTransform childToScreen = sublayer->hasAnimations()
        ? sublayer->presentationLayer()->transformToSuperlayer().concat(toScreen)
        : sublayer->transformToSuperlayer().concat(toScreen);
    below = unite(below, walk(*sublayer, childToScreen, shown));
  }
  // Only the sublayers are cut to the bounds; the layer's own shadow in `drawn` keeps its full
  // reach.
  if (layer.masksToBounds() && isShown(below)) below = below.intersection(own.insetBy(-kEdge, -kEdge));
  // The entry may have moved while the sublayers were added to the map.
  Shown& done = shown[&model];
  done.subtree = unite(drawn, below);
  return done.subtree;
}

std::vector<ui::Rect> DamageTracker::collect(const std::vector<Root>& roots) {
  std::unordered_map<const ui::Layer*, Shown> shown;
  shown.reserve(shown_.size() + 16);
  for (const Root& root : roots) {
    if (root.layer == nullptr) continue;
    // The root's own position and transform are left out: its bounds show at the origin.
    const ui::Rect bounds = root.layer->bounds();
    walk(*root.layer,
         ui::AffineTransform::translation(root.origin.x - bounds.x(), root.origin.y - bounds.y()),
         shown);
  }

  std::vector<ui::Rect> damage;
  if (everything_) {
    damage.push_back(screen_);
  } else {
    // A layer moved from x 0 to x 50 damages both places: the old must be cleared, the new
    // painted. A removed layer has only the old one, a new layer only the new.
    auto damageOf = [&](const ui::Layer* layer) {
      if (auto it = shown_.find(layer); it != shown_.end()) addDamage(damage, it->second.subtree, screen_);
      if (auto it = shown.find(layer); it != shown.end()) addDamage(damage, it->second.subtree, screen_);
    };
    for (const ui::Layer* layer : changed_) damageOf(layer);
    for (const auto& [layer, entry] : shown) {
      if (entry.animating) damageOf(layer);
    }
    // A layer that stopped animating shows its model values now.
    for (const auto& [layer, entry] : shown_) {
      if (entry.animating) damageOf(layer);
    }
    if (damage.size() > kMostRects) {
      ui::Rect box = ui::Rect::null();
      for (const ui::Rect& rect : damage) box = unite(box, rect);
      damage = {box};
    }
  }
  // Cleared only after the damage is known, since the old map is one half of the comparison.
  everything_ = false;
  changed_.clear();
  shown_ = std::move(shown);
  return damage;
}

ui::Rect DamageTracker::shownRect(const ui::Layer& layer) const {
  auto it = shown_.find(&layer);
  return it == shown_.end() ? ui::Rect::null() : it->second.subtree;
}

}  // namespace desktop
