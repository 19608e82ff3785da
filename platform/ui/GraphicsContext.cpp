/*
 * Draws shapes, images, text and gradients through cairo and keeps beside it the settings that
 * cairo has no place for. Transform, clip and line style live in the cairo context; colours, alpha
 * and shadow live in a stack of State entries, and the blend mode is in both. save and restore
 * move the two stacks together. Most drawing calls run inside withShadow, which groups the drawing
 * when a shadow is set and paints its blurred alpha first. Groups must be popped in the reverse
 * order of their pushes.
 */
#include "ui/GraphicsContext.h"

#include <algorithm>
#include <cmath>

#include "ui/CairoSupport.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/Path.h"
#include "ui/TextLayout.h"

namespace ui {

// One entry of the stack that runs beside cairo's own. Cairo has a single source for fills and
// strokes and no overall alpha, so both colours and the alpha wait here until a drawing call uses
// them.
struct GraphicsContext::State {
  Color fillColor = Color::black();
  Color strokeColor = Color::black();
  double alpha = 1;
  BlendMode blendMode = BlendMode::Normal;
  Size shadowOffset;
  double shadowBlur = 0;
  Color shadowColor = Color::clear();
};

namespace {

AffineTransform fromCairo(const cairo_matrix_t& m) { return {m.xx, m.yx, m.xy, m.yy, m.x0, m.y0}; }

// Both types hold the x column, the y column and then the translation, so the fields pass straight
// across in order.
cairo_matrix_t toCairo(const AffineTransform& t) {
  cairo_matrix_t m;
  cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
  return m;
}

// Three passes of a box blur of the given radius over the rows and the columns of an A8 surface;
// close to a gaussian of that standard deviation.
void boxBlur(cairo_surface_t* surface, int radius) {
  // A radius of 0 leaves the mask sharp.
  if (radius <= 0) return;
  // Cairo needs a flush before its pixels are touched directly and a mark_dirty afterwards, or it
  // may work with stale contents.
  cairo_surface_flush(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  int width = cairo_image_surface_get_width(surface), height = cairo_image_surface_get_height(surface);
  int stride = cairo_image_surface_get_stride(surface);
  std::vector<int> line(static_cast<size_t>(std::max(width, height)));
  // Runs a sliding sum along one row (step 1) or one column (step stride). The values are first
  // copied to line, because the window still needs old values after their pixels have been
  // overwritten. Pixels beyond the ends count as 0: with radius 1, the row 0 0 9 0 0 becomes 0 3 3
  // 3 0.
  auto pass = [&](unsigned char* start, int count, int step) {
    for (int i = 0; i < count; ++i) line[static_cast<size_t>(i)] = start[static_cast<ptrdiff_t>(i) * step];
    int window = 2 * radius + 1;
    int sum = 0;
    for (int i = -radius; i <= radius; ++i) sum += (i >= 0 && i < count) ? line[static_cast<size_t>(i)] : 0;
    for (int i = 0; i < count; ++i) {
      start[static_cast<ptrdiff_t>(i) * step] = static_cast<unsigned char>(sum / window);
      // Moves the window on for the next pixel: the value at its trailing end leaves and the one
      // past its leading end enters.
      int out = i - radius, in = i + radius + 1;
      if (out >= 0) sum -= line[static_cast<size_t>(out)];
      if (in < count) sum += line[static_cast<size_t>(in)];
    }
  };
  for (int round = 0; round < 3; ++round) {
    for (int y = 0; y < height; ++y) pass(data + static_cast<ptrdiff_t>(y) * stride, width, 1);
    for (int x = 0; x < width; ++x) pass(data + x, height, stride);
  }
  cairo_surface_mark_dirty(surface);
}

// Paints the shadow of what a popped group holds: its alpha, blurred, in the shadow colour,
// moved by the offset.
void paintShadow(cairo_t* cr, cairo_pattern_t* group, Size offset, double blur, Color color, double alpha) {
  cairo_surface_t* groupSurface = nullptr;
  if (cairo_pattern_get_surface(group, &groupSurface) != CAIRO_STATUS_SUCCESS) return;
  double scaleX = 1, scaleY = 1, offsetX = 0, offsetY = 0;
  cairo_surface_get_device_scale(groupSurface, &scaleX, &scaleY);
  cairo_surface_get_device_offset(groupSurface, &offsetX, &offsetY);
  cairo_matrix_t ctm;
  cairo_get_matrix(cr, &ctm);
  // The square root of the determinant's size is the mean scale of the transform, whatever its
  // rotation, so the blur grows with the drawing.
  double ctmScale = std::sqrt(std::abs(ctm.xx * ctm.yy - ctm.xy * ctm.yx));
  // Half the blur is the standard deviation in user units. A blur of 8 on a canvas scaled by 2,
  // with device scale 1, gives radius 8.
  int radius = static_cast<int>(std::lround(blur / 2 * ctmScale * scaleX));
  // Each of the three blur passes spreads the alpha by one radius, so this margin keeps the soft
  // edge from being cut off.
  int pad = 3 * radius;

  cairo_surface_t* pixels = cairo_surface_map_to_image(groupSurface, nullptr);
  int width = cairo_image_surface_get_width(pixels), height = cairo_image_surface_get_height(pixels);
  // An A8 surface keeps only alpha, so the colours of the drawing drop out and its shape remains.
  cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, width + 2 * pad, height + 2 * pad);
  cairo_t* maskCr = cairo_create(mask);
  cairo_set_source_surface(maskCr, pixels, pad, pad);
  cairo_paint(maskCr);
  cairo_destroy(maskCr);
  cairo_surface_unmap_image(groupSurface, pixels);
  boxBlur(mask, radius);
  // The mask is measured in the group's pixels, so it needs the same device scale to be painted at
  // the right size.
  cairo_surface_set_device_scale(mask, scaleX, scaleY);

  // The offset is turned into device units before the matrix is reset, so it follows the scale and
  // rotation of the canvas.
  double dx = offset.width, dy = offset.height;
  cairo_user_to_device_distance(cr, &dx, &dy);
  cairo_save(cr);
  cairo_identity_matrix(cr);
  cairo_set_source_rgba(cr, color.red, color.green, color.blue, color.alpha * alpha);
  // The group's device offset tells where its first pixel lies on the canvas, and the pad moves
  // the mask back by its margin. With offsetX -30, pad 24, scale 1 and dx 5 the mask starts at x =
  // 11.
  cairo_mask_surface(cr, mask, (-offsetX - pad) / scaleX + dx, (-offsetY - pad) / scaleY + dy);
  cairo_restore(cr);
  cairo_surface_destroy(mask);
}

void addStops(cairo_pattern_t* pattern, const std::vector<Color>& colors,
              const std::vector<double>& locations, double alpha) {
  // A colour without a location is placed by its index, so three colours without locations stand
  // at 0, 0.5 and 1. A single colour goes to 0, which avoids dividing by zero. The alpha is folded
  // into the stops, so callers can use a plain paint.
  for (size_t i = 0; i < colors.size(); ++i) {
    double offset = i < locations.size() ? locations[i]
                    : colors.size() > 1   ? double(i) / double(colors.size() - 1)
                                          : 0;
    const Color& c = colors[i];
    cairo_pattern_add_color_stop_rgba(pattern, offset, c.red, c.green, c.blue, c.alpha * alpha);
  }
}

// One cell of an image: the pixels of `source` (a rectangle of the image in pixels) drawn into
// `target` (points), stretched or, where `tileX`/`tileY`, repeated at the image's scale.
void drawCell(cairo_t* cr, cairo_surface_t* surface, double scale, const Rect& source,
              const Rect& target, bool tileX, bool tileY, double alpha, bool crispEdges) {
  // An empty side would divide by zero or give a scale of 0, which cairo can't invert. Nine-part
  // images reach this when a cap or the middle is empty.
  if (source.width() <= 0 || source.height() <= 0 || target.width() <= 0 || target.height() <= 0) return;
  // The cell is a surface of its own, so repeating or padding takes pixels from inside it and not
  // from neighbouring cells.
  cairo_surface_t* cell = cairo_surface_create_for_rectangle(surface, source.x(), source.y(),
                                                             source.width(), source.height());
  cairo_save(cr);
  if (crispEdges) cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);  // neighbouring cells meet without seams
  cairo_rectangle(cr, target.x(), target.y(), target.width(), target.height());
  cairo_clip(cr);
  cairo_translate(cr, target.x(), target.y());
  // From here one unit is one source pixel. Ten pixels stretched over 40 points scale by 4; tiled
  // from an image of scale 2 they scale by 0.5, and each tile covers 5 points.
  cairo_scale(cr, tileX ? 1 / scale : target.width() / source.width(),
              tileY ? 1 / scale : target.height() / source.height());
  cairo_set_source_surface(cr, cell, 0, 0);
  // The extend mode and the filter belong to the source pattern, so they have to be set after the
  // source. Padding keeps the cell's edges from fading into transparency when they are filtered.
  cairo_pattern_set_extend(cairo_get_source(cr), tileX || tileY ? CAIRO_EXTEND_REPEAT : CAIRO_EXTEND_PAD);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
  cairo_paint_with_alpha(cr, alpha);
  cairo_restore(cr);
  cairo_surface_destroy(cell);
}

// Splits a length into a start cap, a middle and an end cap; caps shrink in proportion when the
// length is shorter than they are.
void splitLength(double length, double startCap, double endCap, double out[3]) {
  // Caps of 4 and 8 give 4, 8, 8 in a length of 20, and 2, 0, 4 in a length of 6. The test for
  // caps above 0 keeps the division from meeting a zero.
  double caps = startCap + endCap;
  if (length < caps && caps > 0) {
    out[0] = length * startCap / caps;
    out[1] = 0;
    out[2] = length * endCap / caps;
  } else {
    out[0] = startCap;
    out[1] = length - caps;
    out[2] = endCap;
  }
}

// The tolerance absorbs rounding errors from the matrix arithmetic, so 99.9999999 counts as 100.
bool wholeDevicePixels(double value) { return std::abs(value - std::round(value)) < 1e-6; }

// Paints the whole picture into `target` from a copy filtered to the target's size in device
// pixels, when the target covers whole device pixels of an unrotated canvas: the copy is then laid
// on the canvas pixel for pixel, which costs a fraction of filtering the picture again. Answers
// false, having painted nothing, when that is not the case.
bool drawResampled(cairo_t* cr, const Image& image, const Rect& target, double alpha) {
  double deviceScaleX = 1, deviceScaleY = 1;
  // Asks for the group target because inside a pushed group the painting lands on the group's
  // surface, not on the context's own.
  cairo_surface_get_device_scale(cairo_get_group_target(cr), &deviceScaleX, &deviceScaleY);
  if (deviceScaleX != 1 || deviceScaleY != 1) return false;
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  // Rotation, skew and mirroring are left to the ordinary path, since the copy can only be laid
  // down upright.
  if (m.xy != 0 || m.yx != 0 || m.xx <= 0 || m.yy <= 0) return false;
  const double x = m.xx * target.x() + m.x0;
  const double y = m.yy * target.y() + m.y0;
  const double width = m.xx * target.width();
  const double height = m.yy * target.height();
  // At scale 1.5 a target 5 points wide needs 7.5 pixels, so it is refused here; one 6 points wide
  // needs 9 and passes if its other measures are whole too.
  if (!wholeDevicePixels(x) || !wholeDevicePixels(y) || !wholeDevicePixels(width) ||
      !wholeDevicePixels(height)) {
    return false;
  }
  const int pixelWidth = int(std::lround(width));
  const int pixelHeight = int(std::lround(height));
  if (pixelWidth == int(image.pixelWidth()) && pixelHeight == int(image.pixelHeight())) {
    return false;  // shown at its own size: painted as it is
  }
  cairo_surface_t* copy = image.pixels()->resampled(pixelWidth, pixelHeight);
  if (!copy) return false;
  cairo_save(cr);
  // The position is already in device pixels, so the transform must not be applied a second time.
  cairo_identity_matrix(cr);
  cairo_rectangle(cr, std::round(x), std::round(y), pixelWidth, pixelHeight);
  cairo_clip(cr);
  cairo_set_source_surface(cr, copy, std::round(x), std::round(y));
  cairo_paint_with_alpha(cr, alpha);
  cairo_restore(cr);
  cairo_surface_destroy(copy);
  return true;
}

void paintImage(cairo_t* cr, const Image& image, const Rect& target, double alpha) {
  cairo_surface_t* surface = detail::surfaceOf(image);
  if (!surface) return;
  Rect rect = target.standardized();
  double scale = image.scale();
  double pw = image.pixelWidth(), ph = image.pixelHeight();
  if (!image.isStretchable()) {
    // Tries the pixel-for-pixel copy first and falls back to filtering the picture while painting.
    if (!drawResampled(cr, image, rect, alpha)) {
      drawCell(cr, surface, scale, Rect::make(0, 0, pw, ph), rect, false, false, alpha, false);
    }
    return;
  }
  EdgeInsets caps = image.capInsets();
  // Source columns and rows in whole pixels.
  double left = std::clamp(std::round(caps.left * scale), 0.0, pw);
  double right = std::clamp(std::round(caps.right * scale), 0.0, pw - left);
  double top = std::clamp(std::round(caps.top * scale), 0.0, ph);
  double bottom = std::clamp(std::round(caps.bottom * scale), 0.0, ph - top);
  // Cell borders in source pixels. An image 20 pixels wide at scale 2 with side caps of 4 points
  // has borders at 0, 8, 12 and 20; in a target 30 points wide its columns measure 4, 22 and 4.
  double sourceX[4] = {0, left, pw - right, pw};
  double sourceY[4] = {0, top, ph - bottom, ph};
  double widths[3], heights[3];
  splitLength(rect.width(), left / scale, right / scale, widths);
  splitLength(rect.height(), top / scale, bottom / scale, heights);
  bool tile = image.resizingMode() == ImageResizingMode::Tile;
  double y = rect.y();
  for (int row = 0; row < 3; ++row) {
    double x = rect.x();
    for (int column = 0; column < 3; ++column) {
      Rect source = Rect::make(sourceX[column], sourceY[row], sourceX[column + 1] - sourceX[column],
                               sourceY[row + 1] - sourceY[row]);
      // Only the middle column tiles across and only the middle row tiles down, so the corners are
      // never repeated.
      drawCell(cr, surface, scale, source, Rect::make(x, y, widths[column], heights[row]),
               tile && column == 1, tile && row == 1, alpha, true);
      x += widths[column];
    }
    y += heights[row];
  }
}

}  // namespace

