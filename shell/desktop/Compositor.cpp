/*
 * Keeps one cairo image of the screen and repaints only its damaged parts. A frame lays out the
 * windows, runs their display drawings, lets the DamageTracker compare the layer trees with the
 * last frame, then clips to the damage and paints the windows in order. The steps can't be
 * swapped: collecting uses up the recorded changes and refreshes the rectangles the layer filter
 * reads. Pixels outside the damage stay from earlier frames, and the PNG methods read the same
 * image.
 */
#include "desktop/Compositor.h"

#include <cmath>

#include <cairo.h>

#include "base/Folders.h"
#include "desktop/DamageTracker.h"
#include "render/Painter.h"
#include "ui/CairoSupport.h"
#include "ui/GraphicsContext.h"
#include "ui/Layer.h"
#include "ui/Window.h"

namespace desktop {

namespace {

// Cairo hands over the PNG in pieces, so each call appends to the string behind `closure`.
cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

// A rectangle of points as whole pixels covering it.
ui::Rect toPixels(const ui::Rect& points, double scale) {
  // The start is rounded down and the end up, so pixels covered in part are included: at scale
  // 1.5, points 1 to 3 are 1.5 to 4.5 and become pixels 1 to 5. Whole pixels also keep the clip's
  // edges from blending.
  const double x0 = std::floor(points.minX() * scale);
  const double y0 = std::floor(points.minY() * scale);
  const double x1 = std::ceil(points.maxX() * scale);
  const double y1 = std::ceil(points.maxY() * scale);
  return ui::Rect::make(x0, y0, x1 - x0, y1 - y0);
}

}  // namespace

// A scale that is not above zero becomes 1. The tracker works in points, the surface in pixels.
Compositor::Compositor(ui::Size size, double scale)
    : size_(size),
      scale_(scale > 0 ? scale : 1),
      damage_(std::make_unique<DamageTracker>(ui::Rect::make(0, 0, size.width, size.height))) {
  surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixelWidth(), pixelHeight());
}

Compositor::~Compositor() { cairo_surface_destroy(surface_); }

int Compositor::pixelWidth() const { return static_cast<int>(std::lround(size_.width * scale_)); }

int Compositor::pixelHeight() const { return static_cast<int>(std::lround(size_.height * scale_)); }

bool Compositor::needsFrame() const { return damage_->hasPendingChanges(); }

void Compositor::invalidateAll() { damage_->invalidateAll(); }

std::vector<ui::Rect> Compositor::renderFrame() {
  // Views laid out first, as a frame on the device shows them: a view built in this turn of the
  // run loop is not painted where it stood before its superview placed it.
  for (ui::Window* window : ui::Window::windows()) {
    if (!window->isHidden()) window->layoutIfNeeded();
  }
  // Gathered in a second pass, so a window shown or hidden during layout counts as it stands now.
  std::vector<ui::Window*> windows;
  for (ui::Window* window : ui::Window::windows()) {
    if (!window->isHidden()) windows.push_back(window);
  }
  // Drawings at display run first: they may change the trees they are in.
  for (ui::Window* window : windows) ui::Layer::displayTree(*window->layer());
  std::vector<DamageTracker::Root> roots;
  for (ui::Window* window : windows) roots.push_back({window->layer().get(), window->frame().origin});
  const std::vector<ui::Rect> damage = damage_->collect(roots);
  // Reset before the early return, so a frame without damage reports an area of 0.
  lastPaintedArea_ = 0;
  if (damage.empty()) return {};

  std::vector<ui::Rect> pixels;
  cairo_t* cr = cairo_create(surface_);
  for (const ui::Rect& rect : damage) {
    const ui::Rect area = toPixels(rect, scale_);
    pixels.push_back(area);
    lastPaintedArea_ += area.width() * area.height();
    cairo_rectangle(cr, area.x(), area.y(), area.width(), area.height());
  }
  cairo_clip(cr);
  // What no window covers is black, as the phone's screen is.
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  // Scaled only now: the clip above was given in pixels, while the windows are painted in points.
  cairo_scale(cr, scale_, scale_);

  render::Painter painter;
  // Layers wholly outside the damage are skipped with their sublayers.
  painter.setLayerFilter([&](const ui::Layer& layer) {
    const ui::Rect shown = damage_->shownRect(layer);
    // The tracker also answers null for a layer it has no entry for, so the decision is left to
    // the painter.
    if (shown.isNull()) return true;
    for (const ui::Rect& rect : damage) {
      if (shown.intersects(rect)) return true;
    }
    return false;
  });
  {
    auto context = ui::detail::makeGraphicsContext(cr);
    for (ui::Window* window : windows) {
      const ui::Point origin = window->frame().origin;
      const ui::Rect bounds = window->layer()->bounds();
      context->save();
      // The same shift DamageTracker::collect starts its walk with; if the two differed, the
      // damage would miss the painted pixels.
      context->translate(origin.x - bounds.x(), origin.y - bounds.y());
      painter.paint(*window->layer(), *context);
      context->restore();
    }
  }
  cairo_destroy(cr);
  cairo_surface_flush(surface_);
  ++framesPainted_;
  return pixels;
}

std::string Compositor::pngData() const {
  std::string bytes;
  cairo_surface_flush(surface_);
  if (cairo_surface_write_to_png_stream(surface_, appendBytes, &bytes) != CAIRO_STATUS_SUCCESS) {
    return {};
  }
  return bytes;
}

bool Compositor::writePng(const std::filesystem::path& path) const {
  // Empty bytes mean the PNG could not be made, so no file is touched.
  const std::string bytes = pngData();
  if (bytes.empty()) return false;
  if (path.has_parent_path() && !base::Folders::ensure(path.parent_path())) return false;
  return base::writeFileAtomically(path, bytes);
}

}  // namespace desktop
