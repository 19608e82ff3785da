#pragma once
// What the ui and render libraries share of cairo and pango: the pixels behind an image, the
// cairo context behind a graphics context, and conversions of our types. Internal to platform/.

#include <memory>
#include <mutex>
#include <vector>

#include <cairo.h>
#include <pango/pangocairo.h>

#include "ui/DrawingTypes.h"

namespace ui {

class Font;
class GraphicsContext;
class Image;
class Path;

namespace detail {

// Owns one reference to a premultiplied ARGB32 image surface, which never changes.
struct ImagePixels {
  explicit ImagePixels(cairo_surface_t* surface) : surface(surface) {}
  ImagePixels(const ImagePixels&) = delete;
  ImagePixels& operator=(const ImagePixels&) = delete;
  ~ImagePixels();

  // The pixels filtered to width x height device pixels (a new reference, or null when the size
  // is empty or too large). A picture shown at another size than its own is filtered once per
  // size rather than at every paint; the last few sizes are kept. Any thread.
  cairo_surface_t* resampled(int width, int height) const;

  cairo_surface_t* surface = nullptr;

 private:
  struct Copy {
    int width = 0;
    int height = 0;
    cairo_surface_t* surface = nullptr;
  };
  mutable std::mutex mutex_;
  mutable std::vector<Copy> copies_;  // newest last
};

// The cairo context of a graphics context; a reference is held for the handle's life.
struct CairoHandle {
  explicit CairoHandle(cairo_t* cr) : cr(cairo_reference(cr)) {}
  CairoHandle(const CairoHandle&) = delete;
  CairoHandle& operator=(const CairoHandle&) = delete;
  ~CairoHandle() { cairo_destroy(cr); }
  cairo_t* cr = nullptr;
};

// A graphics context over a cairo context whose user units are the points of the canvas.
std::unique_ptr<GraphicsContext> makeGraphicsContext(cairo_t* cr);
cairo_t* cairoOf(const GraphicsContext& context);

// The image's surface (borrowed; null for an empty image).
cairo_surface_t* surfaceOf(const Image& image);
// An image over a surface (takes the reference given), converted to ARGB32 when it is not.
std::shared_ptr<Image> imageFromSurface(cairo_surface_t* surface, double scale);

cairo_operator_t cairoOperator(BlendMode mode);
cairo_line_cap_t cairoLineCap(LineCap cap);
cairo_line_join_t cairoLineJoin(LineJoin join);
// Replaces the context's current path with the path (in user coordinates).
void setCairoPath(cairo_t* cr, const Path& path);

// A new font description of the font (free with pango_font_description_free).
PangoFontDescription* newFontDescription(const Font& font);
// A pango context for laying out text in points: no hinting, so that sizes do not depend on the
// scale text is painted at. One per thread, shared by its layouts; the caller gets a reference
// of its own (unref with g_object_unref) and changes nothing in it.
PangoContext* newPangoContext();

}  // namespace detail
}  // namespace ui