std::unique_ptr<GraphicsContext> GraphicsContext::makeImageContext(Size size, double scale, bool opaque) {
  if (scale <= 0) scale = 1;
  // The small subtraction keeps a rounding error from adding a pixel: 100.0000000001 gives 100,
  // not 101. Negative sizes become 0.
  int width = std::max(0, static_cast<int>(std::ceil(size.width * scale - 1e-9)));
  int height = std::max(0, static_cast<int>(std::ceil(size.height * scale - 1e-9)));
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(surface);
  cairo_surface_destroy(surface);  // the context holds it
  if (opaque) {
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
  }
  // The scale must be in place before the GraphicsContext is built, because the constructor takes
  // the matrix it finds as the base and currentTransform leaves that base out.
  cairo_scale(cr, scale, scale);
  auto context = std::make_unique<GraphicsContext>(std::make_unique<detail::CairoHandle>(cr));
  cairo_destroy(cr);
  context->size_ = size;
  context->scale_ = scale;
  return context;
}

// The first State entry is never popped, so states_.back() is valid for the whole life of the
// context.
GraphicsContext::GraphicsContext(std::unique_ptr<detail::CairoHandle> handle) : handle_(std::move(handle)) {
  states_.emplace_back();
  cairo_matrix_t base;
  cairo_get_matrix(handle_->cr, &base);
  baseInverse_ = fromCairo(base).inverted();
}

