#pragma once
// The picture of the phone's screen: keeps the pixels of the visible windows (back to front,
// painted by render::) and repaints only the parts a frame's damage names. The desktop window
// shows these pixels; the screenshot writes them.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ui/Geometry.h"

typedef struct _cairo_surface cairo_surface_t;

namespace desktop {

class DamageTracker;

class Compositor {
 public:
  // A screen of `size` points at `scale` pixels per point.
  Compositor(ui::Size size, double scale);
  ~Compositor();
  Compositor(const Compositor&) = delete;
  Compositor& operator=(const Compositor&) = delete;

  ui::Size size() const { return size_; }
  double scale() const { return scale_; }
  int pixelWidth() const;
  int pixelHeight() const;

  // Whether the next frame has something to repaint.
  bool needsFrame() const;
  // The next frame repaints everything.
  void invalidateAll();
  // Repaints what changed or animates since the last frame. Answers the repainted rectangles in
  // pixels (none when nothing changed).
  std::vector<ui::Rect> renderFrame();

  // The screen's pixels (ARGB32, premultiplied), owned by the compositor.
  cairo_surface_t* surface() const { return surface_; }
  // The pixels as PNG bytes; written as a file (0600, folders 0700), false on failure.
  std::string pngData() const;
  bool writePng(const std::filesystem::path& path) const;

  // Frames that repainted something, and the pixels the last one repainted.
  unsigned long long framesPainted() const { return framesPainted_; }
  double lastPaintedArea() const { return lastPaintedArea_; }
  const DamageTracker& damage() const { return *damage_; }

 private:
  ui::Size size_;
  double scale_ = 2;
  cairo_surface_t* surface_ = nullptr;
  std::unique_ptr<DamageTracker> damage_;
  unsigned long long framesPainted_ = 0;
  double lastPaintedArea_ = 0;
};

}  // namespace desktop
