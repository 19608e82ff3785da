#pragma once
// A canvas in points over a cairo context: transforms, clips, fills and strokes, images (with
// their caps), text layouts, gradients, transparency groups and simple shadows. Made over an
// image (makeImageContext) or by the renderer over its own surface.

#include <memory>
#include <string_view>
#include <vector>

#include "ui/Color.h"
#include "ui/DrawingTypes.h"
#include "ui/Geometry.h"

namespace ui {

class Font;
class Image;
class Path;
class TextLayout;
enum class LineBreakMode;
enum class TextAlignment;

namespace detail {
struct CairoHandle;  // the cairo context, defined where cairo is included
}

class GraphicsContext {
 public:
  // A transparent (or, when opaque, white) canvas of a size in points with `scale` pixels per
  // point; makeImage() turns what was drawn into an image of that scale.
  static std::unique_ptr<GraphicsContext> makeImageContext(Size size, double scale = 2,
                                                           bool opaque = false);

  // Over a cairo context of the renderer (see CairoSupport.h); does not own the target.
  explicit GraphicsContext(std::unique_ptr<detail::CairoHandle> handle);
  GraphicsContext(const GraphicsContext&) = delete;
  GraphicsContext& operator=(const GraphicsContext&) = delete;
  ~GraphicsContext();

  // What an image context holds so far (empty for other contexts).
  std::shared_ptr<Image> makeImage() const;
  // The canvas size in points and its scale (zero size when not an image context).
  Size size() const { return size_; }
  double scale() const { return scale_; }

  // ---- State ----
  // Saves and restores the transform, clip, colours, line style, alpha, blend mode and shadow.
  void save();
  void restore();
  void translate(double dx, double dy);
  void scaleBy(double sx, double sy);
  void rotate(double radians);  // growing angles turn clockwise on screen
  void concat(const AffineTransform& transform);
  // The transform from points of the current coordinates to those of the canvas.
  AffineTransform currentTransform() const;

  void setFillColor(Color color);
  void setStrokeColor(Color color);
  void setLineWidth(double width);
  void setLineCap(LineCap cap);
  void setLineJoin(LineJoin join);
  void setMiterLimit(double limit);
  // An empty pattern draws solid lines.
  void setLineDash(const std::vector<double>& pattern, double phase = 0);
  // Multiplies the alpha of everything drawn after it.
  void setAlpha(double alpha);
  void setBlendMode(BlendMode mode);
  // Fills, strokes and images drawn while a shadow is set cast it (blurred by `blur` points,
  // offset in the current coordinates); a clear colour turns it off.
  void setShadow(Size offset, double blur, Color color);
  void clearShadow() { setShadow({}, 0, Color::clear()); }

  // ---- Clipping (intersects the current clip) ----
  void clipToRect(const Rect& rect);
  void clipToRoundedRect(const Rect& rect, double cornerRadius);
  void clipToPath(const Path& path);  // the path's fill rule
  // The clip's bounding box in current coordinates.
  Rect clipBoundingBox() const;

  // ---- Shapes (the context's colours and line style) ----
  void fillRect(const Rect& rect);
  void strokeRect(const Rect& rect);
  // Makes the rectangle transparent, whatever the blend mode.
  void clearRect(const Rect& rect);
  void fillEllipse(const Rect& rect);
  void strokeEllipse(const Rect& rect);
  void strokeLine(Point from, Point to);
  void fillPath(const Path& path);  // the path's fill rule
  void strokePath(const Path& path);
  // Strokes with the path's own line width, cap, join, miter limit and dash.
  void strokePathWithItsStyle(const Path& path);

  // ---- Images ----
  // Scaled into the rectangle; a stretchable image keeps its caps (the caps shrink
  // proportionally only when the rectangle is smaller than they are).
  void drawImage(const Image& image, const Rect& rect);
  void drawImage(const Image& image, const Rect& rect, BlendMode mode, double alpha);
  // At its size in points.
  void drawImageAtPoint(const Image& image, Point point);
  // Repeated from the rectangle's origin to fill it.
  void drawTiledImage(const Image& image, const Rect& rect);

  // ---- Text ----
  void drawTextLayout(const TextLayout& layout, Point origin);
  // Lays out and paints text in a rectangle (width limit, whole lines within its height) and
  // returns the size painted.
  Size drawText(std::string_view text, const Rect& rect, const Font& font, Color color,
                LineBreakMode mode, TextAlignment alignment);

  // ---- Gradients (within the current clip) ----
  // `locations` from 0 to 1, one per colour; empty means evenly spread.
  void drawLinearGradient(const std::vector<Color>& colors, const std::vector<double>& locations,
                          Point start, Point end, bool extendBefore = true, bool extendAfter = true);
  void drawRadialGradient(const std::vector<Color>& colors, const std::vector<double>& locations,
                          Point startCenter, double startRadius, Point endCenter, double endRadius,
                          bool extendBefore = true, bool extendAfter = true);

  // ---- Groups ----
  // Drawing after pushGroup goes to a transparent group; popGroup composites it with an alpha
  // and a blend mode (and the shadow, when one is set).
  void pushGroup();
  void popGroup(double alpha = 1, BlendMode mode = BlendMode::Normal);
  // Pops two groups: the top one is a mask, the one below it the content; the content is drawn
  // through the mask's alpha.
  void popGroupAsMask();

  // The renderer's handle (see CairoSupport.h).
  detail::CairoHandle& handle() const { return *handle_; }

 private:
  struct State;
  void applySource(Color color) const;
  template <typename Draw>
  void withShadow(Draw&& draw);

  std::unique_ptr<detail::CairoHandle> handle_;
  AffineTransform baseInverse_;  // undoes the transform the context was made with
  Size size_;
  double scale_ = 1;
  std::vector<State> states_;
};

}  // namespace ui