GraphicsContext::~GraphicsContext() = default;

std::shared_ptr<Image> GraphicsContext::makeImage() const {
  // This is the context's own surface even while a group is open, so what was drawn in a group is
  // missing until that group is popped.
  cairo_surface_t* target = cairo_get_target(handle_->cr);
  if (size_.width <= 0 || size_.height <= 0 || cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE) {
    return Image::empty();
  }
  cairo_surface_flush(target);
  int width = cairo_image_surface_get_width(target), height = cairo_image_surface_get_height(target);
  // The pixels are copied so that later drawing in the context doesn't change the image.
  cairo_surface_t* copy = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(copy);
  cairo_set_source_surface(cr, target, 0, 0);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_destroy(cr);
  return detail::imageFromSurface(copy, scale_);
}

// The new entry starts as a copy of the current one, so settings carry on until they are changed.
void GraphicsContext::save() {
  cairo_save(handle_->cr);
  states_.push_back(states_.back());
}

void GraphicsContext::restore() {
  if (states_.size() <= 1) return;  // unbalanced restores are ignored
  cairo_restore(handle_->cr);
  states_.pop_back();
}

void GraphicsContext::translate(double dx, double dy) { cairo_translate(handle_->cr, dx, dy); }
void GraphicsContext::scaleBy(double sx, double sy) { cairo_scale(handle_->cr, sx, sy); }
void GraphicsContext::rotate(double radians) { cairo_rotate(handle_->cr, radians); }

