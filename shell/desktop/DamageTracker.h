#pragma once
// Finds what part of the screen a frame must repaint: the layers that changed since the last
// frame (as the layers report it) and the layers that animate, each where its subtree showed
// last time and where it shows now, in screen points.

#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "ui/Geometry.h"
#include "ui/Layer.h"

namespace desktop {

class DamageTracker final : public ui::LayerChangeObserver {
 public:
  // A root layer on the screen and where its bounds' origin shows (screen points).
  struct Root {
    const ui::Layer* layer = nullptr;
    ui::Point origin;
  };

  // Becomes the layers' change observer until it goes; the first frame repaints everything.
  explicit DamageTracker(ui::Rect screen);
  ~DamageTracker() override;
  DamageTracker(const DamageTracker&) = delete;
  DamageTracker& operator=(const DamageTracker&) = delete;

  void layerWillChange(ui::Layer& layer) override;
  // The next frame repaints the whole screen.
  void invalidateAll() { everything_ = true; }
  // Whether a frame would repaint anything: a layer changed, one animates, or all is invalid.
  bool hasPendingChanges() const;

  // Walks the roots (back to front) as they show now and answers the rectangles to repaint,
  // each inside the screen, none when nothing changed. Starts the next frame's bookkeeping.
  std::vector<ui::Rect> collect(const std::vector<Root>& roots);
  // Where the layer's subtree showed in the frame collect() last walked (screen points); a
  // null rectangle for a layer that was not shown.
  ui::Rect shownRect(const ui::Layer& layer) const;

 private:
  struct Shown {
    ui::Rect subtree;  // null when nothing of it shows
    bool animating = false;
  };
  ui::Rect walk(const ui::Layer& layer, const ui::AffineTransform& toScreen,
                std::unordered_map<const ui::Layer*, Shown>& shown) const;

  ui::Rect screen_;
  bool everything_ = true;
  std::unordered_set<const ui::Layer*> changed_;
  std::unordered_map<const ui::Layer*, Shown> shown_;
};

}  // namespace desktop