void GraphicsContext::concat(const AffineTransform& transform) {
  cairo_matrix_t m = toCairo(transform);
  cairo_transform(handle_->cr, &m);
}

// Appending the inverse of the base removes the starting scale: in a context of scale 2, a
// translation by 10 is 20 in cairo's matrix and comes back as 10.
AffineTransform GraphicsContext::currentTransform() const {
  cairo_matrix_t m;
  cairo_get_matrix(handle_->cr, &m);
  return fromCairo(m).concat(baseInverse_);
}

void GraphicsContext::setFillColor(Color color) { states_.back().fillColor = color; }
void GraphicsContext::setStrokeColor(Color color) { states_.back().strokeColor = color; }
void GraphicsContext::setLineWidth(double width) { cairo_set_line_width(handle_->cr, width); }
void GraphicsContext::setLineCap(LineCap cap) { cairo_set_line_cap(handle_->cr, detail::cairoLineCap(cap)); }
void GraphicsContext::setLineJoin(LineJoin join) { cairo_set_line_join(handle_->cr, detail::cairoLineJoin(join)); }
void GraphicsContext::setMiterLimit(double limit) { cairo_set_miter_limit(handle_->cr, limit); }

// An empty pattern turns dashing off and gives solid lines.
void GraphicsContext::setLineDash(const std::vector<double>& pattern, double phase) {
  cairo_set_dash(handle_->cr, pattern.data(), static_cast<int>(pattern.size()), phase);
}

void GraphicsContext::setAlpha(double alpha) { states_.back().alpha = std::clamp(alpha, 0.0, 1.0); }

// Cairo's operator serves the direct drawing calls, while the stored mode is what popGroup and
// popGroupAsMask read later.
void GraphicsContext::setBlendMode(BlendMode mode) {
  states_.back().blendMode = mode;
  cairo_set_operator(handle_->cr, detail::cairoOperator(mode));
}

// A clear colour turns the shadow off, and a negative blur counts as 0.
void GraphicsContext::setShadow(Size offset, double blur, Color color) {
  State& state = states_.back();
  state.shadowOffset = offset;
  state.shadowBlur = std::max(0.0, blur);
  state.shadowColor = color;
}

void GraphicsContext::applySource(Color color) const {
  cairo_set_source_rgba(handle_->cr, color.red, color.green, color.blue, color.alpha * states_.back().alpha);
}

template <typename Draw>
void GraphicsContext::withShadow(Draw&& draw) {
  // The drawing passed in must not call save(): that may grow states_ and move the entry this
  // reference points to. The callers here use cairo_save instead.
  const State& state = states_.back();
  if (state.shadowColor.isClear()) {
    draw();
    return;
  }
  cairo_t* cr = handle_->cr;
  // The drawing is gathered in a group so that its parts cast one shadow together. The shadow is
  // painted before the group, which puts it underneath.
  cairo_push_group(cr);
  draw();
  cairo_pattern_t* group = cairo_pop_group(cr);
  paintShadow(cr, group, state.shadowOffset, state.shadowBlur, state.shadowColor, state.alpha);
  cairo_set_source(cr, group);
  cairo_paint(cr);
  cairo_pattern_destroy(group);
}

// A clip can only shrink the current one; it widens again with the restore that matches an earlier
// save. The new path drops leftovers that would otherwise join the clip.
void GraphicsContext::clipToRect(const Rect& rect) {
  cairo_t* cr = handle_->cr;
  cairo_new_path(cr);
  cairo_rectangle(cr, rect.x(), rect.y(), rect.width(), rect.height());
  cairo_clip(cr);
}

void GraphicsContext::clipToRoundedRect(const Rect& rect, double cornerRadius) {
  if (cornerRadius <= 0) {
    clipToRect(rect);
    return;
  }
  clipToPath(Path::roundedRect(rect, cornerRadius));
}

void GraphicsContext::clipToPath(const Path& path) {
  cairo_t* cr = handle_->cr;
  detail::setCairoPath(cr, path);
  // The fill rule also decides what a clip covers. It is set back to winding afterwards, so an
  // even-odd path doesn't affect later calls.
  cairo_set_fill_rule(cr, path.usesEvenOddFillRule() ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
  cairo_clip(cr);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
}

// The result is in the current user space, so the same clip gives other numbers after a translate
// or scale.
Rect GraphicsContext::clipBoundingBox() const {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  cairo_clip_extents(handle_->cr, &x0, &y0, &x1, &y1);
  return Rect::make(x0, y0, x1 - x0, y1 - y0);
}

void GraphicsContext::fillRect(const Rect& rect) {
  withShadow([&] {
    cairo_t* cr = handle_->cr;
    cairo_new_path(cr);
    cairo_rectangle(cr, rect.x(), rect.y(), rect.width(), rect.height());
    applySource(states_.back().fillColor);
    cairo_fill(cr);
  });
}

void GraphicsContext::strokeRect(const Rect& rect) { strokePath(Path::rect(rect)); }

// Makes the area transparent whatever the fill colour, alpha or blend mode, and casts no shadow.
// The current clip still limits it.
void GraphicsContext::clearRect(const Rect& rect) {
  cairo_t* cr = handle_->cr;
  cairo_save(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
  cairo_new_path(cr);
  cairo_rectangle(cr, rect.x(), rect.y(), rect.width(), rect.height());
  cairo_fill(cr);
  cairo_restore(cr);
}

void GraphicsContext::fillEllipse(const Rect& rect) { fillPath(Path::oval(rect)); }
void GraphicsContext::strokeEllipse(const Rect& rect) { strokePath(Path::oval(rect)); }

void GraphicsContext::strokeLine(Point from, Point to) {
  Path path;
  path.moveTo(from);
  path.lineTo(to);
  strokePath(path);
}

void GraphicsContext::fillPath(const Path& path) {
  withShadow([&] {
    cairo_t* cr = handle_->cr;
    detail::setCairoPath(cr, path);
    cairo_set_fill_rule(cr, path.usesEvenOddFillRule() ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    applySource(states_.back().fillColor);
    cairo_fill(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  });
}

void GraphicsContext::strokePath(const Path& path) {
  withShadow([&] {
    cairo_t* cr = handle_->cr;
    detail::setCairoPath(cr, path);
    applySource(states_.back().strokeColor);
    cairo_stroke(cr);
  });
}

// Line settings live only in cairo, so cairo_save is enough to protect them. Colour, alpha and
// shadow still come from the current State through strokePath.
void GraphicsContext::strokePathWithItsStyle(const Path& path) {
  cairo_t* cr = handle_->cr;
  cairo_save(cr);
  cairo_set_line_width(cr, path.lineWidth());
  cairo_set_line_cap(cr, detail::cairoLineCap(path.lineCapStyle()));
  cairo_set_line_join(cr, detail::cairoLineJoin(path.lineJoinStyle()));
  cairo_set_miter_limit(cr, path.miterLimit());
  cairo_set_dash(cr, path.lineDash().data(), static_cast<int>(path.lineDash().size()), path.lineDashPhase());
  strokePath(path);
  cairo_restore(cr);
}

void GraphicsContext::drawImage(const Image& image, const Rect& rect) {
  withShadow([&] { paintImage(handle_->cr, image, rect, states_.back().alpha); });
}

void GraphicsContext::drawImage(const Image& image, const Rect& rect, BlendMode mode, double alpha) {
  // The full save is needed because setBlendMode also writes to the State entry. The given alpha
  // multiplies the current one, so 0.5 in a context at 0.5 paints at 0.25.
  save();
  setBlendMode(mode);
  withShadow([&] { paintImage(handle_->cr, image, rect, states_.back().alpha * alpha); });
  restore();
}

void GraphicsContext::drawImageAtPoint(const Image& image, Point point) {
  drawImage(image, Rect{point, image.size()});
}

void GraphicsContext::drawTiledImage(const Image& image, const Rect& rect) {
  cairo_surface_t* surface = detail::surfaceOf(image);
  if (!surface) return;
  withShadow([&] {
    cairo_t* cr = handle_->cr;
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_rectangle(cr, rect.x(), rect.y(), rect.width(), rect.height());
    cairo_clip(cr);
    // Tiles start at the corner of rect and keep the image's own scale: 40 pixels at scale 2 cover
    // 20 points. Cap insets play no part.
    cairo_translate(cr, rect.x(), rect.y());
    cairo_scale(cr, 1 / image.scale(), 1 / image.scale());
    cairo_set_source_surface(cr, surface, 0, 0);
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_REPEAT);
    cairo_paint_with_alpha(cr, states_.back().alpha);
    cairo_restore(cr);
  });
}

void GraphicsContext::drawTextLayout(const TextLayout& layout, Point origin) {
  withShadow([&] {
    double alpha = states_.back().alpha;
    if (alpha >= 1) {
      layout.paint(*handle_, origin);
      return;
    }
    // The layout isn't given the alpha, so the text is painted at full strength into a group and
    // the group is faded as a whole. Overlapping glyphs therefore don't show through each other.
    cairo_push_group(handle_->cr);
    layout.paint(*handle_, origin);
    cairo_pop_group_to_source(handle_->cr);
    cairo_paint_with_alpha(handle_->cr, alpha);
  });
}

// The rectangle limits the text only through the size handed to the layout, as no clip is set. The
// returned size is the measured one, which may differ from rect.size.
Size GraphicsContext::drawText(std::string_view text, const Rect& rect, const Font& font, Color color,
                               LineBreakMode mode, TextAlignment alignment) {
  TextLayout layout(std::string(text), font);
  layout.setTextColor(color);
  layout.setLineBreakMode(mode);
  layout.setAlignment(alignment);
  Size size = layout.sizeThatFits(rect.size);
  drawTextLayout(layout, rect.origin);
  return size;
}

void GraphicsContext::drawLinearGradient(const std::vector<Color>& colors, const std::vector<double>& locations,
                                         Point start, Point end, bool extendBefore, bool extendAfter) {
  if (colors.empty()) return;
  cairo_t* cr = handle_->cr;
  cairo_save(cr);
  double dx = end.x - start.x, dy = end.y - start.y, length = std::hypot(dx, dy);
  // When both ends coincide there is no axis to clip across, and dividing by the length would
  // fail.
  if (length > 0 && (!extendBefore || !extendAfter)) {
    // Keep the painting on the chosen sides of the lines through start and end, across the axis.
    double ux = dx / length, uy = dy / length, far = 1e6;
    Point from = extendBefore ? Point{start.x - ux * far, start.y - uy * far} : start;
    Point to = extendAfter ? Point{end.x + ux * far, end.y + uy * far} : end;
    cairo_new_path(cr);
    // The four corners form a band across the axis. From (0, 0) to (10, 0) with neither side
    // extended, it covers x from 0 to 10 and a million units up and down.
    cairo_move_to(cr, from.x - uy * far, from.y + ux * far);
    cairo_line_to(cr, to.x - uy * far, to.y + ux * far);
    cairo_line_to(cr, to.x + uy * far, to.y - ux * far);
    cairo_line_to(cr, from.x + uy * far, from.y - ux * far);
    cairo_close_path(cr);
    cairo_clip(cr);
  }
  cairo_pattern_t* pattern = cairo_pattern_create_linear(start.x, start.y, end.x, end.y);
  addStops(pattern, colors, locations, states_.back().alpha);
  // Padding carries the end colours on without limit, so the clip above is what stops them on a
  // side that isn't extended.
  cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
  cairo_set_source(cr, pattern);
  cairo_paint(cr);
  cairo_pattern_destroy(pattern);
  cairo_restore(cr);
}

void GraphicsContext::drawRadialGradient(const std::vector<Color>& colors, const std::vector<double>& locations,
                                         Point startCenter, double startRadius, Point endCenter, double endRadius,
                                         bool extendBefore, bool extendAfter) {
  if (colors.empty()) return;
  cairo_t* cr = handle_->cr;
  cairo_pattern_t* pattern =
      cairo_pattern_create_radial(startCenter.x, startCenter.y, startRadius, endCenter.x, endCenter.y, endRadius);
  addStops(pattern, colors, locations, states_.back().alpha);
  // Cairo has one extend setting for both ends, so padding is chosen as soon as either is wanted.
  // With only extendBefore set, the clip to the end circle below holds back the colour outside it.
  cairo_pattern_set_extend(pattern, extendBefore || extendAfter ? CAIRO_EXTEND_PAD : CAIRO_EXTEND_NONE);
  cairo_save(cr);
  if (extendBefore != extendAfter) {
    // One side only: clip to the end circle (extend after drops outside it) or leave it.
    if (!extendAfter) {
      cairo_new_path(cr);
      cairo_arc(cr, endCenter.x, endCenter.y, endRadius, 0, 2 * M_PI);
      cairo_clip(cr);
    }
  }
  cairo_set_source(cr, pattern);
  cairo_paint(cr);
  cairo_restore(cr);
  cairo_pattern_destroy(pattern);
}

void GraphicsContext::pushGroup() {
  // Saving before the group opens keeps the outer alpha, blend mode and shadow in the entry below,
  // where popGroup finds them again. Colours are inherited by the group.
  save();
  cairo_push_group(handle_->cr);
  // Inside the group things draw plainly; alpha, blend mode and shadow apply when it is popped.
  State& state = states_.back();
  state.alpha = 1;
  state.blendMode = BlendMode::Normal;
  state.shadowColor = Color::clear();
  cairo_set_operator(handle_->cr, CAIRO_OPERATOR_OVER);
}

void GraphicsContext::popGroup(double alpha, BlendMode mode) {
  if (states_.size() <= 1) return;
  cairo_t* cr = handle_->cr;
  // The group is popped before restore because cairo's saves and groups must close in reverse
  // order.
  cairo_pattern_t* group = cairo_pop_group(cr);
  restore();
  const State& state = states_.back();
  // A group alpha of 0.5 over a context alpha of 0.5 gives 0.25. The content was drawn at its own
  // alpha, so this factor is applied to it once.
  double total = std::clamp(alpha, 0.0, 1.0) * state.alpha;
  if (!state.shadowColor.isClear()) {
    paintShadow(cr, group, state.shadowOffset, state.shadowBlur, state.shadowColor, total);
  }
  cairo_save(cr);
  // Normal means no choice by the caller, so the context's own blend mode is used then.
  cairo_set_operator(cr, detail::cairoOperator(mode == BlendMode::Normal ? state.blendMode : mode));
  cairo_set_source(cr, group);
  cairo_paint_with_alpha(cr, total);
  cairo_restore(cr);
  cairo_pattern_destroy(group);
}

// Needs two open groups: the content is pushed first and the mask second, so the mask comes off
// first. With fewer entries on the stack the call does nothing.
void GraphicsContext::popGroupAsMask() {
  if (states_.size() <= 2) return;
  cairo_t* cr = handle_->cr;
  cairo_pattern_t* mask = cairo_pop_group(cr);
  restore();
  cairo_pattern_t* content = cairo_pop_group(cr);
  restore();
  cairo_save(cr);
  cairo_set_operator(cr, detail::cairoOperator(states_.back().blendMode));
  cairo_set_source(cr, content);
  // Only the mask's alpha counts: content at 0.8 under a mask at 0.5 comes out at 0.4.
  cairo_mask(cr, mask);
  cairo_restore(cr);
  cairo_pattern_destroy(content);
  cairo_pattern_destroy(mask);
}

namespace detail {

// The matrix that cr has at this moment becomes the base, so currentTransform reports only what is
// added afterwards.
std::unique_ptr<GraphicsContext> makeGraphicsContext(cairo_t* cr) {
  return std::make_unique<GraphicsContext>(std::make_unique<CairoHandle>(cr));
}

// Hands out the context's own pointer without adding a reference, so it must not be destroyed by
// the caller.
cairo_t* cairoOf(const GraphicsContext& context) { return context.handle().cr; }

}  // namespace detail
}  // namespace ui
